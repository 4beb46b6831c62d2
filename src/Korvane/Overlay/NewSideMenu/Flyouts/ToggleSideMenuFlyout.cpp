/*
 * Keeps a switch and its caption in step with a view model. A change of IsToggled moves the switch
 * and then the caption, a change of either text renews only the caption, and a flip of the switch
 * is handed to OnSwitchFlipped.
 */
#include "Korvane/Overlay/NewSideMenu/Flyouts/ToggleSideMenuFlyout.h"

#include <QHBoxLayout>
#include <QLabel>

#include "Platform.UI/ToggleSwitch.h"

namespace Korvane::Overlay::NewSideMenu::Flyouts {

ToggleSideMenuFlyout::ToggleSideMenuFlyout(std::shared_ptr<ToggleSideMenuFlyoutViewModel> viewModel, QWidget* parent)
    : QWidget(parent), _viewModel(std::move(viewModel)) {
  setObjectName("ToggleSideMenuFlyout");
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(12, 10, 12, 10);
  row->setSpacing(12);
  caption = new QLabel(this);
  caption->setObjectName("ToggleCaption");
  caption->setMinimumWidth(120);
  toggleSwitch = new Platform::UI::ToggleSwitch(this);
  toggleSwitch->setObjectName("toggleSwitch");
  row->addWidget(caption, 1);
  row->addWidget(toggleSwitch);
  _bindings.Bind(_viewModel, "IsToggled", [this] {
    // The switch is set first, since UpdateCaption picks the text from its state.
    toggleSwitch->SetIsOn(_viewModel->IsToggled());
    UpdateCaption();
  });
  _bindings.Bind(_viewModel, {"TextOn", "TextOff"}, [this] { UpdateCaption(); });
  // A state the binding pushed equals IsToggled and is no flip.
  _toggled = toggleSwitch->Toggled.Subscribe([this](bool on) { _viewModel->OnSwitchFlipped(on); });
}

ToggleSideMenuFlyout::~ToggleSideMenuFlyout() {
  _toggled = {};
  _bindings.Reset();
}

void ToggleSideMenuFlyout::UpdateCaption() {
  const auto& text = toggleSwitch->IsOn() ? _viewModel->TextOn() : _viewModel->TextOff();
  // A text that is not set gives an empty caption and accessible name.
  caption->setText(QString::fromStdString(text.value_or("")));
  toggleSwitch->setAccessibleName(caption->text());
}

}  // namespace Korvane::Overlay::NewSideMenu::Flyouts
