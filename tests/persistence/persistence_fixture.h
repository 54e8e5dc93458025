// A fresh data folder per test and none of the process-wide caches, as on a first start.
#pragma once

#include <unistd.h>

#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "engine/platform/platform.h"
#include "persistence/local_data.h"
#include "persistence/user_data.h"
#include "tests/support/scratch_folder.h"

class PersistenceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = ScratchFolder("mf_persist_");
    engine::Platform::SetDataPath(dir_);
    Restart();
  }

  void TearDown() override {
    engine::Platform::OverrideDeviceIdentifier("");
    Restart();
    engine::Platform::SetDataPath(std::filesystem::temp_directory_path());
    std::filesystem::remove_all(dir_);
  }

  // What a new process would see: the store on disk and nothing cached.
  static void Restart() {
    Kandor::LocalData::ResetForTests();
    UserData::ResetForTests();
  }

  static std::string ProfileKey() { return Kandor::LocalData::GetKey("UserData"); }

  static UserData SampleProfile() {
    UserData data;
    data.coin = 1200;
    data.level = 3;
    data.adsCount = 2;
    data.lastLogin = 638400000000000000;
    data.units = {{MonsterType::Melee, 1, {-2, 0}}, {MonsterType::Ranged, 4, {2, 3}}};
    return data;
  }

  std::filesystem::path dir_;
};
