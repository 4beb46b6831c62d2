/*
 * Draws dashboard cards in a wrapping grid and hosts the in-place rename. One hidden card widget
 * is reused as a stamp to paint every cell, so real widgets exist only for cards being renamed.
 * The grid derives the card size from its width, and the delegate reports that size back to the
 * view. Model changes arrive as signals: data changes open or close rename editors, while
 * inserted, removed or reset rows refit the height if the grid is to show all its content.
 */
#include "Korvane/Dashboard/CardGrid.h"

#include <QPainter>
#include <QResizeEvent>
#include <QScrollBar>

#include "Korvane/Dashboard/ThumbnailCache.h"
#include "Platform.UI/ApplicationStyle.h"

namespace Korvane::Dashboard {

CardDelegate::CardDelegate(CardGrid* grid) : QStyledItemDelegate(grid), _grid(grid) {
  _stamp.hide();
  _stamp.MarkAsStamp();
}

QPixmap CardDelegate::ThumbnailFor(const DashboardItemViewModel& card) {
  const auto thumbs = card.Thumbnails();
  const bool dark = Platform::UI::ApplicationStyle::RequestedTheme() == App::ApplicationTheme::Dark;
  // Prefers the theme's own picture and falls back to the other one: in the dark theme a card with
  // only a light thumbnail shows the light one. The reference points into the local thumbs, which
  // therefore has to outlive it.
  const auto& uri = dark ? (thumbs.Dark ? thumbs.Dark : thumbs.Light) : (thumbs.Light ? thumbs.Light : thumbs.Dark);
  return uri ? ThumbnailCache::Instance().Lookup(*uri) : QPixmap();
}

void CardDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
  auto card = _grid->CardAtIndex(index);
  if (!card) return;
  // The stamp still carries the previous cell's looks, so every state is set again for each card,
  // including those that are off.
  _stamp.ApplyCard(*card, ThumbnailFor(*card));
  _stamp.SetIsRenaming(false);
  _stamp.SetIsSelected(option.state & QStyle::State_Selected);
  _stamp.SetIsHovered(option.state & QStyle::State_MouseOver);
  _stamp.SetIsDropTarget(index.row() == _grid->DropTargetRow());
  _stamp.PaintCard(*painter, option.rect);
}

QSize CardDelegate::sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const {
  auto size = _grid->CardSize();
  return QSize(static_cast<int>(size.Width), static_cast<int>(size.Height));
}

QWidget* CardDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex& index) const {
  auto card = _grid->CardAtIndex(index);
  if (!card) return nullptr;
  auto* editor = new DashboardItem(parent);
  editor->setObjectName("RenameEditor");
  editor->setAutoFillBackground(true);
  editor->ApplyCard(*card, ThumbnailFor(*card));
  // Weak, so an open editor does not keep a removed card alive; a result that comes after the card
  // has gone is dropped.
  std::weak_ptr<DashboardItemViewModel> weak = card;
  editor->KeepAlive(editor->RenameFinished.Subscribe([weak](const QString& text) {
    if (auto c = weak.lock()) c->OnRenameFinished(text.toStdString());
  }));
  editor->KeepAlive(editor->RenameCanceled.Subscribe([weak] {
    if (auto c = weak.lock()) c->OnRenameCanceled();
  }));
  // Comes after both subscriptions, so no outcome of the rename can be missed.
  editor->SetIsRenaming(true);
  return editor;
}

void CardDelegate::updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option, const QModelIndex&) const {
  editor->setGeometry(option.rect);
}

void SetCardListFitsContent(QListView& list, bool fits) {
  list.setVerticalScrollBarPolicy(fits ? Qt::ScrollBarAlwaysOff : Qt::ScrollBarAsNeeded);
  if (fits) return;
  // FitCardListHeight fixes the height by setting minimum and maximum alike, so both have to be
  // lifted before the list can stretch again.
  list.setMinimumHeight(0);
  list.setMaximumHeight(QWIDGETSIZE_MAX);
}

void FitCardListHeight(QListView& list, int count, double layoutWidth, double cellWidth, int cellHeight) {
  // At least one column, even when the list is narrower than a cell; the inner limit prevents
  // division by zero before a cell size is known.
  const int columns = std::max(1, static_cast<int>(layoutWidth / std::max(1.0, cellWidth)));
  // Rounds up: 7 cards at width 1000 with cells of 300 give 3 columns and (7 + 2) / 3 = 3 rows. No
  // cards give 0 rows.
  const int rows = (count + columns - 1) / columns;
  list.setFixedHeight(rows * cellHeight + list.frameWidth() * 2);
}

void SetUpCardList(QListView& list, QListView::ViewMode mode) {
  list.setViewMode(mode);
  list.setFlow(QListView::LeftToRight);
  list.setWrapping(true);
  list.setResizeMode(QListView::Adjust);
  list.setMovement(QListView::Static);
  // Lets the view measure one item and use the result for all, so a delegate used here has to
  // answer the same size for every card.
  list.setUniformItemSizes(true);
  list.setSpacing(0);
  list.setFrameShape(QFrame::NoFrame);
  list.setSelectionMode(QAbstractItemView::NoSelection);
  // Stops the user's clicks and keys from starting an edit; rename editors are opened from code as
  // persistent editors, which triggers do not govern.
  list.setEditTriggers(QAbstractItemView::NoEditTriggers);
  list.setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
  list.setMouseTracking(true);
  list.viewport()->setAutoFillBackground(false);
  list.setAutoFillBackground(false);
  list.setStyleSheet("QListView { background: transparent; }");
}

