#pragma once

#include <memory>
#include <vector>

#include "AppLogic/Overlay/NewSideMenu/ViewsSideMenuFlyoutViewModel.h"
#include "Core/Event.h"
#include "Platform.UI/Bindings.h"
#include "Platform.UI/Page.h"

class QFrame;
class QLabel;

namespace Korvane::Platform::UI {
class Slider;
class ToggleSwitch;
}  // namespace Korvane::Platform::UI

namespace Korvane::Overlay::TitleBar {

class OptionListView;

// The Appearance tab of the views popover: field of view, hidden edges, two-finger rotation,
// circular annotations and zebra stripes, all the view model's. While shown it keeps its view
// model subscribed, beside its host's own subscription.
class AppearanceMenu : public Platform::UI::Page {
  Q_OBJECT
public:
  static constexpr const char* kPageType = "Korvane.Overlay.TitleBar.AppearanceMenu";
  using ViewModelType = NewSideMenu::ViewsSideMenuFlyoutViewModel;

  AppearanceMenu();
  ~AppearanceMenu() override;

  const std::shared_ptr<ViewModelType>& ViewModel() const { return _viewModel; }
  // The host sets it once, right after its frame showed the page.
  void SetViewModel(std::shared_ptr<ViewModelType> viewModel);
  // 0 for radius only, 1 for radius and diameter; read when the page is built.
  int AnnotationModeIndex() const;
  // A tap on either entry of the circular-annotation list, also on the selected one.
  void CircularAnnotationModeSelected(int index);

  QWidget* FieldOfViewSection = nullptr;
  Platform::UI::Slider* fieldOfViewSlider = nullptr;
  QLabel* fieldOfViewValue = nullptr;
  QFrame* SeparatorBeforeShowHiddenEdgesSection = nullptr;
  Platform::UI::ToggleSwitch* hiddenEdgesSwitch = nullptr;
  Platform::UI::ToggleSwitch* twoFingerRotationSwitch = nullptr;
  QWidget* CircularAnnotationsSection = nullptr;
  OptionListView* CircularAnnotationModeListView = nullptr;
  QWidget* RadiusOnly = nullptr;
  Platform::UI::ToggleSwitch* zebraSwitch = nullptr;
  OptionListView* stripeDirectionList = nullptr;

  static constexpr double kFieldOfViewMinimum = 10;
  static constexpr double kFieldOfViewMaximum = 120;

protected:
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;

private:
  void Build();
  void Subscribe();
  void Unsubscribe();

  std::shared_ptr<ViewModelType> _viewModel;
  bool _subscribed = false;
  bool _showingFov = false;
  std::vector<Subscription> _subscriptions;
  Platform::UI::Bindings _bindings;
};

}  // namespace Korvane::Overlay::TitleBar
