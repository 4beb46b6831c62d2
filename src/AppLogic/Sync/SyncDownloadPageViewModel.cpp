/*
 * Drives a page that fetches one design: Init closes the open workspace, checks the storage,
 * subscribes to the engine's status reports and then has the engine schedule the design. From
 * there the reports move everything: OnProjectStatusChanged turns them into progress, a failure
 * display or a DownloadFinished event. Restart serves both the first start and a retry, so it
 * resets the whole display. Init has to succeed before reports arrive, and Deinit ends them.
 */
#include "AppLogic/Sync/SyncDownloadPageViewModel.h"

#include <algorithm>
#include <cmath>

#include "ModelCore/Localization.h"

namespace Korvane::Sync {

using ModelCore::Localization;
using ModelCore::ProgressIndicatorPhase;
using ModelCore::ProgressIndicatorStatus;
using ModelCore::SyncUIState;

SyncDownloadPageViewModel::SyncDownloadPageViewModel(std::shared_ptr<ModelCore::IMTProjectStorage> storage,
                                                     std::shared_ptr<ModelCore::IMTSync> sync,
                                                     std::shared_ptr<ISyncOpenDesign> openDesign,
                                                     ModelCore::ProjectMode projectMode)
    : _storage(std::move(storage)), _sync(std::move(sync)), _openDesign(std::move(openDesign)), _projectMode(projectMode) {}

SyncDownloadPageViewModel::~SyncDownloadPageViewModel() = default;

Task<bool> SyncDownloadPageViewModel::Init(ModelCore::MTProjectID projectID) {
  // Only this weak pointer crosses the wait, as the page may go while the workspace closes. Once
  // locked, `self` keeps the object alive to the end. An object not owned by a shared_ptr has an
  // empty weak pointer, and Init returns false.
  std::weak_ptr<SyncDownloadPageViewModel> weak = weak_from_this();
  if (_openDesign) {
    auto closing = _openDesign->CloseCurrentWorkspace();
    co_await closing;
  }
  auto self = weak.lock();
  if (!self || !_storage || !_sync || !_storage->CanAccessProject(projectID, false)) co_return false;
  auto metadata = _storage->GetProject(projectID);
  if (!metadata) co_return false;
  _projectID = projectID;
  _projectTitle = metadata->Title();
  _statusChanged = _sync->ProjectStatusChanged.Subscribe(
      [this](ModelCore::MTProjectID id, SyncUIState state, std::optional<float> progress, bool) {
        OnProjectStatusChanged(id, state, progress);
      });
  // Comes after the subscription, so the answer to this request reaches the handler.
  _sync->RequestProjectStatus(projectID);
  Restart();
  co_return true;
}

void SyncDownloadPageViewModel::Restart() {
  SetProperty(_title, Localization::LocalizedString("Sync.Editor.Download.downloading"), "Title");
  SetProperty(_description, _projectTitle, "Description");
  ModelCore::ProgressIndicatorState downloading;
  downloading.status = ProgressIndicatorStatus::Working;
  downloading.phase = ProgressIndicatorPhase::Sync_Downloading;
  downloading.totalUnitCount = 100;
  // With a total of 100 the count is the percentage itself. It has to go back to 0 here, since the
  // status handler never lowers it.
  downloading.currentUnitCount = 0;
  SetProperty(_progressState, downloading, "ProgressState");
  SetProperty(_isTryAgainButtonVisible, false, "IsTryAgainButtonVisible");
  if (_projectID && _sync) _sync->ScheduleProject(*_projectID);
}

void SyncDownloadPageViewModel::Deinit() { _statusChanged.Reset(); }

void SyncDownloadPageViewModel::OnProjectStatusChanged(const ModelCore::MTProjectID& id, SyncUIState state,
                                                       std::optional<float> progress) {
  if (!_projectID || !(id == *_projectID)) return;
  switch (state) {
    case SyncUIState::Downloading: {
      // The engine's fraction, kept to 0…1 (a value that is no number is not shown); to the nearest
      // percent, halves to even; the bar never moves back.
      if (!progress || !std::isfinite(*progress)) return;
      const double fraction = std::clamp(static_cast<double>(*progress), 0.0, 1.0);
      // A fraction of 0.125 gives 12.5 and so 12, while 0.375 gives 37.5 and so 38.
      const auto percent = static_cast<std::int32_t>(std::nearbyint(fraction * 100.0));
      auto next = _progressState;
      next.currentUnitCount = std::max(next.currentUnitCount, percent);
      SetProperty(_progressState, next, "ProgressState");
      return;
    }
    case SyncUIState::DownloadError: {
      SetProperty(_title, Localization::LocalizedString("Sync.Editor.Download.downloadFailed"), "Title");
      SetProperty(_description, Localization::LocalizedString("Sync.Editor.Download.downloadFailedMessage"), "Description");
      // Copied so that the count stays where the download stopped: 40 of 100 is still 40, now
      // marked Failed.
      auto failed = _progressState;
      failed.status = ProgressIndicatorStatus::Failed;
      SetProperty(_progressState, failed, "ProgressState");
      SetProperty(_isTryAgainButtonVisible, true, "IsTryAgainButtonVisible");
      return;
    }
    case SyncUIState::Synced: {
      // Without metadata no result is raised and the page waits for a further report. A design
      // that has no version is judged as version 0.
      auto metadata = _storage->GetProject(id);
      if (!metadata) return;
      const auto compatibility = ModelCore::MTProjectVersion::GetCompatibilityWithRawProjectVersion(
          metadata->ProjectVersion().value_or(0), _projectMode);
      DownloadFinished.Raise(id, compatibility == ModelCore::ProjectCompatibility::Compatible ? Result::Success
                                                                                              : Result::Incompatible);
      return;
    }
    case SyncUIState::BeingDeleted: DownloadFinished.Raise(id, Result::Cancel); return;
    case SyncUIState::Conflict: DownloadFinished.Raise(id, Result::Conflict); return;
    default: return;
  }
}

}  // namespace Korvane::Sync
