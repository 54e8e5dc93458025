/*
 * Turns each analytics call into one JSON line appended to a file. The logging methods start from
 * Line, which stamps time and type, add their own fields and hand the result to Write, which opens
 * the file on first use. Once failed_ is set, Write drops whatever it is given. The dependency
 * check runs apart from this: the request stores a callback and a due frame, and Tick delivers the
 * answer.
 */
#include "sdk/local_analytics_sdk.h"

#include <cmath>
#include <system_error>

#include <nlohmann/json.hpp>

#include "engine/core/time.h"
#include "engine/core/world.h"
#include "engine/platform/log.h"
#include "engine/platform/platform.h"

using Json = nlohmann::ordered_json;

namespace {

// With no current world the count is 0, so a check asked then falls due at frame 2.
std::uint64_t FrameNow() {
  return engine::World::HasCurrent() ? engine::World::Current().frameCount() : 0;
}

Json Line(const char* type) {
  Json line;
  // Milliseconds are plenty, and keep the numbers short.
  line["t"] = std::round(engine::Time::realtimeAsDouble() * 1000.0) / 1000.0;
  line["type"] = type;
  return line;
}

}  // namespace

LocalAnalyticsSdk::LocalAnalyticsSdk(std::filesystem::path dataDir, DependencyStatus checkAnswer)
    : file_(std::move(dataDir) / FILE_NAME), checkAnswer_(checkAnswer) {}

void LocalAnalyticsSdk::CheckAndFixDependenciesAsync(
    std::function<void(DependencyStatus)> continuation) {
  // A second request before the answer replaces the first callback, which then never runs.
  continuation_ = std::move(continuation);
  answerFrame_ = FrameNow() + CHECK_FRAMES;
}

void LocalAnalyticsSdk::Tick() {
  if (!continuation_ || FrameNow() < answerFrame_) return;
  // Emptied before the call, so a new check requested by the callback is not wiped afterwards.
  auto continuation = std::move(continuation_);
  continuation_ = nullptr;
  continuation(checkAnswer_);
}

template <typename J>
void LocalAnalyticsSdk::Write(J& line) {
  if (failed_) return;
  if (!out_.is_open()) {
    std::error_code ec;
    // The error code is not read: a missing folder shows up as a failed open below.
    std::filesystem::create_directories(file_.parent_path(), ec);
    out_.open(file_, std::ios::app);
  }
  std::string text;
  try {
    // Indent -1 keeps the object on one line, and invalid UTF-8 is replaced instead of throwing.
    text = line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
  } catch (const std::exception& e) {
    engine::Log::Error("Analytics line cannot be written: {}", e.what());
    return;
  }
  if (out_) out_ << text << '\n' << std::flush;
  if (out_) engine::Platform::ShowOnConsole("analytics " + text);
  if (!out_) {
    failed_ = true;
    engine::Log::Error("Analytics file {} cannot be written; analytics lines are dropped",
                       file_.string());
  }
}

void LocalAnalyticsSdk::LogEvent(const std::string& name,
                                 const std::vector<Parameter>& parameters) {
  Json line = Line("event");
  line["name"] = name;
  // An explicit object, so an event without parameters gets an empty object, not null. For a
  // repeated name the last value wins.
  Json params = Json::object();
  for (const Parameter& p : parameters) {
    if (p.IsInteger()) {
      params[p.name] = std::get<std::int64_t>(p.value);
    } else {
      params[p.name] = std::get<std::string>(p.value);
    }
  }
  line["params"] = std::move(params);
  Write(line);
}

void LocalAnalyticsSdk::SetUserProperty(const std::string& name, const std::string& value) {
  Json line = Line("user_property");
  line["name"] = name;
  line["value"] = value;
  Write(line);
}

void LocalAnalyticsSdk::CrashLog(const std::string& message) {
  Json line = Line("crash_log");
  line["message"] = message;
  Write(line);
}

void LocalAnalyticsSdk::SetCrashCustomKey(const std::string& key, const std::string& value) {
  Json line = Line("crash_key");
  line["key"] = key;
  line["value"] = value;
  Write(line);
}
