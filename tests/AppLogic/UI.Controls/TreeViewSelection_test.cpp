/*
 * Checks selection in the tree view, from the rules that read a click or key to the states stored
 * for the nodes. The pointer, Shift anchor and expand or collapse rules are plain decisions tested
 * from tables. SelectedNodesDictionary spreads a state to children and parents, and the row view
 * model builds on such states, telling its two owners about changes. Stubs stand in for those
 * owners and record the calls, so the tests also pin how often, and in what order, they are told.
 */
#include <gtest/gtest.h>

#include "AppLogic/UI.Controls/KorvaTreeViewListViewModel.h"
#include "AppLogic/UI.Controls/SelectedNodesDictionary.h"
#include "AppLogic/UI.Controls/TreeViewSelectionRules.h"
#include "tests/AppLogic/UI.Controls/TreeFixtures.h"

namespace Korvane::UI::Controls {
namespace {

using namespace Testing;
using Platform::AppModel::PointerDeviceType;
using State = KorvaTreeViewListNodeSelectionState;

// Stands for a node the user cannot select, so that propagation from a parent has something to
// skip.
class DisabledNode : public KorvaTreeViewNode {
public:
  bool IsEnabled() const override { return false; }
};

// Counts calls only, which is enough to tell one event per operation from one per node.
struct TreeViewStub : IKorvaTreeView {
  void RaiseSelectionChanged() override { ++selectionChanged; }
  int selectionChanged = 0;
};

struct ListStub : IKorvaTreeViewList {
  void NotifyContainerOfSelectionChange(const NodePtr& node, State state) override {
    // Writes the state as its number, so expected strings read "f1=2" for Selected and "f0=0" for
    // UnSelected.
    refreshed.push_back(Name(node) + "=" + std::to_string(static_cast<int>(state)));
  }
  void UpdateContainerGlyph(const NodePtr&) override {}
  bool IsInSingleSelectionMode() const override { return single; }
  // Can be switched in the middle of a test to change the mode of a view model that already has a
  // selection.
  bool single = false;
  std::vector<std::string> refreshed;
};

TEST(TreeViewSelectionTest, PointerRule) {
  using D = PointerDeviceType;
  struct Row {
    const char* name;
    D device;
    bool control, shift, additive, force, secondary, selected;
    // The first value is the state the clicked row ends up in, the second whether all other rows
    // are deselected.
    PointerSelectionDecision expected;
  };
  // The rows also fix which input wins. Force toggles and keeps the others whatever the device or
  // button. For touch, a right tap overrides the additive switch, and Control is ignored. A mouse
  // click on a selected row keeps it selected instead of toggling, unless Control is held.
  const Row rows[] = {
      {"mouse, not selected: alone", D::Mouse, false, false, false, false, false, false, {true, true}},
      {"mouse, selected: stays, others dropped", D::Mouse, false, false, false, false, false, true, {true, true}},
      {"mouse with Control adds", D::Mouse, true, false, false, false, false, false, {true, false}},
      {"mouse with Control removes", D::Mouse, true, false, false, false, false, true, {false, false}},
      {"touch, switch off: alone", D::Touch, false, false, false, false, false, false, {true, true}},
      {"pen, switch off, selected: stays alone", D::Pen, false, false, false, false, false, true, {true, true}},
      {"touch, switch on: adds", D::Touch, false, false, true, false, false, false, {true, false}},
      {"pen, switch on: removes", D::Pen, false, false, true, false, false, true, {false, false}},
      {"touch with Control, switch off: alone", D::Touch, true, false, false, false, false, false, {true, true}},
      {"touch with Control, switch off, selected", D::Touch, true, false, false, false, false, true, {true, true}},
      {"touch right tap, switch on: alone", D::Touch, false, false, true, false, true, false, {true, true}},
      {"force: toggles on, keeps others", D::Mouse, false, false, false, true, false, false, {true, false}},
      {"force: toggles off", D::Touch, false, false, false, true, true, true, {false, false}},
      {"mouse with Shift keeps others", D::Mouse, false, true, false, false, false, false, {true, false}},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.name);
    EXPECT_EQ(DecidePointerSelection({r.device, r.control, r.shift, r.additive, r.force, r.secondary, r.selected}),
              r.expected);
  }
}

// The anchor is the selected row nearest to the clicked one. From row 5, row 2 is 3 away and row
// 10 is 5 away, so 2 wins; from row 2, rows 1 and 3 are equally near and the lower one on screen,
// 3, is taken.
TEST(TreeViewSelectionTest, ShiftAnchor) {
  struct Row {
    const char* name;
    std::vector<bool> selected;
    std::int64_t row;
    std::int64_t anchor;
  };
  const Row rows[] = {
      {"nearer above wins", {0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 1}, 5, 2},
      {"equal distance goes down", {0, 1, 0, 1}, 2, 3},
      {"only below", {0, 0, 0, 1}, 0, 3},
      {"only above", {1, 0, 0, 0}, 3, 0},
      {"nothing selected: the row itself", {0, 0, 0}, 1, 1},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.name);
    auto isSelected = [&](std::int64_t i) { return bool(r.selected[static_cast<std::size_t>(i)]); };
    EXPECT_EQ(FindShiftRangeAnchor(r.row, std::int64_t(r.selected.size()), isSelected), r.anchor);
  }
}

