/*
 * Pairs an enumeration of the values 0 to 3 with the table that gives its type name and the name
 * of each value. The two are kept in step by hand: a value added to the enumeration needs its row
 * and the array size here as well.
 */
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "Core/EnumInfo.h"

namespace ModelCore {

// Remote configurations the component fetches and evaluates.
enum class RemoteConfigurationID : std::int32_t {
  AppTest = 0,
  AppTest_ABC = 1,
  AppTest_NotConstant = 2,
  BackgroundTest = 3,
};

}  // namespace ModelCore

template <>
struct Korvane::EnumTable<ModelCore::RemoteConfigurationID> {
  static constexpr std::string_view TypeName = "ModelCore.RemoteConfigurationID";
  static constexpr std::array<EnumMember<ModelCore::RemoteConfigurationID>, 4> Members{{
      {ModelCore::RemoteConfigurationID::AppTest, "AppTest"},
      {ModelCore::RemoteConfigurationID::AppTest_ABC, "AppTest_ABC"},
      {ModelCore::RemoteConfigurationID::AppTest_NotConstant, "AppTest_NotConstant"},
      {ModelCore::RemoteConfigurationID::BackgroundTest, "BackgroundTest"},
  }};
  // The enumerator with the highest number, 3; it has to move when a later one is added.
  static constexpr ModelCore::RemoteConfigurationID Last = ModelCore::RemoteConfigurationID::BackgroundTest;
};
