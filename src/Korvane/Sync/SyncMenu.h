#pragma once

#include <memory>
#include <optional>

#include <QWidget>

#include "AppLogic/Sync/SyncMenuViewModel.h"
#include "Core/DateTimeOffset.h"
#include "Core/Event.h"
#include "Platform.UI/Bindings.h"

class QFrame;
class QLabel;
class QPushButton;
class QTimer;
class QToolButton;
class QVBoxLayout;

namespace Korvane::Platform::UI {
class Popup;
class ToggleSwitch;
}
namespace Korvane::UI::Controls {
class RotatingIcon;
}

namespace Korvane::Sync {

// The sync menu as the sync buttons' flyouts show it: the switch, the state icon and texts, the
// one primary action and the update button. While shown it refreshes its view model when the
// shown texts go stale (the retry countdown), with one timer set to that moment.
class SyncMenu : public QWidget {
  Q_OBJECT
public:
  explicit SyncMenu(QWidget* parent = nullptr);
  ~SyncMenu() override;

  const std::shared_ptr<SyncMenuViewModel>& ViewModel() const { return _viewModel; }
  void SetViewModel(std::shared_ptr<SyncMenuViewModel> viewModel);

  static Qt::Alignment GetContentHorizontalAlignment(bool isTextLeftAligned);
  static Qt::Alignment GetContentTextAlignment(bool isTextLeftAligned);

  // Made only while the view model shows the switch.
  Platform::UI::ToggleSwitch* Switch = nullptr;
  QFrame* SwitchSeparator = nullptr;
  UI::Controls::RotatingIcon* MenuIcon;
  QLabel* TitleText;
  QLabel* MessageText;
  QLabel* LastSyncedText;
  QPushButton* PrimaryButton;
  QPushButton* UpdateButton;
  // One-shot: fires when the shown texts go stale.
  QTimer* RefreshTimer;

protected:
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;

private:
  void Bind();
  void ArmTimer(const std::optional<DateTimeOffset>& validUntil);
  void ShowSwitch(bool shown);
  void ShowSwitchState();
  void ApplyAlignment();

  QVBoxLayout* _layout;
  QWidget* _switchRow = nullptr;
  bool _loaded = false;
  bool _showingSwitch = false;
  std::shared_ptr<SyncMenuViewModel> _viewModel;
  Subscription _validUntilDateChanged;
  Subscription _switchToggled;
  Platform::UI::Bindings _bindings;  // last: ends first
};

// The badge of a sync button: an icon over the button's face, showing the menu's badge icon and
// spinning while sync works.
UI::Controls::RotatingIcon* AddSyncBadge(QToolButton* button);
void ShowSyncBadge(UI::Controls::RotatingIcon* badge, const SyncMenuViewModel* viewModel);
// Opens the flyout below the button, right edges lined up (left edges near the window's left side).
void OpenSyncMenuFlyout(Platform::UI::Popup* flyout, QWidget* button);

}  // namespace Korvane::Sync
