/*
 * Holds the two versions of a design in conflict and carries out the user's decision.
 * CreateForWorkspace reads the storage's metadata and builds a local and a remote card, or returns
 * null when there is nothing to resolve. While the dialogs are open, metadata changes of that
 * design refresh the cards. Resolve closes the current workspace, then passes the strategy and the
 * copy's name to the sync controller and marks the conflict as resolved, which the flow reads to
 * decide whether to end.
 */
#include "AppLogic/Dashboard/SyncResolveConflictViewModel.h"

#include <algorithm>
#include <cctype>

#include "AppLogic/Analytics/AnalyticsHelper.h"
#include "AppLogic/Dashboard/DesignCardHelper.h"
#include "AppLogic/Workspace/WorkspaceKernelInterop.h"
#include "AppLogic/Workspace/WorkspaceStorage.h"
#include "ModelCore/Localization.h"
#include "ModelCore/MTProjectVersion.h"

namespace Korvane::Dashboard {

namespace {

using ModelCore::EditingPlatform;
using ModelCore::IMTProjectMetadata;
using ModelCore::Localization;
using Resolution = Analytics::ConflictResolveActionClicked::Resolution;

// Replaces the first {0} only and returns a text without one unchanged: "Version {0}" with "PC"
// gives "Version PC".
std::string WithPlaceholder(std::string text, const std::string& value) {
  if (auto at = text.find("{0}"); at != std::string::npos) text.replace(at, 3, value);
  return text;
}

// An unknown version counts as compatible, so a card is not marked as unusable merely because the
// number is missing.
ModelCore::ProjectCompatibility CompatibilityOf(std::optional<std::int64_t> version) {
  return version ? ModelCore::MTProjectVersion::GetCompatibilityWithRawProjectVersion(
                       *version, Workspace::WorkspaceKernelInterop::ProjectMode())
                 : ModelCore::ProjectCompatibility::Compatible;
}

// The storage knows a newer version on the service and the design's id there.
bool HasRemoteRevision(const IMTProjectMetadata& metadata) {
  return metadata.RemoteVersion() && !metadata.RemoteRevision().empty();
}

std::shared_ptr<DashboardItemProjectViewModel> LocalCard(const IMTProjectMetadata& metadata) {
  auto card = std::make_shared<DashboardItemProjectViewModel>(metadata.ProjectID(), metadata.Title(),
                                                              metadata.LastTouchedAt(),
                                                              CompatibilityOf(metadata.ProjectVersion()));
  card->SetThumbnails(Workspace::WorkspaceStorage::ThumbnailToUri(metadata.Thumbnails().LightPath),
                      Workspace::WorkspaceStorage::ThumbnailToUri(metadata.Thumbnails().DarkPath));
  return card;
}

// The service's listing gives the remote version's time and title only; its thumbnails and
// project version stay on the service. A version whose title is not known shows this one's.
std::shared_ptr<DashboardItemProjectViewModel> RemoteCard(const IMTProjectMetadata& metadata) {
  // An unknown remote time becomes a default DateTimeOffset, which IsLocalNewer compares like any
  // other. With no project version passed, the remote card counts as compatible.
  return std::make_shared<DashboardItemProjectViewModel>(metadata.ProjectID(),
                                                         metadata.RemoteTitle().value_or(metadata.Title()),
                                                         metadata.RemoteModifiedAt().value_or(DateTimeOffset{}),
                                                         CompatibilityOf(std::nullopt));
}

// The service does not record where a version was edited.
EditingPlatform EditedOnPlatform(const IMTProjectMetadata&) { return EditingPlatform::Unknown; }

Resolution ResolutionOf(ModelCore::SyncConflictResolutionStrategy strategy) {
  switch (strategy) {
    case ModelCore::SyncConflictResolutionStrategy::KeepLocal: return Resolution::KeepLocal;
    case ModelCore::SyncConflictResolutionStrategy::KeepRemote: return Resolution::KeepRemote;
    // KeepBoth shares the default, so the function returns a value for any strategy.
    default: return Resolution::KeepBoth;
  }
}

}  // namespace

std::shared_ptr<SyncResolveConflictViewModel> SyncResolveConflictViewModel::CreateForWorkspace(
    std::shared_ptr<ModelCore::IMTProjectStorage> storage, std::shared_ptr<Sync::ISyncController> syncController,
    const ModelCore::MTProjectID& projectID) {
  if (!storage) return nullptr;
  auto metadata = storage->GetProject(projectID);
  // RemoteProjectID is dereferenced below, so its absence must end here as well. The null result
  // tells the flow not to open a dialog.
  if (!metadata || !HasRemoteRevision(*metadata) || !metadata->RemoteProjectID()) return nullptr;
  auto viewModel = std::make_shared<SyncResolveConflictViewModel>(std::move(storage), std::move(syncController),
                                                                  projectID, *metadata->RemoteProjectID());
  // The order is fixed: index 0 is the local card and index 1 the remote one. ResetDuplicateName,
  // IsLocalNewer and OnProjectMetadataChanged rely on it.
  viewModel->_conflictingRevisions.Append(LocalCard(*metadata));
  viewModel->_conflictingRevisions.Append(RemoteCard(*metadata));
  viewModel->SetRemoteEditingPlatform(EditedOnPlatform(*metadata));
  Analytics::AnalyticsHelper::TrackConflictResolutionModalShown(projectID, viewModel->_remoteProjectID.Value);
  return viewModel;
}

SyncResolveConflictViewModel::SyncResolveConflictViewModel(std::shared_ptr<ModelCore::IMTProjectStorage> storage,
                                                           std::shared_ptr<Sync::ISyncController> syncController,
                                                           ModelCore::MTProjectID projectID,
                                                           ModelCore::MTRemoteProjectID remoteProjectID)
    : _storage(std::move(storage)),
      _syncController(std::move(syncController)),
      _projectID(std::move(projectID)),
      _remoteProjectID(std::move(remoteProjectID)) {
  // The handler holds a bare this, so the subscription must not outlive the object; Dispose drops
  // it as soon as the flow ends.
  if (_storage)
    _metadataChanged =
        _storage->ProjectMetadataChanged.Subscribe([this](ModelCore::MTProjectID id) { OnProjectMetadataChanged(id); });
}

SyncResolveConflictViewModel::~SyncResolveConflictViewModel() = default;

void SyncResolveConflictViewModel::SetConflictResolutionStrategy(Strategy value) {
  // IsKeepSelectedEnabled is announced along with the strategy, and only on a real change; without
  // it, bindings to that property would not be told.
  if (SetProperty(_strategy, value, "ConflictResolutionStrategy")) OnPropertyChanged("IsKeepSelectedEnabled");
}

// Proposes the local title, a space and the localized suffix: title "Song", format "({0})" and
// suffix "PC" would give "Song (PC)". The flow calls this each time it opens the dialog for
// keeping both, so an earlier edit of the name is discarded. Without cards the title part is
// empty.
void SyncResolveConflictViewModel::ResetDuplicateName() {
  const std::string title = _conflictingRevisions.Count() > 0 ? _conflictingRevisions[0]->Title() : std::string();
  SetDuplicateName(title + " " +
                   WithPlaceholder(Localization::LocalizedString("Sync.ResolveConflict.localVersionSuffixFormat"),
                                   Localization::LocalizedString("Sync.ResolveConflict.localVersionSuffix.Win")));
}

Task<void> SyncResolveConflictViewModel::Resolve() {
  Analytics::AnalyticsHelper::TrackConflictResolveActionClicked(_projectID, _remoteProjectID.Value,
                                                                ResolutionOf(_strategy));
  // The closing is awaited before the controller is called, so the decision is not applied while
  // the workspace is still being closed.
  auto closing = Workspace::WorkspaceKernelInterop::CloseCurrentWorkspace();
  co_await closing;
  // A name longer than the storage keeps would be refused by it; it is cut, not trimmed.
  const std::string name = _duplicateName ? DesignCardHelper::CutToMaximumNameLength(*_duplicateName) : std::string();
  // The name is passed with each strategy and is empty when none was set.
  if (_syncController) _syncController->ResolveConflictForProject(_projectID, _strategy, name);
  // Set last, since NextAfter ends the flow on it; while it is false, a closed confirmation leads
  // back to the selection.
  _isResolved = true;
}

std::string SyncResolveConflictViewModel::LocalHeader() {
  return WithPlaceholder(Localization::LocalizedString("Sync.ResolveConflict.Version.title"),
                         Localization::LocalizedString("Sync.ResolveConflict.ModifiedOnPC.local.Win"));
}

// The platform picks the inner text, which is then placed into the shared title format. Platforms
// without a case of their own use the Unknown text, and so does each remote card now, as
// EditedOnPlatform returns Unknown.
std::string SyncResolveConflictViewModel::RemoteHeader(EditingPlatform platform) {
  const char* key = "Sync.ResolveConflict.ModifiedOnUnknown.remote";
  switch (platform) {
    case EditingPlatform::IOS: key = "Sync.ResolveConflict.ModifiedOnIPad.remote"; break;
    case EditingPlatform::MacOS: key = "Sync.ResolveConflict.ModifiedOnMac.remote"; break;
    case EditingPlatform::Windows: key = "Sync.ResolveConflict.ModifiedOnPC.remote"; break;
    default: break;
  }
  return WithPlaceholder(Localization::LocalizedString("Sync.ResolveConflict.Version.title"),
                         Localization::LocalizedString(key));
}

std::string SyncResolveConflictViewModel::NewerBadgeText() {
  auto text = Localization::LocalizedString("Sync.ResolveConflict.newer");
  // Works byte by byte. In the C locale only ASCII letters change, so the bytes of other UTF-8
  // characters stay whole. Taking unsigned char matters because toupper is undefined for negative
  // values other than EOF.
  std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::toupper(c); });
  return text;
}

