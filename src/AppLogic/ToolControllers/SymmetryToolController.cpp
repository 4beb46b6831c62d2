/*
 * Sets up the whole run of the symmetry tool in OnBeginTool: one fixed hint, the confirm menus and
 * a subscription to the component's Finished event. No state reports are followed, so hint and
 * menu actions stay as they were set until the run is finished or dismissed.
 */
#include "AppLogic/ToolControllers/SymmetryToolController.h"

#include <utility>

namespace Korvane::ToolControllers {

using ModelCore::ModalToolActionFlags;

namespace {

const ToolHint& Hint() {
  static const ToolHint hint("Overlay.SketchingSubMenu.symmetry", {"Tools.Symmetry.selectAxisOfSymmetry"});
  return hint;
}

}  // namespace

SymmetryToolController::SymmetryToolController(std::shared_ptr<ModelCore::IMTSymmetryToolController> toolController,
                                               std::shared_ptr<ModelCore::IMTCommandStore> commandStore,
                                               std::weak_ptr<ToolControllers::ToolHandler> toolHandler)
    : ToolControllerBase(std::move(commandStore), std::move(toolHandler), ToolType::Symmetry, toolController,
                         ModelCore::ToolModality::Modal),
      _toolController(std::move(toolController)) {}

void SymmetryToolController::OnBeginTool() {
  // The hint has a single text, so the index is 0 throughout.
  AddToolHint(ModelCore::CommandType::CommandType_ConstraintSymmetry, Hint(), 0);
  _menus = ConfirmMenus::Make();
  // Set before the menus are shown, so they appear with the right action; no later handler updates
  // it.
  _menus.SetAvailableActions(ModalToolActionFlags::Cancel);
  ShowConfirmMenus(_menus);
  _finished = _toolController->Finished.Subscribe(Handler(&SymmetryToolController::OnSymmetryToolFinished));
}

void SymmetryToolController::OnEndTool() { _finished.Reset(); }

void SymmetryToolController::OnSymmetryToolFinished() { FinishToolBasedOnModality(Modality()); }

void SymmetryToolController::OnConfirmMenuButtonClicked(ModalToolActionFlags action) {
  // Other actions are ignored, as a completed run ends through OnSymmetryToolFinished.
  if (action == ModalToolActionFlags::Cancel) DismissToolBasedOnModality(ModelCore::ToolModality::Modal);
}

}  // namespace Korvane::ToolControllers
