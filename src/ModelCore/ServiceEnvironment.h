/*
 * Pairs an enumeration of the values 0 to 4 with the table that gives its type name and the name
 * of each value. A new value needs its own row and a larger array size.
 */
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "Core/EnumInfo.h"

namespace ModelCore {

enum class ServiceEnvironment : std::int32_t {
  Local = 0,
  LocalSyncTest = 1,
  Stage = 2,
  Beta = 3,
  Prod = 4,
};

}  // namespace ModelCore

template <>
struct Korvane::EnumTable<ModelCore::ServiceEnvironment> {
  static constexpr std::string_view TypeName = "ModelCore.ServiceEnvironment";
  static constexpr std::array<EnumMember<ModelCore::ServiceEnvironment>, 5> Members{{
      {ModelCore::ServiceEnvironment::Local, "Local"},
      {ModelCore::ServiceEnvironment::LocalSyncTest, "LocalSyncTest"},
      {ModelCore::ServiceEnvironment::Stage, "Stage"},
      {ModelCore::ServiceEnvironment::Beta, "Beta"},
      {ModelCore::ServiceEnvironment::Prod, "Prod"},
  }};
  // The enumerator with the highest number, 4; a value added after it takes its place here.
  static constexpr ModelCore::ServiceEnvironment Last = ModelCore::ServiceEnvironment::Prod;
};
