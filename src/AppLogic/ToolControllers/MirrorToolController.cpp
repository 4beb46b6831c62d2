/*
 * Runs the mirror tool from the confirm menus, with a keep-originals switch whose value is stored
 * in the user preferences. The switch and the native tool start from the same stored value, and
 * each toggle updates both the store and the tool. Done only advances the native tool; the run
 * finishes when a state event reports didFinish.
 */
#include "AppLogic/ToolControllers/MirrorToolController.h"

#include <utility>

#include "AppLogic/Helpers/ToolHelper.h"
#include "AppLogic/Preferences/UserPreferences.h"
#include "ModelCore/Localization.h"

namespace Korvane::ToolControllers {

using ModelCore::ModalToolActionFlags;

namespace {

constexpr auto kHintCommand = ModelCore::CommandType::CommandType_ToolMirror;

const ToolHint& Hint() {
  static const ToolHint hint("Overlay.TransformSubMenu.mirror",
                             {"Tools.Mirror.selectShapesToMirror", "Tools.Mirror.selectMirrorPlane"});
  return hint;
}

}  // namespace

MirrorToolController::MirrorToolController(std::shared_ptr<ModelCore::IMTMirrorToolController> toolController,
                                           std::shared_ptr<ModelCore::IMTCommandStore> commandStore,
                                           std::weak_ptr<ToolControllers::ToolHandler> toolHandler)
    : ToolControllerBase(std::move(commandStore), std::move(toolHandler), ToolType::Mirror, toolController,
                         ModelCore::ToolModality::Modal),
      _toolController(std::move(toolController)) {}

void MirrorToolController::OnBeginTool() {
  _menus = ConfirmMenus::Make();
  // Read once into a local, so that the switch and the native tool cannot start with different
  // values.
  const bool on = Preferences::UserPreferences::MirrorKeepOriginals();
  _menus.ShowSwitch(Helpers::ToolHelper::KeepOriginalsSwitchText(), ModelCore::Localization::LocalizedString("Tools.KeepOriginals.label"),
                    on, Handler(&MirrorToolController::OnMirrorMenuSwitchToggled));
  ShowConfirmMenus(_menus);
  // The tool is told what the menus show: it starts with its own setting, which need not be the
  // stored one.
  _toolController->SetKeepOriginals(on);
  // Subscribed after the setting is sent, so an event raised during that call does not reach the
  // handler.
  _stateChanged = _toolController->StateChanged.Subscribe(Handler(&MirrorToolController::OnMirrorToolStateChanged));
  AddToolHint(kHintCommand, Hint(), {Instructions::kSelectShapes, Instructions::kSelectMirrorPlane});
}

void MirrorToolController::OnEndTool() {
  _menus.Unsubscribe();
  _stateChanged.Reset();
}

// Storing the value makes the next run start with it; passing it on makes the current run use it.
void MirrorToolController::OnMirrorMenuSwitchToggled(bool on) {
  Preferences::UserPreferences::SetMirrorKeepOriginals(on);
  _toolController->SetKeepOriginals(on);
}

void MirrorToolController::OnMirrorToolStateChanged(ModelCore::MTMirrorToolState state,
                                                    ModalToolActionFlags availableActions) {
  if (state.didFinish) {
    FinishToolBasedOnModality(Modality());
    // Returns at once, so the menus are not updated for a tool that has already finished.
    return;
  }
  _menus.SetAvailableActions(availableActions);
}

// Done does not end the run here, because the native tool may have a further step;
// OnMirrorToolStateChanged ends it. Cancel dismisses without waiting for a state event.
void MirrorToolController::OnConfirmMenuButtonClicked(ModalToolActionFlags action) {
  if (action == ModalToolActionFlags::Done)
    _toolController->AdvanceTool();
  else if (action == ModalToolActionFlags::Cancel)
    DismissToolBasedOnModality(ModelCore::ToolModality::Modal);
}

}  // namespace Korvane::ToolControllers
