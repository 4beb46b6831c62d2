/*
 * Defines the numbered set of text languages and the table that gives each number its name for
 * generic enum code. The enum and the table are separate lists, so a new language needs an
 * enumerator, an entry in Members, a larger array size and a new Last.
 */
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "Core/EnumInfo.h"

namespace ModelCore {

// Languages the component has texts for, in its declaration order.
enum class LanguageID : std::int32_t {
  English = 0,
  SimplifiedChinese = 1,
  TraditionalChinese = 2,
  German = 3,
  Spanish = 4,
  French = 5,
  Japanese = 6,
  Italian = 7,
  Korean = 8,
  Portuguese = 9,
  Russian = 10,
};

}  // namespace ModelCore

template <>
struct Korvane::EnumTable<ModelCore::LanguageID> {
  static constexpr std::string_view TypeName = "ModelCore.LanguageID";
  // The size is written out: too many entries do not compile, but too few leave value-initialised
  // ones at the end, whose value 0 would read as English.
  static constexpr std::array<EnumMember<ModelCore::LanguageID>, 11> Members{{
      {ModelCore::LanguageID::English, "English"},
      {ModelCore::LanguageID::SimplifiedChinese, "SimplifiedChinese"},
      {ModelCore::LanguageID::TraditionalChinese, "TraditionalChinese"},
      {ModelCore::LanguageID::German, "German"},
      {ModelCore::LanguageID::Spanish, "Spanish"},
      {ModelCore::LanguageID::French, "French"},
      {ModelCore::LanguageID::Japanese, "Japanese"},
      {ModelCore::LanguageID::Italian, "Italian"},
      {ModelCore::LanguageID::Korean, "Korean"},
      {ModelCore::LanguageID::Portuguese, "Portuguese"},
      {ModelCore::LanguageID::Russian, "Russian"},
  }};
  static constexpr ModelCore::LanguageID Last = ModelCore::LanguageID::Russian;
};
