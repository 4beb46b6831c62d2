/*
 * Keeps one row of the model tree in step with its item, and passes the user's changes of
 * visibility, name and opacity to a groups tool made by the tool handler. The row remembers what
 * it last showed and the item's revision, so that UpdateItem can skip an unchanged item and
 * compare against the shown state. Two edits can span a refresh: a rename keeps the typed name,
 * while an opacity preview is ended. Changes of child rows are raised on the row and on each
 * ancestor, so one listener at the root hears of the whole tree.
 */
#include "AppLogic/Overlay/Items/ModelingItemCellViewModel.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <span>

#include "AppLogic/Analytics/AnalyticsHelper.h"
#include "AppLogic/Foundation/SelectableItemTypeFlagsExtension.h"
#include "AppLogic/Overlay/IOverlayToolHandler.h"
#include "AppLogic/Overlay/Items/ModelingSidebarViewModel.h"

namespace Korvane::Overlay::Items {

using ModelCore::MTItemType;

namespace {

// True for an empty text as well. The characters are taken as unsigned char because isspace is
// undefined for negative values other than EOF.
bool IsBlank(const std::string& text) {
  return std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isspace(c); });
}

}  // namespace

ModelingItemCellViewModel::ModelingItemCellViewModel(std::shared_ptr<ModelCore::IMTItem> item,
                                                     std::weak_ptr<ModelingSidebarViewModel> viewModel,
                                                     std::weak_ptr<IOverlayToolHandler> toolHandler,
                                                     ModelCore::SelectableItemTypeFlags selectableItemTypes,
                                                     const IsolatedItemSet& isolatedItems,
                                                     const IsolatedFolderSet& isolatedItemContainingFolders)
    : _toolHandler(std::move(toolHandler)), _item(std::move(item)), _itemsVM(std::move(viewModel)) {
  // What UpdateItem takes, without the notifications no one can hear yet: a large tree makes a
  // row an item.
  _shownHidden = _item && _item->IsHidden();
  _shownSelection = _item ? _item->SelectionType() : ModelCore::ItemSelectionType::None;
  if (_item) {
    _type = _item->Type();
    _name = _item->Name();
    _hasFaults = _item->HasFaults();
    // A hidden picture shows 0 whatever its own alpha; a visible one with alpha 0.4 shows 40.
    if (const auto* image = _type == MTItemType::Image ? dynamic_cast<const ModelCore::IMTImageItem*>(_item.get()) : nullptr)
      _imageAlpha = *_shownHidden ? 0.0f : image->Alpha() * 100;
    _shownRevision = _item->Revision();
  }
  // Comes after the fields are filled, since the check is handed this row itself.
  UpdateIsEnabledFromCurrentState(selectableItemTypes, isolatedItems, isolatedItemContainingFolders);
  SubscribeToChildren();
}

std::shared_ptr<ModelingItemCellViewModel> ModelingItemCellViewModel::CreateRootNode() {
  std::shared_ptr<ModelingItemCellViewModel> root(new ModelingItemCellViewModel());
  root->SubscribeToChildren();
  return root;
}

void ModelingItemCellViewModel::SubscribeToChildren() {
  // The raw pointer is enough, as the collection belongs to the row. A shared handle could not be
  // taken here anyway, because the constructor calls this.
  _children.SetOwnerHandler([this](const ModelingItemCells::Args& args) { OnChildrenChanged(args); });
}

void ModelingItemCellViewModel::OnChildrenChanged(const ModelingItemCells::Args& args) {
  // A child that already has another parent keeps it, for example when it was added to its new row
  // before being removed from this one. Old children are handled before new ones, so a child in
  // both lists ends up with this row as its parent.
  for (const auto& child : args.OldItems)
    if (child->Parent().get() == this) child->_parent.reset();
  if (!args.NewItems.empty()) {
    // Needs a shared_ptr that owns this row, so children cannot be added during construction.
    const std::weak_ptr<ModelingItemCellViewModel> self = SharedFromThis();
    for (const auto& child : args.NewItems) child->_parent = self;
  }
  // Told up the parents rather than through a subscription per child: a large tree then costs
  // no handler per row.
  NodesChanged.Raise(*this, args);
  // Listeners on an ancestor are given the row whose children changed, not the ancestor itself.
  for (auto row = Parent(); row; row = row->Parent()) row->NodesChanged.Raise(*this, args);
}

