/*
 * Keeps the model tree's rows in step with the open design and works out which item commands are
 * enabled. Editor events and filter changes request the active folder's items, and a tool change
 * does so while the tree is empty. The answer is grouped by parent folder, laid over the existing
 * rows from the root down, and followed by the menu and enabled states. While reloads are
 * postponed a request is only noted, and one refresh runs on release. Callbacks hold the view
 * model weakly, so a late answer to a destroyed one is dropped.
 */
#include "AppLogic/Overlay/Items/ModelingSidebarViewModel.h"

#include <algorithm>
#include <deque>
#include <set>

#include "AppLogic/Analytics/AnalyticsHelper.h"
#include "AppLogic/Foundation/AssetsHelper.h"
#include "AppLogic/Foundation/SelectableItemTypeFlagsExtension.h"
#include "AppLogic/Input/KeyboardAndPointerInputDetector.h"
#include "AppLogic/Overlay/IOverlayToolHandler.h"
#include "AppLogic/Preferences/UserPreferences.h"
#include "AppLogic/UI.Controls/KeyboardHelper.h"
#include "ModelCore/Localization.h"
#include "ModelCore/MTKorvaAppConfig.h"

namespace Korvane::Overlay::Items {

using ModelCore::ItemSelectionType;
using ModelCore::ItemTypeFilter;
using ModelCore::MTItemFilter;
using ModelCore::MTItemType;
using Rows = std::vector<std::shared_ptr<ModelingItemCellViewModel>>;

namespace {

// Shared by every model tree for the life of the process.
MTItemFilter& CurrentItemFilter() {
  // Built on the first call and kept after a tree is gone, so a tree created later starts with the
  // filter chosen last.
  static MTItemFilter filter;
  return filter;
}

std::vector<MTItemType> TypesOf(const Rows& rows) {
  std::vector<MTItemType> types;
  for (const auto& row : rows) types.push_back(row->Type());
  return types;
}

// Rows without an item, such as the root, are skipped, so the result can be shorter than the list
// of rows.
ModelCore::MTItems ItemsOf(const Rows& rows) {
  ModelCore::MTItems items;
  for (const auto& row : rows)
    if (row->GetItem()) items.push_back(row->GetItem());
  return items;
}

// Bottom up, once: a folder applies when anything below it does.
bool UpdateIsEnabledBottomUp(ModelingItemCellViewModel& row, ModelCore::SelectableItemTypeFlags flags,
                             const IsolatedItemSet& isolatedItems, const IsolatedFolderSet& isolatedItemContainingFolders) {
  // For a folder this is the starting value: with the All flags even an empty folder applies, with
  // narrower flags an empty one does not. Other rows overwrite it below.
  bool applies = flags == ModelCore::SelectableItemTypeFlags::All;
  if (row.IsFolder()) {
    // The recursive call stands left of || on purpose. The other way round, the first child that
    // applies would short-circuit the rest, and their enabled states would stay stale.
    for (const auto& child : row.Children())
      applies = UpdateIsEnabledBottomUp(*child, flags, isolatedItems, isolatedItemContainingFolders) || applies;
  } else {
    applies = Foundation::SelectableItemTypeFlagsExtension::AppliesTo(flags, row);
  }
  row.UpdateIsEnabled(applies, isolatedItems, isolatedItemContainingFolders);
  return applies;
}

// The first row below `row`, depth first, that is selected; a walk that stops there makes no
// list of a large tree's rows.
std::shared_ptr<ModelingItemCellViewModel> FirstSelectedRow(const ModelingItemCellViewModel& row) {
  // A child is tested before its own descendants, so of a selected folder and a selected body in
  // it the folder is returned. The starting row itself is not tested.
  for (const auto& child : row.Children()) {
    if (child->SelectionType() == ItemSelectionType::Selected) return child;
    if (auto found = FirstSelectedRow(*child)) return found;
  }
  return nullptr;
}

}  // namespace

// Subscribing and the first load happen here and not in the constructor: weak_from_this gives an
// empty pointer until a shared_ptr owns the object, and every callback would then do nothing.
// OnToolChanged does the first load, because the tree is still empty when the tool's selectable
// types arrive.
std::shared_ptr<ModelingSidebarViewModel> ModelingSidebarViewModel::Create(
    std::shared_ptr<ModelCore::IMTEditorController> editorController, std::weak_ptr<IOverlayToolHandler> toolHandler,
    std::shared_ptr<ModelCore::IMTCommandStore> commandStore) {
  std::shared_ptr<ModelingSidebarViewModel> self(
      new ModelingSidebarViewModel(std::move(editorController), std::move(toolHandler), std::move(commandStore)));
  self->SubscribeToEvents();
  if (self->_editorController) {
    std::weak_ptr<ModelingSidebarViewModel> weak = self;
    self->_newWorkspaceCreated = self->_editorController->NewWorkspaceCreated.Subscribe([weak] {
      if (auto self = weak.lock()) self->OnNewWorkspaceCreated();
    });
  }
  self->OnToolChanged();
  self->UpdateGlobalActionsState();
  return self;
}

// _modelEditor is read from the _editorController member, as the parameter has been moved from by
// then. The member must therefore stay declared ahead of _modelEditor. A null command store falls
// back to the application's own.
ModelingSidebarViewModel::ModelingSidebarViewModel(std::shared_ptr<ModelCore::IMTEditorController> editorController,
                                                   std::weak_ptr<IOverlayToolHandler> toolHandler,
                                                   std::shared_ptr<ModelCore::IMTCommandStore> commandStore)
    : _editorController(std::move(editorController)),
      _modelEditor(_editorController ? _editorController->GetModelEditor() : nullptr),
      _toolHandler(std::move(toolHandler)),
      _commandStore(commandStore ? std::move(commandStore) : ModelCore::MTKorvaAppConfig::GetInstance()->GetCommandStore()) {
  struct Entry {
    ItemTypeFilter filter;
    const char* title;
    const char* icon;
  };
  // The combo box lists the entries in this order. Titles are localized once, at construction, and
  // each entry carries the All visibility filter.
  static constexpr Entry kEntries[] = {
      {ItemTypeFilter::All, "Overlay.Items.All.title", "items_all"},
      {ItemTypeFilter::Bodies, "Overlay.Items.Bodies.title", "items_bodies"},
      {ItemTypeFilter::ConstructionGeometries, "Overlay.Items.ConstructionGeometries.title", "items_cgs"},
      {ItemTypeFilter::Images, "Overlay.Items.Images.title", "items_images"},
      {ItemTypeFilter::Sketches, "Overlay.Items.Sketches.title", "items_sketches"},
  };
  for (const auto& entry : kEntries)
    _filterComboboxItems.push_back({{entry.filter, ModelCore::ItemVisibilityFilter::All},
                                    ModelCore::Localization::LocalizedString(entry.title),
                                    Foundation::AssetsHelper::ToUri(entry.icon, "base")});
}

ModelingSidebarViewModel::~ModelingSidebarViewModel() = default;

// ---- the sidebar ----

void ModelingSidebarViewModel::SetIsOpen(bool value) {
  // Closing the sidebar starts postponing and opening it ends that. Setting the same value again
  // changes nothing.
  if (!SetProperty(_isOpen, value, "IsOpen")) return;
  SetShouldPostponeReloads(!value);
}

void ModelingSidebarViewModel::SetShouldPostponeReloads(bool value) {
  if (!SetProperty(_shouldPostponeReloads, value, "ShouldPostponeReloads")) return;
  // However many refreshes were held back, one runs, since each would have loaded the current
  // state anyway. SetProperty has already stored false, so UpdateToActiveFolder does not postpone
  // itself again.
  if (!value && _didPostponeReload) {
    _didPostponeReload = false;
    UpdateToActiveFolder();
  }
}

void ModelingSidebarViewModel::SubscribeToEvents() {
  // Both Create and OnWorkspaceOpened come through here; dropping the old handles first keeps an
  // event from being handled twice.
  UnsubscribeFromEvents();
  std::weak_ptr<ModelingSidebarViewModel> weak = weak_from_this();
  if (_modelEditor) {
    _subscriptions.push_back(_modelEditor->IsolationChanged.Subscribe([weak](const auto&, const auto&) {
      if (auto self = weak.lock()) self->OnIsolationChanged();
    }));
    _subscriptions.push_back(_modelEditor->ItemsChanged.Subscribe([weak] {
      if (auto self = weak.lock()) self->UpdateToActiveFolder();
    }));
    // This handle is kept outside _subscriptions, so UnsubscribeFromEvents leaves it alone. The
    // handler compares with the stored value first, because the global actions are announced on
    // each update, changed or not.
    _hasSelectionChanged = _modelEditor->HasSelectionChanged.Subscribe([weak](bool hasSelection, bool, bool) {
      auto self = weak.lock();
      if (!self || self->_hasSelection == hasSelection) return;
      self->_hasSelection = hasSelection;
      self->UpdateGlobalActionsState();
    });
  }
  if (auto handler = _toolHandler.lock()) {
    _subscriptions.push_back(handler->ToolChanged.Subscribe([weak] {
      if (auto self = weak.lock()) self->OnToolChanged();
    }));
    _subscriptions.push_back(handler->ToolStateChanged.Subscribe([weak] {
      if (auto self = weak.lock()) self->OnToolChanged();
    }));
  }
}

void ModelingSidebarViewModel::UnsubscribeFromEvents() { _subscriptions.clear(); }

void ModelingSidebarViewModel::OnWorkspaceOpened() {
  SubscribeToEvents();
  UpdateToActiveFolder();
}

void ModelingSidebarViewModel::OnNewWorkspaceCreated() { UpdateToActiveFolder(); }

void ModelingSidebarViewModel::OnClosingWorkspace() { UnsubscribeFromEvents(); }

// The second call is needed: UpdateItemsEnabledState reaches the global actions only when the set
// of enabled operations changes, while they also depend on whether anything is isolated.
void ModelingSidebarViewModel::OnIsolationChanged() {
  UpdateItemsEnabledState();
  UpdateGlobalActionsState();
}

void ModelingSidebarViewModel::OnToolChanged() {
  auto handler = _toolHandler.lock();
  auto native = handler ? handler->MainNativeToolController() : nullptr;
  // Without a native tool the last known selectable types stay in force.
  if (!native) return;
  std::weak_ptr<ModelingSidebarViewModel> weak = weak_from_this();
  native->GetSelectableItemTypes([weak](ModelCore::SelectableItemTypeFlags flags) {
    auto self = weak.lock();
    if (!self) return;
    self->_currentSelectableItemTypes = flags;
    // An empty tree is loaded here. If the editor answers during the call, the rows are already up
    // to date and a second walk is spared. If the answer comes later, or the reload is postponed,
    // the code goes on and updates the enabled operations now.
    if (self->_treeRoot->Children().Empty()) {
      self->UpdateToActiveFolder();
      // Filled now: the refresh worked the rows' states out with these types already.
      if (!self->_treeRoot->Children().Empty()) return;
    }
    self->UpdateItemsEnabledState();
  });
}

// ---- the tree ----

void ModelingSidebarViewModel::UpdateToActiveFolder() {
  if (_shouldPostponeReloads) {
    _didPostponeReload = true;
    return;
  }
  if (!_modelEditor) return;
  std::weak_ptr<ModelingSidebarViewModel> weak = weak_from_this();
  _modelEditor->GetActiveFolderData(
      ItemFilter(), true, true,
      [weak](std::uint64_t folderID, std::string folderName, std::uint64_t parentFolderID, std::string parentFolderName,
             std::shared_ptr<ModelCore::MTItems> items) {
        // The pointer is moved on, not copied: a copy left in this lambda would raise the use
        // count to 2, and OnActiveFoldersUpdated could no longer take the items over.
        if (auto self = weak.lock())
          self->OnActiveFoldersUpdated(folderID, folderName, parentFolderID, parentFolderName, std::move(items));
      });
}

void ModelingSidebarViewModel::OnActiveFoldersUpdated(std::uint64_t folderID, const std::string&, std::uint64_t,
                                                      const std::string&, std::shared_ptr<ModelCore::MTItems> items) {
  if (!items) return;

  // Expansion is remembered by folder ID before any row is rebound. Rows are reused by position,
  // so after an insertion the row that showed folder 7 may show folder 9, and its own flag would
  // expand the wrong one.
  std::set<std::uint64_t> expandedFolders;
  std::deque<std::shared_ptr<ModelingItemCellViewModel>> queue{_treeRoot};
  while (!queue.empty()) {
    auto row = std::move(queue.front());
    queue.pop_front();
    if (row != _treeRoot && row->IsExpanded()) expandedFolders.insert(row->FolderID());
    for (const auto& child : row->Children())
      if (child->IsFolder()) queue.push_back(child);
  }

  std::map<std::uint64_t, std::vector<std::shared_ptr<ModelCore::IMTItem>>> groups;
  // Each folder lists its items in the reverse of the component's order. A folder's items mostly
  // come one after another: its group is looked up once for them. An answer held by no one else
  // gives its items up to the groups.
  const bool ours = items.use_count() == 1;
  const std::size_t itemCount = items->size();
  std::size_t selected = 0;
  std::vector<std::shared_ptr<ModelCore::IMTItem>>* group = nullptr;
  std::uint64_t groupOf = 0;
  // Walking backwards gives the reversed order: A, B, C with the same parent become C, B, A in its
  // group. The group pointer stays valid while other groups are added, as std::map does not move
  // its elements.
  for (auto item = items->rbegin(); item != items->rend(); ++item) {
    if (!*item) continue;
    // Must be read before the item is moved into its group below, which leaves a null pointer
    // behind.
    selected += (*item)->SelectionType() == ItemSelectionType::Selected;
    const std::uint64_t parent = (*item)->ParentFolderID();
    if (!group || groupOf != parent) {
      group = &groups[parent];
      groupOf = parent;
    }
    group->push_back(ours ? std::move(*item) : *item);
  }
  items.reset();

  // The rows must be in place before the steps below: the single selected row is looked up in the
  // tree, and the enabled states are written to its rows. ItemsUpdated comes after them, so its
  // listeners find the finished tree.
  ProcessFolder(folderID, groups, *_treeRoot, expandedFolders);

  UpdateOptionsMenuStates(selected);
  UpdateItemsEnabledState();
  _folderID = folderID;
  ItemsUpdated.Raise();

  if (!_modelEditor) return;
  // Unfiltered, the answer counted them all already.
  if (ItemFilter() == ModelCore::MTItemFilter{}) {
    EmptyWarningChanged.Raise(ItemFilter(), itemCount);
    return;
  }
  std::weak_ptr<ModelingSidebarViewModel> weak = weak_from_this();
  // A second, unfiltered request gets the total. With a filter that matches 0 of 12 items, the
  // warning event carries 12, not 0.
  _modelEditor->GetActiveFolderData({}, true, true,
                                    [weak](std::uint64_t, std::string, std::uint64_t, std::string,
                                           std::shared_ptr<ModelCore::MTItems> all) {
                                      if (auto self = weak.lock())
                                        self->EmptyWarningChanged.Raise(ItemFilter(), all ? all->size() : 0);
                                    });
}

// Rows are matched to items by index. With 5 rows and 3 items, rows 0 to 2 are rebound and 2 are
// removed from index 3; with 3 rows and 5 items, all 3 are rebound and 2 are added. Each folder
// row is then handled the same way.
void ModelingSidebarViewModel::ProcessFolder(
    std::uint64_t folderID, const std::map<std::uint64_t, std::vector<std::shared_ptr<ModelCore::IMTItem>>>& itemsForFolderID,
    ModelingItemCellViewModel& folderNode, const std::set<std::uint64_t>& expandedFolders) {
  static const std::vector<std::shared_ptr<ModelCore::IMTItem>> kNone;
  auto found = itemsForFolderID.find(folderID);
  // A folder with no items has no group. The empty list still goes through the steps below, which
  // removes rows left from an earlier load.
  const auto& group = found == itemsForFolderID.end() ? kNone : found->second;
  auto shouldExpandItem = [&expandedFolders](const ModelCore::IMTItem& item) {
    if (item.Type() != MTItemType::Folder) return false;
    auto folder = dynamic_cast<const ModelCore::IMTFolderItem*>(&item);
    return folder && expandedFolders.contains(folder->FolderID());
  };

  auto& children = folderNode.Children();
  const std::size_t reused = std::min(children.Count(), group.size());
  for (std::size_t i = 0; i < reused; ++i) {
    children[i]->UpdateItem(group[i], _currentSelectableItemTypes, _isolatedItems, _isolatedItemContainingFolders);
    children[i]->SetIsExpanded(shouldExpandItem(*group[i]));
  }
  if (children.Count() > reused) children.RemoveRange(reused, children.Count() - reused);
  if (group.size() > reused) {
    Rows added;
    // New rows are collected first and added with one AddRange call, not one by one.
    added.reserve(group.size() - reused);
    for (std::size_t i = reused; i < group.size(); ++i) {
      auto row = std::make_shared<ModelingItemCellViewModel>(group[i], weak_from_this(), _toolHandler,
                                                             _currentSelectableItemTypes, _isolatedItems,
                                                             _isolatedItemContainingFolders);
      row->SetIsExpanded(shouldExpandItem(*group[i]));
      added.push_back(std::move(row));
    }
    children.AddRange(std::move(added));
  }
  // The children may change under the recursion's notifications; walk a copy of the folders.
  Rows folders;
  for (const auto& row : children)
    if (row->IsFolder()) folders.push_back(row);
  for (const auto& row : folders) ProcessFolder(row->FolderID(), itemsForFolderID, *row, expandedFolders);
}

void ModelingSidebarViewModel::UpdateOptionsMenuStates(std::size_t selected) {
  SetProperty(_isAnyItemSelected, selected > 0, "IsAnyItemSelected");
  // The tree is searched only when exactly one item is selected. With 0 or 2 there is no single
  // row, and the result is also null if the item's row is not in the tree.
  std::shared_ptr<ModelingItemCellViewModel> single = selected == 1 ? FirstSelectedRow(*_treeRoot) : nullptr;
  if (single != _singleItemSelected) {
    _singleItemSelected = std::move(single);
    OnPropertyChanged("IsRenameEnabled");
  }
}

void ModelingSidebarViewModel::UpdateItemsEnabledState() {
  ItemsOperations operations = ItemsOperations::None;
  if (auto handler = _toolHandler.lock()) operations = handler->EnabledItemsOperations();
  // While items are isolated the ShowHide bit is cleared, whatever the tool allows; the other bits
  // pass through unchanged.
  if (!_isolatedItems.empty())
    operations = static_cast<ItemsOperations>(static_cast<std::uint32_t>(operations) &
                                              ~static_cast<std::uint32_t>(ItemsOperations::ShowHide));
  SetEnabledOperations(operations);

  for (const auto& child : _treeRoot->Children())
    UpdateIsEnabledBottomUp(*child, _currentSelectableItemTypes, _isolatedItems, _isolatedItemContainingFolders);
  EnabledStateUpdated.Raise();
}

void ModelingSidebarViewModel::SetEnabledOperations(ItemsOperations value) {
  // The properties below are announced only when the set changes. They are then all raised,
  // without comparing each one's earlier value.
  if (!SetProperty(_enabledFolderOperations, value, "EnabledOperations")) return;
  UpdateGlobalActionsState();
  for (const char* name : {"IsCreateNewFolderEnabled", "IsVisibilityEnabled", "IsRenameEnabled", "IsDeleteEnabled",
                           "IsAlphaEnabled", "IsIsolateEnabled", "IsExitIsolationEnabled", "IsIsolateSelectionEnabled"})
    OnPropertyChanged(name);
}

void ModelingSidebarViewModel::UpdateGlobalActionsState() {
  const bool isolate = IsIsolateEnabled();
  const bool isolating = !_isolatedItems.empty();
  // With isolating enabled and a selection, the values are true, true, false, true while nothing
  // is isolated, and false, false, true, true once something is.
  _globalActionsState = {isolate && !isolating && _hasSelection, isolate && !isolating, isolate && isolating,
                         _hasSelection};
  OnPropertyChanged("GlobalActionsState");
  GlobalActionsStateUpdated.Raise();
}

// ---- filter ----

MTItemFilter ModelingSidebarViewModel::ItemFilter() { return CurrentItemFilter(); }

void ModelingSidebarViewModel::SetItemFilter(MTItemFilter value) {
  // Choosing the current filter again causes no reload. The value is stored before the refresh,
  // which reads it when it makes its request.
  if (CurrentItemFilter() == value) return;
  CurrentItemFilter() = value;
  OnPropertyChanged("ItemFilter");
  OnPropertyChanged("SelectedFilterComboboxItem");
  UpdateToActiveFolder();
}

const FilterComboboxItem* ModelingSidebarViewModel::SelectedFilterComboboxItem() const {
  // Only the type part is compared, so a differing visibility part still finds its entry. The
  // pointer leads into _filterComboboxItems and is valid only while that list is unchanged.
  for (const auto& entry : _filterComboboxItems)
    if (entry.ItemFilterType.typeFilter == CurrentItemFilter().typeFilter) return &entry;
  return nullptr;
}

void ModelingSidebarViewModel::SetSelectedFilterComboboxItem(const FilterComboboxItem& item) {
  // The entry's whole filter is taken, so picking a type also sets the visibility part to All. The
  // event is tracked even if the filter was already this one.
  SetItemFilter(item.ItemFilterType);
  Analytics::AnalyticsHelper::TrackEvent(Analytics::ItemsTypeFilterChanged(
      Analytics::AnalyticsHelper::ToItemsTypeFilterChangedFilterTo(item.ItemFilterType.typeFilter)));
}

#if KORVANE_INTERNAL_BUILD
void ModelingSidebarViewModel::ResetItemFilterForTesting() { CurrentItemFilter() = {}; }
#endif

bool ModelingSidebarViewModel::IsNewSideMenuEnabled() { return Preferences::UserPreferences::NewSideMenuEnabled(); }

// ---- selection ----

void ModelingSidebarViewModel::SelectItems(const Rows& items) {
  if (_modelEditor) _modelEditor->SelectItems(ItemsOf(items), ItemFilter(), true, false);
  const auto types = TypesOf(items);
  Analytics::AnalyticsHelper::TrackEvent(
      Analytics::ItemsSelectedInItems(Analytics::AnalyticsHelper::ToItemsSelectedInItemsItemType(types)));
}

void ModelingSidebarViewModel::DeselectAll() {
  auto handler = _toolHandler.lock();
  // Does nothing unless the main tool is the default tool; the cast gives null for another tool
  // and for none.
  auto tool = std::dynamic_pointer_cast<ModelCore::IMTDefaultToolController>(
      handler ? handler->MainNativeToolController() : nullptr);
  if (!tool) return;
  // Both conditions are needed: Shift counts only if the last pointer used was a mouse, so Shift
  // held during a touch does not pass true.
  const bool keepsSelection =
      Input::KeyboardAndPointerInputDetector::Instance().LastUsedPointerType() == ModelCore::InputType::Mouse &&
      UI::Controls::KeyboardHelper::IsShiftDown();
  tool->UpdateWithEmptySelection(keepsSelection);
}

void ModelingSidebarViewModel::TrackDeselectedAll() {
  // Rows hold the selection they last took from their items, so call this before a refresh clears
  // it; afterwards nothing is found and nothing is tracked.
  if (FirstSelectedRow(*_treeRoot))
    Analytics::AnalyticsHelper::TrackEvent(Analytics::DeselectedAll(Analytics::DeselectedAll::FromWhere::ItemsPanel));
}

}  // namespace Korvane::Overlay::Items
