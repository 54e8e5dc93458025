/*
 * Checks mesh geometry from the vertex and index lists alone, without drawing. A table of stock
 * shapes runs through one parameterised test that compares triangle winding with the normals, and
 * the bounds with expected corners. Separate tests cover what that table cannot show: outward
 * normals, the rounded tile's top edge, how Mesh filters its indices, and distinct ids.
 */
#include "engine/render/mesh_factory.h"

#include <functional>
#include <string>

#include <gtest/gtest.h>

#include "engine/platform/log.h"

namespace engine {
namespace {

struct MeshCase {
  std::string name;
  // A function and not a finished mesh, so the mesh is built inside the running test and not while
  // tests are being registered.
  std::function<MeshPtr()> make;
  Vector3 boundsMin;
  Vector3 boundsMax;
};

void PrintTo(const MeshCase& c, std::ostream* os) {
  *os << c.name;
}

class StockMeshTest : public testing::TestWithParam<MeshCase> {};

// Every triangle must face the way its vertex normals say, or back-face culling removes the
// visible side and lighting comes out inverted.
TEST_P(StockMeshTest, TrianglesFaceAlongTheirNormalsAndFillTheBounds) {
  MeshPtr mesh = GetParam().make();
  const auto& vertices = mesh->Vertices();
  const auto& indices = mesh->Indices();
  ASSERT_FALSE(indices.empty());
  ASSERT_EQ(indices.size() % 3, 0u);
  int facing = 0;
  int degenerate = 0;
  for (std::size_t i = 0; i < indices.size(); i += 3) {
    // Assertions and not expectations, because the lookups below would read out of range after a
    // bad index.
    ASSERT_LT(indices[i], vertices.size());
    ASSERT_LT(indices[i + 1], vertices.size());
    ASSERT_LT(indices[i + 2], vertices.size());
    const Vertex& a = vertices[indices[i]];
    const Vertex& b = vertices[indices[i + 1]];
    const Vertex& c = vertices[indices[i + 2]];
    // The cross product points to the side from which the corners run in front-face order, and its
    // length is twice the triangle's area. Close to zero, the triangle has collapsed and faces
    // nowhere.
    Vector3 face = glm::cross(b.position - a.position, c.position - a.position);
    if (glm::length(face) < 1e-7f) {
      ++degenerate;
      continue;
    }
    // Only the sign of the dot product counts, so the sum needs no normalising.
    Vector3 normal = a.normal + b.normal + c.normal;
    EXPECT_GT(glm::dot(face, normal), 0.0f) << GetParam().name << " triangle " << i / 3;
    ++facing;
  }
  // Keeps a mesh of mostly collapsed triangles from passing with hardly a check made.
  EXPECT_GT(facing, degenerate);
  for (const Vertex& v : vertices) EXPECT_NEAR(glm::length(v.normal), 1.0f, 1e-4f);
  for (int axis = 0; axis < 3; ++axis) {
    EXPECT_NEAR(mesh->BoundsMin()[axis], GetParam().boundsMin[axis], 1e-5f) << GetParam().name;
    EXPECT_NEAR(mesh->BoundsMax()[axis], GetParam().boundsMax[axis], 1e-5f) << GetParam().name;
  }
}

// Tiles and the quad have their lowest point at y = 0, while the other shapes are centred on the
// origin. A box of size (2, 1, 4) therefore spans -1 to 1 in x, and a torus reaches 1 + 0.25 =
// 1.25. Round shapes use side counts divisible by four, so vertices can lie on both ends of the x
// and z axes; with five sides the bounds would fall short.
INSTANTIATE_TEST_SUITE_P(
    Meshes, StockMeshTest,
    testing::Values(
        MeshCase{"box",
                 [] {
                   return MeshFactory::Box({2, 1, 4});
                 },
                 {-1, -0.5f, -2},
                 {1, 0.5f, 2}},
        MeshCase{"quad",
                 [] {
                   return MeshFactory::Quad({3, 5});
                 },
                 {-1.5f, 0, -2.5f},
                 {1.5f, 0, 2.5f}},
        MeshCase{"tile",
                 [] {
                   return MeshFactory::RoundedTile({0.9f, 0.2f, 0.8f}, 0.07f, 4);
                 },
                 {-0.45f, 0, -0.4f},
                 {0.45f, 0.2f, 0.4f}},
        MeshCase{"coarse tile",
                 [] {
                   return MeshFactory::RoundedTile({1, 1, 1}, 0.2f, 1);
                 },
                 {-0.5f, 0, -0.5f},
                 {0.5f, 1, 0.5f}},
        // A radius larger than the tile allows is limited to half its narrowest side.
        MeshCase{"over-rounded tile",
                 [] {
                   return MeshFactory::RoundedTile({1, 0.3f, 2}, 5.0f, 3);
                 },
                 {-0.5f, 0, -1},
                 {0.5f, 0.3f, 1}},
        MeshCase{"sphere",
                 [] { return MeshFactory::Sphere(0.5f, 12, 8); },
                 {-0.5f, -0.5f, -0.5f},
                 {0.5f, 0.5f, 0.5f}},
        MeshCase{"cylinder",
                 [] { return MeshFactory::Cylinder(0.5f, 0.5f, 2, 8); },
                 {-0.5f, -1, -0.5f},
                 {0.5f, 1, 0.5f}},
        MeshCase{"cone", [] { return MeshFactory::Cone(1, 3, 4); }, {-1, -1.5f, -1}, {1, 1.5f, 1}},
        MeshCase{"capsule",
                 [] { return MeshFactory::Capsule(0.25f, 1, 8); },
                 {-0.25f, -0.5f, -0.25f},
                 {0.25f, 0.5f, 0.25f}},
        MeshCase{"torus",
                 [] { return MeshFactory::Torus(1, 0.25f, 12, 8); },
                 {-1.25f, -0.25f, -1.25f},
                 {1.25f, 0.25f, 1.25f}},
        MeshCase{"gem",
                 [] { return MeshFactory::Gem(0.5f, 2, 4); },
                 {-0.5f, -1, -0.5f},
                 {0.5f, 1, 0.5f}}),
    [](const auto& info) {
      // GoogleTest does not accept spaces or hyphens in a test name, so "over-rounded tile"
      // becomes "over_rounded_tile".
      std::string name = info.param.name;
      for (char& c : name) {
        if (c == ' ' || c == '-') c = '_';
      }
      return name;
    });

// Winding follows the normals, so inward normals would turn a whole primitive inside out without
// the table above noticing; on a convex shape every normal must point away from the centre.
TEST(RoundPrimitiveTest, NormalsOfConvexPrimitivesPointOutwards) {
  for (MeshPtr mesh :
       {MeshFactory::Sphere(1, 8, 6), MeshFactory::Cylinder(1, 0.5f, 1, 6),
        MeshFactory::Cone(1, 1, 5), MeshFactory::Capsule(0.3f, 2, 8), MeshFactory::Gem(1, 1, 6)}) {
    for (const Vertex& v : mesh->Vertices()) {
      // A vertex at the centre has no outward direction to compare with.
      if (glm::length(v.position) < 1e-6f) continue;
      EXPECT_GT(glm::dot(v.normal, v.position), 0.0f);
    }
  }
}

TEST(RoundedTileTest, TopIsFlatInsideTheBevelAndRoundedAtTheEdge) {
  MeshPtr tile = MeshFactory::RoundedTile({1, 0.2f, 1}, 0.1f, 4);
  int up = 0;
  int slanted = 0;
  for (const Vertex& v : tile->Vertices()) {
    // Keeps only vertices at the full height of 0.2, within rounding.
    if (v.position.y < 0.2f - 1e-5f) continue;
    if (v.normal.y > 0.9999f) {
      ++up;
      // The flat part ends one radius in from the side: 0.5 - 0.1 = 0.4.
      EXPECT_LE(std::abs(v.position.x), 0.4f + 1e-5f);
    } else {
      ++slanted;
    }
  }
  // Four cap corners, plus four rounded corners with five points each, as four segments have five
  // ends: 24.
  EXPECT_EQ(up, 4 + 4 * 5);  // the cap and the last ring of the rounded edge
  // The edge's last ring points straight up like the cap, so shading has no crease where they
  // meet.
  EXPECT_EQ(slanted, 0);
  // Looks at all heights this time, because the slanted normals lie below the top.
  bool hasBevelNormal = false;
  for (const Vertex& v : tile->Vertices()) {
    if (v.normal.y > 0.2f && v.normal.y < 0.9f) hasBevelNormal = true;
  }
  EXPECT_TRUE(hasBevelNormal);
}

TEST(MeshTest, TrianglesNamingAMissingVertexOrUnfinishedAreLeftOut) {
  std::vector<Vertex> three{{{0, 0, 0}, {0, 1, 0}}, {{1, 0, 0}, {0, 1, 0}}, {{0, 0, 1}, {0, 1, 0}}};
  LogCapture log;
  // Of the four groups, (0, 1, 2) and (2, 1, 0) stay. (0, 3, 1) names vertex 3 where the last is
  // 2, and the closing pair 1, 2 is no triangle, so 3 + 2 = 5 indices are dropped under a single
  // warning.
  Mesh mesh(three, {0, 1, 2, 0, 3, 1, 2, 1, 0, 1, 2});
  EXPECT_EQ(mesh.Indices(), (std::vector<std::uint32_t>{0, 1, 2, 2, 1, 0}));
  EXPECT_EQ(log.Count(LogLevel::Warning), 1);
  EXPECT_TRUE(log.Contains("5 indices"));
}

TEST(MeshTest, EveryMeshHasItsOwnId) {
  MeshPtr a = MeshFactory::Box({1, 1, 1});
  MeshPtr b = MeshFactory::Box({1, 1, 1});
  // Equal contents still give different ids, so an id stands for one mesh and not for its shape.
  EXPECT_NE(a->Id(), b->Id());
}

}  // namespace
}  // namespace engine
