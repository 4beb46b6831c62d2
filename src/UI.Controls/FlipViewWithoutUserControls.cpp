/*
 * Lays the pages side by side on a strip as wide as all of them and shows one by setting the
 * horizontal scroll position to index times page width. SetSelectedIndex changes the index at once
 * and animates the scroll bar after it, so SelectedIndex can be ahead of what is on screen until
 * ScrollFinished. LayOutPages sizes the pages and the strip again whenever a page is added or
 * removed or the viewport changes size.
 */
#include "UI.Controls/FlipViewWithoutUserControls.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPropertyAnimation>
#include <QScrollBar>
#include <QSignalBlocker>

namespace Korvane::UI::Controls {

FlipViewWithoutUserControls::FlipViewWithoutUserControls(QWidget* parent)
    : QWidget(parent),
      _scrollViewer(new QScrollArea(this)),
      _strip(new QWidget),
      _stripLayout(new QHBoxLayout(_strip)),
      _flip(new QPropertyAnimation(_scrollViewer->horizontalScrollBar(), "value", this)) {
  setFocusPolicy(Qt::StrongFocus);
  _scrollViewer->setObjectName("ScrollingHost");
  _scrollViewer->setFrameShape(QFrame::NoFrame);
  _scrollViewer->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  _scrollViewer->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  _scrollViewer->setFocusPolicy(Qt::NoFocus);
  // The strip's size is set by LayOutPages, so the scroll area must not fit it to the viewport.
  _scrollViewer->setWidgetResizable(false);
  _scrollViewer->setWidget(_strip);
  _stripLayout->setContentsMargins(0, 0, 0, 0);
  _stripLayout->setSpacing(0);
  _scrollViewer->viewport()->installEventFilter(this);
  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(_scrollViewer);

  _flip->setDuration(kFlipDurationMs);
  _flip->setEasingCurve(QEasingCurve::OutCubic);
  connect(_scrollViewer->horizontalScrollBar(), &QScrollBar::valueChanged, this,
          [this] { OnViewChanged(_flip->state() == QAbstractAnimation::Running); });
  // The last value of a flip arrives while the animation still counts as running, so its end has
  // to be reported from here.
  connect(_flip, &QAbstractAnimation::finished, this, [this] { OnViewChanged(false); });
}

void FlipViewWithoutUserControls::AddItem(QWidget* page) {
  _pages.emplace_back(page);
  _stripLayout->addWidget(page);
  // The first page becomes the selected one without a flip.
  if (_selectedIndex < 0) _selectedIndex = 0;
  LayOutPages();
}

void FlipViewWithoutUserControls::RemoveLastItem() {
  if (_pages.empty()) return;
  QPointer<QWidget> page = _pages.back();
  _pages.pop_back();
  if (page) {
    _stripLayout->removeWidget(page);
    // Hidden at once, because deleteLater leaves the page alive until control returns to the event
    // loop.
    page->hide();
    page->deleteLater();
  }
  if (_selectedIndex >= Count()) {
    // Removing the only page gives -1, the same as before any page was added.
    _selectedIndex = Count() - 1;
    _flip->stop();
  }
  LayOutPages();
}

void FlipViewWithoutUserControls::SetSelectedIndex(int index) {
  if (index < 0 || index >= Count() || index == _selectedIndex) return;
  _selectedIndex = index;
  // A flip still under way is cut short, and the new one starts from the position it had reached.
  // A stopped flip does not emit finished, so ScrollFinished comes for the last one.
  _flip->stop();
  _flip->setStartValue(_scrollViewer->horizontalScrollBar()->value());
  // With a viewport 400 wide, page 2 lies at 800.
  _flip->setEndValue(index * _scrollViewer->viewport()->width());
  _flip->start();
}

void FlipViewWithoutUserControls::OnViewChanged(bool isIntermediate) {
  if (!isIntermediate) ScrollFinished();
}

bool FlipViewWithoutUserControls::eventFilter(QObject* watched, QEvent* event) {
  if (watched == _scrollViewer->viewport()) {
    // The wheel never scrolls the pages.
    if (event->type() == QEvent::Wheel) {
      event->accept();
      return true;
    }
    if (event->type() == QEvent::Resize) LayOutPages();
  }
  return QWidget::eventFilter(watched, event);
}

void FlipViewWithoutUserControls::keyPressEvent(QKeyEvent* event) {
  switch (event->key()) {
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_Left:
    case Qt::Key_Right: event->accept(); return;  // neither flip nor scroll
    default: QWidget::keyPressEvent(event);
  }
}

void FlipViewWithoutUserControls::LayOutPages() {
  const QSize page = _scrollViewer->viewport()->size();
  // A page deleted elsewhere leaves a null pointer that still counts in Count and in the width of
  // the strip.
  for (const auto& p : _pages)
    if (p) p->setFixedSize(page);
  _strip->resize(page.width() * std::max(1, Count()), page.height());
  // A resize keeps the selected page in view without a flip.
  if (_flip->state() != QAbstractAnimation::Running) {
    // Keeps this jump from reaching the valueChanged handler, which would raise ScrollFinished
    // without a flip.
    QSignalBlocker quiet(_scrollViewer->horizontalScrollBar());
    _scrollViewer->horizontalScrollBar()->setValue(std::max(0, _selectedIndex) * page.width());
  }
}

}  // namespace Korvane::UI::Controls
