#pragma once

#include <QWidget>

#include "Core/Event.h"

namespace Korvane::Platform::UI {

// A row of dots, one per page, the selected one filled. Clicking a dot selects its page;
// `SelectedPageIndexChanged` reports every change of the selection, the programmatic ones too.
class PipsPager : public QWidget {
  Q_OBJECT
public:
  static constexpr int kPipSize = 8;
  static constexpr int kPipSpacing = 10;

  explicit PipsPager(QWidget* parent = nullptr);

  int NumberOfPages() const { return _numberOfPages; }
  // A selection beyond the new count moves to the last page.
  void SetNumberOfPages(int count);
  int SelectedPageIndex() const { return _selectedPageIndex; }
  // An index outside the pages is ignored.
  void SetSelectedPageIndex(int index);
  // The dot of a page, in this widget's coordinates.
  QRect PipRect(int index) const;

  Event<int> SelectedPageIndexChanged;

  QSize sizeHint() const override;

protected:
  void paintEvent(QPaintEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

private:
  int _numberOfPages = 0;
  int _selectedPageIndex = -1;
};

}  // namespace Korvane::Platform::UI
