/*
 * Shows a column of menu rows in a rounded card and opens an entry's children in a second instance
 * of the same class, placed on a shared container. Items enter through SetItems; when the list's
 * layout changes how many fit, PlanMoreMenu picks the ones to move behind the more button, whose
 * own descriptor takes them as children, so overflow opens like an ordinary sub-menu. Selection
 * and state flags are handed down to the sub-menu, while taps, hovers and flyout requests come
 * back up. The opened item travels both ways, and the equality check in its setter ends the round
 * trip.
 */
#include "Korvane/Overlay/NewSideMenu/SideMenuSection.h"

#include <cmath>

#include <QEvent>
#include <QFrame>
#include <QGraphicsOpacityEffect>
#include <QMouseEvent>
#include <QPainter>
#include <QParallelAnimationGroup>
#include <QResizeEvent>
#include <QVBoxLayout>

#include "Core/Dispatcher.h"
#include "Korvane/Overlay/NewSideMenu/NonClippingStackPanel.h"
#include "Korvane/Overlay/NewSideMenu/SideMenuContainer.h"
#include "Korvane/Overlay/NewSideMenu/SideMenuHelper.h"
#include "Korvane/Overlay/NewSideMenu/SideMenuItemsList.h"
#include "Korvane/Overlay/NewSideMenu/SideMenuListItem.h"
#include "ModelCore/Localization.h"
#include "Platform.UI/UIHelper.h"

namespace Korvane::Overlay::NewSideMenu {

namespace L = SideMenuLayout;

namespace {

// The animations start together, so the card is at full height after 200 of the 300 units, while
// the rows are still sliding and fading.
constexpr int kEntranceAnimationDuration = 300;
constexpr int kScaleAnimationDuration = 200;

// The section's frame: a rounded card in the window's colour with a faint outline. During the
// entrance the card grows from its top or bottom edge; the rows slide and fade on their own.
class SectionBorder : public QWidget {
public:
  explicit SectionBorder(QWidget* parent) : QWidget(parent) { setObjectName("Border"); }
  double ScaleY() const { return _scaleY; }
  void SetScaleY(double value) {
    if (_scaleY == value) return;
    _scaleY = value;
    update();
  }
  // Where the card grows from: its bottom edge, or its top.
  bool growsFromBottom = false;

protected:
  // The scale changes just the painted card. The child widgets keep their geometry, so no layout
  // pass is needed for each animation step.
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QColor outline = palette().color(QPalette::WindowText);
    outline.setAlphaF(0.14f);
    p.setPen(QPen(outline, 1));
    p.setBrush(palette().color(QPalette::Window));
    // A pen of width 1 is centred on its path; the half-pixel inset keeps the whole outline inside
    // the widget and on full pixels.
    QRectF card = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    // In a widget 101 high, the card runs from 0.5 to 100.5. At scale 0.8 its height is 80, so it
    // covers 20.5 to 100.5 when growing from the bottom and 0.5 to 80.5 when growing from the top.
    const double height = card.height() * _scaleY;
    card = growsFromBottom ? QRectF(card.left(), card.bottom() - height, card.width(), height)
                           : QRectF(card.left(), card.top(), card.width(), height);
    p.drawRoundedRect(card, 8, 8);
  }

private:
  double _scaleY = 1;
};

}  // namespace

