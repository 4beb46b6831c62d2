#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "AppLogic/Foundation/BindableBase.h"
#include "AppLogic/UI.Controls/KorvaTreeViewNode.h"
#include "AppLogic/UI.Controls/RangeObservableCollection.h"
#include "Core/Event.h"
#include "ModelCore/IMTItem.h"
#include "ModelCore/IMTToolControllers.h"
#include "ModelCore/ItemTypes.h"

namespace Korvane::Overlay {
class IOverlayToolHandler;
}

namespace Korvane::Overlay::Items {

class ModelingSidebarViewModel;
class ModelingItemCellViewModel;

using ModelingItemCells = UI::Controls::RangeObservableCollection<std::shared_ptr<ModelingItemCellViewModel>>;
using IsolatedItemSet = std::set<ModelCore::MTFolderItemIndex>;
using IsolatedFolderSet = std::set<std::uint64_t>;

// Where a rename, zoom or delete started (the analytics' from-where).
enum class ItemsMenuSource : std::int32_t { LongtapMenu = 0, EllipsisMenu = 1, SwipeMenu = 2 };

// One row of the model tree: one native item of the open design (a folder, body, sketch plane,
// construction geometry or picture), its row state, and the commands on that one row. Rows are
// matched to items by position, so a row may be rebound to another item by UpdateItem.
// The row is also the tree view's node that shows it: a large design then makes one object an
// item, not a row and a node. Its own members (Children, Parent, IsExpanded, PropertyChanged...)
// are the row's; the node's are reached as KorvaTreeViewNode's, and only the sidebar sets them.
class ModelingItemCellViewModel : public UI::Controls::KorvaTreeViewNode, public Foundation::BindableBase {
public:
  using Foundation::BindableBase::PropertyChanged;

  ModelingItemCellViewModel(std::shared_ptr<ModelCore::IMTItem> item, std::weak_ptr<ModelingSidebarViewModel> viewModel,
                            std::weak_ptr<IOverlayToolHandler> toolHandler,
                            ModelCore::SelectableItemTypeFlags selectableItemTypes, const IsolatedItemSet& isolatedItems,
                            const IsolatedFolderSet& isolatedItemContainingFolders);
  // The invisible root: no item, no sidebar.
  static std::shared_ptr<ModelingItemCellViewModel> CreateRootNode();

  // Sender (the row whose children changed), change. The root reports every change of the tree.
  Event<ModelingItemCellViewModel&, const ModelingItemCells::Args&> NodesChanged;

  ModelingItemCells& Children() { return _children; }
  const ModelingItemCells& Children() const { return _children; }
  std::shared_ptr<ModelingItemCellViewModel> Parent() const { return _parent.lock(); }
  std::shared_ptr<ModelingSidebarViewModel> ItemsVM() const { return _itemsVM.lock(); }
  const std::shared_ptr<ModelCore::IMTItem>& GetItem() const { return _item; }

  const std::string& Name() const { return _name; }
  // A name given otherwise than by the item (a rename being typed) is set again by the next refresh.
  void SetName(std::string value) {
    if (SetProperty(_name, std::move(value), "Name")) _shownRevision = 0;
  }
  std::string ToString() const { return _name; }
  // The row's name, as a drag of the row lists it.
  std::string GetContentAsString() const override { return _name; }
  // The type and selection are as the row took them from its item last: a walk over the whole
  // tree (enabled states, picked rows) then reads the rows alone. The root counts as a folder.
  ModelCore::MTItemType Type() const { return _type; }
  ModelCore::MTItemType ItemType() const { return Type(); }
  bool IsMesh() const;
  bool IsHidden() const { return _item && _item->IsHidden(); }
  ModelCore::ItemSelectionType SelectionType() const {
    return _shownSelection.value_or(ModelCore::ItemSelectionType::None);
  }
  bool IsFolder() const { return Type() == ModelCore::MTItemType::Folder; }
  bool IsSemiSelected() const { return SelectionType() == ModelCore::ItemSelectionType::SemiSelected; }
  bool HasFaults() const { return _hasFaults; }
  bool IsEnabled() const override { return _isEnabled; }
  // The row's; its node's (KorvaTreeViewNode::IsExpanded) follows it while the sidebar shows it.
  bool IsExpanded() const { return _isExpanded; }
  // Told to the sidebar too (RowExpansionChanged).
  void SetIsExpanded(bool value);
  bool IsRenaming() const { return _isRenaming; }
  bool IsNotRenaming() const { return !_isRenaming; }
  void SetIsRenaming(bool value);
  ModelCore::MTFolderItemIndex FolderItemIndex() const;
  std::uint64_t FolderID() const;
  float ImageAlpha() const { return _imageAlpha; }
  // Percent; a change previews through the groups tool.
  void SetImageAlpha(float value);
  std::string ImageAlphaAsPercentage() const;

