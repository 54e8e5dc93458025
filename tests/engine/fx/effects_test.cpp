#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "../world_fixture.h"
#include "engine/core/presentation.h"
#include "engine/core/random.h"
#include "engine/fx/effect_pool.h"
#include "engine/fx/particle_system.h"
#include "engine/fx/trail_renderer.h"

namespace engine {
namespace {

class EffectsTest : public testing::WorldTest {
 protected:
  // A burst of `count` particles living 0.3 s, thrown up from where the effect stands.
  static EffectTemplate Burst(const std::string& name, int* builds = nullptr, int count = 10) {
    EffectTemplate fx;
    fx.object.name = name;
    fx.object.build = [builds, count](GameObject& root) {
      if (builds) ++*builds;
      auto* ps = root.AddComponent<ParticleSystem>();
      ps->duration = 0.2f;
      ps->bursts = {{0.0f, count}};
      ps->startLifetime = {0.3f, 0.3f};
      // A child system that lasts longer keeps the instance out until it ends too.
      auto* sparks = GameObject::Create("sparks", &root)->AddComponent<ParticleSystem>();
      sparks->duration = 0.5f;
      sparks->emissionRate = 20;
      sparks->startLifetime = {0.2f, 0.2f};
    };
    fx.position = {0, 0.5f, 0};
    return fx;
  }
};

TEST_F(EffectsTest, AOneShotSystemFinishesAfterItsDurationAndItsLastParticle) {
  auto* ps = GameObject::Create("fx")->AddComponent<ParticleSystem>();
  ps->duration = 0.5f;
  ps->emissionRate = 40;
  ps->bursts = {{0.0f, 5}, {0.25f, 5}};
  ps->startLifetime = {0.4f, 0.4f};
  ASSERT_TRUE(ps->isPlaying());  // playOnAwake
  Frames(1, 0.05);
  EXPECT_EQ(ps->particles().size(), 5u + 2u);  // the burst at 0 and 40/s for 0.05 s
  Frames(5, 0.05);
  EXPECT_EQ(ps->particles().size(), 10u + 12u);
  Frames(4, 0.05);  // 0.5 s: the cycle ends
  EXPECT_FALSE(ps->isPlaying());
  EXPECT_TRUE(ps->IsAlive());
  Frames(8, 0.05);  // 0.4 s more: the last particles die
  EXPECT_FALSE(ps->IsAlive());
  EXPECT_TRUE(ps->particles().empty());
}

TEST_F(EffectsTest, ALoopingSystemRepeatsItsBurstsUntilStopped) {
  auto* ps = GameObject::Create("fx")->AddComponent<ParticleSystem>();
  ps->loop = true;
  ps->duration = 0.2f;
  ps->bursts = {{0.0f, 3}};
  ps->startLifetime = {10, 10};
  Frames(18, 0.05);  // 0.9 s: cycles begin at 0, 0.2, 0.4, 0.6 and 0.8
  EXPECT_EQ(ps->particles().size(), 15u);
  ps->Stop();
  Frames(6, 0.05);
  EXPECT_EQ(ps->particles().size(), 15u);
  EXPECT_TRUE(ps->IsAlive());
  ps->Stop(true);
  EXPECT_FALSE(ps->IsAlive());
}

TEST_F(EffectsTest, PlayAndStopReachTheSystemsUnderTheObjectAndIsAliveCountsThem) {
  ParticleSystem* main = nullptr;
  ParticleSystem* child = nullptr;
  {
    World::BuildScope build;  // as a template builds it: the fields are set before it wakes
    GameObject* root = GameObject::Create("winFx");
    main = root->AddComponent<ParticleSystem>();
    main->playOnAwake = false;
    main->duration = 0.1f;
    child = GameObject::Create("sparkle", root)->AddComponent<ParticleSystem>();
    child->playOnAwake = false;
    child->duration = 0.5f;
    child->emissionRate = 10;
  }
  Frames(2, 0.1);
  EXPECT_FALSE(main->IsAlive());

  main->Play();
  EXPECT_TRUE(child->isPlaying());
  Frames(2, 0.1);  // the root's cycle is over, the child's is not
  EXPECT_FALSE(main->IsAlive(false));
  EXPECT_TRUE(main->IsAlive());
  main->Stop(true);
  EXPECT_FALSE(main->IsAlive());

  main->Play(false);
  EXPECT_FALSE(child->isPlaying());
}

TEST_F(EffectsTest, ParticlesFollowGravityAndColourOverLifetimeAndRepeatUnderASeed) {
  auto run = [this](std::uint32_t seed) {
    Random::Seed(seed);
    GameObject* o = GameObject::Create("fx");
    o->transform().SetPosition({1, 2, 3});
    auto* ps = o->AddComponent<ParticleSystem>();
    ps->bursts = {{0.0f, 4}};
    ps->startLifetime = {1, 1};
    ps->startSpeed = {0, 0};
    ps->gravity = 10;
    ps->colorOverLifetime = Gradient::TwoColor({1, 0, 0, 1}, {0, 0, 1, 0});
    Frames(1, 0.05);  // born
    Frames(5, 0.1);   // half a second old
    std::vector<Vector3> positions;
    for (const auto& p : ps->particles()) positions.push_back(p.position);
    Color c = ps->ColorOf(ps->particles().front());
    EXPECT_NEAR(c.r, 0.5f, 1e-4f);
    EXPECT_NEAR(c.a, 0.5f, 1e-4f);
    // Fallen from rest under 10 units/s², stepped each frame: between 0.5 g t² and g t².
    EXPECT_LT(positions[0].y, 2.0f - 1.25f);
    EXPECT_GT(positions[0].y, 2.0f - 2.5f);
    Destroy(o);
    Frames(1, 0);
    return positions;
  };
  EXPECT_EQ(run(7), run(7));
}

// Nobody draws the world: particles are not placed, but every system lives and dies on the same
// random numbers as in a drawn world, frame for frame, and a trail lays no points.
TEST_F(EffectsTest, EffectsNobodyDrawsLiveAndDieAsDrawnOnesAndTrailsLayNothing) {
  struct Life {
    std::vector<std::pair<float, float>> particles;  // age and lifetime, per frame and particle
    std::vector<bool> alive;
    float next = 0;  // the next random number of the game after the run
    std::size_t trailPoints = 0;
  };
  auto run = [this](bool drawn) {
    Presentation::SetDrawn(world, drawn);
    Random::Seed(3);
    GameObject* o = GameObject::Create("fx");
    o->transform().SetPosition({1, 0, 2});
    auto* sphere = o->AddComponent<ParticleSystem>();
    sphere->duration = 0.6f;
    sphere->emissionRate = 45;
    sphere->bursts = {{0.0f, 6}, {0.3f, 4}};
    sphere->startLifetime = {0.1f, 0.5f};
    sphere->startSpeed = {0.5f, 2};
    auto* cone = GameObject::Create("cone", o)->AddComponent<ParticleSystem>();
    cone->shape = ParticleSystem::Shape::Cone;
    cone->duration = 0.4f;
    cone->emissionRate = 70;
    cone->startLifetime = {0.05f, 0.3f};
    auto* trail = GameObject::Create("blade", o)->AddComponent<TrailRenderer>();
    Life life;
    for (int frame = 0; frame < 40; ++frame) {
      o->transform().SetPosition({1 + 0.1f * frame, 0, 2});
      Frames(1, 0.033);
      for (const ParticleSystem* ps : {sphere, cone}) {
        for (const auto& p : ps->particles()) life.particles.emplace_back(p.age, p.lifetime);
      }
      life.alive.push_back(sphere->IsAlive());
      life.trailPoints += trail->points().size();
    }
    life.next = Random::value();
    Destroy(o);
    Frames(1, 0);
    return life;
  };
  const Life drawn = run(true);
  const Life unseen = run(false);
  EXPECT_EQ(unseen.particles, drawn.particles);
  EXPECT_EQ(unseen.alive, drawn.alive);
  EXPECT_EQ(unseen.next, drawn.next);
  EXPECT_GT(drawn.particles.size(), 100u);
  EXPECT_FALSE(drawn.alive.back());
  EXPECT_GT(drawn.trailPoints, 0u);
  EXPECT_EQ(unseen.trailPoints, 0u);
}

TEST_F(EffectsTest, ThePoolHandsOutInstancesAndTakesThemBackWhenAllTheirSystemsFinish) {
  GameObject* poolObject = GameObject::Create("VFXPool");
  poolObject->AddComponent<EffectPool>();
  EffectPool* pool = EffectPool::Find("VFXPool");
  ASSERT_NE(pool, nullptr);
  EXPECT_EQ(EffectPool::Find("Other"), nullptr);
  int builds = 0;
  EffectTemplate hit = Burst("Hit", &builds);
  Quaternion turned = Transform::Euler({0, 90, 0});

  GameObject* first = pool->Spawn(hit, {2, 0.5f, 3}, turned);
  GameObject* second = pool->Spawn(hit, {-2, 0.5f, 3}, turned);
  ASSERT_NE(first, nullptr);
  ASSERT_NE(first, second);
  EXPECT_EQ(first->transform().position(), Vector3(2, 0.5f, 3));
  EXPECT_EQ(pool->ActiveCount(), 2);
  Frames(1, 0.05);
  // The burst is thrown from where the instance stands.
  EXPECT_NEAR(first->GetComponent<ParticleSystem>()->particles()[0].position.x, 2.0f, 0.01f);

  Frames(5, 0.05);  // 0.3 s: the burst is over but the sparks still emit
  EXPECT_TRUE(first->activeSelf());
  Frames(10, 0.05);  // the sparks end at 0.5 s and their last one dies 0.2 s later
  EXPECT_FALSE(first->activeSelf());
  EXPECT_FALSE(second->activeSelf());
  EXPECT_EQ(pool->ActiveCount(), 0);

  // Reused, not rebuilt, and started afresh where it is asked for.
  GameObject* again = pool->Spawn(hit, {0, 0.5f, -1}, turned);
  EXPECT_TRUE(again == first || again == second);
  EXPECT_EQ(builds, 2);
  EXPECT_EQ(again->transform().position(), Vector3(0, 0.5f, -1));
  EXPECT_TRUE(again->GetComponent<ParticleSystem>()->isPlaying());
  EXPECT_TRUE(again->GetComponent<ParticleSystem>()->particles().empty());
  Frames(1, 0.05);
  EXPECT_EQ(again->GetComponent<ParticleSystem>()->particles().size(), 10u);

  // Another template gets instances of its own.
  pool->Spawn(Burst("Blast", &builds), {}, {});
  EXPECT_EQ(builds, 3);
  EXPECT_EQ(pool->InstanceCount(), 3);
}

TEST_F(EffectsTest, ThePoolRefusesWhatItCannotShowAndTakesBackALoopThatNeverEnds) {
  GameObject* poolObject = GameObject::Create("VFXPool");
  auto* pool = poolObject->AddComponent<EffectPool>();
  EXPECT_EQ(pool->Spawn(EffectTemplate{}, {}, {}), nullptr);
  EXPECT_EQ(EffectPool::SpawnFrom("NoSuchPool", Burst("Hit"), {}, {}), nullptr);
  EXPECT_TRUE(log.Contains("NoSuchPool"));

  EffectTemplate forever;
  forever.object = {"Forever",
                    [](GameObject& root) { root.AddComponent<ParticleSystem>()->loop = true; }};
  pool->maxSecondsOut = 1.0f;
  GameObject* instance = pool->Spawn(forever, {}, {});
  Frames(9, 0.1);
  EXPECT_TRUE(instance->activeSelf());
  Frames(3, 0.1);
  EXPECT_FALSE(instance->activeSelf());
  EXPECT_TRUE(log.Contains("Forever"));

  // An instance destroyed by someone else is forgotten, not handed out again.
  Destroy(instance);
  Frames(1, 0.1);
  GameObject* fresh = pool->Spawn(forever, {}, {});
  ASSERT_NE(fresh, nullptr);
  EXPECT_TRUE(fresh->activeInHierarchy());
  EXPECT_EQ(pool->InstanceCount(), 1);
}

TEST_F(EffectsTest, ATrailKeepsTheRecentPathForItsTimeAndFadesWhenNotEmitting) {
  GameObject* sword = GameObject::Create("sword");
  auto* trail = sword->AddComponent<TrailRenderer>();
  trail->time = 0.25f;
  for (int i = 0; i < 10; ++i) {
    sword->transform().SetPosition({0.1f * static_cast<float>(i), 0, 0});
    Frames(1, 0.05);
  }
  // 0.25 s of points at 0.05 s apart, the head where the sword is.
  ASSERT_GE(trail->points().size(), 5u);
  ASSERT_LE(trail->points().size(), 6u);
  EXPECT_NEAR(trail->points().back().position.x, 0.9f, 1e-5f);
  EXPECT_NEAR(trail->points().front().position.x, 0.9f - 0.25f * 2.0f, 0.11f);

  // Standing still lays no new points.
  std::size_t before = trail->points().size();
  Frames(1, 0.01);
  EXPECT_LE(trail->points().size(), before);

  trail->emitting = false;
  Frames(6, 0.05);
  EXPECT_TRUE(trail->points().empty());
  trail->emitting = true;
  sword->SetActive(false);
  sword->SetActive(true);
  Frames(1, 0.05);
  EXPECT_EQ(trail->points().size(), 1u);
}

TEST_F(EffectsTest, ASlowTrailWhoseOlderPointsAgeOutKeepsFollowingItsHead) {
  GameObject* sword = GameObject::Create("sword");
  auto* trail = sword->AddComponent<TrailRenderer>();
  trail->time = 0.25f;
  trail->minVertexDistance = 0.5f;
  Frames(1, 0.05);
  // Steps shorter than the vertex distance keep the head loose while the points behind it age
  // out, until the head is the only point left and is measured against nothing.
  for (int i = 1; i <= 8; ++i) {
    sword->transform().SetPosition({0.01f * static_cast<float>(i), 0, 0});
    Frames(1, 0.2);
    ASSERT_FALSE(trail->points().empty());
    EXPECT_NEAR(trail->points().back().position.x, 0.01f * static_cast<float>(i), 1e-6f);
    EXPECT_LE(trail->points().size(), 2u);
  }
}

}  // namespace
}  // namespace engine

