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
  auto clicked = [weak](ModelCore::ModalToolActionFlags button) {
    if (auto self = weak.lock()) self->OnConfirmMenuButtonClicked(button);
  };
  _confirmMenuVM = std::make_shared<Overlay::SideMenus::ConfirmMenuViewModel>();
  _confirmMenuClicked = _confirmMenuVM->ButtonClicked.Subscribe(clicked);
  SetPrimarySideMenuViewModel(_confirmMenuVM);
  _confirmSideMenuVM = std::make_shared<Overlay::NewSideMenu::ConfirmSideMenuViewModel>();
  _confirmSideMenuClicked = _confirmSideMenuVM->ButtonClicked.Subscribe(clicked);
  SetPrimaryNewSideMenuContent(_confirmSideMenuVM);
  _stateChanged = _toolController->StateChanged.Subscribe(
      [weak](ModelCore::MTHistoryStepTopolPickerToolState state, ModelCore::ModalToolActionFlags availableActions) {
        if (auto self = weak.lock()) self->OnHistoryStepTopolPickerToolStateChanged(state, availableActions);
      });
}

void HistoryStepTopolPickerToolController::OnEndTool() {
  _confirmMenuClicked.Reset();
  _confirmSideMenuClicked.Reset();
  _stateChanged.Reset();
}

void HistoryStepTopolPickerToolController::OnHistoryStepTopolPickerToolStateChanged(
    ModelCore::MTHistoryStepTopolPickerToolState state, ModelCore::ModalToolActionFlags availableActions) {
  if (state.didFinish) {
    FinishToolBasedOnModality(Modality());
    return;
  }
  _confirmMenuVM->SetAvailableActions(availableActions);
  _confirmSideMenuVM->SetAvailableActions(availableActions);
}

void HistoryStepTopolPickerToolController::OnConfirmMenuButtonClicked(ModelCore::ModalToolActionFlags button) {
  if (button == ModelCore::ModalToolActionFlags::Done)
    _toolController->AdvanceTool();
  else if (button == ModelCore::ModalToolActionFlags::Cancel)
    DismissToolBasedOnModality(ModelCore::ToolModality::Modal);
}

}  // namespace Korvane::ToolControllers
