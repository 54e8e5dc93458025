// The game's frame loop as its target runs one: a plain loop on the desktop, the page's animation
// frames in a browser (which must never be blocked, so the loop cannot be a loop there).
#pragma once

#include <functional>

namespace engine {

class FrameLoop {
 public:
  // Calls frame until it returns false, then end once; gives end's status. On the desktop both run
  // inside this call. In a browser this call never returns: the page calls frame from then on and
  // the stack below it is given up without its destructors, so everything the two callables use
  // must live on the heap (or be the caller's members, the caller itself on the heap).
  static int Run(std::function<bool()> frame, std::function<int()> end);
  // Whether the target paces the frames itself; the loop then neither sleeps nor caps the rate.
  static bool TargetPaces();
  // While minimised the desktop loop waits between looks for the window coming back; a browser
  // sends no frames to a hidden page, so there it does nothing.
  static void IdleWhileMinimised();
};

}  // namespace engine
