#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "AppLogic/Foundation/BindableBase.h"
#include "AppLogic/Sync/ISyncController.h"
#include "Core/DateTimeOffset.h"
#include "Core/Event.h"
#include "Core/Task.h"
#include "ModelCore/MTProjectID.h"

namespace Korvane::Sync {

// The sync menu: the switch, the state texts and the one action that fits the moment, over the
// sync controller. Without a design it mirrors the account-wide state; with one, the design's own
// state together with the account-wide one. UI thread only.
class SyncMenuViewModel : public Foundation::BindableBase {
public:
  enum class Placement : std::int32_t { Dashboard = 0, DashboardSettings = 1, Editor = 2, EditorSettings = 3 };

  SyncMenuViewModel(std::shared_ptr<ISyncController> syncController, std::optional<ModelCore::MTProjectID> projectID,
                    Placement placement);

  const std::optional<ModelCore::MTProjectID>& ProjectID() const { return _projectID; }
  // Starts observing the new design (and stops the old one) and shows its state.
  void SetProjectID(std::optional<ModelCore::MTProjectID> value);
  Placement GetPlacement() const { return _placement; }

  bool IsSwitchedOn() const { return _isSwitchedOn; }
  // A user's change: switches sync through the controller, or asks the host to confirm turning it off.
  void SetIsSwitchedOn(bool value);
  bool IsSwitchVisible() const { return _isSwitchVisible; }
  const std::string& BadgeIconKey() const { return _badgeIconKey; }
  const std::string& PopoverIconKey() const { return _popoverIconKey; }
  bool ShouldAnimateIcon() const { return _shouldAnimateIcon; }
  bool IsPopoverIconVisible() const { return _isPopoverIconVisible; }
  const std::string& TitleText() const { return _titleText; }
  const std::string& MessageText() const { return _messageText; }
  const std::string& LastSyncedText() const { return _lastSyncedText; }
  const std::string& PrimaryButtonText() const { return _primaryButtonText; }
  bool IsPrimaryButtonEnabled() const { return _isPrimaryButtonEnabled; }
  bool HasUpdateButton() const { return _hasUpdateButton; }
  bool IsTextLeftAligned() const { return _isTextLeftAligned; }
  bool HasTitle() const { return !_titleText.empty(); }
  bool HasMessage() const { return !_messageText.empty(); }
  bool HasLastSynced() const { return !_lastSyncedText.empty(); }
  bool HasPrimaryButton() const { return !_primaryButtonText.empty(); }
  // Sync is off and nothing was ever synced: the settings tab explains sync.
  bool ShouldShowSyncInfo() const;
  // When the shown texts go stale (the retry countdown); none while they stay true.
  const std::optional<DateTimeOffset>& ValidUntilDate() const { return _validUntilDate; }

  // Recomputes the shown state from the controller's last report.
  void Update();
  const std::function<void()>& PrimaryButtonAction() const { return _primaryButtonAction; }
  void RunPrimaryButtonAction();
  void TriggerSync();
  // Opens the update page; not awaited by its callers.
  FireAndForget UpdateApp();
  void Dispose();

  Event<const std::optional<DateTimeOffset>&> ValidUntilDateChanged;
  // The shown design, or none for all designs.
  Event<const std::optional<ModelCore::MTProjectID>&> SyncTriggered;
  Event<> AppUpdateRequested;
  Event<> ConflictResolutionRequested;
  Event<> DownloadRequested;
  // The user switched sync off and must confirm first; the argument records the change once sync is off.
  Event<const std::function<void()>&> OptOutDialogRequested;

#if KORVANE_INTERNAL_BUILD
  // Stands in for the wall clock.
  void SetNowForTesting(std::function<DateTimeOffset()> now) { _now = std::move(now); }
  void SetShouldShowOptOutDialogForTesting(std::function<bool()> ask) { _shouldShowOptOutDialog = std::move(ask); }
#endif

private:
  struct UIState {
    std::string BadgeIconKey;
    std::string PopoverIconKey;
    bool ShouldAnimateIcon = false;
    bool IsPopoverIconVisible = true;
    std::string TitleText;
    std::string MessageText;
    std::string LastSyncedText;
    std::string PrimaryButtonText;
    std::function<void()> PrimaryButtonAction;
    bool IsPrimaryButtonEnabled = false;
    bool HasUpdateButton = false;
    bool IsTextLeftAligned = false;
    std::optional<DateTimeOffset> ValidUntilDate;
  };

  UIState GlobalUIState();
  // None while the design's state is unknown: the menu keeps what it shows.
  std::optional<UIState> InEditorUIState();
  std::string ProgressTitle() const;
  void SetRetry(UIState& state) const;
  std::string RetryText(DateTimeOffset nextRetry) const;
  void Apply(UIState state);
  void MirrorSwitch(bool value);
  void OnInEditorSyncStateChanged(const ModelCore::MTProjectID& projectID, const InEditorSyncState& state);

  std::shared_ptr<ISyncController> _syncController;
  std::optional<ModelCore::MTProjectID> _projectID;
  Placement _placement;
  std::function<DateTimeOffset()> _now = [] { return DateTimeOffset::Now(); };
  std::function<bool()> _shouldShowOptOutDialog;
  GlobalSyncState _globalSyncState;
  std::optional<InEditorSyncState> _inEditorSyncState;
  bool _suppressSwitchChange = false;
  bool _isSwitchedOn = false;
  bool _isSwitchVisible = true;
  std::string _badgeIconKey;
  std::string _popoverIconKey;
  bool _shouldAnimateIcon = false;
  bool _isPopoverIconVisible = true;
  std::string _titleText;
  std::string _messageText;
  std::string _lastSyncedText;
  std::string _primaryButtonText;
  std::function<void()> _primaryButtonAction;
  bool _isPrimaryButtonEnabled = false;
  bool _hasUpdateButton = false;
  bool _isTextLeftAligned = false;
  std::optional<DateTimeOffset> _validUntilDate;
  std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
  Subscription _isEnabledChanged;
  Subscription _globalSyncStateChanged;
  Subscription _inEditorSyncStateChanged;
  bool _disposed = false;
};

}  // namespace Korvane::Sync
