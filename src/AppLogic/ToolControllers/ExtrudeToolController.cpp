/*
 * Runs the extrude tool's menus and hint on top of a native tool controller. In modal use,
 * OnBeginTool shows the confirm menus and subscribes to the native tool, and the state handler
 * then refreshes the menus' actions and picks the hint line. Beside another tool, one fixed hint
 * is added and nothing is subscribed. A click on Done or Cancel goes to the base class to end the
 * run.
 */
#include "AppLogic/ToolControllers/ExtrudeToolController.h"

#include <utility>

namespace Korvane::ToolControllers {

using ModelCore::ModalToolActionFlags;

namespace {

constexpr auto kHintCommand = ModelCore::CommandType::CommandType_ToolExtrude;

// Built on the first call and kept until the program ends, so the reference stays valid. The texts
// stand in the order of Instructions: 0 selects faces, 1 sets the parameters.
const ToolHint& Hint() {
  static const ToolHint hint("Overlay.ToolsSubMenu.extrude",
                             {"Tools.Extrude.selectFacesToExtrude", "Tools.Extrude.setExtrusionParams"});
  return hint;
}

}  // namespace

ExtrudeToolController::ExtrudeToolController(std::shared_ptr<ModelCore::IMTExtrudeToolController> toolController,
                                             std::shared_ptr<ModelCore::IMTCommandStore> commandStore,
                                             std::weak_ptr<ToolControllers::ToolHandler> toolHandler,
                                             ModelCore::ToolModality modality)
    : ToolControllerBase(std::move(commandStore), std::move(toolHandler), ToolType::Extrude, toolController, modality),
      _toolController(std::move(toolController)) {}

void ExtrudeToolController::OnBeginTool() {
  if (Modality() == ModelCore::ToolModality::NonModal) {
    AddToolHint(kHintCommand, Hint(), Instructions::kSetParams);
    return;
  }
  _menus = ConfirmMenus::Make();
  ShowConfirmMenus(_menus);
  // The menus must be made before this, since the handler writes to them without a check.
  _stateChanged = _toolController->StateChanged.Subscribe(Handler(&ExtrudeToolController::OnExtrudeToolStateChanged));
}

void ExtrudeToolController::OnEndTool() { _stateChanged.Reset(); }

void ExtrudeToolController::OnExtrudeToolStateChanged(ModelCore::MTExtrudeToolState state,
                                                      ModalToolActionFlags availableActions) {
  _menus.SetAvailableActions(availableActions);
  switch (state.phase) {
    case ModelCore::ExtrudeToolPhase::FaceSelection: AddToolHint(kHintCommand, Hint(), Instructions::kSelectFace); break;
    case ModelCore::ExtrudeToolPhase::Adjustments: AddToolHint(kHintCommand, Hint(), Instructions::kSetParams); break;
  }
}

void ExtrudeToolController::OnConfirmMenuButtonClicked(ModalToolActionFlags action) {
  if (action == ModalToolActionFlags::Done)
    FinishToolBasedOnModality(Modality());
  else if (action == ModalToolActionFlags::Cancel)
    DismissToolBasedOnModality(ModelCore::ToolModality::Modal);
}

}  // namespace Korvane::ToolControllers
