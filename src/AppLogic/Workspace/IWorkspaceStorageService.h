#pragma once

#include "Core/Task.h"

namespace Korvane::Workspace {

// The design index as the start-up sequence calls it.
class IWorkspaceStorageService {
public:
  virtual ~IWorkspaceStorageService() = default;
  virtual Task<void> Init(bool awaitMigration) = 0;
  virtual bool IsInitialized() const = 0;
  // Not initialised because the disk has no space left.
  virtual bool IsDiskFull() const { return false; }
  virtual void StartObservingSyncNotifications() = 0;
};

}  // namespace Korvane::Workspace
