#include "scene/board_scene.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

#include "battle/fix_width_camera.h"
#include "board/cell.h"
#include "engine/core/camera.h"
#include "engine/core/screen.h"
#include "engine/core/world.h"
#include "engine/render/environment.h"
#include "engine/render/mesh_factory.h"
#include "engine/render/mesh_renderer.h"

using engine::GameObject;
using engine::MeshFactory;
using engine::MeshRenderer;
using engine::Vector2Int;
using engine::Vector3;

namespace {

constexpr float GAP_STRIP_Z = 4.0f;

// World z of the middle of the board, between the player's back row and the enemy's.
float BoardMiddleZ() {
  return (Cell::ToRealPos({0, 0}).z + Cell::ToRealPos({0, Cell::HEIGHT - 1}).z) / 2.0f;
}

void BuildCamera(const BoardSceneData::CameraPose& pose) {
  GameObject* object = GameObject::Create(BoardScene::CAMERA_NAME);
  object->transform().SetPosition(pose.position);
  object->transform().SetEulerAngles(pose.eulerAngles);
  auto* camera = object->AddComponent<engine::Camera>();
  camera->aspect = engine::Screen::aspect();
  camera->nearClipPlane = pose.nearClipPlane;
  camera->farClipPlane = pose.farClipPlane;
  camera->backgroundColor = pose.backgroundColor;
  FixWidthCamera::Fix();
}

GameObject* AddPiece(const char* name, GameObject* parent, engine::MeshPtr mesh,
                     engine::Color color, Vector3 position, bool castShadows = true) {
  GameObject* object = GameObject::Create(name, parent);
  object->transform().SetLocalPosition(position);
  object->AddComponent<MeshRenderer>(std::move(mesh), color)->castShadows = castShadows;
  return object;
}

// A rounded tile with a stand-in of half the bevel steps wherever the bevel, about a fifteenth of
// the tile, is too small on screen for the steps to show.
engine::MeshPtr TileMesh(Vector3 size, float bevel, int segments) {
  engine::MeshPtr fine = MeshFactory::RoundedTile(size, bevel, segments);
  if (segments < 2) return fine;
  float width = std::max(size.x, size.z);
  float bevelShare = width > 0.0f ? std::min(bevel / width, 0.5f) : 0.0f;
  if (bevelShare <= 0.0f) return fine;
  // Steps of 90 / n degrees stray by r (1 - cos(45 / n degrees)) from the arc: half a pixel.
  float stray = 1.0f - std::cos(glm::radians(45.0f / static_cast<float>(segments / 2)));
  float belowPixels = 0.5f / (stray * bevelShare);
  return engine::Mesh::WithCoarser(*fine, MeshFactory::RoundedTile(size, bevel, segments / 2),
                                   belowPixels);
}

void BuildTiles(const BoardSceneData::Tile& tile, GameObject* board) {
  engine::MeshPtr mesh = TileMesh(tile.size, tile.bevel, tile.segments);
  for (int z = 0; z < Cell::HEIGHT; ++z) {
    for (int x = -Cell::WIDTH / 2; x <= Cell::WIDTH / 2; ++x) {
      Vector2Int cell(x, z);
      // The tile's top is the cell's height, where units stand.
      Vector3 position = Cell::ToRealPos(cell) - Vector3(0.0f, tile.size.y, 0.0f);
      std::string name = fmt::format("Cell {},{}", x, z);
      // A tile lies on the board's base; its shadow would fall on the base beneath it.
      AddPiece(name.c_str(), board, mesh, BoardScene::TileColor(tile, cell), position, false);
    }
  }
}

}  // namespace

engine::Color BoardScene::TileColor(const BoardSceneData::Tile& tile, Vector2Int cell) {
  bool light = (cell.x + cell.y) % 2 == 0;
  if (Cell::InMyRange(cell)) return light ? tile.myLight : tile.myDark;
  return light ? tile.enemyLight : tile.enemyDark;
}

GameObject* BoardScene::Build(const BoardSceneData& data) {
  engine::World::BuildScope scope;
  BuildCamera(data.camera);
  GameObject::Create("Environment")->AddComponent<engine::Environment>()->settings =
      data.environment;

  GameObject* board = GameObject::Create(BOARD_NAME);
  BuildTiles(data.tile, board);
  float tileBottom = Cell::Y_OFFSET - data.tile.size.y;
  AddPiece("Gap Strip", board,
           TileMesh(data.gapStrip.size, data.gapStrip.bevel, data.tile.segments),
           data.gapStrip.color, Vector3(0.0f, tileBottom, GAP_STRIP_Z), false);
  // The board covers one world unit per cell plus the gap strip's row.
  Vector3 baseSize(Cell::WIDTH + 2.0f * data.base.margin.x, data.base.height,
                   Cell::HEIGHT + 1.0f + 2.0f * data.base.margin.y);
  AddPiece("Base", board, TileMesh(baseSize, data.base.bevel, data.tile.segments), data.base.color,
           Vector3(0.0f, tileBottom - baseSize.y, BoardMiddleZ()));
  AddPiece("Ground", nullptr, MeshFactory::Quad(data.ground.size), data.ground.color,
           Vector3(0.0f, data.ground.height, BoardMiddleZ()), false);
  return board;
}
