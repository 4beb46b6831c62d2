/*
 * Declares a modal controller that stands between a native topology picker and two confirm menus
 * showing the same actions. The menus and the subscription belong to one run: OnBeginTool creates
 * them and OnEndTool drops the subscription. Clicks go to the native picker or the base class, and
 * the picker's states come back through the private handler.
 */
#pragma once

#include <memory>

#include "AppLogic/Overlay/NewSideMenu/ConfirmSideMenuViewModel.h"
#include "AppLogic/Overlay/SideMenus/ConfirmMenuViewModel.h"
#include "AppLogic/ToolControllers/ToolControllerBase.h"
#include "ModelCore/IMTToolControllers.h"

namespace Korvane::ToolControllers {

// The picker that re-selects the topology of a design-history step's parameter: Done advances the
// native picker, which finishes the tool with its next state; Cancel dismisses it.
class HistoryStepTopolPickerToolController : public ToolControllerBase {
public:
  HistoryStepTopolPickerToolController(std::shared_ptr<ModelCore::IMTHistoryStepTopolPickerToolController> toolController,
                                       std::shared_ptr<ModelCore::IMTCommandStore> commandStore,
                                       std::weak_ptr<ToolControllers::ToolHandler> toolHandler);

  std::optional<Overlay::OverlayUIConfiguration> UIConfiguration() const override {
    // Combines the two flags as 32-bit values and casts the result back to the enum, so it need
    // not equal a single named enumerator.
    return static_cast<Overlay::OverlayUIConfiguration>(
        static_cast<std::uint32_t>(Overlay::OverlayUIConfiguration::AppBarMenu) |
        static_cast<std::uint32_t>(Overlay::OverlayUIConfiguration::OrientationCubeMenu));
  }
  void OnConfirmMenuButtonClicked(ModelCore::ModalToolActionFlags button) override;

protected:
  void OnBeginTool() override;
  void OnEndTool() override;

private:
  void OnHistoryStepTopolPickerToolStateChanged(ModelCore::MTHistoryStepTopolPickerToolState state,
                                                ModelCore::ModalToolActionFlags availableActions);

  std::shared_ptr<ModelCore::IMTHistoryStepTopolPickerToolController> _toolController;
  // Both menus are null until OnBeginTool makes them, and they must be set before the subscription
  // starts.
  std::shared_ptr<Overlay::SideMenus::ConfirmMenuViewModel> _confirmMenuVM;
  std::shared_ptr<Overlay::NewSideMenu::ConfirmSideMenuViewModel> _confirmSideMenuVM;
  Subscription _stateChanged;
};

}  // namespace Korvane::ToolControllers
