/*
 * Declares the controller that ties the core intersection tool to the confirm menus for as long as
 * the tool runs. The begin and end hooks bracket the subscriptions: callbacks from the switch and
 * from the core tool arrive between them. Clicks on the menus' buttons come in through the
 * override at the end.
 */
#pragma once

#include <cstdint>
#include <memory>

#include "AppLogic/ToolControllers/ConfirmMenus.h"
#include "AppLogic/ToolControllers/ToolControllerBase.h"
#include "ModelCore/IMTToolControllers.h"

namespace Korvane::ToolControllers {

// Intersection: what target and tool bodies share. The keep-originals switch is remembered.
class BooleanIntersectionToolController : public ToolControllerBase {
public:
  struct Instructions {
    // These values index the hint's lines in the source file, so their order must match the order
    // of the keys there.
    static constexpr std::int32_t kSelectTargets = 0;
    static constexpr std::int32_t kSelectTools = 1;
  };

  BooleanIntersectionToolController(std::shared_ptr<ModelCore::IMTBooleanIntersectionToolController> toolController,
                                    std::shared_ptr<ModelCore::IMTCommandStore> commandStore,
                                    std::weak_ptr<ToolControllers::ToolHandler> toolHandler);

  std::optional<Overlay::OverlayUIConfiguration> UIConfiguration() const override { return kAppBarAndOrientationCube; }

protected:
  void OnBeginTool() override;
  void OnEndTool() override;

private:
  void OnBooleanIntersectionMenuSwitchToggled(bool on);
  void OnBooleanIntersectionToolStateChanged(ModelCore::MTBooleanIntersectionToolState state,
                                             ModelCore::ModalToolActionFlags availableActions);
  void OnConfirmMenuButtonClicked(ModelCore::ModalToolActionFlags action) override;

  std::shared_ptr<ModelCore::IMTBooleanIntersectionToolController> _toolController;
  ConfirmMenus _menus;
  // Holding this keeps the state reports coming; OnEndTool resets it.
  Subscription _stateChanged;
};

}  // namespace Korvane::ToolControllers
