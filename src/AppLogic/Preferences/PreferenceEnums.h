/*
 * Defines small enumerations with fixed 32-bit values and, for each, an EnumTable specialization
 * that gives its type name, its members with their names, and its last member. Generic enum code
 * can then turn values into text and back without knowing the type. An enumeration and its table
 * must change together.
 */
#pragma once

// Enumerations of neighbouring areas and of the platform that the preference catalogue stores.

#include <array>
#include <cstdint>
#include <string_view>

#include "Core/EnumInfo.h"

namespace Korvane::Preferences {

// Same names and numbers as the XAML enumeration that its table names.
enum class ElementTheme : std::int32_t { Default = 0, Light = 1, Dark = 2 };
enum class AdminUMSAppPropertiesSyncState : std::int32_t { No = 0, Yes = 1, Override = 2 };
// Drawing modes of the classic sketch menus, remembered through the component's pen handler.
enum class LineDrawingMode : std::int32_t { Automatic = 0, Line = 1, Arc = 2 };
enum class SplineDrawingMode : std::int32_t { ControlPoint = 0, FitPoint = 1 };
enum class RectangleDrawingMode : std::int32_t { Center = 0, Diagonal = 1, ThreePointsDirect = 2, ThreePointsFitting = 3 };
// The values are positions, not side counts: Hexagon is 2, and no member has four or seven sides.
enum class PolygonDrawingMode : std::int32_t { Triangle = 0, Pentagon = 1, Hexagon = 2, Octagon = 3 };

}  // namespace Korvane::Preferences

// Specialized outside Korvane::Preferences because the primary template belongs to Korvane, and a
// specialization must sit in a namespace that encloses it.
template <>
struct Korvane::EnumTable<Korvane::Preferences::ElementTheme> {
  using E = Korvane::Preferences::ElementTheme;
  static constexpr std::string_view TypeName = "Windows.UI.Xaml.ElementTheme";
  // The array size is written by hand: too small does not compile, while too large leaves a zeroed
  // entry at the end.
  static constexpr std::array<EnumMember<E>, 3> Members{{{E::Default, "Default"}, {E::Light, "Light"}, {E::Dark, "Dark"}}};
  // Has to move when a member is added after Dark.
  static constexpr E Last = E::Dark;
};

template <>
struct Korvane::EnumTable<Korvane::Preferences::AdminUMSAppPropertiesSyncState> {
  using E = Korvane::Preferences::AdminUMSAppPropertiesSyncState;
  static constexpr std::string_view TypeName = "Korvane.AdminMenu.AdminUMSAppPropertiesSyncState";
  // Renaming a string here changes what a by-name store writes and can read back.
  static constexpr std::array<EnumMember<E>, 3> Members{{{E::No, "No"}, {E::Yes, "Yes"}, {E::Override, "Override"}}};
  static constexpr E Last = E::Override;
};

template <>
struct Korvane::EnumTable<Korvane::Preferences::LineDrawingMode> {
  using E = Korvane::Preferences::LineDrawingMode;
  // The type name is spelled out and leaves off the Preferences namespace, so it does not follow
  // the C++ type when that moves.
  static constexpr std::string_view TypeName = "Korvane.LineDrawingMode";
  static constexpr std::array<EnumMember<E>, 3> Members{{{E::Automatic, "Automatic"}, {E::Line, "Line"}, {E::Arc, "Arc"}}};
  static constexpr E Last = E::Arc;
};

template <>
struct Korvane::EnumTable<Korvane::Preferences::SplineDrawingMode> {
  using E = Korvane::Preferences::SplineDrawingMode;
  static constexpr std::string_view TypeName = "Korvane.SplineDrawingMode";
  static constexpr std::array<EnumMember<E>, 2> Members{{{E::ControlPoint, "ControlPoint"}, {E::FitPoint, "FitPoint"}}};
  static constexpr E Last = E::FitPoint;
};

template <>
struct Korvane::EnumTable<Korvane::Preferences::RectangleDrawingMode> {
  using E = Korvane::Preferences::RectangleDrawingMode;
  static constexpr std::string_view TypeName = "Korvane.RectangleDrawingMode";
  // Stored in the lower-first form, ThreePointsDirect becomes "threePointsDirect", which
  // GetEnumByName still matches because it ignores case.
  static constexpr std::array<EnumMember<E>, 4> Members{{{E::Center, "Center"},
                                                         {E::Diagonal, "Diagonal"},
                                                         {E::ThreePointsDirect, "ThreePointsDirect"},
                                                         {E::ThreePointsFitting, "ThreePointsFitting"}}};
  static constexpr E Last = E::ThreePointsFitting;
};

template <>
struct Korvane::EnumTable<Korvane::Preferences::PolygonDrawingMode> {
  using E = Korvane::Preferences::PolygonDrawingMode;
  static constexpr std::string_view TypeName = "Korvane.PolygonDrawingMode";
  // Listed in value order, like the other tables here, so each entry's index equals its numeric
  // value.
  static constexpr std::array<EnumMember<E>, 4> Members{
      {{E::Triangle, "Triangle"}, {E::Pentagon, "Pentagon"}, {E::Hexagon, "Hexagon"}, {E::Octagon, "Octagon"}}};
  static constexpr E Last = E::Octagon;
};
