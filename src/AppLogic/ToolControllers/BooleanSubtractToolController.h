#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "AppLogic/Overlay/NewSideMenu/Flyouts/ModeSelectionSideMenuFlyoutViewModel.h"
#include "AppLogic/ToolControllers/ConfirmMenus.h"
#include "AppLogic/ToolControllers/ToolControllerBase.h"
#include "ModelCore/IMTToolControllers.h"
#include "ModelCore/SubtractKeepOriginalsStrategy.h"

namespace Korvane::ToolControllers {

// Subtraction: tool bodies taken away from target bodies. Which originals stay is one of four
// strategies, picked in both menus' flyout and remembered.
class BooleanSubtractToolController : public ToolControllerBase {
public:
  struct Instructions {
    static constexpr std::int32_t kSelectTargets = 0;
    static constexpr std::int32_t kSelectTools = 1;
  };

  BooleanSubtractToolController(std::shared_ptr<ModelCore::IMTBooleanSubtractToolController> toolController,
                                std::shared_ptr<ModelCore::IMTCommandStore> commandStore,
                                std::weak_ptr<ToolControllers::ToolHandler> toolHandler);

  // The strategy's caption; std::out_of_range for a value that is no strategy.
  static std::string ToString(ModelCore::SubtractKeepOriginalsStrategy strategy);

  std::optional<Overlay::OverlayUIConfiguration> UIConfiguration() const override { return kAppBarAndOrientationCube; }
  // The flyout of both menus' strategy button; a new one per request.
  std::shared_ptr<Overlay::NewSideMenu::Flyouts::ModeSelectionSideMenuFlyoutViewModel> CreateModeSelectionVM();

protected:
  void OnBeginTool() override;
  void OnEndTool() override;

private:
  void OnStrategyChosen(ModelCore::SubtractKeepOriginalsStrategy strategy);
  void OnBooleanSubtractToolStateChanged(ModelCore::MTBooleanSubtractToolState state,
                                         ModelCore::ModalToolActionFlags availableActions);
  void OnConfirmMenuButtonClicked(ModelCore::ModalToolActionFlags action) override;

  std::shared_ptr<ModelCore::IMTBooleanSubtractToolController> _toolController;
  ConfirmMenus _menus;
  Subscription _stateChanged;
};

}  // namespace Korvane::ToolControllers
