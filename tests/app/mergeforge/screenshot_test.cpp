/*
 * Runs the game for three frames with a screenshot, then samples small patches of the picture and
 * compares their colours. To know where to look, the test builds the board scene in its own
 * process and projects cell positions through that scene's camera. The checks ask that the two
 * halves stand out from each other, from the gap and from the background, and that each half is
 * nearest its own tile colour.
 */
#include <unistd.h>

#include <cmath>
#include <filesystem>

#include <gtest/gtest.h>

#include "board/cell.h"
#include "engine/core/camera.h"
#include "engine/core/screen.h"
#include "engine/core/world.h"
#include "engine/image/sdl_png.h"
#include "game_process.h"
#include "scene/board_scene.h"

namespace {

// Must match the --size given to the game, or projected points miss their cells.
constexpr int WIDTH = 540;
constexpr int HEIGHT = 960;
constexpr int PATCH = 2;  // samples a (2 * PATCH + 1)² square

struct Rgb {
  float r, g, b;
};

// Sums the three channel differences: 0 for equal colours, 765 for black against white.
float Distance(Rgb a, Rgb b) {
  return std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b);
}

Rgb ToRgb(engine::Color c) {
  return {c.r * 255.0f, c.g * 255.0f, c.b * 255.0f};
}

// Averages 25 pixels, so one odd pixel hardly counts. The point must lie at least PATCH pixels
// inside the picture.
Rgb Sample(const engine::Image& image, engine::Vector2 pixel) {
  Rgb sum{0, 0, 0};
  int x0 = static_cast<int>(pixel.x);
  int y0 = static_cast<int>(pixel.y);
  for (int y = y0 - PATCH; y <= y0 + PATCH; ++y) {
    for (int x = x0 - PATCH; x <= x0 + PATCH; ++x) {
      engine::Color32 c = image.Pixel(x, y);
      sum = {sum.r + c.r, sum.g + c.g, sum.b + c.b};
    }
  }
  float n = static_cast<float>((2 * PATCH + 1) * (2 * PATCH + 1));
  return {sum.r / n, sum.g / n, sum.b / n};
}

// Where the game's own camera puts a world point in the picture (rows from the top).
class BoardProjection {
 public:
  BoardProjection() {
    engine::Screen::SetSize(WIDTH, HEIGHT);
    data_ = BoardSceneData::Load(std::filesystem::path(MF_SOURCE_DIR) / "assets/scene/board.json");
    BoardScene::Build(data_);
  }
  engine::Vector2 PixelOf(engine::Vector3 world) const {
    engine::Vector3 screen =
        engine::Camera::main()->WorldToScreenPoint(world, engine::Vector2(WIDTH, HEIGHT));
    // Screen points count y from the bottom and picture rows from the top: y 960 becomes row 0.
    return {screen.x, static_cast<float>(HEIGHT) - screen.y};
  }
  const BoardSceneData& Data() const { return data_; }

 private:
  engine::World world_;
  BoardSceneData data_;
};

TEST(ScreenshotTest, OffscreenFrameShowsBothHalvesTheGapAndTheBackground) {
  auto folder = std::filesystem::temp_directory_path() / ("mf_shot_" + std::to_string(getpid()));
  std::filesystem::remove_all(folder);
  auto shot = folder / "board.png";
  GameRun run = RunGame({"--frames", "3", "--screenshot", shot.string(), "--data-dir",
                         (folder / "data").string(), "--size", "540x960"});
  ASSERT_EQ(run.exitCode, 0) << run.output;
  auto image = engine::SdlPng::Read(shot);
  ASSERT_TRUE(image.has_value());
  ASSERT_EQ(image->Width(), WIDTH);
  ASSERT_EQ(image->Height(), HEIGHT);

  BoardProjection board;
  engine::Vector2Int myCell(0, 1);
  engine::Vector2Int enemyCell(0, 6);
  Rgb mine = Sample(*image, board.PixelOf(Cell::ToRealPos(myCell)));
  Rgb enemy = Sample(*image, board.PixelOf(Cell::ToRealPos(enemyCell)));
  // Goes down from Y_OFFSET by a tile's thickness and up by the strip's, to reach the strip's
  // upper face.
  float stripTop = Cell::Y_OFFSET - board.Data().tile.size.y + board.Data().gapStrip.size.y;
  Rgb gap = Sample(*image, board.PixelOf({0.0f, stripTop, 4.0f}));
  // Centred on (6, 6), so the patch covers pixels 4 to 8 and stays inside the picture's corner.
  Rgb background = Sample(*image, {PATCH + 4.0f, PATCH + 4.0f});

  const float apart = 40.0f;
  EXPECT_GT(Distance(mine, enemy), apart);
  EXPECT_GT(Distance(mine, background), apart);
  EXPECT_GT(Distance(enemy, background), apart);
  EXPECT_GT(Distance(gap, mine), apart);
  EXPECT_GT(Distance(gap, enemy), apart);
  // Each half shows in its own colour, not the other's: a flipped or mirrored picture fails here.
  Rgb myTile = ToRgb(BoardScene::TileColor(board.Data().tile, myCell));
  Rgb enemyTile = ToRgb(BoardScene::TileColor(board.Data().tile, enemyCell));
  EXPECT_LT(Distance(mine, myTile), Distance(mine, enemyTile));
  EXPECT_LT(Distance(enemy, enemyTile), Distance(enemy, myTile));
}

}  // namespace
