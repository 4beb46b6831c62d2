#pragma once

#include <array>
#include <cstdint>

#include "Core/EnumInfo.h"

namespace Korvane::Foundation {

// Identifiers that UI automation finds controls by. The numbers are fixed: automation scripts
// name them, so a member keeps its number and new ones take their own.
enum class UIAutomationTestId : std::int32_t {
  ConfirmMenu_CancelButton = 67,
  ConfirmMenu_DeleteButton = 68,
  ConfirmMenu_DoneButton = 69,
  ConfirmMenu_NextButton = 70,
};

}  // namespace Korvane::Foundation

template <>
struct Korvane::EnumTable<Korvane::Foundation::UIAutomationTestId> {
  using E = Korvane::Foundation::UIAutomationTestId;
  static constexpr std::string_view TypeName = "Korvane.UIAutomationTestId";
  static constexpr bool Sparse = true;
  static constexpr std::array<EnumMember<E>, 4> Members{{
      {E::ConfirmMenu_CancelButton, "ConfirmMenu_CancelButton"},
      {E::ConfirmMenu_DeleteButton, "ConfirmMenu_DeleteButton"},
      {E::ConfirmMenu_DoneButton, "ConfirmMenu_DoneButton"},
      {E::ConfirmMenu_NextButton, "ConfirmMenu_NextButton"},
  }};
};
