/*
 * Plays the sync controller from public fields that a test sets and reads. Switching sync on or
 * off goes to its own list and raises an event, while most requests become text entries in the
 * calls list. No syncing takes place: the state getters return what the test put in the fields,
 * whichever project is asked about.
 */
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "AppLogic/Sync/ISyncController.h"

namespace Korvane::Testing {

// Cloud sync as a switch; every set and every editor request is kept in order.
class FakeSyncController : public Sync::ISyncController {
public:
  explicit FakeSyncController(bool initiallyEnabled = true) : enabled(initiallyEnabled) {}
  bool IsEnabled() const override { return enabled; }
  // Records and raises even when the value equals the current one, so repeated sets show up in
  // sets. The field is updated first, so a listener reading IsEnabled sees the new value.
  void SetIsEnabled(bool value) override {
    sets.push_back(value);
    enabled = value;
    IsEnabledChanged.Raise(value);
  }
  bool IsVisible() const override { return visible; }
  bool IsActive() const override { return active; }
  // For the test's use: it raises the change event and leaves no entry in calls. Assigning the
  // field directly skips the event.
  void SetVisible(bool value) {
    visible = value;
    IsVisibleChanged.Raise(value);
  }
  bool IsInEditorSyncEnabled() const override { return inEditorSyncEnabled; }
  Sync::GlobalSyncState GlobalSyncState() const override { return globalState; }
  void RestartSyncIfNeeded() override { calls.push_back("RestartSyncIfNeeded"); }
  // Without a project the entry is the bare name; TriggerSyncForProject adds the ID after it.
  void TriggerSync() override { calls.push_back("TriggerSync"); }
  void ResolveConflictForProject(const ModelCore::MTProjectID& id, ModelCore::SyncConflictResolutionStrategy strategy,
                                 const std::string& duplicateName) override {
    // The strategy is written as its enum number. With ID "p1", strategy 1 and name "Copy" the
    // entry reads "ResolveConflict p1 1 Copy".
    calls.push_back("ResolveConflict " + id.Value + " " + std::to_string(static_cast<int>(strategy)) + " " +
                    duplicateName);
  }
  void StopObservingInEditorSyncStateChangesForAll() override { calls.push_back("StopObservingAll"); }
  std::optional<Sync::InEditorSyncState> GetInEditorSyncStateForProject(const ModelCore::MTProjectID&) const override {
    return inEditorState;
  }
  Task<Sync::ProjectSnapshotAnswer> CreateSnapshotForProject(const ModelCore::MTProjectID& id, bool,
                                                             std::shared_ptr<ModelCore::IMTCancellationToken>) override {
    calls.push_back("CreateSnapshot " + id.Value);
    // The answer is the same error with a null snapshot each time, even if a provider has been
    // added; a test that wants the provider's snapshot uses snapshotProvider itself.
    co_return Sync::ProjectSnapshotAnswer{nullptr, ModelCore::ProjectSnapshotError::NotOpenInStorage};
  }
  void AddSnapshotProviderForProject(const ModelCore::MTProjectID& id,
                                     std::shared_ptr<Sync::IProjectSnapshotProvider> provider) override {
    calls.push_back("AddSnapshotProvider " + id.Value);
    // One slot for all projects: adding a provider for a second project replaces the first.
    snapshotProvider = std::move(provider);
  }
  void RemoveSnapshotProviderForProject(const ModelCore::MTProjectID& id) override {
    calls.push_back("RemoveSnapshotProvider " + id.Value);
    // Clears the slot whatever the ID, so removing one project's provider also drops one added for
    // another.
    snapshotProvider = nullptr;
  }
  void StartObservingInEditorSyncStateChangesForProject(const ModelCore::MTProjectID& id) override {
    calls.push_back("StartObserving " + id.Value);
  }
  void StopObservingInEditorSyncStateChangesForProject(const ModelCore::MTProjectID& id) override {
    calls.push_back("StopObserving " + id.Value);
  }
  void UpdateChangeFlagsForProject(const ModelCore::MTProjectID& id, ModelCore::ProjectChangeFlags flags) override {
    // Combined flags appear as one decimal number, for example 5 for bits 1 and 4.
    calls.push_back("UpdateChangeFlags " + id.Value + " " + std::to_string(static_cast<unsigned>(flags)));
  }
  void TriggerSyncForProject(const ModelCore::MTProjectID& id) override {
    calls.push_back("TriggerSync " + id.Value);
    // Kept as an ID besides the text entry, so tests can compare projects without taking strings
    // apart.
    triggered.push_back(id);
  }

  // Starts from the constructor argument; that first value is not recorded in sets.
  bool enabled;
  bool visible = true;
  bool inEditorSyncEnabled = true;
  bool active = false;
  Sync::GlobalSyncState globalState;
  std::optional<Sync::InEditorSyncState> inEditorState;
  std::vector<ModelCore::MTProjectID> triggered;
  std::vector<bool> sets;
  std::vector<std::string> calls;
  std::shared_ptr<Sync::IProjectSnapshotProvider> snapshotProvider;
};

}  // namespace Korvane::Testing
