/*
 * Carries the user's answer to the sync invitation into analytics and, when accepted, into the
 * sync controller. The flyout and the dialog share one path: the answer is stored in _optedIn, and
 * on closing it is tracked first and then applied by ApplyOptIn.
 */
#include "AppLogic/Sync/JoinSyncViewModel.h"

#include "AppLogic/Analytics/AnalyticsHelper.h"

namespace Korvane::Sync {

namespace {
using Analytics::JoinSyncModalShown;
using Analytics::JoinSyncOptionClicked;
using Analytics::SyncSettingChanged;
}  // namespace

JoinSyncViewModel::JoinSyncViewModel(DisplayedFrom displayedFrom, bool isModal,
                                     std::shared_ptr<ISyncController> syncController)
    : _displayedFrom(displayedFrom), _isModal(isModal), _syncController(std::move(syncController)) {}

void JoinSyncViewModel::TrackJoinSyncModalShown() {
  // The cast carries over the bare number, so both DisplayedFrom enums must keep matching values.
  Analytics::AnalyticsHelper::TrackJoinSyncModalShown(static_cast<JoinSyncModalShown::DisplayedFrom>(_displayedFrom),
                                                      _isModal);
}

void JoinSyncViewModel::TrackJoinSyncOptionClicked(bool didOptIn) {
  Analytics::AnalyticsHelper::TrackJoinSyncOptionClicked(
      didOptIn ? JoinSyncOptionClicked::Action::TestSync : JoinSyncOptionClicked::Action::NotNow,
      static_cast<JoinSyncOptionClicked::DisplayedFrom>(_displayedFrom), _isModal);
}

void JoinSyncViewModel::ApplyOptIn(bool flyout) {
  // With sync already on, neither the analytics event nor the switch is repeated.
  if (!_optedIn || !_syncController || _syncController->IsEnabled()) return;
  // The flyout shows on the dashboard or in the editor, the dialog on the dashboard or elsewhere.
  SyncSettingChanged::ChangedFrom from;
  // Origins outside the pair fall to the second choice: Sharing counts as Dashboard for a flyout
  // and as Settings for a dialog.
  if (flyout)
    from = _displayedFrom == DisplayedFrom::Editor ? SyncSettingChanged::ChangedFrom::Editor
                                                   : SyncSettingChanged::ChangedFrom::Dashboard;
  else
    from = _displayedFrom == DisplayedFrom::Dashboard ? SyncSettingChanged::ChangedFrom::Dashboard
                                                      : SyncSettingChanged::ChangedFrom::Settings;
  Analytics::AnalyticsHelper::TrackSyncSettingChanged(true, from);
  _syncController->SetIsEnabled(true);
}

void JoinSyncViewModel::HandleFlyoutOptedIn() {
  _optedIn = true;
  JoinSyncFlyoutHideRequested.Raise();
}

void JoinSyncViewModel::HandleFlyoutDisappeared() {
  TrackJoinSyncOptionClicked(_optedIn);
  ApplyOptIn(true);
  // Cleared last, because both calls above still read the answer.
  _optedIn = false;
}

void JoinSyncViewModel::HandleDialogDismissed() {
  TrackJoinSyncOptionClicked(_optedIn);
  ApplyOptIn(false);
}

}  // namespace Korvane::Sync