SideMenuSection::SideMenuSection(bool isSubMenuSection, QWidget* parent)
    : QWidget(parent), _isSubMenuSection(isSubMenuSection) {
  setObjectName(isSubMenuSection ? "subMenuSection" : "SideMenuSection");
  // The more button is driven by a descriptor of its own, which is not part of _items. Code that
  // looks up or opens entries therefore has to handle it beside the list.
  _moreButtonDescriptor = std::make_shared<SideMenuItemDescriptor>(false);
  _moreButtonDescriptor->SetImageConfiguration(
      Foundation::ThemedImageConfiguration("mainMenu_moreButton", Foundation::EnumImageType::DarkLight));
  _moreButtonDescriptor->SetLabel(ModelCore::Localization::LocalizedString("Overlay.SBIMenu.more"));

  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  Border = new SectionBorder(this);
  outer->addWidget(Border);
  auto* inner = new QVBoxLayout(Border);
  inner->setContentsMargins(2, 2, 2, 2);
  inner->setSpacing(0);
  list = new SideMenuItemsList(Border);
  moreSeparator = new QFrame(Border);
  moreSeparator->setObjectName("moreSeparator");
  moreSeparator->setFrameShape(QFrame::HLine);
  moreSeparator->setFixedHeight(1);
  moreSeparator->setStyleSheet("QFrame { color: palette(mid); }");
  selectedItemPlaceHolder = new SideMenuListItem(Border);
  selectedItemPlaceHolder->setObjectName("selectedItemPlaceHolder");
  moreButton = new SideMenuListItem(Border);
  moreButton->setObjectName("moreButton");
  moreButton->SetItemDescriptor(_moreButtonDescriptor);
  // The list alone has a stretch factor, so it takes the height that the separator, placeholder
  // and more button leave over. Showing one of those makes the list smaller.
  inner->addWidget(list, 1);
  inner->addWidget(moreSeparator);
  inner->addWidget(selectedItemPlaceHolder);
  inner->addWidget(moreButton);
  moreSeparator->hide();
  selectedItemPlaceHolder->hide();
  moreButton->hide();

  list->HideForceToMoreMenuItems = !isSubMenuSection;
  // For a sub-menu this matches the _allowsMoreMenu set further down. That flag is written
  // directly, so SetAllowsMoreMenu does not run to tell the panel.
  list->ItemsPanel()->SetMayOverflow(isSubMenuSection);
  list->installEventFilter(this);
  _subscriptions.push_back(list->ItemPointerEntered.Subscribe([this](const Item& item) { OnPointerEntered(item); }));
  _subscriptions.push_back(list->ItemPointerExited.Subscribe([this](const Item&, Device device) { OnPointerExited(device); }));
  _subscriptions.push_back(list->ItemTapped.Subscribe([this](const Item& item) { OnItemTapped(item); }));
  _subscriptions.push_back(list->ItemFlyoutRequested.Subscribe(
      [this](SideMenuListItem& row, const std::shared_ptr<IPopoverViewModel>& flyout) { ItemFlyoutRequested.Raise(row, flyout); }));
  _subscriptions.push_back(list->ItemsPanel()->LastVisibleChildIndexChanged.Subscribe([this] { PostMoreMenuUpdate(); }));
  _subscriptions.push_back(moreButton->PointerEntered.Subscribe([this](SideMenuListItem&) { OnPointerEntered(_moreButtonDescriptor); }));
  _subscriptions.push_back(moreButton->PointerExited.Subscribe([this](SideMenuListItem&, Device d) { OnPointerExited(d); }));
  _subscriptions.push_back(moreButton->Tapped.Subscribe([this](SideMenuListItem&) { OnItemTapped(_moreButtonDescriptor); }));
  // The placeholder stands in for the selected item, so its hovers and taps are reported as that
  // item's. It may have no item, hence the checks.
  _subscriptions.push_back(selectedItemPlaceHolder->PointerEntered.Subscribe([this](SideMenuListItem&) {
    if (_selectedItem) OnPointerEntered(_selectedItem);
  }));
  _subscriptions.push_back(
      selectedItemPlaceHolder->PointerExited.Subscribe([this](SideMenuListItem&, Device d) { OnPointerExited(d); }));
  _subscriptions.push_back(selectedItemPlaceHolder->Tapped.Subscribe([this](SideMenuListItem&) {
    if (_selectedItem && _selectedItem->IsEnabled()) OnItemTapped(_selectedItem);
  }));
  if (isSubMenuSection) {
    // The gap above and below a sub-menu is part of the widget itself. Size limits therefore add
    // these margins, and placement takes them off again.
    outer->setContentsMargins(0, static_cast<int>(L::kSubMenuMarginTop), 0, static_cast<int>(L::kSubMenuMarginBottom));
    _allowsMoreMenu = true;
  }
  setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
  UpdateLabelVisibility();
}

SideMenuSection::~SideMenuSection() {
  *_alive = false;
  // Handlers go before the sub-menu is deleted, so nothing it raises while being torn down can
  // reach a section that is half destroyed.
  _subMenuPointerSubscriptions.clear();
  _subscriptions.clear();
  // The sub-menu lives on the container, not inside this section.
  if (_subMenuSection) {
    if (_subMenuContainer) _subMenuContainer->Remove(_subMenuSection);
    delete _subMenuSection.data();
  }
}

// ---- Properties ----

