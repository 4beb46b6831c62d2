/*
 * Builds a settings page from a view model and ties each control to one of its properties. The
 * page is empty until SetViewModel() arrives, which runs Build() once; from then on bindings carry
 * model changes to the controls, and events or two-way bindings carry user input back. Separately,
 * showing and hiding the page switch the model's own event subscription on and off, with
 * _subscribed keeping the two calls paired.
 */
#include "Korvane/Overlay/TitleBar/AppearanceMenu.h"

#include <cmath>

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "AppLogic/Preferences/KernelPreferences.h"
#include "Korvane/Overlay/NewSideMenu/Flyouts/FlyoutRow.h"
#include "Korvane/Overlay/TitleBar/OptionListView.h"
#include "Korvane/Overlay/TitleBar/ViewsPageParts.h"
#include "Platform.UI/ApplicationStyle.h"
#include "Platform.UI/Slider.h"
#include "Platform.UI/ToggleSwitch.h"

namespace Korvane::Overlay::TitleBar {

using ModelCore::Preference;
using VM = NewSideMenu::ViewsSideMenuFlyoutViewModel;

AppearanceMenu::AppearanceMenu() { setObjectName("AppearanceMenu"); }

// The handlers capture this page and use its widgets, so they are released before the view model
// is told to stop. The last call does nothing when hiding the page has already unsubscribed.
AppearanceMenu::~AppearanceMenu() {
  _bindings.Reset();
  _subscriptions.clear();
  Unsubscribe();
}

// Only the first non-null view model is taken. Build() would otherwise add a second layout and a
// second set of controls and handlers.
void AppearanceMenu::SetViewModel(std::shared_ptr<ViewModelType> viewModel) {
  if (_viewModel || !viewModel) return;
  _viewModel = std::move(viewModel);
  Build();
  // Shown before its view model came: it follows the component from now.
  if (isVisible()) Subscribe();
}

// Gives the list position, so the order in which Build() adds the two entries must stay radius
// only first, then radius and diameter.
int AppearanceMenu::AnnotationModeIndex() const {
  return Preferences::KernelPreferences::IsPreferenceEnabled(Preference::ShowRadiusOnly) ? 0 : 1;
}

void AppearanceMenu::CircularAnnotationModeSelected(int index) {
  if (_viewModel) _viewModel->SetShowRadiusAnnotationsOnly(index == 0);
}

// Needs _viewModel to be set, because the bindings and the stripe options read it without a check.
// Parts appear from top to bottom in the order they are added to the column.
void AppearanceMenu::Build() {
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(4);

  // Field of view: the narrow end is nearly orthographic.
  FieldOfViewSection = new QWidget(this);
  FieldOfViewSection->setObjectName("FieldOfViewSection");
  auto* fov = new QVBoxLayout(FieldOfViewSection);
  fov->setContentsMargins(12, 6, 12, 4);
  fov->setSpacing(2);
  fieldOfViewValue = new QLabel(FieldOfViewSection);
  fieldOfViewValue->setObjectName("FieldOfViewValue");
  fieldOfViewValue->setAlignment(Qt::AlignHCenter);
  fov->addWidget(fieldOfViewValue);
  fieldOfViewSlider = new Platform::UI::Slider(FieldOfViewSection);
  fieldOfViewSlider->setObjectName("FieldOfViewSlider");
  // The range of 10 to 120 is in place before the binding below hands the slider a value.
  fieldOfViewSlider->SetMinimum(kFieldOfViewMinimum);
  fieldOfViewSlider->SetMaximum(kFieldOfViewMaximum);
  fieldOfViewSlider->SetStepFrequency(1);
  fov->addWidget(fieldOfViewSlider);
  auto* ends = new QHBoxLayout();
  ends->addWidget(new QLabel(Text("Menubar.View.fieldOfView.ortho"), FieldOfViewSection));
  ends->addStretch(1);
  ends->addWidget(new QLabel(Text("Menubar.View.fieldOfView.perspective"), FieldOfViewSection));
  fov->addLayout(ends);
  column->addWidget(FieldOfViewSection);
  _bindings.Bind(_viewModel, "Fov", [this] {
    const double value = _viewModel->Fov();
    fieldOfViewValue->setText(QString::number(value));
    // Marks the change as coming from the model, so the ValueChanged handler below doesn't write
    // it back. Without the flag, a value the slider adjusted to its own range or step could
    // overwrite the model's.
    _showingFov = true;
    fieldOfViewSlider->SetValue(value);
    _showingFov = false;
  });
  // The second argument is the new value. Each user change goes to the model at once, while the
  // release handler below reports that the manipulation is finished.
  _subscriptions.push_back(fieldOfViewSlider->ValueChanged.Subscribe([this](double, double value) {
    if (!_showingFov) _viewModel->SetFov(value);
  }));
  // The end of a drag keeps the view, changed or not.
  _subscriptions.push_back(fieldOfViewSlider->PointerReleased.Subscribe(
      [this](const Platform::AppModel::PointerEvent&) { _viewModel->OnAppearanceSettingManipulationCompleted(); }));

  SeparatorBeforeShowHiddenEdgesSection = Separator(this, "SeparatorBeforeShowHiddenEdgesSection");
  column->addWidget(SeparatorBeforeShowHiddenEdgesSection);
  // Adds one labelled switch row at the column's current end and returns the switch for binding.
  // It captures locals by reference, so it can be used only while Build() runs.
  auto addSwitch = [&](const char* name, const char* key) {
    auto* toggle = new Platform::UI::ToggleSwitch(this);
    toggle->setObjectName(name);
    column->addWidget(SwitchRow(Text(key), toggle, this));
    return toggle;
  };
  hiddenEdgesSwitch = addSwitch("HiddenEdgesSwitch", "Menubar.View.showHiddenEdges");
  _bindings.BindTwoWay(_viewModel, "HiddenEdgesVisibility", static_cast<QAbstractButton*>(hiddenEdgesSwitch),
                       [](const VM& vm) { return vm.HiddenEdgesVisibility(); },
                       [](VM& vm, bool value) { vm.SetHiddenEdgesVisibility(value); });
  twoFingerRotationSwitch =
      addSwitch("TwoFingerRotationSwitch", "Overlay.OrientationCubeMenu.AppearanceMenu.allowTwoFingerCameraRotation");
  _bindings.BindTwoWay(_viewModel, "IsTwoFingerRotationAllowed", static_cast<QAbstractButton*>(twoFingerRotationSwitch),
                       [](const VM& vm) { return vm.IsTwoFingerRotationAllowed(); },
                       [](VM& vm, bool value) { vm.SetIsTwoFingerRotationAllowed(value); });

  CircularAnnotationsSection = new QWidget(this);
  CircularAnnotationsSection->setObjectName("CircularAnnotationsSection");
  auto* annotations = new QVBoxLayout(CircularAnnotationsSection);
  annotations->setContentsMargins(0, 0, 0, 0);
  annotations->setSpacing(2);
  annotations->addWidget(SectionTitle(Text("Dashboard.Settings.circularAnnotationMode"), CircularAnnotationsSection));
  CircularAnnotationModeListView = new OptionListView(CircularAnnotationsSection);
  CircularAnnotationModeListView->setObjectName("CircularAnnotationModeListView");
  RadiusOnly = CircularAnnotationModeListView->AddEntry(Text("Dashboard.Settings.circularAnnotationMode.alwaysRadius").toStdString());
  RadiusOnly->setObjectName("RadiusOnly");
  CircularAnnotationModeListView->AddEntry(Text("Dashboard.Settings.circularAnnotationMode.radiusAndDiameter").toStdString());
  // Shows the stored preference once. No binding follows it, so a later change made elsewhere
  // doesn't move the selection. Selecting from code raises no Tapped, so nothing is written back
  // here.
  CircularAnnotationModeListView->SetSelectedIndex(AnnotationModeIndex());
  // Tapped rather than SelectionChanged, so that a tap on the entry already selected writes the
  // setting again.
  _subscriptions.push_back(
      CircularAnnotationModeListView->Tapped.Subscribe([this](int index) { CircularAnnotationModeSelected(index); }));
  annotations->addWidget(CircularAnnotationModeListView);
  auto* hint = new QLabel(Text("Dashboard.Settings.circularAnnotationMode.hint"), CircularAnnotationsSection);
  hint->setWordWrap(true);
  hint->setContentsMargins(12, 2, 12, 4);
  Platform::UI::ApplicationStyle::MuteText(hint);
  annotations->addWidget(hint);
  column->addWidget(CircularAnnotationsSection);

  column->addWidget(SectionTitle(Text("Overlay.OrientationCubeMenu.AppearanceMenu.surfaceAnalysis.title"), this));
  zebraSwitch = addSwitch("ZebraSwitch", "Overlay.OrientationCubeMenu.AppearanceMenu.surfaceAnalysis.showZebra");
  _bindings.BindTwoWay(_viewModel, "ShowZebra", static_cast<QAbstractButton*>(zebraSwitch),
                       [](const VM& vm) { return vm.ShowZebra(); }, [](VM& vm, bool value) { vm.SetShowZebra(value); });
  auto* directionLabel = new QLabel(Text("Appearance.Menu.stripes.direction.Win"), this);
  directionLabel->setContentsMargins(12, 2, 12, 2);
  column->addWidget(directionLabel);
  stripeDirectionList = new OptionListView(this);
  stripeDirectionList->setObjectName("StripeDirectionList");
  // Entries go in the same order as the model's options, so a list index is also an option index.
  // Both handlers below rely on this.
  for (const auto& option : _viewModel->ZebraStripeDirectionOptions()) stripeDirectionList->AddEntry(option.ToString());
  column->addWidget(stripeDirectionList);
  // Finds the model's value among the options and selects the entry at the same position. If no
  // option equals it, the selection stays as it was.
  _bindings.Bind(_viewModel, "SelectedZebraStripeDirection", [this] {
    const auto& options = _viewModel->ZebraStripeDirectionOptions();
    const auto& selected = _viewModel->SelectedZebraStripeDirection();
    for (std::size_t i = 0; i < options.size(); ++i)
      if (options[i] == selected) stripeDirectionList->SetSelectedIndex(static_cast<int>(i));
  });
  // Runs only when a tap picks a different entry. The binding above selects from code, which
  // doesn't raise this event, so no guard flag is needed as with the slider. An index beyond the
  // options would make at() throw.
  _subscriptions.push_back(stripeDirectionList->SelectionChanged.Subscribe([this](int index) {
    _viewModel->SetSelectedZebraStripeDirection(_viewModel->ZebraStripeDirectionOptions().at(static_cast<std::size_t>(index)));
  }));
  // A second binding on the property the switch already uses: the directions can be chosen only
  // while the stripes are on.
  _bindings.Bind(_viewModel, "ShowZebra", [this] { stripeDirectionList->setEnabled(_viewModel->ShowZebra()); });
  column->addStretch(1);
  ShowAddedParts(this);
}

void AppearanceMenu::showEvent(QShowEvent* event) {
  Page::showEvent(event);
  Subscribe();
}

void AppearanceMenu::hideEvent(QHideEvent* event) {
  Page::hideEvent(event);
  Unsubscribe();
}

// Does nothing without a view model or when already subscribed, so a repeated show event, or a
// show before SetViewModel(), leaves one subscription at most.
void AppearanceMenu::Subscribe() {
  if (!_viewModel || _subscribed) return;
  _subscribed = true;
  _viewModel->SubscribeToEvents();
}

// Clears the flag and tests its old value in one step, so a second call returns early. The flag is
// set only when there is a view model, so the pointer needs no check here.
void AppearanceMenu::Unsubscribe() {
  if (!std::exchange(_subscribed, false)) return;
  _viewModel->UnsubscribeFromEvents();
}

}  // namespace Korvane::Overlay::TitleBar
