/*
 * Passes game events to the analytics SDK through a queue. Initialize requests the dependency
 * check, whose callback sets analyticsInitialized; from then on LogEvent appends and Update sends
 * the front entry. Crash messages and keys need the same flag but go to the SDK directly. The
 * queue and started are static and outlive a manager, while the flag belongs to one manager.
 */
#include "services/analytics_manager.h"

#include <exception>

#include "engine/core/ref.h"
#include "engine/platform/log.h"
#include "sdk/analytics_sdk.h"
#include "services/invalid_operation_error.h"

void AnalyticsManager::ResetForTests() {
  started = false;
  logQueue.clear();
}

void AnalyticsManager::Start() {
  Initialize();
}

void AnalyticsManager::Initialize() {
  if (started) throw InvalidOperationError("AnalyticsManager already started");
  // Set before the SDK is looked up, so a start-up that finds none also counts and cannot be
  // repeated.
  started = true;
  AnalyticsSdk* sdk = AnalyticsSdk::Current();
  if (!sdk) {
    engine::Log::Error("Could not resolve all analytics dependencies: {}",
                       DependencyStatusName(dependencyStatus));
    return;
  }
  engine::Ref<AnalyticsManager> self(this);
  sdk->CheckAndFixDependenciesAsync([self](DependencyStatus status) {
    AnalyticsManager* manager = self.Get();
    if (!manager) return;
    manager->dependencyStatus = status;
    if (status == DependencyStatus::Available) {
      manager->analyticsInitialized = true;
    } else {
      engine::Log::Error("Could not resolve all analytics dependencies: {}",
                         DependencyStatusName(status));
    }
  });
}

void AnalyticsManager::Update() {
  if (logQueue.empty()) return;
  // Taken out before sending, so an event on which the SDK throws is not sent again next frame.
  auto [name, parameters] = std::move(logQueue.front());
  logQueue.pop_front();
  if (AnalyticsSdk* sdk = AnalyticsSdk::Current()) sdk->LogEvent(name, parameters);
}

void AnalyticsManager::LogEvent(const std::string& name, std::vector<Parameter> parameters) {
  AnalyticsManager* manager = I();
  if (!manager) {
    engine::Log::Warning("Analytics event {} dropped: no AnalyticsManager in the scene", name);
    return;
  }
  if (!manager->analyticsInitialized) return;
  logQueue.emplace_back(name, std::move(parameters));
}

// Goes straight to the SDK, not through the queue, so it can arrive before events logged earlier.
void AnalyticsManager::SetMaxLevel(int maxLevel) {
  if (AnalyticsSdk* sdk = AnalyticsSdk::Current()) {
    sdk->SetUserProperty(PROPERTY_MAX_LEVEL, std::to_string(maxLevel));
  }
}

Parameter AnalyticsManager::BoolParameter(const std::string& parameterName, bool parameterValue) {
  // The int selects Parameter's integer constructor, which excludes bool: passing the bool itself
  // would not compile.
  return Parameter(parameterName, parameterValue ? 1 : 0);
}

void AnalyticsManager::Log(const std::string& message) {
  AnalyticsManager* manager = I();
  if (!manager || !manager->analyticsInitialized) return;
  // Logged locally first, so the message is kept even if the SDK call throws.
  engine::Log::Info("[Analytics]{}", message);
  try {
    if (AnalyticsSdk* sdk = AnalyticsSdk::Current()) sdk->CrashLog(message);
  } catch (const std::exception&) {
    // Crash reporting is best effort: its own failure must never become one.
  }
}

void AnalyticsManager::SetCrashCustomKey(const std::string& key, const std::string& value) {
  AnalyticsManager* manager = I();
  if (!manager || !manager->analyticsInitialized) return;
  try {
    if (AnalyticsSdk* sdk = AnalyticsSdk::Current()) sdk->SetCrashCustomKey(key, value);
  } catch (const std::exception&) {
    // As for Log: swallowed.
  }
}