void SideMenuSection::SetItems(std::shared_ptr<SideMenuItems> value) {
  if (_items == value) return;
  _moreButtonDescriptor->Children()->Clear();
  // The more button takes the parent of the first item, as if it were a sibling of the rows.
  // OnItemTapped relies on this when it closes the more menu and falls back to the parent.
  _moreButtonDescriptor->SetParent(value && value->Count() > 0 ? value->GetAt(0)->Parent() : nullptr);
  // Closed while _items still holds the old entries, because removing the highlight searches them
  // for the selected item.
  CloseItem();
  const bool wasHovered = _hoveredItem != nullptr;
  _items = std::move(value);
  // Set before the list is filled, since a resize that follows uses up the flag. A sub-menu gets
  // its flag from OpenItem instead.
  if (!_isSubMenuSection && _items) _shouldAnimate = true;
  list->SetItems(_items);
  // Replacing the subscription also drops the one on the previous collection. With null items an
  // empty subscription takes its place.
  _itemsChanged = _items ? _items->VectorChanged.Subscribe([this](auto&, const auto&) { UpdateUIForSelectedItem(nullptr); })
                         : Subscription();
  _hoveredItem = nullptr;
  // The hovered row went away without the pointer leaving it, so the exit is raised here with no
  // device to keep enters and exits paired for listeners.
  if (wasHovered) ItemPointerExit.Raise(std::nullopt);
  UpdateUIForSelectedItem(nullptr);
}

void SideMenuSection::SetAllowsMoreMenu(bool value) {
  if (_allowsMoreMenu == value) return;
  _allowsMoreMenu = value;
  list->ItemsPanel()->SetMayOverflow(value);
  UpdateMoreMenu();
}

void SideMenuSection::SetSide(SideMenuSide value) {
  _side = value;
  list->SetSide(value);
  selectedItemPlaceHolder->SetSide(value);
  moreButton->SetSide(value);
  // With an alignment the card keeps its preferred width at that side instead of filling the
  // section.
  if (auto* outer = qobject_cast<QBoxLayout*>(layout())) outer->setAlignment(Border, SideMenuHelper::ToHorizontalAlignment(value));
}

void SideMenuSection::SetSubMenuContainer(SideMenuContainer* value) {
  if (_subMenuContainer == value) return;
  // The container's resizes set the sub-menu's height limit and position, so the filter has to
  // move along with the pointer to it.
  if (_subMenuContainer) _subMenuContainer->removeEventFilter(this);
  _subMenuContainer = value;
  if (_subMenuContainer) _subMenuContainer->installEventFilter(this);
  UpdateSubMenuSizeConstraint();
}

void SideMenuSection::SetSelectedItem(Item value) {
  if (_selectedItem == value) return;
  // The previous item is kept because its highlight, or that of the entry holding it, must be
  // removed after the new one is stored.
  Item old = std::move(_selectedItem);
  _selectedItem = std::move(value);
  list->SetSelectedItem(_selectedItem);
  // The placeholder gets the descriptor even while hidden, so it is ready when the plan shows it.
  selectedItemPlaceHolder->SetItemDescriptor(_selectedItem);
  UpdateUIForSelectedItem(old);
}

void SideMenuSection::SetOpenedItem(Item value) {
  // Ends the loop with the sub-menu. Setting X here sets it there, the sub-menu raises
  // OpenedItemChanged, and the handler calls this setter again with X, which is already stored.
  if (_openedItem == value) return;
  _openedItem = std::move(value);
  if (_subMenuSection) _subMenuSection->SetOpenedItem(_openedItem);
  OpenedItemChanged.Raise(_openedItem);
  UpdateUIForOpenedItem(false);
}

void SideMenuSection::SetIsAnyItemHoveredInMenu(bool value) {
  // Passed on before the equality check, so the sub-menu is told even when this section already
  // holds the value.
  if (_subMenuSection) _subMenuSection->SetIsAnyItemHoveredInMenu(value);
  if (_isAnyItemHoveredInMenu == value) return;
  _isAnyItemHoveredInMenu = value;
  if (!value) _hoveredItem = nullptr;
  UpdateLabelVisibility();
}

void SideMenuSection::SetIsFocused(bool value) {
  if (_subMenuSection) _subMenuSection->SetIsFocused(value);
  if (_isFocused == value) return;
  _isFocused = value;
  // Without focus the section goes back to showing the path to the selected item, so a sub-menu
  // opened while browsing may close or be replaced here.
  if (!value) UpdateUIForSelectedItem(nullptr);
}

void SideMenuSection::SetIsItemOpened(bool value) {
  if (_isItemOpened == value) return;
  _isItemOpened = value;
  UpdateLabelVisibility();
}

void SideMenuSection::SetLabelVisibilityMode(LabelVisibilityMode value) {
  if (_subMenuSection) _subMenuSection->SetLabelVisibilityMode(value);
  if (_labelVisibilityMode == value) return;
  _labelVisibilityMode = value;
  list->SetLabelVisibilityMode(value);
  UpdateLabelVisibility();
}