namespace engine {
namespace {

// What a projectile does: its last act is an effect where it ends.
class LeavesAnEffect : public Component {
 public:
  void OnDestroy() override {
    spawned = EffectPool::SpawnFrom("VFXPool", fx, {0, 0, 0}, Quaternion(1, 0, 0, 0)) != nullptr;
    ++destroyed;
  }
  EffectTemplate fx;
  static inline int destroyed = 0;
  static inline bool spawned = false;
};

// In play a missing pool is a fault worth a warning; while a world closes, effects nobody will see
// are skipped without one, whichever of the pool and the projectile goes first.
TEST(EffectPoolClosingTest, AClosingWorldSpawnsNoEffectAndWarnsOfNoMissingPool) {
  LogCapture log;
  {
    World world;
    GameObject* projectile = GameObject::Create("projectile");
    projectile->AddComponent<LeavesAnEffect>()->fx.object.name = "Hit";
    GameObject::Create("VFXPool")->AddComponent<EffectPool>();
    world.Frame(1.0 / 60);
    LeavesAnEffect::destroyed = 0;
  }
  EXPECT_EQ(LeavesAnEffect::destroyed, 1);
  EXPECT_FALSE(LeavesAnEffect::spawned);
  EXPECT_FALSE(log.Contains("No effect pool"));
  {
    World world;
    GameObject* projectile = GameObject::Create("projectile");
    projectile->AddComponent<LeavesAnEffect>()->fx.object.name = "Hit";
    world.Frame(1.0 / 60);
    Destroy(projectile);
    world.Frame(1.0 / 60);
  }
  EXPECT_TRUE(log.Contains("No effect pool \"VFXPool\""))
      << "a projectile ending in play with no pool is still reported";
}

}  // namespace
}  // namespace engine
