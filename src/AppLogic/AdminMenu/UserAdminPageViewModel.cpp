/*
 * Resets stored facts about the version history and the command search hint by writing through the
 * two objects given to the constructor. Either may be null, and the calls that need it then do
 * nothing.
 */
#include "AppLogic/AdminMenu/UserAdminPageViewModel.h"

namespace Korvane::AdminMenu {

UserAdminPageViewModel::UserAdminPageViewModel(std::shared_ptr<ModelCore::MTKorvaAppConfig> appConfig,
                                               std::shared_ptr<Preferences::AppVersionHandler> versionHandler)
    : _appConfig(std::move(appConfig)), _versionHandler(std::move(versionHandler)) {}

void UserAdminPageViewModel::EraseLastAppVersionUsed() {
  if (_versionHandler) _versionHandler->SetLastOpenedVersion(std::nullopt);
}

void UserAdminPageViewModel::EraseHasEverBeenUpdated() {
  if (_versionHandler) _versionHandler->SetHasEverBeenUpdated(false);
}

void UserAdminPageViewModel::EraseFirstOpenedAppVersion() {
  if (_versionHandler) _versionHandler->SetFirstOpenedVersion(std::nullopt);
}

void UserAdminPageViewModel::ResetSeenHotkeysAvailableFromCommandSearch() {
  if (!_appConfig) return;
  // The store is fetched on each call, and a missing one leaves the hint as it is.
  if (auto store = _appConfig->GetCommandStore()) store->SetHasSeenHotkeysAvailableFromCommandSearch(false);
}

}  // namespace Korvane::AdminMenu
