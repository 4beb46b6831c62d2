#pragma once

#include <memory>
#include <optional>
#include <string>

#include "AppLogic/Dashboard/DashboardItemProjectViewModel.h"
#include "AppLogic/Foundation/BindableBase.h"
#include "AppLogic/Sync/ISyncController.h"
#include "AppLogic/UI.Controls/ObservableVector.h"
#include "Core/Event.h"
#include "Core/Task.h"
#include "ModelCore/MTProjectStorage.h"
#include "ModelCore/MTRemoteProjectID.h"
#include "ModelCore/MTSync.h"

namespace Korvane::Dashboard {

using ConflictingRevisionCards = UI::Controls::ObservableVector<std::shared_ptr<DashboardItemProjectViewModel>>;

// The user's choice between the local and the remote version of a design in conflict, handed to
// the sync controller. UI thread only.
class SyncResolveConflictViewModel : public Foundation::BindableBase {
public:
  using Strategy = ModelCore::SyncConflictResolutionStrategy;

  // None when the design has no cloud counterpart to be in conflict with.
  static std::shared_ptr<SyncResolveConflictViewModel> CreateForWorkspace(
      std::shared_ptr<ModelCore::IMTProjectStorage> storage, std::shared_ptr<Sync::ISyncController> syncController,
      const ModelCore::MTProjectID& projectID);

  // Without a storage the cards stay as they are added.
  SyncResolveConflictViewModel(std::shared_ptr<ModelCore::IMTProjectStorage> storage,
                               std::shared_ptr<Sync::ISyncController> syncController, ModelCore::MTProjectID projectID,
                               ModelCore::MTRemoteProjectID remoteProjectID);
  ~SyncResolveConflictViewModel() override;

  // KeepBoth, the start value, stands for no version selected.
  Strategy ConflictResolutionStrategy() const { return _strategy; }
  void SetConflictResolutionStrategy(Strategy value);
  bool IsKeepSelectedEnabled() const { return _strategy != Strategy::KeepBoth; }

  const std::optional<std::string>& DuplicateName() const { return _duplicateName; }
  void SetDuplicateName(std::optional<std::string> value) { SetProperty(_duplicateName, std::move(value), "DuplicateName"); }
  // The local title with the local-version suffix.
  void ResetDuplicateName();

  ModelCore::EditingPlatform RemoteEditingPlatform() const { return _remoteEditingPlatform; }
  void SetRemoteEditingPlatform(ModelCore::EditingPlatform value) {
    SetProperty(_remoteEditingPlatform, value, "RemoteEditingPlatform");
  }

  // Index 0 the local version, index 1 the remote one.
  ConflictingRevisionCards& ConflictingRevisions() { return _conflictingRevisions; }
  const ModelCore::MTProjectID& ProjectID() const { return _projectID; }
  bool IsResolved() const { return _isResolved; }

  // Closes the design open in the editor, then hands the decision to the controller.
  Task<void> Resolve();

  // The texts of the selection dialog's headers.
  static std::string LocalHeader();
  static std::string RemoteHeader(ModelCore::EditingPlatform platform);
  static std::string NewerBadgeText();
  // Whether the local card carries the newer badge (the remote one does otherwise).
  bool IsLocalNewer() const;

  void Dispose();

private:
  void OnProjectMetadataChanged(const ModelCore::MTProjectID& id);

  std::shared_ptr<ModelCore::IMTProjectStorage> _storage;
  std::shared_ptr<Sync::ISyncController> _syncController;
  Strategy _strategy = Strategy::KeepBoth;
  std::optional<std::string> _duplicateName;
  ModelCore::EditingPlatform _remoteEditingPlatform = ModelCore::EditingPlatform::Unknown;
  ModelCore::MTProjectID _projectID;
  ModelCore::MTRemoteProjectID _remoteProjectID;
  bool _isResolved = false;
  ConflictingRevisionCards _conflictingRevisions;
  Subscription _metadataChanged;
};

}  // namespace Korvane::Dashboard
