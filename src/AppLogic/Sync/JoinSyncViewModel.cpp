#include "AppLogic/Sync/JoinSyncViewModel.h"

#include "AppLogic/Analytics/AnalyticsHelper.h"

namespace Korvane::Sync {

namespace {
using Analytics::JoinSyncModalShown;
using Analytics::JoinSyncOptionClicked;
using Analytics::SyncSettingChanged;

SyncSettingChanged::ChangedFrom ChangedFrom(JoinSyncViewModel::DisplayedFrom from) {
  switch (from) {
    case JoinSyncViewModel::DisplayedFrom::Dashboard: return SyncSettingChanged::ChangedFrom::Dashboard;
    case JoinSyncViewModel::DisplayedFrom::Settings: return SyncSettingChanged::ChangedFrom::Settings;
    default: return SyncSettingChanged::ChangedFrom::Editor;  // sharing happens in the editor
  }
}
}  // namespace

JoinSyncViewModel::JoinSyncViewModel(DisplayedFrom displayedFrom, bool isModal,
                                     std::shared_ptr<ISyncController> syncController)
    : _displayedFrom(displayedFrom), _isModal(isModal), _syncController(std::move(syncController)) {}

void JoinSyncViewModel::HandleDialogShown() {
  Analytics::AnalyticsHelper::TrackJoinSyncModalShown(static_cast<JoinSyncModalShown::DisplayedFrom>(_displayedFrom),
                                                      _isModal);
}

void JoinSyncViewModel::HandleDialogDismissed() {
  Analytics::AnalyticsHelper::TrackJoinSyncOptionClicked(
      _optedIn ? JoinSyncOptionClicked::Action::OptIn : JoinSyncOptionClicked::Action::NotNow,
      static_cast<JoinSyncOptionClicked::DisplayedFrom>(_displayedFrom), _isModal);
  if (!_optedIn || !_syncController || _syncController->IsEnabled()) return;
  Analytics::AnalyticsHelper::TrackSyncSettingChanged(true, ChangedFrom(_displayedFrom));
  _syncController->SetIsEnabled(true);
}

}  // namespace Korvane::Sync
