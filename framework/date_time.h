// A moment as 100-nanosecond ticks since 00:00 of 1 January of year 1, with the kind of clock it is
// read on. The profile stores bare ticks, so this is the one place that converts to and from them.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace Kandor {

enum class DateTimeKind { Unspecified = 0, Utc = 1, Local = 2 };

struct DateTime {
  static constexpr std::int64_t TICKS_PER_SECOND = 10'000'000;
  static constexpr std::int64_t TICKS_PER_HOUR = TICKS_PER_SECOND * 3600;
  static constexpr std::int64_t TICKS_PER_DAY = TICKS_PER_HOUR * 24;
  // Ticks at 1970-01-01 00:00:00.
  static constexpr std::int64_t UNIX_EPOCH_TICKS = 621'355'968'000'000'000;

  std::int64_t ticks = 0;
  DateTimeKind kind = DateTimeKind::Unspecified;

  static constexpr DateTime MinValue() { return {}; }
  static constexpr DateTime FromUnixSeconds(std::int64_t seconds, DateTimeKind kind) {
    return {UNIX_EPOCH_TICKS + seconds * TICKS_PER_SECOND, kind};
  }
  // The proleptic Gregorian calendar date and time of day; fields outside their range are refused.
  static bool TryFromParts(int year, int month, int day, int hour, int minute, int second,
                           DateTimeKind kind, DateTime& out);
  // Parses an HTTP date, exactly "ddd, dd MMM yyyy HH:mm:ss 'GMT'" with English names, as universal
  // time. A text of another shape, or whose weekday does not fit its date, is refused with a
  // reason.
  static bool TryParseHttpDate(std::string_view text, DateTime& out, std::string& reason);
  // 0 = Sunday … 6 = Saturday.
  int DayOfWeek() const;
  // A universal time seen on this device's clock (kind Local). Any other kind is returned as it is.
  DateTime ToLocalTime() const;
  static DateTime Now();  // local
  // "yyyy-MM-dd HH:mm:ss" on the proleptic Gregorian calendar, as the log writes a moment.
  std::string ToString() const;

  bool IsMinValue() const { return ticks == 0; }
  // Hours from `earlier` to this moment, with the fraction; the kinds are not compared.
  double TotalHoursSince(const DateTime& earlier) const {
    return static_cast<double>(ticks - earlier.ticks) / static_cast<double>(TICKS_PER_HOUR);
  }
  bool operator==(const DateTime&) const = default;
};

}  // namespace Kandor
