#pragma once

#include <string>
#include <string_view>

namespace Korvane::Preferences {

// The local-settings containers of the application.
struct ContainerNames {
  static constexpr std::string_view kUserPreferences = "userPreferences";
  static constexpr std::string_view kApplicationPreferences = "applicationPreferences";
  static constexpr std::string_view kKernelPreferences = "kernelPreferences";
  static constexpr std::string_view kTutorialProgress = "tutorialProgress";

  // The container of one signed-in user.
  static std::string UserContainer(std::string_view userId) { return std::string(kUserPreferences) + "~" + std::string(userId); }
};

}  // namespace Korvane::Preferences