bool ModelingItemCellViewModel::IsMesh() const {
  const auto* body = dynamic_cast<const ModelCore::IMTBodyItem*>(_item.get());
  return body && body->IsMesh();
}

void ModelingItemCellViewModel::SetIsExpanded(bool value) {
  if (!SetProperty(_isExpanded, value, "IsExpanded")) return;
  if (auto sidebar = ItemsVM()) sidebar->RowExpansionChanged.Raise(*this);
}

void ModelingItemCellViewModel::SetIsRenaming(bool value) {
  if (!SetProperty(_isRenaming, value, "IsRenaming")) return;
  // A rename keeps the typed name over the item's: the refresh after it takes the item's again.
  _shownRevision = 0;
  OnPropertyChanged("IsNotRenaming");
}

ModelCore::MTFolderItemIndex ModelingItemCellViewModel::FolderItemIndex() const {
  if (!_item) return {};
  return {_item->ParentFolderID(), _item->IndexInParent()};
}

std::uint64_t ModelingItemCellViewModel::FolderID() const {
  const auto* folder = dynamic_cast<const ModelCore::IMTFolderItem*>(_item.get());
  // 0 also stands for a row that is no folder, so check IsFolder() before using the value, as
  // UpdateIsEnabled does.
  return folder ? folder->FolderID() : 0;
}

std::string ModelingItemCellViewModel::ImageAlphaAsPercentage() const {
  if (Type() != MTItemType::Image || !_item) return {};
  // Rounded to the nearest whole number: 39.6 gives "40%", where the cast alone would give "39%".
  return std::to_string(static_cast<int>(std::lround(_imageAlpha))) + "%";
}

void ModelingItemCellViewModel::UpdateItem(const std::shared_ptr<ModelCore::IMTItem>& item,
                                           ModelCore::SelectableItemTypeFlags selectableTypeFlags,
                                           const IsolatedItemSet& isolatedItems,
                                           const IsolatedFolderSet& isolatedItemContainingFolders) {
  // Mostly the item shown already and unchanged since, as its revision tells (a refresh of a large
  // tree): only what the sidebar's state decides is looked at again. A picture is always taken
  // again: its refresh also ends an opacity preview.
  if (item && item == _item && _shownRevision != 0 && item->Revision() == _shownRevision &&
      item->Type() != MTItemType::Image) {
    UpdateIsEnabledFromCurrentState(selectableTypeFlags, isolatedItems, isolatedItemContainingFolders);
    return;
  }
  std::shared_ptr<ModelCore::IMTItem> replaced;
  const ModelCore::IMTItem* previous = _item.get();
  const MTItemType previousType = _type;
  // The old item is kept alive until the method returns.
  if (item != _item) replaced = std::exchange(_item, item);
  // Without an item the type reads as Folder, so the folder checks below also ask whether there
  // was or is an item.
  _type = _item ? _item->Type() : MTItemType::Folder;
  // A rename in progress keeps what the user typed.
  if (!_isRenaming) SetName(_item ? _item->Name() : std::string());
  UpdateIsEnabledFromCurrentState(selectableTypeFlags, isolatedItems, isolatedItemContainingFolders);
  // Compared with what the row last showed rather than with the old item, because the same item
  // object may have changed in place.
  if (std::exchange(_shownHidden, IsHidden()) != IsHidden()) OnPropertyChanged("IsHidden");
  const auto selection = _item ? _item->SelectionType() : ModelCore::ItemSelectionType::None;
  if (std::exchange(_shownSelection, selection) != selection) {
    OnPropertyChanged("SelectionType");
    OnPropertyChanged("IsSemiSelected");
  }
  const bool wasFolder = previous && previousType == MTItemType::Folder;
  if (!previous || previousType != _type) {
    OnPropertyChanged("Type");
    // A folder row that takes an item of another type cannot keep its child rows.
    if (wasFolder) _children.Clear();
  }
  if (wasFolder != (_item && IsFolder())) OnPropertyChanged("IsFolder");
  SetProperty(_hasFaults, _item && _item->HasFaults(), "HasFaults");
  if (auto* image = _item && _item->Type() == MTItemType::Image ? dynamic_cast<const ModelCore::IMTImageItem*>(_item.get()) : nullptr) {
    const float alpha = image->Alpha() * 100;
    const float shown = _item->IsHidden() ? 0.0f : alpha;
    // Set directly and not through SetImageAlpha, which would send the model's own value back to
    // it as a preview.
    if (SetProperty(_imageAlpha, shown, "ImageAlpha")) OnPropertyChanged("ImageAlphaAsPercentage");
    // Letting go of the tool ends the preview; the next opacity change asks the handler for a new
    // one.
    _groupsToolWhileManipulatingAlpha.reset();
  }
  // Also recorded during a rename, when the item's name was not taken. The end of the rename sets
  // it back to 0, so the next refresh does take the name.
  _shownRevision = _item ? _item->Revision() : 0;
}

