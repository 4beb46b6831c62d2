/*
 * Defines the admin menu's pages, their display order and their name table. Display order is
 * independent of the numeric values: the menu starts with UMS, whose value is 8. A new page needs
 * an enum value, an entry in kAdminMenuEntries and a row in the EnumTable, with both array sizes
 * raised.
 */
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "Core/EnumInfo.h"

namespace Korvane::AdminMenu {

// The pages of the admin menu; each entry carries one as its tag. Nothing stores them.
enum class AdminPages : std::int32_t {
  // Zero is also what an unfilled slot of kAdminMenuEntries holds: a size of 12 with eleven
  // entries would compile and list Developer twice.
  Developer = 0,
  Camera = 1,
  Info = 2,
  OnboardingFlow = 3,
  OnboardingTutorial = 4,
  PostOnboarding = 5,
  RemoteConfiguration = 6,
  Sync = 7,
  UMS = 8,
  User = 9,
  Localization = 10,
};

// The entries of the menu, top to bottom.
inline constexpr std::array<AdminPages, 11> kAdminMenuEntries{
    AdminPages::UMS,  AdminPages::OnboardingFlow, AdminPages::OnboardingTutorial, AdminPages::PostOnboarding,
    AdminPages::RemoteConfiguration, AdminPages::User, AdminPages::Sync, AdminPages::Developer,
    AdminPages::Camera, AdminPages::Info, AdminPages::Localization};

}  // namespace Korvane::AdminMenu

template <>
struct Korvane::EnumTable<Korvane::AdminMenu::AdminPages> {
  using E = Korvane::AdminMenu::AdminPages;
  static constexpr std::string_view TypeName = "Korvane.AdminMenu.AdminPages";
  // Rows follow the numeric order, 0 to 10, not the order of the menu.
  static constexpr std::array<EnumMember<E>, 11> Members{{{E::Developer, "Developer"},
                                                          {E::Camera, "Camera"},
                                                          {E::Info, "Info"},
                                                          {E::OnboardingFlow, "OnboardingFlow"},
                                                          {E::OnboardingTutorial, "OnboardingTutorial"},
                                                          {E::PostOnboarding, "PostOnboarding"},
                                                          {E::RemoteConfiguration, "RemoteConfiguration"},
                                                          {E::Sync, "Sync"},
                                                          {E::UMS, "UMS"},
                                                          {E::User, "User"},
                                                          {E::Localization, "Localization"}}};
  // Has to move along when a page is added after Localization.
  static constexpr E Last = E::Localization;
};
