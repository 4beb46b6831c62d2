#pragma once

#include <memory>
#include <string>
#include <vector>

#include "AppLogic/Layout/SimpleSidebarViewModel.h"
#include "Core/Event.h"
#include "ModelCore/IMTDrawingsEditor.h"
#include "ModelCore/IMTEditorController.h"

namespace Korvane::ProjectSidebar {

// One drawing of the drawings list.
class DrawingItemCellViewModel {
public:
  explicit DrawingItemCellViewModel(std::shared_ptr<ModelCore::MTDrawingItem> item, std::string lightThumbnailPath = {},
                                    std::string darkThumbnailPath = {})
      : _item(std::move(item)), _lightThumbnailPath(std::move(lightThumbnailPath)),
        _darkThumbnailPath(std::move(darkThumbnailPath)) {}

  const std::shared_ptr<ModelCore::MTDrawingItem>& DrawingItem() const { return _item; }
  const std::string& LightThumbnailPath() const { return _lightThumbnailPath; }
  const std::string& DarkThumbnailPath() const { return _darkThumbnailPath; }
  // Makes the cell load its pictures again.
  void RaiseThumbnailChanged() { ThumbnailChanged.Raise(); }

  Event<> ThumbnailChanged;

private:
  std::shared_ptr<ModelCore::MTDrawingItem> _item;
  std::string _lightThumbnailPath;
  std::string _darkThumbnailPath;
};

// The drawings-list sidebar. This starting form opens, closes and keeps one cell per drawing the
// component lists; the list's views and actions come with the drawings list.
class DrawingsSidebarViewModel : public Layout::SimpleSidebarViewModel,
                                 public std::enable_shared_from_this<DrawingsSidebarViewModel> {
public:
  explicit DrawingsSidebarViewModel(std::shared_ptr<ModelCore::IMTEditorController> editorController)
      : _editorController(std::move(editorController)) {}

  // Asks the component for the design's drawings; the list is rebuilt when it answers.
  void UpdateDrawingItems() {
    auto modelEditor = _editorController ? _editorController->GetModelEditor() : nullptr;
    auto handler = modelEditor ? modelEditor->GetDrawingItemsHandler() : nullptr;
    if (!handler) return;
    handler->GetDrawingItems([weak = weak_from_this()](std::vector<std::shared_ptr<ModelCore::MTDrawingItem>> items) {
      auto self = weak.lock();
      if (!self) return;
      self->_projectDrawingItems.clear();
      for (auto& item : items) self->_projectDrawingItems.push_back(std::make_shared<DrawingItemCellViewModel>(item));
      self->OnPropertyChanged("ProjectDrawingItems");
    });
  }

  const std::vector<std::shared_ptr<DrawingItemCellViewModel>>& ProjectDrawingItems() const { return _projectDrawingItems; }
#if KORVANE_INTERNAL_BUILD
  void SetProjectDrawingItemsForTesting(std::vector<std::shared_ptr<DrawingItemCellViewModel>> items) {
    _projectDrawingItems = std::move(items);
  }
#endif

private:
  std::shared_ptr<ModelCore::IMTEditorController> _editorController;
  std::vector<std::shared_ptr<DrawingItemCellViewModel>> _projectDrawingItems;
};

}  // namespace Korvane::ProjectSidebar