void ModelingItemCellViewModel::UpdateIsEnabledFromCurrentState(ModelCore::SelectableItemTypeFlags selectableTypeFlags,
                                                                const IsolatedItemSet& isolatedItems,
                                                                const IsolatedFolderSet& isolatedItemContainingFolders) {
  UpdateIsEnabled(Foundation::SelectableItemTypeFlagsExtension::AppliesTo(selectableTypeFlags, *this), isolatedItems,
                  isolatedItemContainingFolders);
}

void ModelingItemCellViewModel::UpdateIsEnabled(bool appliesToSelectableTypes, const IsolatedItemSet& isolatedItems,
                                                const IsolatedFolderSet& isolatedItemContainingFolders) {
  // An empty set means that nothing is isolated. Otherwise items are matched by parent folder and
  // index: with only index 2 of folder 7 isolated, index 3 there is disabled, while folder 7 stays
  // enabled if it is among the containing folders, even though it is not isolated itself.
  const bool outsideIsolation = !isolatedItems.empty() && !isolatedItems.contains(FolderItemIndex()) &&
                                !(IsFolder() && isolatedItemContainingFolders.contains(FolderID()));
  SetIsEnabled(!outsideIsolation && appliesToSelectableTypes);
}

void ModelingItemCellViewModel::ToggleVisibility() {
  auto handler = _toolHandler.lock();
  auto groupsTool = handler ? handler->MakeGroupsTool() : nullptr;
  if (!groupsTool || !_item) return;
  std::weak_ptr<IOverlayToolHandler> weakHandler = handler;
  groupsTool->ToggleVisibilityOnItem(_item, [weakHandler](bool shouldExitSketching) {
    if (!shouldExitSketching) return;
    // Sketching is stopped only if the tool asks for it and the main tool is a default tool
    // controller. With the handler gone the cast gets a null pointer and yields null, so nothing
    // happens.
    auto handler = weakHandler.lock();
    if (auto tool = std::dynamic_pointer_cast<ModelCore::IMTDefaultToolController>(
            handler ? handler->MainNativeToolController() : nullptr))
      tool->StopSketching();
  });
  using Change = Analytics::ItemsVisibilityToggled::ChangeTo;
  Analytics::AnalyticsHelper::TrackEvent(Analytics::ItemsVisibilityToggled(
      _item->IsHidden() ? Change::Visible : Change::Hidden,
      Analytics::AnalyticsHelper::ToItemsVisibilityToggledItemType(_item->Type())));
}

void ModelingItemCellViewModel::StartRename(ItemsMenuSource source) {
  _renameSource = source;
  // A refresh may give the row another item while the user types; the new name must still go to
  // the one the rename began on.
  _renamingItem = _item;
  SetIsRenaming(true);
}

