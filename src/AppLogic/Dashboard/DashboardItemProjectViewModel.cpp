/*
 * Implements the state of a design card: setters store a value and announce the properties that
 * change with it, and IsEnabled and Banner are computed afresh from the stored fields on each
 * call. Because those two are derived, a setter for a field they read must also raise their names,
 * or bound views keep the old look. Sync state comes first in both; compatibility and the busy
 * flags count where the sync state does not settle the answer.
 */
#include "AppLogic/Dashboard/DashboardItemProjectViewModel.h"

#include "ModelCore/Localization.h"

namespace Korvane::Dashboard {

using ModelCore::Localization;
using ModelCore::ProjectCompatibility;
using ModelCore::SyncUIState;

namespace {

using Banner = DashboardItemViewModel::BannerConfiguration;
using State = DashboardItemViewModel::BannerState;

// Built once, on first use: the texts are not refreshed afterwards.
struct BannerTable {
  // The table is filled by position, so these names must stay in the order of the make calls
  // below; swapping two would compile and show the wrong banner.
  Banner conflict, localChange, uploading, remoteChange, downloading, uploadError, downloadError, incompatible;

  static const BannerTable& Get() {
    static const BannerTable table = [] {
      auto make = [](State state, const char* icon, const char* key) {
        return Banner{state, std::string(icon), Localization::LocalizedString(key)};
      };
      return BannerTable{
          make(State::Error, "sync_conflictBadge", "Sync.Cell.conflict"),
          make(State::Info, "sync_localChangesBadge", "Sync.Cell.localChange"),
          make(State::InfoRotating, "sync_syncingBadge", "Sync.Cell.uploading"),
          make(State::Info, "sync_remoteChangesBadge", "Sync.Cell.remoteChange"),
          make(State::InfoRotating, "sync_syncingBadge", "Sync.Cell.downloading"),
          make(State::Error, "sync_conflictBadge", "Sync.Cell.uploadError"),
          make(State::Error, "sync_conflictBadge", "Sync.Cell.downloadError"),
          make(State::Error, "sync_incompatibleBadge", "Dashboard.Designs.IncompatibleBadge.title"),
      };
    }();
    return table;
  }
};

}  // namespace

DashboardItemProjectViewModel::DashboardItemProjectViewModel(ModelCore::MTProjectID projectID, std::string title,
                                                             DateTimeOffset lastModifiedAt,
                                                             ProjectCompatibility compatibility)
    : _projectID(std::move(projectID)),
      _title(std::move(title)),
      _lastModifiedAt(lastModifiedAt),
      _projectCompatibility(compatibility) {}

// The newer card is the greater one: x at 10:00 against y at 09:00 gives 1. At equal times ids "a"
// and "b" give -1, so two different designs do not tie and the order stays stable between
// refreshes.
int DashboardItemProjectViewModel::DateComparer::Compare(const DashboardItemProjectViewModel& x,
                                                         const DashboardItemProjectViewModel& y) {
  if (x._lastModifiedAt == y._lastModifiedAt) {
    int order = x._projectID.Value.compare(y._projectID.Value);
    return order < 0 ? -1 : order > 0 ? 1 : 0;
  }
  return x._lastModifiedAt > y._lastModifiedAt ? 1 : -1;
}

// For example, 10:00 at +02:00 and 08:00 at +00:00 are the same instant, yet the second replaces
// the first and is announced.
void DashboardItemProjectViewModel::SetLastModifiedAt(DateTimeOffset value) {
  // Equal instants in another offset still change what the card shows.
  if (value == _lastModifiedAt && value.Offset == _lastModifiedAt.Offset) return;
  _lastModifiedAt = value;
  OnPropertyChanged("LastModifiedAt");
}

// Banner and IsEnabled both read the compatibility, so they are announced with it; an unchanged
// value raises nothing.
void DashboardItemProjectViewModel::SetCompatibility(ProjectCompatibility value) {
  if (!SetProperty(_projectCompatibility, value, "Compatibility")) return;
  OnPropertyChanged("Banner");
  OnPropertyChanged("IsEnabled");
}

void DashboardItemProjectViewModel::SetSyncState(std::optional<SyncUIState> value) {
  if (!SetProperty(_syncState, value, "SyncState")) return;
  OnPropertyChanged("Banner");
  OnPropertyChanged("IsEnabled");
}

// The stored value starts unset, which equals no configuration, so the first call is announced
// even when it brings an empty configuration.
void DashboardItemProjectViewModel::SetThumbnails(ThumbnailConfiguration configuration) {
  if (_thumbnails == configuration) return;
  _thumbnails = std::move(configuration);
  OnPropertyChanged("Thumbnails");
}

// Banner does not read this flag, so IsEnabled is the one derived property to announce.
void DashboardItemProjectViewModel::SetIsProcessing(bool value) {
  if (SetProperty(_isProcessing, value, "IsProcessing")) OnPropertyChanged("IsEnabled");
}

void DashboardItemProjectViewModel::SetIsCurrentlyAccessedBySync(bool value) {
  if (SetProperty(_isCurrentlyAccessedBySync, value, "IsCurrentlyAccessedBySync")) OnPropertyChanged("IsEnabled");
}

// One field drives both the bar's value and its visibility: an unset progress hides the bar and
// reads as 0, while a progress of 0 shows an empty bar.
void DashboardItemProjectViewModel::SetProgress(std::optional<double> value) {
  if (Foundation::PropertyValuesEqual(_progress, value)) return;
  _progress = value;
  OnPropertyChanged("ProgressBarValue");
  OnPropertyChanged("IsProgressBarVisible");
}

// The listed states disable the card whatever the other fields say. LocalChange, Uploading,
// UploadError and Synced fall through to the flags, so a design whose upload failed can still be
// opened, while one whose download failed cannot.
bool DashboardItemProjectViewModel::IsEnabled() const {
  if (_syncState) {
    switch (*_syncState) {
      case SyncUIState::Conflict:
      case SyncUIState::BeingDeleted:
      case SyncUIState::RemoteChange:
      case SyncUIState::Downloading:
      case SyncUIState::DownloadError:
        return false;
      default:
        break;
    }
  }
  return !_isProcessing && !_isCurrentlyAccessedBySync && !IsIncompatible();
}

// A sync banner hides the incompatible one: an incompatible design in LocalChange shows the local
// change banner, though IsEnabled is false for it. BeingDeleted and Synced have no banner of their
// own and leave the choice to compatibility.
DashboardItemViewModel::BannerConfiguration DashboardItemProjectViewModel::Banner() const {
  const auto& table = BannerTable::Get();
  if (_syncState) {
    switch (*_syncState) {
      case SyncUIState::Conflict: return table.conflict;
      case SyncUIState::LocalChange: return table.localChange;
      case SyncUIState::Uploading: return table.uploading;
      case SyncUIState::RemoteChange: return table.remoteChange;
      case SyncUIState::Downloading: return table.downloading;
      case SyncUIState::UploadError: return table.uploadError;
      case SyncUIState::DownloadError: return table.downloadError;
      case SyncUIState::BeingDeleted:
      case SyncUIState::Synced:
        break;
    }
  }
  return IsIncompatible() ? table.incompatible : BannerConfiguration{};
}

}  // namespace Korvane::Dashboard
