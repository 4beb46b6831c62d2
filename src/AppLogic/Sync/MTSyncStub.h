#pragma once

#include "ModelCore/MTSync.h"

namespace Korvane::Sync {

// The sync engine used when the component offers none: every operation does nothing.
class MTSyncStub : public ModelCore::IMTSync {
public:
  void SetReachable(bool) override {}
};

}  // namespace Korvane::Sync
