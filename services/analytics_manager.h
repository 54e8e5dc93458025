// The game's one gateway to the analytics and crash-reporting SDK. At start it runs the SDK's
// dependency check; once that succeeds, events are queued and leave one per frame, in order, so
// no caller ever waits on the SDK. Events raised before the check succeeds are dropped.
#pragma once

#include <deque>
#include <string>
#include <utility>
#include <vector>

#include "framework/singleton.h"
#include "sdk/dependency_status.h"
#include "sdk/parameter.h"

class AnalyticsManager : public Kandor::Singleton<AnalyticsManager> {
 public:
  static constexpr const char* PROPERTY_MAX_LEVEL = "ml";

  bool AnalyticsInitialized() const { return analyticsInitialized; }
  DependencyStatus DependencyStatusValue() const { return dependencyStatus; }

  static void LogEvent(const std::string& name, std::vector<Parameter> parameters);
  static void SetMaxLevel(int maxLevel);
  static Parameter BoolParameter(const std::string& parameterName, bool parameterValue);
  static void Log(const std::string& message);
  static void SetCrashCustomKey(const std::string& key, const std::string& value);

  // The start-up: asks the SDK to check its dependencies. A second start-up in the same run
  // raises InvalidOperationError("AnalyticsManager already started").
  void Initialize();

  static std::size_t QueuedEvents() { return logQueue.size(); }
  // A new process starts with these; tests that play several games in one process call it.
  static void ResetForTests();

 protected:
  void Start() override;
  void Update() override;

 private:
  bool analyticsInitialized = false;
  DependencyStatus dependencyStatus = DependencyStatus::UnavailableOther;

  static inline bool started = false;
  static inline std::deque<std::pair<std::string, std::vector<Parameter>>> logQueue;
};
