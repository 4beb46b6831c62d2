#include "Platform.UI/Texts.h"

#include "ModelCore/Localization.h"

namespace Korvane::Platform::UI {

QString Tr(std::string_view key) { return QString::fromStdString(ModelCore::Localization::LocalizedString(key)); }

}  // namespace Korvane::Platform::UI
