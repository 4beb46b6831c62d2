/*
 * Declares the controller that puts confirm menus and hints around the native loft tool. The
 * modality given at construction decides how much of it is used: a modal run feeds the menus and
 * the hint from state events until the tool ends, while a non-modal run only shows a hint.
 */
#pragma once

#include <cstdint>
#include <memory>

#include "AppLogic/ToolControllers/ConfirmMenus.h"
#include "AppLogic/ToolControllers/ToolControllerBase.h"
#include "ModelCore/IMTToolControllers.h"

namespace Korvane::ToolControllers {

// Loft: two or more faces joined through their control points.
class LoftToolController : public ToolControllerBase {
public:
  // Positions in the instruction list of the hint in the source file, so both must keep the same
  // order: 2 is the non-modal control point text.
  struct Instructions {
    static constexpr std::int32_t kSelectFace = 0;
    static constexpr std::int32_t kMovePointsModal = 1;
    static constexpr std::int32_t kMovePointsNonModal = 2;
  };

  LoftToolController(std::shared_ptr<ModelCore::IMTLoftToolController> toolController,
                     std::shared_ptr<ModelCore::IMTCommandStore> commandStore,
                     std::weak_ptr<ToolControllers::ToolHandler> toolHandler, ModelCore::ToolModality modality);

  std::optional<Overlay::OverlayUIConfiguration> UIConfiguration() const override { return kAppBarAndOrientationCube; }

protected:
  void OnBeginTool() override;
  void OnEndTool() override;

private:
  void OnLoftToolStateChanged(ModelCore::MTLoftToolState state, ModelCore::ModalToolActionFlags availableActions);
  void OnConfirmMenuButtonClicked(ModelCore::ModalToolActionFlags action) override;

  std::shared_ptr<ModelCore::IMTLoftToolController> _toolController;
  ConfirmMenus _menus;
  Subscription _stateChanged;
};

}  // namespace Korvane::ToolControllers
