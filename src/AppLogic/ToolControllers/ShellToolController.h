/*
 * Declares the controller for a two-phase tool: its state handler turns the component's phase into
 * a hint, and its button handler turns menu clicks into a step of the component or an end of the
 * run. The modality given to the constructor decides whether OnBeginTool sets up menus and
 * subscription.
 */
#pragma once

#include <cstdint>
#include <memory>

#include "AppLogic/ToolControllers/ConfirmMenus.h"
#include "AppLogic/ToolControllers/ToolControllerBase.h"
#include "ModelCore/IMTToolControllers.h"

namespace Korvane::ToolControllers {

// Shell: faces picked to open, then the wall thickness set.
class ShellToolController : public ToolControllerBase {
public:
  // Indexes into the two hint texts, the face text first.
  struct Instructions {
    static constexpr std::int32_t kSelectFace = 0;
    static constexpr std::int32_t kSetThickness = 1;
  };

  ShellToolController(std::shared_ptr<ModelCore::IMTShellToolController> toolController,
                      std::shared_ptr<ModelCore::IMTCommandStore> commandStore,
                      std::weak_ptr<ToolControllers::ToolHandler> toolHandler, ModelCore::ToolModality modality);

  std::optional<Overlay::OverlayUIConfiguration> UIConfiguration() const override { return kAppBarAndOrientationCube; }

protected:
  void OnBeginTool() override;
  void OnEndTool() override;

private:
  void OnShellToolStateChanged(ModelCore::MTShellToolState state, ModelCore::ModalToolActionFlags availableActions);
  void OnConfirmMenuButtonClicked(ModelCore::ModalToolActionFlags action) override;

  std::shared_ptr<ModelCore::IMTShellToolController> _toolController;
  ConfirmMenus _menus;
  // Set only in a modal run; OnEndTool resets it in either case.
  Subscription _stateChanged;
};

}  // namespace Korvane::ToolControllers
