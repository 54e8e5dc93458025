/*
 * Writes small pictures as PNG files, reads them back, and checks that bad input gives an empty
 * result and a log entry.
 */
#include "engine/image/sdl_png.h"

#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include "engine/platform/log.h"

namespace engine {
namespace {

// The process id keeps parallel runs apart, and the name keeps tests apart.
std::filesystem::path TempFolder(const char* name) {
  auto folder =
      std::filesystem::temp_directory_path() / ("mf_png_" + std::to_string(getpid())) / name;
  // Clears what an earlier run with the same process id may have left.
  std::filesystem::remove_all(folder);
  std::filesystem::create_directories(folder);
  return folder;
}

TEST(SdlPngTest, WrittenPictureReadsBackPixelForPixel) {
  Image image(3, 2);
  image.SetPixel(0, 0, {255, 0, 0, 255});
  image.SetPixel(2, 0, {0, 0, 255, 128});
  // Colour under zero alpha must survive too.
  image.SetPixel(1, 1, {10, 200, 30, 0});
  // The folder "deeper" does not exist yet, so Write has to create it.
  auto file = TempFolder("roundtrip") / "deeper" / "picture.png";
  ASSERT_TRUE(SdlPng::Write(file, image));
  EXPECT_FALSE(std::filesystem::exists(file.string() + ".tmp"));
  auto read = SdlPng::Read(file);
  ASSERT_TRUE(read.has_value());
  ASSERT_EQ(read->Width(), 3);
  ASSERT_EQ(read->Height(), 2);
  for (int y = 0; y < 2; ++y) {
    for (int x = 0; x < 3; ++x) EXPECT_EQ(read->Pixel(x, y), image.Pixel(x, y)) << x << "," << y;
  }
}

TEST(SdlPngTest, BadFilesAreLoggedAndReadAsNothing) {
  auto folder = TempFolder("bad");
  std::ofstream(folder / "not.png") << "this is no picture";
  LogCapture log;
  EXPECT_FALSE(SdlPng::Read(folder / "not.png").has_value());
  EXPECT_FALSE(SdlPng::Read(folder / "missing.png").has_value());
  EXPECT_EQ(log.Count(LogLevel::Warning), 2);
  // A refused write counts as an error, failed reads as warnings.
  EXPECT_FALSE(SdlPng::Write(folder / "empty.png", Image()));
  EXPECT_EQ(log.Count(LogLevel::Error), 1);
}

}  // namespace
}  // namespace engine
