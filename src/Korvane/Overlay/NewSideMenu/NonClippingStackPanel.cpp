/*
 * Implements two Qt layouts, with the arithmetic left to the SideMenuLayout functions. One stacks
 * rows and reports how many fitted; the other places a header, content and footer. Both own their
 * layout items but not the widgets in them, and both convert between Qt's whole pixels and the
 * doubles of the layout functions. Setters call invalidate so that Qt drops cached sizes and runs
 * setGeometry again.
 */
#include "Korvane/Overlay/NewSideMenu/NonClippingStackPanel.h"

#include <vector>

#include <QWidget>
#include <QWidgetItem>

#include "AppLogic/Overlay/NewSideMenu/SideMenuLayout.h"

namespace Korvane::Overlay::NewSideMenu {

namespace L = SideMenuLayout;

namespace {

// Hidden widgets make their item empty, which is how a collapsed row comes to need no space.
L::Size DesiredOf(const QLayoutItem* item) {
  if (item->isEmpty()) return {};
  const QSize hint = item->sizeHint();
  return {static_cast<double>(hint.width()), static_cast<double>(hint.height())};
}

}  // namespace

NonClippingStackPanel::NonClippingStackPanel(QWidget* parent) : QLayout(parent) {
  setContentsMargins(0, 0, 0, 0);
  setSpacing(0);
}

// QLayout leaves its items to the subclass. takeAt returns null once the list is empty, which ends
// the loop; the widgets stay with their parent.
NonClippingStackPanel::~NonClippingStackPanel() {
  while (QLayoutItem* item = takeAt(0)) delete item;
}

void NonClippingStackPanel::SetAlignRight(bool right) {
  if (_alignRight == right) return;
  _alignRight = right;
  invalidate();
}

void NonClippingStackPanel::addItem(QLayoutItem* item) { _items.append(item); }

// An index out of range is clamped: with three rows, 9 appends and -1 inserts at the front. The
// widget is adopted first, because that also removes it from a layout it was in, possibly this
// one, and so changes count().
void NonClippingStackPanel::insertWidget(int index, QWidget* widget) {
  addChildWidget(widget);
  _items.insert(std::clamp(index, 0, count()), new QWidgetItem(widget));
  invalidate();
}

QLayoutItem* NonClippingStackPanel::itemAt(int index) const {
  return index >= 0 && index < count() ? _items[index] : nullptr;
}

// The caller owns the returned item and must delete it; its widget is not touched.
QLayoutItem* NonClippingStackPanel::takeAt(int index) {
  if (index < 0 || index >= count()) return nullptr;
  QLayoutItem* item = _items.takeAt(index);
  invalidate();
  return item;
}

// Widest row by sum of heights: rows of 40x30 and 60x30 plus a hidden one give 60x60.
QSize NonClippingStackPanel::sizeHint() const {
  QSize size(0, 0);
  for (const QLayoutItem* item : _items) {
    const L::Size d = DesiredOf(item);
    size.setWidth(std::max(size.width(), static_cast<int>(d.width)));
    size.setHeight(size.height() + static_cast<int>(d.height));
  }
  return size;
}

void NonClippingStackPanel::SetMayOverflow(bool value) {
  if (_mayOverflow == value) return;
  _mayOverflow = value;
  invalidate();
}

QSize NonClippingStackPanel::minimumSize() const {
  // As wide as its widest row; any height when the rows that do not fit go to a More menu.
  const QSize hint = sizeHint();
  return {hint.width(), _mayOverflow ? 0 : hint.height()};
}

void NonClippingStackPanel::setGeometry(const QRect& rect) {
  QLayout::setGeometry(rect);
  std::vector<L::StackChild> rows;
  std::vector<L::Size> desired;
  // Empty items are passed on too, so that index i means the same row in rects and in _items.
  for (const QLayoutItem* item : _items) {
    rows.push_back({DesiredOf(item), item->isEmpty()});
    desired.push_back(rows.back().desired);
  }
  const L::StackMeasure measured = L::MeasureStack(rect.height(), rows);
  const auto [size, rects] = L::ArrangeStack({static_cast<double>(rect.width()), static_cast<double>(rect.height())},
                                             desired, _alignRight);
  for (std::size_t i = 0; i < rects.size(); ++i) {
    const L::Rect& r = rects[i];
    // A hidden row keeps its old geometry, as nothing of it shows.
    if (_items[i]->isEmpty()) continue;
    if (r.y == L::kHiddenY)
      _items[i]->setGeometry(QRect(rect.x(), static_cast<int>(L::kHiddenY), 0, 0));
    else  // every row as wide as the list, so that rows line up and highlight alike
      _items[i]->setGeometry(QRect(rect.x(), rect.y() + static_cast<int>(r.y), rect.width(), static_cast<int>(r.height)));
  }
  // No value means this pass could not tell, so the last count stands. The new index is stored
  // before the event, for handlers that read it, and the event comes after the loop, so a handler
  // may change the rows. With 2 stored, a pass giving 2 is silent and one giving 1 raises.
  if (measured.lastVisibleChildIndex && *measured.lastVisibleChildIndex != _lastVisibleChildIndex) {
    _lastVisibleChildIndex = *measured.lastVisibleChildIndex;
    LastVisibleChildIndexChanged.Raise();
  }
}

SideMenuPanel::SideMenuPanel(QWidget* parent) : QLayout(parent) {
  setContentsMargins(0, 0, 0, 0);
  setSpacing(0);
}

SideMenuPanel::~SideMenuPanel() {
  while (QLayoutItem* item = takeAt(0)) delete item;
}

// Replaces earlier parts, deleting their items but not their widgets. The order is fixed, since
// setGeometry finds the parts by index.
void SideMenuPanel::SetParts(QWidget* header, QWidget* content, QWidget* footer) {
  while (QLayoutItem* item = takeAt(0)) delete item;
  for (QWidget* part : {header, content, footer}) {
    addChildWidget(part);
    _items.append(new QWidgetItem(part));
  }
  invalidate();
}

void SideMenuPanel::addItem(QLayoutItem* item) { _items.append(item); }

QLayoutItem* SideMenuPanel::itemAt(int index) const { return index >= 0 && index < count() ? _items[index] : nullptr; }

QLayoutItem* SideMenuPanel::takeAt(int index) {
  if (index < 0 || index >= count()) return nullptr;
  QLayoutItem* item = _items.takeAt(index);
  invalidate();
  return item;
}

QSize SideMenuPanel::sizeHint() const {
  QSize size(0, 0);
  for (const QLayoutItem* item : _items) {
    const QSize hint = item->isEmpty() ? QSize(0, 0) : item->sizeHint();
    size.setWidth(std::max(size.width(), hint.width()));
    size.setHeight(size.height() + hint.height());
  }
  return size;
}

// Asks for no height, so the menu can shrink below what its parts need.
QSize SideMenuPanel::minimumSize() const { return {sizeHint().width(), 0}; }

void SideMenuPanel::setGeometry(const QRect& rect) {
  QLayout::setGeometry(rect);
  // Nothing is placed before SetParts ran or after a part was taken out.
  if (_items.size() != 3) return;
  // Capped at the space available: a hint of 500 in a height of 400 gives 400.
  auto heightOf = [](QLayoutItem* item, int width, int available) {
    if (item->isEmpty()) return 0;
    const int hint = item->hasHeightForWidth() ? item->heightForWidth(width) : item->sizeHint().height();
    return std::min(hint, available);
  };
  const int header = heightOf(_items[0], rect.width(), rect.height());
  const int footer = heightOf(_items[2], rect.width(), rect.height());
  // Measured last, because the content gets what the header and footer leave.
  const int content = heightOf(
      _items[1], rect.width(), static_cast<int>(L::PanelContentAvailableHeight(rect.height(), header, footer)));
  const L::PanelRects r = L::ArrangePanel({static_cast<double>(rect.width()), static_cast<double>(rect.height())}, header,
                                          content, footer);
  auto place = [&](QLayoutItem* item, const L::Rect& part) {
    item->setGeometry(QRect(rect.x() + static_cast<int>(part.x), rect.y() + static_cast<int>(part.y),
                            static_cast<int>(part.width), static_cast<int>(part.height)));
  };
  place(_items[0], r.header);
  place(_items[1], r.content);
  place(_items[2], r.footer);
}

}  // namespace Korvane::Overlay::NewSideMenu
