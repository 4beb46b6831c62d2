/*
 * Fixes the numbers of the component's small enumerations and gives each a compile-time table of
 * names. The enums come first, inside ModelCore; after that namespace closes, one
 * Korvane::EnumInfo specialization per enum supplies a dotted type name and a row per member. Code
 * that is generic over EnumInfo can thus turn a number into text or text into a member without
 * knowing the enum. In each table the rows stand in numeric order starting at 0, so a row's index
 * equals its member's number. An enum and its table have to be changed together.
 */
#pragma once

// Enumerations of the native component, with the numbers the application relies on, and their
// text forms for the enum helpers.

#include <array>
#include <cstdint>
#include <string_view>

#include "Core/EnumInfo.h"

namespace ModelCore {

// Input kinds as the component reports and receives them.
enum class InputType : std::int32_t {
  // Zero is a real device, so a value-initialised InputType reads as Mouse; there is no member for
  // an unknown or absent input.
  Mouse = 0,
  Pencil = 1,
  Touch = 2,
  Keyboard = 3,
};

// The numbers name exclusive choices and are not flags: Hovered | HoveredItemOnly would be 1 | 2 =
// 3, which is Never.
enum class SideMenuLabelVisibilityMode : std::int32_t {
  Always = 0,
  Hovered = 1,
  HoveredItemOnly = 2,
  Never = 3,
};

// The fixed 32-bit base means a cast from any int32 is well defined, even for a number without a
// member. A number read from outside, such as 7, therefore needs its own range check before it is
// used as an environment.
enum class ServiceEnvironment : std::int32_t {
  // A value-initialised environment is Local, not Prod.
  Local = 0,
  LocalSyncTest = 1,
  Stage = 2,
  Beta = 3,
  Prod = 4,
};

// Offline is the zero value, so a state nobody has set yet reads as having no connection.
enum class MTTelemetryLoggerReachability : std::int32_t {
  Offline = 0,
  Cellular = 1,
  WiFi = 2,
};

// Layout-testing modes of the texts.
enum class LocalizationAdminOption : std::int32_t {
  // The options exclude each other: combining 1 and 2 gives 3, which is no member and has no name
  // in the table.
  None = 0,
  ShouldUseLongestString = 1,
  ShouldUseRawStringKey = 2,
};

// Modelling switches of the model editor.
enum class Preference : std::int32_t {
  // The numbers run from 0 to 14 without a gap, which is what lets Count serve as the size of an
  // array indexed by preference.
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
  // Not a switch but the number of switches: the last one is 14, so Count is 15. A new switch
  // takes 15, Count moves to 16 and the name table grows from 16 rows to 17. Loops over the
  // preferences stop before it.
  Count = 15,
};

// Sketch tools that remember their last pen.
enum class MultiOptionSketchPenType : std::int32_t {
  // Separate numbering from SketchPen: Polygon is 1 here, while 1 in SketchPen is CirclePen. A
  // cast between the two compiles but gives an unrelated pen, so go from one to the other by an
  // explicit mapping.
  Curve = 0,
  Polygon = 1,
  Rectangle = 2,
  Spline = 3,
};

// The members are in alphabetical order, and the numbers follow that order. A new pen put in its
// alphabetical place with renumbering would shift the ones after it, so a number stored or passed
// earlier would then mean a different pen; adding it as 17 keeps the old ones.
enum class SketchPen : std::int32_t {
  ArcThreePointsPen = 0,
  CirclePen = 1,
  CurveArcPen = 2,
  CurveAutomaticPen = 3,
  CurveLinePen = 4,
  EllipsePen = 5,
  EllipseThreePointsPen = 6,
  PolygonHexagonPen = 7,
  PolygonOctagonPen = 8,
  PolygonPentagonPen = 9,
  PolygonTrianglePen = 10,
  RectangleCenterPen = 11,
  RectangleDiagonalPen = 12,
  RectangleThreePointsDirectPen = 13,
  RectangleThreePointsFittingPen = 14,
  SplineControlPen = 15,
  SplineFitPen = 16,
};

// The zero value is LegacyDirectModeling, so a mode that was value-initialised and not set
// afterwards selects that one.
enum class ModelingEngineMode : std::int32_t {
  LegacyDirectModeling = 0,
  SingleEngineDirectModeling = 1,
  DesignHistory = 2,
};

// Languages the component has texts for, in its declaration order.
enum class LanguageID : std::int32_t {
  // English is the zero value and so what a value-initialised language gives. The order is neither
  // alphabetical nor by language code, so look a language up by its member or name, not by a
  // position worked out from sorting.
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

// One choice out of four, not a bit set: KeepModified | KeepRemoved is 1 | 2 = 3, which is
// KeepNone, the opposite of what such a combination would seem to ask for.
enum class SubtractKeepOriginalsStrategy : std::int32_t {
  KeepAll = 0,
  KeepModified = 1,
  KeepRemoved = 2,
  KeepNone = 3,
};

// The total is 0 and the neighbour measure 1, as in CircularPatternMeasureType, but the two are
// distinct scoped types and the compiler does not convert between them.
enum class LinearPatternMeasureType : std::int32_t {
  CentralTotalLength = 0,
  CentralNeighbourDistance = 1,
};

// Which of the two is chosen decides how a stored angle is to be read, so the angle and this value
// have to travel together.
enum class CircularPatternMeasureType : std::int32_t {
  TotalAngle = 0,
  NeighbourAngle = 1,
};

enum class CircularPatternOrientation : std::int32_t {
  Absolute = 0,
  Rotated = 1,
};

// Two members stand for 0 and 1, but a scoped enum does not convert to bool; compare with a member
// instead of testing the value.
enum class SpaceMouseNavigationMode : std::int32_t {
  Object = 0,
  Camera = 1,
};

// Remote configurations the component fetches and evaluates.
enum class RemoteConfigurationID : std::int32_t {
  // AppTest comes first and is what a value-initialised identifier names, so zero cannot serve as
  // "no configuration".
  AppTest = 0,
  AppTest_ABC = 1,
  AppTest_NotConstant = 2,
  BackgroundTest = 3,
};

}  // namespace ModelCore

// A specialization has to be visible before the first use that would instantiate EnumInfo for the
// same enum, which is why the tables sit in the same header as the enums. It is written outside
// ModelCore because a template may be specialized only from a namespace that encloses it.
template <>
struct Korvane::EnumInfo<ModelCore::InputType> {
  // The type name is separated by a dot, not by "::", so a lookup by the C++ spelling does not
  // match. Static constexpr members are implicitly inline, so including the header in several
  // sources defines them once.
  static constexpr std::string_view TypeName = "ModelCore.InputType";
  // The row count is written out by hand: more rows than the number fail to compile, while fewer
  // would leave the remaining elements value-initialised if they can be. The text is a separate
  // literal, so renaming a member does not rename its text.
  static constexpr std::array<EnumMember<ModelCore::InputType>, 4> Members{{
      {ModelCore::InputType::Mouse, "Mouse"},
      {ModelCore::InputType::Pencil, "Pencil"},
      {ModelCore::InputType::Touch, "Touch"},
      {ModelCore::InputType::Keyboard, "Keyboard"},
  }};
};

template <>
struct Korvane::EnumInfo<ModelCore::SideMenuLabelVisibilityMode> {
  static constexpr std::string_view TypeName = "ModelCore.SideMenuLabelVisibilityMode";
  static constexpr std::array<EnumMember<ModelCore::SideMenuLabelVisibilityMode>, 4> Members{{
      {ModelCore::SideMenuLabelVisibilityMode::Always, "Always"},
      {ModelCore::SideMenuLabelVisibilityMode::Hovered, "Hovered"},
      {ModelCore::SideMenuLabelVisibilityMode::HoveredItemOnly, "HoveredItemOnly"},
      {ModelCore::SideMenuLabelVisibilityMode::Never, "Never"},
  }};
};

template <>
struct Korvane::EnumInfo<ModelCore::ServiceEnvironment> {
  static constexpr std::string_view TypeName = "ModelCore.ServiceEnvironment";
  static constexpr std::array<EnumMember<ModelCore::ServiceEnvironment>, 5> Members{{
      {ModelCore::ServiceEnvironment::Local, "Local"},
      {ModelCore::ServiceEnvironment::LocalSyncTest, "LocalSyncTest"},
      {ModelCore::ServiceEnvironment::Stage, "Stage"},
      {ModelCore::ServiceEnvironment::Beta, "Beta"},
      {ModelCore::ServiceEnvironment::Prod, "Prod"},
  }};
};

template <>
struct Korvane::EnumInfo<ModelCore::MTTelemetryLoggerReachability> {
  static constexpr std::string_view TypeName = "ModelCore.MTTelemetryLoggerReachability";
  static constexpr std::array<EnumMember<ModelCore::MTTelemetryLoggerReachability>, 3> Members{{
      {ModelCore::MTTelemetryLoggerReachability::Offline, "Offline"},
      {ModelCore::MTTelemetryLoggerReachability::Cellular, "Cellular"},
      {ModelCore::MTTelemetryLoggerReachability::WiFi, "WiFi"},
  }};
};

template <>
struct Korvane::EnumInfo<ModelCore::LocalizationAdminOption> {
  static constexpr std::string_view TypeName = "ModelCore.LocalizationAdminOption";
  static constexpr std::array<EnumMember<ModelCore::LocalizationAdminOption>, 3> Members{{
      {ModelCore::LocalizationAdminOption::None, "None"},
      {ModelCore::LocalizationAdminOption::ShouldUseLongestString, "ShouldUseLongestString"},
      {ModelCore::LocalizationAdminOption::ShouldUseRawStringKey, "ShouldUseRawStringKey"},
  }};
};

template <>
struct Korvane::EnumInfo<ModelCore::Preference> {
  static constexpr std::string_view TypeName = "ModelCore.Preference";
  // Sixteen rows for fifteen switches, since Count has a row too. Code that lists the preferences
  // from this table has to leave that last row out.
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
};

template <>
struct Korvane::EnumInfo<ModelCore::MultiOptionSketchPenType> {
  static constexpr std::string_view TypeName = "ModelCore.MultiOptionSketchPenType";
  static constexpr std::array<EnumMember<ModelCore::MultiOptionSketchPenType>, 4> Members{{
      {ModelCore::MultiOptionSketchPenType::Curve, "Curve"},
      {ModelCore::MultiOptionSketchPenType::Polygon, "Polygon"},
      {ModelCore::MultiOptionSketchPenType::Rectangle, "Rectangle"},
      {ModelCore::MultiOptionSketchPenType::Spline, "Spline"},
  }};
};

template <>
struct Korvane::EnumInfo<ModelCore::SketchPen> {
  static constexpr std::string_view TypeName = "ModelCore.SketchPen";
  // Seventeen rows for the numbers 0 to 16. The texts keep the "Pen" ending of the members, so
  // "Circle" does not match but "CirclePen" does.
  static constexpr std::array<EnumMember<ModelCore::SketchPen>, 17> Members{{
      {ModelCore::SketchPen::ArcThreePointsPen, "ArcThreePointsPen"},
      {ModelCore::SketchPen::CirclePen, "CirclePen"},
      {ModelCore::SketchPen::CurveArcPen, "CurveArcPen"},
      {ModelCore::SketchPen::CurveAutomaticPen, "CurveAutomaticPen"},
      {ModelCore::SketchPen::CurveLinePen, "CurveLinePen"},
      {ModelCore::SketchPen::EllipsePen, "EllipsePen"},
      {ModelCore::SketchPen::EllipseThreePointsPen, "EllipseThreePointsPen"},
      {ModelCore::SketchPen::PolygonHexagonPen, "PolygonHexagonPen"},
      {ModelCore::SketchPen::PolygonOctagonPen, "PolygonOctagonPen"},
      {ModelCore::SketchPen::PolygonPentagonPen, "PolygonPentagonPen"},
      {ModelCore::SketchPen::PolygonTrianglePen, "PolygonTrianglePen"},
      {ModelCore::SketchPen::RectangleCenterPen, "RectangleCenterPen"},
      {ModelCore::SketchPen::RectangleDiagonalPen, "RectangleDiagonalPen"},
      {ModelCore::SketchPen::RectangleThreePointsDirectPen, "RectangleThreePointsDirectPen"},
      {ModelCore::SketchPen::RectangleThreePointsFittingPen, "RectangleThreePointsFittingPen"},
      {ModelCore::SketchPen::SplineControlPen, "SplineControlPen"},
      {ModelCore::SketchPen::SplineFitPen, "SplineFitPen"},
  }};
};

template <>
struct Korvane::EnumInfo<ModelCore::ModelingEngineMode> {
  static constexpr std::string_view TypeName = "ModelCore.ModelingEngineMode";
  static constexpr std::array<EnumMember<ModelCore::ModelingEngineMode>, 3> Members{{
      {ModelCore::ModelingEngineMode::LegacyDirectModeling, "LegacyDirectModeling"},
      {ModelCore::ModelingEngineMode::SingleEngineDirectModeling, "SingleEngineDirectModeling"},
      {ModelCore::ModelingEngineMode::DesignHistory, "DesignHistory"},
  }};
};

template <>
struct Korvane::EnumInfo<ModelCore::LanguageID> {
  static constexpr std::string_view TypeName = "ModelCore.LanguageID";
  // The texts are the English member names, such as "SimplifiedChinese", and neither language
  // codes nor names to show in that language.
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
};

template <>
struct Korvane::EnumInfo<ModelCore::SubtractKeepOriginalsStrategy> {
  static constexpr std::string_view TypeName = "ModelCore.SubtractKeepOriginalsStrategy";
  static constexpr std::array<EnumMember<ModelCore::SubtractKeepOriginalsStrategy>, 4> Members{{
      {ModelCore::SubtractKeepOriginalsStrategy::KeepAll, "KeepAll"},
      {ModelCore::SubtractKeepOriginalsStrategy::KeepModified, "KeepModified"},
      {ModelCore::SubtractKeepOriginalsStrategy::KeepRemoved, "KeepRemoved"},
      {ModelCore::SubtractKeepOriginalsStrategy::KeepNone, "KeepNone"},
  }};
};

template <>
struct Korvane::EnumInfo<ModelCore::LinearPatternMeasureType> {
  static constexpr std::string_view TypeName = "ModelCore.LinearPatternMeasureType";
  static constexpr std::array<EnumMember<ModelCore::LinearPatternMeasureType>, 2> Members{{
      {ModelCore::LinearPatternMeasureType::CentralTotalLength, "CentralTotalLength"},
      {ModelCore::LinearPatternMeasureType::CentralNeighbourDistance, "CentralNeighbourDistance"},
  }};
};

template <>
struct Korvane::EnumInfo<ModelCore::CircularPatternMeasureType> {
  static constexpr std::string_view TypeName = "ModelCore.CircularPatternMeasureType";
  static constexpr std::array<EnumMember<ModelCore::CircularPatternMeasureType>, 2> Members{{
      {ModelCore::CircularPatternMeasureType::TotalAngle, "TotalAngle"},
      {ModelCore::CircularPatternMeasureType::NeighbourAngle, "NeighbourAngle"},
  }};
};

template <>
struct Korvane::EnumInfo<ModelCore::CircularPatternOrientation> {
  static constexpr std::string_view TypeName = "ModelCore.CircularPatternOrientation";
  static constexpr std::array<EnumMember<ModelCore::CircularPatternOrientation>, 2> Members{{
      {ModelCore::CircularPatternOrientation::Absolute, "Absolute"},
      {ModelCore::CircularPatternOrientation::Rotated, "Rotated"},
  }};
};

template <>
struct Korvane::EnumInfo<ModelCore::SpaceMouseNavigationMode> {
  static constexpr std::string_view TypeName = "ModelCore.SpaceMouseNavigationMode";
  static constexpr std::array<EnumMember<ModelCore::SpaceMouseNavigationMode>, 2> Members{{
      {ModelCore::SpaceMouseNavigationMode::Object, "Object"},
      {ModelCore::SpaceMouseNavigationMode::Camera, "Camera"},
  }};
};

template <>
struct Korvane::EnumInfo<ModelCore::RemoteConfigurationID> {
  static constexpr std::string_view TypeName = "ModelCore.RemoteConfigurationID";
  // The underscores are part of the texts, so "AppTest_ABC" and "AppTest" are two different names
  // and a match has to be on the whole text, not on a prefix.
  static constexpr std::array<EnumMember<ModelCore::RemoteConfigurationID>, 4> Members{{
      {ModelCore::RemoteConfigurationID::AppTest, "AppTest"},
      {ModelCore::RemoteConfigurationID::AppTest_ABC, "AppTest_ABC"},
      {ModelCore::RemoteConfigurationID::AppTest_NotConstant, "AppTest_NotConstant"},
      {ModelCore::RemoteConfigurationID::BackgroundTest, "BackgroundTest"},
  }};
};
