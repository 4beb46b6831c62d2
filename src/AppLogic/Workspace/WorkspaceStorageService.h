#pragma once

#include "AppLogic/App/StartupServices.h"
#include "AppLogic/Workspace/WorkspaceStorage.h"

namespace Korvane::Workspace {

// The design index as the start-up sequence calls it.
class WorkspaceStorageService : public App::IWorkspaceStorageService {
public:
  Task<void> Init(bool awaitMigration) override { return WorkspaceStorage::Init(awaitMigration); }
  bool IsInitialized() const override { return WorkspaceStorage::IsInitialized(); }
  bool IsDiskFull() const override { return WorkspaceStorage::IsDiskFull(); }
  void StartObservingSyncNotifications() override { WorkspaceStorage::StartObservingSyncNotifications(); }
};

}  // namespace Korvane::Workspace
