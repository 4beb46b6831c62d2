/*
 * Draws a centred row of page dots and turns clicks and arrow keys into a selection. PipRect gives
 * a dot's place to painting and hit testing alike, so the two agree. Both kinds of input go
 * through SetSelectedPageIndex, which checks the range and raises the event. The selection is -1
 * exactly while there are no pages.
 */
#include "Platform.UI/PipsPager.h"

#include <algorithm>

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

#include "Platform.UI/ApplicationStyle.h"

namespace Korvane::Platform::UI {

namespace {
constexpr int kPadding = 6;
}

PipsPager::PipsPager(QWidget* parent) : QWidget(parent) {
  setObjectName("PipsPager");
  setFocusPolicy(Qt::TabFocus);
  setCursor(Qt::PointingHandCursor);
  setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void PipsPager::SetNumberOfPages(int count) {
  count = std::max(count, 0);
  if (count == _numberOfPages) return;
  _numberOfPages = count;
  updateGeometry();
  update();
  // With the fifth of 5 pages selected, a count of 3 moves the index from 4 to 2; going from 0 to
  // 3 pages selects 0, and going to 0 gives -1.
  if (_selectedPageIndex >= count || (_selectedPageIndex < 0 && count > 0)) {
    _selectedPageIndex = count > 0 ? std::min(std::max(_selectedPageIndex, 0), count - 1) : -1;
    SelectedPageIndexChanged(_selectedPageIndex);
  }
}

void PipsPager::SetSelectedPageIndex(int index) {
  // This also stops the arrow keys at both ends, as they pass index - 1 or + 1 unchecked.
  if (index < 0 || index >= _numberOfPages || index == _selectedPageIndex) return;
  _selectedPageIndex = index;
  update();
  SelectedPageIndexChanged(index);
}

// Three dots take 3 * 8 + 2 * 10 = 44 pixels; in a width of 56 the first starts at 6, the second
// at 24.
QRect PipsPager::PipRect(int index) const {
  const int rowWidth = _numberOfPages * kPipSize + std::max(_numberOfPages - 1, 0) * kPipSpacing;
  const int left = (width() - rowWidth) / 2 + index * (kPipSize + kPipSpacing);
  return {left, (height() - kPipSize) / 2, kPipSize, kPipSize};
}

QSize PipsPager::sizeHint() const {
  const int rowWidth = _numberOfPages * kPipSize + std::max(_numberOfPages - 1, 0) * kPipSpacing;
  return {rowWidth + 2 * kPadding, kPipSize + 2 * kPadding};
}

void PipsPager::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  QColor rest = palette().color(QPalette::WindowText);
  rest.setAlpha(90);
  for (int i = 0; i < _numberOfPages; ++i) {
    const QRectF pip = PipRect(i);
    painter.setPen(Qt::NoPen);
    painter.setBrush(i == _selectedPageIndex ? ApplicationStyle::Accent() : rest);
    // The selected dot is drawn full size, the others a little smaller.
    const double inset = i == _selectedPageIndex ? 0.0 : 1.0;
    painter.drawEllipse(pip.adjusted(inset, inset, -inset, -inset));
  }
  if (hasFocus() && _selectedPageIndex >= 0) {
    painter.setPen(QPen(palette().color(QPalette::WindowText), 1, Qt::DotLine));
    painter.setBrush(Qt::NoBrush);
    painter.drawEllipse(QRectF(PipRect(_selectedPageIndex)).adjusted(-3, -3, 3, 3));
  }
}

void PipsPager::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return;
  // A click between two dots goes to the nearer one.
  for (int i = 0; i < _numberOfPages; ++i) {
    // Growing each dot by half the spacing makes neighbouring areas meet without overlap.
    if (PipRect(i).adjusted(-kPipSpacing / 2, -kPadding, kPipSpacing / 2, kPadding).contains(event->position().toPoint())) {
      SetSelectedPageIndex(i);
      return;
    }
  }
}

void PipsPager::keyPressEvent(QKeyEvent* event) {
  switch (event->key()) {
    case Qt::Key_Left: SetSelectedPageIndex(_selectedPageIndex - 1); break;
    case Qt::Key_Right: SetSelectedPageIndex(_selectedPageIndex + 1); break;
    default: QWidget::keyPressEvent(event);
  }
}

}  // namespace Korvane::Platform::UI
