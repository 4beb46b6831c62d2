/*
 * Gives controls fixed numbers for UI automation and pairs each number with its name in a
 * compile-time table. The enum holds the values, and the EnumTable specialization after the
 * namespace lists the same members with their spelling as text. The two lists are kept in step by
 * hand: a member added, renamed or removed in one needs the same change in the other, along with
 * the array's size.
 */
#pragma once

#include <array>
#include <cstdint>

#include "Core/EnumInfo.h"

namespace Korvane::Foundation {

// Identifiers that UI automation finds controls by. The numbers are fixed: automation scripts
// name them, so a member keeps its number and new ones take their own.
enum class UIAutomationTestId : std::int32_t {
  // The prefix names the menu a control belongs to, since similar buttons occur in several:
  // MainMenu_TransformButton is 59 and SketchMenu_TransformButton is 81.
  MainMenu_Header_ToggleProjectSidebarButton = 56,
  MainMenu_AddButton = 57,
  MainMenu_SketchButton = 58,
  MainMenu_TransformButton = 59,
  MainMenu_ToolsButton = 60,
  MainMenu_MeasurementsButton = 61,
  MainMenu_VisualizationButton = 62,
  // The numbering jumps from 62 to 67 here; values are written out so that inserting or removing a
  // line never shifts the others.
  ConfirmMenu_CancelButton = 67,
  ConfirmMenu_DeleteButton = 68,
  ConfirmMenu_DoneButton = 69,
  ConfirmMenu_NextButton = 70,
  // The sketch menu runs without a gap from 71 to 87, and 88 is already taken by the constraints
  // menu, so a new sketch button needs a number from elsewhere.
  SketchMenu_CloseButton = 71,
  SketchMenu_LineButton = 72,
  SketchMenu_LineCurveButton = 73,
  SketchMenu_ArcButton = 74,
  SketchMenu_SplineButton = 75,
  SketchMenu_CircleButton = 76,
  SketchMenu_RectangleButton = 77,
  SketchMenu_EllipseButton = 78,
  SketchMenu_EllipseThreePointsButton = 79,
  SketchMenu_PolygonButton = 80,
  SketchMenu_TransformButton = 81,
  SketchMenu_PatternButton = 82,
  SketchMenu_OffsetButton = 83,
  SketchMenu_DeleteButton = 84,
  SketchMenu_DeleteConstraintsButton = 85,
  SketchMenu_TrimButton = 86,
  SketchMenu_ProjectButton = 87,
  // These thirteen names match the ConstraintsMenuButtonType cases handled in
  // ConstraintInformation.cpp, except for its two MoreMenu entries, which have no identifier here.
  ConstraintsMenu_ConstraintSettings = 88,
  ConstraintsMenu_Parallel = 89,
  ConstraintsMenu_Perpendicular = 90,
  ConstraintsMenu_Tangent = 91,
  ConstraintsMenu_Coincident = 92,
  ConstraintsMenu_Midpoint = 93,
  ConstraintsMenu_Concentric = 94,
  ConstraintsMenu_HorizontalVertical = 95,
  ConstraintsMenu_Equal = 96,
  ConstraintsMenu_Symmetry = 97,
  ConstraintsMenu_Disconnect = 98,
  // One identifier serves both states of the button: the caption and icon change between lock and
  // unlock, but a script finds it under the same number.
  ConstraintsMenu_LockUnlock = 99,
  // Likewise a single number for both the construction and the regular state.
  ConstraintsMenu_MakeConstructionOrRegular = 100,
  // Separate from the main menu's entry of similar name: visualization is 62 there and 102 here.
  ProjectSidebar_ModelingButton = 101,
  ProjectSidebar_VisualizationButton = 102,
  ProjectSidebar_CreateDrawingButton = 103,
  // Another jump, from 103 to 125; code must not assume that every number between the lowest and
  // the highest is a member.
  Onboarding_RetryButton = 125,
  Onboarding_ContinueButton = 126,
};

}  // namespace Korvane::Foundation

