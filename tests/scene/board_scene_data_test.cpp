/*
 * Checks how the board's settings are read from JSON: what a file names replaces the built-in
 * value, and one bad entry gives up the whole file. The malformed cases share one test body, which
 * writes the text to a real file, loads it, and looks at both the log and the returned data.
 * Loading reports errors through the log and still returns a usable board.
 */
#include "scene/board_scene_data.h"

#include <unistd.h>

#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include "engine/platform/log.h"

namespace {

std::filesystem::path WriteAsset(const std::string& name, const std::string& text) {
  // The process id keeps test processes that run at the same time out of each other's files.
  auto folder = std::filesystem::temp_directory_path() / ("mf_board_" + std::to_string(getpid()));
  std::filesystem::create_directories(folder);
  // The stream is a temporary, so it is flushed and closed at the end of this statement, before
  // the file is loaded.
  std::ofstream(folder / name) << text;
  return folder / name;
}

// The name serves as test name and file name, so it must be unique and hold only letters, digits
// and underscores.
struct Malformed {
  const char* name;
  const char* json;
  const char* mentions;
};

// GoogleTest finds this by argument type and prints the case's name in place of its raw bytes.
void PrintTo(const Malformed& c, std::ostream* os) {
  *os << c.name;
}

class MalformedBoardTest : public testing::TestWithParam<Malformed> {};

TEST_P(MalformedBoardTest, IsLoggedWithTheEntryAndTheBuiltInBoardIsUsed) {
  auto file = WriteAsset(std::string(GetParam().name) + ".json", GetParam().json);
  engine::LogCapture log;
  BoardSceneData data = BoardSceneData::Load(file);
  // Stops the test on failure, because the next line's message reads the first log line and needs
  // one to exist.
  ASSERT_EQ(log.Count(engine::LogLevel::Error), 1);
  EXPECT_TRUE(log.Contains(GetParam().mentions)) << log.Lines().front().text;
  EXPECT_TRUE(log.Contains("the built-in board is used"));
  BoardSceneData builtIn;
  EXPECT_EQ(data.tile.myLight, builtIn.tile.myLight);
  EXPECT_EQ(data.camera.position, builtIn.camera.position);
  // The bad_colour case has a valid bevel ahead of its bad colour; that bevel must be dropped too,
  // not kept as half a file.
  EXPECT_EQ(data.tile.bevel, builtIn.tile.bevel);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, MalformedBoardTest,
    testing::Values(
        Malformed{"not_json", "{ \"tile\": ", "not_json.json"},
        Malformed{"top_array", "[1, 2]", "expected an object"},
        Malformed{"bad_colour", R"({"tile": {"bevel": 0.02, "myLight": "green"}})", "tile.myLight"},
        Malformed{"bad_hex", R"({"base": {"color": "#12345G"}})", "base.color"},
        Malformed{"short_vector", R"({"camera": {"position": [1, 2]}})", "camera.position"},
        Malformed{"fractional_count", R"({"tile": {"segments": 2.5}})", "tile.segments"},
        // A mesh this fine would not fit in memory.
        Malformed{"huge_count", R"({"tile": {"segments": 5000000}})", "tile.segments"},
        Malformed{"no_segments", R"({"tile": {"segments": 0}})", "tile.segments"},
        // 2^32 + 1024 would read as 1024 if it were cut to an int.
        Malformed{"wrapping_count", R"({"environment": {"shadowMapSize": 4294968320}})",
                  "environment.shadowMapSize"},
        Malformed{"text_number", R"({"environment": {"fogEnd": "far"}})", "environment.fogEnd"},
        Malformed{"section_not_object", R"({"ground": 5})", "ground"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(BoardSceneDataTest, AMissingFileIsAnErrorWithTheBuiltInBoard) {
  engine::LogCapture log;
  BoardSceneData data = BoardSceneData::Load("/no/such/board.json");
  EXPECT_EQ(log.Count(engine::LogLevel::Error), 1);
  EXPECT_TRUE(log.Contains("/no/such/board.json"));
  EXPECT_EQ(data.ground.size, BoardSceneData{}.ground.size);
}

TEST(BoardSceneDataTest, EntriesOverrideOnlyWhatTheyName) {
  BoardSceneData data = BoardSceneData::Parse(
      R"({"tile": {"bevel": 0.02, "enemyDark": "#FF000080"}, "camera": {"eulerAngles": [40, 5, 0]}})");
  BoardSceneData builtIn;
  EXPECT_FLOAT_EQ(data.tile.bevel, 0.02f);
  // Eight hex digits carry alpha last: 80 is 128, so alpha is 128 / 255.
  EXPECT_EQ(data.tile.enemyDark, (engine::Color{1.0f, 0.0f, 0.0f, 128.0f / 255.0f}));
  EXPECT_EQ(data.camera.eulerAngles, engine::Vector3(40, 5, 0));
  // Neighbours within a named section keep their built-in values, as does a section that isn't
  // named at all.
  EXPECT_EQ(data.tile.myLight, builtIn.tile.myLight);
  EXPECT_EQ(data.camera.position, builtIn.camera.position);
  EXPECT_EQ(data.environment.fogEnd, builtIn.environment.fogEnd);
}

}  // namespace
