/*
 * Declares the controller that links the rotate component to the hint and the confirm menus.
 * OnBeginTool opens a run and OnEndTool closes it; in between, state reports come in through the
 * subscription and button clicks through the overridden handler.
 */
#pragma once

#include <cstdint>
#include <memory>

#include "AppLogic/ToolControllers/ConfirmMenus.h"
#include "AppLogic/ToolControllers/ToolControllerBase.h"
#include "ModelCore/IMTToolControllers.h"

namespace Korvane::ToolControllers {

// Rotate: shapes, an axis, then the angle. Next advances; the model tree follows its states.
class RotateToolController : public ToolControllerBase {
public:
  // Positions in the hint's text list in the source file, so the values must keep to its order.
  struct Instructions {
    static constexpr std::int32_t kSelectShapes = 0;
    static constexpr std::int32_t kSelectAxisOfRotation = 1;
    static constexpr std::int32_t kSetAngleOfRotation = 2;
  };

  RotateToolController(std::shared_ptr<ModelCore::IMTRotateToolController> toolController,
                       std::shared_ptr<ModelCore::IMTCommandStore> commandStore,
                       std::weak_ptr<ToolControllers::ToolHandler> toolHandler, ModelCore::ToolModality modality);

  std::optional<Overlay::OverlayUIConfiguration> UIConfiguration() const override { return kAppBarAndOrientationCube; }

protected:
  void OnBeginTool() override;
  void OnEndTool() override;

private:
  void OnRotateToolStateChanged(ModelCore::MTRotateToolState state, ModelCore::ModalToolActionFlags availableActions);
  void OnConfirmMenuButtonClicked(ModelCore::ModalToolActionFlags action) override;

  std::shared_ptr<ModelCore::IMTRotateToolController> _toolController;
  ConfirmMenus _menus;
  // Left unset in a non-modal run, which returns from OnBeginTool before subscribing.
  Subscription _stateChanged;
};

}  // namespace Korvane::ToolControllers
