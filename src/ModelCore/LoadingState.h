/*
 * Defines three loading states and their name table for generic enum code. The table repeats the
 * enumerators by hand, so a state added to the enum also needs an entry, a larger array size and,
 * if it comes last, a new Last.
 */
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "Core/EnumInfo.h"

namespace ModelCore {

// How far the active editor is with loading what it shows.
enum class LoadingState : std::int32_t {
  IndeterminateLoading = 0,
  ProgressLoading = 1,
  Ready = 2,
};

}  // namespace ModelCore

template <>
struct Korvane::EnumTable<ModelCore::LoadingState> {
  static constexpr std::string_view TypeName = "ModelCore.LoadingState";
  static constexpr std::array<EnumMember<ModelCore::LoadingState>, 3> Members{{
      {ModelCore::LoadingState::IndeterminateLoading, "IndeterminateLoading"},
      {ModelCore::LoadingState::ProgressLoading, "ProgressLoading"},
      {ModelCore::LoadingState::Ready, "Ready"},
  }};
  static constexpr ModelCore::LoadingState Last = ModelCore::LoadingState::Ready;
};
