#pragma once

#include <cstdint>
#include <memory>

#include "AppLogic/Sync/ISyncController.h"
#include "Core/Event.h"

namespace Korvane::Sync {

// The invitation to switch cloud sync on, as a flyout (the dashboard's) or as a modal (the
// enable-sync dialog) asks it. Without a sync controller the answer is tracked and nothing is
// switched.
class JoinSyncViewModel {
public:
  enum class DisplayedFrom : std::int32_t { Dashboard = 0, Editor = 1, Settings = 2, Sharing = 3 };

  JoinSyncViewModel(DisplayedFrom displayedFrom, bool isModal, std::shared_ptr<ISyncController> syncController);

  DisplayedFrom Origin() const { return _displayedFrom; }
  bool IsModal() const { return _isModal; }
  bool OptedIn() const { return _optedIn; }
  void SetOptedIn(bool value) { _optedIn = value; }

  // The flyout form: shown, accepted (the host is asked to close it), gone. Going applies an
  // accepted answer, and the next showing starts afresh.
  void HandleFlyoutShown() { TrackJoinSyncModalShown(); }
  void HandleFlyoutOptedIn();
  void HandleFlyoutDisappeared();

  // The dialog form; the dialog closes itself.
  void HandleDialogShown() { TrackJoinSyncModalShown(); }
  void HandleDialogOptedIn() { _optedIn = true; }
  void HandleDialogDismissed();

  // Sends "join_sync_modal_shown"; the enable-sync dialog calls it when it opens.
  void TrackJoinSyncModalShown();

  Event<> JoinSyncFlyoutHideRequested;

private:
  void TrackJoinSyncOptionClicked(bool didOptIn);
  // Switches sync on for an accepted answer while it is off.
  void ApplyOptIn(bool flyout);

  DisplayedFrom _displayedFrom;
  bool _isModal;
  std::shared_ptr<ISyncController> _syncController;
  bool _optedIn = false;
};

}  // namespace Korvane::Sync
