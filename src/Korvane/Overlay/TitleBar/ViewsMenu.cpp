/*
 * Turns a view model into a column of sections and sends the user's choices back to that model.
 * The first model set makes SetViewModel run Build, which adds the sections the model asks for,
 * subscribes to their lists and to the editor page, and then lets UpdateSpaceMouseGroup decide
 * whether the 3D-mouse part is wanted. Later page notifications go straight to
 * UpdateSpaceMouseGroup and UpdateSpaceMouseEnabled. The selected navigation mode is read from
 * UserPreferences and matched against the model's options.
 */
#include "Korvane/Overlay/TitleBar/ViewsMenu.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "AppLogic/Preferences/UserPreferences.h"
#include "Korvane/Overlay/NewSideMenu/Flyouts/FlyoutRow.h"
#include "Korvane/Overlay/TitleBar/OptionListView.h"
#include "Korvane/Overlay/TitleBar/ViewsPageParts.h"
#include "Platform.UI/ApplicationStyle.h"
#include "Platform.UI/ToggleSwitch.h"
#include "UI.Controls/ThemedImage.h"

namespace Korvane::Overlay::TitleBar {

using Preferences::UserPreferences;

ViewsMenu::ViewsMenu() {
  setObjectName("ViewsMenu");
  _column = new QVBoxLayout(this);
  _column->setContentsMargins(0, 0, 0, 0);
  _column->setSpacing(4);
}

Foundation::ThemedImageConfiguration ViewsMenu::DefaultViewImageConfiguration() {
  return Foundation::ThemedImageConfiguration("viewMenu_defaultView", Foundation::EnumImageType::AccentBase);
}

void ViewsMenu::SetViewModel(std::shared_ptr<ViewModelType> viewModel) {
  // Worked out before the move, which leaves viewModel empty. A model that replaces another does
  // not run Build again, so the sections are not added twice.
  const bool first = !_viewModel && viewModel;
  _viewModel = std::move(viewModel);
  if (first) Build();
  // Does nothing without the 3D-mouse group. When a model is replaced, this matches the stored
  // mode against the new model's options.
  UpdateSelectedSpaceMouseNavigationMode();
}

void ViewsMenu::Build() {
  // In the new menu the icons take its text colours.
  std::optional<QColor> accent;
  // Left empty when the preference is off. The default view row and the grid entries are both
  // given this value.
  if (UserPreferences::NewSideMenuEnabled()) accent = Platform::UI::ApplicationStyle::Resource("TextFillColorTertiaryBrush");
  const auto& vm = *_viewModel;
  if (vm.IsViewsTabDefaultViewSectionVisible()) {
    auto* button = new NewSideMenu::Flyouts::FlyoutRow(Text("Overlay.OrientationCubeMenu.ViewsMenu.defaultView"), this);
    button->setObjectName("DefaultViewSection");
    button->SetImage(DefaultViewImageConfiguration(), accent);
    // Reads _viewModel through this at the time of the click, so a model set later is the one that
    // gets reset.
    connect(button, &QAbstractButton::clicked, this, [this] { _viewModel->ResetToDefaultView(); });
    _column->addWidget(button);
    DefaultViewSection = button;
  }
  if (vm.IsViewsTabViewsSectionVisible()) {
    ViewsSection = new OptionListView(this);
    ViewsSection->setObjectName("ViewsSection");
    // Entries go in option order, because the handler uses the list index as the position in
    // ViewOrientationOptions().
    for (const auto& option : vm.ViewOrientationOptions()) ViewsSection->AddEntry(option.ToString());
    // Subscribed once the list is filled, so nothing it reports while filling reaches the model.
    _subscriptions.push_back(ViewsSection->SelectionChanged.Subscribe([this](int index) { OnViewsSectionSelectionChanged(index); }));
    _column->addWidget(ViewsSection);
  }
  if (vm.IsViewsTabGridsSectionVisible()) {
    GridsSectionSeparator = Separator(this, "GridsSectionSeparator");
    _column->addWidget(GridsSectionSeparator);
    GridsSection = new QWidget(this);
    GridsSection->setObjectName("GridsSection");
    auto* grids = new QVBoxLayout(GridsSection);
    grids->setContentsMargins(0, 0, 0, 0);
    grids->setSpacing(2);
    grids->addWidget(SectionTitle(Text("Overlay.OrientationCubeMenu.ViewsMenu.PlaceGrid.title"), GridsSection));
    gridList = new OptionListView(GridsSection);
    gridList->setObjectName("GridsList");
    // Same order as GridPositionOptions(), which OnGridsSectionSelectionChanged indexes with the
    // selected row.
    for (const auto& option : vm.GridPositionOptions()) gridList->AddEntry(option.Name(), option.ImageConfiguration(), accent);
    _subscriptions.push_back(gridList->SelectionChanged.Subscribe([this](int index) { OnGridsSectionSelectionChanged(index); }));
    grids->addWidget(gridList);
    _column->addWidget(GridsSection);
  }

  // The group is there only while a driver runs; the page's notifications say when that changes.
  _page = vm.EditorPageViewModel();
  // Both the page and its event can be null; the group then keeps the state found by the call
  // below.
  if (_page && _page->PagePropertyChanged())
    _subscriptions.push_back(_page->PagePropertyChanged()->Subscribe([this](const std::string& name) {
      // An empty name counts as a change of both properties. The group is handled first, so that
      // the second call finds its controls if they have just been made.
      if (name == "IsSpaceMouseDriverDetected" || name.empty()) UpdateSpaceMouseGroup();
      if (name == "IsSpaceMouseConnected" || name.empty()) UpdateSpaceMouseEnabled();
    }));
  // Notifications tell only of changes, so the state at build time is read here. Without a page
  // this adds nothing.
  UpdateSpaceMouseGroup();
  // Needed even after the call above, which shows added parts only when it has made the group.
  ShowAddedParts(this);
}

void ViewsMenu::UpdateSpaceMouseGroup() {
  const bool detected = _page && _page->IsSpaceMouseDriverDetected();
  // Compares what is wanted with what is there, so a repeated notification changes nothing: with a
  // driver detected and the group present, both sides are true and no second group is made.
  if (detected == (SpaceMouseGroup != nullptr)) return;
  if (!detected) {
    // The subscription is dropped while the list it belongs to still exists.
    _modeChanged.Reset();
    delete SpaceMouseSeparator;
    // Takes the mode list and the switch with it, as they are its descendants. Their pointers are
    // therefore only cleared below, not deleted.
    delete SpaceMouseGroup;
    SpaceMouseSeparator = nullptr;
    SpaceMouseGroup = nullptr;
    spaceMouseNavigationModeList = nullptr;
    keepHorizonLevelSwitch = nullptr;
    return;
  }
  SpaceMouseSeparator = Separator(this, "SpaceMouseSeparator");
  _column->addWidget(SpaceMouseSeparator);
  SpaceMouseGroup = new QWidget(this);
  SpaceMouseGroup->setObjectName("SpaceMouseGroup");
  auto* group = new QVBoxLayout(SpaceMouseGroup);
  group->setContentsMargins(0, 0, 0, 0);
  group->setSpacing(2);
  group->addWidget(SectionTitle(Text("Menubar.View.SpaceMouse.title"), SpaceMouseGroup));
  auto* modeTitle = new QLabel(Text("Menubar.View.SpaceMouse.navigationMode"), SpaceMouseGroup);
  modeTitle->setContentsMargins(12, 2, 12, 2);
  group->addWidget(modeTitle);
  spaceMouseNavigationModeList = new OptionListView(SpaceMouseGroup);
  spaceMouseNavigationModeList->setObjectName("spaceMouseNavigationModeList");
  for (const auto& option : _viewModel->SpaceMouseCameraOptions()) spaceMouseNavigationModeList->AddEntry(option.ToString());
  // Held apart from _subscriptions so that it can be dropped when the driver goes, while the other
  // sections stay subscribed.
  _modeChanged = spaceMouseNavigationModeList->SelectionChanged.Subscribe(
      [this](int index) { OnSpaceMouseNavigationModeChanged(index); });
  group->addWidget(spaceMouseNavigationModeList);
  keepHorizonLevelSwitch = new Platform::UI::ToggleSwitch(SpaceMouseGroup);
  keepHorizonLevelSwitch->setObjectName("KeepHorizonLevelSwitch");
  // Set before toggled is connected, so showing the model's value does not write it back to the
  // model.
  keepHorizonLevelSwitch->SetIsOn(_viewModel->KeepHorizonLevel());
  connect(keepHorizonLevelSwitch, &QAbstractButton::toggled, this, [this](bool isOn) { KeepHorizonLevelToggled(isOn); });
  group->addWidget(SwitchRow(Text("Menubar.View.SpaceMouse.navigationMode.camera.keepHorizonLevel"), keepHorizonLevelSwitch,
                             SpaceMouseGroup));
  _column->addWidget(SpaceMouseGroup);
  ShowAddedParts(this);
  // New widgets start enabled, so the connection state has to be applied to them here, and the
  // stored mode after it.
  UpdateSpaceMouseEnabled();
  UpdateSelectedSpaceMouseNavigationMode();
}

// A driver can run with no device connected: the group is then visible but its list and switch are
// greyed out.
void ViewsMenu::UpdateSpaceMouseEnabled() {
  if (!SpaceMouseGroup) return;
  const bool connected = _page && _page->IsSpaceMouseConnected();
  spaceMouseNavigationModeList->setEnabled(connected);
  keepHorizonLevelSwitch->setEnabled(connected);
}

void ViewsMenu::UpdateSelectedSpaceMouseNavigationMode() {
  if (!spaceMouseNavigationModeList || !_viewModel) return;
  const auto stored = UserPreferences::SpaceMouseNavigationMode();
  const auto& options = _viewModel->SpaceMouseCameraOptions();
  // A stored mode that matches none of the options leaves the list's selection as it was.
  for (std::size_t i = 0; i < options.size(); ++i)
    if (options[i].NavigationMode() == stored) spaceMouseNavigationModeList->SetSelectedIndex(static_cast<int>(i));
}

// The stored mode may have changed while the page was hidden, so it is read again each time the
// page is shown.
void ViewsMenu::showEvent(QShowEvent* event) {
  Page::showEvent(event);
  UpdateSelectedSpaceMouseNavigationMode();
}

void ViewsMenu::OnViewsSectionSelectionChanged(int index) {
  // at() throws for an index outside the options; -1 is caught too, since the cast turns it into a
  // huge value. The two handlers below look up their options in the same way.
  _viewModel->SetView(_viewModel->ViewOrientationOptions().at(static_cast<std::size_t>(index)).Orientation());
}

void ViewsMenu::OnGridsSectionSelectionChanged(int index) {
  _viewModel->SetGridPlane(_viewModel->GridPositionOptions().at(static_cast<std::size_t>(index)).GridPlane());
}

void ViewsMenu::OnSpaceMouseNavigationModeChanged(int index) {
  _viewModel->SetSpaceMouseNavigationMode(
      _viewModel->SpaceMouseCameraOptions().at(static_cast<std::size_t>(index)).NavigationMode());
}

void ViewsMenu::KeepHorizonLevelToggled(bool isOn) { _viewModel->SetSpaceMouseKeepHorizonLevel(isOn); }

}  // namespace Korvane::Overlay::TitleBar
