/*
 * Runs the replace face tool with confirm menus that carry one switch for the orientation. The
 * stored preference sets both the switch and the tool at the start, and each toggle updates the
 * preference and the tool together. Done asks the tool to conclude, and the session finishes only
 * when the tool reports didFinish.
 */
#include "AppLogic/ToolControllers/ReplaceFaceToolController.h"

#include <utility>

#include "AppLogic/Helpers/ToolHelper.h"
#include "AppLogic/Preferences/UserPreferences.h"
#include "ModelCore/Localization.h"

namespace Korvane::ToolControllers {

using ModelCore::ModalToolActionFlags;

namespace {

constexpr auto kHintCommand = ModelCore::CommandType::CommandType_ToolReplaceFace;

// Built on the first call and shared by later sessions.
const ToolHint& Hint() {
  static const ToolHint hint("Overlay.ToolsSubMenu.replaceFace",
                             {"Tools.ReplaceFace.selectFacesToReplace", "Tools.ReplaceFace.selectReplacingFace"});
  return hint;
}

}  // namespace

ReplaceFaceToolController::ReplaceFaceToolController(
    std::shared_ptr<ModelCore::IMTReplaceFaceToolController> toolController,
    std::shared_ptr<ModelCore::IMTCommandStore> commandStore, std::weak_ptr<ToolControllers::ToolHandler> toolHandler)
    : ToolControllerBase(std::move(commandStore), std::move(toolHandler), ToolType::ReplaceFace, toolController,
                         ModelCore::ToolModality::Modal),
      _toolController(std::move(toolController)) {}

void ReplaceFaceToolController::OnBeginTool() {
  _menus = ConfirmMenus::Make();
  // Read once, so the switch and the tool start from the same value.
  const bool on = Preferences::UserPreferences::ReplaceFaceShouldReverse();
  _menus.ShowSwitch(Helpers::ToolHelper::ReplaceFaceOtherSideSwitchText(),
                    ModelCore::Localization::LocalizedString("Tools.ReplaceFace.otherSide.label.Win"), on,
                    Handler(&ReplaceFaceToolController::OnReplaceFaceMenuSwitchToggled));
  ShowConfirmMenus(_menus);
  // The tool is told what the menus show: it starts with its own setting, which need not be the
  // stored one.
  _toolController->SetShouldReverseOrientation(on);
  // The menus already exist at this point, so the state handler can use them without a check.
  _stateChanged =
      _toolController->StateChanged.Subscribe(Handler(&ReplaceFaceToolController::OnReplaceFaceToolStateChanged));
  AddToolHint(kHintCommand, Hint(), 0);
}

void ReplaceFaceToolController::OnEndTool() {
  _menus.Unsubscribe();
  _stateChanged.Reset();
}

// The preference is written at the toggle, not on Done, so a session that is then cancelled still
// leaves the new value for the next one.
void ReplaceFaceToolController::OnReplaceFaceMenuSwitchToggled(bool on) {
  Preferences::UserPreferences::SetReplaceFaceShouldReverse(on);
  _toolController->SetShouldReverseOrientation(on);
}

void ReplaceFaceToolController::OnReplaceFaceToolStateChanged(ModelCore::MTReplaceFaceToolState state,
                                                              ModalToolActionFlags availableActions) {
  // Returns before the menus are touched, since the session is ending.
  if (state.didFinish) {
    FinishToolBasedOnModality(Modality());
    return;
  }
  _menus.SetAvailableActions(availableActions);
}

// Done does not finish the tool directly: the handler above does so once didFinish arrives. Cancel
// dismisses without waiting for the tool.
void ReplaceFaceToolController::OnConfirmMenuButtonClicked(ModalToolActionFlags action) {
  if (action == ModalToolActionFlags::Done)
    _toolController->ConcludeTool();
  else if (action == ModalToolActionFlags::Cancel)
    DismissToolBasedOnModality(ModelCore::ToolModality::Modal);
}

}  // namespace Korvane::ToolControllers