// Finds the row that currently stands for an item. The placeholder comes before the list, because
// while it shows it is the visible row of the selected item. Callers must handle null.
SideMenuListItem* SideMenuSection::ContainerForItem(const Item& item) const {
  if (!item) return nullptr;
  if (item == _moreButtonDescriptor) return moreButton;
  if (item == _selectedItem && !selectedItemPlaceHolder->isHidden()) return selectedItemPlaceHolder;
  return list->ContainerFromItem(item);
}

void SideMenuSection::SetTranslateX(double value) {
  _translateX = value;
  // The offset is kept apart from the canvas position, so either can change without losing the
  // other: position (100, 40) with an offset of -8 puts the widget at (92, 40).
  move(_canvasPosition + QPoint(static_cast<int>(value), 0));
}

void SideMenuSection::SetCanvasPosition(QPoint point) {
  _canvasPosition = point;
  move(point + QPoint(static_cast<int>(_translateX), 0));
}

// ---- The More menu ----

bool SideMenuSection::SelectedItemLiesInMore() const {
  return _selectedItem && FindChildWithDescendant(_selectedItem) == _moreButtonDescriptor;
}

void SideMenuSection::PostMoreMenuUpdate() {
  // After the layout pass that changed the count; one update however many passes ask.
  if (_moreUpdatePosted) return;
  auto dispatcher = Dispatcher::Current();
  // With no dispatcher on this thread there is nothing to defer to, so the update runs at once.
  if (!dispatcher) return UpdateUIForSelectedItem(nullptr);
  _moreUpdatePosted = true;
  // The section may be deleted before the posted call runs; the weak pointer lets the call notice
  // this without touching the object.
  dispatcher->Post([this, alive = std::weak_ptr<bool>(_alive)] {
    if (alive.expired()) return;
    // Cleared before the update, so that a layout change caused by the update can post another
    // one.
    _moreUpdatePosted = false;
    UpdateUIForSelectedItem(nullptr);
  });
}

void SideMenuSection::UpdateMoreMenu() {
  if (!_allowsMoreMenu) {
    moreButton->hide();
    moreSeparator->hide();
    selectedItemPlaceHolder->hide();
    return;
  }
  L::MoreMenuInput in;
  in.hasItems = _items != nullptr;
  // Items and their force flags are collected in step: the indices in the plan refer to this
  // vector.
  std::vector<Item> items;
  if (_items)
    for (std::uint32_t i = 0; i < _items->Count(); ++i) {
      items.push_back(_items->GetAt(i));
      in.forceToMoreMenu.push_back(items.back()->ForceToMoreMenu());
    }
  in.lastVisibleChildIndex = list->ItemsPanel()->LastVisibleChildIndex();
  // The last visible index was measured with these rows either taking room from the list or not,
  // so the plan is given their present state along with it.
  in.moreButtonVisible = !moreButton->isHidden();
  in.placeholderVisible = !selectedItemPlaceHolder->isHidden();
  in.hasSelectedItem = _selectedItem != nullptr;
  // A selected item that lies deeper, inside an entry's children, is not found here. The index
  // then keeps its default while hasSelectedItem is true.
  if (auto found = std::ranges::find(items, _selectedItem); _selectedItem && found != items.end())
    in.selectedIndex = static_cast<int>(found - items.begin());
  in.isSubMenuSection = _isSubMenuSection;
  const L::MoreMenuPlan plan = L::PlanMoreMenu(in);

  moreButton->setVisible(plan.showMoreButton);
  moreSeparator->setVisible(plan.showMoreButton);
  // Without its button the more menu has no row to stand beside, so it cannot stay open.
  if (!plan.showMoreButton && _openedChildItem == _moreButtonDescriptor) CloseItem();
  selectedItemPlaceHolder->setVisible(plan.showPlaceholder && _selectedItem);
  std::vector<Item> more;
  for (int i : plan.moreItems) more.push_back(items[i]);
  // An open more menu shows this same collection, so its section hears of the changes through
  // VectorChanged and updates itself.
  L::SyncChildren(*_moreButtonDescriptor->Children(), more);
  moreButton->SetIsHighlighted(_openedChildItem == _moreButtonDescriptor || SelectedItemLiesInMore());
  UpdateLabelVisibility();
  UpdateSubMenuPosition();
}

