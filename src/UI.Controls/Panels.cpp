/*
 * Adapts three sets of layout rules to Qt's layout system. Each panel turns its items into desired
 * sizes, hands them to its _rules object to measure or arrange, and converts the answer back to
 * whole pixels with the margins added or the origin applied. Desired sizes are worked out afresh
 * on each call rather than cached, so a size query and the following setGeometry share no state.
 * The size and rectangle lists run parallel to _items, which is why hidden items keep a slot in
 * them.
 */
#include "UI.Controls/Panels.h"

#include <cmath>
#include <limits>

#include <QWidget>

namespace Korvane::UI::Controls {

using PanelLayout::Size;

namespace {
constexpr double kUnbounded = std::numeric_limits<double>::infinity();

// Each number is rounded on its own, halves away from zero: x 10.5 with an origin at 8 gives 8 +
// 11 = 19.
QRect ToQRect(const PanelLayout::Rect& r, QPoint origin) {
  return QRect(origin.x() + int(std::lround(r.x)), origin.y() + int(std::lround(r.y)), int(std::lround(r.width)),
               int(std::lround(r.height)));
}

// What the item asks for within `constraint`.
Size DesiredOf(const QLayoutItem* item, Size constraint) {
  // The width is settled first because the height may depend on it: a wrapping label with a hint
  // of 200 under a constraint of 120 is asked for its height at 120. The constraint may be
  // infinite; taking the minimum with the hint keeps the width finite before the cast to int.
  QSize hint = item->sizeHint().boundedTo(item->maximumSize());
  double width = std::min<double>(hint.width(), constraint.width);
  double height = item->hasHeightForWidth() ? item->heightForWidth(int(width)) : hint.height();
  return {width, std::min<double>(height, constraint.height)};
}

// Rounds up so that content is not cut by a fraction: 99.2 becomes 100. Infinity and NaN have no
// int value, so they become Qt's layout maximum, which is far enough below the int limit for
// WithMargins to add margins.
int Saturate(double value) { return std::isfinite(value) ? int(std::ceil(value)) : QLAYOUTSIZE_MAX; }
}  // namespace

PanelLayoutBase::~PanelLayoutBase() {
  // A QLayout subclass owns its items. Deleting a widget's item leaves the widget itself alive
  // with its parent.
  for (QLayoutItem* item : _items) delete item;
}

QLayoutItem* PanelLayoutBase::itemAt(int index) const {
  // Qt walks a layout by raising the index until it gets null, so an index past the end must be
  // answered, not treated as an error.
  return index >= 0 && index < count() ? _items[std::size_t(index)] : nullptr;
}

QLayoutItem* PanelLayoutBase::takeAt(int index) {
  if (index < 0 || index >= count()) return nullptr;
  QLayoutItem* item = _items[std::size_t(index)];
  // Ownership passes to the caller; erasing the entry keeps the destructor from deleting the item
  // a second time.
  _items.erase(_items.begin() + index);
  return item;
}

QRect PanelLayoutBase::ContentRect(const QRect& rect) const { return rect.marginsRemoved(contentsMargins()); }

QSize PanelLayoutBase::WithMargins(Size size) const {
  const QMargins m = contentsMargins();
  return {Saturate(size.width) + m.left() + m.right(), Saturate(size.height) + m.top() + m.bottom()};
}

// UniformHeightWrapGrid

void UniformHeightWrapGrid::SetItemWidth(double value) {
  _rules.itemWidth = value;
  // Asks for a new layout pass; without it the changed rule would wait until something else caused
  // one. The other setters rely on the same call.
  invalidate();
}
void UniformHeightWrapGrid::SetItemHeight(double value) {
  _rules.itemHeight = value;
  invalidate();
}
void UniformHeightWrapGrid::SetOrientation(PanelLayout::Orientation value) {
  _rules.orientation = value;
  invalidate();
}
void UniformHeightWrapGrid::SetMaximumRowsOrColumns(int value) {
  _rules.maximumRowsOrColumns = value;
  invalidate();
}
void UniformHeightWrapGrid::SetSpacing(double value) {
  _rules.spacing = value;
  invalidate();
}

// A hidden widget's item reports itself empty and becomes nullopt, keeping its index so that
// setGeometry can match rectangles to items.
std::vector<std::optional<Size>> UniformHeightWrapGrid::Desired(Size available) const {
  std::vector<std::optional<Size>> desired;
  const Size constraint = _rules.ChildConstraint(available);
  for (QLayoutItem* item : _items)
    desired.push_back(item->isEmpty() ? std::nullopt : std::optional(DesiredOf(item, constraint)));
  return desired;
}

QSize UniformHeightWrapGrid::sizeHint() const {
  const Size available{kUnbounded, kUnbounded};
  return WithMargins(_rules.Measure(available, Desired(available)));
}

int UniformHeightWrapGrid::heightForWidth(int width) const {
  const QMargins m = contentsMargins();
  // Measures at the width inside the margins, then WithMargins puts the vertical margins back:
  // width 300 with side margins of 10 leaves 280.
  const Size available{double(width - m.left() - m.right()), kUnbounded};
  return WithMargins(_rules.Measure(available, Desired(available))).height();
}

void UniformHeightWrapGrid::setGeometry(const QRect& rect) {
  QLayout::setGeometry(rect);
  const QRect content = ContentRect(rect);
  const Size finalSize{double(content.width()), double(content.height())};
  // Sizes are taken again under the final size, since the earlier hints may have been made for
  // another width or for unbounded space.
  const auto rects = _rules.Arrange(finalSize, Desired(finalSize));
  for (std::size_t i = 0; i < _items.size(); ++i)
    if (rects[i]) _items[i]->setGeometry(ToQRect(*rects[i], content.topLeft()));
}

// AlignableWrapPanel

void AlignableWrapPanel::SetHorizontalContentAlignment(PanelLayout::HorizontalAlignment value) {
  _rules.horizontalContentAlignment = value;
  invalidate();
}

// Unlike the grid above, an empty item counts here as a size of zero, so the rules return a
// rectangle for it too.
std::vector<Size> AlignableWrapPanel::Desired(double availableWidth) const {
  std::vector<Size> desired;
  for (QLayoutItem* item : _items)
    desired.push_back(item->isEmpty() ? Size{} : DesiredOf(item, {availableWidth, kUnbounded}));
  return desired;
}

QSize AlignableWrapPanel::sizeHint() const { return WithMargins(_rules.Measure(kUnbounded, Desired(kUnbounded)).size); }

int AlignableWrapPanel::heightForWidth(int width) const {
  const QMargins m = contentsMargins();
  const double available = width - m.left() - m.right();
  return WithMargins(_rules.Measure(available, Desired(available)).size).height();
}

void AlignableWrapPanel::setGeometry(const QRect& rect) {
  QLayout::setGeometry(rect);
  const QRect content = ContentRect(rect);
  const auto desired = Desired(content.width());
  const auto measured = _rules.Measure(content.width(), desired);
  _isMultiLine = measured.isMultiLine;
  const auto rects = _rules.Arrange({double(content.width()), double(content.height())}, desired);
  for (std::size_t i = 0; i < _items.size(); ++i) _items[i]->setGeometry(ToQRect(rects[i], content.topLeft()));
  // Both fields are updated and all items placed before the event is raised, so a handler reads
  // the new layout. A pass that leaves the same remainder raises nothing.
  if (measured.remainingSpaceInLastLine != _remainingSpaceInLastLine) {
    _remainingSpaceInLastLine = measured.remainingSpaceInLastLine;
    RemainingSpaceInLastLineChanged(this);
  }
}

// UniformToMaxWidthPanel

void UniformToMaxWidthPanel::SetColumnSpacing(double value) {
  _rules.columnSpacing = value;
  invalidate();
}

// Each size carries a flag that is false for an empty item, which lets the rules tell a hidden
// item from a visible one of size zero.
std::vector<PanelLayout::UniformToMaxWidthPanel::Child> UniformToMaxWidthPanel::Children() const {
  std::vector<PanelLayout::UniformToMaxWidthPanel::Child> children;
  for (QLayoutItem* item : _items)
    children.push_back({item->isEmpty() ? Size{} : DesiredOf(item, {kUnbounded, kUnbounded}), !item->isEmpty()});
  return children;
}

QSize UniformToMaxWidthPanel::sizeHint() const { return WithMargins(_rules.Measure(Children())); }

void UniformToMaxWidthPanel::setGeometry(const QRect& rect) {
  QLayout::setGeometry(rect);
  const QRect content = ContentRect(rect);
  // The available width is not passed in: the columns follow from the children alone, and the
  // content rectangle supplies only the origin.
  const auto rects = _rules.Arrange(Children()).second;
  for (std::size_t i = 0; i < _items.size(); ++i) _items[i]->setGeometry(ToQRect(rects[i], content.topLeft()));
}

}  // namespace Korvane::UI::Controls
