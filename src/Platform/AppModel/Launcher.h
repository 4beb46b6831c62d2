#pragma once

#include <memory>
#include <string>

#include "Core/Task.h"

namespace Korvane::Platform::AppModel {

// Opens addresses in the user's default applications (the browser for web pages).
class ILauncher {
public:
  virtual ~ILauncher() = default;
  // Whether the address was handed to an application.
  virtual Task<bool> LaunchUriAsync(const std::string& uri) = 0;
};

struct Launcher {
  // Answers false when the shell installed no launcher.
  static Task<bool> LaunchUriAsync(const std::string& uri);
  static std::shared_ptr<ILauncher> Current();
  static void SetCurrent(std::shared_ptr<ILauncher> launcher);
};

}  // namespace Korvane::Platform::AppModel
