#pragma once

#include <functional>
#include <memory>

#include <QListView>
#include <QStyledItemDelegate>

#include "AppLogic/Dashboard/DashboardNavigationItemViewModel.h"
#include "AppLogic/Dashboard/NavigationItem.h"
#include "Platform.UI/ObservableVectorListModel.h"

namespace Korvane::Dashboard {

// The indent of a folder row: 16 per level, reduced to whole levels so that the row keeps its
// least width of 132; never below 0.
class IndentPanel {
public:
  static constexpr double kIndentWidth = 16;
  static constexpr double kRowMinWidth = 132;
  static double IndentFor(int depth, double width);
};

using NavigationRowModel = Platform::UI::ObservableVectorListModel<std::shared_ptr<NavigationRow>>;

// How a pane list reads the page's marks when it paints.
struct NavigationMarks {
  std::function<std::shared_ptr<NavigationRow>()> selected;  // the highlight
  std::function<std::shared_ptr<NavigationRow>()> active;    // the marker pill
};

// Draws one row of the navigation pane (the row control's look): icon, text, the outside-page
// marker, and for folder rows their indent and chevron.
class NavigationRowDelegate : public QStyledItemDelegate {
  Q_OBJECT
public:
  static constexpr int kRowHeight = 36;
  static constexpr int kChevronWidth = 36;

  NavigationRowDelegate(NavigationRowModel* model, NavigationMarks marks, QObject* parent);

  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
  // The chevron's place in a row's rectangle; empty for rows without one.
  QRect ChevronRect(const QRect& row, const std::shared_ptr<NavigationRow>& item) const;

  // The text a row shows.
  static QString TextOf(const NavigationRow& row);

private:
  NavigationRowModel* _model;
  NavigationMarks _marks;
};

// A pane list: rows of one model; a click on a chevron toggles the folder instead of choosing it.
class NavigationList : public QListView {
  Q_OBJECT
public:
  NavigationList(NavigationMarks marks, QWidget* parent);

  NavigationRowModel* Model() const { return _model; }
  NavigationRowDelegate* Delegate() const { return _delegate; }
  std::shared_ptr<NavigationRow> RowAt(const QModelIndex& index) const;
  // Fits the list's height to its rows, so the pane's lists stack without their own scrolling.
  void FitHeight();

  std::function<void(const std::shared_ptr<NavigationRow>&)> RowClicked;
  std::function<void(const std::shared_ptr<DashboardNavigationItemViewModel>&)> ChevronClicked;

protected:
  void mouseReleaseEvent(QMouseEvent* event) override;

private:
  NavigationRowModel* _model;
  NavigationRowDelegate* _delegate;
};

}  // namespace Korvane::Dashboard
