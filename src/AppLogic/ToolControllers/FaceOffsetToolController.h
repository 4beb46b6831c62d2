/*
 * Declares the controller that puts confirm menus and a hint around a native face offset tool. A
 * modal run fills the menus and the subscription when it begins and drops the subscription when it
 * ends, while a non-modal run leaves both empty.
 */
#pragma once

#include <cstdint>
#include <memory>

#include "AppLogic/ToolControllers/ConfirmMenus.h"
#include "AppLogic/ToolControllers/ToolControllerBase.h"
#include "ModelCore/IMTToolControllers.h"

namespace Korvane::ToolControllers {

// Face offset: faces picked, then pushed or pulled with the arrow, worded for the pointer in use.
class FaceOffsetToolController : public ToolControllerBase {
public:
  // Indices into the instruction list of the hint, so they must follow the order of its texts.
  struct Instructions {
    static constexpr std::int32_t kSelectFaces = 0;
    static constexpr std::int32_t kDragArrow = 1;
  };

  FaceOffsetToolController(std::shared_ptr<ModelCore::IMTFaceOffsetToolController> toolController,
                           std::shared_ptr<ModelCore::IMTCommandStore> commandStore,
                           std::weak_ptr<ToolControllers::ToolHandler> toolHandler, ModelCore::ToolModality modality);

  std::optional<Overlay::OverlayUIConfiguration> UIConfiguration() const override { return kAppBarAndOrientationCube; }

protected:
  void OnBeginTool() override;
  void OnEndTool() override;

private:
  void OnFaceOffsetToolStateChanged(ModelCore::MTFaceOffsetToolState state, ModelCore::ModalToolActionFlags availableActions);
  void OnConfirmMenuButtonClicked(ModelCore::ModalToolActionFlags action) override;

  std::shared_ptr<ModelCore::IMTFaceOffsetToolController> _toolController;
  ConfirmMenus _menus;
  // Held only between OnBeginTool and OnEndTool of a modal run.
  Subscription _stateChanged;
};

}  // namespace Korvane::ToolControllers
