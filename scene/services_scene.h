// The services' part of the game scene: the ad and analytics providers chosen on the command
// line, the local ad provider's panels under the canvas, and the AdsManager, AnalyticsManager and
// AudioManager objects.
#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include "engine/core/game_object.h"

class AdsManager;
class AnalyticsManager;
class AudioManager;
class LocalAdsSdk;

struct ServicesOptions {
  static constexpr double DEFAULT_ADS_FAIL_RATE = 0.25;

  std::string adsProvider = "local";  // "none": a build without ads; "local": the desktop provider
  double adsFailRate = DEFAULT_ADS_FAIL_RATE;
  std::string analyticsStatus = "Available";  // what the dependency check answers
  std::filesystem::path dataDir;              // empty: the platform's data folder
};

class ServicesScene {
 public:
  struct Objects {
    AdsManager* adsManager = nullptr;
    AnalyticsManager* analyticsManager = nullptr;
    AudioManager* audioManager = nullptr;
    std::shared_ptr<LocalAdsSdk> localAds;  // none with --ads none
  };

  // Unknown option values are logged and replaced by the defaults.
  static Objects Build(engine::GameObject* canvas, const ServicesOptions& options);
};
