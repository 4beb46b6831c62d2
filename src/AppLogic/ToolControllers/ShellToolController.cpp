/*
 * Connects the shell component to its hint and confirm menus. A modal run subscribes to state
 * reports, which set the menu actions and choose between two hint texts; a non-modal run shows the
 * thickness text once and follows no reports. Done advances the component and finishes the tool in
 * one step, Cancel dismisses it, and other actions are ignored.
 */
#include "AppLogic/ToolControllers/ShellToolController.h"

#include <utility>

namespace Korvane::ToolControllers {

using ModelCore::ModalToolActionFlags;

namespace {

constexpr auto kHintCommand = ModelCore::CommandType::CommandType_ToolShell;

const ToolHint& Hint() {
  static const ToolHint hint("Overlay.ToolsSubMenu.shell", {"Tools.Shell.selectFacesToRemove", "Tools.Shell.setThickness"});
  return hint;
}

}  // namespace

ShellToolController::ShellToolController(std::shared_ptr<ModelCore::IMTShellToolController> toolController,
                                         std::shared_ptr<ModelCore::IMTCommandStore> commandStore,
                                         std::weak_ptr<ToolControllers::ToolHandler> toolHandler,
                                         ModelCore::ToolModality modality)
    : ToolControllerBase(std::move(commandStore), std::move(toolHandler), ToolType::Shell, toolController, modality),
      _toolController(std::move(toolController)) {}

void ShellToolController::OnBeginTool() {
  if (Modality() == ModelCore::ToolModality::NonModal) {
    AddToolHint(kHintCommand, Hint(), Instructions::kSetThickness);
    // Skips menus and subscription alike, so the state handler, which writes to _menus, is
    // subscribed only once they are made.
    return;
  }
  _menus = ConfirmMenus::Make();
  ShowConfirmMenus(_menus);
  _stateChanged = _toolController->StateChanged.Subscribe(Handler(&ShellToolController::OnShellToolStateChanged));
}

void ShellToolController::OnEndTool() { _stateChanged.Reset(); }

void ShellToolController::OnShellToolStateChanged(ModelCore::MTShellToolState state,
                                                  ModalToolActionFlags availableActions) {
  _menus.SetAvailableActions(availableActions);
  switch (state.phase) {
    case ModelCore::ShellToolPhase::FaceSelection:
      // Face selection that is ready for the next phase already shows the thickness text: index 1
      // when ready, 0 when not.
      AddToolHint(kHintCommand, Hint(), state.isReadyForNextPhase ? Instructions::kSetThickness : Instructions::kSelectFace);
      break;
    case ModelCore::ShellToolPhase::Adjustments: AddToolHint(kHintCommand, Hint(), Instructions::kSetThickness); break;
  }
}

void ShellToolController::OnConfirmMenuButtonClicked(ModalToolActionFlags action) {
  if (action == ModalToolActionFlags::Done) {
    // The component is advanced first, so it gets the step before the controller ends the run.
    _toolController->AdvanceTool();
    FinishToolBasedOnModality(Modality());
  } else if (action == ModalToolActionFlags::Cancel) {
    DismissToolBasedOnModality(ModelCore::ToolModality::Modal);
  }
}

}  // namespace Korvane::ToolControllers
