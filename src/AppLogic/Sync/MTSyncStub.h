#pragma once

#include "ModelCore/MTSync.h"

namespace Korvane::Sync {

// The sync engine used when the component offers none: every operation does nothing.
class MTSyncStub : public ModelCore::IMTSync {
public:
  void SetReachable(bool) override {}
  void TryRemoveFailedShareForProject(const ModelCore::MTProjectID&) override {}
};

}  // namespace Korvane::Sync
