// Renders every hero class at all seven ranks side by side through the offscreen driver and checks
// that each rank stands taller and wider on screen than the one before; the pictures land in
// $MF_LOOKBOOK_DIR (or the temp folder) for a designer to look at.
#include <cstdlib>
#include <filesystem>
#include <memory>

#include <gtest/gtest.h>

#include "battle/hero_action_controller.h"
#include "board/cell.h"
#include "engine/anim/animator.h"
#include "engine/core/camera.h"
#include "engine/core/screen.h"
#include "engine/core/world.h"
#include "engine/image/sdl_png.h"
#include "engine/platform/window.h"
#include "engine/render/environment.h"
#include "engine/render/mesh_factory.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/render_target.h"
#include "engine/render/renderer.h"
#include "engine/render/scene_renderer.h"
#include "scene/board_scene.h"
#include "scene/hero_models.h"
#include "scene/maps.h"
#include "scene/unit_templates.h"

namespace {

constexpr int WIDTH = 1400;
constexpr int HEIGHT = 400;
constexpr float SPACING = 1.25f;

std::filesystem::path OutputDir() {
  const char* dir = std::getenv("MF_LOOKBOOK_DIR");
  std::filesystem::path path = dir ? dir : std::filesystem::temp_directory_path() / "mf_lookbook";
  std::filesystem::create_directories(path);
  return path;
}

// Shows the pieces the rig would show at that rank (the rig component does this in the game).
void ShowRank(const HeroModel& model, int rank) {
  for (const auto& group : model.groups) {
    engine::GameObject* item = group[static_cast<std::size_t>(rank)];
    if (item) item->SetActive(true);
  }
  float scale = 0.55f + 0.08f * static_cast<float>(rank);
  model.rig->transform().SetLocalScale(engine::Vector3(scale));
}

engine::GameObject* FindDeep(engine::GameObject* node, const std::string& name) {
  if (node->name() == name) return node;
  for (engine::GameObject* child : node->children()) {
    if (engine::GameObject* found = FindDeep(child, name)) return found;
  }
  return nullptr;
}

class HeroLookbookTest : public testing::Test {
 protected:
  void SetUp() override {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    window_ = engine::Window::Create({"lookbook", 64, 64, false, true, false});
    if (!window_) GTEST_SKIP() << "no GL context for offscreen pictures";
    renderer_ = engine::Renderer::Create();
    target_ = engine::RenderTarget::Create({WIDTH, HEIGHT});
    if (!renderer_ || !target_) GTEST_SKIP() << "renderer refused";
  }

  // Counts the pixels of each column band that differ from the empty background.
  static void BuildStage() {
    auto* env = engine::GameObject::Create("env")->AddComponent<engine::Environment>();
    env->settings.shadowCenter = {0, 0, 0};
    env->settings.shadowRadius = 6;
    env->settings.vignette = 0;
    engine::GameObject::Create("ground")->AddComponent<engine::MeshRenderer>(
        engine::MeshFactory::Quad({30, 10}), engine::Color{0.5f, 0.62f, 0.45f, 1});
  }

  engine::Image Shoot(engine::RenderTarget& target, engine::Vector3 eye, engine::Vector3 at,
                      float fieldOfView) {
    engine::GameObject* cam = engine::GameObject::Create("camera");
    cam->transform().SetPosition(eye);
    cam->transform().LookAt(at);
    auto* camera = cam->AddComponent<engine::Camera>();
    camera->fieldOfView = fieldOfView;
    engine::SceneRenderer::Render(*renderer_, target, *camera);
    return target.ReadPixels();
  }

  // All seven ranks in a row, rank 0 on the left, from the front or from behind and above as the
  // game's camera sees the player's army.
  void Lineup(HeroClass heroClass, bool fromBehind, const std::filesystem::path& file) {
    engine::World world;
    BuildStage();
    for (int rank = 0; rank < HeroModelKit::RANKS; ++rank) {
      engine::GameObject* holder = engine::GameObject::Create("hero");
      float x = (3.0f - static_cast<float>(rank)) * SPACING;
      holder->transform().SetPosition({fromBehind ? -x : x, 0, 0});
      ShowRank(HeroModels::Build(heroClass, holder), rank);
    }
    engine::Vector3 eye =
        fromBehind ? engine::Vector3(0, 5.0f, -4.6f) : engine::Vector3(0, 1.6f, 6.0f);
    engine::SdlPng::Write(file, Shoot(*target_, eye, {0, 0.5f, 0}, 32));
  }

  // Pixels of a lone hero of that rank that differ from the empty stage.
  int Coverage(HeroClass heroClass, int rank) {
    auto target = engine::RenderTarget::Create({200, 200});
    engine::Image empty;
    {
      engine::World world;
      BuildStage();
      empty = Shoot(*target, {0, 1.2f, 4.0f}, {0, 0.6f, 0}, 30);
    }
    engine::World world;
    BuildStage();
    ShowRank(HeroModels::Build(heroClass, engine::GameObject::Create("hero")), rank);
    engine::Image image = Shoot(*target, {0, 1.2f, 4.0f}, {0, 0.6f, 0}, 30);
    int count = 0;
    for (int y = 0; y < image.Height(); ++y) {
      for (int x = 0; x < image.Width(); ++x) {
        engine::Color32 a = image.Pixel(x, y);
        engine::Color32 b = empty.Pixel(x, y);
        if (std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b) > 30) ++count;
      }
    }
    return count;
  }

  std::unique_ptr<engine::Window> window_;
  std::unique_ptr<engine::Renderer> renderer_;
  std::unique_ptr<engine::RenderTarget> target_;
};

