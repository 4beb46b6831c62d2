/*
 * Backs the views flyout by keeping local copies of camera, hidden edge and zebra state for the
 * view to bind to. Changes made in the view go through the setters, which update the copy and then
 * pass the change to the command store, camera controller or model editor. Changes made elsewhere
 * arrive through event handlers, which update the copy and notify the view without sending
 * anything back. SubscribeToEvents has to run before the copies can be relied on, and each call
 * needs a matching UnsubscribeFromEvents. The space mouse and radius settings have no copy here
 * and are read from the preferences each time.
 */
#include "AppLogic/Overlay/NewSideMenu/ViewsSideMenuFlyoutViewModel.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "AppLogic/Analytics/AnalyticsHelper.h"
#include "AppLogic/Analytics/ToolEvents.h"
#include "AppLogic/Preferences/KernelPreferences.h"
#include "AppLogic/Preferences/UserPreferences.h"
#include "ModelCore/CommandType.h"
#include "ModelCore/ConversionHelpers.h"
#include "ModelCore/Localization.h"
#include "ModelCore/MTKorvaAppConfig.h"

namespace Korvane::Overlay::NewSideMenu {

using ModelCore::BasePlane;
using ModelCore::CommandType;
using ModelCore::Preference;
using ModelCore::ViewOrientation;
using Preferences::KernelPreferences;
using Preferences::UserPreferences;

namespace {

std::string Text(const char* key) { return ModelCore::Localization::LocalizedString(key); }

}  // namespace

// Only stores its collaborators and builds the option lists; current state is first read in
// SubscribeToEvents. The labels are looked up once, here, so they keep the language in use at
// construction.
ViewsSideMenuFlyoutViewModel::ViewsSideMenuFlyoutViewModel(
    std::weak_ptr<IOverlayEditorPage> editorPageVM, std::shared_ptr<ModelCore::IMTModelEditor> modelEditor,
    std::shared_ptr<ModelCore::IMTCameraController> cameraController, std::shared_ptr<ModelCore::IMTCommandStore> commandStore,
    Tab defaultTab, ViewsTabConfiguration viewsTabConfiguration, std::shared_ptr<ModelCore::IMTViewNavigation> viewNavigation,
    bool isAppearanceMenuVisible)
    : _modelEditor(std::move(modelEditor)), _commandStore(std::move(commandStore)),
      _cameraController(std::move(cameraController)), _viewNavigation(std::move(viewNavigation)),
      _viewsTabConfiguration(std::move(viewsTabConfiguration)), _isAppearanceMenuVisible(isAppearanceMenuVisible),
      _defaultTab(defaultTab), _editorPageVM(std::move(editorPageVM)) {
  // Right comes before Left.
  _viewOrientationOptions = {
      {ViewOrientation::Top, Text("Overlay.OrientationCubeMenu.ViewsMenu.Views.top")},
      {ViewOrientation::Bottom, Text("Overlay.OrientationCubeMenu.ViewsMenu.Views.bottom")},
      {ViewOrientation::Front, Text("Overlay.OrientationCubeMenu.ViewsMenu.Views.front")},
      {ViewOrientation::Back, Text("Overlay.OrientationCubeMenu.ViewsMenu.Views.back")},
      {ViewOrientation::Right, Text("Overlay.OrientationCubeMenu.ViewsMenu.Views.right")},
      {ViewOrientation::Left, Text("Overlay.OrientationCubeMenu.ViewsMenu.Views.left")},
  };
  _gridPositionOptions = {
      {BasePlane::XY, Text("Overlay.OrientationCubeMenu.ViewsMenu.PlaceGrid.xy"), "viewMenu_gridXY"},
      {BasePlane::YZ, Text("Overlay.OrientationCubeMenu.ViewsMenu.PlaceGrid.yz"), "viewMenu_gridYZ"},
      {BasePlane::ZX, Text("Overlay.OrientationCubeMenu.ViewsMenu.PlaceGrid.zx"), "viewMenu_gridZX"},
  };
  _spaceMouseCameraOptions = {
      {ModelCore::SpaceMouseNavigationMode::Object, Text("Menubar.View.SpaceMouse.navigationMode.object")},
      {ModelCore::SpaceMouseNavigationMode::Camera, Text("Menubar.View.SpaceMouse.navigationMode.camera")},
  };
  _zebraStripeDirectionOptions = {
      {ZebraStripeDirection::Horizontal,
       Text("Overlay.OrientationCubeMenu.AppearanceMenu.surfaceAnalysis.direction.horizontal")},
      {ZebraStripeDirection::Vertical, Text("Overlay.OrientationCubeMenu.AppearanceMenu.surfaceAnalysis.direction.vertical")},
  };
}

// Here modelEditor is copied, not moved, because the same argument list also reads it to get the
// camera controller and the order of evaluation is not fixed. A null editor gives a null camera
// controller, which the methods check for. Visualization also turns the appearance menu off.
ViewsSideMenuFlyoutViewModel::ViewsSideMenuFlyoutViewModel(std::weak_ptr<IOverlayEditorPage> editorPageVM,
                                                           std::shared_ptr<ModelCore::IMTModelEditor> modelEditor,
                                                           std::shared_ptr<ModelCore::IMTCommandStore> commandStore,
                                                           bool isInVisualization)
    : ViewsSideMenuFlyoutViewModel(
          std::move(editorPageVM), modelEditor, modelEditor ? modelEditor->GetCameraController() : nullptr,
          std::move(commandStore), Tab::Views,
          isInVisualization ? ViewsTabConfiguration::MakeForVisualization() : ViewsTabConfiguration::MakeForModeling(),
          ModelCore::MTKorvaAppConfig::GetInstance()->GetViewNavigation(), !isInVisualization) {}

ModelCore::SpaceMouseNavigationMode ViewsSideMenuFlyoutViewModel::SpaceMouseNavigationMode() const {
  return UserPreferences::SpaceMouseNavigationMode();
}

bool ViewsSideMenuFlyoutViewModel::KeepHorizonLevel() const { return UserPreferences::SpaceMouseKeepHorizonLevel(); }

// The command is a toggle and carries no value, so it may run only when the copy really changes.
// With the copy at false, setting true toggles once, and setting true again does nothing. A copy
// out of step with the model would make the toggle go the wrong way.
void ViewsSideMenuFlyoutViewModel::SetHiddenEdgesVisibility(bool value) {
  if (SetProperty(_hiddenEdgesVisibility, value, "HiddenEdgesVisibility")) Perform(CommandType::CommandType_ToggleShowHiddenEdges);
}

void ViewsSideMenuFlyoutViewModel::SetIsTwoFingerRotationAllowed(bool value) {
  if (SetProperty(_isTwoFingerRotationAllowed, value, "IsTwoFingerRotationAllowed") && _cameraController)
    _cameraController->SetTwoFingerRotation(value);
}

bool ViewsSideMenuFlyoutViewModel::ShowRadiusAnnotationsOnly() const {
  return KernelPreferences::IsPreferenceEnabled(Preference::ShowRadiusOnly);
}

// The old value has to be read before the write, since the getter reads the same preference.
// Storing and applying happen even for an equal value; only the analytics event is limited to real
// changes.
void ViewsSideMenuFlyoutViewModel::SetShowRadiusAnnotationsOnly(bool value) {
  const bool old = ShowRadiusAnnotationsOnly();
  KernelPreferences::SetPreference(Preference::ShowRadiusOnly, value);
  KernelPreferences::Apply();
  if (old == value) return;
  using Changed = Analytics::CircularAnnotationPreferenceChanged;
  Analytics::AnalyticsHelper::TrackEvent(Changed(Changed::ChangedFrom::Preferences, value));
}

void ViewsSideMenuFlyoutViewModel::SetShowZebra(bool value) {
  if (SetProperty(_showZebra, value, "ShowZebra")) Perform(CommandType::CommandType_ToggleShowZebra);
}

// The editor takes both zebra settings in one call, so the current on/off state goes along
// unchanged.
void ViewsSideMenuFlyoutViewModel::SetIsZebraDirectionHorizontal(bool value) {
  if (SetProperty(_isZebraHorizontal, value, "IsZebraDirectionHorizontal") && _modelEditor)
    _modelEditor->SetZebraSettings(_showZebra, value);
}

// Returns a reference into the option list, so it is valid only while this object lives and the
// list is left alone. The fallback to front() relies on the constructor having filled the list.
const ViewsSideMenuFlyoutViewModel::ZebraStripeDirectionOption& ViewsSideMenuFlyoutViewModel::SelectedZebraStripeDirection()
    const {
  const ZebraStripeDirection wanted = _isZebraHorizontal ? ZebraStripeDirection::Horizontal : ZebraStripeDirection::Vertical;
  for (const auto& option : _zebraStripeDirectionOptions)
    if (option.Direction() == wanted) return option;
  return _zebraStripeDirectionOptions.front();
}

// An empty selection is ignored and the current direction stays.
void ViewsSideMenuFlyoutViewModel::SetSelectedZebraStripeDirection(const std::optional<ZebraStripeDirectionOption>& option) {
  if (option) SetIsZebraDirectionHorizontal(option->Direction() == ZebraStripeDirection::Horizontal);
}

void ViewsSideMenuFlyoutViewModel::SetFov(double value) {
  // Only the slider writes it; a value no camera can take is not one.
  if (!std::isfinite(value)) return;
  // Rounding and clamping come before the cast, because converting an out-of-range double to an
  // integer is undefined. So 59.6 becomes 60, and 3e9 becomes 2147483647.
  constexpr double kLimit = std::numeric_limits<std::int32_t>::max();
  const auto whole = static_cast<std::int32_t>(std::clamp(std::round(value), -kLimit, kLimit));
  if (SetProperty(_fov, whole, "Fov") && _cameraController) _cameraController->SetFOV(_fov);
}

bool ViewsSideMenuFlyoutViewModel::ShouldLoadViewsTabSection(Section section) const {
  for (Section shown : _viewsTabConfiguration.Sections)
    if (shown == section) return true;
  return false;
}

void ViewsSideMenuFlyoutViewModel::SubscribeToEvents() {
  const std::weak_ptr<ViewsSideMenuFlyoutViewModel> weak = weak_from_this();
  // Only the first subscriber attaches the handlers; a second call just raises the count, so no
  // event is handled twice. Every call still runs the catch-up below.
  if (_subscribers++ == 0) {
    if (_cameraController) {
      _subscriptions.push_back(_cameraController->FieldOfViewChanged.Subscribe([this](std::int32_t fov) { OnFoVChanged(fov); }));
      _subscriptions.push_back(
          _cameraController->TwoFingerRotationChanged.Subscribe([this](bool allowed) { OnTwoFingerRotationChanged(allowed); }));
    }
    if (_modelEditor) {
      _subscriptions.push_back(_modelEditor->CurvatureVisualizationChanged.Subscribe(
          [this](bool enabled, bool horizontal) { OnCurvatureVisualizationChanged(enabled, horizontal); }));
      _subscriptions.push_back(
          _modelEditor->HiddenEdgesVisibilityChanged.Subscribe([this](bool visible) { OnHiddenEdgesVisibilityChanged(visible); }));
    }
  }

  // Catch up with what changed while nothing followed the component.
  if (auto page = _editorPageVM.lock()) {
    // The fields are written directly because SetShowZebra would perform the toggle command and
    // flip the very state just read. If the page is gone, the last known values stay.
    _showZebra = page->IsZebraTurnedOn();
    _isZebraHorizontal = page->IsZebraDirectionHorizontal();
  }
  OnPropertyChanged("ShowZebra");
  OnPropertyChanged("IsZebraDirectionHorizontal");
  if (_modelEditor) _hiddenEdgesVisibility = _modelEditor->GetHiddenEdgesVisibility();
  OnPropertyChanged("HiddenEdgesVisibility");
  if (_cameraController) {
    // The answer may come after this object is gone, so the callback holds it weakly and then does
    // nothing. This needs the view model to be owned by a shared_ptr.
    _cameraController->GetFOV([weak](std::int32_t fov) {
      if (auto self = weak.lock()) self->OnFoVChanged(fov);
    });
    _cameraController->GetTwoFingerRotation([weak](bool allowed) {
      if (auto self = weak.lock()) self->OnTwoFingerRotationChanged(allowed);
    });
  }
}

void ViewsSideMenuFlyoutViewModel::UnsubscribeFromEvents() {
  // A surplus call is ignored, so the count cannot drop below zero. With two subscribers, the
  // first call leaves one and keeps the handlers, and the second clears them.
  if (_subscribers == 0) return;
  if (--_subscribers == 0) _subscriptions.clear();
}

void ViewsSideMenuFlyoutViewModel::ResetToDefaultView() { Perform(CommandType::CommandType_DefaultView); }

void ViewsSideMenuFlyoutViewModel::SetView(ViewOrientation orientation) {
  // An orientation that has no matching command is ignored.
  if (const auto command = ModelCore::ConversionHelpers::ViewOrientationToCommand(orientation)) Perform(*command);
}

void ViewsSideMenuFlyoutViewModel::SetGridPlane(BasePlane plane) {
  if (_modelEditor) _modelEditor->SetGridPlane(plane);
}

void ViewsSideMenuFlyoutViewModel::SetSpaceMouseNavigationMode(ModelCore::SpaceMouseNavigationMode mode) {
  // The getter reads the preference, not a field, so the notification comes after the change has
  // been handed over, when listeners read the mode again.
  if (mode == UserPreferences::SpaceMouseNavigationMode() || !_viewNavigation) return;
  _viewNavigation->SetSpaceMouseNavigationMode(mode);
  OnPropertyChanged("SpaceMouseNavigationMode");
}

void ViewsSideMenuFlyoutViewModel::SetSpaceMouseKeepHorizonLevel(bool keep) {
  if (keep == UserPreferences::SpaceMouseKeepHorizonLevel() || !_viewNavigation) return;
  _viewNavigation->SetSpaceMouseKeepHorizonLevel(keep);
  // Turning the option on also aligns the camera to the grid plane; turning it off leaves the
  // camera as it is.
  if (keep && _cameraController) _cameraController->AlignToGridPlane(true);
  OnPropertyChanged("KeepHorizonLevel");
}

// The setters do not save the UI state themselves, so the view has to call this once an adjustment
// is finished.
void ViewsSideMenuFlyoutViewModel::OnAppearanceSettingManipulationCompleted() {
  if (_modelEditor) _modelEditor->SaveUIState();
}

// Updates the copy without calling SetFOV, so a change reported by the camera is not sent back to
// it.
void ViewsSideMenuFlyoutViewModel::OnFoVChanged(std::int32_t fov) { SetProperty(_fov, fov, "Fov"); }

void ViewsSideMenuFlyoutViewModel::OnTwoFingerRotationChanged(bool isAllowed) {
  _isTwoFingerRotationAllowed = isAllowed;
  OnPropertyChanged("IsTwoFingerRotationAllowed");
}

// Both fields are stored before either notification, so a listener that reads both on the first
// one sees a matching pair.
void ViewsSideMenuFlyoutViewModel::OnCurvatureVisualizationChanged(bool isEnabled, bool isHorizontal) {
  _showZebra = isEnabled;
  _isZebraHorizontal = isHorizontal;
  OnPropertyChanged("ShowZebra");
  OnPropertyChanged("IsZebraDirectionHorizontal");
}

// Bypasses the setter, whose toggle command would undo the change being reported.
void ViewsSideMenuFlyoutViewModel::OnHiddenEdgesVisibilityChanged(bool hiddenEdgesVisibility) {
  _hiddenEdgesVisibility = hiddenEdgesVisibility;
  OnPropertyChanged("HiddenEdgesVisibility");
}

// Without a command store the request is dropped silently.
void ViewsSideMenuFlyoutViewModel::Perform(CommandType command) {
  if (_commandStore) _commandStore->PerformActionOfCommand(command);
}

}  // namespace Korvane::Overlay::NewSideMenu
