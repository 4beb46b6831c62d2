/*
 * Draws the sync state and the actions it offers, and holds the helpers for the button that opens
 * it. Property bindings copy the view model's values into the widgets, and clicks go back to it as
 * calls. Replacing the view model first cuts everything tied to the old one, then binds the new
 * one. The refresh timer and its date subscription exist only while the menu is shown, so both the
 * show event and a view model change set them up. The switch row is built and deleted on demand,
 * so its pointers may be null.
 */
#include "Korvane/Sync/SyncMenu.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <limits>

#include "Platform.UI/Popup.h"
#include "Platform.UI/Texts.h"
#include "Platform.UI/ToggleSwitch.h"
#include "UI.Controls/RotatingIcon.h"

namespace Korvane::Sync {

using Platform::UI::ShowIf;
using Platform::UI::Tr;

namespace {
// The line starts hidden, and a binding shows it once there is text. Plain text format keeps any
// markup characters in the text from being interpreted.
QLabel* TextLine(const char* name, QWidget* parent) {
  auto* label = new QLabel(parent);
  label->setObjectName(name);
  label->setTextFormat(Qt::PlainText);
  label->setWordWrap(true);
  label->hide();
  return label;
}
}  // namespace

SyncMenu::SyncMenu(QWidget* parent) : QWidget(parent) {
  setObjectName("SyncMenu");
  // With margins of 16 on both sides, the 300 wide menu leaves 268 for each line before it wraps.
  setFixedWidth(300);
  _layout = new QVBoxLayout(this);
  _layout->setContentsMargins(16, 16, 16, 16);
  _layout->setSpacing(8);

  MenuIcon = new UI::Controls::RotatingIcon(this);
  MenuIcon->setObjectName("MenuIcon");
  MenuIcon->setFixedSize(40, 40);
  _layout->addWidget(MenuIcon, 0, Qt::AlignHCenter);
  TitleText = TextLine("TitleText", this);
  TitleText->setProperty("textRole", "sectionTitle");
  _layout->addWidget(TitleText);
  MessageText = TextLine("MessageText", this);
  _layout->addWidget(MessageText);
  LastSyncedText = TextLine("LastSyncedText", this);
  LastSyncedText->setProperty("textRole", "caption");
  _layout->addWidget(LastSyncedText);
  _layout->addSpacing(4);

  PrimaryButton = new QPushButton(this);
  PrimaryButton->setObjectName("PrimaryButton");
  PrimaryButton->setProperty("accent", true);
  PrimaryButton->hide();
  _layout->addWidget(PrimaryButton);
  UpdateButton = new QPushButton(Tr("Dashboard.Settings.Sync.updateApp"), this);
  UpdateButton->setObjectName("UpdateButton");
  UpdateButton->hide();
  _layout->addWidget(UpdateButton);

  RefreshTimer = new QTimer(this);
  RefreshTimer->setObjectName("RefreshTimer");
  RefreshTimer->setSingleShot(true);
  // Update may move the view model's valid-until date. The date subscription then arms the timer
  // for the next moment, so the countdown goes on without a repeating timer.
  connect(RefreshTimer, &QTimer::timeout, this, [this] {
    RefreshTimer->stop();
    if (_viewModel) _viewModel->Update();
  });
  connect(PrimaryButton, &QPushButton::clicked, this, [this] {
    // The action may close the flyout and drop this menu's view model: keep it for the call.
    if (auto viewModel = _viewModel) viewModel->RunPrimaryButtonAction();
  });
  connect(UpdateButton, &QPushButton::clicked, this, [this] {
    if (auto viewModel = _viewModel) viewModel->UpdateApp();
  });
}

// The child widgets are deleted later, by the QWidget destructor. Ending the bindings and
// subscriptions here keeps a late notification from reaching a half-destroyed menu.
SyncMenu::~SyncMenu() {
  _bindings.Reset();
  _switchToggled.Reset();
  _validUntilDateChanged.Reset();
}

Qt::Alignment SyncMenu::GetContentHorizontalAlignment(bool isTextLeftAligned) {
  return isTextLeftAligned ? Qt::AlignLeft : Qt::AlignHCenter;
}

Qt::Alignment SyncMenu::GetContentTextAlignment(bool isTextLeftAligned) {
  return isTextLeftAligned ? Qt::AlignLeft : Qt::AlignHCenter;
}

// Setting the same view model again does nothing, and null is accepted. The old bindings must end
// before the pointer is replaced, as their callbacks hold a raw pointer to the old view model.
void SyncMenu::SetViewModel(std::shared_ptr<SyncMenuViewModel> viewModel) {
  if (viewModel == _viewModel) return;
  if (_viewModel) RefreshTimer->stop();
  _bindings.Reset();
  _switchToggled.Reset();
  _validUntilDateChanged.Reset();
  _viewModel = std::move(viewModel);
  Bind();
  // A hidden menu leaves the timer alone; showEvent arms it from the then current date.
  if (_viewModel && _loaded) {
    ArmTimer(_viewModel->ValidUntilDate());
    _validUntilDateChanged = _viewModel->ValidUntilDateChanged.Subscribe(
        [this](const std::optional<DateTimeOffset>& validUntil) { ArmTimer(validUntil); });
  }
}

void SyncMenu::Bind() {
  if (!_viewModel) {
    ShowSwitch(false);
    return;
  }
  // The callbacks capture this raw pointer. It stays valid because _viewModel owns the object and
  // SetViewModel resets the bindings before letting go of it.
  auto* vm = _viewModel.get();
  // The order of this binding and the next does not matter: ShowSwitchState returns while there is
  // no switch, and ShowSwitch sets the state itself when it builds one.
  _bindings.Bind(_viewModel, "IsSwitchVisible", [this, vm] { ShowSwitch(vm->IsSwitchVisible()); });
  _bindings.Bind(_viewModel, "IsSwitchedOn", [this] { ShowSwitchState(); });
  // Properties that affect the same widget share one callback, so its content and its visibility
  // are updated together.
  _bindings.Bind(_viewModel, {"PopoverIconKey", "ShouldAnimateIcon", "IsPopoverIconVisible"}, [this, vm] {
    MenuIcon->SetImageConfigurationKey(vm->PopoverIconKey());
    MenuIcon->SetIsRotating(vm->ShouldAnimateIcon());
    ShowIf(MenuIcon, vm->IsPopoverIconVisible());
  });
  _bindings.Bind(_viewModel, {"TitleText", "HasTitle"}, [this, vm] {
    TitleText->setText(QString::fromStdString(vm->TitleText()));
    ShowIf(TitleText, vm->HasTitle());
  });
  _bindings.Bind(_viewModel, {"MessageText", "HasMessage"}, [this, vm] {
    MessageText->setText(QString::fromStdString(vm->MessageText()));
    ShowIf(MessageText, vm->HasMessage());
  });
  _bindings.Bind(_viewModel, {"LastSyncedText", "HasLastSynced"}, [this, vm] {
    LastSyncedText->setText(QString::fromStdString(vm->LastSyncedText()));
    ShowIf(LastSyncedText, vm->HasLastSynced());
  });
  _bindings.Bind(_viewModel, {"PrimaryButtonText", "HasPrimaryButton", "IsPrimaryButtonEnabled"}, [this, vm] {
    PrimaryButton->setText(QString::fromStdString(vm->PrimaryButtonText()));
    PrimaryButton->setEnabled(vm->IsPrimaryButtonEnabled());
    ShowIf(PrimaryButton, vm->HasPrimaryButton());
  });
  _bindings.Bind(_viewModel, "HasUpdateButton", [this, vm] { ShowIf(UpdateButton, vm->HasUpdateButton()); });
  _bindings.Bind(_viewModel, "IsTextLeftAligned", [this] { ApplyAlignment(); });
}

// Without a view model the lines are centred.
void SyncMenu::ApplyAlignment() {
  const bool left = _viewModel && _viewModel->IsTextLeftAligned();
  // The lines span the menu's width (a wrapping label placed by the layout would shrink to its
  // shortest wrap), so their text alignment also places them.
  for (auto* text : {TitleText, MessageText, LastSyncedText})
    text->setAlignment(GetContentTextAlignment(left) | GetContentHorizontalAlignment(left) | Qt::AlignVCenter);
}

void SyncMenu::ShowSwitch(bool shown) {
  // The row's existence is the record of whether the switch is shown, so a repeated call with the
  // same value changes nothing.
  if (shown == (_switchRow != nullptr)) return;
  if (!shown) {
    _switchToggled.Reset();
    // The switch is a child of the row and is deleted with it; the separator is a child of the
    // menu and needs its own delete. The pointers are cleared because this method and
    // ShowSwitchState test them.
    delete _switchRow;
    delete SwitchSeparator;
    _switchRow = nullptr;
    Switch = nullptr;
    SwitchSeparator = nullptr;
    return;
  }
  _switchRow = new QWidget(this);
  _switchRow->setObjectName("SwitchRow");
  auto* row = new QHBoxLayout(_switchRow);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(12);
  auto* header = new QLabel(Tr("Dashboard.Settings.Sync.toggle"), _switchRow);
  header->setObjectName("SwitchHeader");
  row->addWidget(header, 1);
  Switch = new Platform::UI::ToggleSwitch(_switchRow);
  Switch->setObjectName("Switch");
  Switch->setAccessibleName(Tr("Dashboard.Settings.Sync.toggle"));
  row->addWidget(Switch);
  SwitchSeparator = new QFrame(this);
  SwitchSeparator->setObjectName("SwitchSeparator");
  SwitchSeparator->setFrameShape(QFrame::HLine);
  SwitchSeparator->setFrameShadow(QFrame::Plain);
  SwitchSeparator->setFixedHeight(1);
  QPalette palette = SwitchSeparator->palette();
  QColor color = palette.color(QPalette::WindowText);
  color.setAlphaF(0.15f);
  palette.setColor(QPalette::WindowText, color);
  SwitchSeparator->setPalette(palette);
  // The constructor has already filled the layout, so the row and its separator are inserted at
  // positions 0 and 1 to stand above the icon.
  _layout->insertWidget(0, _switchRow);
  _layout->insertWidget(1, SwitchSeparator);
  // The first state is set before the subscription below, so it is not taken for a toggle by the
  // user.
  ShowSwitchState();
  // The view model may put the switch back (turning sync off asks first): show what it holds then.
  _switchToggled = Switch->Toggled.Subscribe([this](bool on) {
    // Ignores changes that ShowSwitchState makes itself; otherwise showing the view model's value
    // would be written back to it as a user's choice.
    if (_showingSwitch) return;
    if (auto viewModel = _viewModel) viewModel->SetIsSwitchedOn(on);
    ShowSwitchState();
  });
}

void SyncMenu::ShowSwitchState() {
  if (!Switch || !_viewModel) return;
  _showingSwitch = true;
  Switch->SetIsOn(_viewModel->IsSwitchedOn());
  _showingSwitch = false;
}

// Replaces the running countdown. A date 90 seconds ahead gives a delay of 90000 ms; no date, a
// past one or one less than a millisecond away leaves the timer stopped.
void SyncMenu::ArmTimer(const std::optional<DateTimeOffset>& validUntil) {
  RefreshTimer->stop();
  if (!validUntil) return;
  const auto delay =
      std::chrono::duration_cast<std::chrono::milliseconds>(validUntil->UtcTime - DateTimeOffset::Now().UtcTime).count();
  if (delay <= 0) return;
  // QTimer takes an int, so the delay is capped at 2147483647 ms, about 24.8 days. For a later
  // date the timer fires early and the view model is simply updated sooner.
  RefreshTimer->start(static_cast<int>(std::min<std::int64_t>(delay, std::numeric_limits<int>::max())));
}

void SyncMenu::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // Qt can send further show events, for instance when a minimized window is restored. The flag
  // keeps a repeated one from subscribing again.
  if (_loaded) return;
  _loaded = true;
  if (!_viewModel) return;
  ArmTimer(_viewModel->ValidUntilDate());
  _validUntilDateChanged = _viewModel->ValidUntilDateChanged.Subscribe(
      [this](const std::optional<DateTimeOffset>& validUntil) { ArmTimer(validUntil); });
}

