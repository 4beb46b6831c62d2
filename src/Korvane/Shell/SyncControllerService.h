#pragma once

#include <memory>

#include "AppLogic/App/StartupServices.h"

namespace Korvane::Shell {

// Makes the sync controller at start-up, over the account, the open design and the network checks.
class SyncControllerService : public App::ISyncControllerService {
public:
  void Init(std::shared_ptr<ModelCore::IMTSync> syncEngine) override;
};

}  // namespace Korvane::Shell
