#pragma once

#include <limits>
#include <optional>
#include <span>
#include <vector>

// Measure and arrange rules of the wrapping and uniform panels, without a widget: sizes in
// device-independent pixels; the panels' layouts call these with their children's desired sizes.
namespace Korvane::UI::Controls::PanelLayout {

struct Size {
  double width = 0;
  double height = 0;
  friend bool operator==(const Size&, const Size&) = default;
};
struct Rect {
  double x = 0;
  double y = 0;
  double width = 0;
  double height = 0;
  friend bool operator==(const Rect&, const Rect&) = default;
};
enum class Orientation { Horizontal, Vertical };
enum class HorizontalAlignment { Left, Center, Right, Stretch };

constexpr double kNotSet = std::numeric_limits<double>::quiet_NaN();

// Wraps items into lines (rows when horizontal); every item of a line is as thick as the line.
struct UniformHeightWrapGrid {
  double itemWidth = kNotSet;
  double itemHeight = kNotSet;
  Orientation orientation = Orientation::Horizontal;
  int maximumRowsOrColumns = -1;  // -1: no limit
  double spacing = 0;

  // What each child is measured with.
  Size ChildConstraint(Size available) const;
  // `desired`: each child's desired size; none for a null child, which takes no place.
  Size Measure(Size available, std::span<const std::optional<Size>> desired) const;
  // Each child's rectangle (none for a null child).
  std::vector<std::optional<Rect>> Arrange(Size finalSize, std::span<const std::optional<Size>> desired) const;
};

// Wraps items into rows and aligns each row as a whole; sizes count in multiples of 4.
struct AlignableWrapPanel {
  HorizontalAlignment horizontalContentAlignment = HorizontalAlignment::Left;

  struct Measured {
    Size size;
    bool isMultiLine = false;
    double remainingSpaceInLastLine = 0;  // never negative
  };
  // `desired`: each child measured with the available size and limited to the available width.
  Measured Measure(double availableWidth, std::span<const Size> desired) const;
  std::vector<Rect> Arrange(Size finalSize, std::span<const Size> desired) const;
};

// One row of columns as wide as the widest item; collapsed items take no column.
struct UniformToMaxWidthPanel {
  double columnSpacing = 0;

  struct Child {
    Size desired;  // 0 by 0 for a collapsed child
    bool visible = true;
  };
  double ColumnWidthForMeasure(double availableWidth, std::span<const Child> children) const;
  Size Measure(std::span<const Child> children) const;
  // The panel's answer and each child's rectangle.
  std::pair<Size, std::vector<Rect>> Arrange(std::span<const Child> children) const;
};

}  // namespace Korvane::UI::Controls::PanelLayout
