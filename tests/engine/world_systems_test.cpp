// The world's system slot: one system of a type per world, owned by it and ended in the order the
// world header states.
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/anim/animation_system.h"
#include "engine/fx/fx_system.h"
#include "engine/fx/particle_system.h"
#include "engine/physics/trigger_system.h"
#include "engine/physics/trigger_volume.h"
#include "world_fixture.h"

namespace engine::testing {
namespace {

std::vector<std::string>* journalOf = nullptr;

// Journals its making, its runs and its end; counts how many were made.
template <int N>
struct Probe {
  explicit Probe(World& world) {
    ++made;
    journalOf->push_back("make " + std::to_string(N));
    world.AddSystem(World::Phase::Animation,
                    [] { journalOf->push_back("run " + std::to_string(N)); });
  }
  ~Probe() { journalOf->push_back("end " + std::to_string(N)); }
  static inline int made = 0;
};

// Reaches for a system from its teardown, as the effects and triggers do.
class SystemUser : public Component {
 public:
  void OnDestroy() override {
    journalOf->push_back(World::Current().FindSystem<Probe<1>>() ? "destroy sees 1"
                                                                 : "destroy lost 1");
  }
};

class WorldSystemsTest : public ::testing::Test {
 protected:
  void SetUp() override { journalOf = &journal; }
  void TearDown() override { journalOf = nullptr; }
  LogCapture log;
  std::vector<std::string> journal;
};

TEST_F(WorldSystemsTest, IsMadeOnceOnFirstUseAndRunsInItsPhase) {
  World world;
  EXPECT_EQ(world.FindSystem<Probe<0>>(), nullptr);
  const int before = Probe<0>::made;
  Probe<0>& first = world.System<Probe<0>>();
  EXPECT_EQ(&world.System<Probe<0>>(), &first);
  EXPECT_EQ(world.FindSystem<Probe<0>>(), &first);
  EXPECT_EQ(Probe<0>::made, before + 1);
  world.Frame(0.1);
  EXPECT_EQ(std::count(journal.begin(), journal.end(), "run 0"), 1);
}

TEST_F(WorldSystemsTest, EndsAfterTheObjectsNewestFirstAndStopsRunning) {
  {
    World world;
    world.System<Probe<1>>();
    world.System<Probe<2>>();
    GameObject::Create("user")->AddComponent<SystemUser>();
    journal.clear();
  }
  EXPECT_EQ(journal, (std::vector<std::string>{"destroy sees 1", "end 2", "end 1"}));
}

TEST_F(WorldSystemsTest, TwoWorldsHaveTheirOwnAndANewWorldAtTheSameAddressStartsBare) {
  alignas(World) unsigned char storage[sizeof(World)];
  World* outer = new (storage) World();
  Probe<3>& outerProbe = outer->System<Probe<3>>();
  {
    World inner;
    EXPECT_EQ(inner.FindSystem<Probe<3>>(), nullptr);
    EXPECT_NE(&inner.System<Probe<3>>(), &outerProbe);
    // The engine's own systems follow the world that is current when their parts wake.
    GameObject::Create("volume")->AddComponent<TriggerVolume>();
    GameObject::Create("fx")->AddComponent<ParticleSystem>();
    EXPECT_NE(inner.FindSystem<TriggerSystem>(), nullptr);
    EXPECT_NE(inner.FindSystem<FxSystem>(), nullptr);
    EXPECT_EQ(outer->FindSystem<TriggerSystem>(), nullptr);
    EXPECT_EQ(outer->FindSystem<FxSystem>(), nullptr);
  }
  EXPECT_EQ(outer->FindSystem<Probe<3>>(), &outerProbe);
  outer->~World();
  World* again = new (storage) World();
  EXPECT_EQ(again->FindSystem<Probe<3>>(), nullptr);
  EXPECT_FALSE(AnimationSystem::IsRegistered(*again));
  again->~World();
}

}  // namespace
}  // namespace engine::testing