void SyncMenu::hideEvent(QHideEvent* event) {
  QWidget::hideEvent(event);
  if (!_loaded) return;
  _loaded = false;
  // A hidden menu needs no refresh. Dropping the date subscription too keeps a later date change
  // from starting the timer again.
  RefreshTimer->stop();
  _validUntilDateChanged.Reset();
}

UI::Controls::RotatingIcon* AddSyncBadge(QToolButton* button) {
  button->setMinimumSize(36, 32);
  auto* badge = new UI::Controls::RotatingIcon(button);
  badge->setObjectName("SyncBadge");
  // The badge covers the middle of the button, so it must let clicks through to it.
  badge->setAttribute(Qt::WA_TransparentForMouseEvents);
  badge->setFixedSize(20, 20);
  auto* layout = new QHBoxLayout(button);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(badge, 0, Qt::AlignCenter);
  return badge;
}

// A null view model leaves the badge as it was.
void ShowSyncBadge(UI::Controls::RotatingIcon* badge, const SyncMenuViewModel* viewModel) {
  if (!viewModel) return;
  badge->SetImageConfigurationKey(viewModel->BadgeIconKey());
  badge->SetIsRotating(viewModel->ShouldAnimateIcon());
}

// Does nothing if the flyout is already open. The flyout's parent must be an ancestor of the
// button, since mapTo translates into the parent's coordinates, in which the flyout is placed.
void OpenSyncMenuFlyout(Platform::UI::Popup* flyout, QWidget* button) {
  if (!flyout || flyout->IsOpen()) return;
  auto* host = flyout->parentWidget();
  // The content may have changed since the last opening, so the size is brought up to date before
  // the width is used for placing.
  flyout->adjustSize();
  const QPoint below = button->mapTo(host, QPoint(0, button->height() + 4));
  const int width = flyout->sizeHint().width();
  // A button near the left edge opens it rightwards from its own left edge.
  int x = below.x() + button->width() - width;
  // With a 300 wide flyout and a 36 wide button at 700, x is 436. For a button at 100 it would be
  // -164, so the flyout starts at 100 instead.
  if (x < 0) x = below.x();
  // The clamp keeps the right edge inside the parent: in one 380 wide, a start of 100 becomes 80.
  // If the parent is narrower than the flyout, the inner max keeps the upper bound at 0 and the
  // flyout starts at the left edge.
  flyout->Open(QPoint(std::clamp(x, 0, std::max(0, host->width() - width)), below.y()));
}

}  // namespace Korvane::Sync
