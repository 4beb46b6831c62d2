#pragma once

#include <memory>

#include "AppLogic/Sync/ISyncController.h"

namespace Korvane::Sync {

class SyncController {
public:
  // The one sync controller, or null before start-up has initialised sync.
  static std::shared_ptr<ISyncController> Instance();
  static void SetInstance(std::shared_ptr<ISyncController> controller);
};

}  // namespace Korvane::Sync
