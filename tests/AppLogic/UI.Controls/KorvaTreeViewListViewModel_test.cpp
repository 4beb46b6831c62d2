/*
 * Checks that a flat list of rows follows a tree of nodes: the rows are the children of expanded
 * nodes in pre-order, without the root. The table and the single tests build a tree, call
 * PrepareView, edit the nodes and compare the resulting rows or the changes raised on the way. The
 * last part edits random trees and compares the view model with a plain recursive walk, with a
 * shadow list built from the change events, and with what the nodes report about observer,
 * handlers and depth.
 */
#include "AppLogic/UI.Controls/KorvaTreeViewListViewModel.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <random>
#include <unordered_set>

#include "tests/AppLogic/UI.Controls/TreeFixtures.h"

namespace Korvane::UI::Controls {
namespace {

using namespace Testing;

// One row per edge case of following the tree: the tree, what is done to it, the rows after.
struct RowCase {
  const char* name;
  std::function<NodePtr()> tree;
  std::function<void(const NodePtr& root, KorvaTreeViewListViewModel&)> change;
  const char* rows;
  // Left empty, it demands that the change raises no expanding or collapsed event, so a case that
  // expects some must list them in order.
  std::vector<std::string> events = {};
};

TEST(KorvaTreeViewListViewModelTest, FollowsTheTree) {
  // Child indices and row indices differ once a sibling is expanded. In the p tree child 2 is row
  // 6, because p, p0, p1 and the three rows below p1 come before it. Clearing an expanded node
  // other than the root gives collapsed, expanding, collapsed: the rows go, the node is expanded
  // again, and having no children it ends collapsed. The root skips the last step.
  const RowCase cases[] = {
      {"PrepareView lays out expanded children in pre-order",
       [] { return Root({E("c0", {N("c0.0"), N("c0.1")}), N("c1")}); }, [](auto&, auto&) {}, "c0 c0.0 c0.1 c1"},
      {"expanding puts children and an expanded grandchild's children below the row",
       [] { return Root({N("a"), N("b"), N("c"), N("d"), N("r", {N("r0"), E("r1", {N("r1.0")}), N("r2")}), N("z")}); },
       [](const NodePtr& root, auto&) { Find(root, "r")->SetIsExpanded(true); }, "a b c d r r0 r1 r1.0 r2 z",
       {"expanding r"}},
      {"collapsing keeps the children's own expansion for the next expand",
       [] { return Root({E("a", {E("a0", {N("a0.0")}), N("a1")}), N("b")}); },
       [](const NodePtr& root, auto&) {
         // The check in the middle shows that a0 keeps its own flag while its row is gone, which
         // is why a0.0 returns when a is expanded again.
         Find(root, "a")->SetIsExpanded(false);
         EXPECT_TRUE(Find(root, "a0")->IsExpanded());
         Find(root, "a")->SetIsExpanded(true);
       },
       "a a0 a0.0 a1 b", {"collapsed a", "expanding a"}},
      {"removing child 2 after an expanded child 1 with 3 visible descendants",
       [] { return Root({E("p", {N("p0"), E("p1", {N("x"), N("y"), N("z")}), N("p2"), N("p3")})}); },
       [](const NodePtr& root, auto&) { Find(root, "p")->Children().RemoveAt(2); }, "p p0 p1 x y z p3"},
      {"clearing the root removes every row and re-expands it",
       [] { return Root({E("a", {N("a0")}), N("b")}); }, [](const NodePtr& root, auto&) { root->Children().Clear(); }, "",
       {"collapsed root", "expanding root"}},
      {"clearing an expanded top-level node's children collapses it at the end",
       [] { return Root({E("a", {E("a0", {N("a0.0")}), N("a1")}), N("b")}); },
       [](const NodePtr& root, auto&) { Find(root, "a")->Children().Clear(); }, "a b",
       {"collapsed a", "expanding a", "collapsed a"}},
      {"a reset of the last child of a non-last top-level node ends before the next top-level row",
       [] { return Root({E("a", {N("a0"), E("a1", {N("x"), N("y")})}), N("b")}); },
       [](const NodePtr& root, auto&) { Find(root, "a1")->Children().Clear(); }, "a a0 a1 b",
       {"collapsed a1", "expanding a1", "collapsed a1"}},
      {"inserting into a collapsed node adds no row", [] { return Root({N("a", {N("a0")}), N("b")}); },
       [](const NodePtr& root, auto&) { Find(root, "a")->Children().Append(N("a1")); }, "a b"},
      {"inserting an expanded subtree brings its visible rows",
       [] { return Root({E("a", {N("a0")}), N("b")}); },
       [](const NodePtr& root, auto&) { Find(root, "a")->Children().InsertAt(0, E("n", {N("n0"), N("n1")})); },
       "a n n0 n1 a0 b"},
      {"inserting after an expanded sibling goes below its subtree",
       [] { return Root({E("a", {E("a0", {N("x")}), N("a1")})}); },
       [](const NodePtr& root, auto&) { Find(root, "a")->Children().InsertAt(1, N("new")); }, "a a0 x new a1"},
      {"replacing a child shows the new one in its place",
       [] { return Root({N("a"), E("b", {N("b0")}), N("c")}); },
       [](const NodePtr& root, auto&) { root->Children().SetAt(1, N("n")); }, "a n c"},
      {"PrepareView with a new root removes the old rows first",
       [] { return Root({E("a", {N("a0")})}); },
       [](const NodePtr&, KorvaTreeViewListViewModel& rows) { rows.PrepareView(Root({N("x"), N("y")})); }, "x y"},
      {"removing a node that is not a row changes no row",
       [] { return Root({N("a", {N("a0"), N("a1")}), N("b")}); },
       [](const NodePtr& root, auto&) { Find(root, "a")->Children().RemoveAt(1); }, "a b"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto root = c.tree();
    KorvaTreeViewListViewModel rows;
    rows.PrepareView(root);
    RowRecorder recorder(rows);
    c.change(root, rows);
    EXPECT_EQ(Rows(rows), c.rows);
    EXPECT_EQ(recorder.events, c.events);
  }
}

TEST(KorvaTreeViewListViewModelTest, CollapseAndExpandRaiseOneChangePerRow) {
  auto root = Root({N("a"), E("f", {E("f0", {N("x"), N("y")}), N("f1"), N("f2", {N("hidden")})}), N("z")});
  KorvaTreeViewListViewModel rows;
  rows.PrepareView(root);
  RowRecorder recorder(rows);
  auto folder = Find(root, "f");
  // Taken before the collapse, while f still has rows below it. The child of f2 is not counted,
  // since f2 is collapsed.
  std::uint32_t visible = KorvaTreeViewListViewModel::GetExpandedDescendantCount(*folder);
  ASSERT_EQ(visible, 5u);  // f0 x y f1 f2

  folder->SetIsExpanded(false);
  EXPECT_EQ(recorder.removed, 5);
  EXPECT_EQ(recorder.inserted + recorder.changed + recorder.resets, 0);
  EXPECT_EQ(recorder.events, (std::vector<std::string>{"collapsed f"}));

  // Without this the five removals and the collapsed event of the first half would mix with the
  // expansion.
  recorder.Reset();
  folder->SetIsExpanded(true);
  EXPECT_EQ(recorder.inserted, 5);
  EXPECT_EQ(recorder.removed + recorder.changed + recorder.resets, 0);
  EXPECT_EQ(recorder.events, (std::vector<std::string>{"expanding f"}));
  EXPECT_EQ(Rows(rows), "a f f0 x y f1 f2 z");
}

TEST(KorvaTreeViewListViewModelTest, ResetOfAnExpandedTopLevelNodeCounts) {
  auto root = Root({E("a", {E("a0", {N("x")}), N("a1")}), N("b")});
  KorvaTreeViewListViewModel rows;
  rows.PrepareView(root);
  RowRecorder recorder(rows);
  Find(root, "a")->Children().Clear();
  // a0, x and a1 go, while a itself stays a row. The expansion between the two collapses finds no
  // children left, so nothing is inserted.
  EXPECT_EQ(recorder.removed, 3);
  EXPECT_EQ(recorder.inserted, 0);
  EXPECT_EQ(recorder.resets, 0);
  EXPECT_EQ(recorder.events, (std::vector<std::string>{"collapsed a", "expanding a", "collapsed a"}));
}

TEST(KorvaTreeViewListViewModelTest, InsertIntoACollapsedNodeOnlyChangesHasChildren) {
  auto leaf = N("leaf");
  auto root = Root({leaf});
  KorvaTreeViewListViewModel rows;
  rows.PrepareView(root);
  RowRecorder recorder(rows);
  int hasChildrenChanges = 0;
  auto sub = leaf->PropertyChanged.Subscribe([&](auto&, const KorvaTreeViewNodePropertyChangedEventArgs& a) {
    if (a.Property == KorvaTreeViewNodeProperty::HasChildren) ++hasChildrenChanges;
  });
  leaf->Children().Append(N("c"));
  // leaf is collapsed, so its new child gets no row; the change shows in the node's HasChildren
  // alone.
  EXPECT_TRUE(recorder.changes.empty());
  EXPECT_EQ(hasChildrenChanges, 1);
}

TEST(KorvaTreeViewListViewModelTest, ClearingTheRootRaisesOneRemovalPerRow) {
  auto root = Root({E("a", {N("a0")}), N("b")});
  KorvaTreeViewListViewModel rows;
  rows.PrepareView(root);
  RowRecorder recorder(rows);
  root->Children().Clear();
  EXPECT_EQ(recorder.removed, 3);
  EXPECT_EQ(recorder.inserted + recorder.resets, 0);
  // A root left collapsed would give no rows to children added later, since rows come from
  // expanded nodes.
  EXPECT_TRUE(root->IsExpanded());
}

// The rows hold a node only while it is a row: once a collapse took its row out, the owner's tree
// alone keeps it (and its content) alive.
TEST(KorvaTreeViewListViewModelTest, RowsACollapseTakesOutLetTheirNodesGo) {
  struct Case {
    const char* name;
    std::function<void(const NodePtr& root)> letGo;
  };
  const Case cases[] = {
      {"the owner clears the tree", [](const NodePtr& root) { root->Children().Clear(); }},
      {"the owner clears the collapsed node", [](const NodePtr& root) { Find(root, "a")->Children().Clear(); }},
      {"the owner removes the collapsed node", [](const NodePtr& root) { root->Children().RemoveAt(0); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto root = Root({E("a", {E("a0", {N("x")}), N("a1")}), N("b")});
    KorvaTreeViewListViewModel rows;
    rows.PrepareView(root);
    auto content = std::make_shared<int>(7);
    Find(root, "x")->SetContent(content);
    std::weak_ptr<KorvaTreeViewNode> x = Find(root, "x"), a1 = Find(root, "a1");
    std::weak_ptr<int> xContent = content;
    // Gives up the test's own reference, so that an xContent still alive at the end means
    // something else holds the content.
    content.reset();

    // x and a1 stop being rows here, before the owner lets go. A reference the list kept from
    // their time as rows would show up as a pointer that has not expired.
    Find(root, "a")->SetIsExpanded(false);
    EXPECT_EQ(Rows(rows), "a b");
    c.letGo(root);
    EXPECT_TRUE(x.expired());
    EXPECT_TRUE(a1.expired());
    EXPECT_TRUE(xContent.expired());
  }
}

TEST(KorvaTreeViewListViewModelTest, BadRangeFailsAndChangesNothing) {
  auto root = Root({N("a"), N("b")});
  KorvaTreeViewListViewModel rows;
  rows.PrepareView(root);
  try {
    // The low index 1 lies above the high index 0. The call has to refuse before touching a row.
    rows.RemoveNodesAndDescendentsWithFlatIndexRange(1, 0);
    FAIL();
  } catch (const std::out_of_range& e) {
    EXPECT_STREQ(e.what(), "lowIndex");
  }
  EXPECT_EQ(Rows(rows), "a b");
}

TEST(KorvaTreeViewListViewModelTest, IndexOfNodeCacheAndNotFound) {
  auto root = Root({N("a"), N("b")});
  KorvaTreeViewListViewModel rows;
  rows.PrepareView(root);
  auto c = N("c");
  // Starts at a value that is neither a result nor the not-found mark, so the -1 below proves that
  // a failed search writes to it.
  std::int64_t index = 7;
  EXPECT_FALSE(rows.IndexOfNode(c.get(), index));
  EXPECT_EQ(index, -1);
  root->Children().InsertAt(0, c);  // a cached "not found" must not outlive the insertion
  EXPECT_TRUE(rows.IndexOfNode(c.get(), index));
  EXPECT_EQ(index, 0);
  // Inserting c in front moved b from row 1 to row 2, and removing c moves it back; a position
  // remembered across either edit would be wrong.
  EXPECT_EQ(rows.IndexOfNode(Find(root, "b").get()), 2);
  root->Children().RemoveAt(0);
  EXPECT_EQ(rows.IndexOfNode(Find(root, "b").get()), 1);
  rows.ClearLastFoundIndex();
  EXPECT_EQ(rows.IndexOfNode(c.get()), -1);
}

TEST(KorvaTreeViewListViewModelTest, RemovingAChildUnselectsItsParent) {
  // Two children, so that one remains after the removal: taking the last one would collapse p and
  // blur what caused the unselecting.
  auto parent = E("p", {N("a"), N("b")});
  auto root = Root({parent});
  KorvaTreeViewListViewModel rows;
  rows.PrepareView(root);
  rows.SelectNode(parent, true, false);
  ASSERT_EQ(rows.GetSelectionState(parent.get()), KorvaTreeViewListNodeSelectionState::Selected);
  parent->Children().RemoveAt(0);
  EXPECT_EQ(rows.GetSelectionState(parent.get()), KorvaTreeViewListNodeSelectionState::UnSelected);
}

// --- Invariant over random edits

class RandomTreeEditor {
public:
  // The seed fixes the sequence of edits, so the seed and step in a failure message lead back to
  // it. This holds for one standard library, as uniform_int_distribution may map numbers
  // differently in another.
  explicit RandomTreeEditor(unsigned seed) : _random(seed) {}

  // Builds a random subtree of at most budget nodes, itself included. With budget 30 and 4
  // children, a child gets (30 - 1) / 4 = 7, giving at most 1 + 4 * 7 = 29 nodes. A child's budget
  // is smaller than its parent's and a budget of 1 gives a leaf, so the recursion ends.
  NodePtr NewSubtree(int budget) {
    auto node = N("n" + std::to_string(_next++));
    _all.push_back(node);
    int children = budget > 1 ? Pick(0, std::min(budget - 1, 4)) : 0;
    for (int i = 0; i < children; ++i) node->Children().Append(NewSubtree(std::max(1, (budget - 1) / children)));
    node->SetIsExpanded(Chance(60));
    return node;
  }
  std::vector<NodePtr> NodesOf(const NodePtr& root) {
    std::vector<NodePtr> nodes{root};
    for (const auto& d : root->Descendants()) nodes.push_back(d);
    return nodes;
  }
  // Both ends are included and low must not exceed high, so no index can be picked from an empty
  // collection.
  int Pick(int low, int high) { return std::uniform_int_distribution<int>(low, high)(_random); }
  bool Chance(int percent) { return Pick(1, 100) <= percent; }
  template <typename T>
  const T& Any(const std::vector<T>& items) { return items[static_cast<std::size_t>(Pick(0, int(items.size()) - 1))]; }
  const std::vector<NodePtr>& All() const { return _all; }
  // Nodes only the editor still holds: no row keeps them, so no subscription can be left on them.
  void ForgetUnreferenced() {
    // The one reference is the entry in _all itself. A child of a detached node is still held by
    // its parent, so it can go only after that parent lets go.
    std::erase_if(_all, [](const NodePtr& node) { return node.use_count() == 1; });
  }

private:
  std::mt19937 _random;
  std::vector<NodePtr> _all;
  int _next = 0;
};

// The reference the rows are compared with. It adds the children but not the node passed in, so
// the root is no row, and a collapsed node hides its subtree whatever flags are set below.
void ExpectedRows(const NodePtr& node, std::vector<NodePtr>& out) {
  if (!node->IsExpanded()) return;
  for (const auto& child : node->Children()) {
    out.push_back(child);
    ExpectedRows(child, out);
  }
}

// A node counts as part of its own subtree, which the move step relies on to rule out a node as
// its own destination.
bool IsInSubtree(const NodePtr& node, const NodePtr& top) {
  for (NodePtr n = node; n; n = n->Parent())
    if (n == top) return true;
  return false;
}

std::string CheckInvariants(KorvaTreeViewListViewModel& rows, const NodePtr& root, const std::vector<NodePtr>& shadow,
                            RandomTreeEditor& editor) {
  std::vector<NodePtr> expected;
  ExpectedRows(root, expected);
  // Comes first because the loop below reads the rows by the expected indices, which a shorter
  // list would not have.
  if (rows.Count() != expected.size()) return "row count " + std::to_string(rows.Count()) + " != " + std::to_string(expected.size());
  for (std::uint32_t i = 0; i < expected.size(); ++i)
    if (rows.GetNodeAt(i) != expected[i]) return "row " + std::to_string(i) + " is " + Name(rows.GetNodeAt(i));
  // The list can be right while its notifications are wrong. shadow was built from the events
  // alone, so a missing, extra or misplaced change shows here.
  if (shadow != expected) return "the rows built from the changes differ";
  std::unordered_set<const KorvaTreeViewNode*> isRow;
  for (const auto& n : expected) isRow.insert(n.get());
  for (const auto& n : editor.All()) {
    // The rows follow their nodes and the root through the node's one observer, and nothing else.
    // A node a collapse took out may still be followed for a while, but is no row.
    if ((isRow.contains(n.get()) || n == root) && !n->Observer()) return Name(n) + " is not followed";
    if (rows.IsRow(n.get()) != isRow.contains(n.get())) return Name(n) + (isRow.contains(n.get()) ? " is no row" : " is a row");
    if (n->ChildrenChanged.HandlerCount() != 0 || n->PropertyChanged.HandlerCount() != 0)
      return Name(n) + " has handlers left";
    if (auto parent = n->Parent(); parent && n->Depth() != parent->Depth() + 1) return Name(n) + " has a wrong depth";
  }
  if (root->Depth() != -1) return "the root has a depth";
  // The samples come from the nodes still held, rows or not, so the search can be asked for hits
  // and misses. They draw from the editor's generator, so changing their number changes the later
  // edits of a seed.
  for (int probe = 0; probe < 5; ++probe) {
    const NodePtr& n = editor.Any(editor.All());
    auto it = std::find(expected.begin(), expected.end(), n);
    std::int64_t linear = it == expected.end() ? -1 : it - expected.begin();
    if (rows.IndexOfNode(n.get()) != linear) return "IndexOfNode of " + Name(n) + " differs from a linear search";
  }
  return {};
}

TEST(KorvaTreeViewListViewModelTest, RowsFollowRandomEditsOfTheTree) {
  for (unsigned seed : {1u, 7u, 42u, 1234u, 99991u}) {
    RandomTreeEditor editor(seed);
    NodePtr root = editor.NewSubtree(30);
    auto owned = std::make_unique<KorvaTreeViewListViewModel>();
    KorvaTreeViewListViewModel& rows = *owned;
    std::vector<NodePtr> shadow;
    // Subscribed before PrepareView, so shadow starts empty and receives the first layout as
    // changes too.
    auto sub = rows.VectorChanged.Subscribe([&](KorvaTreeViewListViewModel& r, const VectorChangedEventArgs& a) {
      auto at = shadow.begin() + a.Index();
      switch (a.GetCollectionChange()) {
        // Reads the row during the event, so an insertion must be raised when the node is already
        // at the reported index and before further edits shift it.
        case CollectionChange::ItemInserted: shadow.insert(at, r.GetNodeAt(a.Index())); break;
        case CollectionChange::ItemRemoved: shadow.erase(at); break;
        case CollectionChange::ItemChanged: *at = r.GetNodeAt(a.Index()); break;
        case CollectionChange::Reset: shadow.clear(); break;
      }
    });
    rows.PrepareView(root);
    for (int step = 0; step < 2000; ++step) {
      auto nodes = editor.NodesOf(root);
      const NodePtr& target = editor.Any(nodes);
      int op = editor.Pick(0, 99);
      std::string what;
      // From 400 nodes on, an insert draw falls through to the next branch and removes instead,
      // raising the share of removals from 20 to 45 in 100. The bound is soft: an insert at 399
      // nodes can add 12.
      if (op < 25 && nodes.size() < 400) {
        what = "insert";
        target->Children().InsertAt(static_cast<std::uint32_t>(editor.Pick(0, int(target->Children().Count()))),
                                    editor.NewSubtree(editor.Pick(1, 12)));
      } else if (op < 45) {
        what = "remove";
        if (target->Children().Count())
          target->Children().RemoveAt(static_cast<std::uint32_t>(editor.Pick(0, int(target->Children().Count()) - 1)));
      } else if (op < 48) {
        what = "clear";
        target->Children().Clear();
      } else if (op < 55) {
        what = "set at";
        if (target->Children().Count())
          target->Children().SetAt(static_cast<std::uint32_t>(editor.Pick(0, int(target->Children().Count()) - 1)),
                                   editor.NewSubtree(editor.Pick(1, 6)));
      } else if (op < 70) {
        what = "expand";
        target->SetIsExpanded(true);
      } else if (op < 85) {
        what = "collapse";
        // With the root collapsed there would be no rows to compare in the following steps.
        if (target != root) target->SetIsExpanded(false);
      } else if (op < 90) {
        what = "unrealized";
        target->SetHasUnrealizedChildren(!target->HasUnrealizedChildren());
      } else if (op < 99) {
        what = "move";
        auto parent = target->Parent();
        const NodePtr& destination = editor.Any(nodes);
        // The root has no parent and stays put. Moving a node below itself would make a cycle, on
        // which walks up and down the tree would not end.
        if (parent && !IsInSubtree(destination, target)) {
          NodePtr moving = target;
          // Has to come before the insertion, as a node that still has a parent is refused. The
          // position is picked afterwards, when a destination that is also the old parent has one
          // child fewer.
          parent->Children().Remove(moving);
          destination->Children().InsertAt(
              static_cast<std::uint32_t>(editor.Pick(0, int(destination->Children().Count()))), moving);
        }
      } else {
        what = "new root";
        root = editor.NewSubtree(editor.Pick(1, 30));
        rows.PrepareView(root);
      }
      // nodes still holds what was in the tree when the step began, so a node removed in this step
      // survives the purge and is checked at least once as a node that is no row.
      editor.ForgetUnreferenced();
      std::string fault = CheckInvariants(rows, root, shadow, editor);
      ASSERT_TRUE(fault.empty()) << "seed " << seed << ", step " << step << " (" << what << "): " << fault;
    }
    // Nodes outlive the rows: none may still point at them.
    sub.Reset();
    owned.reset();
    for (const auto& n : editor.All()) ASSERT_EQ(n->Observer(), nullptr) << "seed " << seed << ": " << Name(n);
  }
}

}  // namespace
}  // namespace Korvane::UI::Controls
