#pragma once

#include <memory>
#include <optional>
#include <string>

#include "AppLogic/Dialogs/IDialogManager.h"
#include "AppLogic/Foundation/BindableBase.h"
#include "AppLogic/Foundation/ThemedImageConfiguration.h"
#include "AppLogic/Overlay/SpaceNavigation.h"
#include "AppLogic/UI.Controls/RangeObservableCollection.h"
#include "Core/Event.h"
#include "ModelCore/IMTDrawingsEditor.h"
#include "ModelCore/IMTEditorController.h"

namespace Korvane::Overlay::Items::Drawings {

// One drawing of the drawings list: its title (renamed in place), its thumbnail for the theme,
// and what a row offers: open, duplicate, delete.
class DrawingItemCellViewModel : public Foundation::BindableBase,
                                 public std::enable_shared_from_this<DrawingItemCellViewModel> {
public:
  DrawingItemCellViewModel(std::shared_ptr<ModelCore::MTDrawingItem> item, std::shared_ptr<SpaceNavigation> spaceNavigation,
                           std::weak_ptr<Dialogs::IDialogManager> dialogManager,
                           std::shared_ptr<ModelCore::IMTEditorController> editorController);

  // Rows are reused by position: a row may be given another drawing.
  void UpdateItem(std::shared_ptr<ModelCore::MTDrawingItem> item);
  void StartRename() { SetIsRenaming(true); }
  // Sends the typed title as it stands; an empty one takes the drawing's title back instead.
  void EndRename();
  void Open();
  void Duplicate();
  // Asks first; the row goes with the list's next refresh.
  void Delete();
  // The thumbnail files were (re)written: a new configuration makes the views load them again.
  void RaiseThumbnailChanged();

  ModelCore::MTDrawingID DrawingID() const { return _item->GetDrawingID(); }
  const std::shared_ptr<ModelCore::MTDrawingItem>& DrawingItem() const { return _item; }
  const std::string& Title() const { return _title; }
  void SetTitle(std::string value) { SetProperty(_title, std::move(value), "Title"); }
  bool IsRenaming() const { return _isRenaming; }
  bool IsNotRenaming() const { return !_isRenaming; }
  void SetIsRenaming(bool value);
  const std::string& LightThumbnailPath() const { return _lightThumbnailPath; }
  const std::string& DarkThumbnailPath() const { return _darkThumbnailPath; }
  // The thumbnail while both files exist, else the placeholder.
  std::shared_ptr<Foundation::ThemedImageConfiguration> ImageConfiguration() const {
    return _thumbnailImageConfiguration ? _thumbnailImageConfiguration : _placeHolderImageConfiguration;
  }

  // Raised with the row when the user asks for a copy of its drawing.
  Event<std::shared_ptr<DrawingItemCellViewModel>> DuplicateDrawing;

private:
  void OnDelete();

  std::shared_ptr<SpaceNavigation> _spaceNavigation;
  std::shared_ptr<ModelCore::IMTEditorController> _editorController;
  std::weak_ptr<Dialogs::IDialogManager> _dialogManager;
  std::shared_ptr<Foundation::ThemedImageConfiguration> _placeHolderImageConfiguration;
  std::string _darkThumbnailPath;
  std::string _lightThumbnailPath;
  std::shared_ptr<ModelCore::MTDrawingItem> _item;
  std::string _title;
  bool _isRenaming = false;
  std::shared_ptr<Foundation::ThemedImageConfiguration> _thumbnailImageConfiguration;
};

using DrawingRows = UI::Controls::RangeObservableCollection<std::shared_ptr<DrawingItemCellViewModel>>;

// The open design's drawings as rows ordered by title, following the component's list; the row of
// the drawing open in the drawings space is the selected one. UI thread.
class DrawingItemsViewModel : public virtual Foundation::BindableBase,
                              public std::enable_shared_from_this<DrawingItemsViewModel> {
public:
  DrawingItemsViewModel(std::shared_ptr<SpaceNavigation> spaceNavigation, std::weak_ptr<Dialogs::IDialogManager> dialogManager,
                        std::shared_ptr<ModelCore::IMTEditorController> editorController);
  ~DrawingItemsViewModel() override;
  // Made through Create: the list subscribes with a weak handle to itself.
  template <typename T, typename... Args>
  static std::shared_ptr<T> Create(Args&&... args) {
    auto made = std::make_shared<T>(std::forward<Args>(args)...);
    made->Start();
    return made;
  }

  void UpdateDrawingItems();
  // The drawing already open is not opened again.
  void OpenDrawing(const std::shared_ptr<DrawingItemCellViewModel>& row);
  // Stops following the component's list.
  void Dispose() { _drawingItemsChanged.Reset(); }

  // What the drawings sidebar and the classic popover show.
  DrawingRows& DrawingItems() { return _drawingItems; }
  // What the project navigation pane shows, with the new side menu only: it changes by single
  // additions, removals and moves, each row staying with its drawing.
  DrawingRows& ProjectDrawingItems() { return _projectDrawingItems; }
  const std::shared_ptr<DrawingItemCellViewModel>& SelectedItem() const { return _selectedItem; }
  bool HasItems() const { return _hasItems; }

#if KORVANE_INTERNAL_BUILD
  void SetProjectDrawingItemsForTesting(std::vector<std::shared_ptr<DrawingItemCellViewModel>> rows) {
    _projectDrawingItems.RemoveRange(0, _projectDrawingItems.Count());
    _projectDrawingItems.AddRange(std::move(rows));
  }
#endif

protected:
  // Before a row's drawing opens.
  virtual void OnWillOpenDrawingItem() {}
  const std::shared_ptr<SpaceNavigation>& Navigation() const { return _spaceNavigation; }

private:
  void Start();
  void OnDrawingItemsChanged(ModelCore::IMTDrawingItemsHandler::DrawingItems items);
  std::shared_ptr<DrawingItemCellViewModel> MakeRow(std::shared_ptr<ModelCore::MTDrawingItem> item);
  // The answer of the drawings editor picks the selected row, of the project rows or the others.
  void SelectOpenDrawing(bool inProjectRows);
  void OnDuplicateDrawing(const std::shared_ptr<DrawingItemCellViewModel>& row);
  void StartRenamingNewDuplicate(const ModelCore::MTDrawingID& duplicate);
  void SetHasItems(bool value) { SetProperty(_hasItems, value, "HasItems"); }

  std::shared_ptr<ModelCore::IMTDrawingItemsHandler> _itemsHandler;
  std::shared_ptr<ModelCore::IMTEditorController> _editorController;
  std::weak_ptr<Dialogs::IDialogManager> _dialogManager;
  std::shared_ptr<SpaceNavigation> _spaceNavigation;
  std::shared_ptr<DrawingItemCellViewModel> _selectedItem;
  bool _hasItems = false;
  std::optional<ModelCore::MTDrawingID> _newlyDuplicatedDrawing;
  DrawingRows _drawingItems;
  DrawingRows _projectDrawingItems;
  Subscription _drawingItemsChanged;
  std::vector<Subscription> _rowSubscriptions;
};

}  // namespace Korvane::Overlay::Items::Drawings
