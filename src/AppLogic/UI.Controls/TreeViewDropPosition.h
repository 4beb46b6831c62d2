#pragma once

#include <cstdint>
#include <memory>
#include <optional>

namespace Korvane::UI::Controls {

class KorvaTreeViewListViewModel;
class KorvaTreeViewNode;

// A row's drop-indicator look.
enum class DragOverVisualState { NotDragOver, DraggedOver, DraggedOverTop, DraggedOverBottom };

// How far from a row's edge a pointer means before or after it rather than into it.
inline constexpr double kDragEdgeBand = 8;
// Sideways pointer travel per tree level during a drag.
inline constexpr double kHorizontalDragDelta = 24;
inline constexpr double kIndentationPerLevel = 30;

// Left edge of the drop indicator line for a row at `depth`.
constexpr double DragOverPositionIndentation(int depth) { return depth == 0 ? -10 : (depth + 1) * kIndentationPerLevel; }

enum class InsertationMode : std::int32_t { Into = 0, Before = 1, After = 2 };

struct RowDragOver {
  std::uint32_t row = 0;
  double pointerYInRow = 0;
  double rowHeight = 0;
  bool isOwnDrag = false;
  double pointerX = 0;      // relative to the list
  double dragStartX = 0;    // where the sideways travel is measured from
  std::optional<std::uint32_t> previousVisualRow;  // the row that showed the indicator last
};

struct DropPosition {
  std::shared_ptr<KorvaTreeViewNode> reference;  // none: nothing would be dropped
  InsertationMode mode = InsertationMode::Before;
  std::optional<std::uint32_t> visualRow;
  DragOverVisualState visualState = DragOverVisualState::NotDragOver;
  double indicatorLeft = 0;
  std::optional<std::uint32_t> parentHighlightRow;  // shown DraggedOver: the parent a drop goes into
  double dragStartX = 0;
  bool acceptAsMove = false;  // an own drag over a chosen row
};

// Where a drag over a row would drop: the reference node, before, after or into it, the row
// showing the indicator, and one level per 24 pixels of sideways travel.
DropPosition ComputeRowDropPosition(KorvaTreeViewListViewModel& rows, const RowDragOver& input);

// Over the list outside the rows: after the last row, or before the first near the top. None
// without rows.
std::optional<DropPosition> ComputeListDropPosition(KorvaTreeViewListViewModel& rows, double pointerY);

}  // namespace Korvane::UI::Controls
