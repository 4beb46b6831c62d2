/*
 * Declares the controller that ties a replace face tool to its confirm menus and a stored
 * orientation switch. The tool's states drive the menus and the finish, while the switch and the
 * buttons drive the tool.
 */
#pragma once

#include <cstdint>
#include <memory>

#include "AppLogic/ToolControllers/ConfirmMenus.h"
#include "AppLogic/ToolControllers/ToolControllerBase.h"
#include "ModelCore/IMTToolControllers.h"

namespace Korvane::ToolControllers {

// Replace face: faces replaced by another, optionally from its other side, which is remembered. Its hint
// keeps its first line throughout.
class ReplaceFaceToolController : public ToolControllerBase {
public:
  // Takes no modality, unlike the pattern and offset controllers: the base is always given Modal.
  ReplaceFaceToolController(std::shared_ptr<ModelCore::IMTReplaceFaceToolController> toolController,
                            std::shared_ptr<ModelCore::IMTCommandStore> commandStore,
                            std::weak_ptr<ToolControllers::ToolHandler> toolHandler);

  std::optional<Overlay::OverlayUIConfiguration> UIConfiguration() const override { return kAppBarAndOrientationCube; }

protected:
  void OnBeginTool() override;
  void OnEndTool() override;

private:
  void OnReplaceFaceMenuSwitchToggled(bool on);
  void OnReplaceFaceToolStateChanged(ModelCore::MTReplaceFaceToolState state,
                                     ModelCore::ModalToolActionFlags availableActions);
  void OnConfirmMenuButtonClicked(ModelCore::ModalToolActionFlags action) override;

  std::shared_ptr<ModelCore::IMTReplaceFaceToolController> _toolController;
  // Filled in OnBeginTool, before the subscription below is made, because the state handler uses
  // the menus unconditionally.
  ConfirmMenus _menus;
  Subscription _stateChanged;
};

}  // namespace Korvane::ToolControllers
