/*
 * Drives one run of the loft tool in either of two modalities. A modal run shows the confirm menus
 * and listens to the native tool, whose state events set the available menu actions and choose the
 * instruction in the hint. A non-modal run shows a single hint and sets up neither menus nor
 * subscription.
 */
#include "AppLogic/ToolControllers/LoftToolController.h"

#include <utility>

namespace Korvane::ToolControllers {

using ModelCore::ModalToolActionFlags;

namespace {

constexpr auto kHintCommand = ModelCore::CommandType::CommandType_ToolLoft;

const ToolHint& Hint() {
  static const ToolHint hint("Overlay.ToolsSubMenu.loft", {"Tools.Loft.selectFacesToLoft", "Tools.Loft.moveControlPointsModal",
                                                           "Tools.Loft.moveControlPointsNonModal"});
  return hint;
}

}  // namespace

LoftToolController::LoftToolController(std::shared_ptr<ModelCore::IMTLoftToolController> toolController,
                                       std::shared_ptr<ModelCore::IMTCommandStore> commandStore,
                                       std::weak_ptr<ToolControllers::ToolHandler> toolHandler,
                                       ModelCore::ToolModality modality)
    : ToolControllerBase(std::move(commandStore), std::move(toolHandler), ToolType::Loft, toolController, modality),
      _toolController(std::move(toolController)) {}

void LoftToolController::OnBeginTool() {
  // Without menus there is no Done or Cancel to keep up to date, so this branch needs no state
  // events and its hint stays as set here.
  if (Modality() == ModelCore::ToolModality::NonModal) {
    AddToolHint(kHintCommand, Hint(), Instructions::kMovePointsNonModal);
    return;
  }
  // The menus exist before the subscription, so the first state event already has menus to update.
  _menus = ConfirmMenus::Make();
  ShowConfirmMenus(_menus);
  _stateChanged = _toolController->StateChanged.Subscribe(Handler(&LoftToolController::OnLoftToolStateChanged));
}

void LoftToolController::OnEndTool() { _stateChanged.Reset(); }

void LoftToolController::OnLoftToolStateChanged(ModelCore::MTLoftToolState state, ModalToolActionFlags availableActions) {
  _menus.SetAvailableActions(availableActions);
  const std::int32_t movePoints = Modality() == ModelCore::ToolModality::Modal ? Instructions::kMovePointsModal
                                                                               : Instructions::kMovePointsNonModal;
  switch (state.phase) {
    case ModelCore::LoftToolPhase::ProfileSelection:
      // Until isReady is set, index 0 asks for faces; once it is, a modal run moves on to index 1,
      // the control points.
      AddToolHint(kHintCommand, Hint(), state.isReady ? movePoints : Instructions::kSelectFace);
      break;
    case ModelCore::LoftToolPhase::AdjustmentsOnly: AddToolHint(kHintCommand, Hint(), movePoints); break;
  }
}

void LoftToolController::OnConfirmMenuButtonClicked(ModalToolActionFlags action) {
  if (action == ModalToolActionFlags::Done) {
    // The native tool is concluded before the base class finishes the run; Cancel skips this call
    // and only dismisses.
    _toolController->ConcludeTool();
    FinishToolBasedOnModality(Modality());
  } else if (action == ModalToolActionFlags::Cancel) {
    DismissToolBasedOnModality(ModelCore::ToolModality::Modal);
  }
}

}  // namespace Korvane::ToolControllers