CardGrid::CardGrid(QWidget* parent) : QListView(parent) {
  // List mode, flowing and wrapping into the grid: its layout of equal cells is a pass over the
  // rows, where icon mode rebuilds a spatial index of every card on each insertion or removal.
  SetUpCardList(*this, QListView::ListMode);
  setItemDelegate(new CardDelegate(this));
  // Repaints the visible cards when a thumbnail has loaded, since they were painted with what the
  // cache had before.
  connect(&ThumbnailCache::Instance(), &ThumbnailCache::Loaded, viewport(), qOverload<>(&QWidget::update));
  UpdateCardSize();
}

std::shared_ptr<DashboardItemViewModel> CardGrid::CardAtRow(int row) const {
  if (!_cardAt || !model() || row < 0 || row >= model()->rowCount()) return nullptr;
  return _cardAt(row);
}

void CardGrid::setModel(QAbstractItemModel* m) {
  // The base class connects first, so the view has handled a change by the time the slots below
  // run.
  QListView::setModel(m);
  if (!m) return;
  connect(m, &QAbstractItemModel::dataChanged, this,
          [this](const QModelIndex& a, const QModelIndex& b) { SyncRenameEditors(a.row(), b.row()); });
  connect(m, &QAbstractItemModel::modelReset, this, [this] {
    // A reset closes the view's editors and invalidates their indexes, so the record of open ones
    // starts afresh.
    _editors.clear();
    UpdateFittedHeight();
  });
  for (auto signal : {&QAbstractItemModel::rowsInserted, &QAbstractItemModel::rowsRemoved})
    connect(m, signal, this, [this] { UpdateFittedHeight(); });
}

void CardGrid::SetLayoutWidth(std::optional<int> width) {
  if (_layoutWidth == width) return;
  _layoutWidth = width;
  UpdateCardSize();
}

void CardGrid::SetFitsContent(bool fits) {
  _fitsContent = fits;
  SetCardListFitsContent(*this, fits);
  UpdateFittedHeight();
}

void CardGrid::UpdateFittedHeight() {
  if (!_fitsContent || !model()) return;
  // Uses the given layout width if there is one, and otherwise the viewport's present width, to
  // count the columns.
  FitCardListHeight(*this, model()->rowCount(), _layoutWidth ? *_layoutWidth : viewport()->width(), gridSize().width(),
                    gridSize().height());
}

void CardGrid::SyncRenameEditors(int first, int last) {
  for (int row = first; row <= last; ++row) {
    auto card = CardAtRow(row);
    // Persistent, so the record follows its card when rows are inserted or removed above it.
    QPersistentModelIndex index(model()->index(row, 0));
    const bool open = _editors.contains(index);
    if (card && card->IsRenaming() && !open) {
      // Recorded before opening, so that a data change raised meanwhile finds the editor listed
      // and does not open it twice.
      _editors.insert(index);
      scrollTo(index);
      openPersistentEditor(index);
    } else if ((!card || !card->IsRenaming()) && open) {
      _editors.erase(index);
      closePersistentEditor(index);
    }
  }
  // Indexes of removed rows have turned invalid and match no row in the loop, so they are swept
  // out here.
  std::erase_if(_editors, [](const QPersistentModelIndex& index) { return !index.isValid(); });
}

void CardGrid::SetDropTargetRow(int row) {
  if (_dropTargetRow == row) return;
  // The delegate compares each painted row with this one, so a value such as -1, which no card
  // has, marks none.
  _dropTargetRow = row;
  viewport()->update();
}

void CardGrid::resizeEvent(QResizeEvent* event) {
  QListView::resizeEvent(event);
  // Only the width enters the card size, so a height change caused by fitting the content yields
  // the same size again.
  UpdateCardSize();
}

void CardGrid::UpdateCardSize() {
  const auto margins = contentsMargins();
  // The scroll bar's room is kept free, as the list's own layout keeps it, so that showing it never
  // reflows the grid; the cell rule's item spacing is the layout's padding.
  const int scrollBar = _layoutWidth ? 0 : style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
  // With a layout width of 800 and no margins, 799 less the item spacing is available. A very
  // narrow grid can go below zero, which the next step raises to 0.
  const int available = (_layoutWidth ? *_layoutWidth : width()) - margins.left() - margins.right() - scrollBar -
                        static_cast<int>(DesignCardHelper::kHorizontalItemSpacing) - 1;
  auto size = DesignCardHelper::CalculateDesignCardSize(std::max(0, available));
  if (size != _cardSize) {
    _cardSize = size;
    setGridSize(QSize(static_cast<int>(size.Width), static_cast<int>(size.Height)));
  }
  // Runs even when the card size is unchanged, since a new width alone can alter the number of
  // columns.
  UpdateFittedHeight();
}

}  // namespace Korvane::Dashboard
