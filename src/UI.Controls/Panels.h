#pragma once

#include <vector>

#include <QLayout>

#include "AppLogic/UI.Controls/PanelLayout.h"
#include "Core/Event.h"

namespace Korvane::UI::Controls {

// The item list the three panels share; a hidden widget takes no place.
class PanelLayoutBase : public QLayout {
  Q_OBJECT
public:
  using QLayout::QLayout;
  ~PanelLayoutBase() override;

  void addItem(QLayoutItem* item) override { _items.push_back(item); }
  int count() const override { return static_cast<int>(_items.size()); }
  QLayoutItem* itemAt(int index) const override;
  QLayoutItem* takeAt(int index) override;
  QSize minimumSize() const override { return {}; }

protected:
  // The space inside the margins.
  QRect ContentRect(const QRect& rect) const;
  QSize WithMargins(PanelLayout::Size size) const;
  std::vector<QLayoutItem*> _items;
};

// Wraps items into rows (or columns) with an optional fixed item size, a maximum per line and
// one spacing; all items of a row share its height.
class UniformHeightWrapGrid : public PanelLayoutBase {
  Q_OBJECT
public:
  explicit UniformHeightWrapGrid(QWidget* parent = nullptr) : PanelLayoutBase(parent) {}

  double ItemWidth() const { return _rules.itemWidth; }
  void SetItemWidth(double value);
  double ItemHeight() const { return _rules.itemHeight; }
  void SetItemHeight(double value);
  PanelLayout::Orientation Orientation() const { return _rules.orientation; }
  void SetOrientation(PanelLayout::Orientation value);
  int MaximumRowsOrColumns() const { return _rules.maximumRowsOrColumns; }
  void SetMaximumRowsOrColumns(int value);
  double Spacing() const { return _rules.spacing; }
  void SetSpacing(double value);

  QSize sizeHint() const override;
  bool hasHeightForWidth() const override { return _rules.orientation == PanelLayout::Orientation::Horizontal; }
  int heightForWidth(int width) const override;
  void setGeometry(const QRect& rect) override;

private:
  std::vector<std::optional<PanelLayout::Size>> Desired(PanelLayout::Size available) const;
  PanelLayout::UniformHeightWrapGrid _rules;
};

// Wraps items into rows, aligns each row as a whole and tells how much width its last row leaves.
class AlignableWrapPanel : public PanelLayoutBase {
  Q_OBJECT
public:
  explicit AlignableWrapPanel(QWidget* parent = nullptr) : PanelLayoutBase(parent) {}

  PanelLayout::HorizontalAlignment HorizontalContentAlignment() const { return _rules.horizontalContentAlignment; }
  void SetHorizontalContentAlignment(PanelLayout::HorizontalAlignment value);
  double RemainingSpaceInLastLine() const { return _remainingSpaceInLastLine; }
  bool IsMultiLine() const { return _isMultiLine; }

  // Raised when a layout pass changes RemainingSpaceInLastLine.
  Event<AlignableWrapPanel*> RemainingSpaceInLastLineChanged;

  QSize sizeHint() const override;
  bool hasHeightForWidth() const override { return true; }
  int heightForWidth(int width) const override;
  void setGeometry(const QRect& rect) override;

private:
  std::vector<PanelLayout::Size> Desired(double availableWidth) const;
  PanelLayout::AlignableWrapPanel _rules;
  double _remainingSpaceInLastLine = 0;
  bool _isMultiLine = false;
};

// Items side by side, each column as wide as the widest item.
class UniformToMaxWidthPanel : public PanelLayoutBase {
  Q_OBJECT
public:
  explicit UniformToMaxWidthPanel(QWidget* parent = nullptr) : PanelLayoutBase(parent) {}

  double ColumnSpacing() const { return _rules.columnSpacing; }
  void SetColumnSpacing(double value);

  QSize sizeHint() const override;
  void setGeometry(const QRect& rect) override;

private:
  std::vector<PanelLayout::UniformToMaxWidthPanel::Child> Children() const;
  PanelLayout::UniformToMaxWidthPanel _rules;
};

}  // namespace Korvane::UI::Controls
