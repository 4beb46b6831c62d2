#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

#include "AppLogic/Dialogs/IDialogManager.h"
#include "AppLogic/Overlay/IOverlayToolHandler.h"
#include "AppLogic/Overlay/MainToolKind.h"
#include "Core/Event.h"
#include "ModelCore/EditorType.h"
#include "ModelCore/IMTDrawingsEditor.h"
#include "ModelCore/IMTEditorController.h"
#include "ModelCore/MTCommandContext.h"

namespace Korvane::Overlay {

enum class Space : std::int32_t { Modeling = 0, Drawings = 1, Visualization = 2 };

// Moves the editor between its spaces, and keeps where it is and where it was before. A switch
// is asked of the component; the place changes only when the component reports it (the drawings
// editor ready on a drawing, the main tool being the visualization tool or another), so the place
// recorded is always the one shown, also when the component moved by itself.
class SpaceNavigation {
public:
  // A place: a space, and in the drawings space the drawing. Drawings are the same when their
  // persistent ids are; outside the drawings space the drawing is not looked at.
  struct NavigationStateId {
    Space SpaceID = Space::Modeling;
    std::optional<ModelCore::MTDrawingID> DrawingID;
    bool Equals(Space space, const std::optional<ModelCore::MTDrawingID>& drawing) const;
    bool operator==(const NavigationStateId& other) const { return Equals(other.SpaceID, other.DrawingID); }
  };

  // The tool handler comes after the overlay: it is asked for at each navigation, and handed in
  // with AttachToolHandler for its reports.
  using ToolHandlerSource = std::function<std::shared_ptr<IOverlayToolHandler>()>;
  using ActiveEditorSource = std::function<ModelCore::EditorType()>;
  using ThumbnailSaver = std::function<void()>;
  SpaceNavigation(ToolHandlerSource toolHandler, std::shared_ptr<ModelCore::IMTEditorController> editorController,
                  std::weak_ptr<Dialogs::IDialogManager> dialogManager = {}, ActiveEditorSource activeEditor = {},
                  ThumbnailSaver saveThumbnail = {});
  virtual ~SpaceNavigation() = default;
  SpaceNavigation(const SpaceNavigation&) = delete;
  SpaceNavigation& operator=(const SpaceNavigation&) = delete;

  void AttachToolHandler(const std::shared_ptr<IOverlayToolHandler>& toolHandler);

  virtual void NavigateTo(Space space, const ModelCore::MTCommandContext& context) { NavigateTo(space, std::nullopt, context); }
  // Into the drawings space: the drawing given, or a new one when none is. A request while
  // another is unanswered, or for the place shown, is dropped.
  virtual void NavigateTo(Space space, const std::optional<ModelCore::MTDrawingID>& drawing,
                          const ModelCore::MTCommandContext& context);
  void NavigateBack(const ModelCore::MTCommandContext& context);
  void ClearNavigationHistory();

  const std::optional<NavigationStateId>& CurrentSpaceID() const { return _currentSpace; }
  const std::optional<NavigationStateId>& PreviousSpaceID() const { return _previousSpace; }
  std::optional<Space> CurrentSpace() const { return _currentSpace ? std::optional(_currentSpace->SpaceID) : std::nullopt; }
  std::optional<ModelCore::MTDrawingID> CurrentDrawingID() const {
    return _currentSpace ? _currentSpace->DrawingID : std::nullopt;
  }
  bool IsNavigating() const { return _isNavigating; }

  // After each place the component confirms, also when it is the place already recorded.
  Event<Space, const std::optional<ModelCore::MTDrawingID>&> Navigated;

private:
  ModelCore::EditorType ActiveEditor() const;
  void CreateNewDrawing(const ModelCore::MTCommandContext& context);
  void OnOpeningDrawingFailed(const std::string& message);
  void OnToolChanged();
  void OnActiveEditorStateChanged(ModelCore::EditorType editor, ModelCore::LoadingState state);
  void OnDrawingItemsChanged(const ModelCore::IMTDrawingItemsHandler::DrawingItems& items);
  void HandleDrawingNavigation();
  void OnNavigated(Space space, const std::optional<ModelCore::MTDrawingID>& drawing);

  ToolHandlerSource _toolHandler;
  std::shared_ptr<ModelCore::IMTEditorController> _editorController;
  std::weak_ptr<Dialogs::IDialogManager> _dialogManager;
  ActiveEditorSource _activeEditor;
  ThumbnailSaver _saveThumbnail;
  std::optional<NavigationStateId> _currentSpace;
  std::optional<NavigationStateId> _previousSpace;
  bool _isNavigating = false;
  // Reports after this object is gone find nothing.
  std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
  Subscription _toolChanged, _activeEditorStateChanged, _drawingItemsChanged;
};

}  // namespace Korvane::Overlay
