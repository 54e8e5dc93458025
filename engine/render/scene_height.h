// Chooses the height the 3D scene is drawn at from the measured time of each frame, for a CPU
// rasterizer, where the scene's pixels are most of a frame's cost: lower in steps while frames run
// over their budget, higher again one step at a time while there is room for the step, never below
// a floor. Knows nothing of GL; the renderer asks it for the height and tells it the frame times.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>

namespace engine {

class SceneHeight {
 public:
  struct Settings {
    // The height drawn at while frames fit, and the most it ever asks for.
    int ceiling = 960;
    // The least it ever asks for.
    int floor = 640;
    // Heights are the ceiling less whole steps (and the floor).
    int step = 80;
    double budgetMs = 1000.0 / 60.0;
    // Frames in a row over the budget before it lowers: one slow frame (a first use, a stall)
    // is no reason to.
    int overFrames = 3;
    // Frames after a change that are not judged: the first frames at a new height make a target
    // and draw the still layer anew.
    int settleFrames = 2;
    // Frames judged at a height before it raises, when all but roomOutliers of them had room for
    // the next step up: a busy machine's odd slow frame does not hold the height down for good.
    int roomFrames = 60;
    int roomOutliers = 6;
    // A raise waits this long at most however often it had to be taken back.
    int mostRoomFrames = 960;
    // A raise must be expected to take no more than this share of the budget: the gap between
    // this and the budget keeps the height from going up and down again.
    double roomShare = 0.8;
    // The expectation takes a frame's cost to follow its pixels, which a frame made mostly of
    // triangles or full-size copies does not: after this many times the raise's wait of frames
    // within the budget (the same share of slow ones allowed), a step up is tried all the same.
    int tryAfterWaits = 4;
    // Frames at one height after a change before the height counts as settled.
    int settledFrames = 120;
  };

  explicit SceneHeight(const Settings& settings);

  // Takes the time of a frame drawn at the current height and returns the height for the next.
  int Observe(double frameMs);
  int Height() const { return height_; }
  // True once per settled height, on the frame it settled: a change worth a line in the log.
  bool Settled() const { return settledNow_; }
  // The median of the last frames judged, for that line.
  double RecentMs() const;
  const Settings& settings() const { return settings_; }

 private:
  // The height for a frame that took frameMs at the current one to take budgetMs, on the grid and
  // within bounds; a frame's cost is taken to follow its pixels, the square of the height.
  int Lowered(double frameMs) const;
  int Raised() const;
  void ChangeTo(int height);
  // Takes in whether this frame holds to a condition; true once the last wait frames did, but
  // for the share of slow ones allowed.
  bool Holds(std::deque<bool>& frames, bool holds, std::ptrdiff_t wait) const;

  Settings settings_;
  int height_;
  std::deque<double> recent_;
  // Of the frames judged at this height, whether each had room for the next step up, and
  // whether each was within the budget.
  std::deque<bool> room_;
  std::deque<bool> within_;
  int over_ = 0;
  int settle_ = 0;
  int roomWait_;
  // Frames since the last raise, while it may still be taken back.
  std::int64_t sinceRaise_ = -1;
  std::int64_t sinceChange_ = 0;
  bool settledNow_ = false;
  bool loggedSettle_ = true;
};

}  // namespace engine
