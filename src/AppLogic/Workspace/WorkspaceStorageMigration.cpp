// Adopting design folders of the legacy layout into the native storage, in batches.

#include "AppLogic/Analytics/AnalyticsHelper.h"
#include "AppLogic/Workspace/LegacyWorkspaceHandling.h"
#include "AppLogic/Workspace/WorkspaceStorage.h"
#include "AppLogic/Workspace/WorkspaceStorageState.h"
#include "Core/Async.h"

namespace Korvane::Workspace {

using Analytics::AnalyticsHelper;
using detail::CurrentUserID;
using detail::State;
using ModelCore::MTProjectStorage;

namespace {

// Waits for the run before it (which stops at its next check when the user changed), then
// adopts what the native storage does not know yet.
Task<void> RunMigration(Task<void> previous) {
  if (previous.IsValid() && !previous.IsCompleted()) {
    try {
      co_await previous;
    } catch (...) {
    }
  }
  auto storage = MTProjectStorage::Instance();
  auto userID = CurrentUserID();
  auto ids = storage ? storage->GetAllProjectIDs() : std::nullopt;
  if (!userID || !ids) co_return;
  // Stops when the user changed or the storage was torn down or made anew meanwhile.
  auto stillCurrent = [storage, userID] { return MTProjectStorage::Instance() == storage && CurrentUserID() == userID; };

  std::set<std::string> known;
  for (const auto& id : *ids) known.insert(id.Value);
  // The tasks are named: GCC mishandles temporaries inside a co_await expression.
  auto scan = RunOnThreadPool([known] {
    auto found = LegacyWorkspaceHandling::GetLegacyProjectIDs();
    for (const auto& id : known) found.erase(id);
    return found;
  });
  std::optional<std::set<std::string>> legacy;
  try {
    legacy = co_await scan;
  } catch (...) {
  }
  if (!legacy || legacy->empty() || !stillCurrent()) co_return;

  auto read = RunOnThreadPool(
      [legacy = *legacy, user = *userID] { return LegacyWorkspaceHandling::GetLegacyWorkspaces(legacy, user); });
  std::optional<std::vector<LegacyWorkspace>> workspaces;
  try {
    workspaces = co_await read;
  } catch (...) {
  }
  if (!workspaces || !stillCurrent()) co_return;

  AnalyticsHelper::TrackDesignStorageMigrationStarted(static_cast<std::int32_t>(ids->size()));
  std::int32_t invalidCount = 0;
  std::size_t next = 0;
  while (true) {
    for (std::size_t end = std::min(next + WorkspaceStorage::kMigrationBatchSize, workspaces->size()); next < end; ++next) {
      const auto& workspace = (*workspaces)[next];
      // Made or adopted since the scan: not a legacy design, and no failure.
      if (storage->GetProject(workspace.ProjectID)) continue;
      if (!storage->AdoptProjectAtPath(workspace.Path, workspace.ProjectID, workspace.Title, workspace.OwnerID,
                                       workspace.DateModified, workspace.ProjectVersion, true)) {
        ++invalidCount;
      } else if (workspace.LightThumbnailPath || workspace.DarkThumbnailPath) {
        storage->SetThumbnails(workspace.ProjectID, workspace.LightThumbnailPath.value_or("").string(),
                               workspace.DarkThumbnailPath.value_or("").string());
      }
    }
    if (next >= workspaces->size()) break;
    co_await Delay(WorkspaceStorage::kMigrationBatchPauseMs);
    if (!stillCurrent()) co_return;  // the rest waits for the next sign-in or start
  }
  if (invalidCount > 0) WorkspaceStorage::LegacyWorkspaceMigrationFailed.Raise();
  auto after = storage->GetAllProjectIDs();
  AnalyticsHelper::TrackDesignStorageMigrationFinished(after ? static_cast<std::int32_t>(after->size()) : 0, invalidCount);
}

}  // namespace

Task<void> WorkspaceStorage::MigrateLegacyWorkspaces() {
  auto& state = State();
  auto userID = CurrentUserID();
  if (state.migration.IsValid() && !state.migration.IsCompleted() && state.migrationJoinable &&
      state.migrationUserID == userID)
    return state.migration;
  auto previous = state.migration;
  state.migrationUserID = userID;
  state.migrationJoinable = true;
  state.migration = RunMigration(std::move(previous));
  return state.migration;
}

}  // namespace Korvane::Workspace
