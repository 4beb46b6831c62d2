/*
 * Gives the catalogue types their behaviour beyond plain data: text lookup by key, copying and the
 * choice of presentation.
 */
#include "AppLogic/Dashboard/DashboardContentItem.h"

#include "ModelCore/Localization.h"

namespace Korvane::Dashboard {

std::string DashboardLocalizableString::LocalizedString() const {
  return ModelCore::Localization::LocalizedString(OriginalString);
}

DashboardContentItem DashboardContentItem::Clone() const { return *this; }

std::optional<DashboardContentItem::IPresentation> DashboardContentItem::Presentation() const {
  if (ModalContent) return ModalPresentation{};
  // The action is copied, so the result can outlive the item.
  if (Action) return ActionPresentation{*Action};
  return std::nullopt;
}

}  // namespace Korvane::Dashboard
