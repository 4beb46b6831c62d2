/*
 * Answers the whole ISyncController interface without an engine or fields of its own, so callers
 * can use it like a real controller and need no null check.
 */
#pragma once

#include "AppLogic/Sync/ISyncController.h"

namespace Korvane::Sync {

// The sync controller while start-up has made none: sync is off and hidden, every request does nothing.
class SyncControllerStub : public ISyncController {
public:
  bool IsActive() const override { return false; }
  bool IsEnabled() const override { return false; }
  void SetIsEnabled(bool) override {}
  bool IsVisible() const override { return false; }
  bool IsInEditorSyncEnabled() const override { return false; }
  // The default value, which is also what SyncController's own field starts from.
  Sync::GlobalSyncState GlobalSyncState() const override { return {}; }
  void RestartSyncIfNeeded() override {}
  void TriggerSync() override {}
  void ResolveConflictForProject(const ModelCore::MTProjectID&, ModelCore::SyncConflictResolutionStrategy,
                                 const std::string&) override {}
  void TriggerSyncForProject(const ModelCore::MTProjectID&) override {}
  void UpdateChangeFlagsForProject(const ModelCore::MTProjectID&, ModelCore::ProjectChangeFlags) override {}
  void StartObservingInEditorSyncStateChangesForProject(const ModelCore::MTProjectID&) override {}
  void StopObservingInEditorSyncStateChangesForProject(const ModelCore::MTProjectID&) override {}
  void StopObservingInEditorSyncStateChangesForAll() override {}
  // Empty for each design, so a SyncMenuViewModel bound to one applies no new state.
  std::optional<InEditorSyncState> GetInEditorSyncStateForProject(const ModelCore::MTProjectID&) const override {
    return std::nullopt;
  }
  void AddSnapshotProviderForProject(const ModelCore::MTProjectID&, std::shared_ptr<IProjectSnapshotProvider>) override {}
  void RemoveSnapshotProviderForProject(const ModelCore::MTProjectID&) override {}
  Task<ProjectSnapshotAnswer> CreateSnapshotForProject(const ModelCore::MTProjectID&, bool,
                                                       std::shared_ptr<ModelCore::IMTCancellationToken>) override {
    // Being a coroutine, this hands back a task the caller awaits as with the real controller. The
    // snapshot is null, so the caller has to look at the error before it uses the first member.
    co_return ProjectSnapshotAnswer{nullptr, ModelCore::ProjectSnapshotError::NotOpenInStorage};
  }
};

}  // namespace Korvane::Sync
