#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/platform/platform.h"
#include "game_process.h"

namespace {

struct BadCommandLine {
  std::vector<std::string> arguments;
  std::string mentions;
};

void PrintTo(const BadCommandLine& c, std::ostream* os) {
  for (const std::string& a : c.arguments) *os << a << " ";
}

class BadCommandLineTest : public testing::TestWithParam<BadCommandLine> {};

TEST_P(BadCommandLineTest, ExitsWithUsageStatusAndSaysWhatIsWrong) {
  GameRun run = RunGame(GetParam().arguments);
  EXPECT_EQ(run.exitCode, 2) << run.output;
  EXPECT_NE(run.output.find(GetParam().mentions), std::string::npos) << run.output;
}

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
        BadCommandLine{{"--seed", "-3"}, "--seed"}, BadCommandLine{{"--data-dir"}, "--data-dir"},
        BadCommandLine{{"--screenshot", ""}, "--screenshot"},
        BadCommandLine{{"--headless", "--screenshot", "shot.png"}, "--screenshot"},
        BadCommandLine{{"--headless", "--quit-when-interactive"}, "--quit-when-interactive"},
        BadCommandLine{{"--capture-portraits", "--quit-when-interactive"},
                       "--quit-when-interactive"}));

TEST(CommandLineTest, VersionPrintsTheGameNameAndVersion) {
  GameRun run = RunGame({"--version"});
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_EQ(run.output, "mergeforge " + engine::Platform::AppVersion() + "\n");
}

TEST(CommandLineTest, HelpListsEveryOption) {
  GameRun run = RunGame({"--help"});
  EXPECT_EQ(run.exitCode, 0);
  for (const char* flag :
       {"--version", "--data-dir", "--headless", "--frames", "--screenshot", "--seed", "--size"}) {
    EXPECT_NE(run.output.find(flag), std::string::npos) << flag;
  }
}

}  // namespace
