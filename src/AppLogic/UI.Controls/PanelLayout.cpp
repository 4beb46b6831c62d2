/*
 * Computes sizes and child rectangles for three panels from their children's desired sizes. The
 * wrap grid works in line coordinates, so one line-breaking routine serves both orientations and
 * both passes. The aligning panel repeats its row-breaking loop in Measure and Arrange, and the
 * two have to break alike. The uniform panel gives each visible child a column as wide as the
 * widest child. Nothing is kept between passes: Arrange works out the breaks again and may wrap
 * differently if the final size differs from the measured one.
 */
#include "AppLogic/UI.Controls/PanelLayout.h"

#include <algorithm>
#include <cmath>

namespace Korvane::UI::Controls::PanelLayout {

namespace {

// Extent along a line (U) and across lines (V).
struct UV {
  double u = 0;
  double v = 0;
};
UV ToUV(Orientation o, Size s) { return o == Orientation::Horizontal ? UV{s.width, s.height} : UV{s.height, s.width}; }
Size ToSize(Orientation o, UV uv) { return o == Orientation::Horizontal ? Size{uv.u, uv.v} : Size{uv.v, uv.u}; }

// The range from first to end may include null children, so count, not end - first, is the number
// of items placed.
struct Line {
  std::size_t first = 0;
  std::size_t end = 0;  // one past the last child of the line
  std::size_t count = 0;
  double u = 0;
  double v = 0;
};

double RoundUpTo4(double value) { return std::ceil(value / 4) * 4; }

}  // namespace

Size UniformHeightWrapGrid::ChildConstraint(Size available) const {
  return {std::isnan(itemWidth) ? available.width : itemWidth, std::isnan(itemHeight) ? available.height : itemHeight};
}

namespace {

UV ItemUV(const UniformHeightWrapGrid& grid, Size desired) {
  return ToUV(grid.orientation, {std::isnan(grid.itemWidth) ? desired.width : grid.itemWidth,
                                 std::isnan(grid.itemHeight) ? desired.height : grid.itemHeight});
}

// Fills lines greedily. With limit 100, spacing 10 and three items of 40, the second brings u to
// 90; the third would need 140 and starts a new line.
std::vector<Line> FormLines(const UniformHeightWrapGrid& grid, double limit, std::span<const std::optional<Size>> desired) {
  std::vector<Line> lines;
  Line line;
  auto close = [&](std::size_t end) {
    if (line.count > 0) {
      line.end = end;
      lines.push_back(line);
    }
    line = Line{end, end, 0, 0, 0};
  };
  for (std::size_t i = 0; i < desired.size(); ++i) {
    if (!desired[i]) continue;
    const UV item = ItemUV(grid, *desired[i]);
    const double gap = line.count > 0 ? grid.spacing : 0;
    // Only -1 means no limit. Other negative values are raised to 0 before the cast, which would
    // otherwise make them huge, and 0 puts each item on its own line.
    const bool roomForMore = grid.maximumRowsOrColumns == -1 || line.count < std::size_t(std::max(0, grid.maximumRowsOrColumns));
    if (line.count > 0 && line.u + gap + item.u <= limit && roomForMore) {
      line.u += gap + item.u;
      line.v = std::max(line.v, item.v);
      ++line.count;
      continue;
    }
    if (line.count == 0 && item.u <= limit && roomForMore) {
      line = Line{i, i, 1, item.u, item.v};
      continue;
    }
    close(i);
    line = Line{i, i, 1, item.u, item.v};
    // An item longer than the line is a line of its own.
    if (item.u > limit) close(i + 1);
  }
  close(desired.size());
  return lines;
}

}  // namespace

Size UniformHeightWrapGrid::Measure(Size available, std::span<const std::optional<Size>> desired) const {
  const double limit = ToUV(orientation, available).u;
  UV panel;
  auto lines = FormLines(*this, limit, desired);
  for (const Line& line : lines) {
    panel.u = std::max(panel.u, line.u);
    panel.v += line.v;
  }
  // Spacing goes between lines only. The test is needed because size() - 1 is unsigned and would
  // wrap for an empty list.
  if (!lines.empty()) panel.v += spacing * double(lines.size() - 1);
  return ToSize(orientation, panel);
}

std::vector<std::optional<Rect>> UniformHeightWrapGrid::Arrange(Size finalSize,
                                                                std::span<const std::optional<Size>> desired) const {
  std::vector<std::optional<Rect>> rects(desired.size());
  const double limit = ToUV(orientation, finalSize).u;
  const bool horizontal = orientation == Orientation::Horizontal;
  const double fixedLength = horizontal ? itemWidth : itemHeight;
  double offset = 0;
  for (const Line& line : FormLines(*this, limit, desired)) {
    double position = 0;
    for (std::size_t i = line.first; i < line.end; ++i) {
      if (!desired[i]) continue;
      const double length = !std::isnan(fixedLength) ? fixedLength : horizontal ? desired[i]->width : desired[i]->height;
      rects[i] = horizontal ? Rect{position, offset, length, line.v} : Rect{offset, position, line.v, length};
      position += length + spacing;
    }
    offset += line.v + spacing;
  }
  return rects;
}

AlignableWrapPanel::Measured AlignableWrapPanel::Measure(double availableWidth, std::span<const Size> desired) const {
  Measured result;
  Size row;
  for (const Size& child : desired) {
    // The width is limited first and rounded afterwards, so it can exceed the panel: 9.5 in a
    // panel of 10 counts as 12.
    const Size item{RoundUpTo4(std::min(child.width, availableWidth)), RoundUpTo4(child.height)};
    // A row always takes its first item, even one that rounding made wider than the panel.
    if (row.width > 0 && row.width + item.width > availableWidth) {
      result.isMultiLine = true;
      result.size.width = std::max(result.size.width, row.width);
      result.size.height += row.height;
      row = item;
    } else {
      row.width += item.width;
      row.height = std::max(row.height, item.height);
    }
  }
  result.size.width = std::max(result.size.width, row.width);
  result.size.height += row.height;
  // Measured against the rounded row, so 12 in a panel of 10 would give -2 without the floor.
  result.remainingSpaceInLastLine = std::max(0.0, availableWidth - row.width);
  return result;
}

std::vector<Rect> AlignableWrapPanel::Arrange(Size finalSize, std::span<const Size> desired) const {
  std::vector<Rect> rects(desired.size());
  Size row;
  std::size_t first = 0;
  double offset = 0;
  auto arrangeRow = [&](std::size_t end) {
    // Aligns by the rounded row width: a row of 16 centred in 100 starts at 42. Stretch is placed
    // like Left.
    double x = horizontalContentAlignment == HorizontalAlignment::Center  ? (finalSize.width - row.width) * 0.5
               : horizontalContentAlignment == HorizontalAlignment::Right ? finalSize.width - row.width
                                                                           : 0;
    for (std::size_t i = first; i < end; ++i) {
      // Children advance by their unrounded widths: items of 5 and 6, which count as 8 each, start
      // at 42 and 47 in such a row.
      const double width = std::min(desired[i].width, finalSize.width);
      rects[i] = {x, offset, width, row.height};
      x += width;
    }
  };
  for (std::size_t i = 0; i < desired.size(); ++i) {
    const Size item{RoundUpTo4(std::min(desired[i].width, finalSize.width)), RoundUpTo4(desired[i].height)};
    if (row.width > 0 && row.width + item.width > finalSize.width) {
      arrangeRow(i);
      offset += row.height;
      row = item;
      first = i;
    } else {
      row.width += item.width;
      row.height = std::max(row.height, item.height);
    }
  }
  if (first < desired.size()) arrangeRow(desired.size());
  return rects;
}

// Divides what the gaps leave over: 100 with spacing 10 and 3 visible children gives (100 - 20) /
// 3, about 26.7. With none visible it returns the whole width instead of dividing by zero.
double UniformToMaxWidthPanel::ColumnWidthForMeasure(double availableWidth, std::span<const Child> children) const {
  const auto n = std::count_if(children.begin(), children.end(), [](const Child& c) { return c.visible; });
  return n > 0 ? (availableWidth - double(n - 1) * columnSpacing) / double(n) : availableWidth;
}

Size UniformToMaxWidthPanel::Measure(std::span<const Child> children) const {
  double w = 0, h = 0;
  for (const Child& c : children) {
    w = std::max(w, c.desired.width);
    h = std::max(h, c.desired.height);
  }
  const auto n = double(std::count_if(children.begin(), children.end(), [](const Child& c) { return c.visible; }));
  // With no visible child the formula gives -columnSpacing, hence the floor at 0.
  return {std::max(0.0, n * w + (n - 1) * columnSpacing), h};
}

std::pair<Size, std::vector<Rect>> UniformToMaxWidthPanel::Arrange(std::span<const Child> children) const {
  double w = 0, h = 0;
  for (const Child& c : children) {
    w = std::max(w, c.desired.width);
    h = std::max(h, c.desired.height);
  }
  std::vector<Rect> rects;
  // Starting one gap to the left puts the first column at 0 and makes x end at the last column's
  // right edge: with w 50, spacing 10 and 3 visible children, columns start at 0, 60 and 120 and x
  // ends at 170.
  double x = -columnSpacing;
  for (const Child& c : children) {
    rects.push_back({x + columnSpacing, 0, w, h});
    // A collapsed child still gets a rectangle, which keeps the result matched to the children by
    // index, but x stays, so the next child gets the same place.
    if (c.visible) x += columnSpacing + w;
  }
  return {{std::max(0.0, x), h}, std::move(rects)};
}

}  // namespace Korvane::UI::Controls::PanelLayout
