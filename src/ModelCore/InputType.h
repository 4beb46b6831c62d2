/*
 * Defines the four kinds of input with fixed 32-bit values and gives the enum reflection template
 * their names.
 */
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "Core/EnumInfo.h"

namespace ModelCore {

// Input kinds as the component reports and receives them.
enum class InputType : std::int32_t {
  Mouse = 0,
  Pencil = 1,
  Touch = 2,
  Keyboard = 3,
};

}  // namespace ModelCore

template <>
struct Korvane::EnumTable<ModelCore::InputType> {
  static constexpr std::string_view TypeName = "ModelCore.InputType";
  static constexpr std::array<EnumMember<ModelCore::InputType>, 4> Members{{
      {ModelCore::InputType::Mouse, "Mouse"},
      {ModelCore::InputType::Pencil, "Pencil"},
      {ModelCore::InputType::Touch, "Touch"},
      {ModelCore::InputType::Keyboard, "Keyboard"},
  }};
  // Keyboard holds the highest value, 3; a kind appended after it needs a new row, an array size
  // of 5 and a new Last.
  static constexpr ModelCore::InputType Last = ModelCore::InputType::Keyboard;
};
