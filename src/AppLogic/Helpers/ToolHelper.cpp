/*
 * Hands out the on and off captions of four tool switches. The getters return references into one
 * function-local static, so a caller may keep them until the program's statics are destroyed.
 */
#include "AppLogic/Helpers/ToolHelper.h"

#include "ModelCore/Localization.h"

namespace Korvane::Helpers {

namespace {

struct SwitchTexts {
  ConfirmMenuSwitchText autoOrientation, copy, keepOriginals, replaceFaceOtherSide;
};

ConfirmMenuSwitchText Localized(const char* on, const char* off) {
  return {ModelCore::Localization::LocalizedString(on), ModelCore::Localization::LocalizedString(off)};
}

// All four are filled together, on the first read of any.
const SwitchTexts& Texts() {
  // Built once, even when threads race for the first call. The initialisers are positional and
  // must stay in the order of the SwitchTexts members.
  static const SwitchTexts texts{
      Localized("Tools.AutoOrientation.on.Win", "Tools.AutoOrientation.off.Win"),
      Localized("Tools.Copy.on.Win", "Tools.Copy.off.Win"),
      Localized("Tools.KeepOriginals.on", "Tools.KeepOriginals.off"),
      Localized("Tools.ReplaceFace.otherSide.on", "Tools.ReplaceFace.otherSide.off"),
  };
  return texts;
}

}  // namespace

const ConfirmMenuSwitchText& ToolHelper::AutoOrientationSwitchText() { return Texts().autoOrientation; }
const ConfirmMenuSwitchText& ToolHelper::CopySwitchText() { return Texts().copy; }
const ConfirmMenuSwitchText& ToolHelper::KeepOriginalsSwitchText() { return Texts().keepOriginals; }
const ConfirmMenuSwitchText& ToolHelper::ReplaceFaceOtherSideSwitchText() { return Texts().replaceFaceOtherSide; }

}  // namespace Korvane::Helpers
