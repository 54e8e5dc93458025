#include "framework/utils.h"

#include <cmath>
#include <limits>

#include <fmt/format.h>

#include "config/build_settings.h"
#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/platform/log.h"
#include "framework/internet_time_fetch.h"

namespace Kandor {

DateTime Utils::internetTimeResult = DateTime::MinValue();

const std::array<std::pair<std::int64_t, std::string_view>, 4> Utils::abbreviations = {{
    {1'000'000'000'000, "T"},
    {1'000'000'000, "B"},
    {1'000'000, "M"},
    {1'000, "K"},
}};

std::string Utils::NumberToKMB(std::int64_t number) {
  // Compared in single precision on purpose: 9,999,999,999 rounds up to ten billion and reads "9B".
  const float magnitude = std::fabs(static_cast<float>(number));
  for (const auto& [threshold, suffix] : abbreviations) {
    if (static_cast<float>(threshold * 10) <= magnitude) {
      return fmt::format("{}{}", number / threshold, suffix);
    }
  }
  return fmt::format("{}", number);
}

engine::Task Utils::GetTimeFromInternet() {
  return GetTimeFromInternet(config::TIME_SERVER);
}

engine::Task Utils::GetTimeFromInternet(std::string url) {
  internetTimeResult = DateTime::MinValue();
  const InternetTimeFetch fetch = InternetTimeFetch::Start(std::move(url));
  // Named rather than a temporary of the co_await: GCC 12 destroys a lambda temporary of a co_await
  // operand twice, which here released the fetch's shared state under us.
  auto untilDone = engine::WaitUntil([fetch] { return fetch.IsDone(); });
  co_await untilDone;
  const InternetTimeFetch::Outcome& outcome = fetch.Result();
  // Logged here on the main thread rather than by the worker, which may outlive the log at exit.
  // A warning: playing offline is normal, and the game goes on with the minimum time.
  if (!outcome.error.empty()) engine::Log::Warning("GetTimeFromInternet failed: {}", outcome.error);
  internetTimeResult = outcome.time;
}

namespace {

engine::Task WaitForEach(std::vector<engine::TaskHandle> handles) {
  for (const engine::TaskHandle& handle : handles) {
    if (handle.IsRunning()) co_await engine::WaitWhile([handle] { return handle.IsRunning(); });
  }
}

}  // namespace

engine::Task Utils::WaitAll(engine::Component& host, std::vector<engine::Task> tasks) {
  std::vector<engine::TaskHandle> handles;
  handles.reserve(tasks.size());
  for (engine::Task& task : tasks) handles.push_back(host.StartCoroutine(std::move(task)));
  return WaitForEach(std::move(handles));
}

void Utils::DestroyAllChildren(engine::Transform& parent) {
  // A copy, in case the world takes a child out at once when no frame is running.
  const std::vector<engine::GameObject*> children = parent.gameObject().children();
  for (engine::GameObject* child : children) engine::Destroy(child);
}

bool Utils::Outside(const engine::Vector2& point, const engine::Vector2& bottomLeft,
                    const engine::Vector2& topRight) {
  return point.x < bottomLeft.x || point.x > topRight.x || point.y > topRight.y ||
         point.y < bottomLeft.y;
}

engine::Vector2 Utils::RotateVector2(const engine::Vector2& v, float degrees) {
  const float r = degrees * 0.017453292f;
  const float c = std::cos(r);
  const float s = std::sin(r);
  return {v.x * c - v.y * s, v.x * s + v.y * c};
}

float Utils::Clamp0360(float eulerAngles) {
  // Saturated rather than overflowing for angles beyond the promised range.
  const float quotient = std::ceil(eulerAngles / 360.0f);
  constexpr float lo = static_cast<float>(std::numeric_limits<std::int32_t>::min());
  constexpr float hi = static_cast<float>(std::numeric_limits<std::int32_t>::max());
  const std::int32_t c =
      std::isnan(quotient)
          ? 0
          : static_cast<std::int32_t>(std::clamp(quotient, lo, std::nextafter(hi, 0.0f)));
  const float a = eulerAngles - static_cast<float>(static_cast<std::int64_t>(c) * 360);
  return a < 0 ? a + 360.0f : a;
}

}  // namespace Kandor