  void UpdateItem(const std::shared_ptr<ModelCore::IMTItem>& item, ModelCore::SelectableItemTypeFlags selectableTypeFlags,
                  const IsolatedItemSet& isolatedItems, const IsolatedFolderSet& isolatedItemContainingFolders);
  void UpdateIsEnabledFromCurrentState(ModelCore::SelectableItemTypeFlags selectableTypeFlags,
                                       const IsolatedItemSet& isolatedItems,
                                       const IsolatedFolderSet& isolatedItemContainingFolders);
  // As above with the type filter's answer already known (the sidebar works it out bottom up).
  void UpdateIsEnabled(bool appliesToSelectableTypes, const IsolatedItemSet& isolatedItems,
                       const IsolatedFolderSet& isolatedItemContainingFolders);

  void ToggleVisibility();
  void StartRename(ItemsMenuSource source);
  // Names the item taken when the rename started; an empty or blank name reverts.
  void EndRename();
  void SetFinalImageAlpha(float alpha);

  // Every row below this one, depth first, pre-order; this row not included.
  std::vector<std::shared_ptr<ModelingItemCellViewModel>> Descendants() const;
  // Parent, its parent, ... up to and including the root.
  std::vector<std::shared_ptr<ModelingItemCellViewModel>> Ancestors() const;
  std::shared_ptr<ModelingItemCellViewModel> SharedFromThis() {
    return std::static_pointer_cast<ModelingItemCellViewModel>(KorvaTreeViewNode::shared_from_this());
  }

private:
  ModelingItemCellViewModel() = default;
  void SubscribeToChildren();
  void OnChildrenChanged(const ModelingItemCells::Args& args);
  void SetIsEnabled(bool value) { SetProperty(_isEnabled, value, "IsEnabled"); }
  void SendAlpha(float percent, bool isFinal);

  std::weak_ptr<IOverlayToolHandler> _toolHandler;
  std::shared_ptr<ModelCore::IMTItem> _item;
  ModelCore::MTItemType _type = ModelCore::MTItemType::Folder;
  bool _isEnabled = false;
  bool _isExpanded = false;
  bool _isRenaming = false;
  bool _hasFaults = false;
  // What the row showed last: the component keeps one item object per item and changes it in
  // place, so the item handed in again cannot tell what changed.
  std::optional<bool> _shownHidden;
  std::optional<ModelCore::ItemSelectionType> _shownSelection;
  // The item's revision when the row last took everything from it; 0: take it all again.
  std::uint64_t _shownRevision = 0;
  std::string _name;
  float _imageAlpha = 0;
  std::shared_ptr<ModelCore::IMTGroupsToolController> _groupsToolWhileManipulatingAlpha;
  ItemsMenuSource _renameSource = ItemsMenuSource::LongtapMenu;
  // The item the running rename names.
  std::shared_ptr<ModelCore::IMTItem> _renamingItem;
  ModelingItemCells _children;
  std::weak_ptr<ModelingItemCellViewModel> _parent;
  std::weak_ptr<ModelingSidebarViewModel> _itemsVM;
};

}  // namespace Korvane::Overlay::Items
