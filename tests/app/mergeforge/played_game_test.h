// A fixture for scenario tests that play the real game as a process through a script: a scratch
// data folder, profiles stored before the run and read back after it, and the run's state dumps.
#pragma once

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "engine/platform/platform.h"
#include "game_process.h"
#include "persistence/local_data.h"
#include "persistence/user_data.h"
#include "tests/support/scratch_folder.h"

class PlayedGameTest : public testing::Test {
 protected:
  using Json = nlohmann::ordered_json;

  explicit PlayedGameTest(const char* folderPrefix) : prefix_(folderPrefix) {}
  void SetUp() override { folder_ = ScratchFolder(prefix_); }
  void TearDown() override {
    ReleaseStore();
    std::filesystem::remove_all(folder_);
  }

  std::filesystem::path Data() const { return folder_ / "data"; }

  // Stores a profile as an earlier session would have left it.
  void SaveProfile(const UserData& profile) {
    engine::Platform::SetDataPath(Data());
    UserData::ResetForTests();
    profile.Save();
    ReleaseStore();
  }
  UserData ReadProfile() {
    engine::Platform::SetDataPath(Data());
    UserData::ResetForTests();
    Kandor::LocalData::ResetForTests();
    UserData profile = UserData::Load();
    ReleaseStore();
    return profile;
  }
  // The game opens the store itself; this process lets go of it.
  void ReleaseStore() {
    engine::Platform::SetDataPath(folder_ / "idle");
    UserData::ResetForTests();
    Kandor::LocalData::ResetForTests();
  }

  // Plays the script headless and silent on this test's data folder, with the given options.
  GameRun PlayScript(const std::string& script, std::vector<std::string> options) {
    const auto file = folder_ / "play.txt";
    std::ofstream(file) << script;
    options.insert(options.end(),
                   {"--headless", "--data-dir", Data().string(), "--script", file.string()});
    return RunGame(options, {"SDL_AUDIODRIVER=dummy"});
  }

  Json Dump(const std::string& name) const {
    std::ifstream in(folder_ / name);
    std::stringstream text;
    text << in.rdbuf();
    return Json::parse(text.str());
  }
  std::string DumpPath(const std::string& name) const { return (folder_ / name).string(); }

  std::filesystem::path folder_;

 private:
  const char* prefix_;
};