TEST_F(HeroLookbookTest, EveryRankStandsOutMoreThanTheOneBefore) {
  for (HeroClass heroClass :
       {HeroClass::Warrior, HeroClass::DualWielder, HeroClass::Archer, HeroClass::Mage}) {
    std::string name = HeroModels::RigName(heroClass);
    Lineup(heroClass, true, OutputDir() / (name + "_back.png"));
    Lineup(heroClass, false, OutputDir() / (name + ".png"));
    int previous = 0;
    for (int rank = 0; rank < HeroModelKit::RANKS; ++rank) {
      int coverage = Coverage(heroClass, rank);
      EXPECT_GT(coverage, previous) << name << " rank " << rank;
      previous = coverage;
    }
  }
}

// Each class in the six states of its state machine (the attack and the skill at the frame of
// their event), for a designer to check the clips; the poses must differ from the idle one.
TEST_F(HeroLookbookTest, EveryStateOfTheClipsStrikesAPose) {
  const char* states[] = {"Idle", "Move", "Attack", "Skill", "Victory", "Die"};
  for (HeroClass heroClass :
       {HeroClass::Warrior, HeroClass::DualWielder, HeroClass::Archer, HeroClass::Mage}) {
    engine::World world;
    BuildStage();
    std::vector<engine::Vector3> hands;
    for (int i = 0; i < 6; ++i) {
      engine::GameObject* holder = engine::GameObject::Create("hero");
      holder->transform().SetPosition({(2.5f - static_cast<float>(i)) * SPACING, 0, 0});
      HeroActionController* rig = nullptr;
      HeroModel model;
      {
        engine::World::BuildScope scope;
        rig = UnitTemplates::BuildRig(heroClass, holder, &model);
      }
      rig->ChangeLevel(3, true);
      rig->animator->Play(states[i]);
      float at =
          i == 2   ? (heroClass == HeroClass::Warrior || heroClass == HeroClass::DualWielder ? 0.4f
                                                                                             : 0.62f)
          : i == 3 ? (heroClass == HeroClass::Warrior || heroClass == HeroClass::DualWielder ? 0.76f
                                                                                             : 0.8f)
                   : 0.3f;
      rig->animator->Step(at);
      engine::Vector3 hand = FindDeep(model.root, "hand.R")->transform().position();
      hands.push_back(hand - holder->transform().position());
    }
    engine::SdlPng::Write(
        OutputDir() / (std::string("poses_") + HeroModels::RigName(heroClass) + ".png"),
        Shoot(*target_, {0, 1.6f, 6.0f}, {0, 0.5f, 0}, 32));
    for (int i = 1; i < 6; ++i) {
      EXPECT_GT(glm::distance(hands[static_cast<std::size_t>(i)], hands[0]), 0.08f)
          << HeroModels::RigName(heroClass) << " " << states[i];
    }
  }
}

// Each map around the board through the game's own camera, with a few heroes on their cells; the
// maps must change the picture around the board and leave the board itself untouched.
TEST_F(HeroLookbookTest, EveryMapChangesTheSurroundingsButNotTheBoard) {
  constexpr int W = 540, H = 960;
  auto target = engine::RenderTarget::Create({W, H});
  ASSERT_TRUE(target);
  engine::Screen::SetSize(W, H);
  std::vector<engine::Image> pictures;
  for (int index = -1; index < 3; ++index) {
    engine::World world;
    BoardScene::Build(
        BoardSceneData::Load(std::filesystem::path(MF_SOURCE_DIR) / "assets/scene/board.json"));
    std::vector<engine::GameObject*> maps = Maps::Build(nullptr);
    if (index >= 0) maps[static_cast<std::size_t>(index)]->SetActive(true);
    const HeroClass classes[] = {HeroClass::Warrior, HeroClass::DualWielder, HeroClass::Archer,
                                 HeroClass::Mage};
    for (int i = 0; i < 8; ++i) {
      engine::GameObject* holder = engine::GameObject::Create("hero");
      bool enemy = i >= 4;
      holder->transform().SetPosition(Cell::ToRealPos({i % 4 - 2, enemy ? 5 + i % 2 : 2 + i % 2}));
      HeroModel model = HeroModels::Build(classes[i % 4], holder);
      ShowRank(model, (i * 3) % HeroModelKit::RANKS);
      if (enemy) model.rig->transform().SetLocalEulerAngles({0, 180, 0});
    }
    engine::SceneRenderer::Render(*renderer_, *target, *engine::Camera::main());
    pictures.push_back(target->ReadPixels());
    if (index >= 0) {
      engine::SdlPng::Write(
          OutputDir() / ("map_" + maps[static_cast<std::size_t>(index)]->name() + ".png"),
          pictures.back());
    }
  }
  // The board's centre looks the same on every map; the edge of the picture differs from the bare
  // ground and between maps.
  auto at = [&](const engine::Image& image, int x, int y) { return image.Pixel(x, y); };
  auto differs = [](engine::Color32 a, engine::Color32 b) {
    return std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b) > 40;
  };
  for (std::size_t i = 1; i < pictures.size(); ++i) {
    EXPECT_FALSE(differs(at(pictures[0], W / 2, H / 2 + 40), at(pictures[i], W / 2, H / 2 + 40)))
        << i;
    EXPECT_TRUE(differs(at(pictures[0], 10, H - 10), at(pictures[i], 10, H - 10))) << i;
    for (std::size_t j = 1; j < i; ++j) {
      EXPECT_TRUE(differs(at(pictures[j], 10, H - 10), at(pictures[i], 10, H - 10)))
          << i << " " << j;
    }
  }
}

}  // namespace