bool SyncResolveConflictViewModel::IsLocalNewer() const {
  // Without a pair to compare, the local version counts as the newer one.
  if (_conflictingRevisions.Count() < 2) return true;
  // Equal times show the badge on the local card.
  return _conflictingRevisions[0]->LastModifiedAt() >= _conflictingRevisions[1]->LastModifiedAt();
}

void SyncResolveConflictViewModel::OnProjectMetadataChanged(const ModelCore::MTProjectID& id) {
  // The storage raises this event with the id of the changed design, which may be another one.
  if (!(id == _projectID)) return;
  auto metadata = _storage->GetProject(_projectID);
  // If the remote revision is gone or the design can no longer be read, the cards keep their last
  // state.
  if (!metadata || !HasRemoteRevision(*metadata) || _conflictingRevisions.Count() < 2) return;
  // The local card is changed in place and only its title follows; the remote card is rebuilt and
  // put back at index 1, so that its time and title are both renewed.
  _conflictingRevisions[0]->SetTitle(metadata->Title());
  _conflictingRevisions.SetAt(1, RemoteCard(*metadata));
  SetRemoteEditingPlatform(EditedOnPlatform(*metadata));
}

// Stops the metadata updates only; the cards and the strategy stay readable for a dialog that
// still holds this object.
void SyncResolveConflictViewModel::Dispose() { _metadataChanged.Reset(); }

}  // namespace Korvane::Dashboard