void ModelingItemCellViewModel::EndRename() {
  // A repeated call stops here, so a name is sent once per rename.
  if (!_isRenaming) return;
  const std::shared_ptr<ModelCore::IMTItem> item = std::exchange(_renamingItem, nullptr);
  SetIsRenaming(false);
  if (_name.empty() || IsBlank(_name)) {
    // A blank name is not sent. The row takes the name of the item it shows now, which may not be
    // the one the rename began on.
    SetName(_item ? _item->Name() : std::string());
    return;
  }
  auto handler = _toolHandler.lock();
  auto groupsTool = handler ? handler->MakeGroupsTool() : nullptr;
  if (!groupsTool || !item) return;
  groupsTool->SetNameOfItem(item, _name);
  const ModelCore::MTItemType type = item->Type();
  Analytics::AnalyticsHelper::TrackEvent(Analytics::ItemsRenamed(
      static_cast<Analytics::ItemsRenamed::FromWhere>(_renameSource),
      Analytics::AnalyticsHelper::ToItemsRenamedItemType(std::span<const ModelCore::MTItemType>(&type, 1))));
}

void ModelingItemCellViewModel::SetImageAlpha(float value) {
  // An unchanged value is not sent again.
  if (!SetProperty(_imageAlpha, value, "ImageAlpha")) return;
  OnPropertyChanged("ImageAlphaAsPercentage");
  SendAlpha(value, false);
}

void ModelingItemCellViewModel::SetFinalImageAlpha(float alpha) {
  // Sent even if it equals the last preview, because the tool still has to be told that the change
  // is final.
  SendAlpha(alpha, true);
  Analytics::AnalyticsHelper::TrackEvent(
      Analytics::ItemsOpacityChanged(Analytics::ItemsOpacityChanged::ItemType::Image, static_cast<double>(alpha)));
}

// One tool serves a whole drag: it is made for the first value, reused for later previews and
// given up with the final one. A final value without a preview gets a tool of its own. Percent
// becomes a fraction for the tool, so 40 is sent as 0.4.
void ModelingItemCellViewModel::SendAlpha(float percent, bool isFinal) {
  if (!_item) return;
  if (!_groupsToolWhileManipulatingAlpha)
    if (auto handler = _toolHandler.lock()) _groupsToolWhileManipulatingAlpha = handler->MakeGroupsTool();
  if (!_groupsToolWhileManipulatingAlpha) return;
  // The exchange empties the member, so the next drag starts with a new tool, while the local
  // handle keeps this one alive for the call.
  const auto tool = isFinal ? std::exchange(_groupsToolWhileManipulatingAlpha, nullptr) : _groupsToolWhileManipulatingAlpha;
  tool->SetAlphaTo(_item->ParentFolderID(), _item->IndexInParent(), percent / 100.0f, isFinal);
}

std::vector<std::shared_ptr<ModelingItemCellViewModel>> ModelingItemCellViewModel::Descendants() const {
  std::vector<std::shared_ptr<ModelingItemCellViewModel>> result;
  // An explicit stack avoids recursion in deep trees. A row comes before its own descendants, but
  // siblings come last first: for children A and B, where A holds A1, the result is B, A, A1.
  std::vector<std::shared_ptr<ModelingItemCellViewModel>> stack(_children.begin(), _children.end());
  while (!stack.empty()) {
    auto row = std::move(stack.back());
    stack.pop_back();
    stack.insert(stack.end(), row->_children.begin(), row->_children.end());
    result.push_back(std::move(row));
  }
  return result;
}

std::vector<std::shared_ptr<ModelingItemCellViewModel>> ModelingItemCellViewModel::Ancestors() const {
  std::vector<std::shared_ptr<ModelingItemCellViewModel>> result;
  // Nearest parent first, ending with the root node when the row hangs under one.
  for (auto row = Parent(); row; row = row->Parent()) result.push_back(row);
  return result;
}

}  // namespace Korvane::Overlay::Items