// The specialization stands outside Korvane::Foundation because EnumTable belongs to Korvane, and
// it must be seen before any use that would instantiate the table for this enum.
template <>
struct Korvane::EnumTable<Korvane::Foundation::UIAutomationTestId> {
  using E = Korvane::Foundation::UIAutomationTestId;
  // This text differs from the C++ name: it has a dot and leaves out the Foundation namespace, so
  // it cannot be derived from the type.
  static constexpr std::string_view TypeName = "Korvane.UIAutomationTestId";
  // True because the values have gaps, so a position in Members cannot be computed from a value:
  // ConfirmMenu_CancelButton is 67, which is 11 above the first value, yet stands at index 7.
  static constexpr bool Sparse = true;
  // The size is the number of enum members (7 + 4 + 17 + 13 + 3 + 2 = 46). More entries than that
  // do not compile, but a size left too large may go unnoticed and leave blank entries at the end.
  static constexpr std::array<EnumMember<E>, 46> Members{{
      {E::MainMenu_Header_ToggleProjectSidebarButton, "MainMenu_Header_ToggleProjectSidebarButton"},
      {E::MainMenu_AddButton, "MainMenu_AddButton"},
      {E::MainMenu_SketchButton, "MainMenu_SketchButton"},
      {E::MainMenu_TransformButton, "MainMenu_TransformButton"},
      {E::MainMenu_ToolsButton, "MainMenu_ToolsButton"},
      {E::MainMenu_MeasurementsButton, "MainMenu_MeasurementsButton"},
      {E::MainMenu_VisualizationButton, "MainMenu_VisualizationButton"},
      {E::ConfirmMenu_CancelButton, "ConfirmMenu_CancelButton"},
      {E::ConfirmMenu_DeleteButton, "ConfirmMenu_DeleteButton"},
      {E::ConfirmMenu_DoneButton, "ConfirmMenu_DoneButton"},
      {E::ConfirmMenu_NextButton, "ConfirmMenu_NextButton"},
      {E::SketchMenu_CloseButton, "SketchMenu_CloseButton"},
      {E::SketchMenu_LineButton, "SketchMenu_LineButton"},
      {E::SketchMenu_LineCurveButton, "SketchMenu_LineCurveButton"},
      {E::SketchMenu_ArcButton, "SketchMenu_ArcButton"},
      {E::SketchMenu_SplineButton, "SketchMenu_SplineButton"},
      {E::SketchMenu_CircleButton, "SketchMenu_CircleButton"},
      {E::SketchMenu_RectangleButton, "SketchMenu_RectangleButton"},
      {E::SketchMenu_EllipseButton, "SketchMenu_EllipseButton"},
      {E::SketchMenu_EllipseThreePointsButton, "SketchMenu_EllipseThreePointsButton"},
      {E::SketchMenu_PolygonButton, "SketchMenu_PolygonButton"},
      {E::SketchMenu_TransformButton, "SketchMenu_TransformButton"},
      {E::SketchMenu_PatternButton, "SketchMenu_PatternButton"},
      {E::SketchMenu_OffsetButton, "SketchMenu_OffsetButton"},
      {E::SketchMenu_DeleteButton, "SketchMenu_DeleteButton"},
      {E::SketchMenu_DeleteConstraintsButton, "SketchMenu_DeleteConstraintsButton"},
      {E::SketchMenu_TrimButton, "SketchMenu_TrimButton"},
      {E::SketchMenu_ProjectButton, "SketchMenu_ProjectButton"},
      {E::ConstraintsMenu_ConstraintSettings, "ConstraintsMenu_ConstraintSettings"},
      {E::ConstraintsMenu_Parallel, "ConstraintsMenu_Parallel"},
      {E::ConstraintsMenu_Perpendicular, "ConstraintsMenu_Perpendicular"},
      {E::ConstraintsMenu_Tangent, "ConstraintsMenu_Tangent"},
      {E::ConstraintsMenu_Coincident, "ConstraintsMenu_Coincident"},
      {E::ConstraintsMenu_Midpoint, "ConstraintsMenu_Midpoint"},
      {E::ConstraintsMenu_Concentric, "ConstraintsMenu_Concentric"},
      {E::ConstraintsMenu_HorizontalVertical, "ConstraintsMenu_HorizontalVertical"},
      {E::ConstraintsMenu_Equal, "ConstraintsMenu_Equal"},
      {E::ConstraintsMenu_Symmetry, "ConstraintsMenu_Symmetry"},
      {E::ConstraintsMenu_Disconnect, "ConstraintsMenu_Disconnect"},
      {E::ConstraintsMenu_LockUnlock, "ConstraintsMenu_LockUnlock"},
      {E::ConstraintsMenu_MakeConstructionOrRegular, "ConstraintsMenu_MakeConstructionOrRegular"},
      {E::ProjectSidebar_ModelingButton, "ProjectSidebar_ModelingButton"},
      {E::ProjectSidebar_VisualizationButton, "ProjectSidebar_VisualizationButton"},
      {E::ProjectSidebar_CreateDrawingButton, "ProjectSidebar_CreateDrawingButton"},
      {E::Onboarding_RetryButton, "Onboarding_RetryButton"},
      {E::Onboarding_ContinueButton, "Onboarding_ContinueButton"},
  }};
};
