/*
 * Looks up text keys in the localization module and converts the UTF-8 results to Qt strings for
 * the views.
 */
#include "Platform.UI/Texts.h"

#include "ModelCore/Localization.h"

namespace Korvane::Platform::UI {

QString Tr(std::string_view key) { return QString::fromStdString(ModelCore::Localization::LocalizedString(key)); }

QString TrPlural(std::string_view key, std::int64_t count) {
  return QString::fromStdString(ModelCore::Localization::LocalizedPluralString(key, count));
}

}  // namespace Korvane::Platform::UI
