/*
 * Declares the controller of a tool with two inputs, bodies and a surface, and one stored option.
 * The switch handler tells the component of the option through _toolController, and the
 * subscription brings its reports back, the end of the run among them.
 */
#pragma once

#include <cstdint>
#include <memory>

#include "AppLogic/ToolControllers/ConfirmMenus.h"
#include "AppLogic/ToolControllers/ToolControllerBase.h"
#include "ModelCore/IMTToolControllers.h"

namespace Korvane::ToolControllers {

// Split: bodies cut by a surface. The keep-originals switch is remembered.
class SplitToolController : public ToolControllerBase {
public:
  // Both are given to the hint together, in this order.
  struct Instructions {
    static constexpr std::int32_t kSelectBodies = 0;
    static constexpr std::int32_t kSelectSurface = 1;
  };

  // Takes no modality, since the source file passes Modal to the base.
  SplitToolController(std::shared_ptr<ModelCore::IMTSplitToolController> toolController,
                      std::shared_ptr<ModelCore::IMTCommandStore> commandStore,
                      std::weak_ptr<ToolControllers::ToolHandler> toolHandler);

  std::optional<Overlay::OverlayUIConfiguration> UIConfiguration() const override { return kAppBarAndOrientationCube; }

protected:
  void OnBeginTool() override;
  void OnEndTool() override;

private:
  void OnSplitMenuSwitchToggled(bool on);
  void OnSplitToolStateChanged(ModelCore::MTSplitToolState state, ModelCore::ModalToolActionFlags availableActions);
  void OnConfirmMenuButtonClicked(ModelCore::ModalToolActionFlags action) override;

  std::shared_ptr<ModelCore::IMTSplitToolController> _toolController;
  ConfirmMenus _menus;
  Subscription _stateChanged;
};

}  // namespace Korvane::ToolControllers
