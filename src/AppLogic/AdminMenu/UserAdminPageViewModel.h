#pragma once

#include <memory>

#include "AppLogic/Foundation/BindableBase.h"
#include "AppLogic/Preferences/AppVersionHandler.h"
#include "ModelCore/MTKorvaAppConfig.h"

namespace Korvane::AdminMenu {

// The user page: forgets what this installation knows of its version history, and brings the
// command search's hotkeys hint back.
class UserAdminPageViewModel : public Foundation::BindableBase {
public:
  explicit UserAdminPageViewModel(std::shared_ptr<ModelCore::MTKorvaAppConfig> appConfig,
                                  std::shared_ptr<Preferences::AppVersionHandler> versionHandler =
                                      Preferences::AppVersionHandler::Instance());

  // Each stores its fact as absent (the empty text for the versions).
  void EraseLastAppVersionUsed();
  void EraseHasEverBeenUpdated();
  void EraseFirstOpenedAppVersion();
  void ResetSeenHotkeysAvailableFromCommandSearch();

private:
  std::shared_ptr<ModelCore::MTKorvaAppConfig> _appConfig;
  std::shared_ptr<Preferences::AppVersionHandler> _versionHandler;
};

}  // namespace Korvane::AdminMenu
