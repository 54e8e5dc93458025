// The desktop's own keys and window states as the event pump reports them to the host: F11 and F12
// once a press (never on key repeat), minimising and coming back.
#include <cstdlib>

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include "engine/platform/sdl_event_pump.h"

namespace engine {
namespace {

class DesktopKeysTest : public testing::Test {
 protected:
  void SetUp() override {
    // Has to be set before the window is created, since SDL picks its video driver when video
    // starts.
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    std::string error;
    window_ = Window::Create({"keys test", 90, 160, true, true, false}, &error);
    ASSERT_NE(window_, nullptr) << error;
    // Drops whatever opening the window queued, so each pump sees just the events its test pushes.
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    pump_ = std::make_unique<SdlEventPump>(*window_);
  }
  static void PushKey(SDL_Keycode key, bool repeat) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.sym = key;
    e.key.repeat = repeat ? 1 : 0;
    SDL_PushEvent(&e);
  }
  static void PushWindow(SDL_WindowEventID id) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = id;
    SDL_PushEvent(&e);
  }

  // Declared before the pump, which is built on it, so that the pump is destroyed first.
  std::unique_ptr<Window> window_;
  std::unique_ptr<SdlEventPump> pump_;
};

TEST_F(DesktopKeysTest, FunctionKeysCountOncePerPress) {
  struct Case {
    SDL_Keycode key;
    bool repeat;
    bool fullscreen, screenshot;
  };
  for (Case c : {Case{SDLK_F11, false, true, false}, Case{SDLK_F11, true, false, false},
                 Case{SDLK_F12, false, false, true}, Case{SDLK_F12, true, false, false},
                 Case{SDLK_F10, false, false, false}}) {
    PushKey(c.key, c.repeat);
    // Every case is pumped by itself, so a flag left over from the previous press would show in
    // the next row, as with the F11 repeat after the F11 press. F10 stands for a key that asks for
    // nothing.
    SdlEventPump::Result result = pump_->Pump();
    EXPECT_EQ(result.toggleFullscreen, c.fullscreen) << c.key << " repeat " << c.repeat;
    EXPECT_EQ(result.screenshot, c.screenshot) << c.key << " repeat " << c.repeat;
    EXPECT_FALSE(result.quit);
  }
}

TEST_F(DesktopKeysTest, MinimisingAndComingBackAreReportedLatestLast) {
  PushWindow(SDL_WINDOWEVENT_MINIMIZED);
  SdlEventPump::Result away = pump_->Pump();
  EXPECT_TRUE(away.minimized);
  EXPECT_FALSE(away.restored);
  PushWindow(SDL_WINDOWEVENT_RESTORED);
  SdlEventPump::Result back = pump_->Pump();
  EXPECT_TRUE(back.restored);
  // The earlier minimise must not linger: a result covers its own pump only.
  EXPECT_FALSE(back.minimized);
  // Both within one pump: the later one wins.
  PushWindow(SDL_WINDOWEVENT_RESTORED);
  PushWindow(SDL_WINDOWEVENT_MINIMIZED);
  SdlEventPump::Result both = pump_->Pump();
  EXPECT_TRUE(both.minimized);
  EXPECT_FALSE(both.restored);
}

TEST_F(DesktopKeysTest, DesktopFullscreenGoesOnAndOff) {
  // Not every driver can do this, so a refusal skips the test rather than failing it.
  if (!window_->SetFullscreen(true)) GTEST_SKIP() << "the video driver has no fullscreen";
  EXPECT_TRUE(window_->IsFullscreen());
  // The return value tells whether the switch worked, not the state it led to, so leaving
  // fullscreen also gives true.
  EXPECT_TRUE(window_->SetFullscreen(false));
  EXPECT_FALSE(window_->IsFullscreen());
}

}  // namespace
}  // namespace engine
