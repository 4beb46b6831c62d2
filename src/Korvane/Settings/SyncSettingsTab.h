#pragma once

#include <memory>
#include <optional>

#include "AppLogic/Settings/SettingsViewModel.h"
#include "Core/DateTimeOffset.h"
#include "Core/Dispatcher.h"
#include "Platform.UI/Bindings.h"
#include "Platform.UI/Page.h"
#include "Platform.UI/ViewLifetime.h"

class QLabel;
class QPushButton;

namespace Korvane::Platform::UI {
class ToggleSwitch;
}

namespace Korvane::Settings {

// The Sync tab: the settings dialog's sync menu laid out as a page — the switch, the state texts,
// sync now, update and, while sync is off and never ran, what sync is.
class SyncSettingsTab : public Platform::UI::Page {
  Q_OBJECT
public:
  static constexpr const char* kPageType = "SyncSettingsTab";

  explicit SyncSettingsTab(QWidget* parent = nullptr);
  ~SyncSettingsTab() override;

  const std::shared_ptr<SettingsViewModel>& ViewModel() const { return _viewModel; }

  Platform::UI::ToggleSwitch* SyncToggleSwitch;
  QLabel* TitleText;
  QLabel* MessageText;
  QLabel* LastSyncedText;
  QPushButton* PrimaryButton;
  QPushButton* UpdateButton;
  QLabel* SyncInfoTextBlock;

protected:
  void OnNavigatedTo(const Platform::UI::NavigationEventArgs& args) override;
  void OnNavigatedFrom(const Platform::UI::NavigationEventArgs& args) override;

private:
  void ArmTimer(const std::optional<DateTimeOffset>& validUntil);
  void StopTimer();
  FireAndForget ShowOptOutDialog(std::function<void()> onDisabled);

  Platform::UI::ViewLifetime _lifetime;
  std::shared_ptr<SettingsViewModel> _viewModel;
  std::optional<TimerId> _updateTimer;
  bool _showingSwitch = false;
  Subscription _switchToggled;
  Subscription _validUntilDateChanged;
  Subscription _optOutDialogRequested;
  Platform::UI::Bindings _bindings;  // last: ends first
};

}  // namespace Korvane::Settings
