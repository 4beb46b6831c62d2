/*
 * Lays learn items out as equal 16:9 cards in a list view and paints them with one hidden
 * LearnItemCard instead of a widget per item. The slot width is the input: SetItemWidth derives
 * the height from it, sets the view's grid size and refits the widget, and the delegate reads the
 * same figures when it paints. A width change raises SizeChanged, whose listener may answer with a
 * new item width; model changes refit the height.
 */
#include "Korvane/Dashboard/LearnItemGrid.h"

#include <cmath>

#include <QPainter>
#include <QResizeEvent>
#include <QStyle>

#include "Korvane/Dashboard/CardGrid.h"
#include "Platform.UI/ApplicationStyle.h"

namespace Korvane::Dashboard {

LearnItemDelegate::LearnItemDelegate(LearnItemGrid* grid) : QStyledItemDelegate(grid), _grid(grid) { _stamp.hide(); }

void LearnItemDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
  auto item = _grid->ItemAt(index);
  if (!item) return;
  // Catalogue items do not change once listed: the stamp takes a new one only when the item or
  // the theme (which picks its image and colours) differs from the last painted.
  const auto theme = Platform::UI::ApplicationStyle::RequestedTheme();
  // The weak pointer does not keep a removed item alive. Once it has expired, lock() gives null,
  // which differs from the item at hand, so the stamp is loaded again.
  if (_lastItem.lock() != item || theme != _lastTheme) {
    _stamp.SetItem(*item);
    _lastItem = item;
    _lastTheme = theme;
  }
  _stamp.SetIsHovered(option.state & QStyle::State_MouseOver);
  const int half = LearnItemGrid::kItemSpacing / 2;
  // Half the spacing on each side leaves 12 pixels between neighbours: a slot 317 wide gives a
  // card of 305, and the height set below is 183 - 12 = 171.
  QRect card = option.rect.adjusted(half, half, -half, -half);
  card.setHeight(_grid->ItemHeight() - LearnItemGrid::kItemSpacing);
  _stamp.PaintCard(*painter, card);
}

QSize LearnItemDelegate::sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const {
  return QSize(static_cast<int>(_grid->ItemWidth()), _grid->ItemHeight());
}

LearnItemGrid::LearnItemGrid(QWidget* parent) : QListView(parent) {
  SetUpCardList(*this, QListView::IconMode);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setCursor(Qt::PointingHandCursor);
  _delegate = new LearnItemDelegate(this);
  setItemDelegate(_delegate);
  _model = new Model(this);
  setModel(_model);
  for (auto signal : {&QAbstractItemModel::rowsInserted, &QAbstractItemModel::rowsRemoved})
    connect(_model, signal, this, [this] { UpdateFittedHeight(); });
  connect(_model, &QAbstractItemModel::modelReset, this, [this] { UpdateFittedHeight(); });
  connect(this, &QAbstractItemView::clicked, this, [this](const QModelIndex& index) {
    if (auto item = ItemAt(index)) ItemClick.Raise(item);
  });
  SetItemWidth(305 + kItemSpacing);
}

DashboardContentItemPtr LearnItemGrid::ItemAt(const QModelIndex& index) const {
  if (!index.isValid() || index.row() >= _model->rowCount()) return nullptr;
  return _model->At(index.row());
}

// For a slot of 317 the card is 305 wide; 305 * 9 / 16 = 171.56 is floored to 171, and the spacing
// makes it 183. A slot narrower than the spacing counts as a card of 0 and gives 12.
int LearnItemGrid::ItemHeight() const {
  const double card = std::max(0.0, _itemWidth - kItemSpacing);
  return static_cast<int>(std::floor(card * 9.0 / 16.0)) + kItemSpacing;
}

void LearnItemGrid::SetItemWidth(double width) {
  // Ends the round in which a resize leads to a new width and the refit to another resize.
  if (width == _itemWidth) return;
  _itemWidth = width;
  setGridSize(QSize(static_cast<int>(width), ItemHeight()));
  UpdateFittedHeight();
}

void LearnItemGrid::SetFitsContent(bool fits) {
  _fitsContent = fits;
  SetCardListFitsContent(*this, fits);
  UpdateFittedHeight();
}

void LearnItemGrid::SetIsSingleRow(bool value) {
  _isSingleRow = value;
  setWrapping(!value);
  setHorizontalScrollBarPolicy(value ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
  setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
  UpdateFittedHeight();
}

void LearnItemGrid::UpdateFittedHeight() {
  if (!_fitsContent) return;
  if (_isSingleRow) {
    // The bar's room is kept whether it shows or not, so that it never moves what lies below.
    const int scrollBar = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
    setFixedHeight(ItemHeight() + scrollBar + frameWidth() * 2);
    return;
  }
  FitCardListHeight(*this, _model->rowCount(), viewport()->width(), _itemWidth, ItemHeight());
}

void LearnItemGrid::resizeEvent(QResizeEvent* event) {
  QListView::resizeEvent(event);
  // Only a width change is announced: refitting alters the height and would otherwise call the
  // listener again. The refit comes last so that it uses a width the listener has just set.
  if (event->size().width() != event->oldSize().width()) SizeChanged.Raise();
  UpdateFittedHeight();
}

}  // namespace Korvane::Dashboard
