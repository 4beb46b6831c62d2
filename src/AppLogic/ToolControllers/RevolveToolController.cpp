/*
 * Runs the revolve tool's side of the UI: a hint derived from what is picked so far, and confirm
 * menus when the tool is modal. Beginning the tool subscribes to the component's state changes; a
 * change updates the available menu actions and then picks the hint, and ending the tool drops the
 * subscription. Menu clicks come back to the controller, where Done finishes and Cancel dismisses.
 */
#include "AppLogic/ToolControllers/RevolveToolController.h"

#include <utility>

namespace Korvane::ToolControllers {

using ModelCore::ModalToolActionFlags;

namespace {

constexpr auto kHintCommand = ModelCore::CommandType::CommandType_ToolRevolve;

const ToolHint& Hint() {
  static const ToolHint hint("Overlay.ToolsSubMenu.revolve",
                             {"Tools.Revolve.selectFacesAndAxis", "Tools.Revolve.selectFaces", "Tools.Revolve.selectAxis",
                              "Tools.Revolve.adjustParameters"});
  return hint;
}

}  // namespace

// The base is built before the members and gets its own copy of toolController, so the move has to
// stay in the _toolController initializer; moving in the base call would leave the member null.
RevolveToolController::RevolveToolController(std::shared_ptr<ModelCore::IMTRevolveToolController> toolController,
                                             std::shared_ptr<ModelCore::IMTCommandStore> commandStore,
                                             std::weak_ptr<ToolControllers::ToolHandler> toolHandler,
                                             ModelCore::ToolModality modality)
    : ToolControllerBase(std::move(commandStore), std::move(toolHandler), ToolType::Revolve, toolController, modality),
      _toolController(std::move(toolController)) {}

void RevolveToolController::OnBeginTool() {
  if (Modality() == ModelCore::ToolModality::Modal) {
    _menus = ConfirmMenus::Make();
    ShowConfirmMenus(_menus);
  }
  _stateChanged = _toolController->StateChanged.Subscribe(Handler(&RevolveToolController::OnRevolveToolStateChanged));
}

void RevolveToolController::OnEndTool() { _stateChanged.Reset(); }

void RevolveToolController::OnRevolveToolStateChanged(ModelCore::MTRevolveToolState state,
                                                      ModalToolActionFlags availableActions) {
  _menus.SetAvailableActions(availableActions);
  // Starts from nothing picked, index 0; faces alone give 2, which asks for the axis, an axis
  // alone gives 1, and both together give 3.
  std::int32_t index = Instructions::kSelectFacesAndAxis;
  if (state.hasFaces && state.hasAxis)
    index = Instructions::kAdjustParameters;
  else if (state.hasFaces)
    index = Instructions::kSelectAxis;
  else if (state.hasAxis)
    index = Instructions::kSelectFaces;
  AddToolHint(kHintCommand, Hint(), index);
}

void RevolveToolController::OnConfirmMenuButtonClicked(ModalToolActionFlags action) {
  if (action == ModalToolActionFlags::Done)
    FinishToolBasedOnModality(Modality());
  else if (action == ModalToolActionFlags::Cancel)
    DismissToolBasedOnModality(ModelCore::ToolModality::Modal);
}

}  // namespace Korvane::ToolControllers
