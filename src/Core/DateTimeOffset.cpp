/*
 * Converts instants to and from ISO 8601 text and finds the local offset for them. The value keeps
 * UTC and offset apart: ToIsoString adds the offset to get wall time, and Parse subtracts it
 * again. Parse consumes its text from the front through two small helpers and gives up at the
 * first mismatch.
 */
#include "Core/DateTimeOffset.h"

#include <cctype>
#include <cstdio>
#include <ctime>

namespace Korvane {

using namespace std::chrono;

std::chrono::minutes LocalOffsetAt(sys_time<milliseconds> utc) {
  std::time_t seconds = duration_cast<std::chrono::seconds>(utc.time_since_epoch()).count();
  std::tm local{};
  localtime_r(&seconds, &local);
  // tm_gmtoff is in seconds east of UTC, so 3600 becomes 60 minutes; a remainder below a minute is
  // cut off.
  return duration_cast<minutes>(std::chrono::seconds(local.tm_gmtoff));
}

DateTimeOffset DateTimeOffset::Now() {
  auto now = time_point_cast<milliseconds>(system_clock::now());
  return {now, LocalOffsetAt(now)};
}

// The offset is only stored: ms counts from the Unix epoch in UTC and is not shifted by it.
DateTimeOffset DateTimeOffset::FromUnixMilliseconds(std::int64_t ms, minutes offset) {
  return {sys_time<milliseconds>(milliseconds(ms)), offset};
}

DateTimeOffset DateTimeOffset::ToLocalTime() const { return {UtcTime, LocalOffsetAt(UtcTime)}; }

std::string DateTimeOffset::ToIsoString() const {
  auto local = UtcTime + Offset;
  // floor rounds down before 1970 too: 500 ms before the epoch falls on 1969-12-31 with a time of
  // 23:59:59.500, where truncation would give a negative time of day.
  auto day = floor<days>(local);
  year_month_day ymd(day);
  hh_mm_ss time(local - day);
  int offsetMinutes = static_cast<int>(Offset.count());
  // The sign is taken off first, as -30 / 60 is 0 and would lose it; -90 prints as "-01:30".
  char sign = offsetMinutes < 0 ? '-' : '+';
  if (offsetMinutes < 0) offsetMinutes = -offsetMinutes;
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%04d-%02u-%02uT%02d:%02d:%02d.%03d%c%02d:%02d", static_cast<int>(ymd.year()),
                static_cast<unsigned>(ymd.month()), static_cast<unsigned>(ymd.day()),
                static_cast<int>(time.hours().count()), static_cast<int>(time.minutes().count()),
                static_cast<int>(time.seconds().count()), static_cast<int>(time.subseconds().count()), sign,
                offsetMinutes / 60, offsetMinutes % 60);
  return buffer;
}

namespace {

// Takes exactly `count` digits off the front of the text. On failure the text stays as it was, but
// `value` may hold a partial number.
bool ReadDigits(std::string_view& text, int count, int& value) {
  if (text.size() < static_cast<std::size_t>(count)) return false;
  value = 0;
  for (int i = 0; i < count; ++i) {
    if (!std::isdigit(static_cast<unsigned char>(text[i]))) return false;
    value = value * 10 + (text[i] - '0');
  }
  text.remove_prefix(count);
  return true;
}

bool Expect(std::string_view& text, char c) {
  if (text.empty() || text.front() != c) return false;
  text.remove_prefix(1);
  return true;
}

}  // namespace

std::optional<DateTimeOffset> DateTimeOffset::Parse(std::string_view text) {
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front()))) text.remove_prefix(1);
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) text.remove_suffix(1);

  // A missing time part leaves these zeros in place, so a bare date means midnight.
  int y, mo, d, h = 0, mi = 0, s = 0, ms = 0;
  if (!ReadDigits(text, 4, y) || !Expect(text, '-') || !ReadDigits(text, 2, mo) || !Expect(text, '-') ||
      !ReadDigits(text, 2, d))
    return std::nullopt;
  if (!text.empty() && (text.front() == 'T' || text.front() == 't' || text.front() == ' ')) {
    text.remove_prefix(1);
    if (!ReadDigits(text, 2, h) || !Expect(text, ':') || !ReadDigits(text, 2, mi)) return std::nullopt;
    if (!text.empty() && text.front() == ':') {
      text.remove_prefix(1);
      if (!ReadDigits(text, 2, s)) return std::nullopt;
      if (!text.empty() && text.front() == '.') {
        text.remove_prefix(1);
        int digits = 0, scale = 100;
        while (!text.empty() && std::isdigit(static_cast<unsigned char>(text.front()))) {
          // The first three digits weigh 100, 10 and 1: ".5" gives 500 ms and ".1239" gives 123.
          // Further digits are consumed but dropped, not rounded.
          if (digits < 3) ms += (text.front() - '0') * scale, scale /= 10;
          ++digits;
          text.remove_prefix(1);
        }
        if (digits == 0) return std::nullopt;
      }
    }
  }
  year_month_day ymd{year(y), month(static_cast<unsigned>(mo)), day(static_cast<unsigned>(d))};
  // ok() rejects days the month lacks, such as 2023-02-29; a leap second (60) is refused as well.
  if (!ymd.ok() || h > 23 || mi > 59 || s > 59) return std::nullopt;
  auto wall = sys_days(ymd) + hours(h) + minutes(mi) + seconds(s) + milliseconds(ms);

  std::optional<minutes> offset;
  if (!text.empty() && (text.front() == 'Z' || text.front() == 'z')) {
    text.remove_prefix(1);
    offset = minutes(0);
  } else if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
    int sign = text.front() == '-' ? -1 : 1;
    text.remove_prefix(1);
    int oh, om = 0;
    if (!ReadDigits(text, 2, oh)) return std::nullopt;
    // Colon and minutes are optional: "+02", "+0200" and "+02:00" each give 120 minutes.
    if (!text.empty() && text.front() == ':') text.remove_prefix(1);
    if (!text.empty() && !ReadDigits(text, 2, om)) return std::nullopt;
    if (oh > 14 || om > 59) return std::nullopt;
    offset = minutes(sign * (oh * 60 + om));
  }
  // Leftover text fails the whole parse instead of being ignored.
  if (!text.empty()) return std::nullopt;

  // Wall time minus offset is UTC: 14:30 at +02:00 is 12:30 UTC.
  if (offset) return DateTimeOffset{wall - *offset, *offset};
  // Local wall time: find the offset that maps it to itself (one correction handles DST edges).
  auto guess = wall - LocalOffsetAt(wall);
  // Suppose +01:00 turns into +02:00 at 01:00 UTC. Wall time 01:30 is first looked up as if it
  // were UTC, which gives +02:00 and a guess of 23:30 the day before. The offset there is +01:00,
  // so the result is 00:30 UTC.
  auto local = LocalOffsetAt(guess);
  return DateTimeOffset{wall - local, local};
}

}  // namespace Korvane
