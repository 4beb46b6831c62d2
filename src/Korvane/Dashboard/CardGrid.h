#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <set>

#include <QListView>
#include <QPersistentModelIndex>
#include <QStyledItemDelegate>

#include "AppLogic/Dashboard/DashboardItemViewModel.h"
#include "AppLogic/Dashboard/DesignCardHelper.h"
#include "Korvane/Dashboard/DashboardItem.h"

namespace Korvane::Dashboard {

class CardGrid;

// A transparent list of equal cells flowing left to right and wrapping, without selection or
// editing by key: the shape every card grid of the dashboard shares.
void SetUpCardList(QListView& list, QListView::ViewMode mode);

// A card list inside a scrolled page fits its content: no scroll bar of its own, and as tall as its
// rows need (FitCardListHeight). Not fitting, it scrolls again at any height.
void SetCardListFitsContent(QListView& list, bool fits);
// The height of `count` cells of `cellWidth` by `cellHeight`, as many across as `layoutWidth` holds.
void FitCardListHeight(QListView& list, int count, double layoutWidth, double cellWidth, int cellHeight);

// Paints each card with one stamp DashboardItem; a real DashboardItem is the rename editor.
class CardDelegate : public QStyledItemDelegate {
  Q_OBJECT
public:
  explicit CardDelegate(CardGrid* grid);

  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
  QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
  void updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
  void setEditorData(QWidget*, const QModelIndex&) const override {}
  void setModelData(QWidget*, QAbstractItemModel*, const QModelIndex&) const override {}

  // The thumbnail a card shows in the current theme; null while it loads or when it has none.
  static QPixmap ThumbnailFor(const DashboardItemViewModel& card);

private:
  CardGrid* _grid;
  mutable DashboardItem _stamp;
};

// A wrapping grid of cards over a list model, every cell one size from CalculateDesignCardSize.
class CardGrid : public QListView {
  Q_OBJECT
public:
  using CardAt = std::function<std::shared_ptr<DashboardItemViewModel>(int row)>;

  explicit CardGrid(QWidget* parent = nullptr);

  // How the grid reads the card of a row of its model.
  void SetCardAt(CardAt cardAt) { _cardAt = std::move(cardAt); }
  std::shared_ptr<DashboardItemViewModel> CardAtRow(int row) const;
  std::shared_ptr<DashboardItemViewModel> CardAtIndex(const QModelIndex& index) const {
    return index.isValid() ? CardAtRow(index.row()) : nullptr;
  }
  void setModel(QAbstractItemModel* model) override;

  DesignCardHelper::Size CardSize() const { return _cardSize; }
  // The width the cells are sized for, in place of the grid's own (a page that scrolls as a
  // whole passes one that does not change with its scroll bar); none: the grid's own width.
  void SetLayoutWidth(std::optional<int> width);
  // The grid takes the height of its rows and does not scroll itself.
  void SetFitsContent(bool fits);
  // A folder card under a drag; it is painted as the drop target.
  void SetDropTargetRow(int row);
  int DropTargetRow() const { return _dropTargetRow; }

protected:
  void resizeEvent(QResizeEvent* event) override;

private:
  void UpdateCardSize();
  void UpdateFittedHeight();
  void SyncRenameEditors(int first, int last);

  CardAt _cardAt;
  DesignCardHelper::Size _cardSize{};
  int _dropTargetRow = -1;
  std::optional<int> _layoutWidth;
  bool _fitsContent = false;
  std::set<QPersistentModelIndex> _editors;
};

}  // namespace Korvane::Dashboard
