// A transform keeps its last world matrix; whatever changes in the chain above it, the matrix read
// must be the one a fresh computation gives, to the bit.
#include <cstring>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/game_object.h"
#include "engine/core/random.h"
#include "tests/engine/world_fixture.h"

namespace engine::testing {
namespace {

// Recomputes the world matrix from local values alone, recursing to the root and multiplying each
// ancestor's matrix on the left, so no kept world matrix is read.
Matrix4x4 Fresh(const Transform& t) {
  // Translation, rotation, scale, grouped left to right. Float products can round differently when
  // regrouped, and the comparison tolerates no differing bit.
  Matrix4x4 local = glm::translate(Matrix4x4(1.0f), t.localPosition()) *
                    glm::mat4_cast(t.localRotation()) * glm::scale(Matrix4x4(1.0f), t.localScale());
  return t.parent() ? Fresh(*t.parent()) * local : local;
}

// Comparing bytes tells -0 from +0, which == on floats does not.
bool SameBits(const Matrix4x4& a, const Matrix4x4& b) {
  return std::memcmp(&a, &b, sizeof(Matrix4x4)) == 0;
}

using TransformCacheTest = WorldTest;

TEST_F(TransformCacheTest, WorldMatricesFollowEveryChangeAboveThem) {
  Random::Seed(7);
  std::vector<GameObject*> nodes{GameObject::Create("n0")};
  // The parent's index is always below i, so the nodes start as one tree rooted at nodes[0].
  for (int i = 1; i < 12; ++i) nodes.push_back(GameObject::Create("n", nodes[Random::Range(0, i)]));
  auto any = [&] { return nodes[Random::Range(0, static_cast<int>(nodes.size()))]; };
  // Quarter steps from -5 to 5 with zero included, so the scales drawn below can also be zero or
  // negative.
  auto value = [] { return static_cast<float>(Random::Range(-20, 21)) * 0.25f; };
  for (int step = 0; step < 400; ++step) {
    GameObject* n = any();
    switch (Random::Range(0, 6)) {
      case 0:
        n->transform().SetLocalPosition({value(), value(), value()});
        break;
      case 1:
        n->transform().SetLocalEulerAngles({value() * 10, value() * 10, value() * 10});
        break;
      case 2:
        n->transform().SetLocalScale({value(), 1, value()});
        break;
      case 3: {
        // Drawing n itself means no parent, which also brings roots into the mix.
        GameObject* p = any();
        n->SetParent(p == n ? nullptr : p, Random::Range(0, 2) == 1);
        break;
      }
      case 4:
        // +0 and -0 are equal but not the same matrix entries.
        n->transform().SetLocalPosition({-0.0f, 0.0f, -0.0f});
        break;
      default:
        n->transform().SetPosition({value(), value(), value()});
        break;
    }
    // All nodes are read after each step, since a change must reach every descendant; the reads
    // also leave matrices behind for the next step to outdate.
    for (GameObject* o : nodes) {
      ASSERT_TRUE(SameBits(o->transform().localToWorldMatrix(), Fresh(o->transform())))
          << "step " << step << " node " << o->instanceId().index;
    }
  }
}

TEST_F(TransformCacheTest, ANewParentInTheOldOnesPlaceIsNotTakenForIt) {
  GameObject* child = nullptr;
  for (int i = 0; i < 20; ++i) {
    GameObject* parent = GameObject::Create("p");
    // A different x each round exposes a stale matrix: one kept from round 2 has x = 2 where round
    // 3 needs 3.
    parent->transform().SetLocalPosition({static_cast<float>(i), 0, 0});
    if (!child) child = GameObject::Create("c");
    child->SetParent(parent, false);
    ASSERT_TRUE(SameBits(child->transform().localToWorldMatrix(), Fresh(child->transform())));
    child->SetParent(nullptr, false);
    Destroy(parent);
    Frames(1);  // freed: the next one may take its memory
  }
}

}  // namespace
}  // namespace engine::testing
