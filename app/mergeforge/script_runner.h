// Plays a script through the frame loop: before each frame it queues that frame's pointer input
// (the same input the UI, the buttons and the drag and drop read from a player's hand) and runs
// the commands that take no frame; after a frame is drawn it writes a screenshot that was asked
// for. The host stops when the outcome is no longer Running.
#pragma once

#include <cstddef>
#include <string>

#include "app/mergeforge/script.h"
#include "battle/grabber.h"
#include "engine/core/math.h"
#include "engine/image/image.h"

class ScriptRunner {
 public:
  static constexpr int EXIT_SCRIPT_FAILED = 3;
  // Grabber takes the ground point 0.3 nearer the player than the point under the pointer.
  static constexpr float GRAB_SHIFT = Grabber::POINTER_SHIFT;
  // Pointer moves between the press and the release of a drag.
  static constexpr int DRAG_MOVES = 5;
  // How long a tap waits for its element to take a press (a popup growing in, a button enabled).
  static constexpr double TAP_READY_SECONDS = 2.0;

  enum class Outcome { Running, Ended, Quit, Failed };

  explicit ScriptRunner(Script script);

  // A player's script waits for a growing button; a caller that presses whatever is shown at
  // random (the monkey) takes a covered one as the game's answer at once.
  void SetTapReadyLimit(double seconds) { tapReadySeconds_ = seconds; }

  void BeforeFrame();
  // True while a screenshot waits for the next drawn frame.
  bool WantsPicture() const;
  void TakePicture(const engine::Image& picture);

  Outcome outcome() const { return outcome_; }
  // The process status for the outcome: 0, or EXIT_SCRIPT_FAILED.
  int ExitCode() const { return outcome_ == Outcome::Failed ? EXIT_SCRIPT_FAILED : 0; }
  const std::string& failure() const { return failure_; }

  // Screen pixels (origin bottom-left) of a board cell's pick point for Grabber, through the main
  // camera; false when there is no camera or the point is behind it.
  static bool CellScreenPoint(engine::Vector2Int cell, float towardsNext, engine::Vector2Int next,
                              engine::Vector2& out);

 private:
  // One step of the current command; returns true when the command has ended and the next one
  // may run before this frame.
  bool Step(const ScriptCommand& command);
  bool StepTap(const ScriptCommand& command);
  bool StepDrag(const ScriptCommand& command);
  // Puts tapPoint_ on the named element once a press there reaches it; fails the script when the
  // element is gone or stays out of reach too long.
  bool AimAt(const ScriptCommand& command);
  void Fail(const ScriptCommand& command, const std::string& problem);
  void Next();

  Script script_;
  std::size_t index_ = 0;
  int stepsDone_ = 0;  // frames the current command has already queued
  double startedAt_ = 0;
  double tapReadySeconds_ = TAP_READY_SECONDS;
  enum class TapPhase { Aiming, Down, Up };
  TapPhase tapPhase_ = TapPhase::Aiming;
  engine::Vector2 tapPoint_{0, 0};
  bool pictureWanted_ = false;
  bool pictureTaken_ = false;
  bool pictureWritten_ = false;
  Outcome outcome_ = Outcome::Running;
  std::string failure_;
};
