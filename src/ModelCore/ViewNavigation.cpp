#include "ModelCore/ViewNavigation.h"

#include <spdlog/spdlog.h>

#include "ModelCore/MTDebugLogger.h"
#include "ModelCore/UserDefaults.h"

namespace ModelCore {

namespace {
constexpr std::string_view kViewNavigationPreset = "viewNavigation.preset";
constexpr std::string_view kReverseZoomScrollDirection = "viewNavigation.reverseZoomScrollDirection";
}

ViewNavigationPreset MTViewNavigation::GetCurrentPreset() const {
  return UserDefaults::GetEnum<ViewNavigationPreset>(kViewNavigationPreset).value_or(ViewNavigationPreset::KorvaDefault);
}

void MTViewNavigation::SetCurrentPreset(ViewNavigationPreset preset, bool shouldTrack) {
  UserDefaults::SetEnum(kViewNavigationPreset, preset);
  if (!shouldTrack) return;
  std::string_view name = "unknown";
  for (const auto& member : Korvane::EnumInfo<ViewNavigationPreset>::Members)
    if (member.value == preset) name = member.name;
  MTDebugLogger::Logger()->info("tracked: view navigation preset set to {}", name);
}

bool MTViewNavigation::GetReverseZoomScrollDirection() const {
  return UserDefaults::GetBool(kReverseZoomScrollDirection).value_or(false);
}

void MTViewNavigation::SetReverseZoomScrollDirection(bool reversed) { UserDefaults::SetBool(kReverseZoomScrollDirection, reversed); }

}  // namespace ModelCore
