/*
 * Carries what the tool controllers share: a lifetime that runs once, confirm menus whose buttons
 * lead to one virtual method, and an instruction bubble that follows the input device and the
 * shortcuts. BeginTool makes the subscriptions before the derived class's own start, and EndTool
 * drops them before its own end. A hint is kept as data beside the bubble, so it can be built
 * again with a new title.
 */
#include "AppLogic/ToolControllers/ToolControllerBase.h"

#include <utility>

#include "AppLogic/Input/KeyboardAndPointerInputDetector.h"
#include "AppLogic/ToolControllers/ToolHandler.h"
#include "Core/Assert.h"

namespace Korvane::ToolControllers {

ToolControllerBase::ToolControllerBase(std::shared_ptr<ModelCore::IMTCommandStore> commandStore,
                                       std::weak_ptr<ToolControllers::ToolHandler> toolHandler,
                                       ToolControllers::ToolType toolType,
                                       std::shared_ptr<ModelCore::IMTToolController> toolController,
                                       ModelCore::ToolModality modality)
    : _toolHandler(std::move(toolHandler)),
      _commandStore(std::move(commandStore)),
      _toolType(toolType),
      _toolController(std::move(toolController)),
      _modality(modality) {
  // Made in the constructor, so states raised during OnBeginTool already reach the handler. It
  // captures the weak handler and not this controller.
  _handlerHearsState = ToolStateChanged.Subscribe([handler = _toolHandler] {
    if (auto self = handler.lock()) self->OnToolStateChanged();
  });
}

void ToolControllerBase::BeginTool() {
  // A controller that has ended cannot begin again, even if it never began.
  if (_begun || _ended) return;
  _begun = true;
  // The handlers run on the UI thread while this controller is installed; EndTool drops them.
  if (_commandStore) _shortcutsChanged = _commandStore->ShortcutsChanged.Subscribe([this] { UpdateToolHint(); });
  _pointerTypeChanged = Input::KeyboardAndPointerInputDetector::Instance().PointerTypeChanged.Subscribe(
      [this](ModelCore::InputType, bool) { UpdateToolHint(); });
  OnBeginTool();
}

void ToolControllerBase::EndTool() {
  if (_ended) return;
  // Set before the steps below, so a call to EndTool that comes back from one of them returns at
  // once.
  _ended = true;
  _shortcutsChanged.Reset();
  _pointerTypeChanged.Reset();
  // Also stops later hint updates, since UpdateToolHint needs a bubble to be shown.
  SetInstructionBubble(nullptr);
  _handlerHearsState.Reset();
  _confirmMenuClicked.Reset();
  _confirmSideMenuClicked.Reset();
  OnEndTool();
}

void ToolControllerBase::ShowConfirmMenus(std::shared_ptr<Overlay::SideMenus::ConfirmMenuViewModel> menu,
                                          std::shared_ptr<Overlay::NewSideMenu::ConfirmSideMenuViewModel> sideMenu) {
  std::weak_ptr weak = weak_from_this();
  auto clicked = [weak](ModelCore::ModalToolActionFlags action) {
    if (auto self = weak.lock()) self->OnConfirmMenuButtonClicked(action);
  };
  _confirmMenuClicked = menu->ButtonClicked.Subscribe(clicked);
  _confirmSideMenuClicked = sideMenu->ButtonClicked.Subscribe(clicked);
  SetPrimarySideMenuViewModel(std::move(menu));
  SetPrimaryNewSideMenuContent(std::move(sideMenu));
}

void ToolControllerBase::SetInstructionBubble(std::shared_ptr<Overlay::InfoBubble::InstructionBubbleData> value) {
  // Two bubbles are compared by content, two nulls count as equal, and a null against a bubble as
  // different.
  bool same = value && _instructionBubble ? value->Equals(*_instructionBubble) : !value && !_instructionBubble;
  if (same) return;
  _instructionBubble = std::move(value);
  OnUIConfigurationChanged();
}

void ToolControllerBase::AddToolHint(ModelCore::CommandType commandType, const ToolHint& toolHint,
                                     std::vector<std::int32_t> indices) {
  const auto& instructions = toolHint.Instructions();
  std::optional<std::string> description;
  if (!instructions.empty()) {
    std::string text;
    for (std::size_t i = 0; i < indices.size(); ++i) {
      // Indices {0, 1} give the two instructions with a line break between them. A bad index
      // returns before the stored hint or the bubble is touched.
      auto index = indices[i];
      // A phase the hint has no line for: a fault of the calling controller; the bubble stays.
      KORVANE_ASSERT(index >= 0 && static_cast<std::size_t>(index) < instructions.size(), return);
      if (i > 0) text += "\n";
      text += instructions[static_cast<std::size_t>(index)];
    }
    description = std::move(text);
  }
  _toolHintData = ToolHintData{commandType, toolHint, std::move(indices)};
  SetInstructionBubble(std::make_shared<Overlay::InfoBubble::InstructionBubbleData>(
      GetToolHintTitle(commandType, toolHint), std::move(description)));
}

std::string ToolControllerBase::GetToolHintTitle(ModelCore::CommandType commandType, const ToolHint& toolHint) const {
  std::string shortcut;
  // The shortcut is looked up only after mouse input. A title "Text" with the shortcut "T" reads
  // "Text (T)"; with no shortcut it stays "Text".
  if (_commandStore && Input::KeyboardAndPointerInputDetector::Instance().WasLastInputDeviceMouse())
    shortcut = _commandStore->GetShortcutForCommand(commandType);
  if (shortcut.empty()) return toolHint.Title();
  return toolHint.Title() + " (" + shortcut + ")";
}

void ToolControllerBase::UpdateToolHint() {
  if (!_toolHintData || !_instructionBubble) return;
  // Copied because AddToolHint takes the hint by reference and assigns _toolHintData while still
  // using it.
  auto data = *_toolHintData;
  AddToolHint(data.CommandType, data.Hint, std::move(data.HintIndices));
}

void ToolControllerBase::FinishToolBasedOnModality(ModelCore::ToolModality modality) {
  if (auto handler = _toolHandler.lock()) handler->ToolsController()->FinishToolBasedOnModality(modality);
}

void ToolControllerBase::DismissToolBasedOnModality(ModelCore::ToolModality modality) {
  if (auto handler = _toolHandler.lock()) handler->ToolsController()->DismissToolBasedOnModality(modality);
}

}  // namespace Korvane::ToolControllers
