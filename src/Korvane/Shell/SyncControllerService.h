#pragma once

#include <memory>

#include "AppLogic/App/StartupServices.h"
#include "AppLogic/Sync/ISyncAccount.h"

namespace Korvane::Shell {

// Makes the sync controller at start-up, over the account, the open design and the network checks.
class SyncControllerService : public App::ISyncControllerService {
public:
  void Init(std::shared_ptr<ModelCore::IMTSync> syncEngine) override;

  // The design open in the editor, as sync sees it.
  static std::shared_ptr<Sync::ISyncOpenDesign> OpenDesign();
};

}  // namespace Korvane::Shell
