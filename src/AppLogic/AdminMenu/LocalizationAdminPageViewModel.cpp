#include "AppLogic/AdminMenu/LocalizationAdminPageViewModel.h"

#include "AppLogic/Preferences/UserPreferences.h"

namespace Korvane::AdminMenu {

// No copy of its own: the stored option is the one shown, and the launch applies it.
ModelCore::LocalizationAdminOption LocalizationAdminPageViewModel::SelectedLocalizationAdminOption() const {
  return Preferences::UserPreferences::LocalizationAdminOption();
}

void LocalizationAdminPageViewModel::SetSelectedLocalizationAdminOption(ModelCore::LocalizationAdminOption value) {
  Preferences::UserPreferences::SetLocalizationAdminOption(value);
}

}  // namespace Korvane::AdminMenu
