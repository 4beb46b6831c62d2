#pragma once

#include <cstdint>

namespace Korvane::Foundation {

// Switches fixed when the application is built.
class FeatureFlags {
public:
  enum class FlagState : std::int32_t { Off = 0, On = 1, Dev = 2 };

  static constexpr FlagState localSyncEnv = FlagState::Off;
  static constexpr FlagState hotkeysCTAInCommandSearch = FlagState::On;
#if KORVANE_INTERNAL_BUILD
  // Dev in internal builds lets the admin-menu gestures open the menu; release builds keep it closed.
  static constexpr FlagState designHistoryEarlyAccess = FlagState::Dev;
#else
  static constexpr FlagState designHistoryEarlyAccess = FlagState::On;
#endif
  static constexpr FlagState viewProjection = FlagState::Off;
  static constexpr FlagState loggingOnboardingCamera = FlagState::Off;
  static constexpr FlagState spaceMouseBridge = FlagState::Off;
  static constexpr FlagState iPadNavigationPresetSwitch = FlagState::On;
  static constexpr FlagState testFolders = FlagState::Off;
  static constexpr FlagState customFrontView = FlagState::Off;
  static constexpr FlagState dashboardTreeView = FlagState::Off;
  static constexpr FlagState singleEngine = FlagState::Off;

  // Only On counts as enabled; Dev builds of a feature stay off.
  static bool IsEnabled(FlagState state);
};

}  // namespace Korvane::Foundation
