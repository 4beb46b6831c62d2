/*
 * Decides what pointer presses and arrow keys mean for a tree view's selection and expansion,
 * without changing anything itself. The pointer and range rules work on plain values and a
 * callback, while the key rule reads the nodes and asks the view model whether a target has a row.
 */
#include "AppLogic/UI.Controls/TreeViewSelectionRules.h"

#include "AppLogic/UI.Controls/KorvaTreeViewListViewModel.h"

namespace Korvane::UI::Controls {

using Platform::AppModel::PointerDeviceType;
using Platform::AppModel::VirtualKey;

// The two answers are worked out separately. An unselected node is always selected; a selected one
// is deselected by forceAdditive, by additive touch or pencil, or by a mouse press with Control.
PointerSelectionDecision DecidePointerSelection(const PointerSelectionInput& input) {
  bool isMouse = input.device == PointerDeviceType::Mouse;
  bool isNormalMode = !input.isControlPressed && !input.isShiftPressed;
  bool clearOthers = false;
  if (input.forceAdditive) clearOthers = false;
  else if (isNormalMode && (input.secondary || isMouse)) clearOthers = true;
  else if (input.touchAndPencilAdditiveSelection) clearOthers = false;
  else clearOthers = !isMouse;

  bool select = true;
  if (!input.isNodeSelected) select = true;
  else if (input.forceAdditive) select = false;
  else if (!isMouse) select = !input.touchAndPencilAdditiveSelection;
  else select = !input.isControlPressed;
  return {select, clearOthers};
}

// Both scans start at `row`, so a selected `row` is its own anchor. From row 5, selected rows 4
// and 7 give 4 (distance 1 against 2), while 3 and 7 tie and give 7.
std::int64_t FindShiftRangeAnchor(std::int64_t row, std::int64_t rowCount,
                                  const std::function<bool(std::int64_t)>& isRowSelected) {
  std::int64_t below = -1;
  for (std::int64_t r = row; r < rowCount; ++r)
    if (isRowSelected(r)) {
      below = r;
      break;
    }
  std::int64_t above = -1;
  for (std::int64_t r = row; r >= 0 && r < rowCount; --r)
    if (isRowSelected(r)) {
      above = r;
      break;
    }
  if (above >= 0 && below >= 0) return row - above < below - row ? above : below;
  if (above >= 0) return above;
  if (below >= 0) return below;
  return row;
}

ExpandCollapseDecision DecideExpandCollapse(KorvaTreeViewListViewModel& rows,
                                            const std::shared_ptr<KorvaTreeViewNode>& node, VirtualKey key,
                                            bool rightToLeft) {
  if (!node) return {};
  VirtualKey collapseKey = rightToLeft ? VirtualKey::Right : VirtualKey::Left;
  VirtualKey expandKey = rightToLeft ? VirtualKey::Left : VirtualKey::Right;
  std::shared_ptr<KorvaTreeViewNode> target;
  if (key == collapseKey) {
    // An expanded node collapses first; only a collapsed one passes the focus to its parent.
    if (node->IsExpanded()) return {ExpandCollapseAction::Collapse, node};
    target = node->Parent();
  } else if (key == expandKey) {
    if (!node->IsExpanded() && node->HasChildren()) return {ExpandCollapseAction::Expand, node};
    // A node without children leaves the target null, which ends as NotHandled below.
    if (node->Children().Count() != 0) target = node->Children()[0];
  } else {
    return {};
  }
  // The invisible root and hidden nodes have no row to go to.
  if (!target || !rows.IsRow(target.get())) return {};
  return {ExpandCollapseAction::FocusTarget, target};
}

}  // namespace Korvane::UI::Controls
