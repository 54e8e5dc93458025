// The analytics and crash-reporting SDK as the game sees it: an asynchronous dependency check
// whose answer arrives on the main thread, events with parameters, user properties, crash-report
// log lines and custom keys. One provider is installed per process.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "sdk/dependency_status.h"
#include "sdk/parameter.h"

class AnalyticsSdk {
 public:
  virtual ~AnalyticsSdk() = default;

  // The installed provider, or null when the game runs without one.
  static AnalyticsSdk* Current();
  static void Install(std::shared_ptr<AnalyticsSdk> sdk);

  virtual void CheckAndFixDependenciesAsync(std::function<void(DependencyStatus)> continuation) = 0;
  virtual void LogEvent(const std::string& name, const std::vector<Parameter>& parameters) = 0;
  virtual void SetUserProperty(const std::string& name, const std::string& value) = 0;
  virtual void CrashLog(const std::string& message) = 0;
  virtual void SetCrashCustomKey(const std::string& key, const std::string& value) = 0;

  // Delivers what is due; called once per frame by the SdkPump.
  virtual void Tick() {}
};
