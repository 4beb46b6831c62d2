#pragma once

#include <cstdint>
#include <memory>

#include "AppLogic/Sync/ISyncController.h"

namespace Korvane::Sync {

// The question whether to switch cloud sync on, as a modal asks it. Without a sync controller
// the answer is tracked and nothing is switched.
class JoinSyncViewModel {
public:
  enum class DisplayedFrom : std::int32_t { Dashboard = 0, Editor = 1, Settings = 2, Sharing = 3 };

  JoinSyncViewModel(DisplayedFrom displayedFrom, bool isModal, std::shared_ptr<ISyncController> syncController);

  DisplayedFrom Origin() const { return _displayedFrom; }
  bool IsModal() const { return _isModal; }
  bool OptedIn() const { return _optedIn; }
  void SetOptedIn(bool value) { _optedIn = value; }

  // The modal is on screen: tracked with its origin.
  void HandleDialogShown();
  void TrackJoinSyncModalShown() { HandleDialogShown(); }
  // The user accepted.
  void HandleDialogOptedIn() { _optedIn = true; }
  // The modal went away: the choice is tracked; an accepted one switches sync on when it is off.
  void HandleDialogDismissed();

private:
  DisplayedFrom _displayedFrom;
  bool _isModal;
  std::shared_ptr<ISyncController> _syncController;
  bool _optedIn = false;
};

}  // namespace Korvane::Sync