TEST(TreeViewSelectionTest, Propagation) {
  auto disabled = std::make_shared<DisabledNode>();
  disabled->SetContent(std::string("off"));
  auto folder = E("folder", {N("a"), disabled, E("sub", {N("s0")})});
  auto root = Root({E("top", {folder, N("other")})});
  SelectedNodesDictionary map;
  auto state = [&](const char* name) { return map.GetSelectionState(Find(root, name).get()); };

  // Selecting a folder selects its enabled descendants at every level and marks its ancestors
  // partial, as "other" stays unselected. The disabled child is passed over, and that does not
  // keep the folder itself from being Selected.
  map.Set(folder, State::Selected);
  EXPECT_EQ(state("folder"), State::Selected);
  EXPECT_EQ(state("a"), State::Selected);
  EXPECT_EQ(state("s0"), State::Selected);
  EXPECT_EQ(map.GetSelectionState(disabled.get()), State::UnSelected);
  EXPECT_EQ(state("top"), State::PartialSelected);
  EXPECT_EQ(map.GetSelectionState(root.get()), State::PartialSelected);

  // Deselecting one child of a Selected parent with other selected children leaves it Selected.
  map.Set(Find(root, "a"), State::UnSelected);
  EXPECT_EQ(state("folder"), State::Selected);

  map.DeselectAll();
  map.Set(Find(root, "s0"), State::Selected);
  // Upward propagation gives only the partial state here: "s0" is the sole child of "sub", and
  // "sub" still does not become Selected.
  EXPECT_EQ(state("sub"), State::PartialSelected);
  EXPECT_EQ(state("top"), State::PartialSelected);
  map.Set(Find(root, "s0"), State::UnSelected);
  // Partial ancestors must vanish along with the last selected descendant; a leftover entry for
  // "sub" or "top" would make Any true.
  EXPECT_FALSE(map.Any());
}

TEST(TreeViewSelectionTest, SelectionChangedCountsAndSingleMode) {
  auto root = Root({N("a"), N("b"), N("c")});
  KorvaTreeViewListViewModel rows;
  TreeViewStub tree;
  ListStub list;
  rows.SetOwners(&list, &tree);
  rows.PrepareView(root);

  // Deselecting when nothing is selected must not raise the event.
  rows.DeselectAll();
  EXPECT_EQ(tree.selectionChanged, 0);
  rows.SelectNode(Find(root, "a"), true, false);
  rows.SelectNode(Find(root, "b"), true, false);
  EXPECT_EQ(tree.selectionChanged, 2);
  EXPECT_EQ(rows.SelectedNodes().size(), 2u);
  EXPECT_EQ(Name(rows.SelectedNodes()[0]), "a");  // the order they were added in
  list.single = true;
  // The last argument is false, which let "b" join "a" above, but single selection mode drops the
  // others anyway. Replacing two nodes by one raises a single event, which together with the
  // DeselectAll below brings the count from 2 to 4.
  rows.SelectNode(Find(root, "c"), true, false);
  ASSERT_EQ(rows.SelectedNodes().size(), 1u);
  rows.DeselectAll();
  EXPECT_EQ(tree.selectionChanged, 4);
  EXPECT_TRUE(rows.SelectedNodes().empty());
}

// A folder given along with some of its children does not pull in the rest, unlike selecting the
// folder through the dictionary's Set. It becomes Selected only when all its children are in the
// range, and is partial otherwise.
TEST(TreeViewSelectionTest, ARangeOverPartOfAFolderSelectsOnlyThoseChildren) {
  auto folder = E("folder", {N("f0"), N("f1"), N("f2")});
  auto root = Root({folder, N("z")});
  KorvaTreeViewListViewModel rows;
  rows.PrepareView(root);
  rows.SelectNodes({folder, Find(root, "f0"), Find(root, "f1")}, true, false);
  EXPECT_EQ(rows.GetSelectionState(folder.get()), State::PartialSelected);
  EXPECT_EQ(rows.GetSelectionState(Find(root, "f1").get()), State::Selected);
  EXPECT_EQ(rows.GetSelectionState(Find(root, "f2").get()), State::UnSelected);

  rows.DeselectAll();
  rows.SelectNodes({folder, Find(root, "f0"), Find(root, "f1"), Find(root, "f2")}, true, false);
  EXPECT_EQ(rows.GetSelectionState(folder.get()), State::Selected);
}