void SideMenuSection::UpdateLabelVisibility() {
  // Both an item opened elsewhere, as told by SetIsItemOpened, and a sub-menu opened by this
  // section count against showing labels.
  const bool allowed = !_isItemOpened && !_openedChildItem;
  const L::SectionLabels labels = L::SectionLabelPolicy(_labelVisibilityMode, allowed, _isAnyItemHoveredInMenu,
                                                        _hoveredItem && _hoveredItem == _moreButtonDescriptor);
  moreButton->SetIsLabelVisible(labels.moreButton);
  selectedItemPlaceHolder->SetIsLabelVisible(labels.placeholder);
  list->SetCanShowLabels(labels.canShowLabels);
  list->SetCanShowAllLabels(labels.canShowAllLabels);
}

// ---- Selection and sub-menus ----

SideMenuSection::Item SideMenuSection::FindChildWithDescendant(const Item& item) const {
  // Returns this section's own entry that is the item or holds it at any depth, or null when there
  // is none.
  if (!_items || !item) return nullptr;
  // A std::function, because the lambda has to call itself to walk the tree.
  std::function<bool(const Item&)> holds = [&](const Item& candidate) {
    if (candidate == item) return true;
    const auto& children = candidate->Children();
    if (!children) return false;
    for (std::uint32_t i = 0; i < children->Count(); ++i)
      if (holds(children->GetAt(i))) return true;
    return false;
  };
  // The more button is searched first, since overflowed items are still in _items too. With A, B
  // and C, and C moved into the more menu, looking up C gives the more button and looking up B
  // gives B.
  if (holds(_moreButtonDescriptor)) return _moreButtonDescriptor;
  for (std::uint32_t i = 0; i < _items->Count(); ++i)
    if (holds(_items->GetAt(i))) return _items->GetAt(i);
  return nullptr;
}

bool SideMenuSection::IsAncestorOfSelectedItem(const Item& item) const {
  // With nothing selected the lookup gives null, which never equals a non-null item, so the answer
  // is false.
  return item && FindChildWithDescendant(_selectedItem) == item;
}

void SideMenuSection::UpdateUIForSelectedItem(const Item& oldSelectedItem) {
  // Has to come first: the lookups below depend on which items currently sit behind the more
  // button. A null old item means a plain refresh with no selection change.
  UpdateMoreMenu();
  if (Item oldEntry = FindChildWithDescendant(oldSelectedItem); oldEntry && oldEntry != _openedChildItem)
    list->RemoveHighlightedItem(oldEntry);
  if (oldSelectedItem) list->RemoveHighlightedItem(oldSelectedItem);
  if (_subMenuSection) _subMenuSection->SetSelectedItem(_selectedItem);
  // Highlighted here only when the selected item is itself a row of this section. When it lies
  // deeper, OpenItem highlights the entry that leads to it.
  if (_selectedItem && FindChildWithDescendant(_selectedItem) == _selectedItem) list->AddHighlightedItem(_selectedItem);
  UpdateUIForOpenedItem(_selectedItem != nullptr);
}

void SideMenuSection::UpdateUIForOpenedItem(bool forceSelectedItem) {
  Item target = FindChildWithDescendant(_openedItem);
  if (forceSelectedItem || !_isFocused) {
    // When X, a child of row B, is selected, the entry is B and differs from X, so B becomes the
    // target and opens. When B itself is selected, the two are equal and the target stays with the
    // opened item. A selected item outside this section gives a null entry, which closes the
    // sub-menu.
    Item selectedEntry = FindChildWithDescendant(_selectedItem);
    if (selectedEntry != _selectedItem) target = selectedEntry;
  }
  if (target) {
    // Opening the more menu by a tap does not set _openedItem, so there may be no target while it
    // is open. It is therefore left open as long as the section has focus and the selection is not
    // being forced.
    OpenItem(target);
  } else if (forceSelectedItem || !_isFocused || _openedChildItem != _moreButtonDescriptor) {
    CloseItem();
  }
}

