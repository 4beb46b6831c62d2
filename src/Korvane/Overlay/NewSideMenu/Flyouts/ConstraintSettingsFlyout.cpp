/*
 * Builds a panel with an automatic-constraining switch and two mutually exclusive visibility rows,
 * and passes the user's changes to the view model. The switch works in both directions: a binding
 * on IsAutoConstraintsOn sets it, and its Toggled event writes back. The rows have no binding; the
 * constructor marks one from VisibilityModeIndex, and OnVisibilityOptionTapped moves the mark
 * later.
 */
#include "Korvane/Overlay/NewSideMenu/Flyouts/ConstraintSettingsFlyout.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "Korvane/Overlay/NewSideMenu/Flyouts/FlyoutRow.h"
#include "ModelCore/Localization.h"
#include "Platform.UI/ToggleSwitch.h"

namespace Korvane::Overlay::NewSideMenu::Flyouts {

namespace {
QString Q(const std::string& text) { return QString::fromStdString(text); }
}  // namespace

std::string ConstraintSettingsFlyout::AutoConstrainingText() {
  return ModelCore::Localization::LocalizedString("Overlay.SketchingSubMenu.ConstraintSettings.autoConstraints");
}
std::string ConstraintSettingsFlyout::VisibilitySectionTitleText() {
  return ModelCore::Localization::LocalizedString("Overlay.SketchingSubMenu.ConstraintSettings.Visibility.title");
}
std::string ConstraintSettingsFlyout::SelectionBasedVisibilityText() {
  return ModelCore::Localization::LocalizedString("Overlay.SketchingSubMenu.ConstraintSettings.Visibility.selectionBased");
}
std::string ConstraintSettingsFlyout::ShowAllVisibilityText() {
  return ModelCore::Localization::LocalizedString("Overlay.SketchingSubMenu.ConstraintSettings.Visibility.showAll");
}

ConstraintSettingsFlyout::ConstraintSettingsFlyout(std::shared_ptr<ConstraintSettingsFlyoutViewModel> viewModel, QWidget* parent)
    : QWidget(parent), _viewModel(std::move(viewModel)) {
  setObjectName("ConstraintSettingsFlyout");
  setMinimumWidth(260);
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(4, 8, 4, 6);
  column->setSpacing(2);
  auto* switchRow = new QHBoxLayout();
  switchRow->setContentsMargins(12, 0, 12, 4);
  auto* switchCaption = new QLabel(Q(AutoConstrainingText()), this);
  autoConstraintsSwitch = new Platform::UI::ToggleSwitch(this);
  autoConstraintsSwitch->setObjectName("autoConstraintsSwitch");
  autoConstraintsSwitch->setAccessibleName(switchCaption->text());
  switchRow->addWidget(switchCaption, 1);
  switchRow->addWidget(autoConstraintsSwitch);
  column->addLayout(switchRow);
  visibilityTitle = new QLabel(Q(VisibilitySectionTitleText()), this);
  QFont font = visibilityTitle->font();
  font.setBold(true);
  visibilityTitle->setFont(font);
  visibilityTitle->setContentsMargins(12, 10, 12, 4);
  column->addWidget(visibilityTitle);
  // The order here fixes what an index means: position 1 must stay the show-all text, because the
  // tap handler turns index 1 into true for the view model.
  const std::string texts[2] = {SelectionBasedVisibilityText(), ShowAllVisibilityText()};
  for (int i = 0; i < 2; ++i) {
    visibilityOptions[i] = new FlyoutRow(Q(texts[i]), this);
    connect(visibilityOptions[i], &QAbstractButton::clicked, this, [this, i] { OnVisibilityOptionTapped(i); });
    column->addWidget(visibilityOptions[i]);
  }
  // An index other than 0 or 1 would leave both rows unmarked.
  const int index = _viewModel->VisibilityModeIndex();
  for (int i = 0; i < 2; ++i) visibilityOptions[i]->SetIsSelected(i == index);

  // Bound before Toggled is subscribed, so a change that Bind itself makes to the switch is not
  // sent back to the view model.
  _bindings.Bind(_viewModel, "IsAutoConstraintsOn", [this] { autoConstraintsSwitch->SetIsOn(_viewModel->IsAutoConstraintsOn()); });
  // The view model sends the toggle only when the switch differs from the preference.
  _switchToggled = autoConstraintsSwitch->Toggled.Subscribe([this](bool on) { _viewModel->SetIsAutoConstraintsOn(on); });
}

// Both callbacks capture this, so they are dropped first. The switch is a child widget, deleted
// later by QWidget's destructor, and so still exists while its subscription is released.
ConstraintSettingsFlyout::~ConstraintSettingsFlyout() {
  _switchToggled = {};
  _bindings.Reset();
}

// Tapping row 1 unmarks row 0, marks row 1 and sends true; tapping row 0 sends false. A tap on the
// marked row changes nothing on screen but still calls the setter.
void ConstraintSettingsFlyout::OnVisibilityOptionTapped(int index) {
  for (int i = 0; i < 2; ++i) visibilityOptions[i]->SetIsSelected(i == index);
  _viewModel->SetIsShowAllConstraintsOn(index == 1);
}

}  // namespace Korvane::Overlay::NewSideMenu::Flyouts
