/*
 * Numbers the model editor's switches and gives the generic enum code a table of their names. The
 * values run from 0 without gaps, and the table follows the same order. A new switch touches the
 * enum, the table and the cases of Preferences::DefaultValue.
 */
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "Core/EnumInfo.h"

namespace ModelCore {

// Modelling switches of the model editor.
enum class Preference : std::int32_t {
  AutoConstraints = 0,
  ShowAllConstraints = 1,
  SnappingSnapToGrid = 2,
  SnappingSnapToSketchGuidelines = 3,
  SnappingSnapToSketchGuidepoints = 4,
  SnappingSnapTo3dGuidepoints = 5,
  SnappingShowGuidepoints = 6,
  SnappingShowSnappingHints = 7,
  SnappingSnapToWorldAxis = 8,
  MultiThreadedTessellation = 9,
  HighlightTessellationFailures = 10,
  SuppressBodyTessellation = 11,
  DisableHoverVisualFeedback = 12,
  DrawingsDatabaseAudit = 13,
  ShowRadiusOnly = 14,
  // Not a switch but the number of switches before it: 0 to 14 make 15. A switch added after
  // ShowRadiusOnly takes 15 and moves this to 16.
  Count = 15,
};

}  // namespace ModelCore

template <>
struct Korvane::EnumTable<ModelCore::Preference> {
  static constexpr std::string_view TypeName = "ModelCore.Preference";
  // Sixteen entries for fifteen switches, because Count is listed too. Code that walks this table
  // meets Count as a member and has to pass over it if it wants switches only.
  static constexpr std::array<EnumMember<ModelCore::Preference>, 16> Members{{
      {ModelCore::Preference::AutoConstraints, "AutoConstraints"},
      {ModelCore::Preference::ShowAllConstraints, "ShowAllConstraints"},
      {ModelCore::Preference::SnappingSnapToGrid, "SnappingSnapToGrid"},
      {ModelCore::Preference::SnappingSnapToSketchGuidelines, "SnappingSnapToSketchGuidelines"},
      {ModelCore::Preference::SnappingSnapToSketchGuidepoints, "SnappingSnapToSketchGuidepoints"},
      {ModelCore::Preference::SnappingSnapTo3dGuidepoints, "SnappingSnapTo3dGuidepoints"},
      {ModelCore::Preference::SnappingShowGuidepoints, "SnappingShowGuidepoints"},
      {ModelCore::Preference::SnappingShowSnappingHints, "SnappingShowSnappingHints"},
      {ModelCore::Preference::SnappingSnapToWorldAxis, "SnappingSnapToWorldAxis"},
      {ModelCore::Preference::MultiThreadedTessellation, "MultiThreadedTessellation"},
      {ModelCore::Preference::HighlightTessellationFailures, "HighlightTessellationFailures"},
      {ModelCore::Preference::SuppressBodyTessellation, "SuppressBodyTessellation"},
      {ModelCore::Preference::DisableHoverVisualFeedback, "DisableHoverVisualFeedback"},
      {ModelCore::Preference::DrawingsDatabaseAudit, "DrawingsDatabaseAudit"},
      {ModelCore::Preference::ShowRadiusOnly, "ShowRadiusOnly"},
      {ModelCore::Preference::Count, "Count"},
  }};
  static constexpr ModelCore::Preference Last = ModelCore::Preference::Count;
};
