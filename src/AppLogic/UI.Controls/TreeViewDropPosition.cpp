/*
 * Turns a pointer position during a drag into a drop target and an indicator to draw.
 * ComputeRowDropPosition first picks a row and mode from the pointer's height within the row, then
 * lets sideways travel move the reference to another tree level. ComputeListDropPosition handles
 * the space outside the rows by height alone. Neither keeps state: for travel to add up over
 * several calls, the returned dragStartX and visualRow have to come back in with the next input.
 */
#include "AppLogic/UI.Controls/TreeViewDropPosition.h"

#include <algorithm>
#include <cmath>

#include "AppLogic/UI.Controls/KorvaTreeViewListViewModel.h"

namespace Korvane::UI::Controls {

namespace {

using State = KorvaTreeViewListNodeSelectionState;
using NodePtr = std::shared_ptr<KorvaTreeViewNode>;

// Null for a null node as well as for a childless one, so the result of WalkUp can be passed in
// unchecked.
NodePtr LastChild(const NodePtr& node) {
  if (!node || node->Children().Count() == 0) return nullptr;
  return node->Children()[node->Children().Count() - 1];
}

// Ends at null when the chain of parents is shorter than `times`.
NodePtr WalkUp(NodePtr node, int times) {
  for (int i = 0; i < times && node; ++i) node = node->Parent();
  return node;
}

}  // namespace

// A result without a reference means no drop. That happens for a row out of range and for places
// where the dragged selection already lies next to the gap.
DropPosition ComputeRowDropPosition(KorvaTreeViewListViewModel& rows, const RowDragOver& input) {
  DropPosition result;
  result.dragStartX = input.dragStartX;
  const std::uint32_t count = rows.Count();
  if (input.row >= count) return result;
  const NodePtr hovered = rows.GetNodeAt(input.row);
  auto isSelected = [&](const NodePtr& node) { return rows.GetSelectionState(node.get()) == State::Selected; };
  const bool nearTop = input.pointerYInRow < kDragEdgeBand;
  const bool nearBottom = input.rowHeight - input.pointerYInRow < kDragEdgeBand;
  const bool hasNext = input.row + 1 < count;
  const bool hasPrevious = input.row > 0;
  const NodePtr next = hasNext ? rows.GetNodeAt(input.row + 1) : nullptr;
  const NodePtr previous = hasPrevious ? rows.GetNodeAt(input.row - 1) : nullptr;

  std::optional<std::uint32_t> referenceRow;
  auto show = [&](std::uint32_t row, DragOverVisualState state, int depth) {
    result.visualRow = row;
    result.visualState = state;
    result.indicatorLeft = DragOverPositionIndentation(depth);
    result.acceptAsMove = input.isOwnDrag;
  };

  // The edge bands count for own drags only; a foreign drag goes into the hovered row wherever the
  // pointer is. In a row less than 16 high the bands overlap and the top one wins.
  if (nearTop && input.isOwnDrag) {
    // With the row above selected there is no drop here, and no fall back to Into either.
    if (!(previous && isSelected(previous))) {
      referenceRow = input.row;
      result.mode = InsertationMode::Before;
      // The gap between two rows is drawn at the bottom of the upper one, so approaching it from
      // either side marks the same row and keeps the sideways travel. Only the first row draws a
      // line at its own top.
      if (hasPrevious) show(input.row - 1, DragOverVisualState::DraggedOverBottom, hovered->Depth());
      else show(input.row, DragOverVisualState::DraggedOverTop, hovered->Depth());
    }
  } else if (nearBottom && input.isOwnDrag) {
    if (isSelected(hovered)) {
      if (next && !isSelected(next)) {
        referenceRow = input.row + 1;
        result.mode = InsertationMode::Before;
        show(input.row, DragOverVisualState::DraggedOverBottom, next->Depth());
      }
    } else if (next) {
      referenceRow = input.row + 1;
      result.mode = InsertationMode::Before;
      show(input.row, DragOverVisualState::DraggedOverBottom, next->Depth());
    } else {
      // Below the last row there is no next row to go before, so this is the one case that starts
      // as After.
      referenceRow = input.row;
      result.mode = InsertationMode::After;
      show(input.row, DragOverVisualState::DraggedOverBottom, hovered->Depth());
    }
  } else if (!isSelected(hovered)) {
    referenceRow = input.row;
    result.mode = InsertationMode::Into;
    show(input.row, DragOverVisualState::DraggedOver, 0);
  }

  // Sideways travel counts from where the pointer was when this row began to show the indicator.
  if (result.visualRow != input.previousVisualRow) result.dragStartX = input.pointerX;
  const double dx = result.dragStartX - input.pointerX;  // positive: moved left
  const bool movedRight = dx < -kHorizontalDragDelta;
  // Whole levels only: 50 pixels of travel give 2 steps, 30 give 1.
  const int steps = static_cast<int>(std::trunc(std::abs(dx / kHorizontalDragDelta)));

  if (referenceRow) {
    const std::uint32_t v = *referenceRow;
    NodePtr reference = rows.GetNodeAt(v);
    const int wDepth = reference->Depth();
    if (result.mode == InsertationMode::Before && v > 0) {
      NodePtr above = rows.GetNodeAt(v - 1);
      // A row above that is the reference's own parent offers no deeper subtree to enter, since
      // the gap is already at the start of its children.
      if (above->Depth() != wDepth && movedRight && above != reference->Parent()) {
        // Into the end of a deeper subtree above: after the last child of the ancestor at the new level.
        int levels = std::min(steps, above->Depth() - wDepth);
        // With the reference at depth 0, the row above at depth 2 and 30 pixels to the right,
        // levels is 1 and the walk goes 2 - 1 - 0 = 1 up from the parent at depth 1. The scope is
        // then the depth 0 ancestor, whose last child at depth 1 becomes the reference, with the
        // line at 60.
        NodePtr scope = WalkUp(above->Parent(), above->Depth() - levels - wDepth);
        if (NodePtr last = LastChild(scope)) {
          reference = last;
          result.mode = InsertationMode::After;
          result.visualState = DragOverVisualState::DraggedOverBottom;
          result.indicatorLeft = DragOverPositionIndentation(wDepth + levels);
          std::int64_t scopeRow = -1;
          // A scope without a row of its own leaves the highlight unset.
          if (rows.IndexOfNode(scope.get(), scopeRow)) result.parentHighlightRow = static_cast<std::uint32_t>(scopeRow);
        }
      } else {
        result.indicatorLeft = DragOverPositionIndentation(wDepth);
      }
    } else if (result.mode == InsertationMode::After && v + 1 >= count) {
      // Without travel to the right, a drop below a nested last row goes to the top level, not
      // beside that row.
      if (wDepth == 0 || !movedRight) {
        // Back out to the top level.
        reference = LastChild(rows.OriginNode());
        result.indicatorLeft = -10;
      } else {
        int levels = std::min(steps, wDepth);
        // For a last row at depth 2 and one step, the walk goes 2 - 1 = 1 up from its parent to
        // depth 0, and the drop lands after that node's last child at depth 1.
        NodePtr scope = WalkUp(reference->Parent(), wDepth - levels);
        if (NodePtr last = LastChild(scope)) reference = last;
        result.visualState = DragOverVisualState::DraggedOverBottom;
        // The line stands where the drop goes: at the new reference's depth.
        result.indicatorLeft = DragOverPositionIndentation(reference->Depth());
      }
    }
    result.reference = reference;
  }
  return result;
}

// The last row may be nested; the drop then goes after it at its own depth, unlike in
// ComputeRowDropPosition.
std::optional<DropPosition> ComputeListDropPosition(KorvaTreeViewListViewModel& rows, double pointerY) {
  if (rows.Count() == 0) return std::nullopt;
  DropPosition result;
  std::uint32_t row = pointerY > kDragEdgeBand ? rows.Count() - 1 : 0;
  result.mode = pointerY > kDragEdgeBand ? InsertationMode::After : InsertationMode::Before;
  result.visualState =
      pointerY > kDragEdgeBand ? DragOverVisualState::DraggedOverBottom : DragOverVisualState::DraggedOverTop;
  result.visualRow = row;
  result.reference = rows.GetNodeAt(row);
  result.indicatorLeft = DragOverPositionIndentation(result.reference->Depth());
  result.acceptAsMove = true;
  return result;
}

}  // namespace Korvane::UI::Controls
