// The desktop analytics provider: every event, user property, crash-report line and custom key
// becomes one JSON line of analytics.jsonl in the data folder, flushed at once. The dependency
// check answers on the second frame after it is asked, with the status it was made with.
#pragma once

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>

#include "sdk/analytics_sdk.h"

class LocalAnalyticsSdk : public AnalyticsSdk {
 public:
  static constexpr const char* FILE_NAME = "analytics.jsonl";
  static constexpr std::uint64_t CHECK_FRAMES = 2;

  LocalAnalyticsSdk(std::filesystem::path dataDir, DependencyStatus checkAnswer);

  void CheckAndFixDependenciesAsync(std::function<void(DependencyStatus)> continuation) override;
  void LogEvent(const std::string& name, const std::vector<Parameter>& parameters) override;
  void SetUserProperty(const std::string& name, const std::string& value) override;
  void CrashLog(const std::string& message) override;
  void SetCrashCustomKey(const std::string& key, const std::string& value) override;
  void Tick() override;

  const std::filesystem::path& file() const { return file_; }

 private:
  template <typename Json>
  void Write(Json& line);

  std::filesystem::path file_;
  DependencyStatus checkAnswer_;
  std::function<void(DependencyStatus)> continuation_;
  std::uint64_t answerFrame_ = 0;
  std::ofstream out_;
  bool failed_ = false;  // the file could not be written: logged once, lines dropped since
};
