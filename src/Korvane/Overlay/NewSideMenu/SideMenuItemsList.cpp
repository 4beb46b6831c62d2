#include "Korvane/Overlay/NewSideMenu/SideMenuItemsList.h"

#include <unordered_map>
#include <unordered_set>

#include "Korvane/Overlay/NewSideMenu/NonClippingStackPanel.h"
#include "Korvane/Overlay/NewSideMenu/SideMenuListItem.h"

namespace Korvane::Overlay::NewSideMenu {

SideMenuItemsList::SideMenuItemsList(QWidget* parent) : QWidget(parent) {
  setObjectName("list");
  _panel = new NonClippingStackPanel(this);
  setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
}

SideMenuItemsList::~SideMenuItemsList() {
  // The rows' subscriptions go before the rows.
  _rows.clear();
}

void SideMenuItemsList::SetItems(std::shared_ptr<SideMenuItems> items) {
  if (_items == items) return;
  _items = std::move(items);
  _itemsChanged = _items ? _items->VectorChanged.Subscribe([this](auto&, const auto& change) { OnItemsChanged(change); })
                         : Subscription();
  UpdateContainers();
}

// One item in or out touches its own row only: a list filled item by item costs one row each,
// however long it grows. Anything else (a reset, or a change that does not match the rows) is
// matched afresh.
void SideMenuItemsList::OnItemsChanged(const UI::Controls::VectorChangedEventArgs& change) {
  using UI::Controls::CollectionChange;
  const std::uint32_t at = change.Index();
  const std::size_t count = _items->Count();
  switch (change.GetCollectionChange()) {
    case CollectionChange::ItemInserted:
      if (_rows.size() + 1 == count && at < count) return InsertRow(at);
      break;
    case CollectionChange::ItemRemoved:
      if (_rows.size() == count + 1 && at <= count) return RemoveRow(at);
      break;
    case CollectionChange::ItemChanged:
      if (_rows.size() == count && at < count) {
        if (_rows[at].container->ItemDescriptor() == _items->GetAt(at)) return;
        RemoveRow(at);
        return InsertRow(at);
      }
      break;
    case CollectionChange::Reset: break;
  }
  UpdateContainers();
}

// Rows keep their place for items that stay; rows of gone items are recycled before any new
// row is made, so a list that changes its items makes no new row while the pool has one.
void SideMenuItemsList::UpdateContainers() {
  std::vector<Item> items;
  if (_items)
    for (std::uint32_t i = 0; i < _items->Count(); ++i) items.push_back(_items->GetAt(i));
  // By descriptor, so that a change costs one pass over the rows, however long the list.
  std::unordered_set<const SideMenuItemDescriptor*> wanted;
  for (const Item& item : items) wanted.insert(item.get());
  std::unordered_map<const SideMenuItemDescriptor*, Row> kept;
  // Showing a row lays out its visible parent at once; the rows are laid out once, afterwards.
  const bool layoutWasEnabled = _panel->isEnabled();
  _panel->setEnabled(false);
  for (Row& row : _rows) {
    const SideMenuItemDescriptor* shown = row.container->ItemDescriptor().get();
    if (wanted.contains(shown) && !kept.contains(shown)) {
      kept.emplace(shown, std::move(row));
    } else {
      row.subscriptions.clear();
      ClearContainer(row.container, -1);
    }
  }
  _rows.clear();
  for (const Item& item : items) {
    if (auto found = kept.find(item.get()); found != kept.end()) {
      _rows.push_back(std::move(found->second));
      kept.erase(found);
      continue;
    }
    _rows.push_back({GetContainer(), {}});
    PrepareContainer(_rows.back(), item);
  }
  // Rows in item order; a row already in its place is not looked for.
  for (int i = 0; i < static_cast<int>(_rows.size()); ++i) {
    QWidget* w = _rows[i].container;
    QLayoutItem* there = _panel->itemAt(i);
    if (there && there->widget() == w) continue;
    const int at = _panel->indexOf(w);
    if (at >= 0) delete _panel->takeAt(at);
    _panel->insertWidget(i, w);
  }
  _panel->setEnabled(layoutWasEnabled);
  LayOutRows();
}

void SideMenuItemsList::InsertRow(std::uint32_t index) {
  const bool layoutWasEnabled = _panel->isEnabled();
  _panel->setEnabled(false);
  Row& row = *_rows.insert(_rows.begin() + index, Row{GetContainer(), {}});
  PrepareContainer(row, _items->GetAt(index));
  _panel->insertWidget(static_cast<int>(index), row.container);
  _panel->setEnabled(layoutWasEnabled);
  LayOutRows();
}

void SideMenuItemsList::RemoveRow(std::uint32_t index) {
  Row row = std::move(_rows[index]);
  _rows.erase(_rows.begin() + index);
  row.subscriptions.clear();
  const bool layoutWasEnabled = _panel->isEnabled();
  _panel->setEnabled(false);
  ClearContainer(row.container, static_cast<int>(index));
  _panel->setEnabled(layoutWasEnabled);
  LayOutRows();
}

void SideMenuItemsList::LayOutRows() {
  _panel->invalidate();
  // A shown list is laid out by the pass its panel posts, which then tells the parent: once,
  // however many rows came and went before it. A list not shown tells its parent now, so that
  // the parent's layout does not keep the old size for when it shows.
  if (!isVisible()) updateGeometry();
}

SideMenuListItem* SideMenuItemsList::GetContainer() {
  if (!_recyclePool.empty()) {
    SideMenuListItem* container = _recyclePool.front();
    _recyclePool.pop_front();
    return container;
  }
  ++_containersMade;
  return new SideMenuListItem(this);
}

void SideMenuItemsList::PrepareContainer(Row& row, const Item& item) {
  SideMenuListItem* container = row.container;
  container->SetItemDescriptor(item);
  container->SetIsHighlighted(_highlightedItems.contains(item));
  container->SetIsLabelVisible(IsLabelVisible(container));
  container->setProperty("AutomationID",
                         item->AutomationID() ? QString::number(static_cast<int>(*item->AutomationID())) : QString());
  container->SetSide(_side);
  // Shown once it is filled: while hidden, the row's parts come and go without a layout pass each.
  container->setVisible(!(HideForceToMoreMenuItems && item->ForceToMoreMenu()));
  row.subscriptions.push_back(container->PointerEntered.Subscribe([this](SideMenuListItem& c) {
    _hoveredContainer = &c;
    if (_labelVisibilityMode == LabelVisibilityMode::HoveredItemOnly) UpdateLabels();
    ItemPointerEntered.Raise(c.ItemDescriptor());
  }));
  row.subscriptions.push_back(container->PointerExited.Subscribe(
      [this](SideMenuListItem& c, std::optional<Platform::AppModel::PointerDeviceType> device) {
        _hoveredContainer = nullptr;
        if (_labelVisibilityMode == LabelVisibilityMode::HoveredItemOnly) UpdateLabels();
        ItemPointerExited.Raise(c.ItemDescriptor(), device);
      }));
  row.subscriptions.push_back(container->Tapped.Subscribe([this](SideMenuListItem& c) {
    const Item item = c.ItemDescriptor();
    if (item && item->IsEnabled()) ItemTapped.Raise(item);
  }));
  row.subscriptions.push_back(container->FlyoutRequested.Subscribe(
      [this](SideMenuListItem& c, const std::shared_ptr<IPopoverViewModel>& flyout) { ItemFlyoutRequested.Raise(c, flyout); }));
}

// `panelIndex` is where the row most likely stands in the panel (-1: unknown).
void SideMenuItemsList::ClearContainer(SideMenuListItem* container, int panelIndex) {
  // Hidden first: emptied out of sight, the row lays nothing out.
  container->hide();
  container->SetItemDescriptor(nullptr);
  if (_hoveredContainer == container) _hoveredContainer = nullptr;
  QLayoutItem* there = _panel->itemAt(panelIndex);
  const int at = there && there->widget() == container ? panelIndex : _panel->indexOf(container);
  if (at >= 0) delete _panel->takeAt(at);
  _recyclePool.push_back(container);
}

void SideMenuItemsList::SetSelectedItem(Item value) {
  if (_selectedItem == value) return;
  _selectedItem = std::move(value);
  UpdateLabels();
}

void SideMenuItemsList::SetLabelVisibilityMode(LabelVisibilityMode value) {
  if (_labelVisibilityMode == value) return;
  _labelVisibilityMode = value;
  UpdateLabels();
}

void SideMenuItemsList::SetCanShowLabels(bool value) {
  if (_canShowLabels == value) return;
  _canShowLabels = value;
  UpdateLabels();
}

void SideMenuItemsList::SetCanShowAllLabels(bool value) {
  if (_canShowAllLabels == value) return;
  _canShowAllLabels = value;
  UpdateLabels();
}

void SideMenuItemsList::SetSide(SideMenuSide value) {
  _side = value;
  _panel->SetAlignRight(value == SideMenuSide::Right);
  for (Row& row : _rows) row.container->SetSide(value);
}

void SideMenuItemsList::AddHighlightedItem(const Item& item) {
  if (!item) return;
  _highlightedItems.insert(item);
  for (Row& row : _rows) row.container->SetIsHighlighted(_highlightedItems.contains(row.container->ItemDescriptor()));
}

void SideMenuItemsList::RemoveHighlightedItem(const Item& item) {
  if (!item) return;
  _highlightedItems.erase(item);
  for (Row& row : _rows) row.container->SetIsHighlighted(_highlightedItems.contains(row.container->ItemDescriptor()));
}

SideMenuListItem* SideMenuItemsList::ContainerFromItem(const Item& item) const {
  for (const Row& row : _rows)
    if (row.container->ItemDescriptor() == item) return row.container;
  return nullptr;
}

bool SideMenuItemsList::IsLabelVisible(const SideMenuListItem* container) const {
  return SideMenuLayout::IsItemLabelVisible(_labelVisibilityMode, _canShowLabels, _canShowAllLabels,
                                            container->ItemDescriptor() == _selectedItem && _selectedItem,
                                            container == _hoveredContainer);
}

void SideMenuItemsList::UpdateLabels() {
  for (Row& row : _rows) row.container->SetIsLabelVisible(IsLabelVisible(row.container));
  updateGeometry();
}

}  // namespace Korvane::Overlay::NewSideMenu