void SideMenuSection::OpenItem(const Item& item) {
  // An item without children opens nothing and leaves a sub-menu that is already open as it is.
  if (_openedChildItem == item || !item->Children() || item->Children()->Count() == 0) return;
  // Going from one entry to another refills the same sub-menu without passing through CloseItem,
  // so no ItemClosed is raised for the previous entry. Its highlight stays if it leads to the
  // selected item.
  if (_openedChildItem && !IsAncestorOfSelectedItem(_openedChildItem)) list->RemoveHighlightedItem(_openedChildItem);
  _openedChildItem = item;
  EnsureSubMenuSectionExists();
  // SetItems does not ask for an entrance in a sub-menu section, so each opening asks for it here,
  // before the items can change the height.
  _subMenuSection->_shouldAnimate = true;
  _subMenuSection->SetItems(item->Children());
  _subMenuSection->SetSelectedItem(_selectedItem);
  list->AddHighlightedItem(item);
  moreButton->SetIsHighlighted(item == _moreButtonDescriptor || SelectedItemLiesInMore());
  UpdateLabelVisibility();
  if (_subMenuContainer) _subMenuContainer->Add(_subMenuSection);
  // The sub-menu section is reused, so the old handlers are dropped first; otherwise each hover
  // would be passed on once for every opening.
  _subMenuPointerSubscriptions.clear();
  _subMenuPointerSubscriptions.push_back(_subMenuSection->ItemPointerEnter.Subscribe([this] { ItemPointerEnter.Raise(); }));
  _subMenuPointerSubscriptions.push_back(
      _subMenuSection->ItemPointerExit.Subscribe([this](Device device) { ItemPointerExit.Raise(device); }));
  ItemOpened.Raise(item);
  UpdateSubMenuPosition();
}

void SideMenuSection::CloseItem() {
  if (!_openedChildItem) return;
  // Asked before the opened entry is cleared. An entry that leads to the selected item keeps its
  // highlight after closing.
  if (!IsAncestorOfSelectedItem(_openedChildItem)) list->RemoveHighlightedItem(_openedChildItem);
  Item closed = std::move(_openedChildItem);
  _openedChildItem = nullptr;
  moreButton->SetIsHighlighted(SelectedItemLiesInMore());
  UpdateLabelVisibility();
  if (_subMenuSection) {
    if (_subMenuContainer) _subMenuContainer->Remove(_subMenuSection);
    _subMenuSection->SetSelectedItem(nullptr);
    // Emptied while the pointer handlers are still subscribed: if one of its rows is hovered,
    // SetItems raises an exit that must still reach this section's listeners.
    _subMenuSection->SetItems(nullptr);
    // Emptied, it has no height: its next opening is a change of height, which plays the entrance.
    _subMenuSection->resize(_subMenuSection->width(), 0);
    _subMenuPointerSubscriptions.clear();
  }
  // Raised last, so that listeners find the section already in its closed state.
  ItemClosed.Raise(closed);
}

void SideMenuSection::EnsureSubMenuSectionExists() {
  // Created at the first opening and then kept for later ones until this section is destroyed.
  if (_subMenuSection) return;
  // Not a child of this section: it shows on the container, beside the menu.
  _subMenuSection = new SideMenuSection(true, nullptr);
  _subMenuSection->hide();
  _subMenuSection->SetSubMenuContainer(_subMenuContainer);
  _subMenuSection->SetLabelVisibilityMode(_labelVisibilityMode);
  _subMenuSection->SetIsAnyItemHoveredInMenu(_isAnyItemHoveredInMenu);
  _subMenuSection->SetIsFocused(_isFocused);
  _subMenuSection->SetSide(_side);
  // The state is copied in before the subscriptions below, so setting it up does not send
  // OpenedItemChanged back to this section. Pointer events are subscribed separately in OpenItem,
  // for as long as an entry is open.
  _subMenuSection->SetOpenedItem(_openedItem);
  _subscriptions.push_back(_subMenuSection->OpenedItemChanged.Subscribe([this](const Item& item) { SetOpenedItem(item); }));
  _subscriptions.push_back(_subMenuSection->ItemTapped.Subscribe([this] { ItemTapped.Raise(); }));
  _subscriptions.push_back(_subMenuSection->ItemFlyoutRequested.Subscribe(
      [this](SideMenuListItem& row, const std::shared_ptr<IPopoverViewModel>& flyout) { ItemFlyoutRequested.Raise(row, flyout); }));
  _subMenuSection->installEventFilter(this);
  UpdateSubMenuSizeConstraint();
}

void SideMenuSection::UpdateSubMenuSizeConstraint() {
  if (!_subMenuSection) return;
  const auto limit = L::SubMenuMaxHeight(_subMenuContainer ? std::optional<double>(_subMenuContainer->height()) : std::nullopt);
  // The limit is of the frame; the section's own margins come on top.
  _subMenuSection->setMaximumHeight(limit ? static_cast<int>(*limit + L::kSubMenuMarginTop + L::kSubMenuMarginBottom)
                                          : QWIDGETSIZE_MAX);
}

