/*
 * Connects the transform tool's model-side controller to its hint, confirm menus and
 * auto-orientation option. In the full modal form, the start builds the menus, subscribes to the
 * tool's state and sends it a first auto-align value; in other forms it only adds one hint line.
 * From then on, state changes pick the hint and the available menu actions, while the switch or
 * check box passes each toggle to the tool. The end is guarded by the same HasMenus test as the
 * start.
 */
#include "AppLogic/ToolControllers/TransformToolController.h"

#include <utility>

#include "AppLogic/Preferences/UserPreferences.h"
#include "ModelCore/Localization.h"

namespace Korvane::ToolControllers {

using ModelCore::ModalToolActionFlags;

namespace {

constexpr auto kHintCommand = ModelCore::CommandType::CommandType_ToolMoveRotateAuto;

// Built on the first call, so localization is not needed at program load. The order of the lines
// must match the Instructions constants: 0 selects shapes, 1 drags arrows.
const ToolHint& Hint() {
  static const ToolHint hint("Overlay.MainMenu.transform",
                             {"Tools.Transform.selectShapesToTransform", "Tools.Transform.useArrowsToTransform"});
  return hint;
}

}  // namespace

// The base class is initialized before the members, so it takes its copy of toolController before
// the member moves from it. The check box starts checked, matching the switch's starting value in
// OnBeginTool.
TransformToolController::TransformToolController(std::shared_ptr<ModelCore::IMTTransformToolController> toolController,
                                                 std::shared_ptr<ModelCore::IMTCommandStore> commandStore,
                                                 std::weak_ptr<Layout::INonModalManager> nonModalManager,
                                                 std::weak_ptr<ToolControllers::ToolHandler> toolHandler,
                                                 ModelCore::ToolModality modality,
                                                 ModelCore::TransformToolMode transformToolMode)
    : ToolControllerBase(std::move(commandStore), std::move(toolHandler), ToolType::Transform, toolController,
                         modality),
      _toolController(std::move(toolController)),
      _nonModalManager(std::move(nonModalManager)),
      _orientationCheckBoxVM(std::make_shared<NonModals::CheckBoxWithTextViewModel>(
          ModelCore::Localization::LocalizedString("Tools.Transform.autoOrientation"), true)),
      _transformToolMode(transformToolMode) {}

bool TransformToolController::HasMenus() const {
  return Modality() == ModelCore::ToolModality::Modal && _transformToolMode == ModelCore::TransformToolMode::Full;
}

void TransformToolController::OnBeginTool() {
  if (!HasMenus()) {
    // No state subscription is made on this path, so nothing would change the hint later; the
    // dragging line is added at once.
    AddToolHint(kHintCommand, Hint(), Instructions::kDragArrows);
    return;
  }
  _menus = ConfirmMenus::Make();
  _menus.ShowSwitch({ModelCore::Localization::LocalizedString("Tools.AutoOrientation.on.Win"),
                     ModelCore::Localization::LocalizedString("Tools.AutoOrientation.off.Win")},
                    ModelCore::Localization::LocalizedString("Tools.AutoOrientation.label.Win"), true,
                    Handler(&TransformToolController::OnTransformToolMenuSwitchToggled),
                    ConfirmMenus::SwitchOn::NewMenuOnly);
  ShowConfirmMenus(_menus);
  // Comes after the menus are made, because the handler passes the available actions on to _menus.
  _stateChanged =
      _toolController->StateChanged.Subscribe(Handler(&TransformToolController::OnTransformToolStateChanged));
  if (Preferences::UserPreferences::NewSideMenuEnabled()) {
    // Sends the starting value explicitly, since the handler is there for later toggles. Returning
    // here leaves the check box unsubscribed and its panel unshown.
    _toolController->SetShouldAutoAlign(_menus.New()->SwitchState());
    return;
  }
  _checkedChanged =
      _orientationCheckBoxVM->IsCheckedChanged.Subscribe(Handler(&TransformToolController::OnCheckedChanged));
  if (auto manager = _nonModalManager.lock()) manager->Show(_orientationCheckBoxVM);
  _toolController->SetShouldAutoAlign(_orientationCheckBoxVM->IsChecked());
}

void TransformToolController::OnEndTool() {
  if (!HasMenus()) return;
  // Unsubscribes before hiding, so a change to the check box while it is being hidden cannot reach
  // the tool.
  _checkedChanged.Reset();
  if (auto manager = _nonModalManager.lock()) manager->Hide(_orientationCheckBoxVM);
  _menus.Unsubscribe();
  _stateChanged.Reset();
}

void TransformToolController::OnTransformToolMenuSwitchToggled(bool shouldAutoAlign) {
  _toolController->SetShouldAutoAlign(shouldAutoAlign);
}

void TransformToolController::OnCheckedChanged(bool isChecked) { _toolController->SetShouldAutoAlign(isChecked); }

void TransformToolController::OnTransformToolStateChanged(bool hasSelection, ModalToolActionFlags availableActions) {
  AddToolHint(kHintCommand, Hint(), hasSelection ? Instructions::kDragArrows : Instructions::kSelectShapes);
  if (_transformToolMode == ModelCore::TransformToolMode::Full) _menus.SetAvailableActions(availableActions);
}

// Actions other than Done and Cancel are ignored. Cancel can name Modal outright because
// OnBeginTool shows the menus only when the modality is Modal.
void TransformToolController::OnConfirmMenuButtonClicked(ModalToolActionFlags action) {
  if (action == ModalToolActionFlags::Done)
    FinishToolBasedOnModality(Modality());
  else if (action == ModalToolActionFlags::Cancel)
    DismissToolBasedOnModality(ModelCore::ToolModality::Modal);
}

}  // namespace Korvane::ToolControllers
