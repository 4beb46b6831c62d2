#pragma once

#include <memory>
#include <optional>

#include "AppLogic/Overlay/NewSideMenu/IOnboardingMenuActions.h"
#include "AppLogic/Overlay/NewSideMenu/SideMenuSectionGroupViewModel.h"
#include "ModelCore/SketchPen.h"

namespace Korvane::Overlay::NewSideMenu {

// The side menu's content while the tutorial runs: the tutorial switches it between a few fixed
// looks. The items are made once; each look is new sections of them.
class OnboardingMenuViewModel : public SideMenuSectionGroupViewModel {
public:
  explicit OnboardingMenuViewModel(std::weak_ptr<IOnboardingMenuActions> onboardingViewModel);

  void ShowSketchTools();
  void ShowSketchButton();
  void ShowVisualizationButton();
  void ShowSkipButton();
  void ShowRetryButton();
  void ShowCompletedButtons();
  // Toggles the pen item of that pen (a rectangle of any kind toggles Rectangle); none untoggles all.
  void UpdateToggleState(std::optional<ModelCore::SketchPen> pen);

  struct Items {
    std::shared_ptr<SideMenuItemDescriptor> sketch, visualization, line, arc, circle, rectangle, continueStep, redo,
        retry, skip;
  };
  const Items& MenuItems() const { return _items; }

private:
  void Show(std::initializer_list<std::initializer_list<std::shared_ptr<SideMenuItemDescriptor>>> sections);

  std::weak_ptr<IOnboardingMenuActions> _onboardingViewModel;
  Items _items;
  std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
};

}  // namespace Korvane::Overlay::NewSideMenu
