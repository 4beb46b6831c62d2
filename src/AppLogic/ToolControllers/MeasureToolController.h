#pragma once

#include <memory>
#include <string>

#include "AppLogic/Overlay/NewSideMenu/ConfirmSideMenuViewModel.h"
#include "AppLogic/Overlay/NewSideMenu/Flyouts/ModeSelectionSideMenuFlyoutViewModel.h"
#include "AppLogic/Overlay/SideMenus/ConfirmMenuViewModel.h"
#include "AppLogic/ToolControllers/ToolControllerBase.h"
#include "ModelCore/IMTToolControllers.h"

namespace Korvane::ToolControllers {

// The measure tool: a distance between two picked points or an angle through three. Its confirm
// menus carry the mode, which the component remembers for the next run; the measured values do
// not pass through here.
class MeasureToolController : public ToolControllerBase {
public:
  // Starts the native tool in the mode used last.
  MeasureToolController(std::shared_ptr<ModelCore::IMTMeasureToolController> toolController,
                        std::shared_ptr<ModelCore::IMTCommandStore> commandStore,
                        std::weak_ptr<ToolControllers::ToolHandler> toolHandler);

  // Read from and written to the component's store on every access; TwoPointDistance without one.
  static ModelCore::MeasureMode RecentMode();
  static void SetRecentMode(ModelCore::MeasureMode mode);
  // The mode's caption; std::out_of_range for a value that is no mode.
  static std::string ToString(ModelCore::MeasureMode mode);

  std::optional<Overlay::OverlayUIConfiguration> UIConfiguration() const override {
    return static_cast<Overlay::OverlayUIConfiguration>(
        static_cast<std::uint32_t>(Overlay::OverlayUIConfiguration::AppBarMenu) |
        static_cast<std::uint32_t>(Overlay::OverlayUIConfiguration::OrientationCubeMenu));
  }
  ModelCore::MeasureMode Mode() const { return _mode; }
  // The flyout of both menus' mode item; a new one per request.
  std::shared_ptr<Overlay::NewSideMenu::Flyouts::ModeSelectionSideMenuFlyoutViewModel> CreateModeSelectionVM();
  void OnConfirmMenuButtonClicked(ModelCore::ModalToolActionFlags button) override;

protected:
  void OnBeginTool() override;
  void OnEndTool() override;

private:
  // Shows the mode in both menus and stores it as the recent one; the native tool is not told.
  void SetMode(ModelCore::MeasureMode value);
  void UpdateImageConfiguration();
  void OnMeasureToolStateChanged(ModelCore::MTMeasureToolState state, ModelCore::ModalToolActionFlags availableActions);

  std::shared_ptr<ModelCore::IMTMeasureToolController> _toolController;
  ModelCore::MeasureMode _mode = ModelCore::MeasureMode::TwoPointDistance;
  std::shared_ptr<Overlay::SideMenus::ConfirmMenuViewModel> _confirmMenuVM;
  std::shared_ptr<Overlay::NewSideMenu::ConfirmSideMenuViewModel> _confirmSideMenuVM;
  Subscription _stateChanged;
};

}  // namespace Korvane::ToolControllers
