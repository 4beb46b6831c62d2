/*
 * Defines the modes for loading and looking up texts, with their name table for generic enum code.
 * The mode is fixed at load time and kept with the loaded texts, so another one takes effect only
 * with the next load.
 */
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "Core/EnumInfo.h"

namespace ModelCore {

// Layout-testing modes of the texts.
enum class LocalizationAdminOption : std::int32_t {
  None = 0,
  ShouldUseLongestString = 1,
  // Lookups answer the key unchanged; the tables are loaded all the same.
  ShouldUseRawStringKey = 2,
};

}  // namespace ModelCore

template <>
struct Korvane::EnumTable<ModelCore::LocalizationAdminOption> {
  static constexpr std::string_view TypeName = "ModelCore.LocalizationAdminOption";
  static constexpr std::array<EnumMember<ModelCore::LocalizationAdminOption>, 3> Members{{
      {ModelCore::LocalizationAdminOption::None, "None"},
      {ModelCore::LocalizationAdminOption::ShouldUseLongestString, "ShouldUseLongestString"},
      {ModelCore::LocalizationAdminOption::ShouldUseRawStringKey, "ShouldUseRawStringKey"},
  }};
  static constexpr ModelCore::LocalizationAdminOption Last = ModelCore::LocalizationAdminOption::ShouldUseRawStringKey;
};
