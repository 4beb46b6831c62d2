#pragma once

#include <deque>
#include <memory>
#include <optional>
#include <set>
#include <vector>

#include <QWidget>

#include "AppLogic/Overlay/NewSideMenu/SideMenuItemDescriptor.h"
#include "AppLogic/Overlay/NewSideMenu/SideMenuLayout.h"
#include "Core/Event.h"
#include "Platform/AppModel/PointerDeviceType.h"

namespace Korvane::Overlay::NewSideMenu {

class NonClippingStackPanel;
class SideMenuListItem;

// The rows of one section, one SideMenuListItem per descriptor. Rows are recycled: a row that
// leaves the list goes to a pool, drops every subscription and is the next one to be used.
class SideMenuItemsList : public QWidget {
  Q_OBJECT
public:
  using Item = std::shared_ptr<SideMenuItemDescriptor>;

  explicit SideMenuItemsList(QWidget* parent = nullptr);
  ~SideMenuItemsList() override;

  const std::shared_ptr<SideMenuItems>& Items() const { return _items; }
  void SetItems(std::shared_ptr<SideMenuItems> items);
  const Item& SelectedItem() const { return _selectedItem; }
  void SetSelectedItem(Item value);
  void SetLabelVisibilityMode(LabelVisibilityMode value);
  void SetCanShowLabels(bool value);
  void SetCanShowAllLabels(bool value);
  void SetSide(SideMenuSide value);
  // Rows of items marked for the More menu are collapsed (a top-level section's list).
  bool HideForceToMoreMenuItems = false;

  void AddHighlightedItem(const Item& item);
  void RemoveHighlightedItem(const Item& item);

  // The row showing `item`; null when it has none.
  SideMenuListItem* ContainerFromItem(const Item& item) const;
  NonClippingStackPanel* ItemsPanel() const { return _panel; }
#if KORVANE_INTERNAL_BUILD
  // Rows made since construction (a recycled one is not counted again).
  int ContainersMadeForTesting() const { return _containersMade; }
#endif

  Event<const Item&> ItemPointerEntered;
  Event<const Item&, std::optional<Platform::AppModel::PointerDeviceType>> ItemPointerExited;
  Event<const Item&> ItemTapped;
  Event<SideMenuListItem&, const std::shared_ptr<IPopoverViewModel>&> ItemFlyoutRequested;

private:
  struct Row {
    SideMenuListItem* container;
    std::vector<Subscription> subscriptions;
  };

  void OnItemsChanged(const UI::Controls::VectorChangedEventArgs& change);
  void UpdateContainers();
  void InsertRow(std::uint32_t index);
  void RemoveRow(std::uint32_t index);
  void LayOutRows();
  SideMenuListItem* GetContainer();
  void PrepareContainer(Row& row, const Item& item);
  void ClearContainer(SideMenuListItem* container, int panelIndex);
  void UpdateLabels();
  bool IsLabelVisible(const SideMenuListItem* container) const;

  NonClippingStackPanel* _panel;
  std::shared_ptr<SideMenuItems> _items;
  Subscription _itemsChanged;
  std::vector<Row> _rows;
  std::deque<SideMenuListItem*> _recyclePool;
  std::set<Item> _highlightedItems;
  SideMenuListItem* _hoveredContainer = nullptr;
  Item _selectedItem;
  LabelVisibilityMode _labelVisibilityMode = LabelVisibilityMode::Always;
  bool _canShowLabels = false;
  bool _canShowAllLabels = false;
  SideMenuSide _side = SideMenuSide::Left;
  int _containersMade = 0;
};

}  // namespace Korvane::Overlay::NewSideMenu