void SideMenuSection::UpdateSubMenuPosition() {
  SideMenuSection* sub = _subMenuSection;
  if (!sub || !_openedChildItem || !_subMenuContainer) return;
  SideMenuListItem* entry = ContainerForItem(_openedChildItem);
  if (!entry) return;
  // The sub-menu takes the size it wants, up to its limit, before it is placed.
  const QSize wanted = sub->sizeHint().boundedTo(sub->maximumSize());
  // The resize can come back here through the event filter. By then the size matches, so the
  // second pass does not resize again.
  if (sub->size() != wanted) sub->resize(wanted);
  if (sub->width() == 0 || sub->height() == 0) return;
  // The section and the container need not be parent and child, so the point goes through global
  // coordinates.
  const QPoint origin = _subMenuContainer->mapFromGlobal(mapToGlobal(QPoint(0, 0)));
  L::SubMenuPlacementInput in;
  in.containerHeight = _subMenuContainer->height();
  in.origin = {static_cast<double>(origin.x()), static_cast<double>(origin.y())};
  // Where the entry rests: while the section enters, its rows are still sliding into place (and a
  // layout pass may have put them back in between), so a row's top is taken from the list's place
  // in the frame's layout, not from where the list stands now.
  if (list->isAncestorOf(entry))
    in.itemTop = Border->mapTo(this, QPoint(0, Border->layout()->contentsRect().top())).y() + entry->mapTo(list, QPoint(0, 0)).y();
  else
    in.itemTop = entry->mapTo(this, QPoint(0, 0)).y();
  // The placement works with the visible frame, so the margins inside the widget are taken off its
  // height.
  in.subMenu = {static_cast<double>(sub->width()),
                static_cast<double>(sub->height()) - L::kSubMenuMarginTop - L::kSubMenuMarginBottom};
  in.sectionWidth = width();
  in.side = _side;
  const L::SubMenuPlacement placed = L::PlaceSubMenu(in);
  sub->_isAlignedToBottom = placed.alignedToBottom;
  SideMenuContainer::SetPosition(sub, QPoint(static_cast<int>(placed.position.x), static_cast<int>(placed.position.y)));
  // A deeper sub-menu hangs on this one and has to move with it. The chain ends at the first
  // section with no opened entry.
  sub->UpdateSubMenuPosition();
}

// ---- Input ----

void SideMenuSection::OnPointerEntered(const Item& item) {
  _hoveredItem = item;
  if (_labelVisibilityMode == LabelVisibilityMode::HoveredItemOnly) UpdateLabelVisibility();
  ItemPointerEnter.Raise();
}

void SideMenuSection::OnPointerExited(Device device) {
  _hoveredItem = nullptr;
  if (_labelVisibilityMode == LabelVisibilityMode::HoveredItemOnly) UpdateLabelVisibility();
  ItemPointerExit.Raise(device);
}

void SideMenuSection::OnItemTapped(const Item& item) {
  // A tap listener may close the menu and delete this section, so no member is touched after the
  // event until the weak pointer is checked.
  auto alive = std::weak_ptr<bool>(_alive);
  ItemTapped.Raise();
  if (alive.expired()) return;
  if (item == _moreButtonDescriptor) {
    if (_openedChildItem == _moreButtonDescriptor) {
      CloseItem();
      // Closing the more menu falls back to the parent of the rows, so the opened item no longer
      // points into what was just closed.
      SetOpenedItem(_moreButtonDescriptor->Parent());
    } else {
      OpenItem(_moreButtonDescriptor);
    }
    return;
  }
  // An item without a click handler toggles: a tap opens it, and a tap while it is open goes back
  // to its parent. With a handler, the opened item is left alone here.
  if (!item->Click) {
    SetOpenedItem(_openedChildItem == item ? item->Parent() : item);
    return;
  }
  item->OnClick();
}

// Accepted so that clicks between the rows stop at the card; Qt would otherwise pass them on to
// the parent widget.
void SideMenuSection::mousePressEvent(QMouseEvent* event) { event->accept(); }
void SideMenuSection::mouseReleaseEvent(QMouseEvent* event) { event->accept(); }

void SideMenuSection::hideEvent(QHideEvent* event) {
  QWidget::hideEvent(event);
  _hoveredItem = nullptr;
}

void SideMenuSection::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  UpdateSubMenuPosition();
  // The first resize has no valid old size and counts as growing from 0. The flag is used up only
  // by a change to a height above 0, so 0 to 180 plays the entrance, while shrinking to 0 keeps it
  // for later.
  const int oldHeight = event->oldSize().isValid() ? event->oldSize().height() : 0;
  if (_shouldAnimate && oldHeight != height() && height() > 0) {
    _shouldAnimate = false;
    BeginEntranceAnimation();
  }
}

