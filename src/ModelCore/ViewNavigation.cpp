/*
 * Backs the view-navigation settings with UserDefaults and keeps no copy of its own, so each
 * getter reads the stored value and supplies the default when there is none. Enumerations are
 * stored by member name, switches as booleans.
 */
#include "ModelCore/ViewNavigation.h"

#include <spdlog/spdlog.h>

#include "ModelCore/MTDebugLogger.h"
#include "ModelCore/UserDefaults.h"

namespace ModelCore {

namespace {
// These names are part of the stored keys: changing one leaves the earlier setting behind, and the
// getter falls back to its default.
constexpr std::string_view kViewNavigationPreset = "viewNavigation.preset";
constexpr std::string_view kReverseZoomScrollDirection = "viewNavigation.reverseZoomScrollDirection";
constexpr std::string_view kSpaceMouseNavigationMode = "viewNavigation.spaceMouseNavigationMode";
constexpr std::string_view kKeepHorizonLevel = "viewNavigation.keepHorizonLevel";
}

ViewNavigationPreset MTViewNavigation::GetCurrentPreset() const {
  return UserDefaults::GetEnum<ViewNavigationPreset>(kViewNavigationPreset).value_or(ViewNavigationPreset::KorvaDefault);
}

void MTViewNavigation::SetCurrentPreset(ViewNavigationPreset preset, bool shouldTrack) {
  // Stored whether or not the change is tracked. SetEnum writes nothing for a value that matches
  // no member, so the earlier preset then stays.
  UserDefaults::SetEnum(kViewNavigationPreset, preset);
  if (!shouldTrack) return;
  // Remains "unknown" in the log for a value that matches no member.
  std::string_view name = "unknown";
  for (const auto& member : Korvane::EnumInfo<ViewNavigationPreset>::Members)
    if (member.value == preset) name = member.name;
  MTDebugLogger::Logger()->info("tracked: view navigation preset set to {}", name);
}

bool MTViewNavigation::GetReverseZoomScrollDirection() const {
  return UserDefaults::GetBool(kReverseZoomScrollDirection).value_or(false);
}

void MTViewNavigation::SetReverseZoomScrollDirection(bool reversed) { UserDefaults::SetBool(kReverseZoomScrollDirection, reversed); }

// A stored text that names no mode also ends up as Object, since GetEnum returns none for it.
SpaceMouseNavigationMode MTViewNavigation::GetSpaceMouseNavigationMode() const {
  return UserDefaults::GetEnum<SpaceMouseNavigationMode>(kSpaceMouseNavigationMode).value_or(SpaceMouseNavigationMode::Object);
}

void MTViewNavigation::SetSpaceMouseNavigationMode(SpaceMouseNavigationMode mode) {
  UserDefaults::SetEnum(kSpaceMouseNavigationMode, mode);
}

bool MTViewNavigation::GetSpaceMouseKeepHorizonLevel() const { return UserDefaults::GetBool(kKeepHorizonLevel).value_or(false); }

void MTViewNavigation::SetSpaceMouseKeepHorizonLevel(bool keep) { UserDefaults::SetBool(kKeepHorizonLevel, keep); }

}  // namespace ModelCore
