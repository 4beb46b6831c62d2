/*
 * Connects the confirm menus to a native picker that decides for itself when it is done.
 * OnBeginTool shows both menus and subscribes to the picker's states, which either refresh the
 * menus' actions or finish the tool. The menu buttons go the other way, to the native picker for
 * Done and to the base class for Cancel. The tool is always modal, so there is no branch for
 * running beside another tool.
 */
#include "AppLogic/ToolControllers/HistoryStepTopolPickerToolController.h"

#include <utility>

namespace Korvane::ToolControllers {

HistoryStepTopolPickerToolController::HistoryStepTopolPickerToolController(
    std::shared_ptr<ModelCore::IMTHistoryStepTopolPickerToolController> toolController,
    std::shared_ptr<ModelCore::IMTCommandStore> commandStore, std::weak_ptr<ToolControllers::ToolHandler> toolHandler)
    : ToolControllerBase(std::move(commandStore), std::move(toolHandler), ToolType::HistoryStepTopolPicker,
                         toolController, ModelCore::ToolModality::Modal),
      _toolController(std::move(toolController)) {}

void HistoryStepTopolPickerToolController::OnBeginTool() {
  std::weak_ptr weak = std::static_pointer_cast<HistoryStepTopolPickerToolController>(shared_from_this());
  _confirmMenuVM = std::make_shared<Overlay::SideMenus::ConfirmMenuViewModel>();
  _confirmSideMenuVM = std::make_shared<Overlay::NewSideMenu::ConfirmSideMenuViewModel>();
  ShowConfirmMenus(_confirmMenuVM, _confirmSideMenuVM);
  // Subscribed last, because the state handler uses both menus without a null check. The weak
  // capture lets a late state pass harmlessly once the controller has gone.
  _stateChanged = _toolController->StateChanged.Subscribe(
      [weak](ModelCore::MTHistoryStepTopolPickerToolState state, ModelCore::ModalToolActionFlags availableActions) {
        if (auto self = weak.lock()) self->OnHistoryStepTopolPickerToolStateChanged(state, availableActions);
      });
}

void HistoryStepTopolPickerToolController::OnEndTool() {
  _stateChanged.Reset();
}

void HistoryStepTopolPickerToolController::OnHistoryStepTopolPickerToolStateChanged(
    ModelCore::MTHistoryStepTopolPickerToolState state, ModelCore::ModalToolActionFlags availableActions) {
  // A finishing state returns early, so its available actions are not passed to the menus.
  if (state.didFinish) {
    FinishToolBasedOnModality(Modality());
    return;
  }
  _confirmMenuVM->SetAvailableActions(availableActions);
  _confirmSideMenuVM->SetAvailableActions(availableActions);
}

// Done does not end the run by itself: the tool stays open until a state with didFinish arrives.
void HistoryStepTopolPickerToolController::OnConfirmMenuButtonClicked(ModelCore::ModalToolActionFlags button) {
  if (button == ModelCore::ModalToolActionFlags::Done)
    _toolController->AdvanceTool();
  else if (button == ModelCore::ModalToolActionFlags::Cancel)
    DismissToolBasedOnModality(ModelCore::ToolModality::Modal);
}

}  // namespace Korvane::ToolControllers
