// The model tree's commands on the selection: zoom to, delete, new folder, drag and drop,
// isolation, the rename entry points and the materials dragged over the tree.

#include "AppLogic/Analytics/AnalyticsHelper.h"
#include "AppLogic/Overlay/IOverlayToolHandler.h"
#include "AppLogic/Overlay/Items/ModelingSidebarViewModel.h"

namespace Korvane::Overlay::Items {

using ModelCore::CommandType;
using ModelCore::ItemSelectionType;
using ModelCore::MTItemType;
using Rows = std::vector<std::shared_ptr<ModelingItemCellViewModel>>;

namespace {

std::vector<MTItemType> TypesOf(const Rows& rows) {
  std::vector<MTItemType> types;
  for (const auto& row : rows) types.push_back(row->Type());
  return types;
}

}  // namespace

// Asks the handler for the tool at each call and keeps nothing. Null means the handler has gone or
// gave no tool, so callers test it before use.
std::shared_ptr<ModelCore::IMTGroupsToolController> ModelingSidebarViewModel::GroupsTool() const {
  auto handler = _toolHandler.lock();
  return handler ? handler->MakeGroupsTool() : nullptr;
}

// Leaves out rows whose direct parent is selected too, as the folder already stands for them. With
// folder A and its rows B and C selected, the result is A alone; with only B and C selected, it is
// both.
Rows ModelingSidebarViewModel::TopLevelSelectedRows() const {
  Rows rows;
  for (const auto& row : _treeRoot->Descendants()) {
    if (row->SelectionType() != ItemSelectionType::Selected) continue;
    auto parent = row->Parent();
    if (!parent || parent == _treeRoot || parent->SelectionType() != ItemSelectionType::Selected) rows.push_back(row);
  }
  return rows;
}

void ModelingSidebarViewModel::ZoomTo(ItemsMenuSource fromWhere) {
  if (!_commandStore) return;
  std::weak_ptr<ModelingSidebarViewModel> weak = weak_from_this();
  _commandStore->CanPerform(CommandType::CommandType_ZoomToSelection, [weak, fromWhere](bool canPerform) {
    auto self = weak.lock();
    if (!self || !canPerform) return;
    self->_commandStore->PerformActionOfCommand(CommandType::CommandType_ZoomToSelection);
    const auto rows = self->TopLevelSelectedRows();
    if (rows.empty()) return;
    const auto types = TypesOf(rows);
    // The cast carries only the number across, so ItemsMenuSource and FromWhere must give the same
    // number to the same source.
    Analytics::AnalyticsHelper::TrackEvent(Analytics::ItemsZoomedTo(
        static_cast<Analytics::ItemsZoomedTo::FromWhere>(fromWhere), Analytics::AnalyticsHelper::ToItemsZoomedToItemType(types)));
  });
}

void ModelingSidebarViewModel::DeleteSelected(ItemsMenuSource fromWhere) {
  if (!_commandStore) return;
  // Taken now: the context row may be rebound to another item before the answer comes.
  std::shared_ptr<ModelCore::IMTItem> contextItem =
      _selectedItemForContextMenu ? _selectedItemForContextMenu->GetItem() : nullptr;
  std::weak_ptr<ModelingSidebarViewModel> weak = weak_from_this();
  _commandStore->CanPerform(CommandType::CommandType_Delete, [weak, fromWhere, contextItem](bool canPerform) {
    auto self = weak.lock();
    if (!self) return;
    // An unselected context row is deleted alone through the groups tool: with A and B selected
    // and the menu opened on C, only C goes, while on A the command takes the whole selection.
    // This comes before the canPerform test because that answer concerns the command on the
    // selection, not the context item.
    if (contextItem && contextItem->SelectionType() != ItemSelectionType::Selected) {
      if (auto tool = self->GroupsTool()) tool->DeleteItem(contextItem);
      return;
    }
    if (!canPerform) return;
    self->_commandStore->PerformActionOfCommand(CommandType::CommandType_Delete);
    const auto types = TypesOf(self->TopLevelSelectedRows());
    Analytics::AnalyticsHelper::TrackEvent(Analytics::ItemsDeleted(
        static_cast<Analytics::ItemsDeleted::FromWhere>(fromWhere), Analytics::AnalyticsHelper::ToItemsDeletedItemType(types)));
  });
}

// Finds the folder by id, since a rebuild may give rows to other items. Nothing happens if no row
// has the id, for instance when the filter leaves the folder out.
void ModelingSidebarViewModel::ExpandRowOfFolder(std::uint64_t folderID) {
  for (const auto& row : _treeRoot->Descendants())
    if (row->IsFolder() && row->FolderID() == folderID) {
      row->SetIsExpanded(true);
      return;
    }
}

// Runs as a chain of four answers: the selected items, the target folder's contents, the new
// folder's id and the fresh tree data. Each step locks the weak pointer again, because the sidebar
// may be gone by then, and the callback is moved along from step to step.
void ModelingSidebarViewModel::CreateFolder(std::function<void()> callback) {
  if (!_modelEditor) return;
  std::weak_ptr<ModelingSidebarViewModel> weak = weak_from_this();
  _modelEditor->SelectedItems([weak, callback = std::move(callback)](ModelCore::MTItems selected) mutable {
    auto self = weak.lock();
    if (!self) return;
    std::shared_ptr<ModelCore::IMTItem> selectedFolder;
    // Only a lone selected folder becomes the parent; two selected folders are treated as items to
    // put into the new one.
    if (selected.size() == 1 && selected.front() && selected.front()->Type() == MTItemType::Folder)
      selectedFolder = selected.front();
    std::uint64_t targetFolderID = self->_folderID;
    if (auto folder = std::dynamic_pointer_cast<ModelCore::IMTFolderItem>(selectedFolder))
      targetFolderID = folder->FolderID();
    else if (!selected.empty() && selected.front())
      targetFolderID = selected.front()->ParentFolderID();
    // A new folder inside the one selected folder takes no items.
    ModelCore::MTItems taken = selectedFolder ? ModelCore::MTItems{} : selected;

    self->_modelEditor->GetFolderData(
        targetFolderID, {}, true, false,
        [weak, callback = std::move(callback), selected, selectedFolder, taken, targetFolderID](
            std::uint64_t, std::string, std::uint64_t, std::string, std::shared_ptr<ModelCore::MTItems> contents) mutable {
          auto self = weak.lock();
          if (!self) return;
          const std::size_t count = contents ? contents->size() : 0;
          // The index is the end of the lone folder, or one past the first selected item, or one
          // past the last item of the target. A first selected item at 3 gives 4, which shows just
          // above it because rows run in reverse; an empty folder gives 0.
          std::uint32_t index = 0;
          if (selectedFolder) index = static_cast<std::uint32_t>(count);
          else if (!selected.empty() && selected.front()) index = selected.front()->IndexInParent() + 1;
          else if (count > 0 && contents->back()) index = contents->back()->IndexInParent() + 1;
          auto tool = self->GroupsTool();
          if (!tool) return;
          const std::uint64_t expandedFolder =
              selectedFolder ? std::dynamic_pointer_cast<ModelCore::IMTFolderItem>(selectedFolder)->FolderID() : 0;
          tool->CreateFolderFromItems(
              taken, targetFolderID, index, true, {},
              [weak, callback = std::move(callback), expandedFolder](std::uint64_t newFolderID) mutable {
                auto self = weak.lock();
                if (!self || !self->_modelEditor) return;
                // Opens the folder that makes the result visible. If 12 is created inside the
                // selected folder 7, then 7 is expanded; without a lone folder 0 was stored, and
                // 12 itself is expanded to show the items it took.
                const std::uint64_t toExpand = expandedFolder ? expandedFolder : newFolderID;
                // Rebuilt at once, also while refreshes wait for the sidebar to open.
                self->_modelEditor->GetActiveFolderData(
                    ItemFilter(), true, true,
                    [weak, callback = std::move(callback), toExpand](std::uint64_t folderID, std::string folderName,
                                                                     std::uint64_t parentID, std::string parentName,
                                                                     std::shared_ptr<ModelCore::MTItems> items) {
                      auto self = weak.lock();
                      if (!self) return;
                      self->OnActiveFoldersUpdated(folderID, folderName, parentID, parentName, std::move(items));
                      // Must follow the rebuild, which brings in the row it looks for; the
                      // callback comes later still, so it finds the folder expanded.
                      self->ExpandRowOfFolder(toExpand);
                      if (callback) callback();
                      Analytics::AnalyticsHelper::TrackEvent(
                          Analytics::ItemsFolderCreated(Analytics::ItemsFolderCreated::FromWhere::Button));
                    });
              });
        });
  });
}

void ModelingSidebarViewModel::DropItems(const Rows& nodesToDrop, const std::shared_ptr<ModelingItemCellViewModel>& referenceNode,
                                         OffsetMode offsetMode, std::function<void()> callback) {
  // The callback still runs so that the caller's drag can end.
  if (nodesToDrop.empty() || !referenceNode || !referenceNode->GetItem()) {
    if (callback) callback();
    return;
  }
  // Into makes the reference row the destination even when it is a plain item, since a new folder
  // will take its place.
  const auto destinationParent = offsetMode == OffsetMode::Into ? referenceNode : referenceNode->Parent();
  using Destination = Analytics::ItemsDragged::Destination;
  auto anyRow = [&](auto&& test) { return std::any_of(nodesToDrop.begin(), nodesToDrop.end(), test); };
  // The first match wins and one row is enough. For a row in folder F, a drop beside F counts as
  // ParentFolder, beside a sibling in F as CurrentFolder, and into a folder within F as Subfolder.
  // The tree is read here, before the move changes the parents.
  Destination destination = Destination::DifferentFolder;
  if (anyRow([&](const auto& row) {
        auto parent = row->Parent();
        return parent && parent->Parent() == destinationParent;
      }))
    destination = Destination::ParentFolder;
  else if (anyRow([&](const auto& row) { return row->Parent() == destinationParent; }))
    destination = Destination::CurrentFolder;
  else if (anyRow([&](const auto& row) { return destinationParent && row->Parent() == destinationParent->Parent(); }))
    destination = Destination::Subfolder;
  const bool createsFolder = offsetMode == OffsetMode::Into && !referenceNode->IsFolder();
  const auto types = TypesOf(nodesToDrop);
  Analytics::AnalyticsHelper::TrackEvent(Analytics::ItemsDragged(destination,
                                                                 Analytics::AnalyticsHelper::ToItemsDraggedItemType(types),
                                                                 createsFolder, static_cast<std::int64_t>(nodesToDrop.size())));

  ModelCore::MTItems items;
  for (const auto& row : nodesToDrop)
    if (row->GetItem()) items.push_back(row->GetItem());
  auto tool = GroupsTool();
  if (!tool) {
    if (callback) callback();
    return;
  }
  const auto& target = referenceNode->GetItem();
  // Takes whatever arguments the tool hands back, such as a new folder's id, so one handler serves
  // the different calls.
  auto done = [callback = std::move(callback)](auto&&...) {
    if (callback) callback();
  };
  switch (offsetMode) {
    case OffsetMode::Into:
      if (referenceNode->IsFolder()) {
        tool->MoveItems(items, referenceNode->FolderID(), done);
      } else {
        // The target joins the dragged items and the new folder takes its place: dropping A and B
        // on C at index 2 asks for a folder with A, B and C at index 2.
        items.push_back(target);
        tool->CreateFolderFromItems(items, target->ParentFolderID(), target->IndexInParent(), false, {}, done);
        Analytics::AnalyticsHelper::TrackEvent(
            Analytics::ItemsFolderCreated(Analytics::ItemsFolderCreated::FromWhere::DragAndDrop));
      }
      break;
    // Rows list a folder in the reverse of its order: before a row is after its item.
    case OffsetMode::Before:
      tool->MoveItemsBeforeIndex(items, target->ParentFolderID(), target->IndexInParent() + 1, done);
      break;
    case OffsetMode::After:
      tool->MoveItemsBeforeIndex(items, target->ParentFolderID(), target->IndexInParent(), done);
      break;
  }
}

void ModelingSidebarViewModel::IsolateSelection(ItemsActionTrigger trigger) {
  auto tool = GroupsTool();
  if (!tool) return;
  // Reported from the answer, since the isolation details exist only then. Just the trigger is
  // captured, so the report does not depend on the sidebar still being there.
  tool->IsolateSelection([trigger](ModelCore::MTIsolationInfo info) {
    Analytics::AnalyticsHelper::TrackEnterIsolation(info, static_cast<Analytics::EnterIsolation::Trigger>(trigger));
  });
}

void ModelingSidebarViewModel::ExitIsolation(ItemsActionTrigger trigger) {
  auto tool = GroupsTool();
  if (!tool) return;
  tool->ExitIsolation();
  Analytics::AnalyticsHelper::TrackExitIsolation(static_cast<Analytics::ExitIsolation::Trigger>(trigger));
}

void ModelingSidebarViewModel::StartRenameForSelection() {
  if (_singleItemSelected) _singleItemSelected->StartRename(ItemsMenuSource::EllipsisMenu);
}

void ModelingSidebarViewModel::StartRenameForContextMenu() {
  if (_selectedItemForContextMenu) _selectedItemForContextMenu->StartRename(ItemsMenuSource::LongtapMenu);
}

void ModelingSidebarViewModel::SetSelectedItemForContextMenu(std::shared_ptr<ModelingItemCellViewModel> item) {
  _selectedItemForContextMenu = std::move(item);
  // IsRenameEnabled depends on this row, so a view has to read it again.
  OnPropertyChanged("IsRenameEnabled");
}

namespace {

// Null when the handler has gone, there is no main controller or the main tool is of another kind;
// a cast of null is null, so the material calls below then do nothing.
std::shared_ptr<ModelCore::IMTVisualizationToolController> VisualizationTool(const std::weak_ptr<IOverlayToolHandler>& handler) {
  auto locked = handler.lock();
  return std::dynamic_pointer_cast<ModelCore::IMTVisualizationToolController>(
      locked ? locked->MainNativeToolController() : nullptr);
}

}  // namespace

void ModelingSidebarViewModel::OnMaterialDragOver(const std::shared_ptr<ModelingItemCellViewModel>& itemCellViewModel) {
  if (auto tool = VisualizationTool(_toolHandler); tool && itemCellViewModel)
    tool->OnDragOverItemsList(itemCellViewModel->GetItem());
}

void ModelingSidebarViewModel::OnMaterialDrop(const std::shared_ptr<ModelingItemCellViewModel>& itemCellViewModel) {
  if (auto tool = VisualizationTool(_toolHandler); tool && itemCellViewModel)
    tool->OnDropOnItemsList(itemCellViewModel->GetItem());
}

void ModelingSidebarViewModel::OnMaterialDragExit() {
  if (auto tool = VisualizationTool(_toolHandler)) tool->OnDragExit();
}

}  // namespace Korvane::Overlay::Items
