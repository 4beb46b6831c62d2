#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <string_view>

namespace Korvane {

// A point in time with the UTC offset it was observed in. Equal when the instants are equal,
// whatever the offsets.
struct DateTimeOffset {
  std::chrono::sys_time<std::chrono::milliseconds> UtcTime{};
  std::chrono::minutes Offset{0};

  static DateTimeOffset Now();  // local offset
  static DateTimeOffset FromUnixMilliseconds(std::int64_t ms, std::chrono::minutes offset = std::chrono::minutes(0));
  std::int64_t ToUnixMilliseconds() const { return UtcTime.time_since_epoch().count(); }
  DateTimeOffset ToUniversalTime() const { return {UtcTime, std::chrono::minutes(0)}; }
  DateTimeOffset ToLocalTime() const;  // the local time zone's offset for this instant

  // ISO 8601 in the value's own offset: "2024-05-06T14:30:00.500+02:00".
  std::string ToIsoString() const;
  // Parses ISO 8601 date-times ("2024-05-06", "2024-05-06T14:30", "…:00.5", "…Z", "…+02:00",
  // also with a blank in place of "T"). A text without offset is local time. None when it doesn't parse.
  static std::optional<DateTimeOffset> Parse(std::string_view text);

  friend bool operator==(const DateTimeOffset& a, const DateTimeOffset& b) { return a.UtcTime == b.UtcTime; }
  friend auto operator<=>(const DateTimeOffset& a, const DateTimeOffset& b) { return a.UtcTime <=> b.UtcTime; }
};

// The local time zone's offset at `utc` (from the C library's time zone rules).
std::chrono::minutes LocalOffsetAt(std::chrono::sys_time<std::chrono::milliseconds> utc);

}  // namespace Korvane
