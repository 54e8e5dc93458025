// The framework's static helpers: the compact coin text, the time fetched from the internet, and
// small geometry and collection utilities.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/task.h"
#include "engine/core/transform.h"
#include "framework/date_time.h"

namespace Kandor {

class Utils {
 public:
  Utils() = delete;

  // The last time fetched from the internet, local; the minimum value while none is known.
  static DateTime internetTimeResult;

  // "9999", "10K", "123M", "-25K": up to four digits before the next suffix.
  static std::string NumberToKMB(std::int64_t number);

  // A frame task that fetches the time from the configured server on a worker thread, polls it
  // once per frame and leaves it in internetTimeResult. A failure logs one error and leaves the
  // minimum value; a stopped task drops the fetch's result.
  static engine::Task GetTimeFromInternet();
  // The same against another server; tests use a loopback one.
  static engine::Task GetTimeFromInternet(std::string url);

  // Starts every task on host at once, in order; the returned task ends when all of them have.
  static engine::Task WaitAll(engine::Component& host, std::vector<engine::Task> tasks);
  // The children go at the end of the frame, like every destruction.
  static void DestroyAllChildren(engine::Transform& parent);

  // A point on the border counts as inside.
  static bool Outside(const engine::Vector2& point, const engine::Vector2& bottomLeft,
                      const engine::Vector2& topRight);
  // Counter-clockwise for positive angles.
  static engine::Vector2 RotateVector2(const engine::Vector2& v, float degrees);
  // Into [0, 360) for any angle whose quotient by 360 fits in 32 bits.
  static float Clamp0360(float eulerAngles);

  template <typename TList>
  static bool IsNullOrEmpty(const TList* list) {
    return list == nullptr || list->empty();
  }

  // Cuts the list down to `size`, or pads it with copies of `element`. A negative size empties it.
  template <typename T>
  static void Resize(std::vector<T>& list, std::int32_t size, const T& element = T()) {
    const std::size_t target = static_cast<std::size_t>(std::max<std::int32_t>(size, 0));
    if (target < list.size()) {
      list.erase(list.begin() + static_cast<std::ptrdiff_t>(target), list.end());
    } else if (target > list.size()) {
      if (list.capacity() < target) list.reserve(target);
      list.insert(list.end(), target - list.size(), element);
    }
  }

 private:
  static const std::array<std::pair<std::int64_t, std::string_view>, 4> abbreviations;
};

}  // namespace Kandor
