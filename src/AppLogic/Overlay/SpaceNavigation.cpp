/*
 * Requests and reports take separate paths here. NavigateTo raises _isNavigating and asks the
 * editor controller or the tool handler for the switch, without touching the recorded place.
 * Answers come back as tool changes, editor states and drawing list changes, and those that name a
 * place end in OnNavigated, which clears the flag, shifts the current place to the previous one
 * and raises Navigated. Tool changes are heard only after AttachToolHandler, so it has to be
 * called before modelling or visualization can be recorded.
 */
#include "AppLogic/Overlay/SpaceNavigation.h"

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "AppLogic/Dialogs/ConfirmationDialogViewModel.h"
#include "ModelCore/Localization.h"

namespace Korvane::Overlay {

using ModelCore::EditorType;
using ModelCore::MTDrawingID;

namespace {

bool SameDrawing(const std::optional<MTDrawingID>& a, const std::optional<MTDrawingID>& b) {
  // An absent id counts as an empty one.
  return (a ? a->PersistentValue : std::string()) == (b ? b->PersistentValue : std::string());
}

}  // namespace

bool SpaceNavigation::NavigationStateId::Equals(Space space, const std::optional<MTDrawingID>& drawing) const {
  return SpaceID == space && (space != Space::Drawings || SameDrawing(DrawingID, drawing));
}

SpaceNavigation::SpaceNavigation(ToolHandlerSource toolHandler, std::shared_ptr<ModelCore::IMTEditorController> editorController,
                                 std::weak_ptr<Dialogs::IDialogManager> dialogManager, ActiveEditorSource activeEditor,
                                 ThumbnailSaver saveThumbnail)
    : _toolHandler(std::move(toolHandler)),
      _editorController(std::move(editorController)),
      _dialogManager(std::move(dialogManager)),
      _activeEditor(std::move(activeEditor)),
      _saveThumbnail(std::move(saveThumbnail)) {
  if (!_editorController) return;
  // The subscriptions are the last members declared, so they are destroyed before the state these
  // handlers use.
  _activeEditorStateChanged = _editorController->ActiveEditorStateChanged.Subscribe(
      [this](EditorType editor, ModelCore::LoadingState state) { OnActiveEditorStateChanged(editor, state); });
  auto modelEditor = _editorController->GetModelEditor();
  if (auto drawings = modelEditor ? modelEditor->GetDrawingItemsHandler() : nullptr)
    _drawingItemsChanged = drawings->DrawingItemsChanged.Subscribe(
        [this](const ModelCore::IMTDrawingItemsHandler::DrawingItems& items) { OnDrawingItemsChanged(items); });
}

// Drops the earlier handler's reports first, so passing null simply detaches. The handler is not
// stored: OnToolChanged asks the source for it again.
void SpaceNavigation::AttachToolHandler(const std::shared_ptr<IOverlayToolHandler>& toolHandler) {
  _toolChanged.Reset();
  if (toolHandler) _toolChanged = toolHandler->ToolChanged.Subscribe([this] { OnToolChanged(); });
}

EditorType SpaceNavigation::ActiveEditor() const { return _activeEditor ? _activeEditor() : EditorType::Model; }

void SpaceNavigation::NavigateTo(Space space, const std::optional<MTDrawingID>& drawing,
                                 const ModelCore::MTCommandContext& context) {
  if (_isNavigating) return;
  // Tested before the flag goes up, since a dropped request gets no report to clear it. With
  // drawing d1 shown, asking for Drawings without an id is not equal to it and goes on to create a
  // new drawing.
  if (_currentSpace && _currentSpace->Equals(space, drawing)) return;
  // Raised before the request, so that a report arriving inside the call can clear it and is not
  // overwritten afterwards.
  _isNavigating = true;
  const bool inDrawings = ActiveEditor() == EditorType::Drawings;
  switch (space) {
    case Space::Modeling:
      // Only the drawings editor has to be left through the controller; elsewhere ending the modal
      // tool is enough, and the tool change that follows is what records the place.
      if (inDrawings) {
        if (_editorController) _editorController->GoToModelSpace();
      } else if (auto tools = _toolHandler ? _toolHandler() : nullptr) {
        tools->FinishCurrentTool(ModelCore::ToolModality::Modal);
      }
      break;
    case Space::Drawings:
      if (drawing) {
        // The failure callback may outlive this object, so it tests the weak pointer before it
        // touches any member.
        std::weak_ptr<bool> alive = _alive;
        if (_editorController)
          _editorController->CreateAndOpenPaperspaceFromDrawing(*drawing, [this, alive](const std::string& message) {
            if (!alive.expired()) OnOpeningDrawingFailed(message);
          });
      } else {
        CreateNewDrawing(context);
        // The new drawing is reported once the drawings editor has it.
        _isNavigating = false;
      }
      break;
    case Space::Visualization:
      if (inDrawings) {
        if (_editorController) _editorController->GoToVisualization();
      } else if (auto tools = _toolHandler ? _toolHandler() : nullptr) {
        tools->ChangeToToolWithCommand(ModelCore::CommandType::CommandType_ToolVisualization, context);
      }
      break;
  }
}

// The drawings editor creates the drawing directly; from elsewhere the export tool is started and
// gets only the origin out of the context.
void SpaceNavigation::CreateNewDrawing(const ModelCore::MTCommandContext& context) {
  if (ActiveEditor() == EditorType::Drawings) {
    if (_editorController) _editorController->CreateNewDrawing();
  } else if (auto tools = _toolHandler ? _toolHandler() : nullptr) {
    tools->ChangeToDrawingExportTool(context.OpenFrom);
  }
}

void SpaceNavigation::NavigateBack(const ModelCore::MTCommandContext& context) {
  if (!_previousSpace) return;
  // Copied because a report during NavigateTo reassigns _previousSpace while the drawing is still
  // passed by reference. The history is one step deep: after A then B, going back gives A with B
  // as previous, so going back again returns to B.
  const NavigationStateId previous = *_previousSpace;
  NavigateTo(previous.SpaceID, previous.DrawingID, context);
}

void SpaceNavigation::ClearNavigationHistory() {
  _isNavigating = false;
  _currentSpace.reset();
  _previousSpace.reset();
}

void SpaceNavigation::OnOpeningDrawingFailed(const std::string& message) {
  if (auto dialogs = _dialogManager.lock())
    dialogs->OpenDialog(std::make_shared<Dialogs::ConfirmationDialogViewModel>(
        ModelCore::Localization::LocalizedString("Alert.Drawing.Loading.CorruptDrawing.Title"), message, nullptr,
        std::nullopt,
        std::vector<Dialogs::ConfirmationDialogViewModel::LabelledAction>{
            {ModelCore::Localization::LocalizedString("Alert.ok"), nullptr}}));
  // The place stays where it was; its listeners hear it again.
  if (_currentSpace) {
    // Copied so that a listener clearing the history cannot invalidate the drawing passed to it.
    // As the place equals the recorded one, OnNavigated raises the event and leaves the previous
    // place alone.
    const NavigationStateId current = *_currentSpace;
    OnNavigated(current.SpaceID, current.DrawingID);
  } else {
    _isNavigating = false;
  }
}

void SpaceNavigation::OnToolChanged() {
  auto tools = _toolHandler ? _toolHandler() : nullptr;
  if (!tools || tools->MainToolKind() == MainToolKind::None) return;
  // The drawings editor has tools of its own; the drawings space is left through the editor's report.
  if (ActiveEditor() == EditorType::Drawings) return;
  // Every main tool but visualization counts as modelling, so a change between two modelling tools
  // raises Navigated again without altering the history.
  OnNavigated(tools->MainToolKind() == MainToolKind::Visualization ? Space::Visualization : Space::Modeling, std::nullopt);
}

void SpaceNavigation::OnActiveEditorStateChanged(EditorType editor, ModelCore::LoadingState state) {
  if (state != ModelCore::LoadingState::Ready) return;
  if (editor == EditorType::Drawings) HandleDrawingNavigation();
}

void SpaceNavigation::OnDrawingItemsChanged(const ModelCore::IMTDrawingItemsHandler::DrawingItems& items) {
  // Forgets a previous drawing that is no longer listed, so NavigateBack cannot ask for it; an
  // empty list drops it too.
  if (_previousSpace && _previousSpace->DrawingID) {
    const auto& gone = _previousSpace->DrawingID->PersistentValue;
    if (std::none_of(items.begin(), items.end(),
                     [&](const auto& item) { return item && item->GetDrawingID().PersistentValue == gone; }))
      _previousSpace.reset();
  }
  if (ActiveEditor() == EditorType::Drawings) HandleDrawingNavigation();
}

void SpaceNavigation::HandleDrawingNavigation() {
  auto drawings = _editorController ? _editorController->GetDrawingsEditor() : nullptr;
  if (!drawings) return;
  std::weak_ptr<bool> alive = _alive;
  drawings->GetDrawingID([this, alive](std::optional<MTDrawingID> drawing) {
    if (alive.expired() || !drawing) return;
    // An editor state and a list change can both lead here for one drawing; the repeat stops at
    // this point and listeners hear it once.
    if (_currentSpace && _currentSpace->SpaceID == Space::Drawings && SameDrawing(_currentSpace->DrawingID, drawing)) return;
    OnNavigated(Space::Drawings, drawing);
  });
}

void SpaceNavigation::OnNavigated(Space space, const std::optional<MTDrawingID>& drawing) {
  _isNavigating = false;
  // Shifting here would make the previous place equal the current one, and NavigateBack would then
  // be dropped as a request for the place shown.
  if (_currentSpace && _currentSpace->Equals(space, drawing)) {
    Navigated.Raise(space, drawing);
    return;
  }
  // Runs on entering the drawings space and on moving between drawings, while _currentSpace still
  // holds the place being left.
  if (space == Space::Drawings && _saveThumbnail) _saveThumbnail();
  _previousSpace = _currentSpace;
  _currentSpace = NavigationStateId{space, drawing};
  Navigated.Raise(space, drawing);
}

}  // namespace Korvane::Overlay