TEST(TreeViewSelectionTest, SetNodeSelectionStatesReplacesWithoutPropagation) {
  auto folder = E("folder", {N("f0"), N("f1")});
  auto root = Root({folder});
  KorvaTreeViewListViewModel rows;
  TreeViewStub tree;
  ListStub list;
  rows.SetOwners(&list, &tree);
  rows.PrepareView(root);
  // Selecting "f0" makes "folder" partial, which gives the later call an entry to replace that is
  // not in its own list.
  rows.SelectNode(Find(root, "f0"), true, false);
  // Drops what SelectNode has just recorded, so the checks below see only the effects of
  // SetNodeSelectionStates.
  list.refreshed.clear();
  tree.selectionChanged = 0;

  rows.SetNodeSelectionStates({{Find(root, "f0"), State::UnSelected}, {Find(root, "f1"), State::Selected}});
  EXPECT_EQ(rows.GetSelectionState(Find(root, "f0").get()), State::UnSelected);
  EXPECT_EQ(rows.GetSelectionState(Find(root, "f1").get()), State::Selected);
  // The folder lost its entry without a callback; no propagation made it partial again.
  EXPECT_EQ(rows.GetSelectionState(folder.get()), State::UnSelected);
  // Only the nodes passed in are reported, in the order given, and the selection event is not
  // raised.
  EXPECT_EQ(list.refreshed, (std::vector<std::string>{"f0=0", "f1=2"}));
  EXPECT_EQ(tree.selectionChanged, 0);
}

TEST(TreeViewSelectionTest, ExpandCollapseKeys) {
  using K = Platform::AppModel::VirtualKey;
  using A = ExpandCollapseAction;
  // "hidden" is not a row because "closed" is collapsed. "lazy" has no children but is marked as
  // having unrealized ones, so it must count as expandable, unlike "leaf".
  auto root = Root({E("open", {N("child")}), N("closed", {N("hidden")}), N("lazy"), N("leaf")});
  Find(root, "lazy")->SetHasUnrealizedChildren(true);
  KorvaTreeViewListViewModel rows;
  rows.PrepareView(root);
  struct Row {
    const char* name;
    const char* node;
    K key;
    bool rtl;
    A action;
    const char* target;
  };
  // One tree serves the whole table. That works because the function only decides: "open" is still
  // expanded for the rows after the one that answers Collapse. For a top-level row the parent is
  // the root, which is not shown as a row, so Left finds nothing to focus.
  const Row table[] = {
      {"Left on an expanded row collapses it", "open", K::Left, false, A::Collapse, "open"},
      {"Left on a child goes to its parent", "child", K::Left, false, A::FocusTarget, "open"},
      {"Left on a top-level collapsed row: nothing", "closed", K::Left, false, A::NotHandled, "-"},
      {"Right on a collapsed row expands it", "closed", K::Right, false, A::Expand, "closed"},
      {"Right on unrealized children expands", "lazy", K::Right, false, A::Expand, "lazy"},
      {"Right on an expanded row goes to its first child", "open", K::Right, false, A::FocusTarget, "child"},
      {"Right on a leaf: nothing", "leaf", K::Right, false, A::NotHandled, "-"},
      {"right to left: Right collapses", "open", K::Right, true, A::Collapse, "open"},
      {"right to left: Left expands", "closed", K::Left, true, A::Expand, "closed"},
      {"Up is the list's", "open", K::Up, false, A::NotHandled, "-"},
      {"Down is the list's", "open", K::Down, false, A::NotHandled, "-"},
  };
  for (const auto& r : table) {
    SCOPED_TRACE(r.name);
    auto decision = DecideExpandCollapse(rows, Find(root, r.node), r.key, r.rtl);
    EXPECT_EQ(decision.action, r.action);
    // An unhandled key must also leave the target null, which Name writes as "-".
    EXPECT_EQ(Name(decision.target), r.action == A::NotHandled ? "-" : r.target);
  }
  // Expanded now, with no child realized: Right finds no first child.
  Find(root, "lazy")->SetIsExpanded(true);
  EXPECT_EQ(DecideExpandCollapse(rows, Find(root, "lazy"), K::Right, false).action, A::NotHandled);
}

}  // namespace
}  // namespace Korvane::UI::Controls
