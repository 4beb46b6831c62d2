/*
 * Runs the intersection tool and keeps three holders of the keep-originals choice in step: the
 * stored preference, the menus' switch and the core tool. The start reads the preference and hands
 * it to the switch and the tool; a later toggle is written to the preference and the tool. State
 * reports from the core tool update the hint and the menus' actions, and one of them ends the
 * tool.
 */
#include "AppLogic/ToolControllers/BooleanIntersectionToolController.h"

#include <utility>

#include "AppLogic/Helpers/ToolHelper.h"
#include "AppLogic/Preferences/UserPreferences.h"
#include "ModelCore/Localization.h"

namespace Korvane::ToolControllers {

using ModelCore::ModalToolActionFlags;

namespace {

constexpr auto kHintCommand = ModelCore::CommandType::CommandType_ToolIntersect;

const ToolHint& Hint() {
  static const ToolHint hint("Overlay.ToolsSubMenu.booleanIntersect", {"Tools.Intersect.selectBodiesOrGroupsAsTargets",
                                                                       "Tools.Intersect.selectBodiesOrGroupsAsTools"});
  return hint;
}

}  // namespace

BooleanIntersectionToolController::BooleanIntersectionToolController(
    std::shared_ptr<ModelCore::IMTBooleanIntersectionToolController> toolController,
    std::shared_ptr<ModelCore::IMTCommandStore> commandStore, std::weak_ptr<ToolControllers::ToolHandler> toolHandler)
    : ToolControllerBase(std::move(commandStore), std::move(toolHandler), ToolType::BooleanIntersection, toolController,
                         ModelCore::ToolModality::Modal),
      _toolController(std::move(toolController)) {}

void BooleanIntersectionToolController::OnBeginTool() {
  _menus = ConfirmMenus::Make();
  // One read serves both the switch and the tool, so they start equal: a stored true shows the
  // switch on and calls SetKeepOriginals(true).
  const bool on = Preferences::UserPreferences::IntersectKeepOriginals();
  _menus.ShowSwitch(Helpers::ToolHelper::KeepOriginalsSwitchText(), ModelCore::Localization::LocalizedString("Tools.KeepOriginals.label"),
                    on, Handler(&BooleanIntersectionToolController::OnBooleanIntersectionMenuSwitchToggled));
  ShowConfirmMenus(_menus);
  // The tool is told what the menus show: it starts with its own setting, which need not be the
  // stored one.
  _toolController->SetKeepOriginals(on);
  _stateChanged = _toolController->StateChanged.Subscribe(
      Handler(&BooleanIntersectionToolController::OnBooleanIntersectionToolStateChanged));
}

void BooleanIntersectionToolController::OnEndTool() {
  // The switch subscriptions are held by _menus, apart from _stateChanged, so both releases are
  // needed to stop the callbacks.
  _menus.Unsubscribe();
  _stateChanged.Reset();
}

void BooleanIntersectionToolController::OnBooleanIntersectionMenuSwitchToggled(bool on) {
  Preferences::UserPreferences::SetIntersectKeepOriginals(on);
  _toolController->SetKeepOriginals(on);
}

void BooleanIntersectionToolController::OnBooleanIntersectionToolStateChanged(
    ModelCore::MTBooleanIntersectionToolState state, ModalToolActionFlags availableActions) {
  // Both hint lines are passed together; the state's phase plays no part in the choice.
  AddToolHint(kHintCommand, Hint(), {Instructions::kSelectTargets, Instructions::kSelectTools});
  // A finishing report ends the tool and leaves the menus' actions as they were.
  if (state.didFinish) {
    FinishToolBasedOnModality(Modality());
    return;
  }
  _menus.SetAvailableActions(availableActions);
}

void BooleanIntersectionToolController::OnConfirmMenuButtonClicked(ModalToolActionFlags action) {
  // Done only asks the core tool to conclude. The finish comes with a report that has didFinish
  // set.
  if (action == ModalToolActionFlags::Done)
    _toolController->ConcludeTool();
  else if (action == ModalToolActionFlags::Cancel)
    DismissToolBasedOnModality(ModelCore::ToolModality::Modal);
}

}  // namespace Korvane::ToolControllers
