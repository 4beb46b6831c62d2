/*
 * Passes the calls of the service interface straight on to WorkspaceStorage's static functions and
 * keeps no state of its own, so separate instances all speak for the same storage.
 */
#pragma once

#include "AppLogic/Workspace/IWorkspaceStorageService.h"
#include "AppLogic/Workspace/WorkspaceStorage.h"

namespace Korvane::Workspace {

class WorkspaceStorageService : public IWorkspaceStorageService {
public:
  Task<void> Init(bool awaitMigration) override { return WorkspaceStorage::Init(awaitMigration); }
  bool IsInitialized() const override { return WorkspaceStorage::IsInitialized(); }
  bool IsDiskFull() const override { return WorkspaceStorage::IsDiskFull(); }
  void StartObservingSyncNotifications() override { WorkspaceStorage::StartObservingSyncNotifications(); }
};

}  // namespace Korvane::Workspace
