// The look of the board scene as the designer sets it in assets/scene/board.json: camera pose,
// tiles and their colours, the gap strip, the board's base, the ground and the light.
#pragma once

#include <filesystem>
#include <string>

#include "engine/core/math.h"
#include "engine/render/render_environment.h"

struct BoardSceneData {
  struct CameraPose {
    engine::Vector3 position{0.0f, 11.0f, -5.5f};
    engine::Vector3 eulerAngles{50.0f, 0.0f, 0.0f};
    float nearClipPlane = 0.3f;
    float farClipPlane = 100.0f;
    engine::Color backgroundColor{0.80f, 0.89f, 0.97f, 1.0f};
  };
  // Steps in a rounded edge; the tile mesh grows with its square, so the file cannot ask for more.
  static constexpr int MAX_SEGMENTS = 32;

  struct Tile {
    engine::Vector3 size{0.94f, 0.2f, 0.94f};
    float bevel = 0.07f;
    int segments = 4;
    // Light and dark squares of the checker, per half.
    engine::Color myLight{0.50f, 0.78f, 0.44f, 1.0f};
    engine::Color myDark{0.42f, 0.70f, 0.38f, 1.0f};
    engine::Color enemyLight{0.82f, 0.53f, 0.42f, 1.0f};
    engine::Color enemyDark{0.74f, 0.45f, 0.36f, 1.0f};
  };
  struct Slab {
    engine::Vector3 size{1.0f};
    float bevel = 0.05f;
    engine::Color color{1, 1, 1, 1};
  };
  struct Base {
    // How far the base reaches past the outer tiles' edges, across and along the board.
    engine::Vector2 margin{0.3f, 0.3f};
    float height = 0.3f;
    float bevel = 0.12f;
    engine::Color color{0.478f, 0.361f, 0.271f, 1.0f};
  };
  struct Ground {
    engine::Vector2 size{60.0f, 60.0f};
    float height = -0.35f;
    engine::Color color{0.804f, 0.733f, 0.580f, 1.0f};
  };

  CameraPose camera;
  Tile tile;
  Slab gapStrip{{5.2f, 0.12f, 0.7f}, 0.05f, {0.929f, 0.890f, 0.769f, 1.0f}};
  Base base;
  Ground ground;
  engine::RenderEnvironment environment;

  // Reads the file over the defaults above. A missing file or a malformed entry is logged as an
  // error and the whole default board is used, so the game always has something to stand on.
  static BoardSceneData Load(const std::filesystem::path& file);
  // The same from JSON text; throws std::exception with the reason on a malformed entry.
  static BoardSceneData Parse(const std::string& jsonText);
};
