#include "app/mergeforge/script_runner.h"

#include <algorithm>
#include <iostream>
#include <vector>

#include <fmt/format.h>

#include "app/mergeforge/scene_lookup.h"
#include "app/mergeforge/state_dump.h"
#include "board/cell.h"
#include "config/build_settings.h"
#include "engine/core/camera.h"
#include "engine/core/input.h"
#include "engine/core/screen.h"
#include "engine/core/time.h"
#include "engine/image/sdl_png.h"
#include "engine/platform/log.h"
#include "engine/platform/text_excerpt.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/event_system.h"
#include "engine/ui/rect_transform.h"

using engine::Vector2;
using engine::Vector3;
using Kind = ScriptCommand::Kind;

namespace {

// How much of a script line or an object name a message quotes.
constexpr std::size_t QUOTE_LENGTH = 120;

std::string Quote(const std::string& text) {
  return engine::TextExcerpt::Cut(text, QUOTE_LENGTH);
}

Vector2 ScreenSize() {
  return {static_cast<float>(engine::Screen::width()),
          static_cast<float>(engine::Screen::height())};
}

// The clock scripts wait on: the frame clock without the game's time scale, so a paused game
// cannot stall a script for ever.
double ScriptClock() {
  return engine::Time::unscaledTime();
}

bool OnScreen(Vector2 point, std::string& problem) {
  if (point.x < 0 || point.y < 0 || point.x >= ScreenSize().x || point.y >= ScreenSize().y) {
    problem = fmt::format("its centre ({:.0f}, {:.0f}) is off the screen", point.x, point.y);
    return false;
  }
  return true;
}

// The button a press on this element goes to: its own, or the nearest one it sits on.
engine::Button* ButtonOf(engine::GameObject& object) {
  for (engine::GameObject* o = &object; o; o = o->parent()) {
    if (auto* button = o->GetComponent<engine::Button>()) return button;
    if (o->GetComponent<engine::Canvas>()) break;
  }
  return nullptr;
}

bool IsWithin(const engine::GameObject* inner, const engine::GameObject& outer) {
  for (; inner; inner = inner->parent()) {
    if (inner == &outer) return true;
  }
  return false;
}

// Whether a press at the centre of a UI element reaches it now. A popup still growing from scale
// zero has no size yet, and one under another or not yet interactable would swallow the press.
bool UiTakesPress(engine::GameObject& object, const engine::Rect& area, std::string& problem) {
  if (!(area.width > 0 && area.height > 0)) {
    problem = "it has no size on screen";
    return false;
  }
  if (!OnScreen(area.center(), problem)) return false;
  engine::Button* button = ButtonOf(object);
  if (button) {
    if (!button->interactable) {
      problem = "its button is not interactable";
      return false;
    }
  }
  const std::vector<engine::GameObject*> hits = engine::EventSystem::RaycastAll(area.center());
  const bool reached = button ? engine::EventSystem::ButtonAt(area.center()) == button
                              : !hits.empty() && IsWithin(hits.front(), object);
  if (!reached) {
    problem = hits.empty()
                  ? "a press at its centre meets nothing"
                  : fmt::format("a press at its centre goes to '{}'", hits.front()->name());
  }
  return reached;
}

// Where a tap on an object lands: the centre of a UI element's rectangle on screen, or the screen
// point of a scene object's centre. False, with the reason, while a press there would miss it.
bool TapPointOf(engine::GameObject& object, Vector2& out, std::string& problem) {
  if (auto* rect = object.GetComponent<engine::RectTransform>(); rect && rect->canvas()) {
    const engine::Rect area = rect->ScreenRect();
    out = area.center();
    return UiTakesPress(object, area, problem);
  }
  engine::Camera* camera = engine::Camera::main();
  if (!camera) {
    problem = "no camera shows the scene object";
    return false;
  }
  Vector3 point = camera->WorldToScreenPoint(object.transform().position(), ScreenSize());
  if (point.z <= 0) {
    problem = "the object is behind the camera";
    return false;
  }
  out = {point.x, point.y};
  return OnScreen(out, problem);
}

}  // namespace

ScriptRunner::ScriptRunner(Script script) : script_(std::move(script)) {
  if (script_.commands.empty()) outcome_ = Outcome::Ended;
}

bool ScriptRunner::CellScreenPoint(engine::Vector2Int cell, float towardsNext,
                                   engine::Vector2Int next, Vector2& out) {
  engine::Camera* camera = engine::Camera::main();
  if (!camera) return false;
  const Vector3 shift(0.0f, 0.0f, GRAB_SHIFT);
  const Vector3 from = Cell::ToRealPos(cell) + shift;
  const Vector3 to = Cell::ToRealPos(next) + shift;
  const Vector3 ground = from + (to - from) * towardsNext;
  const Vector3 screen = camera->WorldToScreenPoint(ground, ScreenSize());
  if (screen.z <= 0) return false;
  out = {screen.x, screen.y};
  return true;
}

void ScriptRunner::BeforeFrame() {
  while (outcome_ == Outcome::Running) {
    const ScriptCommand& command = script_.commands[index_];
    if (!Step(command)) return;
    if (outcome_ != Outcome::Running) return;
    Next();
  }
}

void ScriptRunner::Next() {
  ++index_;
  stepsDone_ = 0;
  tapPhase_ = TapPhase::Aiming;
  if (index_ >= script_.commands.size()) outcome_ = Outcome::Ended;
}

