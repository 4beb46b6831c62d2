/*
 * Declares the view model behind the item tree: its rows, the type filter, the selection, the
 * flags that enable menu entries, and the commands on the selection. Data comes in from the model
 * editor through callbacks and is turned into rows under one root, and changes go out as events
 * and property changes. The state getters answer from cached fields, so a view reads them without
 * asking the editor. Commands go out through the command store or through a groups tool taken from
 * the overlay's tool handler.
 */
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "AppLogic/Layout/ISidebarViewModel.h"
#include "AppLogic/Overlay/Items/ItemsOperations.h"
#include "AppLogic/Overlay/Items/ModelingItemCellViewModel.h"
#include "Core/Event.h"
#include "ModelCore/IMTCommandStore.h"
#include "ModelCore/IMTEditorController.h"
#include "ModelCore/IMTItem.h"
#include "ModelCore/IMTModelEditor.h"

namespace Korvane::Overlay::Items {

// One entry of the type filter's combo box.
struct FilterComboboxItem {
  ModelCore::MTItemFilter ItemFilterType;
  std::string ItemFilterName;
  std::string ItemFilterUri;
};

struct ItemsGlobalActionsState {
  bool IsolateSelectedEnabled = false;
  bool IsolateItemEnabled = false;
  bool ExitIsolationEnabled = false;
  bool OptionsEnabled = false;
  // Compares the four flags together, so a freshly worked out state can be told from the old one
  // in one test; a flag added to the struct joins the comparison by itself.
  bool operator==(const ItemsGlobalActionsState&) const = default;
};

// Where the isolation commands were started (the analytics' trigger).
enum class ItemsActionTrigger : std::int32_t { ItemContextMenu = 0, ThreeDotMenu = 1, Toolbar = 2 };

// The model tree of the modelling space: rebuilt from the component's active-folder data by
// position, keeping expanded folders expanded; it applies the type filter, passes selections to
// the component, works out which operations are allowed, and holds refreshes back while closed.
// Make it with Create. UI thread only.
class ModelingSidebarViewModel : public Layout::ISidebarViewModel,
                                 public std::enable_shared_from_this<ModelingSidebarViewModel> {
public:
  // Where dropped rows go, counted in the order of the rows on screen. DropItems turns this into
  // folder positions, which run the other way: for a reference item at index 4, Before passes 5
  // and After passes 4.
  enum class OffsetMode : std::int32_t { Into = 0, Before = 1, After = 2 };

  // The command store defaults to the component's.
  static std::shared_ptr<ModelingSidebarViewModel> Create(std::shared_ptr<ModelCore::IMTEditorController> editorController,
                                                          std::weak_ptr<IOverlayToolHandler> toolHandler,
                                                          std::shared_ptr<ModelCore::IMTCommandStore> commandStore = nullptr);
  ~ModelingSidebarViewModel() override;

  // ---- the sidebar ----
  bool IsOpen() const override { return _isOpen; }
  void SetIsOpen(bool value) override;
  bool CanOpen() const override { return true; }
  Layout::SidebarContentMode ContentMode() const override { return Layout::SidebarContentMode::Fit; }
  bool ShouldPostponeReloads() const { return _shouldPostponeReloads; }
  void SetShouldPostponeReloads(bool value);

  // ---- the tree ----
  const std::shared_ptr<ModelingItemCellViewModel>& TreeRoot() const { return _treeRoot; }
  void UpdateToActiveFolder();
  // CreateFolder also calls this directly with its own answer and looks for the new row right
  // after it returns, so the rows must be rebuilt before the return, not later.
  void OnActiveFoldersUpdated(std::uint64_t folderID, const std::string& folderName, std::uint64_t parentFolderID,
                              const std::string& parentFolderName, std::shared_ptr<ModelCore::MTItems> items);
  // The editor page's: a design opened, a new one was made, the open one is about to close.
  void OnWorkspaceOpened();
  void OnNewWorkspaceCreated();
  void OnClosingWorkspace();

  // ---- filter ----
  static ModelCore::MTItemFilter ItemFilter();
  // The filter is read through a static function, so its value belongs to no single sidebar;
  // CreateFolder passes it along when it asks the editor for fresh tree data.
  void SetItemFilter(ModelCore::MTItemFilter value);
  const std::vector<FilterComboboxItem>& FilterComboboxItems() const { return _filterComboboxItems; }
  const FilterComboboxItem* SelectedFilterComboboxItem() const;
  void SetSelectedFilterComboboxItem(const FilterComboboxItem& item);

  // ---- states ----
  ItemsOperations EnabledOperations() const { return _enabledFolderOperations; }
  bool IsCreateNewFolderEnabled() const { return Holds(ItemsOperations::NewFolder); }
  bool IsVisibilityEnabled() const { return Holds(ItemsOperations::ShowHide); }
  bool IsDeleteEnabled() const { return Holds(ItemsOperations::Delete); }
  bool IsAlphaEnabled() const { return Holds(ItemsOperations::Alpha); }
  bool IsIsolateEnabled() const { return Holds(ItemsOperations::Isolate); }
  // Renaming needs the permission bit and also a row to act on, either the single selected one or
  // the context menu's. With the bit set but neither row present, the answer is false.
  bool IsRenameEnabled() const {
    return Holds(ItemsOperations::Rename) && (_singleItemSelected || _selectedItemForContextMenu);
  }
  const ItemsGlobalActionsState& GlobalActionsState() const { return _globalActionsState; }
  bool IsIsolateSelectionEnabled() const {
    return _globalActionsState.IsolateSelectedEnabled || _globalActionsState.IsolateItemEnabled;
  }
  bool IsExitIsolationEnabled() const { return _globalActionsState.ExitIsolationEnabled; }
  bool IsAnyItemSelected() const { return _isAnyItemSelected; }
  const std::shared_ptr<ModelingItemCellViewModel>& SingleItemSelected() const { return _singleItemSelected; }
  const IsolatedItemSet& IsolatedItems() const { return _isolatedItems; }
  const IsolatedFolderSet& IsolatedItemContainingFolders() const { return _isolatedItemContainingFolders; }
  ModelCore::SelectableItemTypeFlags CurrentSelectableItemTypes() const { return _currentSelectableItemTypes; }
  static bool IsNewSideMenuEnabled();
  static bool IsNewSideMenuDisabled() { return !IsNewSideMenuEnabled(); }

  // ---- selection ----
  void SelectItems(const std::vector<std::shared_ptr<ModelingItemCellViewModel>>& items);
  void DeselectAll();
  void TrackDeselectedAll();

  // ---- commands ----
  void ZoomTo(ItemsMenuSource fromWhere);
  void DeleteSelected(ItemsMenuSource fromWhere);
  // The callback runs only at the very end, after the folder is made and the tree rebuilt. Without
  // a model editor or groups tool, or if this object dies on the way, it does not run, so a caller
  // must not wait on it.
  void CreateFolder(std::function<void()> callback);
  // Here the callback also runs when there is nothing to drop or no groups tool, so a caller can
  // use it to end its drag state.
  void DropItems(const std::vector<std::shared_ptr<ModelingItemCellViewModel>>& nodesToDrop,
                 const std::shared_ptr<ModelingItemCellViewModel>& referenceNode, OffsetMode offsetMode,
                 std::function<void()> callback);
  void IsolateSelection(ItemsActionTrigger trigger);
  void ExitIsolation(ItemsActionTrigger trigger);
  void StartRenameForSelection();
  void StartRenameForContextMenu();
  // The row stays set until the next call. While its item is unselected, DeleteSelected acts on
  // that item and not on the selection; null clears it.
  void SetSelectedItemForContextMenu(std::shared_ptr<ModelingItemCellViewModel> item);
  void OnMaterialDragOver(const std::shared_ptr<ModelingItemCellViewModel>& itemCellViewModel);
  void OnMaterialDrop(const std::shared_ptr<ModelingItemCellViewModel>& itemCellViewModel);
  void OnMaterialDragExit();

  Event<> ItemsUpdated;
  // A row of this tree was expanded or collapsed: one event for the tree, no handler per row.
  Event<ModelingItemCellViewModel&> RowExpansionChanged;
  Event<> EnabledStateUpdated;
  Event<> GlobalActionsStateUpdated;
  // The filter, and how many items the active folder holds without it.
  Event<ModelCore::MTItemFilter, std::size_t> EmptyWarningChanged;

#if KORVANE_INTERNAL_BUILD
  void SetIsolationForTesting(IsolatedItemSet items, IsolatedFolderSet folders) {
    _isolatedItems = std::move(items);
    _isolatedItemContainingFolders = std::move(folders);
    OnIsolationChanged();
  }
  static void ResetItemFilterForTesting();
#endif

private:
  // The commands use weak_from_this, which works only on an object owned by a shared_ptr; going
  // through Create gives it that owner.
  ModelingSidebarViewModel(std::shared_ptr<ModelCore::IMTEditorController> editorController,
                           std::weak_ptr<IOverlayToolHandler> toolHandler,
                           std::shared_ptr<ModelCore::IMTCommandStore> commandStore);
  void SubscribeToEvents();
  void UnsubscribeFromEvents();
  void OnIsolationChanged();
  void OnToolChanged();
  void ProcessFolder(std::uint64_t folderID,
                     const std::map<std::uint64_t, std::vector<std::shared_ptr<ModelCore::IMTItem>>>& itemsForFolderID,
                     ModelingItemCellViewModel& folderNode, const std::set<std::uint64_t>& expandedFolders);
  // `selected`: how many of the answer's items are selected.
  void UpdateOptionsMenuStates(std::size_t selected);
  void UpdateItemsEnabledState();
  void SetEnabledOperations(ItemsOperations value);
  void UpdateGlobalActionsState();
  // True only if each bit of the asked value is set: for a value of two bits, 0b101, a mask of
  // 0b100 gives 0b100 and so false.
  bool Holds(ItemsOperations operation) const { return (_enabledFolderOperations & operation) == operation; }
  std::vector<std::shared_ptr<ModelingItemCellViewModel>> TopLevelSelectedRows() const;
  std::shared_ptr<ModelCore::IMTGroupsToolController> GroupsTool() const;
  void ExpandRowOfFolder(std::uint64_t folderID);

  std::shared_ptr<ModelCore::IMTEditorController> _editorController;
  std::shared_ptr<ModelCore::IMTModelEditor> _modelEditor;
  // Not owned, so it is locked at each use, and a handler that has gone turns the tool commands
  // into no-ops.
  std::weak_ptr<IOverlayToolHandler> _toolHandler;
  std::shared_ptr<ModelCore::IMTCommandStore> _commandStore;
  ItemsOperations _enabledFolderOperations = ItemsOperations::None;
  ModelCore::SelectableItemTypeFlags _currentSelectableItemTypes = ModelCore::SelectableItemTypeFlags::None;
  std::uint64_t _folderID = 0;
  ItemsGlobalActionsState _globalActionsState;
  std::shared_ptr<ModelingItemCellViewModel> _selectedItemForContextMenu;
  bool _isAnyItemSelected = false;
  std::shared_ptr<ModelingItemCellViewModel> _singleItemSelected;
  bool _didPostponeReload = false;
  bool _shouldPostponeReloads = false;
  bool _isOpen = false;
  bool _hasSelection = false;
  IsolatedItemSet _isolatedItems;
  IsolatedFolderSet _isolatedItemContainingFolders;
  // Exists from construction on. TopLevelSelectedRows counts a row directly under it as top level,
  // whatever the root's own selection state is.
  std::shared_ptr<ModelingItemCellViewModel> _treeRoot = ModelingItemCellViewModel::CreateRootNode();
  std::vector<FilterComboboxItem> _filterComboboxItems;
  std::vector<Subscription> _subscriptions;
  Subscription _newWorkspaceCreated;
  Subscription _hasSelectionChanged;
};

}  // namespace Korvane::Overlay::Items
