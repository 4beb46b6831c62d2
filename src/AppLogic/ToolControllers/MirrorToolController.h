/*
 * Declares the controller that connects the native mirror tool to the confirm menus and the stored
 * keep-originals setting. Button presses and switch changes go to the native tool, and its state
 * events come back to set the available actions or end the run.
 */
#pragma once

#include <cstdint>
#include <memory>

#include "AppLogic/ToolControllers/ConfirmMenus.h"
#include "AppLogic/ToolControllers/ToolControllerBase.h"
#include "ModelCore/IMTToolControllers.h"

namespace Korvane::ToolControllers {

// Mirror: shapes mirrored in a plane. Done advances the tool, which says when it has finished; the
// keep-originals switch is remembered.
class MirrorToolController : public ToolControllerBase {
public:
  // Positions in the instruction list of the hint in the source file: 0 is the shapes text and 1
  // the mirror plane text. Reordering one without the other would show the wrong text.
  struct Instructions {
    static constexpr std::int32_t kSelectShapes = 0;
    static constexpr std::int32_t kSelectMirrorPlane = 1;
  };

  MirrorToolController(std::shared_ptr<ModelCore::IMTMirrorToolController> toolController,
                       std::shared_ptr<ModelCore::IMTCommandStore> commandStore,
                       std::weak_ptr<ToolControllers::ToolHandler> toolHandler);

  std::optional<Overlay::OverlayUIConfiguration> UIConfiguration() const override { return kAppBarAndOrientationCube; }

protected:
  void OnBeginTool() override;
  void OnEndTool() override;

private:
  void OnMirrorMenuSwitchToggled(bool on);
  void OnMirrorToolStateChanged(ModelCore::MTMirrorToolState state, ModelCore::ModalToolActionFlags availableActions);
  void OnConfirmMenuButtonClicked(ModelCore::ModalToolActionFlags action) override;

  std::shared_ptr<ModelCore::IMTMirrorToolController> _toolController;
  ConfirmMenus _menus;
  Subscription _stateChanged;
};

}  // namespace Korvane::ToolControllers
