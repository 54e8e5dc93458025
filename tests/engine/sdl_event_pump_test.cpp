/*
 * Feeds made-up SDL events through the real SDL queue and checks what game code then reads from
 * Input. An event goes through three stages: Push queues it in SDL, Pump turns it into engine
 * input, and the world's frame applies that input. Step does the last two in this order, so a test
 * pushes first, steps, and then asserts. The window uses SDL's offscreen driver, so no display is
 * needed.
 */
#include "engine/platform/sdl_event_pump.h"

#include <cstdlib>

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include "engine/core/input.h"
#include "engine/core/world.h"

namespace engine {
namespace {

constexpr int WIDTH = 90;
constexpr int HEIGHT = 160;

void ExpectAt(Vector2 actual, Vector2 expected) {
  EXPECT_NEAR(actual.x, expected.x, 1e-3f);
  EXPECT_NEAR(actual.y, expected.y, 1e-3f);
}

class SdlEventPumpTest : public testing::Test {
 protected:
  void SetUp() override {
    // SDL picks its video driver when video starts, so this must come before the window is
    // created.
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    std::string error;
    window_ = Window::Create({"input test", WIDTH, HEIGHT, true, true, false}, &error);
    ASSERT_NE(window_, nullptr) << error;
    // Drops the events queued while the window was made, so that each test sees just its own.
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    pump_ = std::make_unique<SdlEventPump>(*window_);
  }

  // SDL_PushEvent returns 1 only when the event was queued; 0 means a filter dropped it, which
  // fails here too.
  static void Push(SDL_Event event) { ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError(); }
  static void PushMouseButton(Uint32 type, int x, int y) {
    SDL_Event e{};
    e.type = type;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.x = x;
    e.button.y = y;
    Push(e);
  }
  static void PushFinger(Uint32 type, SDL_FingerID finger, float x, float y) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.fingerId = finger;
    e.tfinger.x = x;
    e.tfinger.y = y;
    Push(e);
  }
  // Pumps SDL and runs one engine frame, which applies what the pump queued.
  SdlEventPump::Result Step() {
    SdlEventPump::Result result = pump_->Pump();
    world_.Frame(1.0 / 60.0);
    return result;
  }

  World world_;
  // Members are destroyed in reverse order, so the pump goes before the window it was built on.
  std::unique_ptr<Window> window_;
  std::unique_ptr<SdlEventPump> pump_;
};

TEST_F(SdlEventPumpTest, MouseBecomesPointerZeroInPixelsFromTheBottomLeft) {
  PushMouseButton(SDL_MOUSEBUTTONDOWN, 10, 30);
  Step();
  EXPECT_TRUE(Input::GetPointerDown(0));
  // SDL counts y down from the top, the engine up from the bottom: 30 becomes 160 - 30 = 130.
  ExpectAt(Input::pointerPosition(0), Vector2(10, HEIGHT - 30));

  SDL_Event move{};
  move.type = SDL_MOUSEMOTION;
  move.motion.x = 40;
  move.motion.y = 150;
  Push(move);
  Step();
  EXPECT_TRUE(Input::GetPointer(0));
  ExpectAt(Input::pointerPosition(0), Vector2(40, HEIGHT - 150));

  PushMouseButton(SDL_MOUSEBUTTONUP, 40, 150);
  Step();
  EXPECT_TRUE(Input::GetPointerUp(0));
}

TEST_F(SdlEventPumpTest, FingersTakeTheLowestFreePointerIdAndTouchMouseEchoesAreIgnored) {
  PushFinger(SDL_FINGERDOWN, 501, 0.5f, 0.25f);
  PushFinger(SDL_FINGERDOWN, 502, 0.1f, 0.9f);
  SDL_Event echo{};
  echo.type = SDL_MOUSEBUTTONDOWN;
  echo.button.which = SDL_TOUCH_MOUSEID;
  echo.button.button = SDL_BUTTON_LEFT;
  echo.button.x = 89;
  echo.button.y = 0;
  Push(echo);
  Step();
  EXPECT_TRUE(Input::GetPointerDown(0));
  EXPECT_TRUE(Input::GetPointerDown(1));
  // Finger positions are fractions of the window, with y again from the top: (0.5, 0.25) in 90 x
  // 160 gives (45, 120). The echo's corner position must not show up here.
  ExpectAt(Input::pointerPosition(0), Vector2(0.5f * WIDTH, 0.75f * HEIGHT));
  ExpectAt(Input::pointerPosition(1), Vector2(0.1f * WIDTH, 0.1f * HEIGHT));

  PushFinger(SDL_FINGERUP, 501, 0.5f, 0.25f);
  Step();
  EXPECT_TRUE(Input::GetPointerUp(0));
  PushFinger(SDL_FINGERDOWN, 503, 0.2f, 0.2f);
  Step();
  EXPECT_TRUE(Input::GetPointerDown(0)) << "a freed id is handed out again";
  // Finger 502 was never lifted, so it keeps pointer 1 while 503 takes the freed 0.
  EXPECT_TRUE(Input::GetPointer(1));
}

TEST_F(SdlEventPumpTest, EscapeAndClosingAskToQuit) {
  EXPECT_FALSE(Step().quit);
  SDL_Event key{};
  key.type = SDL_KEYDOWN;
  key.key.keysym.sym = SDLK_ESCAPE;
  Push(key);
  EXPECT_TRUE(Step().quit);
  SDL_Event quit{};
  quit.type = SDL_QUIT;
  Push(quit);
  EXPECT_TRUE(Step().quit);
}

}  // namespace
}  // namespace engine
