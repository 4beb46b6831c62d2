/*
 * Builds the settings page for sync and ties it to the sync menu view model, which it reaches
 * through the SettingsViewModel handed over on navigation. The constructor lays out the widgets
 * and connects the two buttons; OnNavigatedTo binds texts, visibility and the switch to the menu's
 * properties, and OnNavigatedFrom undoes that. User input goes to the menu, and the bindings bring
 * the resulting state back to the widgets. One timer, re-armed when the menu's valid-until date
 * changes, asks the menu to update itself once that date arrives.
 */
#include "Korvane/Settings/SyncSettingsTab.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <chrono>

#include "AppLogic/App/DialogManager.h"
#include "Korvane/Sync/JoinSyncFlyout.h"
#include "Platform.UI/Texts.h"
#include "Platform.UI/ToggleSwitch.h"
#include "UI.Controls/Dialogs/SyncAlertDialogs.h"

namespace Korvane::Settings {

using Platform::UI::ShowIf;
using Platform::UI::Tr;

namespace {
// Plain text format keeps strings that come from the view model from being read as markup.
QLabel* TextLine(const char* name, QWidget* parent, QVBoxLayout* layout) {
  auto* label = new QLabel(parent);
  label->setObjectName(name);
  label->setTextFormat(Qt::PlainText);
  label->setWordWrap(true);
  layout->addWidget(label);
  return label;
}
}  // namespace

SyncSettingsTab::SyncSettingsTab(QWidget* parent) : Page(parent) {
  setObjectName("SyncSettingsTab");
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(8);
  auto* heading = new QLabel(Tr("Dashboard.Settings.Sync.title"), this);
  heading->setProperty("textRole", "sectionTitle");
  layout->addWidget(heading);

  auto* row = new QHBoxLayout();
  row->setSpacing(12);
  row->addWidget(new QLabel(Tr("Dashboard.Settings.Sync.toggle"), this), 1);
  SyncToggleSwitch = new Platform::UI::ToggleSwitch(this);
  SyncToggleSwitch->setObjectName("SyncToggleSwitch");
  SyncToggleSwitch->setAccessibleName(Tr("Dashboard.Settings.Sync.toggle"));
  row->addWidget(SyncToggleSwitch);
  layout->addLayout(row);
  layout->addSpacing(8);

  TitleText = TextLine("TitleText", this, layout);
  TitleText->setProperty("textRole", "bodyStrong");
  MessageText = TextLine("MessageText", this, layout);
  LastSyncedText = TextLine("LastSyncedText", this, layout);
  LastSyncedText->setProperty("textRole", "caption");

  auto* buttons = new QHBoxLayout();
  buttons->setSpacing(8);
  PrimaryButton = new QPushButton(this);
  PrimaryButton->setObjectName("PrimaryButton");
  UpdateButton = new QPushButton(Tr("Dashboard.Settings.Sync.updateApp"), this);
  UpdateButton->setObjectName("UpdateButton");
  buttons->addWidget(PrimaryButton);
  buttons->addWidget(UpdateButton);
  buttons->addStretch(1);
  layout->addLayout(buttons);

  SyncInfoTextBlock = Sync::MakeSyncInfoTextBlock(this);
  layout->addWidget(SyncInfoTextBlock);
  layout->addStretch(1);

  // The view model is looked up at each click because it arrives with OnNavigatedTo, after this
  // connection is made; a click before then does nothing.
  connect(PrimaryButton, &QPushButton::clicked, this, [this] {
    if (_viewModel && _viewModel->SyncMenuViewModel()) _viewModel->SyncMenuViewModel()->RunPrimaryButtonAction();
  });
  connect(UpdateButton, &QPushButton::clicked, this, [this] {
    if (_viewModel && _viewModel->SyncMenuViewModel()) _viewModel->SyncMenuViewModel()->UpdateApp();
  });
}

SyncSettingsTab::~SyncSettingsTab() {
  _lifetime.End();
  StopTimer();
  _bindings.Reset();
}

void SyncSettingsTab::OnNavigatedTo(const Platform::UI::NavigationEventArgs& args) {
  // The pointer form of any_cast gives null for a parameter of another type instead of throwing,
  // so such a navigation keeps the view model set earlier.
  if (auto* viewModel = std::any_cast<std::shared_ptr<SettingsViewModel>>(&args.Parameter)) _viewModel = *viewModel;
  auto menu = _viewModel ? _viewModel->SyncMenuViewModel() : nullptr;
  if (!menu) return;
  // The stored handlers hold the menu weakly: they do not extend its life, and they do nothing
  // once it is gone.
  std::weak_ptr<Sync::SyncMenuViewModel> weak = menu;
  auto showSwitch = [this, weak] {
    auto vm = weak.lock();
    if (!vm) return;
    // Marks the change as the page's own, so that a Toggled event raised by SetIsOn is not sent to
    // the menu as a user's choice.
    _showingSwitch = true;
    SyncToggleSwitch->SetIsOn(vm->IsSwitchedOn());
    _showingSwitch = false;
  };
  _bindings.Bind(menu, "IsSwitchedOn", showSwitch);
  _bindings.Bind(menu, {"TitleText", "HasTitle"}, [this, weak] {
    if (auto vm = weak.lock()) {
      TitleText->setText(QString::fromStdString(vm->TitleText()));
      ShowIf(TitleText, vm->HasTitle());
    }
  });
  _bindings.Bind(menu, {"MessageText", "HasMessage"}, [this, weak] {
    if (auto vm = weak.lock()) {
      MessageText->setText(QString::fromStdString(vm->MessageText()));
      ShowIf(MessageText, vm->HasMessage());
    }
  });
  _bindings.Bind(menu, {"LastSyncedText", "HasLastSynced"}, [this, weak] {
    if (auto vm = weak.lock()) {
      LastSyncedText->setText(QString::fromStdString(vm->LastSyncedText()));
      ShowIf(LastSyncedText, vm->HasLastSynced());
    }
  });
  _bindings.Bind(menu, {"PrimaryButtonText", "HasPrimaryButton", "IsPrimaryButtonEnabled"}, [this, weak] {
    if (auto vm = weak.lock()) {
      PrimaryButton->setText(QString::fromStdString(vm->PrimaryButtonText()));
      PrimaryButton->setEnabled(vm->IsPrimaryButtonEnabled());
      ShowIf(PrimaryButton, vm->HasPrimaryButton());
    }
  });
  _bindings.Bind(menu, "HasUpdateButton", [this, weak] {
    if (auto vm = weak.lock()) ShowIf(UpdateButton, vm->HasUpdateButton());
  });
  _bindings.Bind(menu, "ShouldShowSyncInfo", [this, weak] {
    if (auto vm = weak.lock()) ShowIf(SyncInfoTextBlock, vm->ShouldShowSyncInfo());
  });
  // The menu may put the switch back (turning off asks first): show what it holds afterwards.
  _switchToggled = SyncToggleSwitch->Toggled.Subscribe([this, weak, showSwitch](bool on) {
    // If the user switches off and the menu stays on while it asks, showSwitch sets the switch on
    // again, and the event from that ends here.
    if (_showingSwitch) return;
    if (auto vm = weak.lock()) vm->SetIsSwitchedOn(on);
    showSwitch();
  });

  // The subscription below reports later changes, so the date the menu already holds has to be
  // armed here.
  ArmTimer(menu->ValidUntilDate());
  _validUntilDateChanged = menu->ValidUntilDateChanged.Subscribe(
      [this](const std::optional<DateTimeOffset>& validUntil) { ArmTimer(validUntil); });
  _optOutDialogRequested = menu->OptOutDialogRequested.Subscribe(
      [this](const std::function<void()>& onDisabled) { ShowOptOutDialog(onDisabled); });
}

// Leaves _viewModel in place, so the buttons still reach the menu after the page is left.
void SyncSettingsTab::OnNavigatedFrom(const Platform::UI::NavigationEventArgs&) {
  StopTimer();
  _switchToggled.Reset();
  _validUntilDateChanged.Reset();
  _optOutDialogRequested.Reset();
  _bindings.Reset();
}

void SyncSettingsTab::StopTimer() {
  if (!_updateTimer) return;
  if (auto dispatcher = Dispatcher::Current()) dispatcher->Cancel(*_updateTimer);
  _updateTimer.reset();
}

// Replaces the pending timer, so no date cancels without arming. The delay is cut to whole
// milliseconds: 2.7 ms gives 2, while 0.7 ms gives 0 and, like a past date, arms nothing.
void SyncSettingsTab::ArmTimer(const std::optional<DateTimeOffset>& validUntil) {
  StopTimer();
  if (!validUntil) return;
  const auto delay =
      std::chrono::duration_cast<std::chrono::milliseconds>(validUntil->UtcTime - DateTimeOffset::Now().UtcTime).count();
  if (delay <= 0) return;
  _updateTimer = _lifetime.PostDelayed(delay, [this] {
    // The id is cleared before Update, which may change the date and arm a new timer; clearing it
    // afterwards would lose the new timer's id.
    _updateTimer.reset();
    if (_viewModel && _viewModel->SyncMenuViewModel()) _viewModel->SyncMenuViewModel()->Update();
  });
}

FireAndForget SyncSettingsTab::ShowOptOutDialog(std::function<void()> onDisabled) {
  // Replace closes the settings dialog, and this page with it, before the confirmation opens.
  auto dialog = UI::Controls::SyncAlertDialogs::CreateOptOutDialog(std::move(onDisabled));
  co_await App::DialogManager::TryShowAsync(dialog, App::DialogMode::Replace);
}

}  // namespace Korvane::Settings
