#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "Platform/AppModel/PointerDeviceType.h"
#include "Platform/AppModel/VirtualKey.h"

namespace Korvane::UI::Controls {

class KorvaTreeViewListViewModel;
class KorvaTreeViewNode;

// The platform tree view's selection modes.
enum class TreeViewSelectionMode : std::int32_t { None = 0, Single = 1, Multiple = 2 };

struct PointerSelectionInput {
  Platform::AppModel::PointerDeviceType device = Platform::AppModel::PointerDeviceType::Mouse;
  bool isControlPressed = false;
  bool isShiftPressed = false;
  bool touchAndPencilAdditiveSelection = false;
  bool forceAdditive = false;
  // A right tap or a drag preparation rather than a click or tap.
  bool secondary = false;
  bool isNodeSelected = false;
};

struct PointerSelectionDecision {
  bool select = false;
  bool clearOthers = false;
  bool operator==(const PointerSelectionDecision&) const = default;
};

// Whether a press on a node selects or deselects it, and whether the others are dropped.
PointerSelectionDecision DecidePointerSelection(const PointerSelectionInput& input);

// The selected row nearest to `row` (below wins a tie), or `row` itself without one.
std::int64_t FindShiftRangeAnchor(std::int64_t row, std::int64_t rowCount,
                                  const std::function<bool(std::int64_t)>& isRowSelected);

enum class ExpandCollapseAction { NotHandled, Expand, Collapse, FocusTarget };

struct ExpandCollapseDecision {
  ExpandCollapseAction action = ExpandCollapseAction::NotHandled;
  std::shared_ptr<KorvaTreeViewNode> target;  // for FocusTarget: a row
};

// Left and Right on a row (swapped right to left): collapse or go to the parent, expand or go to
// the first child. Other keys are not handled.
ExpandCollapseDecision DecideExpandCollapse(KorvaTreeViewListViewModel& rows,
                                            const std::shared_ptr<KorvaTreeViewNode>& node,
                                            Platform::AppModel::VirtualKey key, bool rightToLeft);

}  // namespace Korvane::UI::Controls
