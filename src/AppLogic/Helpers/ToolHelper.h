#pragma once

#include "AppLogic/Helpers/ConfirmMenuSwitchText.h"

namespace Korvane::Helpers {

// The switch captions the tools share. Resolved in the language active at first use and kept.
class ToolHelper {
public:
  static const ConfirmMenuSwitchText& AutoOrientationSwitchText();
  static const ConfirmMenuSwitchText& CopySwitchText();
  static const ConfirmMenuSwitchText& KeepOriginalsSwitchText();
  static const ConfirmMenuSwitchText& ReplaceFaceOtherSideSwitchText();
};

}  // namespace Korvane::Helpers
