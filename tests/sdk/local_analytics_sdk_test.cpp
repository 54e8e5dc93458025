/*
 * Checks the local analytics provider by reading back the file it writes, line for line, and by
 * counting the frames until its dependency check answers. The provider takes its time stamps from
 * the engine clock, so the exact-output test moves a world to a known time before it logs. Files
 * go to scratch folders that the tests remove at the end.
 */
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/world.h"
#include "engine/platform/log.h"
#include "sdk/local_analytics_sdk.h"
#include "tests/support/scratch_folder.h"

namespace {

// A file that cannot be opened gives an empty list, the same as an empty file.
std::vector<std::string> ReadLines(const std::filesystem::path& file) {
  std::vector<std::string> lines;
  std::ifstream in(file);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

TEST(LocalAnalyticsSdk, WritesOneExactJsonLinePerCall) {
  const auto dir = ScratchFolder("mf_sdk_");
  engine::World world;
  // Two quarter-second frames are exact in binary, so the stamp is precisely 0.5 in each line.
  world.Frame(0.25);
  world.Frame(0.25);
  LocalAnalyticsSdk sdk(dir, DependencyStatus::Available);
  sdk.LogEvent("win", {{"level", 3}, {"adsCount", 0}});
  // The coin amount does not fit in 32 bits, and the quote inside the text must come out escaped.
  // Parameters keep the order in which they are given.
  sdk.LogEvent("ads_completed",
               {{"level", 7}, {"coin", 12'000'000'000LL}, {"why", "Batty\"Reward"}});
  sdk.LogEvent("empty", {});
  sdk.SetUserProperty("ml", "1");
  sdk.CrashLog("line one");
  sdk.SetCrashCustomKey("stage", "End");
  // Flushed at once: readable before the provider goes away.
  EXPECT_EQ(
      ReadLines(dir / "analytics.jsonl"),
      (std::vector<std::string>{
          R"({"t":0.5,"type":"event","name":"win","params":{"level":3,"adsCount":0}})",
          R"({"t":0.5,"type":"event","name":"ads_completed","params":{"level":7,"coin":12000000000,"why":"Batty\"Reward"}})",
          R"({"t":0.5,"type":"event","name":"empty","params":{}})",
          R"({"t":0.5,"type":"user_property","name":"ml","value":"1"})",
          R"({"t":0.5,"type":"crash_log","message":"line one"})",
          R"({"t":0.5,"type":"crash_key","key":"stage","value":"End"})"}));
  std::filesystem::remove_all(dir);
}

TEST(LocalAnalyticsSdk, AnUnwritableFileIsLoggedOnceAndTheGameGoesOn) {
  const auto dir = ScratchFolder("mf_sdk_");
  // A regular file stands where the provider expects its folder, so analytics.jsonl cannot be
  // created inside it. The temporary stream closes at the end of the statement.
  std::ofstream(dir / "not_a_folder") << "x";
  engine::LogCapture log;
  LocalAnalyticsSdk sdk(dir / "not_a_folder", DependencyStatus::Available);
  for (int i = 0; i < 3; ++i) sdk.LogEvent("win", {{"level", i}});
  sdk.SetUserProperty("ml", "2");
  // Four calls follow the failure, yet one error is logged: later calls must neither repeat it nor
  // throw.
  EXPECT_EQ(log.Count(engine::LogLevel::Error), 1);
  EXPECT_TRUE(log.Contains("analytics.jsonl"));
  std::filesystem::remove_all(dir);
}

TEST(LocalAnalyticsSdk, TheCheckAnswersOnTheSecondFrameAfterTheAsk) {
  engine::World world;
  LocalAnalyticsSdk sdk(std::filesystem::temp_directory_path(), DependencyStatus::UnavailableOther);
  world.Frame(0.1);
  std::vector<DependencyStatus> answers;
  // The ask comes after a frame has already run. The first tick after it still gives nothing, the
  // second gives the answer, and the last two show that it is not given again.
  sdk.CheckAndFixDependenciesAsync([&](DependencyStatus s) { answers.push_back(s); });
  std::vector<std::size_t> seen;
  for (int i = 0; i < 4; ++i) {
    world.Frame(0.1);
    sdk.Tick();
    seen.push_back(answers.size());
  }
  EXPECT_EQ(seen, (std::vector<std::size_t>{0, 1, 1, 1}));
  EXPECT_EQ(answers, std::vector<DependencyStatus>{DependencyStatus::UnavailableOther});
}

TEST(DependencyStatus, NamesReadBack) {
  for (auto status : {DependencyStatus::Available, DependencyStatus::UnavailableUpdating,
                      DependencyStatus::UnavailableOther}) {
    EXPECT_EQ(ParseDependencyStatus(DependencyStatusName(status)), status);
  }
  // Reading a name is case-sensitive, and an unknown one gives no value instead of a default
  // status.
  EXPECT_EQ(ParseDependencyStatus("available"), std::nullopt);
}

}  // namespace
