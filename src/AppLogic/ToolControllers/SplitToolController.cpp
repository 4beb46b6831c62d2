/*
 * Runs the split tool, which is modal in every case, with a keep-originals switch in its confirm
 * menus. The switch state is read from the user preferences at the start and goes to both the
 * menus and the component; a later toggle is stored and passed on. The component decides the end
 * of a completed run: Done asks it to conclude, and a report with didFinish set then finishes the
 * controller.
 */
#include "AppLogic/ToolControllers/SplitToolController.h"

#include <utility>

#include "AppLogic/Helpers/ToolHelper.h"
#include "AppLogic/Preferences/UserPreferences.h"
#include "ModelCore/Localization.h"

namespace Korvane::ToolControllers {

using ModelCore::ModalToolActionFlags;

namespace {

constexpr auto kHintCommand = ModelCore::CommandType::CommandType_ToolSplit;

const ToolHint& Hint() {
  static const ToolHint hint("Overlay.ToolsSubMenu.split",
                             {"Tools.Split.selectSplittableBodies", "Tools.Split.selectSplitSurface"});
  return hint;
}

}  // namespace

SplitToolController::SplitToolController(std::shared_ptr<ModelCore::IMTSplitToolController> toolController,
                                         std::shared_ptr<ModelCore::IMTCommandStore> commandStore,
                                         std::weak_ptr<ToolControllers::ToolHandler> toolHandler)
    : ToolControllerBase(std::move(commandStore), std::move(toolHandler), ToolType::Split, toolController,
                         ModelCore::ToolModality::Modal),
      _toolController(std::move(toolController)) {}

void SplitToolController::OnBeginTool() {
  _menus = ConfirmMenus::Make();
  const bool on = Preferences::UserPreferences::SplitKeepOriginals();
  _menus.ShowSwitch(Helpers::ToolHelper::KeepOriginalsSwitchText(), ModelCore::Localization::LocalizedString("Tools.KeepOriginals.label"),
                    on, Handler(&SplitToolController::OnSplitMenuSwitchToggled));
  ShowConfirmMenus(_menus);
  // The tool is told what the menus show: it starts with its own setting, which need not be the
  // stored one.
  _toolController->SetKeepOriginals(on);
  // Subscribed after SetKeepOriginals, so a report raised by that call would not reach the
  // handler.
  _stateChanged = _toolController->StateChanged.Subscribe(Handler(&SplitToolController::OnSplitToolStateChanged));
  // Both indexes are passed at once and the state handler does not touch the hint, so it stays the
  // same whatever is picked.
  AddToolHint(kHintCommand, Hint(), {Instructions::kSelectBodies, Instructions::kSelectSurface});
}

void SplitToolController::OnEndTool() {
  _menus.Unsubscribe();
  _stateChanged.Reset();
}

void SplitToolController::OnSplitMenuSwitchToggled(bool on) {
  Preferences::UserPreferences::SetSplitKeepOriginals(on);
  _toolController->SetKeepOriginals(on);
}

void SplitToolController::OnSplitToolStateChanged(ModelCore::MTSplitToolState state,
                                                  ModalToolActionFlags availableActions) {
  if (state.didFinish) {
    FinishToolBasedOnModality(Modality());
    // Returns before the menus are touched, as the run they belong to is ending.
    return;
  }
  _menus.SetAvailableActions(availableActions);
}

void SplitToolController::OnConfirmMenuButtonClicked(ModalToolActionFlags action) {
  // Done leaves the controller running until the component reports back, while Cancel dismisses it
  // at once.
  if (action == ModalToolActionFlags::Done)
    _toolController->ConcludeTool();
  else if (action == ModalToolActionFlags::Cancel)
    DismissToolBasedOnModality(ModelCore::ToolModality::Modal);
}

}  // namespace Korvane::ToolControllers
