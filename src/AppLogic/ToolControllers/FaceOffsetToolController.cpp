/*
 * Drives the confirm menus and hint of the face offset tool from the native tool's state. A modal
 * run makes its menus first and then subscribes, as the state handler writes to the menus
 * unchecked. A run beside another tool adds the arrow hint once and stops there, leaving the menus
 * and the subscription empty. Done and Cancel come back through OnConfirmMenuButtonClicked, which
 * ends the run by way of the base class.
 */
#include "AppLogic/ToolControllers/FaceOffsetToolController.h"

#include <utility>

#include "AppLogic/Input/KeyboardAndPointerInputDetector.h"

namespace Korvane::ToolControllers {

using ModelCore::ModalToolActionFlags;

namespace {

constexpr auto kHintCommand = ModelCore::CommandType::CommandType_ToolOffsetFace;

// Worded for the pointer in use when the hint is asked for.
const ToolHint& Hint() {
  static const ToolHint pencil("Overlay.SBIMenu.faceOffset",
                               {"Tools.FaceOffset.selectFacesToOffset", "Tools.FaceOffset.dragArrowToFaceOffset"});
  static const ToolHint mouse("Overlay.SBIMenu.faceOffset",
                              {"Tools.FaceOffset.selectFacesToOffset", "Tools.FaceOffset.dragArrowToFaceOffset.pointer"});
  // Read on each call, so a switch from mouse to pencil shows in the next hint added. Pointer
  // types other than Pencil get the mouse wording.
  const bool isPencil =
      Input::KeyboardAndPointerInputDetector::Instance().LastUsedPointerType() == ModelCore::InputType::Pencil;
  return isPencil ? pencil : mouse;
}

}  // namespace

FaceOffsetToolController::FaceOffsetToolController(std::shared_ptr<ModelCore::IMTFaceOffsetToolController> toolController,
                                                   std::shared_ptr<ModelCore::IMTCommandStore> commandStore,
                                                   std::weak_ptr<ToolControllers::ToolHandler> toolHandler,
                                                   ModelCore::ToolModality modality)
    : ToolControllerBase(std::move(commandStore), std::move(toolHandler), ToolType::FaceOffset, toolController, modality),
      _toolController(std::move(toolController)) {}

void FaceOffsetToolController::OnBeginTool() {
  if (Modality() == ModelCore::ToolModality::NonModal) {
    AddToolHint(kHintCommand, Hint(), Instructions::kDragArrow);
    return;
  }
  _menus = ConfirmMenus::Make();
  ShowConfirmMenus(_menus);
  _stateChanged =
      _toolController->StateChanged.Subscribe(Handler(&FaceOffsetToolController::OnFaceOffsetToolStateChanged));
}

void FaceOffsetToolController::OnEndTool() { _stateChanged.Reset(); }

void FaceOffsetToolController::OnFaceOffsetToolStateChanged(ModelCore::MTFaceOffsetToolState state,
                                                            ModalToolActionFlags availableActions) {
  _menus.SetAvailableActions(availableActions);
  // The arrow line appears as soon as the selection is ready, before the phase itself moves on:
  // FaceSelection with isReadyForNextPhase false gives index 0, FaceSelection with it true gives
  // 1, and a later phase gives 1 whatever the flag.
  const bool selecting = state.phase == ModelCore::FaceOffsetToolPhase::FaceSelection && !state.isReadyForNextPhase;
  AddToolHint(kHintCommand, Hint(), selecting ? Instructions::kSelectFaces : Instructions::kDragArrow);
}

void FaceOffsetToolController::OnConfirmMenuButtonClicked(ModalToolActionFlags action) {
  if (action == ModalToolActionFlags::Done) {
    // The native tool is advanced first, while this controller has not yet been asked to finish.
    _toolController->AdvanceTool();
    FinishToolBasedOnModality(Modality());
  } else if (action == ModalToolActionFlags::Cancel) {
    DismissToolBasedOnModality(ModelCore::ToolModality::Modal);
  }
}

}  // namespace Korvane::ToolControllers
