/*
 * Builds the shipped board in a world and checks its geometry, its colours and the camera's view
 * of it. The expected positions come from Cell, the grid that units are placed on, so tiles and
 * units can't drift apart unnoticed. The camera test repeats for several screen shapes and changes
 * the process-wide screen size, which it puts back afterwards.
 */
#include "scene/board_scene.h"

#include <filesystem>
#include <vector>

#include <gtest/gtest.h>

#include "battle/fix_width_camera.h"
#include "board/cell.h"
#include "engine/core/camera.h"
#include "engine/core/screen.h"
#include "engine/core/world.h"
#include "engine/platform/log.h"
#include "engine/render/mesh_renderer.h"

namespace {

using engine::Vector2Int;
using engine::Vector3;

// Built from the source folder, so the tests find the asset whatever folder they are started in.
const std::filesystem::path BOARD_ASSET =
    std::filesystem::path(MF_SOURCE_DIR) / "assets/scene/board.json";

// The player's cells, then the enemy cells of both kinds, which are listed separately by monster
// type.
std::vector<Vector2Int> AllCells() {
  std::vector<Vector2Int> cells = Cell::AllMyPos();
  for (MonsterType type : {MonsterType::Melee, MonsterType::Ranged}) {
    const auto& enemy = Cell::GetEnemyPos(type);
    cells.insert(cells.end(), enemy.begin(), enemy.end());
  }
  return cells;
}

TEST(BoardSceneTest, ShippedBoardPutsATileOnEveryCellWithItsTopWhereUnitsStand) {
  engine::LogCapture log;
  BoardSceneData data = BoardSceneData::Load(BOARD_ASSET);
  EXPECT_EQ(log.Count(engine::LogLevel::Error), 0);
  engine::World world;
  engine::GameObject* board = BoardScene::Build(data);

  std::vector<Vector2Int> cells = AllCells();
  // A fixed count, since an empty list would let the loop below pass without checking anything.
  ASSERT_EQ(cells.size(), 40u);
  for (Vector2Int cell : cells) {
    engine::GameObject* tile = board->FindChild(fmt::format("Cell {},{}", cell.x, cell.y));
    ASSERT_NE(tile, nullptr) << cell.x << "," << cell.y;
    auto* renderer = tile->GetComponent<engine::MeshRenderer>();
    ASSERT_NE(renderer, nullptr);
    Vector3 centre = Cell::ToRealPos(cell);
    // A tile's origin need not be its top, so the mesh's highest point is added. This sum holds
    // for a tile that is neither scaled nor turned.
    Vector3 top = tile->transform().position() + Vector3(0, renderer->mesh->BoundsMax().y, 0);
    EXPECT_NEAR(glm::distance(top, centre), 0.0f, 1e-5f) << cell.x << "," << cell.y;
    EXPECT_EQ(renderer->color, BoardScene::TileColor(data.tile, cell));
  }

  // The strip sits in the empty row between the halves without reaching into either.
  engine::GameObject* strip = board->FindChild("Gap Strip");
  ASSERT_NE(strip, nullptr);
  auto* stripMesh = strip->GetComponent<engine::MeshRenderer>()->mesh.get();
  float z = strip->transform().position().z;
  EXPECT_FLOAT_EQ(z, 4.0f);
  // Row 3 is the last of the near half and row 4 the first of the far one. Tile centres lie half a
  // tile behind their edges, hence the half size added on one side and taken off on the other.
  EXPECT_GT(z + stripMesh->BoundsMin().z, Cell::ToRealPos({0, 3}).z + data.tile.size.z / 2);
  EXPECT_LT(z + stripMesh->BoundsMax().z, Cell::ToRealPos({0, 4}).z - data.tile.size.z / 2);
}

TEST(BoardSceneTest, HalvesAreToldApartAndNeighboursAlternate) {
  BoardSceneData::Tile tile = BoardSceneData::Load(BOARD_ASSET).tile;
  for (Vector2Int cell : AllCells()) {
    engine::Color colour = BoardScene::TileColor(tile, cell);
    for (Vector2Int other : AllCells()) {
      bool sameHalf = Cell::InMyRange(cell) == Cell::InMyRange(other);
      bool neighbour = std::abs(cell.x - other.x) + std::abs(cell.y - other.y) == 1;
      // Across the halves every pair must differ. Within a half only cells sharing an edge must:
      // (0, 0) and (1, 0) are at distance 1, while the diagonal (1, 1) is at 2 and may match. A
      // cell paired with itself has distance 0 and is skipped.
      if (!sameHalf || neighbour) {
        EXPECT_NE(colour, BoardScene::TileColor(tile, other));
      }
    }
  }
}

}  // namespace

