// The cost of one fixed tick of trigger contacts in a full battle: 20 units a side on their cells
// and projectiles crossing between them, each a sphere volume as the unit templates carry.
#include <benchmark/benchmark.h>

#include "engine/core/world.h"
#include "engine/fx/particle_system.h"
#include "engine/physics/trigger_system.h"
#include "engine/physics/trigger_volume.h"

namespace {

struct Listener : engine::Component {
  void OnTriggerEnter(engine::GameObject&) override { ++contacts; }
  int contacts = 0;
};

void BM_TriggerContactsBattleTick(benchmark::State& state) {
  engine::World world;
  for (int side = 0; side < 2; ++side) {
    for (int i = 0; i < 20; ++i) {
      engine::GameObject* unit = engine::GameObject::Create("unit");
      unit->transform().SetPosition(
          {static_cast<float>(i % 5 - 2), 0, static_cast<float>(i / 5 + side * 5)});
      auto* v = unit->AddComponent<engine::TriggerVolume>();
      v->radius = 0.35f;
      v->center = {0, 0.5f, 0};
      unit->AddComponent<Listener>();
    }
  }
  std::vector<engine::GameObject*> shots;
  for (int i = 0; i < static_cast<int>(state.range(0)); ++i) {
    engine::GameObject* shot = engine::GameObject::Create("arrow");
    shot->AddComponent<engine::TriggerVolume>()->radius = 0.1f;
    shots.push_back(shot);
  }
  engine::TriggerSystem& contacts = engine::TriggerSystem::ForCurrentWorld();
  int tick = 0;
  for (auto _ : state) {
    // The shots sweep the board so pairs keep beginning and ending.
    for (std::size_t i = 0; i < shots.size(); ++i) {
      float z = static_cast<float>((tick + static_cast<int>(i) * 7) % 90) * 0.1f;
      shots[i]->transform().SetPosition({static_cast<float>(i % 5) - 2.0f, 0.4f, z});
    }
    contacts.Tick();
    ++tick;
  }
}
BENCHMARK(BM_TriggerContactsBattleTick)->Arg(10)->Arg(20);

void BM_ParticleSystemsFrame(benchmark::State& state) {
  engine::World world;
  for (int i = 0; i < 20; ++i) {
    auto* ps = engine::GameObject::Create("fx")->AddComponent<engine::ParticleSystem>();
    ps->loop = true;
    ps->emissionRate = 50;
    ps->gravity = 5;
  }
  for (auto _ : state) world.Frame(1.0 / 60.0);
}
BENCHMARK(BM_ParticleSystemsFrame);

}  // namespace
