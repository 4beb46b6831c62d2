/*
 * Lists the four choices for keeping originals in a subtraction, numbered 0 to 3, with a table
 * that gives each value its text.
 */
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "Core/EnumInfo.h"

namespace ModelCore {

enum class SubtractKeepOriginalsStrategy : std::int32_t {
  KeepAll = 0,
  KeepModified = 1,
  KeepRemoved = 2,
  KeepNone = 3,
};

}  // namespace ModelCore

template <>
struct Korvane::EnumTable<ModelCore::SubtractKeepOriginalsStrategy> {
  static constexpr std::string_view TypeName = "ModelCore.SubtractKeepOriginalsStrategy";
  // Each row repeats its enumerator's spelling; the count and Last both have to follow when a
  // choice is added at the end.
  static constexpr std::array<EnumMember<ModelCore::SubtractKeepOriginalsStrategy>, 4> Members{{
      {ModelCore::SubtractKeepOriginalsStrategy::KeepAll, "KeepAll"},
      {ModelCore::SubtractKeepOriginalsStrategy::KeepModified, "KeepModified"},
      {ModelCore::SubtractKeepOriginalsStrategy::KeepRemoved, "KeepRemoved"},
      {ModelCore::SubtractKeepOriginalsStrategy::KeepNone, "KeepNone"},
  }};
  static constexpr ModelCore::SubtractKeepOriginalsStrategy Last = ModelCore::SubtractKeepOriginalsStrategy::KeepNone;
};
