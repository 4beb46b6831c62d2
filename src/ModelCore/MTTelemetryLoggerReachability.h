/*
 * Names three network states, 0 to 2, and lists their text in an EnumTable specialization keyed by
 * the enum type.
 */
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "Core/EnumInfo.h"

namespace ModelCore {

enum class MTTelemetryLoggerReachability : std::int32_t {
  Offline = 0,
  Cellular = 1,
  WiFi = 2,
};

}  // namespace ModelCore

template <>
struct Korvane::EnumTable<ModelCore::MTTelemetryLoggerReachability> {
  static constexpr std::string_view TypeName = "ModelCore.MTTelemetryLoggerReachability";
  static constexpr std::array<EnumMember<ModelCore::MTTelemetryLoggerReachability>, 3> Members{{
      {ModelCore::MTTelemetryLoggerReachability::Offline, "Offline"},
      {ModelCore::MTTelemetryLoggerReachability::Cellular, "Cellular"},
      {ModelCore::MTTelemetryLoggerReachability::WiFi, "WiFi"},
  }};
  // A new state has to enter the enum, Members with its array size, and Last, which names the
  // highest value.
  static constexpr ModelCore::MTTelemetryLoggerReachability Last = ModelCore::MTTelemetryLoggerReachability::WiFi;
};
