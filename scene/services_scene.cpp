/*
 * Sets up the game's services in a fixed order: the ad and analytics providers are installed
 * first, then the pump and the manager objects are created. Option strings are checked on the way,
 * and an unknown one falls back instead of stopping the start. The caller receives the managers
 * and, for local ads, shared ownership of the provider.
 */
#include "scene/services_scene.h"

#include <cmath>

#include "engine/core/world.h"
#include "engine/platform/log.h"
#include "engine/platform/platform.h"
#include "flow/audio_manager.h"
#include "flow/game_manager.h"
#include "sdk/analytics_sdk.h"
#include "sdk/local_ad_panels.h"
#include "sdk/local_ads_sdk.h"
#include "sdk/local_analytics_sdk.h"
#include "sdk/no_ads_sdk.h"
#include "sdk/sdk_pump.h"
#include "services/ads_manager.h"
#include "services/analytics_manager.h"

using engine::Log;

namespace {

DependencyStatus CheckAnswer(const std::string& name) {
  // Empty counts as not set and passes silently; only an unrecognised name is logged.
  if (name.empty()) return DependencyStatus::Available;
  if (auto status = ParseDependencyStatus(name)) return *status;
  Log::Warning("Unknown analytics status \"{}\": Available is used", name);
  return DependencyStatus::Available;
}

std::shared_ptr<LocalAdsSdk> InstallAds(engine::GameObject* canvas,
                                        const ServicesOptions& options) {
  std::string kind = options.adsProvider.empty() ? "local" : options.adsProvider;
  if (kind != "none" && kind != "local") {
    Log::Warning("Unknown ads provider \"{}\": local is used", kind);
    kind = "local";
  }
  // Returns before the panels are built, so without ads the canvas gets none and the caller's
  // localAds is null.
  if (kind == "none") {
    AdsSdk::Install(std::make_shared<NoAdsSdk>());
    return nullptr;
  }
  auto ads = std::make_shared<LocalAdsSdk>(options.adsFailRate, LocalAdPanels::Build(canvas));
  AdsSdk::Install(ads);
  return ads;
}

}  // namespace

ServicesScene::Objects ServicesScene::Build(engine::GameObject* canvas,
                                            const ServicesOptions& options) {
  Objects objects;
  objects.localAds = InstallAds(canvas, options);
  const std::filesystem::path dataDir =
      options.dataDir.empty() ? engine::Platform::DataPath() : options.dataDir;
  AnalyticsSdk::Install(
      std::make_shared<LocalAnalyticsSdk>(dataDir, CheckAnswer(options.analyticsStatus)));

  engine::World& world = engine::World::Current();
  // Fields are filled before the managers wake.
  engine::World::BuildScope scope;
  // The scope lasts until this function returns, so it also covers setting currentLevel and
  // calling LoadClips below.
  world.CreateGameObject("SdkPump", nullptr)->AddComponent<SdkPump>();

  objects.adsManager = world.CreateGameObject("AdsManager", nullptr)->AddComponent<AdsManager>();
  // The game manager is looked up at each call, so it may be created later; while there is none
  // the level counts as 1.
  objects.adsManager->currentLevel = [] {
    GameManager* game = GameManager::I();
    return game ? game->Level() : 1;
  };
  objects.analyticsManager =
      world.CreateGameObject("AnalyticsManager", nullptr)->AddComponent<AnalyticsManager>();
  objects.audioManager =
      world.CreateGameObject("AudioManager", nullptr)->AddComponent<AudioManager>();
  objects.audioManager->LoadClips();
  return objects;
}
