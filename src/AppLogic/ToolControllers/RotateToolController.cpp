/*
 * Guides a rotation through its phases: in a modal run a state report from the component sets the
 * menu actions and the hint, then calls OnToolStateChanged. A non-modal run gets one fixed hint
 * and neither menus nor a subscription. Done and Next drive the component forward through
 * AdvanceTool, and the hint then follows with the next report.
 */
#include "AppLogic/ToolControllers/RotateToolController.h"

#include <utility>

namespace Korvane::ToolControllers {

using ModelCore::ModalToolActionFlags;

namespace {

constexpr auto kHintCommand = ModelCore::CommandType::CommandType_ToolRotate;

const ToolHint& Hint() {
  // The texts stand in the order of the Instructions constants that index them, so a reordering
  // has to touch both.
  static const ToolHint hint("Overlay.TransformSubMenu.rotate",
                             {"Tools.Rotate.selectShapesToRotate", "Tools.Rotate.selectAxisOfRotation",
                              "Tools.Rotate.setAngleOfRotation"});
  return hint;
}

}  // namespace

RotateToolController::RotateToolController(std::shared_ptr<ModelCore::IMTRotateToolController> toolController,
                                           std::shared_ptr<ModelCore::IMTCommandStore> commandStore,
                                           std::weak_ptr<ToolControllers::ToolHandler> toolHandler,
                                           ModelCore::ToolModality modality)
    : ToolControllerBase(std::move(commandStore), std::move(toolHandler), ToolType::Rotate, toolController, modality),
      _toolController(std::move(toolController)) {}

void RotateToolController::OnBeginTool() {
  if (Modality() == ModelCore::ToolModality::NonModal) {
    AddToolHint(kHintCommand, Hint(), Instructions::kSetAngleOfRotation);
    return;
  }
  // The menus are made before subscribing, so the first report handled finds them in place.
  _menus = ConfirmMenus::Make();
  ShowConfirmMenus(_menus);
  _stateChanged = _toolController->StateChanged.Subscribe(Handler(&RotateToolController::OnRotateToolStateChanged));
}

void RotateToolController::OnEndTool() { _stateChanged.Reset(); }

void RotateToolController::OnRotateToolStateChanged(ModelCore::MTRotateToolState state,
                                                    ModalToolActionFlags availableActions) {
  _menus.SetAvailableActions(availableActions);
  switch (state.phase) {
    case ModelCore::RotateToolPhase::PartSelection: AddToolHint(kHintCommand, Hint(), Instructions::kSelectShapes); break;
    case ModelCore::RotateToolPhase::AxisSelection:
      // A phase that is ready to be left already shows the text of the next one: AxisSelection
      // with isReadyForNextPhase set gives index 2, otherwise 1.
      AddToolHint(kHintCommand, Hint(),
                  state.isReadyForNextPhase ? Instructions::kSetAngleOfRotation : Instructions::kSelectAxisOfRotation);
      break;
    case ModelCore::RotateToolPhase::AngleSetting:
      AddToolHint(kHintCommand, Hint(), Instructions::kSetAngleOfRotation);
      break;
  }
  OnToolStateChanged();
}

void RotateToolController::OnConfirmMenuButtonClicked(ModalToolActionFlags action) {
  if (action == ModalToolActionFlags::Done) {
    // Done advances the component before finishing the controller, while Next advances it and
    // leaves the tool running.
    _toolController->AdvanceTool();
    FinishToolBasedOnModality(Modality());
  } else if (action == ModalToolActionFlags::Next) {
    _toolController->AdvanceTool();
  } else if (action == ModalToolActionFlags::Cancel) {
    DismissToolBasedOnModality(ModelCore::ToolModality::Modal);
  }
}

}  // namespace Korvane::ToolControllers
