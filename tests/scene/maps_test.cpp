/*
 * Builds the maps in a world with no renderer and checks that they start hidden under the given
 * parent, keep to a mesh budget and leave the board clear.
 */
#include "scene/maps.h"

#include <set>

#include <gtest/gtest.h>

#include "engine/core/world.h"
#include "engine/render/mesh_renderer.h"

namespace {

TEST(MapsTest, ThreeDistinctMapsBuiltInactiveAroundAClearBoard) {
  engine::World world;
  engine::GameObject* parent = engine::GameObject::Create("maps");
  std::vector<engine::GameObject*> maps = Maps::Build(parent);
  ASSERT_GE(maps.size(), 3u);
  std::set<std::string> names;
  for (engine::GameObject* map : maps) {
    names.insert(map->name());
    EXPECT_FALSE(map->activeSelf()) << map->name();
    EXPECT_EQ(map->parent(), parent);
    auto meshes = map->GetComponentsInChildren<engine::MeshRenderer>(true);
    // The software renderer draws every mesh of the shown map each frame.
    EXPECT_LT(meshes.size(), 200u) << map->name();
    for (engine::GameObject* prop : map->children()) {
      if (prop->name() == "ground") continue;
      engine::Vector3 p = prop->transform().position();
      // A prop is on the board only when it lies inside both ranges; one exactly at a limit
      // passes. Its own position is tested, not the extent of its meshes.
      bool onBoard =
          std::abs(p.x) < Maps::CLEAR_X && p.z > Maps::CLEAR_Z_MIN && p.z < Maps::CLEAR_Z_MAX;
      EXPECT_FALSE(onBoard) << map->name() << " " << prop->name() << " at " << p.x << "," << p.z;
    }
  }
  // The set drops duplicates, so equal sizes mean no two maps share a name.
  EXPECT_EQ(names.size(), maps.size());
}

}  // namespace
