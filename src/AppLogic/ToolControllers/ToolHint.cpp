/*
 * Copies each localized text into the hint's own strings, so a hint already built keeps the
 * wording it looked up.
 */
#include "AppLogic/ToolControllers/ToolHint.h"

#include "ModelCore/Localization.h"

namespace Korvane::ToolControllers {

ToolHint::ToolHint(const char* title, std::initializer_list<const char*> instructions) {
  if (title) _title = ModelCore::Localization::LocalizedString(title);
  for (const char* key : instructions)
    if (key) _instructions.push_back(ModelCore::Localization::LocalizedString(key));
}

}  // namespace Korvane::ToolControllers
