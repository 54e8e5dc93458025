// The whole game scene, headless, in a fresh data folder: a saved profile (or none) is in place
// before the scene is built, frames are stepped on a virtual clock, and the pointer is pressed on
// buttons and dragged between cells through engine input, as a player's finger would.
#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "battle/grabber.h"
#include "battle/monster.h"
#include "board/cell.h"
#include "engine/core/camera.h"
#include "engine/core/input.h"
#include "engine/core/screen.h"
#include "engine/core/time.h"
#include "engine/core/world.h"
#include "engine/platform/platform.h"
#include "engine/ui/button.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "flow/game_manager.h"
#include "flow/ui_manager.h"
#include "persistence/user_data.h"
#include "scene/game_scene.h"
#include "services/analytics_manager.h"
#include "tests/support/scratch_folder.h"

class GameFixture : public testing::Test {
 public:
  struct Placed {
    MonsterType type;
    int level;
    engine::Vector2Int cell;
    bool enemy;
    bool operator==(const Placed&) const = default;
  };

 protected:
  static constexpr double FRAME = 1.0 / 60.0;

  void SetUp() override {
    folder_ = ScratchFolder("mf_flow_");
    engine::Platform::SetDataPath(folder_);
    UserData::ResetForTests();
    Grabber::lockMove = false;
    // Each test plays a fresh start, as a new process would.
    AnalyticsManager::ResetForTests();
    // Connection refused at once: no offline popup, and no test waits on the network.
    GameManager::timeServerOverride = "http://127.0.0.1:9/";
    engine::Screen::SetSize(540, 960);
  }

  void TearDown() override {
    world_.reset();
    UserData::ResetForTests();
    GameManager::timeServerOverride.clear();
    std::filesystem::remove_all(folder_);
  }

  // Stores the profile as an earlier run would have left it.
  static void SaveProfile(const UserData& profile) {
    profile.Save();
    UserData::ResetForTests();
  }

  static UserData Profile(std::int64_t coin, std::vector<MonsterIngameData> units, int level = 0) {
    UserData profile;
    profile.coin = coin;
    profile.level = level;
    profile.units = std::move(units);
    return profile;
  }

  // Builds the scene; `beforeStart` may change the managers' designer fields before they wake.
  void Build(std::function<void(GameManager&)> beforeStart = {}) {
    world_ = std::make_unique<engine::World>();
    GameSceneOptions options;
    options.services.adsProvider = "none";
    options.services.dataDir = folder_;
    GameScene::Build(options);
    if (beforeStart) beforeStart(*GameManager::I());
  }

  // Builds and runs the first frame, in which the first level is set up.
  void Start(std::function<void(GameManager&)> beforeStart = {}) {
    Build(std::move(beforeStart));
    Frames(1);
  }

  void Frames(int count) {
    for (int i = 0; i < count; ++i) world_->Frame(FRAME);
  }
  void Seconds(double seconds) { Frames(static_cast<int>(seconds / FRAME + 0.5)); }
  // Steps until the condition holds or the limit passes; false when it never held.
  bool StepUntil(const std::function<bool()>& condition, double limitSeconds) {
    for (double t = 0; t < limitSeconds; t += FRAME) {
      if (condition()) return true;
      Frames(1);
    }
    return condition();
  }

  GameManager& game() { return *GameManager::I(); }
  UIManager& ui() { return *UIManager::I(); }

  static bool Shown(engine::GameObject* object) { return object && object->activeInHierarchy(); }
  static bool Shown(const engine::Ref<engine::GameObject>& object) { return Shown(object.Get()); }
  template <typename T>
  static bool Shown(const engine::Ref<T>& c) {
    return c.Get() && c->gameObject().activeInHierarchy();
  }
  static std::string TextOf(const engine::Ref<engine::Text>& label) {
    return label.Get() ? label->text : "<none>";
  }

  static engine::Vector2 ScreenSize() {
    return {static_cast<float>(engine::Screen::width()),
            static_cast<float>(engine::Screen::height())};
  }

  // A press and a release at a screen point, on two frames.
  void TapAt(engine::Vector2 point) {
    engine::Input::InjectMove(point);
    engine::Input::InjectDown(point);
    Frames(1);
    engine::Input::InjectUp(point);
    Frames(1);
  }
  // The first object of that name in the scene, active or not.
  static engine::GameObject* Named(const std::string& name) {
    std::function<engine::GameObject*(engine::GameObject*)> search =
        [&](engine::GameObject* object) -> engine::GameObject* {
      if (object->name() == name) return object;
      for (engine::GameObject* child : object->children()) {
        if (engine::GameObject* found = search(child)) return found;
      }
      return nullptr;
    };
    for (engine::GameObject* root : engine::World::Current().roots()) {
      if (engine::GameObject* found = search(root)) return found;
    }
    return nullptr;
  }
  void TapNamed(const std::string& name) {
    engine::GameObject* object = Named(name);
    ASSERT_TRUE(Shown(object)) << name << " is not shown";
    TapAt(object->GetComponent<engine::RectTransform>()->ScreenRect().center());
  }
  template <typename T>
  void Tap(const engine::Ref<T>& c) {
    ASSERT_TRUE(Shown(c)) << "tapping a hidden control";
    TapAt(c->gameObject().template GetComponent<engine::RectTransform>()->ScreenRect().center());
  }

  // Where the pointer goes so that the drag and drop (which shifts by POINTER_SHIFT) lands on a
  // cell.
  static engine::Vector2 CellPoint(engine::Vector2Int cell) {
    engine::Vector3 ground = Cell::ToRealPos(cell) + engine::Vector3(0, 0, Grabber::POINTER_SHIFT);
    engine::Vector3 screen = engine::Camera::main()->WorldToScreenPoint(ground, ScreenSize());
    return {screen.x, screen.y};
  }
  void Drag(engine::Vector2Int from, engine::Vector2Int to) {
    const engine::Vector2 a = CellPoint(from), b = CellPoint(to);
    engine::Input::InjectMove(a);
    engine::Input::InjectDown(a);
    Frames(1);
    for (int i = 1; i <= 5; ++i) {
      engine::Input::InjectMove(a + (b - a) * (i / 5.0f));
      Frames(1);
    }
    engine::Input::InjectUp(b);
    Frames(1);
  }

  static std::vector<Placed> Board() {
    std::vector<Placed> placed;
    for (const Monster* unit : Monster::All()) {
      placed.push_back({unit->Type(), unit->Level(), unit->XZCellPos(), unit->IsEnemy()});
    }
    return placed;
  }
  static std::vector<Placed> PlayerBoard() {
    std::vector<Placed> placed;
    for (const Placed& p : Board()) {
      if (!p.enemy) placed.push_back(p);
    }
    return placed;
  }

  std::filesystem::path folder_;
  std::unique_ptr<engine::World> world_;
};

inline void PrintTo(const GameFixture::Placed& p, std::ostream* os) {
  *os << (p.type == MonsterType::Melee ? "Melee" : "Ranged") << " L" << p.level << " (" << p.cell.x
      << "," << p.cell.y << ")" << (p.enemy ? " enemy" : "");
}
