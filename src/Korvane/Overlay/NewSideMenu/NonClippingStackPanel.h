#pragma once

#include <QLayout>
#include <QList>

#include "Core/Event.h"

namespace Korvane::Overlay::NewSideMenu {

// Stacks its rows from the top. Rows that do not fit are not clipped but moved out of sight with
// no size, and the panel tells how many fitted, so that a section can move the rest into its More
// menu. Collapsed (hidden) rows take no place.
class NonClippingStackPanel : public QLayout {
public:
  explicit NonClippingStackPanel(QWidget* parent = nullptr);
  ~NonClippingStackPanel() override;

  // The rows that fitted in the last pass with a height, minus one (-1: none).
  int LastVisibleChildIndex() const { return _lastVisibleChildIndex; }
  void SetLastVisibleChildIndex(int value) { _lastVisibleChildIndex = value; }
  // Rows stand at the right edge instead of the left.
  void SetAlignRight(bool right);
  // Whether the panel may get less height than its rows need (its section has a More menu);
  // otherwise it asks for all of them.
  void SetMayOverflow(bool value);

  // After a pass whose count differs from the last one.
  Event<> LastVisibleChildIndexChanged;

  void addItem(QLayoutItem* item) override;
  void insertWidget(int index, QWidget* widget);
  int count() const override { return static_cast<int>(_items.size()); }
  QLayoutItem* itemAt(int index) const override;
  QLayoutItem* takeAt(int index) override;
  QSize sizeHint() const override;
  QSize minimumSize() const override;
  void setGeometry(const QRect& rect) override;
  Qt::Orientations expandingDirections() const override { return Qt::Vertical; }

private:
  QList<QLayoutItem*> _items;
  int _lastVisibleChildIndex = 0;
  bool _alignRight = false;
  bool _mayOverflow = true;
};

// A whole menu: the header at the top, the footer at the bottom and the content between them,
// centred, below the header and above the footer.
class SideMenuPanel : public QLayout {
public:
  explicit SideMenuPanel(QWidget* parent = nullptr);
  ~SideMenuPanel() override;

  void SetParts(QWidget* header, QWidget* content, QWidget* footer);

  void addItem(QLayoutItem* item) override;
  int count() const override { return static_cast<int>(_items.size()); }
  QLayoutItem* itemAt(int index) const override;
  QLayoutItem* takeAt(int index) override;
  QSize sizeHint() const override;
  QSize minimumSize() const override;
  void setGeometry(const QRect& rect) override;

private:
  QList<QLayoutItem*> _items;  // header, content, footer
};

}  // namespace Korvane::Overlay::NewSideMenu
