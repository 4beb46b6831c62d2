/*
 * Turns a popover view model into a freshly made view wrapped in its presentation properties.
 * Create tries one dynamic cast after another and the first that fits decides; only the command
 * search adds a placement rule, while the others keep the default properties.
 */
#include "Korvane/Overlay/OverlayPopoverViews.h"

#include "Korvane/Overlay/BooleanOptionSelector.h"
#include "Korvane/Overlay/CommandSearch/CommandSearchControl.h"
#include "Korvane/Overlay/FilletOptionSelector.h"
#include "Korvane/Overlay/NewSideMenu/Flyouts/ModeSelectionSideMenuFlyout.h"
#include "Korvane/Overlay/Numpad/CalculatorNumpad.h"

namespace Korvane::Overlay {

std::shared_ptr<PopoverUIProperties> OverlayPopoverViews::Create(const std::shared_ptr<IPopoverViewModel>& viewModel) {
  if (auto search = std::dynamic_pointer_cast<CommandSearch::CommandSearchViewModel>(viewModel)) {
    auto properties = std::make_shared<PopoverUIProperties>();
    // Made without a parent: until someone gives it one, the properties own the view and delete it
    // with themselves.
    auto* control = new CommandSearch::CommandSearchControl(search);
    properties->PopoverView = control;
    // Placed as if the list and the hint were open, so that neither pushes it off the page later.
    properties->RequestedMinHeight = [](QWidget* view) {
      // The view comes from the caller instead of being captured, so the callback holds no pointer
      // that could dangle. Null or a view of another class gives 0.0, the same as no request.
      auto* shown = qobject_cast<CommandSearch::CommandSearchControl*>(view);
      return shown ? shown->GetMinHeight() : 0.0;
    };
    return properties;
  }
  if (auto numpad = std::dynamic_pointer_cast<Numpad::CalculatorNumpadViewModel>(viewModel)) {
    auto properties = std::make_shared<PopoverUIProperties>();
    properties->PopoverView = new Numpad::CalculatorNumpad(numpad);
    return properties;
  }
  if (auto selector = std::dynamic_pointer_cast<BooleanOptionSelectorViewModel>(viewModel)) {
    auto properties = std::make_shared<PopoverUIProperties>();
    properties->PopoverView = new BooleanOptionSelector(selector);
    return properties;
  }
  if (auto selector = std::dynamic_pointer_cast<FilletOptionSelectorViewModel>(viewModel)) {
    auto properties = std::make_shared<PopoverUIProperties>();
    properties->PopoverView = new FilletOptionSelector(selector);
    return properties;
  }
  // The mode chooser a tapped annotation opens at its point (side menus show it as their flyout).
  if (auto modes = std::dynamic_pointer_cast<NewSideMenu::Flyouts::ModeSelectionSideMenuFlyoutViewModel>(viewModel)) {
    auto properties = std::make_shared<PopoverUIProperties>();
    properties->PopoverView = new NewSideMenu::Flyouts::ModeSelectionSideMenuFlyout(modes);
    return properties;
  }
  // A null view model ends here too, since every cast of it yields null.
  return nullptr;
}

}  // namespace Korvane::Overlay
