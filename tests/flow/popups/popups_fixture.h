// A headless world with the screens around the battle as the game builds them: the canvas, the
// HUD with its UIManager, the popups, and the services with the desktop ad provider (videos that
// are ready at once and never fail to load) writing analytics into a fresh data folder.
#pragma once

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "content/asset_locator.h"
#include "content/deserializer.h"
#include "content/serializable_set.h"
#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/core/world.h"
#include "engine/platform/log.h"
#include "engine/platform/platform.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "flow/batty_reward.h"
#include "flow/end_game_popup.h"
#include "flow/game_manager.h"
#include "flow/ui_manager.h"
#include "persistence/local_data.h"
#include "persistence/user_data.h"
#include "scene/game_scene.h"
#include "scene/hud.h"
#include "scene/popups.h"
#include "scene/services_scene.h"
#include "sdk/ads_sdk.h"
#include "services/ads_manager.h"
#include "services/analytics_manager.h"
#include "tests/support/scratch_folder.h"

class PopupsTest : public ::testing::Test {
 protected:
  static constexpr double FRAME = 1.0 / 30.0;

  void SetUp() override {
    dir = ScratchFolder("mf_popups_");
    engine::Platform::SetDataPath(dir);
    Kandor::LocalData::ResetForTests();
    UserData::ResetForTests();
    AdsManager::ResetForTests();
    AnalyticsManager::ResetForTests();
    AssetLocator::SetDir(std::filesystem::path(MF_SOURCE_DIR) / "assets");
    // The game's own stat sheets, as the game controller loads them at wake-up.
    Deserializer::Deserialize(SerializableSet::Load(AssetLocator::File(AssetLocator::SHEETS_FILE)));
  }

  void TearDown() override {
    world.reset();
    GameManager::timeServerOverride.clear();
    Kandor::LocalData::ResetForTests();
    UserData::ResetForTests();
    AdsManager::ResetForTests();
    AnalyticsManager::ResetForTests();
    engine::Platform::SetDataPath(std::filesystem::temp_directory_path());
    std::filesystem::remove_all(dir);
  }

  // A profile at level index 0 (win reward 1000) with the given army and coins.
  static void SaveProfile(std::int64_t coin, std::vector<MonsterIngameData> units,
                          std::int64_t lastLogin = 0, int level = 0) {
    UserData profile;
    profile.coin = coin;
    profile.level = level;
    profile.lastLogin = lastLogin;
    profile.units = std::move(units);
    profile.Save();
  }

  void Build(const std::string& ads = "local") {
    world = std::make_unique<engine::World>();
    engine::World::BuildScope scope;
    canvas = engine::GameObject::Create("Canvas");
    canvas->AddComponent<engine::Canvas>();
    canvas->AddComponent<engine::RectTransform>();
    auto* ui = engine::GameObject::Create("UIManager")->AddComponent<UIManager>();
    Hud::Build(canvas, *ui);
    built = Popups::Build(canvas);
    ui->endGamePopup = built.endGamePopup;
    ServicesOptions options;
    options.adsProvider = ads;
    options.adsFailRate = 0;
    options.dataDir = dir;
    ServicesScene::Build(canvas, options);
  }

  // The whole game scene, as the game starts it; the time fetch goes to a closed local port.
  void BuildGame(const std::string& ads = "none") {
    GameManager::timeServerOverride = "http://127.0.0.1:9/";
    world = std::make_unique<engine::World>();
    GameSceneOptions options;
    options.services.adsProvider = ads;
    options.services.adsFailRate = 0;
    options.services.dataDir = dir;
    canvas = GameScene::Build(options);
    world->Frame(FRAME);
    built.endGamePopup = UIManager::I()->endGamePopup.Get();
    built.battyReward = BattyReward::I();
  }

  void Seconds(double seconds) {
    for (double t = 0; t < seconds - 1e-9; t += FRAME) world->Frame(FRAME);
  }
  // Steps until the condition holds, at most `limit` seconds; false when it never did.
  bool Until(const std::function<bool()>& condition, double limit = 20) {
    for (double t = 0; t < limit; t += FRAME) {
      if (condition()) return true;
      world->Frame(FRAME);
    }
    return condition();
  }

  static engine::GameObject* Find(const std::string& name, engine::GameObject* from) {
    if (from->name() == name) return from;
    for (engine::GameObject* child : from->children()) {
      if (engine::GameObject* found = Find(name, child)) return found;
    }
    return nullptr;
  }
  // The first object of that name, inside the object named `within` when one is given (several
  // popups have a "rewardNumber" or a "txtName").
  engine::GameObject* Find(const std::string& name, const std::string& within = "") const {
    for (engine::GameObject* root : world->roots()) {
      engine::GameObject* from = within.empty() ? root : Find(within, root);
      if (!from) continue;
      if (engine::GameObject* found = Find(name, from)) return found;
    }
    return nullptr;
  }
  bool Active(const std::string& name) const {
    engine::GameObject* object = Find(name);
    return object && object->activeInHierarchy();
  }
  std::string TextOf(const std::string& name, const std::string& within = "") const {
    engine::GameObject* object = Find(name, within);
    auto* text = object ? object->GetComponent<engine::Text>() : nullptr;
    return text ? text->text : "<no label " + name + ">";
  }
  // Presses a button as the player's finger would end up doing: its listeners, when it can be
  // pressed at all.
  void Press(const std::string& name, const std::string& within = "") {
    engine::GameObject* object = Find(name, within);
    ASSERT_NE(object, nullptr) << name;
    ASSERT_TRUE(object->activeInHierarchy()) << name;
    auto* button = object->GetComponent<engine::Button>();
    ASSERT_NE(button, nullptr) << name;
    button->Click();
    world->Frame(FRAME);
  }
  // Waits for the ad provider to have a video, as a player arriving a little later would.
  void WaitForAds() {
    ASSERT_TRUE(
        Until([] { return AdsSdk::Current().IsRewardedAdReady(AdsManager::REWARDED_AD_ID); }));
  }
  // Lets the local rewarded video play to its end.
  void WatchVideo() {
    ASSERT_TRUE(Active("adRewardedPanel"));
    ASSERT_TRUE(Until([this] { return !Active("adRewardedPanel"); }, 10));
  }

  std::string Analytics() const {
    std::ifstream in(dir / "analytics.jsonl");
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }

  std::filesystem::path dir;
  std::unique_ptr<engine::World> world;
  engine::GameObject* canvas = nullptr;
  Popups::Built built;
  engine::LogCapture log;
};
