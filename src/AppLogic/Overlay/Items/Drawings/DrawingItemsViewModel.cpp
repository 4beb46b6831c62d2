/*
 * Keeps two lists of drawing rows in step with the component's drawings. Full sets of drawings
 * arrive at start, on request and through the handler's change event, and OnDrawingItemsChanged
 * sorts them, then matches one list by position and, with the new side menu, the other by drawing
 * id. Rows send their own commands onward, except duplication, which goes up to the list as an
 * event so that it can start a rename on the copy's row. Callbacks into the list hold it weakly,
 * so Start needs a list already owned by a shared_ptr.
 */
#include "AppLogic/Overlay/Items/Drawings/DrawingItemsViewModel.h"

#include <algorithm>
#include <filesystem>
#include <unordered_map>

#include "AppLogic/Dialogs/ConfirmationDialogViewModel.h"
#include "AppLogic/Input/CommandContextHelper.h"
#include "AppLogic/Preferences/UserPreferences.h"
#include "ModelCore/Localization.h"

namespace Korvane::Overlay::Items::Drawings {

using ModelCore::Localization;
using ModelCore::MTDrawingID;
using ModelCore::MTDrawingItem;

namespace {

ModelCore::MTCommandContext FromProjectSidebar() {
  return Input::CommandContextHelper::CreateContext(std::nullopt, std::nullopt, ModelCore::CommandOpenFrom::ProjectSidebar,
                                                    std::nullopt, std::nullopt);
}

// Uses both parts of the id. The shift keeps equal hashes from cancelling: two hashes of 5 would
// give 0 with a plain XOR, but give 5 ^ 10 = 15 here.
struct IdHash {
  std::size_t operator()(const MTDrawingID& id) const {
    return std::hash<std::string>()(id.PersistentValue) ^ (std::hash<std::int64_t>()(id.VolatileValue) << 1);
  }
};

}  // namespace

// ---- a row ----

DrawingItemCellViewModel::DrawingItemCellViewModel(std::shared_ptr<MTDrawingItem> item,
                                                   std::shared_ptr<SpaceNavigation> spaceNavigation,
                                                   std::weak_ptr<Dialogs::IDialogManager> dialogManager,
                                                   std::shared_ptr<ModelCore::IMTEditorController> editorController)
    : _spaceNavigation(std::move(spaceNavigation)),
      _editorController(std::move(editorController)),
      _dialogManager(std::move(dialogManager)),
      _placeHolderImageConfiguration(std::make_shared<Foundation::ThemedImageConfiguration>(
          "new_mainMenu_2DDrawings", Foundation::EnumImageType::DarkLight)) {
  // The item must not be null: UpdateItem would leave _item unset, and DrawingID() dereferences
  // it.
  UpdateItem(std::move(item));
}

void DrawingItemCellViewModel::UpdateItem(std::shared_ptr<MTDrawingItem> item) {
  if (!item) return;
  _item = std::move(item);
  SetTitle(_item->Title());
  // Unchanged paths keep the current picture, so a new title alone does not make the views load it
  // again. Files rewritten under the same paths are not noticed here; that takes a call to
  // RaiseThumbnailChanged.
  if (_lightThumbnailPath == _item->LightThumbnailPath() && _darkThumbnailPath == _item->DarkThumbnailPath()) return;
  SetProperty(_lightThumbnailPath, _item->LightThumbnailPath(), "LightThumbnailPath");
  SetProperty(_darkThumbnailPath, _item->DarkThumbnailPath(), "DarkThumbnailPath");
  // Dropped first, because RaiseThumbnailChanged sets a configuration only when both files exist.
  // Otherwise a reused row could go on showing the previous drawing's picture.
  _thumbnailImageConfiguration.reset();
  RaiseThumbnailChanged();
}

void DrawingItemCellViewModel::SetIsRenaming(bool value) {
  if (!SetProperty(_isRenaming, value, "IsRenaming")) return;
  OnPropertyChanged("IsNotRenaming");
}

void DrawingItemCellViewModel::EndRename() {
  SetIsRenaming(false);
  if (_title.empty()) {
    SetTitle(_item->Title());
    return;
  }
  if (_editorController) _editorController->SetDrawingTitle(DrawingID(), _title);
}

void DrawingItemCellViewModel::Open() {
  if (_spaceNavigation) _spaceNavigation->NavigateTo(Space::Drawings, DrawingID(), FromProjectSidebar());
}

void DrawingItemCellViewModel::Duplicate() { DuplicateDrawing.Raise(shared_from_this()); }

void DrawingItemCellViewModel::Delete() {
  // Without a dialog manager the question cannot be asked, so nothing is deleted.
  auto dialogs = _dialogManager.lock();
  if (!dialogs) return;
  // The drawing asked about is the one deleted, whatever the row shows by the time of the answer.
  auto remove = [drawing = DrawingID(), controller = std::weak_ptr(_editorController)] {
    // The weak handle lets a dialog left open outlive the editor controller; an answer given after
    // that does nothing.
    if (auto editor = controller.lock()) editor->DeleteDrawing(drawing, true);
  };
  dialogs->OpenDialog(std::make_shared<Dialogs::ConfirmationDialogViewModel>(
      Localization::LocalizedString("Overlay.Items.Drawings.DeleteDrawingAlert.title"),
      Localization::LocalizedString("Overlay.Items.Drawings.DeleteDrawingAlert.message"), nullptr, std::nullopt,
      std::vector<Dialogs::ConfirmationDialogViewModel::LabelledAction>{
          {Localization::LocalizedString("General.delete"), std::move(remove)},
          {Localization::LocalizedString("General.cancel"), nullptr}}));
}

void DrawingItemCellViewModel::RaiseThumbnailChanged() {
  std::error_code error;
  // This overload of exists returns false on an error instead of throwing, so a path that cannot
  // be checked counts as missing.
  if (!_lightThumbnailPath.empty() && !_darkThumbnailPath.empty() && std::filesystem::exists(_lightThumbnailPath, error) &&
      std::filesystem::exists(_darkThumbnailPath, error))
    _thumbnailImageConfiguration = std::make_shared<Foundation::ThemedImageConfiguration>(_lightThumbnailPath, _darkThumbnailPath);
  // Raised even when no configuration was made, so that after a reset the views fall back to the
  // placeholder.
  OnPropertyChanged("ImageConfiguration");
}

// ---- the list ----

DrawingItemsViewModel::DrawingItemsViewModel(std::shared_ptr<SpaceNavigation> spaceNavigation,
                                             std::weak_ptr<Dialogs::IDialogManager> dialogManager,
                                             std::shared_ptr<ModelCore::IMTEditorController> editorController)
    : _editorController(std::move(editorController)),
      _dialogManager(std::move(dialogManager)),
      _spaceNavigation(std::move(spaceNavigation)) {
  auto modelEditor = _editorController ? _editorController->GetModelEditor() : nullptr;
  // Stays null without a controller or a model editor; Start and UpdateDrawingItems then do
  // nothing and the list stays empty.
  _itemsHandler = modelEditor ? modelEditor->GetDrawingItemsHandler() : nullptr;
}

DrawingItemsViewModel::~DrawingItemsViewModel() = default;

void DrawingItemsViewModel::Start() {
  if (!_itemsHandler) return;
  std::weak_ptr<DrawingItemsViewModel> weak = weak_from_this();
  // Subscribed before the first request, so that a change arriving between the two is not missed.
  // Getting the list twice does no harm, as each delivery is taken as the whole list.
  _drawingItemsChanged = _itemsHandler->DrawingItemsChanged.Subscribe([weak](ModelCore::IMTDrawingItemsHandler::DrawingItems items) {
    if (auto self = weak.lock()) self->OnDrawingItemsChanged(std::move(items));
  });
  UpdateDrawingItems();
}

void DrawingItemsViewModel::UpdateDrawingItems() {
  if (!_itemsHandler) return;
  std::weak_ptr<DrawingItemsViewModel> weak = weak_from_this();
  // The answer takes the same path as a change event. It does not depend on the subscription, so
  // this still refreshes the rows after Dispose.
  _itemsHandler->GetDrawingItems([weak](ModelCore::IMTDrawingItemsHandler::DrawingItems items) {
    if (auto self = weak.lock()) self->OnDrawingItemsChanged(std::move(items));
  });
}

void DrawingItemsViewModel::OpenDrawing(const std::shared_ptr<DrawingItemCellViewModel>& row) {
  if (!row || row == _selectedItem) return;
  OnWillOpenDrawingItem();
  row->Open();
}

std::shared_ptr<DrawingItemCellViewModel> DrawingItemsViewModel::MakeRow(std::shared_ptr<MTDrawingItem> item) {
  auto row = std::make_shared<DrawingItemCellViewModel>(std::move(item), _spaceNavigation, _dialogManager, _editorController);
  std::weak_ptr<DrawingItemsViewModel> weak = weak_from_this();
  // A strong handle would close a cycle: the list holds the row, the row holds the event, and the
  // event's handler would hold the list.
  _rowSubscriptions.push_back(row->DuplicateDrawing.Subscribe([weak](std::shared_ptr<DrawingItemCellViewModel> duplicated) {
    if (auto self = weak.lock()) self->OnDuplicateDrawing(duplicated);
  }));
  return row;
}

void DrawingItemsViewModel::OnDrawingItemsChanged(ModelCore::IMTDrawingItemsHandler::DrawingItems items) {
  // Nulls go first, because the sort and the id lookups below dereference each item.
  std::erase(items, nullptr);
  // Equal titles keep the component's order.
  std::stable_sort(items.begin(), items.end(), [](const auto& a, const auto& b) {
    return Localization::IsBeforeInUILanguage(a->Title(), b->Title());
  });

  // By position: a row may take another drawing.
  const std::size_t kept = std::min(items.size(), _drawingItems.Count());
  // With 5 rows and 3 drawings, rows 0 to 2 are updated and the 2 rows from index 3 are removed.
  // With 3 rows and 5 drawings, all 3 are updated and 2 are added.
  for (std::size_t i = 0; i < kept; ++i) _drawingItems[i]->UpdateItem(items[i]);
  if (_drawingItems.Count() > kept) _drawingItems.RemoveRange(kept, _drawingItems.Count() - kept);
  for (std::size_t i = kept; i < items.size(); ++i) _drawingItems.Add(MakeRow(items[i]));
  SetHasItems(!_drawingItems.Empty());
  SelectOpenDrawing(false);

  if (Preferences::UserPreferences::NewSideMenuEnabled()) {
    // By drawing: each row stays with its drawing, and changes are single moves.
    std::unordered_map<MTDrawingID, std::size_t, IdHash> listed;
    for (std::size_t i = 0; i < items.size(); ++i) listed.emplace(items[i]->GetDrawingID(), i);
    // Runs backwards, so that a removal does not shift the rows still to be checked. The index is
    // tested before it is decremented, which ends the loop at once on an empty list.
    for (std::size_t i = _projectDrawingItems.Count(); i-- > 0;)
      if (!listed.contains(_projectDrawingItems[i]->DrawingID())) _projectDrawingItems.RemoveAt(i);
    std::unordered_map<MTDrawingID, std::size_t, IdHash> rows;
    // One move shifts the positions of the rows in between, so the whole index is built again
    // after it.
    auto indexRows = [&] {
      rows.clear();
      for (std::size_t i = 0; i < _projectDrawingItems.Count(); ++i) rows.emplace(_projectDrawingItems[i]->DrawingID(), i);
    };
    indexRows();
    for (const auto& item : items)
      if (!rows.contains(item->GetDrawingID())) {
        // New rows go to the end at first; the loop below moves them to their sorted place.
        _projectDrawingItems.Add(MakeRow(item));
        rows.emplace(item->GetDrawingID(), _projectDrawingItems.Count() - 1);
      }
    // Places before p are already right, so with distinct ids a row is only ever moved forward.
    // For rows A, B, C and the wanted order C, A, B, p = 0 finds C at 2 and moves it to 0; A and B
    // are then in place, and one move was enough.
    for (std::size_t p = 0; p < items.size(); ++p) {
      const std::size_t q = rows.at(items[p]->GetDrawingID());
      if (q != p) {
        _projectDrawingItems.MoveRange(q, 1, p);
        indexRows();
      }
      _projectDrawingItems[p]->UpdateItem(items[p]);
    }
    SetHasItems(!_projectDrawingItems.Empty());
    // Both requests set the same _selectedItem, so when the answers come in the order asked, the
    // project row is the one that stays.
    SelectOpenDrawing(true);
  }

  // Done after the rows are brought up to date, as the copy's row may have come with this very
  // refresh.
  if (_newlyDuplicatedDrawing) StartRenamingNewDuplicate(*_newlyDuplicatedDrawing);
}

void DrawingItemsViewModel::SelectOpenDrawing(bool inProjectRows) {
  auto drawings = _editorController ? _editorController->GetDrawingsEditor() : nullptr;
  if (!drawings) return;
  std::weak_ptr<DrawingItemsViewModel> weak = weak_from_this();
  // The row is looked up when the answer comes, among the rows of that moment. No open drawing, or
  // one without a row, clears the selection.
  drawings->GetDrawingID([weak, inProjectRows](std::optional<MTDrawingID> open) {
    auto self = weak.lock();
    if (!self) return;
    std::shared_ptr<DrawingItemCellViewModel> selected;
    if (open)
      for (const auto& row : inProjectRows ? self->_projectDrawingItems : self->_drawingItems)
        if (row->DrawingID() == *open) {
          selected = row;
          break;
        }
    self->SetProperty(self->_selectedItem, selected, "SelectedItem");
  });
}

void DrawingItemsViewModel::OnDuplicateDrawing(const std::shared_ptr<DrawingItemCellViewModel>& row) {
  if (!row || !_editorController) return;
  std::weak_ptr<DrawingItemsViewModel> weak = weak_from_this();
  _editorController->DuplicateDrawing(row->DrawingID(), [weak](std::optional<MTDrawingID> duplicate) {
    auto self = weak.lock();
    // An answer without an id starts no rename.
    if (self && duplicate) self->StartRenamingNewDuplicate(*duplicate);
  });
}

void DrawingItemsViewModel::StartRenamingNewDuplicate(const MTDrawingID& duplicate) {
  const DrawingRows& rows = Preferences::UserPreferences::NewSideMenuEnabled() ? _projectDrawingItems : _drawingItems;
  for (const auto& row : rows)
    if (row->DrawingID() == duplicate) {
      row->SetIsRenaming(true);
      // A refresh passes in the value held here by reference, so duplicate must not be read after
      // the reset.
      _newlyDuplicatedDrawing.reset();
      return;
    }
  // Its row has not come yet: each refresh tries again.
  _newlyDuplicatedDrawing = duplicate;
}

}  // namespace Korvane::Overlay::Items::Drawings
