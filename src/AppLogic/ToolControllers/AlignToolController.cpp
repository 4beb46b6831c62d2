/*
 * Drives the align tool between the model core's tool controller and the pair of confirm menus.
 * The start builds and shows the menus, then subscribes to the core controller's state reports. A
 * report picks the hint line for the current phase and tells the menus which actions are
 * available. A click in the menus goes the other way, to the core controller or to the end of the
 * tool.
 */
#include "AppLogic/ToolControllers/AlignToolController.h"

#include <utility>

namespace Korvane::ToolControllers {

using ModelCore::ModalToolActionFlags;

namespace {

constexpr auto kHintCommand = ModelCore::CommandType::CommandType_ToolAlign;

const ToolHint& Hint() {
  static const ToolHint hint("Overlay.TransformSubMenu.align",
                             {"Tools.Align.partSelection", "Tools.Align.departureSelection", "Tools.Align.arrivalSelection",
                              "Tools.Align.reorientBody"});
  return hint;
}

// The line of each phase; the first for a phase the tool does not list.
std::int32_t GetInstructionIndex(const ModelCore::MTAlignToolState& state) {
  const auto phase = static_cast<std::int32_t>(state.phase);
  return phase >= AlignToolController::Instructions::kPartSelection &&
                 phase <= AlignToolController::Instructions::kReorientBody
             ? phase
             : AlignToolController::Instructions::kPartSelection;
}

}  // namespace

// Bases are initialized before members, so the base gets its copy of toolController before the
// last initializer moves it.
AlignToolController::AlignToolController(std::shared_ptr<ModelCore::IMTAlignToolController> toolController,
                                         std::shared_ptr<ModelCore::IMTCommandStore> commandStore,
                                         std::weak_ptr<ToolControllers::ToolHandler> toolHandler)
    : ToolControllerBase(std::move(commandStore), std::move(toolHandler), ToolType::Align, toolController,
                         ModelCore::ToolModality::Modal),
      _toolController(std::move(toolController)) {}

void AlignToolController::OnBeginTool() {
  _menus = ConfirmMenus::Make();
  ShowConfirmMenus(_menus);
  _stateChanged = _toolController->StateChanged.Subscribe(Handler(&AlignToolController::OnAlignToolStateChanged));
}

void AlignToolController::OnEndTool() { _stateChanged.Reset(); }

void AlignToolController::OnAlignToolStateChanged(ModelCore::MTAlignToolState state,
                                                  ModalToolActionFlags availableActions) {
  AddToolHint(kHintCommand, Hint(), GetInstructionIndex(state));
  _menus.SetAvailableActions(availableActions);
  OnToolStateChanged();
}

void AlignToolController::OnConfirmMenuButtonClicked(ModalToolActionFlags action) {
  // Done concludes the core tool and finishes in the same call, without waiting for a state
  // report.
  if (action == ModalToolActionFlags::Done) {
    _toolController->ConcludeTool();
    FinishToolBasedOnModality(Modality());
  } else if (action == ModalToolActionFlags::Next) {
    _toolController->AdvanceTool();
  } else if (action == ModalToolActionFlags::Cancel) {
    DismissToolBasedOnModality(ModelCore::ToolModality::Modal);
  }
}

}  // namespace Korvane::ToolControllers
