#pragma once

#include <memory>
#include <optional>

#include <QPointer>
#include <QWidget>

#include "AppLogic/Overlay/NewSideMenu/SideMenuItemDescriptor.h"
#include "AppLogic/Overlay/NewSideMenu/SideMenuLayout.h"
#include "Core/Event.h"
#include "Platform/AppModel/PointerDeviceType.h"

class QAbstractAnimation;
class QFrame;

namespace Korvane::Overlay::NewSideMenu {

class SideMenuContainer;
class SideMenuItemsList;
class SideMenuListItem;

// One section of a side menu, or a sub-menu: its rows, a More entry for the rows that do not fit
// (and those marked for it), a placeholder that keeps the selected item in sight, and the sub-menu
// of the entry that is open, shown on the sub-menu container beside it.
class SideMenuSection : public QWidget {
  Q_OBJECT
  // A sidebar's slide moves a sub-menu by this much from its place on the container.
  Q_PROPERTY(double TranslateX READ TranslateX WRITE SetTranslateX)
  // The entrance's slide of the rows, from their place in the frame.
  Q_PROPERTY(double ListTranslateY READ ListTranslateY WRITE SetListTranslateY)
  // The entrance's growth of the frame, from its top or bottom edge.
  Q_PROPERTY(double BorderScaleY READ BorderScaleY WRITE SetBorderScaleY)
public:
  using Item = std::shared_ptr<SideMenuItemDescriptor>;
  using Device = std::optional<Platform::AppModel::PointerDeviceType>;

  explicit SideMenuSection(bool isSubMenuSection = false, QWidget* parent = nullptr);
  ~SideMenuSection() override;

  const std::shared_ptr<SideMenuItems>& Items() const { return _items; }
  void SetItems(std::shared_ptr<SideMenuItems> value);
  bool AllowsMoreMenu() const { return _allowsMoreMenu; }
  void SetAllowsMoreMenu(bool value);
  SideMenuSide Side() const { return _side; }
  void SetSide(SideMenuSide value);
  SideMenuContainer* SubMenuContainer() const { return _subMenuContainer; }
  void SetSubMenuContainer(SideMenuContainer* value);
  const Item& SelectedItem() const { return _selectedItem; }
  void SetSelectedItem(Item value);
  const Item& OpenedItem() const { return _openedItem; }
  // A change made here is reported by OpenedItemChanged, for the two-way binding.
  void SetOpenedItem(Item value);
  void SetIsAnyItemHoveredInMenu(bool value);
  void SetIsFocused(bool value);
  void SetIsItemOpened(bool value);
  void SetLabelVisibilityMode(LabelVisibilityMode value);

  // The entry whose sub-menu is open (the More entry included); null when none is.
  const Item& OpenedChildItem() const { return _openedChildItem; }
  const Item& MoreButtonDescriptor() const { return _moreButtonDescriptor; }
  SideMenuSection* SubMenuSection() const { return _subMenuSection; }
  bool IsAlignedToBottom() const { return _isAlignedToBottom; }
  // The row showing `item`: the More entry, the placeholder or a list row.
  SideMenuListItem* ContainerForItem(const Item& item) const;

  void UpdateMoreMenu();

  double TranslateX() const { return _translateX; }
  void SetTranslateX(double value);
  double ListTranslateY() const { return _listTranslateY; }
  void SetListTranslateY(double value);
  double BorderScaleY() const;
  void SetBorderScaleY(double value);
  // The entrance that plays while the section appears; null when none plays.
  QAbstractAnimation* EntranceAnimation() const { return _entrance; }
  // Its place on the sub-menu container, before any translation.
  void SetCanvasPosition(QPoint point);
  QPoint CanvasPosition() const { return _canvasPosition; }

  Event<> ItemPointerEnter;
  Event<> ItemTapped;
  Event<Device> ItemPointerExit;
  Event<const Item&> ItemOpened;
  Event<const Item&> ItemClosed;
  Event<const Item&> OpenedItemChanged;
  Event<SideMenuListItem&, const std::shared_ptr<IPopoverViewModel>&> ItemFlyoutRequested;

  QWidget* Border;
  SideMenuItemsList* list;
  QFrame* moreSeparator;
  SideMenuListItem* selectedItemPlaceHolder;
  SideMenuListItem* moreButton;

protected:
  void resizeEvent(QResizeEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void hideEvent(QHideEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  Item FindChildWithDescendant(const Item& item) const;
  bool IsAncestorOfSelectedItem(const Item& item) const;
  void UpdateUIForSelectedItem(const Item& oldSelectedItem);
  void UpdateUIForOpenedItem(bool forceSelectedItem);
  void OpenItem(const Item& item);
  void CloseItem();
  void EnsureSubMenuSectionExists();
  void UpdateSubMenuPosition();
  void UpdateSubMenuSizeConstraint();
  void BeginEntranceAnimation();
  void EndEntranceAnimation();
  void UpdateLabelVisibility();
  void OnItemTapped(const Item& item);
  void OnPointerEntered(const Item& item);
  void OnPointerExited(Device device);
  void PostMoreMenuUpdate();
  bool SelectedItemLiesInMore() const;

  const bool _isSubMenuSection;
  Item _moreButtonDescriptor;
  Item _hoveredItem;
  Item _openedChildItem;
  QPointer<SideMenuSection> _subMenuSection;
  bool _isAlignedToBottom = false;
  double _translateX = 0;
  QPoint _canvasPosition;
  // The next height change plays the entrance: set by new items, or by an opening of a sub-menu.
  bool _shouldAnimate = false;
  double _listTranslateY = 0;
  QPointer<QAbstractAnimation> _entrance;

  std::shared_ptr<SideMenuItems> _items;
  Subscription _itemsChanged;
  bool _allowsMoreMenu = false;
  SideMenuSide _side = SideMenuSide::Left;
  QPointer<SideMenuContainer> _subMenuContainer;
  Item _selectedItem;
  Item _openedItem;
  bool _isAnyItemHoveredInMenu = false;
  bool _isFocused = false;
  bool _isItemOpened = false;
  LabelVisibilityMode _labelVisibilityMode = LabelVisibilityMode::Always;
  bool _moreUpdatePosted = false;
  std::vector<Subscription> _subscriptions;
  std::vector<Subscription> _subMenuPointerSubscriptions;
  std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
};

}  // namespace Korvane::Overlay::NewSideMenu
