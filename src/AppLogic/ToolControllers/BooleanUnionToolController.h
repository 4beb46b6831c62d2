/*
 * Declares the controller that links the core union tool with the confirm menus. Its begin and end
 * hooks open and close the subscriptions through which the two private callbacks are reached. The
 * keep-originals value itself is not a field here; it lives in the preferences and is passed on to
 * the core tool.
 */
#pragma once

#include <cstdint>
#include <memory>

#include "AppLogic/ToolControllers/ConfirmMenus.h"
#include "AppLogic/ToolControllers/ToolControllerBase.h"
#include "ModelCore/IMTToolControllers.h"

namespace Korvane::ToolControllers {

// Union: two or more bodies made one. The tool ends once it reports the bodies united; the keep-originals
// switch is remembered.
class BooleanUnionToolController : public ToolControllerBase {
public:
  BooleanUnionToolController(std::shared_ptr<ModelCore::IMTBooleanUnionToolController> toolController,
                             std::shared_ptr<ModelCore::IMTCommandStore> commandStore,
                             std::weak_ptr<ToolControllers::ToolHandler> toolHandler);

  std::optional<Overlay::OverlayUIConfiguration> UIConfiguration() const override { return kAppBarAndOrientationCube; }

protected:
  void OnBeginTool() override;
  void OnEndTool() override;

private:
  void OnBooleanUnionMenuSwitchToggled(bool on);
  void OnBooleanUnionToolStateChanged(ModelCore::MTBooleanUnionToolState state,
                                      ModelCore::ModalToolActionFlags availableActions);
  void OnConfirmMenuButtonClicked(ModelCore::ModalToolActionFlags action) override;

  std::shared_ptr<ModelCore::IMTBooleanUnionToolController> _toolController;
  // Empty until OnBeginTool assigns it; it also holds the switch subscriptions.
  ConfirmMenus _menus;
  // Replaced at each start and reset in OnEndTool, which stops the state reports.
  Subscription _stateChanged;
};

}  // namespace Korvane::ToolControllers
