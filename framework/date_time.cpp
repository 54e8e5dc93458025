/*
 * Converts between 100-nanosecond ticks and calendar dates, clock times and HTTP date text. Both
 * directions pass through a day count from 0001-01-01, worked out in years that begin in March so
 * that the leap day comes last. Parsing an HTTP date checks the text's shape first, lets
 * TryFromParts range-check the numbers, then compares the named weekday with the one the ticks
 * give. Results reach the caller's `out` only after every check has passed.
 */
#include "framework/date_time.h"

#include <chrono>
#include <ctime>

#include <fmt/format.h>

namespace Kandor {
namespace {

// Days from 0001-01-01 to the given civil date (Howard Hinnant's days-from-civil, shifted).
std::int64_t DaysFromCivil(int y, int m, int d) {
  // January and February belong to the year before. 2024-03-01 keeps y = 2024: era 5, yoe 24, doy
  // 0, doe 8766, which gives 19783 days from 1970-01-01 and 738945 from 0001-01-01.
  y -= m <= 2;
  const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
  const unsigned yoe = static_cast<unsigned>(y - era * 400);
  // Days before the month, counted from March: 0 for March, 31 for April, 61 for May.
  const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  const std::int64_t daysFromUnix = era * 146097 + static_cast<std::int64_t>(doe) - 719468;
  return daysFromUnix + DateTime::UNIX_EPOCH_TICKS / DateTime::TICKS_PER_DAY;
}

// The civil date of a day counted from 0001-01-01 (Howard Hinnant's civil-from-days, shifted).
void CivilFromDays(std::int64_t days, int& year, int& month, int& day) {
  // Moves day 0 to 306, its distance from 0000-03-01; the steps below then give yoe 0, mp 10 and
  // so 1 January of year 1.
  days += 719468 - DateTime::UNIX_EPOCH_TICKS / DateTime::TICKS_PER_DAY;
  const std::int64_t era = (days >= 0 ? days : days - 146096) / 146097;
  const std::int64_t doe = days - era * 146097;
  // The corrections take out leap days, so that the last day of a leap year stays in it: doe 1460
  // gives 1459 / 365 = 3, not 4.
  const std::int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const std::int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const std::int64_t mp = (5 * doy + 2) / 153;
  day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  year = static_cast<int>(yoe + era * 400 + (month <= 2 ? 1 : 0));
}

bool IsLeap(int y) {
  return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
}

int DaysInMonth(int y, int m) {
  static constexpr int DAYS[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  // The month must already be 1 to 12, since it indexes the table unchecked.
  return m == 2 && IsLeap(y) ? 29 : DAYS[m - 1];
}

constexpr std::string_view DAY_NAMES[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
constexpr std::string_view MONTH_NAMES[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                            "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
// Every character of an HTTP date that is not a name or a digit, by position.
constexpr std::string_view HTTP_DATE_SHAPE = "___, 00 ___ 0000 00:00:00 GMT";

template <std::size_t N>
int IndexOfName(const std::string_view (&names)[N], std::string_view name) {
  for (std::size_t i = 0; i < N; ++i) {
    if (names[i] == name) return static_cast<int>(i);
  }
  return -1;
}

bool MatchesHttpDateShape(std::string_view text) {
  if (text.size() != HTTP_DATE_SHAPE.size()) return false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char want = HTTP_DATE_SHAPE[i];
    if (want == '0' && (text[i] < '0' || text[i] > '9')) return false;
    // An underscore accepts any character here; the names are looked up separately by the caller.
    if (want != '0' && want != '_' && text[i] != want) return false;
  }
  return true;
}

// Needs text that passed the shape check, as neither the bounds nor the characters are tested.
int Digits(std::string_view text, std::size_t at, std::size_t count) {
  int value = 0;
  for (std::size_t i = at; i < at + count; ++i) value = value * 10 + (text[i] - '0');
  return value;
}

}  // namespace

bool DateTime::TryParseHttpDate(std::string_view text, DateTime& out, std::string& reason) {
  const std::string quoted = "\"" + std::string(text) + "\"";
  const int weekday = text.size() >= 3 ? IndexOfName(DAY_NAMES, text.substr(0, 3)) : -1;
  // Without the length test, substr would throw on a text shorter than 8 characters instead of
  // letting it be refused below.
  const int month = text.size() >= 11 ? IndexOfName(MONTH_NAMES, text.substr(8, 3)) : -1;
  if (!MatchesHttpDateShape(text) || weekday < 0 || month < 0) {
    reason = quoted + " is not a date of the form ddd, dd MMM yyyy HH:mm:ss 'GMT'";
    return false;
  }
  DateTime parsed;
  // The table index counts months from 0. The offsets follow the shape: day at 5, year at 12, then
  // 17, 20 and 23 for the time.
  if (!TryFromParts(Digits(text, 12, 4), month + 1, Digits(text, 5, 2), Digits(text, 17, 2),
                    Digits(text, 20, 2), Digits(text, 23, 2), DateTimeKind::Utc, parsed)) {
    reason = quoted + " names a day or time that does not exist";
    return false;
  }
  if (parsed.DayOfWeek() != weekday) {
    reason = quoted + " names the wrong weekday: that date is a " +
             std::string(DAY_NAMES[parsed.DayOfWeek()]);
    return false;
  }
  out = parsed;
  return true;
}

bool DateTime::TryFromParts(int year, int month, int day, int hour, int minute, int second,
                            DateTimeKind kind, DateTime& out) {
  if (year < 1 || year > 9999 || month < 1 || month > 12) return false;
  // Comes after the month check, which DaysInMonth relies on.
  if (day < 1 || day > DaysInMonth(year, month)) return false;
  if (hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59) return false;
  const std::int64_t seconds =
      ((DaysFromCivil(year, month, day) * 24 + hour) * 60 + minute) * 60 + second;
  out = {seconds * TICKS_PER_SECOND, kind};
  return true;
}

int DateTime::DayOfWeek() const {
  // 0001-01-01 was a Monday.
  return static_cast<int>((ticks / TICKS_PER_DAY + 1) % 7);
}

DateTime DateTime::ToLocalTime() const {
  if (kind != DateTimeKind::Utc) return *this;
  const std::time_t unixSeconds =
      static_cast<std::time_t>((ticks - UNIX_EPOCH_TICKS) / TICKS_PER_SECOND);
  std::tm local{};
  localtime_r(&unixSeconds, &local);
  // The offset is the one in force at that moment, daylight saving included. Adding it to the full
  // ticks keeps the fraction of a second.
  return {ticks + static_cast<std::int64_t>(local.tm_gmtoff) * TICKS_PER_SECOND,
          DateTimeKind::Local};
}

std::string DateTime::ToString() const {
  std::int64_t days = ticks / TICKS_PER_DAY;
  std::int64_t rest = ticks % TICKS_PER_DAY / TICKS_PER_SECOND;
  // Division truncates toward zero, so a moment before year 1 leaves a negative rest and borrows a
  // day: one second before the start becomes day -1 with 86399 seconds, 23:59:59.
  if (rest < 0) {
    rest += TICKS_PER_DAY / TICKS_PER_SECOND;
    --days;
  }
  int year = 0, month = 0, day = 0;
  CivilFromDays(days, year, month, day);
  return fmt::format("{:04}-{:02}-{:02} {:02}:{:02}:{:02}", year, month, day, rest / 3600,
                     rest / 60 % 60, rest % 60);
}

DateTime DateTime::Now() {
  using namespace std::chrono;
  // The ratio is one tick, so the count can be added to the epoch's ticks as it is.
  const auto sinceEpoch = duration_cast<duration<std::int64_t, std::ratio<1, 10'000'000>>>(
      system_clock::now().time_since_epoch());
  return DateTime{UNIX_EPOCH_TICKS + sinceEpoch.count(), DateTimeKind::Utc}.ToLocalTime();
}

}  // namespace Kandor