void ScriptRunner::Fail(const ScriptCommand& command, const std::string& problem) {
  failure_ = fmt::format("{}: {}: {}", script_.Where(command.line),
                         engine::TextExcerpt::Cut(command.text, QUOTE_LENGTH), problem);
  std::cerr << config::APP_NAME << ": " << failure_ << "\n";
  engine::Log::Error("script failed at {}", failure_);
  outcome_ = Outcome::Failed;
}

bool ScriptRunner::Step(const ScriptCommand& command) {
  const bool first = stepsDone_ == 0;
  if (first) startedAt_ = ScriptClock();
  switch (command.kind) {
    case Kind::Wait:
      ++stepsDone_;
      return ScriptClock() - startedAt_ >= command.seconds - 1e-9;
    case Kind::WaitFor:
      ++stepsDone_;
      if (SceneLookup::FindActive(command.name)) return true;
      if (ScriptClock() - startedAt_ >= command.seconds) {
        Fail(command,
             fmt::format("'{}' was not active within {} s", Quote(command.name), command.seconds));
      }
      return false;
    case Kind::Tap:
    case Kind::TapAt:
      return StepTap(command);
    case Kind::Drag:
      return StepDrag(command);
    case Kind::Screenshot:
      if (first) {
        ++stepsDone_;
        pictureWanted_ = true;
        pictureTaken_ = false;
        return false;
      }
      if (!pictureTaken_) return false;
      pictureWanted_ = false;
      if (!pictureWritten_) Fail(command, "cannot write the picture");
      return true;
    case Kind::Dump: {
      std::string error;
      if (!StateDump::Write(command.name, error)) Fail(command, error);
      return true;
    }
    case Kind::Quit:
      outcome_ = Outcome::Quit;
      return true;
  }
  return true;
}

bool ScriptRunner::StepTap(const ScriptCommand& command) {
  switch (tapPhase_) {
    case TapPhase::Aiming:
      // Counted as a step, so that the wait for a press to reach the element runs from the first.
      ++stepsDone_;
      if (command.kind == Kind::TapAt) {
        tapPoint_ = engine::Canvas::DefaultFit().TopLeftReferenceToScreen(command.point);
      } else if (!AimAt(command)) {
        return false;
      }
      engine::Input::InjectMove(tapPoint_);
      engine::Input::InjectDown(tapPoint_);
      tapPhase_ = TapPhase::Down;
      return false;
    case TapPhase::Down:
      engine::Input::InjectUp(tapPoint_);
      tapPhase_ = TapPhase::Up;
      return false;
    case TapPhase::Up:
      break;
  }
  return true;
}

bool ScriptRunner::AimAt(const ScriptCommand& command) {
  engine::GameObject* object = SceneLookup::FindActive(command.name);
  if (!object) {
    Fail(command, SceneLookup::Find(command.name)
                      ? fmt::format("'{}' is not active", Quote(command.name))
                      : fmt::format("there is no object named '{}'", Quote(command.name)));
    return false;
  }
  std::string problem;
  if (TapPointOf(*object, tapPoint_, problem)) return true;
  if (ScriptClock() - startedAt_ >= tapReadySeconds_) {
    Fail(command, fmt::format("'{}' cannot be tapped: {}", Quote(command.name), problem));
  }
  return false;
}

bool ScriptRunner::StepDrag(const ScriptCommand& command) {
  // Frame 0 presses over the start cell, frames 1..DRAG_MOVES move on towards the end cell, and the
  // frame after releases over it: the pointer is in motion over DRAG_MOVES + 1 frames.
  const int step = stepsDone_;
  if (step > DRAG_MOVES + 1) return true;
  const float along = step == 0 ? 0.0f : std::min(1.0f, static_cast<float>(step) / DRAG_MOVES);
  Vector2 point;
  if (!CellScreenPoint(command.from, along, command.to, point)) {
    Fail(command, "no camera shows the board");
    return false;
  }
  if (step == 0) {
    // Where a finger would go: a bug report (or a test with real touches) repeats it from here.
    Vector2 end;
    if (CellScreenPoint(command.to, 0.0f, command.to, end)) {
      engine::Log::Info(
          "script drag from cell ({}, {}) at ({:.1f}, {:.1f}) to cell ({}, {}) at "
          "({:.1f}, {:.1f}) of the {}x{} screen, origin bottom-left",
          command.from.x, command.from.y, point.x, point.y, command.to.x, command.to.y, end.x,
          end.y, engine::Screen::width(), engine::Screen::height());
    }
    engine::Input::InjectMove(point);
    engine::Input::InjectDown(point);
  } else if (step <= DRAG_MOVES) {
    engine::Input::InjectMove(point);
  } else {
    engine::Input::InjectMove(point);
    engine::Input::InjectUp(point);
  }
  ++stepsDone_;
  return false;
}

bool ScriptRunner::WantsPicture() const {
  return outcome_ == Outcome::Running && pictureWanted_ && !pictureTaken_;
}

void ScriptRunner::TakePicture(const engine::Image& picture) {
  const ScriptCommand& command = script_.commands[index_];
  pictureWritten_ = engine::SdlPng::Write(command.name, picture);
  if (pictureWritten_) engine::Log::Info("screenshot written to {}", Quote(command.name));
  pictureTaken_ = true;
}
