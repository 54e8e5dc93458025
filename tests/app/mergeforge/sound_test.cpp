// The game's music really reaches the sound device: SDL's disk driver stands in for a speaker and
// writes every mixed sample to a file, which must hold the tune rather than silence.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <vector>

#include <gtest/gtest.h>

#include "game_process.h"

namespace {

TEST(SoundTest, TheMusicIsMixedToTheSoundDevice) {
  const auto folder =
      std::filesystem::temp_directory_path() / ("mf_sound_" + std::to_string(getpid()));
  std::filesystem::remove_all(folder);
  std::filesystem::create_directories(folder);
  const auto samples = folder / "mixed.raw";
  GameRun run = RunGame(
      {"--headless", "--frames", "3000", "--data-dir", (folder / "data").string()},
      {"SDL_AUDIODRIVER=disk", "SDL_DISKAUDIOFILE=" + samples.string(), "SDL_DISKAUDIODELAY=0"});
  ASSERT_EQ(run.exitCode, 0) << run.output;

  std::ifstream in(samples, std::ios::binary);
  std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::int64_t loud = 0;
  for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) {
    const auto sample = static_cast<std::int16_t>(static_cast<std::uint8_t>(bytes[i]) |
                                                  (static_cast<std::uint8_t>(bytes[i + 1]) << 8));
    if (std::abs(sample) > 1000) ++loud;
  }
  // A couple of thousand loud samples are a few hundredths of a second of music; silence has none.
  // The frames run on a virtual clock while the mixer runs on the wall clock, so the run is kept
  // long enough for a busy machine to mix that much.
  EXPECT_GT(loud, 2000) << "of " << bytes.size() / 2 << " samples";
  std::filesystem::remove_all(folder);
}

}  // namespace
