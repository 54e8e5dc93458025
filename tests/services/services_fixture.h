// A fresh world, data folder and profile per test, with the local providers installed and none
// of the services' process-wide state left from an earlier case.
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/time.h"
#include "engine/core/world.h"
#include "engine/platform/log.h"
#include "engine/platform/platform.h"
#include "persistence/local_data.h"
#include "persistence/user_data.h"
#include "sdk/ads_sdk.h"
#include "sdk/analytics_sdk.h"
#include "sdk/local_ads_sdk.h"
#include "sdk/local_analytics_sdk.h"
#include "sdk/sdk_pump.h"
#include "services/ads_manager.h"
#include "services/analytics_manager.h"
#include "tests/support/scratch_folder.h"

// Gives the service tests an isolated setup in which the pump ticks the installed providers as the
// world runs. A test installs a provider, adds the manager and then moves time. RunUntil stops
// 1e-9 early because 0.1 is not exact in binary: ten additions give 0.9999999999999999, and
// without the slack one frame too many would run. It does nothing when the time has already
// passed.
class ServicesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = ScratchFolder("mf_services_");
    // Set before any profile is loaded or saved, so that the test works in its own empty folder.
    engine::Platform::SetDataPath(dir_);
    Kandor::LocalData::ResetForTests();
    UserData::ResetForTests();
    AdsManager::ResetForTests();
    AnalyticsManager::ResetForTests();
    world_ = std::make_unique<engine::World>();
    world_->CreateGameObject("SdkPump", nullptr)->AddComponent<SdkPump>();
  }

  void TearDown() override {
    // The world goes first, so its components are destroyed while the providers are still
    // installed. The folder is deleted last, once the data path no longer points at it.
    world_.reset();
    AdsSdk::Install(nullptr);
    AnalyticsSdk::Install(nullptr);
    Kandor::LocalData::ResetForTests();
    UserData::ResetForTests();
    engine::Platform::SetDataPath(std::filesystem::temp_directory_path());
    std::filesystem::remove_all(dir_);
  }

  void SaveProfile(int level, bool removedAds = false) {
    // Starts from the stored profile, so fields other than these two keep their values.
    UserData profile = UserData::Load();
    profile.level = level;
    profile.removedAds = removedAds;
    profile.Save();
  }

  std::shared_ptr<LocalAdsSdk> InstallAds(double failRate) {
    auto ads = std::make_shared<LocalAdsSdk>(failRate);
    AdsSdk::Install(ads);
    return ads;
  }

  AdsManager* AddAdsManager(int* level = nullptr) {
    auto* manager = world_->CreateGameObject("AdsManager", nullptr)->AddComponent<AdsManager>();
    // The pointer is read at each call, so the variable must live as long as frames run. Without
    // one the manager keeps its own source of the level.
    if (level) manager->currentLevel = [level] { return *level; };
    return manager;
  }

  std::shared_ptr<LocalAnalyticsSdk> InstallAnalytics(DependencyStatus answer) {
    auto sdk = std::make_shared<LocalAnalyticsSdk>(dir_, answer);
    AnalyticsSdk::Install(sdk);
    return sdk;
  }

  // Frames of 0.1 s until the real time since start has reached `seconds`.
  void RunUntil(double seconds) {
    while (engine::Time::realtimeAsDouble() < seconds - 1e-9) world_->Frame(0.1);
  }
  void Frames(int count, double delta = 0.1) {
    for (int i = 0; i < count; ++i) world_->Frame(delta);
  }

  std::vector<std::string> AnalyticsLines() const;

  // Declared first and so destroyed last, after the world.
  engine::LogCapture log_;
  std::filesystem::path dir_;
  std::unique_ptr<engine::World> world_;
};

#include <fstream>

// Defined outside the class in a header, so it must be inline to be included by several test
// files. A file not yet written gives no lines.
inline std::vector<std::string> ServicesTest::AnalyticsLines() const {
  std::vector<std::string> lines;
  std::ifstream in(dir_ / LocalAnalyticsSdk::FILE_NAME);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}
