/*
 * Checks the side menu's layout rules as plain functions: sizes, flags and indices go in, and
 * rectangles, plans or state names come out, so no live controls are needed. Measuring a stack
 * yields the index of the last row that fits, and the More menu plan takes such an index to decide
 * which items overflow. A separate sync step brings an observable list to a wanted content with
 * few changes. The remaining tests cover panel and sub-menu placement, label visibility, shortcut
 * keys and item states.
 */
#include <gtest/gtest.h>

#include <memory>

#include "AppLogic/Overlay/NewSideMenu/SideMenuLayout.h"
#include "AppLogic/UI.Controls/ObservableVector.h"

namespace Korvane::Overlay::NewSideMenu::SideMenuLayout {
namespace {

std::vector<StackChild> Rows(std::initializer_list<double> heights, double width = 100) {
  std::vector<StackChild> rows;
  for (double h : heights) rows.push_back({{width, h}, false});
  return rows;
}
// ArrangeStack gets sizes without collapsed flags, so a collapsed row is passed as a zero size,
// which takes no height.
std::vector<Size> Desired(const std::vector<StackChild>& rows) {
  std::vector<Size> sizes;
  for (const StackChild& r : rows) sizes.push_back(r.collapsed ? Size{} : r.desired);
  return sizes;
}

// Measure and arrange decide separately which rows fit, so each case runs both on the same rows
// and height and then compares them. If they disagreed, an item could be missing from the menu and
// from More as well.
TEST(NonClippingStackPanelLayoutTest, MeasureCountsTheRowsArrangeShows) {
  struct Case {
    const char* name;
    std::vector<StackChild> rows;
    double height;
    // Counts rows that are not collapsed, from zero. -1 means that no row fits; nullopt means that
    // there was no height to judge by, so the earlier index should stand.
    std::optional<int> lastVisibleChildIndex;
    double desiredHeight;
    std::vector<double> ys;  // per row, kHiddenY for a hidden one
  };
  auto withCollapsed = Rows({40, 40, 40});
  withCollapsed[1].collapsed = true;
  // Rows are taken while the running sum stays within the height, the limit included: 40 + 40
  // fills 80 exactly and both show. With 40, 100, 20 in 70, the second row would reach 140, so the
  // third stays hidden although 40 + 20 would fit. In the collapsed case 40 + 0 + 40 = 80 fits in
  // 85, and the index is 1 although the last shown row is at position 2.
  const Case cases[] = {
      {"four 40 high in 130: three fit", Rows({40, 40, 40, 40}), 130, 2, 120, {0, 40, 80, kHiddenY}},
      // A later, smaller row is not counted: it would be neither shown nor in the More menu.
      {"40, 100, 20 in 70: counting stops at the first that does not fit", Rows({40, 100, 20}), 70, 0, 40,
       {0, kHiddenY, kHiddenY}},
      {"a collapsed row is not counted and takes no height", withCollapsed, 85, 1, 80, {0, 40, 40}},
      {"exactly full", Rows({40, 40}), 80, 1, 80, {0, 40}},
      {"nothing fits", Rows({40}), 30, -1, 0, {kHiddenY}},
      {"no rows", {}, 100, -1, 0, {}},
      {"no height keeps the last index and hides every row", Rows({40, 40}), 0, std::nullopt, 0,
       {kHiddenY, kHiddenY}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const StackMeasure m = MeasureStack(c.height, c.rows);
    EXPECT_EQ(m.lastVisibleChildIndex, c.lastVisibleChildIndex);
    EXPECT_EQ(m.size.height, c.desiredHeight);
    const auto [size, rects] = ArrangeStack({100, c.height}, Desired(c.rows), false);
    ASSERT_EQ(rects.size(), c.ys.size());
    for (std::size_t i = 0; i < rects.size(); ++i) {
      EXPECT_EQ(rects[i].y, c.ys[i]) << "row " << i;
      // A hidden row is given an empty rectangle out of view, not just another y.
      if (c.ys[i] == kHiddenY) {
        EXPECT_EQ(rects[i], (Rect{0, kHiddenY, 0, 0})) << "row " << i;
      }
    }
    // Measure's count and arrange's shown rows agree (collapsed rows aside).
    int shown = 0;
    // A collapsed row gets an ordinary y, 40 in the case above, so it has to be left out here or
    // the count would be one too high.
    for (std::size_t i = 0; i < rects.size(); ++i)
      if (rects[i].y != kHiddenY && !c.rows[i].collapsed) ++shown;
    if (c.lastVisibleChildIndex) {
      EXPECT_EQ(shown, *c.lastVisibleChildIndex + 1);
    }
  }
}

TEST(NonClippingStackPanelLayoutTest, RightAlignedRowsStandAtTheRightEdge) {
  const Size row{150, 40};
  const auto [size, rects] = ArrangeStack({200, 100}, std::span(&row, 1), true);
  EXPECT_EQ(rects[0], (Rect{50, 0, 150, 40}));
  // The stack claims the full width it was given, 200, but only the height of its rows, 40 out of
  // 100.
  EXPECT_EQ(size, (Size{200, 40}));
  EXPECT_EQ(ArrangeStack({200, 100}, std::span(&row, 1), false).second[0].x, 0);
}

TEST(SideMenuPanelLayoutTest, ContentIsCentredBelowTheHeaderAndAboveTheFooter) {
  struct Case {
    const char* name;
    double height, header, content, footer;
    double contentY;
  };
  // The content is centred on the whole height, (600 - 100) / 2 = 250, then moved down to the
  // header's end if it starts above it, then up if it would run into the footer. The last step
  // wins: in the fourth case the centre gives 125 and the header 200, but the footer allows at
  // most 400 - 100 - 150 = 150, so the content overlaps the header by 50.
  const Case cases[] = {
      {"centred", 600, 50, 100, 50, 250},
      {"pushed below the header", 600, 50, 500, 50, 50},
      {"tall header", 600, 300, 100, 50, 300},
      {"above the footer wins over below the header", 400, 200, 150, 100, 150},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const PanelRects r = ArrangePanel({80, c.height}, c.header, c.content, c.footer);
    EXPECT_EQ(r.content, (Rect{0, c.contentY, 80, c.content}));
    EXPECT_EQ(r.header, (Rect{0, 0, 80, c.header}));
    EXPECT_EQ(r.footer, (Rect{0, c.height - c.footer, 80, c.footer}));
  }
  EXPECT_EQ(PanelContentAvailableHeight(600, 50, 50), 500);
  // Header and footer together need 100 of 80; the result stops at zero instead of going negative.
  EXPECT_EQ(PanelContentAvailableHeight(80, 50, 50), 0);
}

TEST(MoreMenuPlanTest, OverflowForcedItemsAndThePlaceholder) {
  struct Case {
    const char* name;
    MoreMenuInput in;
    bool showMore;
    // Indices into the full item list, in the order in which More shows them: overflowing items
    // first, then forced ones.
    std::vector<int> more;
    bool showPlaceholder;
  };
  const std::vector<bool> six(6, false);
  // A forced item takes no row in the section, so the last visible index counts the others only.
  // With item 2 forced, the rows are 0, 1, 3, 4, 5: index 4 means that all five fit, and index 2
  // means that 3 is the last one shown, leaving 4 and 5 to overflow.
  std::vector<bool> sixOneForced = six;
  sixOneForced[2] = true;
  const std::vector<bool> eight(8, false);
  // The plan depends on what is on screen now, because the More button and the placeholder use
  // rows themselves. With five of six shown above a visible More, hiding the button frees the row
  // the sixth needs, so the button goes although the list still names item 5. An overflowing
  // selected item moves from the list to the placeholder: with eight items, index 3 and item 6
  // selected, More holds 4, 5, 7. If the placeholder is already visible and the item is the first
  // to overflow, it takes the placeholder's row instead.
  const Case cases[] = {
      {"six, four fit: the fifth and sixth in More", {.hasItems = true, .forceToMoreMenu = six, .lastVisibleChildIndex = 3},
       true, {4, 5}, false},
      {"six, five fit: the sixth in More", {.hasItems = true, .forceToMoreMenu = six, .lastVisibleChildIndex = 4}, true,
       {5}, false},
      {"six, all fit", {.hasItems = true, .forceToMoreMenu = six, .lastVisibleChildIndex = 5}, false, {}, false},
      {"five shown above a visible More: the sixth takes its row",
       {.hasItems = true, .forceToMoreMenu = six, .lastVisibleChildIndex = 4, .moreButtonVisible = true}, false, {5},
       false},
      {"a forced item: More although all fit, the forced one last",
       {.hasItems = true, .forceToMoreMenu = sixOneForced, .lastVisibleChildIndex = 4}, true, {2}, false},
      {"a forced item behind overflow comes after it",
       {.hasItems = true, .forceToMoreMenu = sixOneForced, .lastVisibleChildIndex = 2}, true, {4, 5, 2}, false},
      {"a sub-menu shows forced items in place",
       {.hasItems = true, .forceToMoreMenu = sixOneForced, .lastVisibleChildIndex = 5, .isSubMenuSection = true}, false,
       {}, false},
      {"eight, the seventh selected, four fit: the placeholder shows it",
       {.hasItems = true, .forceToMoreMenu = eight, .lastVisibleChildIndex = 3, .selectedIndex = 6,
        .hasSelectedItem = true},
       true, {4, 5, 7}, true},
      {"a shown placeholder stays while its item is not the first overflowing one",
       {.hasItems = true, .forceToMoreMenu = eight, .lastVisibleChildIndex = 3, .moreButtonVisible = true,
        .placeholderVisible = true, .selectedIndex = 5, .hasSelectedItem = true},
       true, {4, 6, 7}, true},
      {"and goes when it is: the item takes the freed row",
       {.hasItems = true, .forceToMoreMenu = eight, .lastVisibleChildIndex = 3, .moreButtonVisible = true,
        .placeholderVisible = true, .selectedIndex = 4, .hasSelectedItem = true},
       true, {5, 6, 7}, false},
      {"a collapsed placeholder shows for the first overflowing item too",
       {.hasItems = true, .forceToMoreMenu = eight, .lastVisibleChildIndex = 3, .selectedIndex = 4,
        .hasSelectedItem = true},
       true, {5, 6, 7}, true},
      {"nothing fits: the placeholder shows the selected item",
       {.hasItems = true, .forceToMoreMenu = {false, false}, .lastVisibleChildIndex = -1, .selectedIndex = 0,
        .hasSelectedItem = true},
       true, {1}, true},
      {"a selected item of a sub-menu never shows in the placeholder",
       {.hasItems = true, .forceToMoreMenu = eight, .lastVisibleChildIndex = 3, .hasSelectedItem = true}, true,
       {4, 5, 6, 7}, false},
      {"a shown selected item needs no placeholder",
       {.hasItems = true, .forceToMoreMenu = eight, .lastVisibleChildIndex = 3, .selectedIndex = 1,
        .hasSelectedItem = true},
       true, {4, 5, 6, 7}, false},
      {"no items: More shows, empty", {.hasItems = false}, true, {}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const MoreMenuPlan plan = PlanMoreMenu(c.in);
    EXPECT_EQ(plan.showMoreButton, c.showMore);
    EXPECT_EQ(plan.moreItems, c.more);
    EXPECT_EQ(plan.showPlaceholder, c.showPlaceholder);
  }
}

TEST(MoreMenuPlanTest, ChildrenFollowWithoutARebuild) {
  UI::Controls::ObservableVector<int> children;
  std::vector<std::string> changes;
  auto sub = children.VectorChanged.Subscribe([&](auto&, const UI::Controls::VectorChangedEventArgs& e) {
    // Anything but an insertion is logged as a minus, so a reset or a replacement would show up as
    // an unexpected entry.
    changes.push_back((e.GetCollectionChange() == UI::Controls::CollectionChange::ItemInserted ? "+" : "-") +
                      std::to_string(e.Index()));
  });
  SyncChildren(children, std::vector<int>{5, 6});
  // Both insertions are at 0, so the list is filled from the back: 6 goes in first, then 5 in
  // front of it.
  EXPECT_EQ(changes, (std::vector<std::string>{"+0", "+0"}));
  changes.clear();
  // 4 joins, 6 leaves: one removal, one insertion at the front; 5 keeps its place.
  SyncChildren(children, std::vector<int>{4, 5});
  // The removal comes first, while 6 is still at index 1; after the insertion it would be at 2.
  EXPECT_EQ(changes, (std::vector<std::string>{"-1", "+0"}));
  ASSERT_EQ(children.Count(), 2u);
  EXPECT_EQ(children[0], 4);
  EXPECT_EQ(children[1], 5);
  changes.clear();
  SyncChildren(children, std::vector<int>{4, 5});
  // Syncing to the same content must raise no event, so repeated layout passes leave the children
  // alone.
  EXPECT_TRUE(changes.empty());
}

TEST(SubMenuPlacementTest, LevelWithItsEntryOrPinnedToTheBottom) {
  struct Case {
    const char* name;
    SubMenuPlacementInput in;
    Point position;
    bool alignedToBottom;
  };
  // The position lies 8 above the frame's top. Level with its entry, the frame starts at 100 + 40
  // = 140, which gives 132. In the second case it would start at 480 and end at 680, past 600, so
  // its bottom is held at 592: 592 - 200 - 8 = 384. A frame of 584 in 600 gives exactly 0, and in
  // 300 the same sum gives -300, which is raised to 0.
  const Case cases[] = {
      {"level with the entry: frame top at 140", {600, {0, 100}, 40, {200, 200}, 300, SideMenuSide::Left}, {40, 132},
       false},
      {"reaching past the bottom: pinned 8 above it", {600, {0, 100}, 380, {200, 200}, 300, SideMenuSide::Left},
       {40, 384}, true},
      {"at the height limit: at the container's top", {600, {0, 100}, 40, {200, 584}, 300, SideMenuSide::Left}, {40, 0},
       true},
      {"taller than the container: never above its top", {300, {0, 100}, 0, {200, 584}, 300, SideMenuSide::Left},
       {40, 0}, true},
      {"right side: 80 right of the section's left edge", {600, {500, 100}, 40, {180, 200}, 300, SideMenuSide::Right},
       {580, 132}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const SubMenuPlacement p = PlaceSubMenu(c.in);
    EXPECT_EQ(p.position, c.position);
    EXPECT_EQ(p.alignedToBottom, c.alignedToBottom);
  }
  // Leaves 8 at the top and 8 at the bottom, 600 - 16; with no container height known there is no
  // limit at all.
  EXPECT_EQ(SubMenuMaxHeight(600), 584);
  EXPECT_EQ(SubMenuMaxHeight(std::nullopt), std::nullopt);
}

TEST(SideMenuLabelsTest, ItemPolicy) {
  using M = LabelVisibilityMode;
  struct Case {
    const char* name;
    M mode;
    // canShow is a veto in every mode. canShowAll counts in Hovered mode, where it stands for the
    // whole section; the item's own hover is a separate flag.
    bool canShow, canShowAll, selected, hovered, shown;
  };
  // Hovered mode looks at the section: a hovered item without canShowAll stays unlabelled, while
  // the selected one is shown. HoveredItemOnly turns this round: the item's own hover counts and
  // canShowAll alone is not enough, but the selected item is still labelled.
  const Case cases[] = {
      {"always", M::Always, true, false, false, false, true},
      {"always, labels not allowed", M::Always, false, true, true, true, false},
      {"hovered: the selected item", M::Hovered, true, false, true, false, true},
      {"hovered: another item", M::Hovered, true, false, false, true, false},
      {"hovered, all allowed", M::Hovered, true, true, false, false, true},
      {"hovered, labels not allowed", M::Hovered, false, true, true, false, false},
      {"hovered item only: the hovered one", M::HoveredItemOnly, true, true, false, true, true},
      {"hovered item only: another", M::HoveredItemOnly, true, true, false, false, false},
      {"hovered item only: the selected one", M::HoveredItemOnly, true, false, true, false, true},
      {"hovered item only, labels not allowed", M::HoveredItemOnly, false, false, true, true, false},
      {"never", M::Never, true, true, true, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(IsItemLabelVisible(c.mode, c.canShow, c.canShowAll, c.selected, c.hovered), c.shown);
  }
}

TEST(SideMenuLabelsTest, SectionPolicy) {
  using M = LabelVisibilityMode;
  struct Case {
    const char* name;
    M mode;
    bool allowed, anyHovered, moreHovered;
    SectionLabels labels;
  };
  // Compares field by field; a mismatch is reported for the case as a whole, without saying which
  // field differs.
  auto eq = [](const SectionLabels& a, const SectionLabels& b) {
    return a.moreButton == b.moreButton && a.placeholder == b.placeholder && a.canShowLabels == b.canShowLabels &&
           a.canShowAllLabels == b.canShowAllLabels;
  };
  // With a sub-menu open, canShowAllLabels may stay true, because canShowLabels is false and
  // overrules it for the items. In Hovered mode any hover brings out the More button's label; in
  // HoveredItemOnly it takes a hover on More itself. The placeholder keeps its label in both, as
  // it stands for the selected item.
  const Case cases[] = {
      {"always", M::Always, true, false, false, {true, true, true, true}},
      {"a sub-menu open hides them all", M::Always, false, true, true, {false, false, false, true}},
      {"hovered, nothing hovered: the placeholder only", M::Hovered, true, false, false, {false, true, true, false}},
      {"hovered, something hovered", M::Hovered, true, true, false, {true, true, true, true}},
      {"hovered item only, More hovered", M::HoveredItemOnly, true, true, true, {true, true, true, true}},
      {"hovered item only, another hovered", M::HoveredItemOnly, true, true, false, {false, true, true, true}},
      {"never", M::Never, true, true, true, {false, false, false, false}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_TRUE(eq(SectionLabelPolicy(c.mode, c.allowed, c.anyHovered, c.moreHovered), c.labels));
  }
}

TEST(SideMenuLabelsTest, NativeSettingByNumberAnUnknownOneShowsAll) {
  using N = ModelCore::SideMenuLabelVisibilityMode;
  EXPECT_EQ(ToLabelVisibility(N::Always), LabelVisibilityMode::Always);
  EXPECT_EQ(ToLabelVisibility(N::Hovered), LabelVisibilityMode::Hovered);
  EXPECT_EQ(ToLabelVisibility(N::HoveredItemOnly), LabelVisibilityMode::HoveredItemOnly);
  EXPECT_EQ(ToLabelVisibility(N::Never), LabelVisibilityMode::Never);
  // A number outside the four known modes falls back to showing labels instead of failing.
  EXPECT_EQ(ToLabelVisibility(static_cast<N>(7)), LabelVisibilityMode::Always);
  EXPECT_EQ(ToDockingPosition(SideMenuSide::Right), DockingPosition::Right);
  EXPECT_EQ(ToDockingPosition(SideMenuSide::Left), DockingPosition::Left);
}

TEST(SideMenuItemTest, ShortcutKeys) {
  using Keys = std::vector<std::string>;
  EXPECT_EQ(SplitShortcut("Ctrl+Shift+E"), (Keys{"Ctrl", "Shift", "E"}));
  // The empty piece between two separators is dropped, so no blank key is drawn.
  EXPECT_EQ(SplitShortcut("Ctrl++E"), (Keys{"Ctrl", "E"}));
  EXPECT_EQ(SplitShortcut("E"), (Keys{"E"}));
  // An empty shortcut and a missing one both give no keys, not a single empty key.
  EXPECT_EQ(SplitShortcut(""), Keys{});
  EXPECT_EQ(SplitShortcut(std::nullopt), Keys{});
}

TEST(SideMenuItemTest, VisualStates) {
  using States = std::array<std::string_view, 7>;
  struct Case {
    const char* name;
    ItemState state;
    States states;
  };
  // The seven names have fixed places: hover, label, toggle, enabled, shortcut keys, role, side.
  // Highlighted and toggled both lead to ToggledOn. A visible label still needs text, and being
  // disabled suppresses the hover state but not the toggled one.
  const Case cases[] = {
      {"plain", {.hasText = true}, {"NotHovered", "LabelCollapsed", "ToggledOff", "Enabled", "ShortcutKeysHidden", "Default", "Left"}},
      {"hovered, label, shortcut",
       {.hasText = true, .isPointerOver = true, .isLabelVisible = true, .shortcutKeysVisible = true},
       {"Hovered", "LabelVisible", "ToggledOff", "Enabled", "ShortcutKeysVisible", "Default", "Left"}},
      {"highlighted without toggle is on", {.hasText = true, .isHighlighted = true, .side = SideMenuSide::Right},
       {"NotHovered", "LabelCollapsed", "ToggledOn", "Enabled", "ShortcutKeysHidden", "Default", "Right"}},
      {"no text keeps the label collapsed", {.hasText = false, .isLabelVisible = true, .role = SideMenuItemRole::Done},
       {"NotHovered", "LabelCollapsed", "ToggledOff", "Enabled", "ShortcutKeysHidden", "Done", "Left"}},
      {"a disabled item shows no hover",
       {.hasText = true, .isPointerOver = true, .isEnabled = false, .isToggled = true, .role = SideMenuItemRole::Cancel},
       {"NotHovered", "LabelCollapsed", "ToggledOn", "Disabled", "ShortcutKeysHidden", "Cancel", "Left"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Compares the whole array, so a state name in the wrong place fails just as a wrong name
    // does.
    EXPECT_EQ(ItemVisualStates(c.state), c.states);
  }
}

}  // namespace
}  // namespace Korvane::Overlay::NewSideMenu::SideMenuLayout
