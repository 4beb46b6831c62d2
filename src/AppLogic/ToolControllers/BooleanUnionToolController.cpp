/*
 * Runs the union tool, which needs a single kind of selection and so a single hint line. The start
 * shows the stored keep-originals choice in the menus' switch, gives the same value to the core
 * tool and only then subscribes to its state reports. A toggle updates the preference and the core
 * tool. Reports refresh the hint and the available actions, and also decide when the tool ends.
 */
#include "AppLogic/ToolControllers/BooleanUnionToolController.h"

#include <utility>

#include "AppLogic/Helpers/ToolHelper.h"
#include "AppLogic/Preferences/UserPreferences.h"
#include "ModelCore/Localization.h"

namespace Korvane::ToolControllers {

using ModelCore::ModalToolActionFlags;

namespace {

constexpr auto kHintCommand = ModelCore::CommandType::CommandType_ToolUnion;

const ToolHint& Hint() {
  static const ToolHint hint("Overlay.ToolsSubMenu.booleanUnion", {"Tools.Union.selectBodiesOrGroupsToUnite"});
  return hint;
}

}  // namespace

BooleanUnionToolController::BooleanUnionToolController(
    std::shared_ptr<ModelCore::IMTBooleanUnionToolController> toolController,
    std::shared_ptr<ModelCore::IMTCommandStore> commandStore, std::weak_ptr<ToolControllers::ToolHandler> toolHandler)
    : ToolControllerBase(std::move(commandStore), std::move(toolHandler), ToolType::BooleanUnion, toolController,
                         ModelCore::ToolModality::Modal),
      _toolController(std::move(toolController)) {}

void BooleanUnionToolController::OnBeginTool() {
  _menus = ConfirmMenus::Make();
  // The local value feeds the switch and the core tool alike: a stored false shows the switch off
  // and calls SetKeepOriginals(false).
  const bool on = Preferences::UserPreferences::UnionKeepOriginals();
  _menus.ShowSwitch(Helpers::ToolHelper::KeepOriginalsSwitchText(), ModelCore::Localization::LocalizedString("Tools.KeepOriginals.label"),
                    on, Handler(&BooleanUnionToolController::OnBooleanUnionMenuSwitchToggled));
  ShowConfirmMenus(_menus);
  // The tool is told what the menus show: it starts with its own setting, which need not be the
  // stored one.
  _toolController->SetKeepOriginals(on);
  _stateChanged =
      _toolController->StateChanged.Subscribe(Handler(&BooleanUnionToolController::OnBooleanUnionToolStateChanged));
}

void BooleanUnionToolController::OnEndTool() {
  // ShowSwitch's subscriptions live in _menus, so resetting _stateChanged alone would leave the
  // toggles connected.
  _menus.Unsubscribe();
  _stateChanged.Reset();
}

void BooleanUnionToolController::OnBooleanUnionMenuSwitchToggled(bool on) {
  // Stored at the toggle, not at the finish, so the choice stays even when the tool is then
  // cancelled.
  Preferences::UserPreferences::SetUnionKeepOriginals(on);
  _toolController->SetKeepOriginals(on);
}

void BooleanUnionToolController::OnBooleanUnionToolStateChanged(ModelCore::MTBooleanUnionToolState state,
                                                                ModalToolActionFlags availableActions) {
  AddToolHint(kHintCommand, Hint(), 0);
  // Both conditions are needed: a report in the Uniting phase that is not yet ready for the next
  // one leaves the tool running.
  if (state.phase == ModelCore::BooleanUnionToolPhase::Uniting && state.isReadyForNextPhase)
    FinishToolBasedOnModality(Modality());
  // Also after the finish: the handler keeps this controller alive while it runs.
  _menus.SetAvailableActions(availableActions);
}

void BooleanUnionToolController::OnConfirmMenuButtonClicked(ModalToolActionFlags action) {
  // Done only starts the conclusion; the state handler above finishes the tool when the matching
  // report comes.
  if (action == ModalToolActionFlags::Done)
    _toolController->ConcludeTool();
  else if (action == ModalToolActionFlags::Cancel)
    DismissToolBasedOnModality(ModelCore::ToolModality::Modal);
}

}  // namespace Korvane::ToolControllers
