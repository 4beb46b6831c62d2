#pragma once

#include <memory>

#include "AppLogic/Sync/ProjectSnapshotResult.h"
#include "Core/Task.h"
#include "ModelCore/IMTProjectSnapshot.h"
#include "ModelCore/MTProjectID.h"

namespace Korvane::Sync {

// Whoever has a design open gives the sync engine its snapshots.
class IProjectSnapshotProvider {
public:
  virtual ~IProjectSnapshotProvider() = default;
  virtual Task<std::shared_ptr<ProjectSnapshotResult>> GetSnapshotForProject(
      ModelCore::MTProjectID projectID, bool isIterativeEnabledForUser, bool isForceBlocking,
      std::shared_ptr<ModelCore::IMTCancellationToken> cancelToken) = 0;
};

}  // namespace Korvane::Sync
