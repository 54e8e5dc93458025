#include "framework/singleton.h"

#include <gmock/gmock.h>

#include "engine/core/ref.h"
#include "framework/persistent_singleton.h"

// Global like the game's managers, so the error line names it as the game would.
class GameManager : public Kandor::Singleton<GameManager> {
 public:
  int wakeUps = 0;

 protected:
  void Awake() override {
    Singleton::Awake();
    ++wakeUps;
  }
};

class Settings : public Kandor::PersistentSingleton<Settings>, public Kandor::ICanInit {
 public:
  static inline int inits = 0;
  static inline Settings* seenInInit = nullptr;
  void Init() override {
    ++inits;
    seenInInit = I();  // must not start a second initialisation
  }
};

namespace Kandor {
namespace {

using engine::GameObject;
using engine::LogLevel;

class SingletonTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Settings::inits = 0;
    Settings::seenInInit = nullptr;
  }
  engine::LogCapture log;
  engine::World world;
};

TEST_F(SingletonTest, SecondInstanceIsDestroyedAtWakeUpAndReported) {
  auto* first = GameObject::Create("GM")->AddComponent<GameManager>();
  GameObject* duplicate = GameObject::Create("GM copy");
  duplicate->AddComponent<GameManager>();
  engine::Ref<GameObject> duplicateRef(duplicate);

  EXPECT_TRUE(log.Contains("2 instances of GameManager destroy 1"));
  EXPECT_EQ(log.Count(LogLevel::Error), 1);
  EXPECT_EQ(GameManager::I(), first);
  world.Frame(0.1);
  EXPECT_FALSE(duplicateRef);
  EXPECT_EQ(GameManager::I(), first);
}

TEST_F(SingletonTest, AccessSearchesAgainOnceTheInstanceIsDestroyed) {
  EXPECT_EQ(GameManager::I(), nullptr);
  GameObject* a = GameObject::Create("A");
  a->AddComponent<GameManager>();
  engine::Destroy(a);
  world.Frame(0.1);
  EXPECT_EQ(GameManager::I(), nullptr);

  GameManager* found = nullptr;
  {
    // Found by the search before its own wake-up; waking up then changes nothing.
    engine::World::BuildScope scope;
    found = GameObject::Create("B")->AddComponent<GameManager>();
    EXPECT_EQ(GameManager::I(), found);
  }
  EXPECT_EQ(found->wakeUps, 1);
  EXPECT_EQ(GameManager::I(), found);
  EXPECT_EQ(log.Count(LogLevel::Error), 0);
  EXPECT_EQ(log.Count(LogLevel::Warning), 0);
}

TEST_F(SingletonTest, PersistentInstanceDetachesInitsOnceAndSurvivesSceneLoads) {
  GameObject* root = GameObject::Create("Root");
  auto* settings = GameObject::Create("Settings", root)->AddComponent<Settings>();
  EXPECT_EQ(settings->gameObject().parent(), nullptr);
  EXPECT_EQ(Settings::inits, 1);
  EXPECT_EQ(Settings::seenInInit, settings);
  EXPECT_EQ(Settings::IRaw(), settings);

  world.LoadScene([] { GameObject::Create("Copy")->AddComponent<Settings>(); });
  world.Frame(0.1);
  EXPECT_EQ(Settings::IRaw(), settings);
  EXPECT_EQ(Settings::inits, 1);
  EXPECT_EQ(engine::FindObjectsOfType<Settings>().size(), 1u);
  // The rejected copy's destroy handler cleared the flag, so the next access initialises again.
  EXPECT_EQ(Settings::I(), settings);
  EXPECT_EQ(Settings::inits, 2);
  EXPECT_EQ(log.Count(LogLevel::Warning), 0);  // no search, and a copy is dropped silently
}

TEST_F(SingletonTest, PersistentAccessWarnsOnEverySearchAndInitsAgainAfterDestruction) {
  EXPECT_EQ(Settings::I(), nullptr);
  EXPECT_EQ(Settings::I(), nullptr);
  EXPECT_EQ(log.Count(LogLevel::Warning), 2);
  EXPECT_TRUE(log.Contains("Run FindObjectOfType Settings"));

  GameObject* first = GameObject::Create("S1");
  first->AddComponent<Settings>();
  engine::Destroy(first);  // its destroy handler clears the initialised flag
  world.Frame(0.1);
  GameObject::Create("S2")->AddComponent<Settings>();
  EXPECT_EQ(Settings::inits, 2);
}

}  // namespace
}  // namespace Kandor
