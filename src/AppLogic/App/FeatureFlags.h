#pragma once

#include <cstdint>

namespace Korvane::App {

// Switches fixed when the application is built.
class FeatureFlags {
public:
  enum class FlagState : std::int32_t { Off = 0, On = 1, Dev = 2 };

  static constexpr FlagState localSyncEnv = FlagState::Off;
  static constexpr FlagState hotkeysCTAInCommandSearch = FlagState::On;
  static constexpr FlagState designHistoryEarlyAccess = FlagState::On;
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

}  // namespace Korvane::App
