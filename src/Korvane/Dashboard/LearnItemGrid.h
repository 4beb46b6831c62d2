#pragma once

#include <QListView>
#include <QStyledItemDelegate>

#include "AppLogic/App/ThemeManager.h"
#include "AppLogic/Dashboard/DashboardContentStore.h"
#include "Korvane/Dashboard/LearnItemCard.h"
#include "Platform.UI/ObservableVectorListModel.h"

namespace Korvane::Dashboard {

class LearnItemGrid;

// Paints each learn item with one stamp LearnItemCard.
class LearnItemDelegate : public QStyledItemDelegate {
  Q_OBJECT
public:
  explicit LearnItemDelegate(LearnItemGrid* grid);

  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

  LearnItemCard& Stamp() const { return _stamp; }

private:
  LearnItemGrid* _grid;
  mutable LearnItemCard _stamp;
  mutable std::weak_ptr<DashboardContentItem> _lastItem;
  mutable App::ApplicationTheme _lastTheme = App::ApplicationTheme::Light;
};

// A wrapping grid of learn cards over a list of catalogue items, or one row of them. Each slot is
// ItemWidth wide and holds a 16:9 card with the slot spacing around it. With FitsContent the grid
// takes the height of its rows and leaves vertical scrolling to the page.
class LearnItemGrid : public QListView {
  Q_OBJECT
public:
  using Model = Platform::UI::ObservableVectorListModel<DashboardContentItemPtr>;
  static constexpr int kItemSpacing = 12;

  explicit LearnItemGrid(QWidget* parent = nullptr);

  Model* ItemsModel() const { return _model; }
  DashboardContentItemPtr ItemAt(const QModelIndex& index) const;
  void SetShouldDisplayCardType(bool value) { _delegate->Stamp().SetShouldDisplayCardType(value); }
  bool ShouldDisplayCardType() const { return _delegate->Stamp().ShouldDisplayCardType(); }

  double ItemWidth() const { return _itemWidth; }
  void SetItemWidth(double width);
  int ItemHeight() const;
  void SetFitsContent(bool fits);
  // One row of cards that scrolls sideways, as high as a card and the scroll bar's room.
  void SetIsSingleRow(bool value);

  // A clicked item.
  Event<DashboardContentItemPtr> ItemClick;
  // The grid's width changed, as the page's size handler hears it.
  Event<> SizeChanged;

protected:
  void resizeEvent(QResizeEvent* event) override;

private:
  void UpdateFittedHeight();

  Model* _model;
  LearnItemDelegate* _delegate;
  double _itemWidth = 0;
  bool _fitsContent = false;
  bool _isSingleRow = false;
};

}  // namespace Korvane::Dashboard
