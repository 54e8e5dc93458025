/*
 * Follows analytics calls from the manager's static methods to the lines in the provider's file.
 * Events wait in a queue that empties by one per frame, and they are accepted only once the
 * dependency check has succeeded. Crash entries and the user property are written without that
 * queue. The tests therefore count frames closely: the manager asks in its first frame and is
 * ready after its third.
 */
#include <string>
#include <vector>

#include "tests/services/services_fixture.h"

namespace {

class AnalyticsTest : public ServicesTest {
 protected:
  AnalyticsManager* AddManager() {
    return world_->CreateGameObject("AnalyticsManager", nullptr)->AddComponent<AnalyticsManager>();
  }

  // The lines without their time stamps.
  std::vector<std::string> Lines() const {
    std::vector<std::string> out;
    const std::string stamp = "{\"t\":";
    for (const std::string& line : AnalyticsLines()) {
      // Cuts up to the first comma and puts the brace back: {"t":0.3,"type":"event"} becomes
      // {"type":"event"}. A line without a stamp is kept whole, so a wrong format fails the
      // comparison.
      const std::size_t comma = line.find(',');
      const bool stamped = line.rfind(stamp, 0) == 0 && comma != std::string::npos;
      out.push_back(stamped ? "{" + line.substr(comma + 1) : line);
    }
    return out;
  }
};

TEST_F(AnalyticsTest, EventsRaisedInOneFrameLeaveOnePerFrameInOrder) {
  InstallAnalytics(DependencyStatus::Available);
  AnalyticsManager* manager = AddManager();
  Frames(3);
  ASSERT_TRUE(manager->AnalyticsInitialized());

  AnalyticsManager::LogEvent("win", {{"level", 3}, {"adsCount", 0}});
  AnalyticsManager::LogEvent("ads_completed", {{"level", 3}, {"why", "EndGameXCoin"}});
  // The bool parameter arrives in the file as the number 1, not as true.
  AnalyticsManager::LogEvent("lose",
                             {{"level", 4}, AnalyticsManager::BoolParameter("first", true)});
  std::vector<std::size_t> counts;
  for (int i = 0; i < 4; ++i) {
    Frames(1);
    counts.push_back(Lines().size());
  }
  // Three events raised together take three frames to leave, and the fourth frame adds nothing.
  EXPECT_EQ(counts, (std::vector<std::size_t>{1, 2, 3, 3}));
  EXPECT_EQ(
      Lines(),
      (std::vector<std::string>{
          R"({"type":"event","name":"win","params":{"level":3,"adsCount":0}})",
          R"({"type":"event","name":"ads_completed","params":{"level":3,"why":"EndGameXCoin"}})",
          R"({"type":"event","name":"lose","params":{"level":4,"first":1}})"}));
}

TEST_F(AnalyticsTest, EventsBeforeTheCheckAnsweredAreDropped) {
  InstallAnalytics(DependencyStatus::Available);
  AnalyticsManager* manager = AddManager();
  Frames(2);  // asked in the first frame
  EXPECT_FALSE(manager->AnalyticsInitialized());
  // One frame too early. The event is dropped and not held back for the answer, which the five
  // further frames confirm: a queued event would have come out in them.
  AnalyticsManager::LogEvent("win", {{"level", 3}});
  Frames(1);
  EXPECT_TRUE(manager->AnalyticsInitialized()) << "answered on the second frame after the ask";
  Frames(5);
  EXPECT_TRUE(Lines().empty());
}

TEST_F(AnalyticsTest, FailedCheckIsLoggedAndDropsEveryEvent) {
  InstallAnalytics(DependencyStatus::UnavailableMissing);
  AnalyticsManager* manager = AddManager();
  Frames(3);
  EXPECT_FALSE(manager->AnalyticsInitialized());
  EXPECT_EQ(manager->DependencyStatusValue(), DependencyStatus::UnavailableMissing);
  // The failure names its status in the log. Neither the event nor the crash entry after it
  // reaches the file.
  EXPECT_TRUE(log_.Contains("Could not resolve all analytics dependencies: UnavailableMissing"));
  AnalyticsManager::LogEvent("win", {{"level", 3}});
  AnalyticsManager::Log("not sent");
  // The user property does not wait for the check.
  AnalyticsManager::SetMaxLevel(1);
  Frames(3);
  EXPECT_EQ(Lines(),
            std::vector<std::string>{R"({"type":"user_property","name":"ml","value":"1"})"});
}

TEST_F(AnalyticsTest, CrashLogAndKeysOnceReady) {
  InstallAnalytics(DependencyStatus::Available);
  AddManager();
  Frames(3);
  AnalyticsManager::Log("boss wave");
  AnalyticsManager::SetCrashCustomKey("stage", "Fight");
  EXPECT_TRUE(log_.Contains("[Analytics]boss wave"));
  // No frame runs between the calls and this read, so both lines must have been written at once.
  EXPECT_EQ(Lines(),
            (std::vector<std::string>{R"({"type":"crash_log","message":"boss wave"})",
                                      R"({"type":"crash_key","key":"stage","value":"Fight"})"}));
}

TEST_F(AnalyticsTest, AManagerOfALaterSceneFailsItsStartAndNeverGetsReady) {
  InstallAnalytics(DependencyStatus::Available);
  AnalyticsManager* first = AddManager();
  Frames(3);
  engine::Destroy(&first->gameObject());
  // Gives the destruction a frame to complete before the next manager is added.
  Frames(1);
  // That the check was started is remembered for the whole process and outlives the first manager.
  // The second one therefore never asks, and stays not ready even though the provider would
  // answer.
  AnalyticsManager* second = AddManager();
  Frames(3);
  EXPECT_TRUE(log_.Contains("AnalyticsManager already started"));
  EXPECT_FALSE(second->AnalyticsInitialized());
}

}  // namespace
