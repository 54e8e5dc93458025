/*
 * Starts the real game with faulty and informational command lines and judges it by exit status
 * and printed text. Each faulty line is a table entry pairing arguments with words the output must
 * contain, and one parameterised test runs them all and expects status 2. The version and help
 * requests have tests of their own and must end with 0. RunGame merges stdout and stderr, so a
 * match does not tell which stream carried the text.
 */
#include <cctype>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/platform/platform.h"
#include "game_process.h"

namespace {

// mentions is matched as a substring, so it may be just the option's name or a whole message.
struct BadCommandLine {
  std::vector<std::string> arguments;
  std::string mentions;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// BadCommandLine. Without it a failure would show raw bytes.
void PrintTo(const BadCommandLine& c, std::ostream* os) {
  for (const std::string& a : c.arguments) *os << a << " ";
}

class BadCommandLineTest : public testing::TestWithParam<BadCommandLine> {};

TEST_P(BadCommandLineTest, ExitsWithUsageStatusAndSaysWhatIsWrong) {
  GameRun run = RunGame(GetParam().arguments);
  EXPECT_EQ(run.exitCode, 2) << run.output;
  EXPECT_NE(run.output.find(GetParam().mentions), std::string::npos) << run.output;
}

// Several values sit just outside a range: 4294967296 is 2^32, one past the largest seed, and must
// be refused rather than wrap to 0. The last three entries combine options that cannot go
// together.
INSTANTIATE_TEST_SUITE_P(
    Cases, BadCommandLineTest,
    testing::Values(
        BadCommandLine{{"--no-such-flag"}, "--no-such-flag"},
        BadCommandLine{{"--size", "wide"}, "--size"}, BadCommandLine{{"--size", "0x960"}, "--size"},
        BadCommandLine{{"--size", "540x"}, "--size"},
        BadCommandLine{{"--size", "540x960x2"}, "--size"},
        BadCommandLine{{"--frames", "0"}, "--frames"},
        BadCommandLine{{"--frames", "ten"}, "--frames"},
        BadCommandLine{{"--frames", "99999999999999999999"}, "--frames"},
        // One number syntax for every option: plain decimal digits, with the same worded message.
        BadCommandLine{{"--seed", "-5"},
                       "--seed: expected a whole number from 0 to 4294967295, got '-5'"},
        BadCommandLine{{"--seed", "0x10"}, "--seed: expected a whole number from 0 to"},
        BadCommandLine{{"--seed", "4294967296"}, "--seed: expected a whole number from 0 to"},
        BadCommandLine{{"--frames", "0x10"},
                       "--frames: expected a whole number from 1 to 18446744073709551615, got "
                       "'0x10'"},
        BadCommandLine{{"--frames", "+3"}, "--frames: expected a whole number"},
        BadCommandLine{{"--data-dir"}, "--data-dir"},
        BadCommandLine{{"--screenshot", ""}, "--screenshot"},
        BadCommandLine{{"--headless", "--screenshot", "shot.png"}, "--screenshot"},
        BadCommandLine{{"--headless", "--quit-when-interactive"}, "--quit-when-interactive"},
        BadCommandLine{{"--capture-portraits", "--quit-when-interactive"},
                       "--quit-when-interactive"}),
    // "3_size_0x960": the case's index keeps the names apart, its words make them readable.
    [](const auto& info) {
      std::string name = std::to_string(info.index);
      for (const std::string& a : info.param.arguments) {
        name += "_";
        for (char c : a.substr(0, 24)) {
          // Test names may hold only letters, digits and underscores, so "--seed", "-5" at index 8
          // becomes 8_seed_5. The cast matters because isalnum is undefined for negative char
          // values.
          if (std::isalnum(static_cast<unsigned char>(c))) name += c;
        }
      }
      return name;
    });

TEST(CommandLineTest, VersionPrintsTheGameNameAndVersion) {
  GameRun run = RunGame({"--version"});
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_EQ(run.output, "mergeforge " + engine::Platform::AppVersion() + "\n");
}

TEST(CommandLineTest, HelpListsEveryOptionTheKeysTheEnvironmentAndTheExitStatuses) {
  GameRun run = RunGame({"--help"});
  EXPECT_EQ(run.exitCode, 0);
  for (const char* part :
       {"--version", "--data-dir", "--headless", "--frames", "--screenshot", "--seed", "--size",
        "F11", "F12", "Escape", "MF_ASSETS_DIR", "MF_AUDIO_DIR", "SDL_VIDEODRIVER",
        "Exit status:", "  3  a script command failed", "for this run only"}) {
    EXPECT_NE(run.output.find(part), std::string::npos) << part << "\n" << run.output;
  }
}

}  // namespace
