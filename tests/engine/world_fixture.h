// A fresh world per test and helpers to step it on a virtual clock.
#pragma once

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/time.h"
#include "engine/core/world.h"
#include "engine/platform/log.h"

namespace engine::testing {

class WorldTest : public ::testing::Test {
 protected:
  // Steps `count` frames of `delta` real seconds each.
  void Frames(int count, double delta = 0.1) {
    for (int i = 0; i < count; ++i) world.Frame(delta);
  }

  LogCapture log;
  std::vector<std::string> journal;  // outlives the world, whose teardown still writes to it
  World world;
};

// Writes every lifecycle call into a shared journal as "<tag>.<call>".
class Recorder : public Component {
 public:
  Recorder(std::vector<std::string>& journal, std::string tag)
      : journal_(journal), tag_(std::move(tag)) {}

  void Awake() override { Note("Awake"); }
  void OnEnable() override { Note("OnEnable"); }
  void Start() override { Note("Start"); }
  void Update() override { Note("Update"); }
  void FixedUpdate() override { Note("FixedUpdate"); }
  void OnDisable() override { Note("OnDisable"); }
  void OnDestroy() override { Note("OnDestroy"); }

 private:
  void Note(const char* call) { journal_.push_back(tag_ + "." + call); }
  std::vector<std::string>& journal_;
  std::string tag_;
};

}  // namespace engine::testing
