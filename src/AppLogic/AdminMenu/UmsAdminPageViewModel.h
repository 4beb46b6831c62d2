#pragma once

#include <vector>

#include "AppLogic/Foundation/BindableBase.h"
#include "AppLogic/Preferences/PreferenceEnums.h"

namespace Korvane::AdminMenu {

using Preferences::AdminUMSAppPropertiesSyncState;

// The user-service page: how the next app-properties synchronisation runs (skipped, sent, or
// sent as an override).
class UmsAdminPageViewModel : public Foundation::BindableBase {
public:
  UmsAdminPageViewModel();

  std::vector<AdminUMSAppPropertiesSyncState> UserPropertiesSyncStates() const {
    return {AdminUMSAppPropertiesSyncState::No, AdminUMSAppPropertiesSyncState::Yes, AdminUMSAppPropertiesSyncState::Override};
  }
  AdminUMSAppPropertiesSyncState CurrentUserPropertiesSyncState() const { return _currentUserPropertiesSyncState; }
  void SetCurrentUserPropertiesSyncState(AdminUMSAppPropertiesSyncState value);

private:
  AdminUMSAppPropertiesSyncState _currentUserPropertiesSyncState;
};

}  // namespace Korvane::AdminMenu
