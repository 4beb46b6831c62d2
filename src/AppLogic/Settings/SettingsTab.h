/*
 * Gives the settings tabs and placements fixed numbers, with a table of names for code that
 * handles enums generically.
 */
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "Core/EnumInfo.h"

namespace Korvane::Settings {

// The settings dialog's tabs; the tag of each navigation item.
enum class SettingsTab : std::int32_t { General = 0, Sync = 1, Account = 2 };

// Where the settings dialog was opened.
enum class SettingsPlacement : std::int32_t { Dashboard = 0, Editor = 1 };

}  // namespace Korvane::Settings

template <>
struct Korvane::EnumTable<Korvane::Settings::SettingsTab> {
  using E = Korvane::Settings::SettingsTab;
  static constexpr std::string_view TypeName = "Korvane.Settings.SettingsTab";
  // The array's length is written out, so a new tab needs the count and a row changed together.
  static constexpr std::array<EnumMember<E>, 3> Members{{{E::General, "General"}, {E::Sync, "Sync"}, {E::Account, "Account"}}};
  // Has to move along when a tab is added after Account.
  static constexpr E Last = E::Account;
};

template <>
struct Korvane::EnumTable<Korvane::Settings::SettingsPlacement> {
  using E = Korvane::Settings::SettingsPlacement;
  static constexpr std::string_view TypeName = "Korvane.Settings.SettingsPlacement";
  static constexpr std::array<EnumMember<E>, 2> Members{{{E::Dashboard, "Dashboard"}, {E::Editor, "Editor"}}};
  // Names the highest placement, and so follows the enum as it grows.
  static constexpr E Last = E::Editor;
};