// Screen sizes read as "540x960" in test lists and failures, not as a byte dump.
namespace glm {
// It has to stand in the namespace of the vector type itself, because GoogleTest looks it up by
// argument type and an alias doesn't count.
void PrintTo(const engine::Vector2Int& size, std::ostream* os) {
  *os << size.x << "x" << size.y;
}
}  // namespace glm

namespace {

class CameraFitTest : public testing::TestWithParam<Vector2Int> {
 protected:
  // The screen size outlives the test, so a later test would otherwise inherit this one's.
  void TearDown() override { engine::Screen::SetSize(1080, 1920); }
};

// Whatever the phone's shape, the fitted camera shows the whole board.
TEST_P(CameraFitTest, FittedCameraShowsTheWholeBoard) {
  Vector2Int screen = GetParam();
  // The size comes before the build, and no frame runs before the checks, so the camera must be
  // fitted as soon as the board is built.
  engine::Screen::SetSize(screen.x, screen.y);
  engine::World world;
  BoardScene::Build(BoardSceneData::Load(BOARD_ASSET));
  engine::Camera* camera = engine::Camera::main();
  ASSERT_NE(camera, nullptr);
  EXPECT_FLOAT_EQ(camera->aspect, engine::Screen::aspect());
  EXPECT_FLOAT_EQ(camera->fieldOfView, FixWidthCamera::VerticalFovFor(camera->aspect));

  float halfWidth = Cell::WIDTH / 2.0f;
  // Cell positions are centres; half a unit more reaches the outer edge of the first and last
  // rows.
  float nearEdge = Cell::ToRealPos({0, 0}).z - 0.5f;
  float farEdge = Cell::ToRealPos({0, Cell::HEIGHT - 1}).z + 0.5f;
  // Four corners are enough: a flat rectangle in front of the camera projects to a convex shape,
  // so the rest lies between them.
  for (Vector3 corner : {Vector3(-halfWidth, 0, nearEdge), Vector3(halfWidth, 0, nearEdge),
                         Vector3(-halfWidth, 0, farEdge), Vector3(halfWidth, 0, farEdge)}) {
    Vector3 p = camera->WorldToScreenPoint(corner, engine::Vector2(screen));
    // A point behind the camera can also project to coordinates within the screen, so depth is
    // checked first.
    EXPECT_GT(p.z, 0.0f);
    EXPECT_GE(p.x, 0.0f) << corner.x << "," << corner.z;
    EXPECT_LE(p.x, static_cast<float>(screen.x)) << corner.x << "," << corner.z;
    EXPECT_GE(p.y, 0.0f) << corner.x << "," << corner.z;
    EXPECT_LE(p.y, static_cast<float>(screen.y)) << corner.x << "," << corner.z;
  }
}

// Width over height runs from about 0.46 (720x1560) to 0.75 (768x1024).
INSTANTIATE_TEST_SUITE_P(Screens, CameraFitTest,
                         testing::Values(Vector2Int(540, 960), Vector2Int(720, 1560),
                                         Vector2Int(600, 1000), Vector2Int(768, 1024)),
                         [](const auto& info) {
                           return std::to_string(info.param.x) + "x" + std::to_string(info.param.y);
                         });

}  // namespace