// ---- Entrance ----

void SideMenuSection::BeginEntranceAnimation() {
  using Platform::UI::AnimationCreator;
  // A running entrance is ended first, because its animations act on the opacity effects that are
  // about to be replaced.
  EndEntranceAnimation();
  // Opacity effects only while the entrance plays: an effect draws its widget through a buffer.
  auto* sectionOpacity = new QGraphicsOpacityEffect(this);
  setGraphicsEffect(sectionOpacity);
  auto* listOpacity = new QGraphicsOpacityEffect(list);
  list->setGraphicsEffect(listOpacity);
  auto* entrance = new QParallelAnimationGroup(this);
  entrance->addAnimation(AnimationCreator::CreateDoubleAnimation(sectionOpacity, "opacity", 0.0, 1.0,
                                                                 kEntranceAnimationDuration, QEasingCurve::OutQuart));
  entrance->addAnimation(
      AnimationCreator::CreateDoubleAnimation(listOpacity, "opacity", 0.0, 1.0, kEntranceAnimationDuration, std::nullopt));
  // A card with a single row just fades in, without growing or sliding.
  if (_items && _items->Count() > 1) {
    static_cast<SectionBorder*>(Border)->growsFromBottom = _isAlignedToBottom;
    entrance->addAnimation(AnimationCreator::CreateDoubleAnimation(this, "BorderScaleY", 0.8, 1.0, kScaleAnimationDuration,
                                                                   QEasingCurve::OutQuart));
    // A positive start puts the rows below their resting place, so they slide up along with a card
    // that grows from the bottom. A negative one lets them slide down, from 20 above in a sub-menu
    // and 8 above in the main section.
    const double from = _isAlignedToBottom ? 20.0 : _isSubMenuSection ? -20.0 : -8.0;
    entrance->addAnimation(AnimationCreator::CreateDoubleAnimation(this, "ListTranslateY", from, 0.0,
                                                                   kEntranceAnimationDuration, QEasingCurve::OutQuart));
  }
  connect(entrance, &QAbstractAnimation::finished, this, [this] { EndEntranceAnimation(); });
  _entrance = entrance;
  entrance->start();
}

void SideMenuSection::EndEntranceAnimation() {
  // Stopped, everything falls back to how the section stands without an entrance.
  if (_entrance) {
    // Disconnected before stopping, so that the stop cannot call this method again. The object is
    // deleted later because this may be running inside its own finished signal.
    _entrance->disconnect(this);
    _entrance->stop();
    _entrance->deleteLater();
    _entrance = nullptr;
  }
  // Setting null deletes the effect, which must wait until the animation that drives it has
  // stopped.
  setGraphicsEffect(nullptr);
  list->setGraphicsEffect(nullptr);
  SetBorderScaleY(1);
  SetListTranslateY(0);
}

// The cast holds because the constructor makes Border a SectionBorder and nothing in this class
// replaces it.
double SideMenuSection::BorderScaleY() const { return static_cast<const SectionBorder*>(Border)->ScaleY(); }
void SideMenuSection::SetBorderScaleY(double value) { static_cast<SectionBorder*>(Border)->SetScaleY(value); }

void SideMenuSection::SetListTranslateY(double value) {
  // Moved even for an equal value: a layout pass may have put the rows back in between.
  _listTranslateY = value;
  // The rows stand first in the frame's layout; the slide moves them from there until its next pass.
  list->move(list->x(), Border->layout()->contentsRect().top() + static_cast<int>(std::lround(value)));
}

bool SideMenuSection::eventFilter(QObject* watched, QEvent* event) {
  // Only these events are compared against the watched objects: others arrive while one of them
  // is being torn down, when it is no longer of its own type.
  const bool sized = event->type() == QEvent::Resize || event->type() == QEvent::LayoutRequest;
  if (!sized) return QWidget::eventFilter(watched, event);
  // A new height changes how many rows fit. The update is posted because this event arrives in the
  // middle of a layout pass.
  if (watched == list && event->type() == QEvent::Resize) PostMoreMenuUpdate();
  // A layout request means that the sub-menu's wanted size may have changed, so it is measured and
  // placed again.
  if (watched == _subMenuSection)
    UpdateSubMenuPosition();
  if (watched == _subMenuContainer && event->type() == QEvent::Resize) {
    // The limit comes first, since the placement sizes the sub-menu within it.
    UpdateSubMenuSizeConstraint();
    UpdateSubMenuPosition();
  }
  return QWidget::eventFilter(watched, event);
}

}  // namespace Korvane::Overlay::NewSideMenu
