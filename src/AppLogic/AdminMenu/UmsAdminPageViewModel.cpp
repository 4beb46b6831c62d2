/*
 * Mirrors the stored app-properties sync state: it is read once when the page is built and written
 * back only when SetProperty reports a change.
 */
#include "AppLogic/AdminMenu/UmsAdminPageViewModel.h"

#include "AppLogic/Preferences/UserPreferences.h"

namespace Korvane::AdminMenu {

using Preferences::UserPreferences;

UmsAdminPageViewModel::UmsAdminPageViewModel()
    : _currentUserPropertiesSyncState(UserPreferences::AdminUMSSyncAppProperties()) {}

void UmsAdminPageViewModel::SetCurrentUserPropertiesSyncState(AdminUMSAppPropertiesSyncState value) {
  if (SetProperty(_currentUserPropertiesSyncState, value, "CurrentUserPropertiesSyncState"))
    UserPreferences::SetAdminUMSSyncAppProperties(value);
}

}  // namespace Korvane::AdminMenu
