#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "AppLogic/Overlay/DockingPosition.h"
#include "AppLogic/Overlay/NewSideMenu/SideMenuItemRole.h"
#include "AppLogic/UI.Controls/PanelLayout.h"
#include "Core/EnumInfo.h"
#include "ModelCore/SideMenuLabelVisibilityMode.h"

namespace Korvane::Overlay::NewSideMenu {

// Which labels of a side menu show.
enum class LabelVisibilityMode : std::int32_t {
  Always = 0,
  Hovered = 1,
  HoveredItemOnly = 2,
  Never = 3,
};

// The edge a side menu stands at.
enum class SideMenuSide : std::int32_t {
  Left = 0,
  Right = 1,
};

// The native label setting as the menus read it; a number outside the four shows every label.
LabelVisibilityMode ToLabelVisibility(ModelCore::SideMenuLabelVisibilityMode mode);
DockingPosition ToDockingPosition(SideMenuSide side);

// The rules by which the side menu's controls lay out, decide their overflow and their labels,
// without a widget. Sizes are in device-independent pixels, taken from the last layout pass.
namespace SideMenuLayout {

// The panels' own sizes and rectangles.
using Size = UI::Controls::PanelLayout::Size;
using Rect = UI::Controls::PanelLayout::Rect;
struct Point {
  double x = 0;
  double y = 0;
  friend bool operator==(const Point&, const Point&) = default;
};

// Where a row that does not fit goes: far out of sight, yet still counted by its section. Far below
// any window, and low enough that a rectangle there cannot overflow a widget's int coordinates.
constexpr double kHiddenY = 1 << 24;

// ---- The item rows (NonClippingStackPanel) ----

struct StackChild {
  Size desired;  // measured with the available width and an unbounded height
  bool collapsed = false;
};
struct StackMeasure {
  Size size;
  // The rows that fitted, minus one; none when the pass had no height (the old value stays).
  std::optional<int> lastVisibleChildIndex;
};
// Counts rows until the first that does not fit: the rows arrange shows, so every row is either
// shown or in the More menu.
StackMeasure MeasureStack(double availableHeight, std::span<const StackChild> children);
// Each child's rectangle, and the panel's answer. Collapsed children come with a zero size.
std::pair<Size, std::vector<Rect>> ArrangeStack(Size finalSize, std::span<const Size> desired, bool alignRight);

// ---- A whole menu: header, content, footer (SideMenuPanel) ----

struct PanelRects {
  Rect header, content, footer;
};
// The height the content is measured with.
double PanelContentAvailableHeight(double availableHeight, double headerHeight, double footerHeight);
// The content is centred, kept below the header and above the footer; above the footer wins.
PanelRects ArrangePanel(Size finalSize, double headerHeight, double contentHeight, double footerHeight);

// ---- The More menu of a section ----

struct MoreMenuInput {
  bool hasItems = false;               // the section has an item collection
  std::vector<bool> forceToMoreMenu = {};  // per item, in order
  int lastVisibleChildIndex = 0;       // of the list's last measure
  bool moreButtonVisible = false;      // now
  bool placeholderVisible = false;     // now
  std::optional<int> selectedIndex = std::nullopt;  // of the selected item among the items; none when not one of them
  bool hasSelectedItem = false;        // a selected item is set (it may live elsewhere)
  bool isSubMenuSection = false;
};
struct MoreMenuPlan {
  bool showMoreButton = false;
  std::vector<int> moreItems;  // indices into the items, in the More menu's order
  bool showPlaceholder = false;
};
// What the section shows below its list. Once shown, the placeholder hides again only when its item
// has become the first overflowing one, so that it takes the row the placeholder frees.
MoreMenuPlan PlanMoreMenu(const MoreMenuInput& input);

// Brings `current` into line with `target` with the fewest moves: what is no longer wanted goes,
// new entries come first in target order, the rest keep their places. `Vector` is an observable
// vector; its notifications are the only ones raised.
template <typename Vector, typename T>
void SyncChildren(Vector& current, const std::vector<T>& target) {
  for (std::uint32_t i = current.Count(); i-- > 0;) {
    bool wanted = false;
    for (const T& t : target) wanted = wanted || t == current.GetAt(i);
    if (!wanted) current.RemoveAt(i);
  }
  for (auto it = target.rbegin(); it != target.rend(); ++it)
    if (!current.Contains(*it)) current.InsertAt(0, *it);
}

// ---- Sub-menus ----

constexpr double kSubSectionHorizontalOffset = 40;
constexpr double kSubMenuMarginTop = 8;
constexpr double kSubMenuMarginBottom = 8;

struct SubMenuPlacementInput {
  double containerHeight = 0;
  Point origin;           // the opening section's top-left corner in the container
  double itemTop = 0;     // the opened entry's top within its section
  Size subMenu;           // the sub-menu's actual size, margins excluded
  double sectionWidth = 0;
  SideMenuSide side = SideMenuSide::Left;
};
struct SubMenuPlacement {
  Point position;  // of the margin box, in the container
  bool alignedToBottom = false;
};
// Level with its entry, or pinned to the container's bottom when it would reach past it (never
// above the container's top); it overlaps its section but for a strip at the menu's outer edge.
SubMenuPlacement PlaceSubMenu(const SubMenuPlacementInput& input);
// The tallest a sub-menu may be; none without a container.
std::optional<double> SubMenuMaxHeight(std::optional<double> containerHeight);

// ---- Labels ----

// Whether one row of a list shows its label.
bool IsItemLabelVisible(LabelVisibilityMode mode, bool canShowLabels, bool canShowAllLabels, bool isSelected,
                        bool isHovered);

struct SectionLabels {
  bool moreButton = false;
  bool placeholder = false;
  bool canShowLabels = false;
  bool canShowAllLabels = false;
};
// `labelsAllowed`: no item of the menu and no sub-menu of this section is open.
SectionLabels SectionLabelPolicy(LabelVisibilityMode mode, bool labelsAllowed, bool anyItemHoveredInMenu,
                                 bool moreButtonHovered);

// ---- One row ----

// The keys of a shortcut as chips: "Ctrl+Shift+E" is three, "Ctrl++E" two, none none.
std::vector<std::string> SplitShortcut(const std::optional<std::string>& shortcut);

struct ItemState {
  bool hasText = false;  // label, shortcut or secondary text
  bool isPointerOver = false;
  bool isEnabled = true;
  bool isLabelVisible = false;
  bool isToggled = false;
  bool isHighlighted = false;
  bool shortcutKeysVisible = false;
  SideMenuItemRole role = SideMenuItemRole::Default;
  SideMenuSide side = SideMenuSide::Left;
};
// The visual states of a row, one per group, in the groups' order: hover, label, toggle, enabled,
// shortcut keys, role, side.
std::array<std::string_view, 7> ItemVisualStates(const ItemState& state);

}  // namespace SideMenuLayout
}  // namespace Korvane::Overlay::NewSideMenu

template <>
struct Korvane::EnumTable<Korvane::Overlay::NewSideMenu::LabelVisibilityMode> {
  using E = Korvane::Overlay::NewSideMenu::LabelVisibilityMode;
  static constexpr std::string_view TypeName = "Korvane.Overlay.NewSideMenu.LabelVisibilityMode";
  static constexpr std::array<EnumMember<E>, 4> Members{{
      {E::Always, "Always"},
      {E::Hovered, "Hovered"},
      {E::HoveredItemOnly, "HoveredItemOnly"},
      {E::Never, "Never"},
  }};
  static constexpr E Last = E::Never;
};

template <>
struct Korvane::EnumTable<Korvane::Overlay::NewSideMenu::SideMenuSide> {
  using E = Korvane::Overlay::NewSideMenu::SideMenuSide;
  static constexpr std::string_view TypeName = "Korvane.Overlay.NewSideMenu.SideMenuSide";
  static constexpr std::array<EnumMember<E>, 2> Members{{
      {E::Left, "Left"},
      {E::Right, "Right"},
  }};
  static constexpr E Last = E::Right;
};
