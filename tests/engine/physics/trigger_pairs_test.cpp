// The contact pass tests only the pairs that come near along one axis; it must report exactly the
// pairs, and in the order, that testing every pair gives.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "../world_fixture.h"
#include "engine/core/random.h"
#include "engine/physics/trigger_volume.h"

namespace engine {
namespace {

class Heard : public Component {
 public:
  explicit Heard(std::vector<std::string>& contacts) : contacts_(contacts) {}
  void OnTriggerEnter(GameObject& other) override {
    contacts_.push_back(gameObject().name() + ">" + other.name());
  }

 private:
  std::vector<std::string>& contacts_;
};

using TriggerPairsTest = testing::WorldTest;

TEST_F(TriggerPairsTest, ReportsWhatTestingEveryPairReportsInTheSameOrder) {
  for (std::uint32_t seed = 1; seed <= 5; ++seed) {
    Random::Seed(seed);
    std::vector<std::string> contacts;
    std::vector<TriggerVolume*> volumes;
    auto coordinate = [] { return Random::Range(-300, 301) * 0.01f; };
    for (int i = 0; i < 90; ++i) {
      GameObject* o = GameObject::Create(std::to_string(i));
      o->transform().SetPosition({coordinate(), coordinate() * 0.3f, coordinate()});
      o->transform().SetEulerAngles({Random::Range(0, 90) * 1.0f, Random::Range(0, 360) * 1.0f, 0});
      o->transform().SetLocalScale(Vector3(Random::Range(5, 20) * 0.1f));
      auto* v = o->AddComponent<TriggerVolume>();
      v->shape = Random::Range(0, 3) == 0 ? TriggerVolume::Box : TriggerVolume::Sphere;
      v->radius = Random::Range(5, 40) * 0.01f;
      v->halfExtents = {Random::Range(5, 40) * 0.01f, 0.2f, Random::Range(5, 40) * 0.01f};
      v->center = {0, 0.5f, 0};
      o->AddComponent<Heard>(contacts);
      volumes.push_back(v);
    }
    // Exactly touching spheres, one pair apart along x and one along z: whichever axis the pass
    // sorts on, one pair lies along it.
    const Vector3 places[] = {{5, 0, 5}, {5, 0, 5.75f}, {-5, 0, -5}, {-4.25f, 0, -5}};
    for (int k = 0; k < 4; ++k) {
      volumes[k]->gameObject().transform().SetPosition(places[k]);
      volumes[k]->gameObject().transform().SetLocalScale(Vector3(1));
      volumes[k]->gameObject().transform().SetRotation(Quaternion(1, 0, 0, 0));
      volumes[k]->shape = TriggerVolume::Sphere;
      volumes[k]->radius = 0.375f;
    }
    std::vector<std::string> expected;
    for (std::size_t i = 0; i < volumes.size(); ++i) {
      for (std::size_t j = i + 1; j < volumes.size(); ++j) {
        if (!volumes[i]->Overlaps(*volumes[j])) continue;
        const std::string a = volumes[i]->gameObject().name();
        const std::string b = volumes[j]->gameObject().name();
        expected.push_back(a + ">" + b);
        expected.push_back(b + ">" + a);
      }
    }
    Frames(1, Time::fixedDeltaTime);
    EXPECT_EQ(contacts, expected) << "seed " << seed;
    EXPECT_FALSE(expected.empty());
    for (TriggerVolume* v : volumes) Destroy(&v->gameObject());
    Frames(1, Time::fixedDeltaTime);
  }
}

}  // namespace
}  // namespace engine
