/*
 * Computes the side menu's geometry, overflow and label rules as plain functions of their
 * arguments, keeping no state between calls. Measuring a stack yields the index of the last row
 * that fitted; the More menu plan takes that index to decide which items overflow, and arranging
 * hides the same rows by the same height test. The measure and arrange rules must therefore change
 * together, or a row could be lost from both places or shown in both.
 */
#include "AppLogic/Overlay/NewSideMenu/SideMenuLayout.h"

#include <algorithm>

namespace Korvane::Overlay::NewSideMenu {

LabelVisibilityMode ToLabelVisibility(ModelCore::SideMenuLabelVisibilityMode mode) {
  switch (mode) {
    case ModelCore::SideMenuLabelVisibilityMode::Always: return LabelVisibilityMode::Always;
    case ModelCore::SideMenuLabelVisibilityMode::Hovered: return LabelVisibilityMode::Hovered;
    case ModelCore::SideMenuLabelVisibilityMode::HoveredItemOnly: return LabelVisibilityMode::HoveredItemOnly;
    case ModelCore::SideMenuLabelVisibilityMode::Never: return LabelVisibilityMode::Never;
  }
  return LabelVisibilityMode::Always;
}

DockingPosition ToDockingPosition(SideMenuSide side) {
  return side == SideMenuSide::Right ? DockingPosition::Right : DockingPosition::Left;
}

namespace SideMenuLayout {

// Collapsed rows are skipped before counting, so the index counts shown rows only. With height 100
// and three rows of 40, two fit: the size is 80 high and the index is 1. When not even the first
// row fits, the index is -1.
StackMeasure MeasureStack(double availableHeight, std::span<const StackChild> children) {
  if (availableHeight == 0) return {};
  Size size;
  int count = 0;
  for (const StackChild& child : children) {
    if (child.collapsed) continue;
    if (size.height + child.desired.height > availableHeight) break;
    ++count;
    size.height += child.desired.height;
    size.width = std::max(size.width, child.desired.width);
  }
  return {size, count - 1};
}

// Once one row is too tall, hiding stays on for the rows after it, even a small one that would
// fit, which matches the early break in MeasureStack. With alignRight, a child 60 wide in a panel
// of 200 starts at x 140.
std::pair<Size, std::vector<Rect>> ArrangeStack(Size finalSize, std::span<const Size> desired, bool alignRight) {
  std::vector<Rect> rects;
  rects.reserve(desired.size());
  bool hiding = finalSize.height == 0;
  double y = 0;
  for (const Size& child : desired) {
    hiding = hiding || y + child.height > finalSize.height;
    if (hiding) {
      rects.push_back({0, kHiddenY, 0, 0});
      continue;
    }
    rects.push_back({alignRight ? finalSize.width - child.width : 0, y, child.width, child.height});
    y += child.height;
  }
  return {{finalSize.width, y}, std::move(rects)};
}

double PanelContentAvailableHeight(double availableHeight, double headerHeight, double footerHeight) {
  return std::max(0.0, availableHeight - headerHeight - footerHeight);
}

// In a panel 600 high with header 100 and footer 50, content of 300 is centred at 150. Content of
// 480 would centre at 60, the header pushes it to 100, and the footer limit pulls it back to 70,
// over the header.
PanelRects ArrangePanel(Size finalSize, double headerHeight, double contentHeight, double footerHeight) {
  const double contentY = std::min(finalSize.height - footerHeight - contentHeight,
                                   std::max(headerHeight, (finalSize.height - contentHeight) * 0.5));
  return {{0, 0, finalSize.width, headerHeight},
          {0, contentY, finalSize.width, contentHeight},
          {0, finalSize.height - footerHeight, finalSize.width, footerHeight}};
}

MoreMenuPlan PlanMoreMenu(const MoreMenuInput& in) {
  MoreMenuPlan plan;
  const int itemCount = static_cast<int>(in.forceToMoreMenu.size());
  // A visible More button or placeholder takes a row that an item could have, so each counts as
  // one more fitting row. With five items, index 3 and the button showing, the count is 4, above 5
  // - 2, and the button goes; without the button it is 3 and the button appears.
  const int fitCount = in.lastVisibleChildIndex + (in.moreButtonVisible ? 1 : 0) + (in.placeholderVisible ? 1 : 0);
  const bool hasForced =
      !in.isSubMenuSection && std::ranges::any_of(in.forceToMoreMenu, [](bool forced) { return forced; });
  plan.showMoreButton = !(in.hasItems && fitCount > itemCount - 2 && !hasForced);

  if (in.hasItems) {
    int shownSkipped = 0;
    for (int i = 0; i < itemCount; ++i) {
      if (!in.isSubMenuSection && in.forceToMoreMenu[i]) continue;
      // Index 2 skips the first three items that are not forced, and -1 skips none. Forced items
      // don't advance the counter, because they take no row in the list; they follow after the
      // overflow.
      if (shownSkipped++ <= in.lastVisibleChildIndex) continue;
      plan.moreItems.push_back(i);
    }
    if (!in.isSubMenuSection)
      for (int i = 0; i < itemCount; ++i)
        if (in.forceToMoreMenu[i]) plan.moreItems.push_back(i);
  }

  if (in.hasSelectedItem) {
    // The position must be taken before the erase below, which invalidates the iterator. A
    // selected item that lives elsewhere has no index and never brings up the placeholder.
    const auto found = in.selectedIndex ? std::ranges::find(plan.moreItems, *in.selectedIndex) : plan.moreItems.end();
    const int p = found == plan.moreItems.end() ? -1 : static_cast<int>(found - plan.moreItems.begin());
    const int t = in.placeholderVisible ? 0 : -1;
    plan.showPlaceholder = in.selectedIndex.has_value() && (p > t || in.lastVisibleChildIndex == -1);
    if (found != plan.moreItems.end()) plan.moreItems.erase(found);
  }
  return plan;
}

SubMenuPlacement PlaceSubMenu(const SubMenuPlacementInput& in) {
  SubMenuPlacement placement;
  double dy = 0;
  // In a container of 600 with the section at 100, the entry at 300 and a sub-menu of 250, the sum
  // is 658, so it is pinned: the box is 266 high and starts at 334. Otherwise the top margin is
  // taken off, leaving the sub-menu itself level with the entry.
  if (in.subMenu.height + in.origin.y + in.itemTop + kSubMenuMarginBottom >= in.containerHeight) {
    const double fullHeight = in.subMenu.height + kSubMenuMarginTop + kSubMenuMarginBottom;
    dy = std::max(in.containerHeight - fullHeight, 0.0) - in.origin.y;
    placement.alignedToBottom = true;
  } else {
    dy = in.itemTop - kSubMenuMarginTop;
  }
  const double dx = in.side == SideMenuSide::Left ? kSubSectionHorizontalOffset
                                                  : in.sectionWidth - (in.subMenu.width + kSubSectionHorizontalOffset);
  placement.position = {in.origin.x + dx, in.origin.y + dy};
  return placement;
}

std::optional<double> SubMenuMaxHeight(std::optional<double> containerHeight) {
  if (!containerHeight) return std::nullopt;
  return std::max(0.0, *containerHeight - kSubMenuMarginTop - kSubMenuMarginBottom);
}

// The selected row keeps its label in both hover modes; Hovered reveals the others through
// canShowAllLabels, HoveredItemOnly by the row's own hover.
bool IsItemLabelVisible(LabelVisibilityMode mode, bool canShowLabels, bool canShowAllLabels, bool isSelected,
                        bool isHovered) {
  switch (mode) {
    case LabelVisibilityMode::Always: return canShowLabels;
    case LabelVisibilityMode::Hovered: return canShowLabels && (isSelected || canShowAllLabels);
    case LabelVisibilityMode::HoveredItemOnly: return canShowLabels && (isSelected || isHovered);
    case LabelVisibilityMode::Never: return false;
  }
  return canShowLabels;
}

SectionLabels SectionLabelPolicy(LabelVisibilityMode mode, bool allowed, bool anyItemHoveredInMenu,
                                 bool moreButtonHovered) {
  switch (mode) {
    case LabelVisibilityMode::Always: return {allowed, allowed, allowed, true};
    case LabelVisibilityMode::Hovered: return {allowed && anyItemHoveredInMenu, allowed, allowed, anyItemHoveredInMenu};
    case LabelVisibilityMode::HoveredItemOnly:
      return {allowed && moreButtonHovered, allowed, allowed, anyItemHoveredInMenu};
    case LabelVisibilityMode::Never: return {};
  }
  return {allowed, allowed, allowed, true};
}

std::vector<std::string> SplitShortcut(const std::optional<std::string>& shortcut) {
  std::vector<std::string> keys;
  if (!shortcut) return keys;
  std::string_view rest = *shortcut;
  // For "Ctrl++E" the passes give "Ctrl", an empty key that is dropped, then "E". With no plus
  // left, substr takes the whole rest and the loop ends.
  while (!rest.empty()) {
    const auto plus = rest.find('+');
    const std::string_view key = rest.substr(0, plus);
    if (!key.empty()) keys.emplace_back(key);
    if (plus == std::string_view::npos) break;
    rest.remove_prefix(plus + 1);
  }
  return keys;
}

// The returned views point at string literals, so they stay valid after the call. A disabled row
// reports NotHovered even under the pointer.
std::array<std::string_view, 7> ItemVisualStates(const ItemState& s) {
  std::string_view role = "Default";
  switch (s.role) {
    case SideMenuItemRole::Default: role = "Default"; break;
    case SideMenuItemRole::Done: role = "Done"; break;
    case SideMenuItemRole::Continue: role = "Continue"; break;
    case SideMenuItemRole::Cancel: role = "Cancel"; break;
  }
  return {s.isEnabled && s.isPointerOver ? "Hovered" : "NotHovered",
          s.isLabelVisible && s.hasText ? "LabelVisible" : "LabelCollapsed",
          s.isToggled || s.isHighlighted ? "ToggledOn" : "ToggledOff",
          s.isEnabled ? "Enabled" : "Disabled",
          s.shortcutKeysVisible ? "ShortcutKeysVisible" : "ShortcutKeysHidden",
          role,
          s.side == SideMenuSide::Right ? "Right" : "Left"};
}

}  // namespace SideMenuLayout
}  // namespace Korvane::Overlay::NewSideMenu
