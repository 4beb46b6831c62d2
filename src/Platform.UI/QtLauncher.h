#pragma once

#include <string>

#include "Platform/AppModel/Launcher.h"

namespace Korvane::Platform::UI {

// Opens addresses with the desktop's default applications (QDesktopServices).
class QtLauncher : public AppModel::ILauncher {
public:
  Task<bool> LaunchUriAsync(const std::string& uri) override;
};

// The system clipboard's text.
class Clipboard {
public:
  static void SetText(const std::string& text);
  static std::string GetText();
};

}  // namespace Korvane::Platform::UI
