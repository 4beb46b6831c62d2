#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "AppLogic/Foundation/BindableBase.h"
#include "AppLogic/Foundation/ThemedImageConfiguration.h"
#include "AppLogic/Overlay/IOverlayEditorPage.h"
#include "AppLogic/Overlay/IPopoverViewModel.h"
#include "Core/Event.h"
#include "ModelCore/IMTCommandStore.h"
#include "ModelCore/IMTModelEditor.h"
#include "ModelCore/MTCameraController.h"
#include "ModelCore/MTViewState.h"
#include "ModelCore/SpaceMouseNavigationMode.h"
#include "ModelCore/ViewNavigation.h"
#include "ModelCore/ViewOrientation.h"

namespace Korvane::Overlay::NewSideMenu {

// The choices the views popover offers, each with the text it shows.
class ViewOrientationOption {
public:
  ViewOrientationOption(ModelCore::ViewOrientation orientation, std::string name)
      : _orientation(orientation), _name(std::move(name)) {}
  ModelCore::ViewOrientation Orientation() const { return _orientation; }
  const std::string& ToString() const { return _name; }

private:
  ModelCore::ViewOrientation _orientation;
  std::string _name;
};

class GridPositionOption {
public:
  GridPositionOption(ModelCore::BasePlane gridPlane, std::string name, std::string imageName)
      : _gridPlane(gridPlane), _name(std::move(name)), _imageName(std::move(imageName)) {}
  ModelCore::BasePlane GridPlane() const { return _gridPlane; }
  const std::string& Name() const { return _name; }
  const std::string& ToString() const { return _name; }
  Foundation::ThemedImageConfiguration ImageConfiguration() const {
    return Foundation::ThemedImageConfiguration(_imageName, Foundation::EnumImageType::DarkLight);
  }

private:
  ModelCore::BasePlane _gridPlane;
  std::string _name;
  std::string _imageName;
};

class SpaceMouseCameraOption {
public:
  SpaceMouseCameraOption(ModelCore::SpaceMouseNavigationMode navigationMode, std::string name)
      : _navigationMode(navigationMode), _name(std::move(name)) {}
  ModelCore::SpaceMouseNavigationMode NavigationMode() const { return _navigationMode; }
  const std::string& ToString() const { return _name; }

private:
  ModelCore::SpaceMouseNavigationMode _navigationMode;
  std::string _name;
};

// The views popover of the modelling editor: view orientations, the default view, the grid's
// plane, the 3D mouse's navigation and the appearance options (hidden edges, two-finger rotation,
// zebra stripes, circular annotations, field of view). Every choice goes to the component; its
// state comes back as properties while a view is subscribed. Make it with std::make_shared: the
// component's answers come later and find it gone safely.
//
// Subscriptions nest as the snapping flyout's do: each SubscribeToEvents catches up with the
// component and needs its own UnsubscribeFromEvents; the component is followed while any is open.
class ViewsSideMenuFlyoutViewModel : public Foundation::BindableBase,
                                     public IPopoverViewModel,
                                     public std::enable_shared_from_this<ViewsSideMenuFlyoutViewModel> {
public:
  enum class Tab : std::int32_t { Views = 0, Appearance = 1 };
  enum class ZebraStripeDirection : std::int32_t { Horizontal = 0, Vertical = 1 };

  // Which sections the views page shows.
  struct ViewsTabConfiguration {
    enum class Section : std::int32_t { DefaultView = 0, Views = 1, Grids = 2 };
    std::vector<Section> Sections;

    static ViewsTabConfiguration MakeForModeling() { return {{Section::DefaultView, Section::Views, Section::Grids}}; }
    static ViewsTabConfiguration MakeForVisualization() { return {{Section::DefaultView, Section::Views}}; }
  };
  using Section = ViewsTabConfiguration::Section;

  class ZebraStripeDirectionOption {
  public:
    ZebraStripeDirectionOption(ZebraStripeDirection direction, std::string name)
        : _direction(direction), _name(std::move(name)) {}
    ZebraStripeDirection Direction() const { return _direction; }
    const std::string& ToString() const { return _name; }
    friend bool operator==(const ZebraStripeDirectionOption&, const ZebraStripeDirectionOption&) = default;

  private:
    ZebraStripeDirection _direction;
    std::string _name;
  };

  ViewsSideMenuFlyoutViewModel(std::weak_ptr<IOverlayEditorPage> editorPageVM,
                               std::shared_ptr<ModelCore::IMTModelEditor> modelEditor,
                               std::shared_ptr<ModelCore::IMTCameraController> cameraController,
                               std::shared_ptr<ModelCore::IMTCommandStore> commandStore, Tab defaultTab,
                               ViewsTabConfiguration viewsTabConfiguration,
                               std::shared_ptr<ModelCore::IMTViewNavigation> viewNavigation, bool isAppearanceMenuVisible);
  // The camera is the model editor's and the view navigation the component's; in visualization
  // there is no grid section and no Appearance tab.
  ViewsSideMenuFlyoutViewModel(std::weak_ptr<IOverlayEditorPage> editorPageVM,
                               std::shared_ptr<ModelCore::IMTModelEditor> modelEditor,
                               std::shared_ptr<ModelCore::IMTCommandStore> commandStore, bool isInVisualization);

  const std::vector<ViewOrientationOption>& ViewOrientationOptions() const { return _viewOrientationOptions; }
  const std::vector<GridPositionOption>& GridPositionOptions() const { return _gridPositionOptions; }
  const std::vector<SpaceMouseCameraOption>& SpaceMouseCameraOptions() const { return _spaceMouseCameraOptions; }
  const std::vector<ZebraStripeDirectionOption>& ZebraStripeDirectionOptions() const {
    return _zebraStripeDirectionOptions;
  }
  // None once the page is gone.
  std::shared_ptr<IOverlayEditorPage> EditorPageViewModel() const { return _editorPageVM.lock(); }

  bool IsAppearanceMenuVisible() const { return _isAppearanceMenuVisible; }
  Tab DefaultTab() const { return _defaultTab; }
  bool IsInVisualization() const { return !_isAppearanceMenuVisible; }

  // The 3D mouse's settings are the component's; these read where it keeps them.
  ModelCore::SpaceMouseNavigationMode SpaceMouseNavigationMode() const;
  bool KeepHorizonLevel() const;

  bool HiddenEdgesVisibility() const { return _hiddenEdgesVisibility; }
  // The component's switch is a toggle: it is sent only when the value changes here.
  void SetHiddenEdgesVisibility(bool value);
  bool IsTwoFingerRotationAllowed() const { return _isTwoFingerRotationAllowed; }
  void SetIsTwoFingerRotationAllowed(bool value);
  bool ShowRadiusAnnotationsOnly() const;
  void SetShowRadiusAnnotationsOnly(bool value);
  bool ShowZebra() const { return _showZebra; }
  void SetShowZebra(bool value);
  bool IsZebraDirectionHorizontal() const { return _isZebraHorizontal; }
  void SetIsZebraDirectionHorizontal(bool value);
  const ZebraStripeDirectionOption& SelectedZebraStripeDirection() const;
  // No option changes nothing.
  void SetSelectedZebraStripeDirection(const std::optional<ZebraStripeDirectionOption>& option);
  // The camera's field of view, a whole number.
  double Fov() const { return _fov; }
  // Rounded to the nearest whole number; the camera hears only a change.
  void SetFov(double value);

  bool IsViewsTabDefaultViewSectionVisible() const { return ShouldLoadViewsTabSection(Section::DefaultView); }
  bool IsViewsTabViewsSectionVisible() const { return ShouldLoadViewsTabSection(Section::Views); }
  bool IsViewsTabGridsSectionVisible() const { return ShouldLoadViewsTabSection(Section::Grids); }
  bool ShouldLoadViewsTabSection(Section section) const;

  void SubscribeToEvents();
  void UnsubscribeFromEvents();

  void ResetToDefaultView();
  // An orientation without a command does nothing.
  void SetView(ModelCore::ViewOrientation orientation);
  void SetGridPlane(ModelCore::BasePlane plane);
  void SetSpaceMouseNavigationMode(ModelCore::SpaceMouseNavigationMode mode);
  // Switching it on levels the camera with the grid.
  void SetSpaceMouseKeepHorizonLevel(bool keep);
  // The end of a field-of-view drag keeps the view for the next launch.
  void OnAppearanceSettingManipulationCompleted();

  // The component's reports and answers.
  void OnFoVChanged(std::int32_t fov);
  void OnTwoFingerRotationChanged(bool isAllowed);
  void OnCurvatureVisualizationChanged(bool isEnabled, bool isHorizontal);
  void OnHiddenEdgesVisibilityChanged(bool hiddenEdgesVisibility);

private:
  void Perform(ModelCore::CommandType command);

  std::shared_ptr<ModelCore::IMTModelEditor> _modelEditor;
  std::shared_ptr<ModelCore::IMTCommandStore> _commandStore;
  std::shared_ptr<ModelCore::IMTCameraController> _cameraController;
  std::shared_ptr<ModelCore::IMTViewNavigation> _viewNavigation;
  ViewsTabConfiguration _viewsTabConfiguration;
  bool _isAppearanceMenuVisible;
  Tab _defaultTab;
  std::int32_t _fov = 0;
  bool _showZebra = false;
  bool _isZebraHorizontal = false;
  bool _hiddenEdgesVisibility = false;
  bool _isTwoFingerRotationAllowed = false;
  std::vector<ViewOrientationOption> _viewOrientationOptions;
  std::vector<GridPositionOption> _gridPositionOptions;
  std::vector<SpaceMouseCameraOption> _spaceMouseCameraOptions;
  std::vector<ZebraStripeDirectionOption> _zebraStripeDirectionOptions;
  std::weak_ptr<IOverlayEditorPage> _editorPageVM;

  int _subscribers = 0;
  std::vector<Subscription> _subscriptions;
};

}  // namespace Korvane::Overlay::NewSideMenu
