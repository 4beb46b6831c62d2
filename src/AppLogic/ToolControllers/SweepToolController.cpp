/*
 * Leads a sweep through its phases by relaying between the component and the UI. State reports
 * arrive in both modalities and set the menu actions and the hint, while menus are made only in a
 * modal run. Buttons advance the component or dismiss the tool; the controller finishes when a
 * report carries didFinish.
 */
#include "AppLogic/ToolControllers/SweepToolController.h"

#include <utility>

namespace Korvane::ToolControllers {

using ModelCore::ModalToolActionFlags;

namespace {

constexpr auto kHintCommand = ModelCore::CommandType::CommandType_ToolSweep;

const ToolHint& Hint() {
  static const ToolHint hint("Overlay.ToolsSubMenu.sweep", {"Tools.Sweep.selectFaceToSweep", "Tools.Sweep.selectSpine"});
  return hint;
}

}  // namespace

SweepToolController::SweepToolController(std::shared_ptr<ModelCore::IMTSweepToolController> toolController,
                                         std::shared_ptr<ModelCore::IMTCommandStore> commandStore,
                                         std::weak_ptr<ToolControllers::ToolHandler> toolHandler,
                                         ModelCore::ToolModality modality)
    : ToolControllerBase(std::move(commandStore), std::move(toolHandler), ToolType::Sweep, toolController, modality),
      _toolController(std::move(toolController)) {}

void SweepToolController::OnBeginTool() {
  if (Modality() == ModelCore::ToolModality::Modal) {
    _menus = ConfirmMenus::Make();
    ShowConfirmMenus(_menus);
  }
  // Stands outside the modal branch because the finish arrives through this subscription, so a
  // non-modal run needs it too.
  _stateChanged = _toolController->StateChanged.Subscribe(Handler(&SweepToolController::OnSweepToolStateChanged));
}

void SweepToolController::OnEndTool() { _stateChanged.Reset(); }

void SweepToolController::OnSweepToolStateChanged(ModelCore::MTSweepToolState state,
                                                  ModalToolActionFlags availableActions) {
  // The end is the tool's to say: a finished sweep changes neither the hint nor the menus.
  if (state.didFinish) {
    FinishToolBasedOnModality(Modality());
    return;
  }
  _menus.SetAvailableActions(availableActions);
  switch (state.phase) {
    // Sweeping shares the face text with profile selection, index 0; only the spine phase gives 1.
    case ModelCore::SweepToolPhase::ProfileSelection:
    case ModelCore::SweepToolPhase::Sweeping: AddToolHint(kHintCommand, Hint(), Instructions::kSelectFaceToSweep); break;
    case ModelCore::SweepToolPhase::SpineSelection: AddToolHint(kHintCommand, Hint(), Instructions::kSelectSpine); break;
  }
}

void SweepToolController::OnConfirmMenuButtonClicked(ModalToolActionFlags action) {
  // Done and Next do the same: whether a step was the last is learned from the component's report
  // and not from the button. Finishing here could end a sweep that still has phases left.
  if (action == ModalToolActionFlags::Done || action == ModalToolActionFlags::Next)
    _toolController->AdvanceTool();
  else if (action == ModalToolActionFlags::Cancel)
    DismissToolBasedOnModality(ModelCore::ToolModality::Modal);
}

}  // namespace Korvane::ToolControllers
