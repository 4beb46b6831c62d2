/*
 * Lays out a pane and a content widget as children of one view. The setters and resizeEvent store
 * what changed and then call Arrange, which works out both geometries afresh from the mode, the
 * open state and the pane length.
 */
#include "Platform.UI/SplitView.h"

#include <QMouseEvent>
#include <QResizeEvent>

namespace Korvane::Platform::UI {

SplitView::SplitView(QWidget* parent) : QWidget(parent) {}

void SplitView::SetPane(QWidget* pane) {
  _pane = pane;
  if (_pane) _pane->setParent(this);
  Arrange();
}

void SplitView::SetContent(QWidget* content) {
  _content = content;
  if (_content) _content->setParent(this);
  Arrange();
}

void SplitView::SetDisplayMode(DisplayMode mode) {
  if (_mode == mode) return;
  _mode = mode;
  Arrange();
}

void SplitView::SetIsPaneOpen(bool open) {
  if (_isPaneOpen == open) return;
  // Raised before the change, so that handlers read the mode the pane opens or closes in.
  (open ? PaneOpening : PaneClosing).Raise();
  _isPaneOpen = open;
  Arrange();
}

void SplitView::SetOpenPaneLength(double length) {
  _openPaneLength = length;
  Arrange();
}

void SplitView::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  Arrange();
  SizeChanged.Raise(event->oldSize(), event->size());
}

// Qt passes a press up to here only when the child under it left it unaccepted.
void SplitView::mousePressEvent(QMouseEvent* event) {
  // A tap on the content beside an overlay pane closes it ("light dismiss").
  if (_mode == DisplayMode::Overlay && _isPaneOpen && event->position().x() > _openPaneLength) SetIsPaneOpen(false);
  QWidget::mousePressEvent(event);
}

void SplitView::Arrange() {
  const int length = static_cast<int>(_openPaneLength);
  const bool inlinePane = _isPaneOpen && _mode == DisplayMode::Inline;
  if (_content) {
    // At a width of 800 and a length of 240, an open inline pane leaves the content 560 from x =
    // 240; an overlay pane leaves it all 800.
    const int left = inlinePane ? length : 0;
    _content->setGeometry(left, 0, std::max(0, width() - left), height());
  }
  if (_pane) {
    _pane->setVisible(_isPaneOpen);
    _pane->setGeometry(0, 0, std::min(length, width()), height());
    // In overlay mode the two overlap, so the pane must be on top whichever was set last.
    if (_isPaneOpen) _pane->raise();
  }
}

}  // namespace Korvane::Platform::UI
