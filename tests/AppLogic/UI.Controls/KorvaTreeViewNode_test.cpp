/*
 * Exercises the observable vector, the tree node and the node's child vector. Inserting into a
 * child vector also sets the child's parent and renumbers the depths below it, and listeners learn
 * of it through ChildrenChanged; removing clears the parent and renumbers again. Refused
 * insertions are checked for leaving nodes, vectors and, in one test, the rows of a
 * KorvaTreeViewListViewModel as they were. Parents hold their children, while a child does not
 * keep its parent alive.
 */
#include "AppLogic/UI.Controls/KorvaTreeViewNode.h"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>

#include "AppLogic/UI.Controls/ObservableVector.h"
#include "tests/AppLogic/UI.Controls/TreeFixtures.h"

namespace Korvane::UI::Controls {
namespace {

using namespace Testing;

std::vector<std::string> Kinds(const std::vector<VectorChangedEventArgs>& changes) {
  std::vector<std::string> out;
  for (const auto& c : changes) {
    // Indexed by the numeric value of the change, so the order has to follow the enum: Reset 0,
    // inserted 1, removed 2, changed 3.
    const char* names[] = {"Reset", "Inserted", "Removed", "Changed"};
    out.push_back(std::string(names[static_cast<int>(c.GetCollectionChange())]) + "@" + std::to_string(c.Index()));
  }
  return out;
}

TEST(ObservableVectorTest, EachOperationRaisesOneChangeAtItsIndex) {
  ObservableVector<int> vector;
  std::vector<VectorChangedEventArgs> changes;
  auto sub = vector.VectorChanged.Subscribe([&](auto&, const VectorChangedEventArgs& a) { changes.push_back(a); });
  vector.Append(1);
  vector.Add(3);
  vector.InsertAt(1, 2);
  vector.SetAt(0, 10);
  vector.RemoveAt(1);
  EXPECT_FALSE(vector.Remove(42));  // absent: nothing
  EXPECT_TRUE(vector.Remove(3));
  vector.RemoveAtEnd();
  // The vector is already empty here, after 1, 2, 3 became 10, 2, 3 and was removed piece by
  // piece, and yet Reset is raised. A node's child vector differs: clearing an empty one raises
  // nothing.
  vector.Clear();
  EXPECT_EQ(Kinds(changes), (std::vector<std::string>{"Inserted@0", "Inserted@1", "Inserted@1", "Changed@0",
                                                       "Removed@1", "Removed@1", "Removed@0", "Reset@0"}));
  std::uint32_t index = 7;
  EXPECT_FALSE(vector.IndexOf(5, index));
  EXPECT_EQ(vector.IndexOf(5), -1);
  // On an empty vector 0 is the one valid insert position. The count of 8 below shows that the two
  // failures raised no change.
  EXPECT_THROW(vector.InsertAt(1, 1), std::out_of_range);
  EXPECT_THROW(vector.RemoveAt(0), std::out_of_range);
  EXPECT_EQ(changes.size(), 8u);
}

TEST(ObservableVectorTest, ToObservableVectorWrapsTheList) {
  auto vector = ToObservableVector(std::vector<std::string>{"a", "b"});
  EXPECT_EQ(vector->Count(), 2u);
  std::uint32_t index = 0;
  EXPECT_TRUE(vector->IndexOf("b", index));
  EXPECT_EQ(index, 1u);
  EXPECT_EQ(vector->GetView().size(), 2u);
}

TEST(KorvaTreeViewNodeTest, InsertingASubtreeRenumbersItAndRemovingDetachesIt) {
  auto grandchild = N("g");
  auto child = N("c", {grandchild});
  auto tree = Root({N("a", {N("b")})});
  auto b = Find(tree, "b");
  EXPECT_EQ(b->Depth(), 1);
  // The root is at -1, so a is at 0, b at 1, and the new child at 2 with its own child at 3. The
  // whole subtree has to be renumbered, not just the inserted node.
  b->Children().Append(child);  // at depth 2
  EXPECT_EQ(child->Depth(), 2);
  EXPECT_EQ(grandchild->Depth(), 3);
  EXPECT_EQ(child->Parent(), b);

  // Once detached, the child is at -1 like a root and the grandchild follows at 0.
  b->Children().RemoveAt(0);
  EXPECT_EQ(child->Parent(), nullptr);
  EXPECT_EQ(child->Depth(), -1);
  EXPECT_EQ(grandchild->Depth(), 0);
}

// One row per edge case of the nodes and their child vectors.
TEST(KorvaTreeViewNodeTest, EdgeCases) {
  {
    SCOPED_TRACE("removing the last child of a top-level node collapses it; the root is untouched");
    auto top = N("top", {N("only")}, true);
    auto root = Root({top});
    root->SetIsExpanded(true);
    top->Children().RemoveAt(0);
    EXPECT_FALSE(top->IsExpanded());
    // Empties the root as well; unlike top it stays expanded, so children added next can be shown.
    root->Children().RemoveAt(0);
    EXPECT_TRUE(root->IsExpanded());
  }
  {
    SCOPED_TRACE("Clear on an empty child vector raises nothing but collapses a non-root owner");
    auto top = N("top");
    auto root = Root({top});
    // An empty node can be expanded, and Clear has to collapse it even though there is no child
    // change to react to.
    top->SetIsExpanded(true);
    int childChanges = 0;
    auto sub = top->ChildrenChanged.Subscribe([&](auto&, auto&) { ++childChanges; });
    top->Children().Clear();
    EXPECT_EQ(childChanges, 0);
    EXPECT_FALSE(top->IsExpanded());
  }
  {
    SCOPED_TRACE("SetAt raises ItemRemoved then ItemInserted");
    auto root = Root({N("a"), N("b")});
    std::vector<VectorChangedEventArgs> changes;
    auto sub = root->ChildrenChanged.Subscribe([&](auto&, const VectorChangedEventArgs& a) { changes.push_back(a); });
    auto replaced = root->Children()[1];
    root->Children().SetAt(1, N("c"));
    // Differs from the plain ObservableVector, whose SetAt raises one Changed. A listener here
    // sees the old subtree leave before the new one arrives.
    EXPECT_EQ(Kinds(changes), (std::vector<std::string>{"Removed@1", "Inserted@1"}));
    EXPECT_EQ(replaced->Parent(), nullptr);
  }
  {
    SCOPED_TRACE("unrealized children make HasChildren true and false again");
    auto node = N("n");
    std::vector<bool> seen;
    auto sub = node->PropertyChanged.Subscribe([&](auto&, const KorvaTreeViewNodePropertyChangedEventArgs& a) {
      EXPECT_EQ(a.Property, KorvaTreeViewNodeProperty::HasChildren);
      EXPECT_EQ(a.OldValue, !a.NewValue);
      seen.push_back(a.NewValue);
    });
    node->SetHasUnrealizedChildren(true);
    EXPECT_TRUE(node->HasChildren());
    node->SetHasUnrealizedChildren(false);
    EXPECT_FALSE(node->HasChildren());
    EXPECT_EQ(seen, (std::vector<bool>{true, false}));
  }
  {
    SCOPED_TRACE("Descendants come from a stack: B, A, A2, A1");
    auto root = Root({N("A", {N("A1"), N("A2")}), N("B")});
    std::string order;
    // Children are pushed in order and popped from the end: B comes before A, then A2 before A1.
    // This is not the order of the rows.
    for (const auto& node : root->Descendants()) order += Name(node) + " ";
    EXPECT_EQ(order, "B A A2 A1 ");
  }
  {
    SCOPED_TRACE("HasChildren is current when ChildrenChanged is raised");
    auto node = N("n");
    bool hadChildren = false;
    // The property is read inside the handler; reading it after Append would not show whether it
    // was updated before the event.
    auto sub = node->ChildrenChanged.Subscribe([&](KorvaTreeViewNode& n, auto&) { hadChildren = n.HasChildren(); });
    node->Children().Append(N("c"));
    EXPECT_TRUE(hadChildren);
  }
  {
    SCOPED_TRACE("setting IsExpanded to its value raises nothing");
    auto node = N("n");
    int changes = 0;
    auto sub = node->PropertyChanged.Subscribe([&](auto&, auto&) { ++changes; });
    node->SetIsExpanded(false);
    node->SetIsExpanded(true);
    node->SetIsExpanded(true);
    // A new node is collapsed, so the false and the second true change nothing and one event is
    // left.
    EXPECT_EQ(changes, 1);
  }
}

TEST(KorvaTreeViewNodeTest, BadInsertionsFailAndChangeNothing) {
  KorvaTreeViewNodeVector ownerless;
  try {
    ownerless.InsertAt(0, N("x"));
    FAIL();
  } catch (const std::logic_error& e) {
    // out_of_range and invalid_argument derive from logic_error too, so the message is what tells
    // this refusal from an index or null failure.
    EXPECT_STREQ(e.what(), "Parent node must be set");
  }
  auto root = Root({N("a")});
  int changes = 0;
  auto sub = root->ChildrenChanged.Subscribe([&](auto&, auto&) { ++changes; });
  auto node = N("x");
  try {
    root->Children().InsertAt(2, node);
    FAIL();
  } catch (const std::out_of_range& e) {
    EXPECT_STREQ(e.what(), "Index out of range for Insert");
  }
  EXPECT_THROW(root->Children().Append(nullptr), std::invalid_argument);
  EXPECT_EQ(changes, 0);
  EXPECT_EQ(node->Parent(), nullptr);
  EXPECT_EQ(root->Children().Count(), 1u);
}

// A node is in at most one child vector: putting one that has a parent anywhere is refused before
// either vector, the node or the rows that show them change.
TEST(KorvaTreeViewNodeTest, ANodeWithAParentIsRefusedBeforeAnythingChanges) {
  struct Case {
    const char* name;
    std::function<void(const NodePtr& root)> insert;
  };
  const Case cases[] = {
      {"into another node", [](const NodePtr& root) { Find(root, "b")->Children().InsertAt(0, Find(root, "a0")); }},
      {"again into its own parent", [](const NodePtr& root) { Find(root, "a")->Children().Append(Find(root, "a0")); }},
      {"in place of another node", [](const NodePtr& root) { Find(root, "b")->Children().SetAt(0, Find(root, "a0")); }},
      {"among the children of a reset",
       [](const NodePtr& root) { Find(root, "b")->Children().ResetTo({N("fresh"), Find(root, "a0")}); }},
      {"twice in one reset",
       [](const NodePtr& root) {
         // Neither entry has a parent when the call begins, so the duplicate must be found within
         // the list itself before the old child b0 is let go.
         auto fresh = N("fresh");
         Find(root, "b")->Children().ResetTo({fresh, fresh});
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto root = Root({E("a", {N("a0"), N("a1")}), E("b", {N("b0")})});
    KorvaTreeViewListViewModel rows;
    rows.PrepareView(root);
    RowRecorder recorder(rows);
    int childChanges = 0;
    std::vector<Subscription> subscriptions;
    for (const char* name : {"a", "b"})
      subscriptions.push_back(Find(root, name)->ChildrenChanged.Subscribe([&](auto&, auto&) { ++childChanges; }));
    try {
      c.insert(root);
      // Records a failure without leaving the test, so the state checks below still run.
      ADD_FAILURE() << "not refused";
    } catch (const std::logic_error& e) {
      EXPECT_STREQ(e.what(), "The node has a parent already");
    }
    EXPECT_EQ(childChanges, 0);
    EXPECT_EQ(Rows(rows), "a a0 a1 b b0");
    EXPECT_EQ(recorder.changes.size(), 0u);
    EXPECT_EQ(Find(root, "a0")->Parent(), Find(root, "a"));
    EXPECT_EQ(Find(root, "a")->Children().Count(), 2u);
    EXPECT_EQ(Find(root, "b")->Children().Count(), 1u);
  }
  // Its own node put back in its place is no second parent.
  auto root = Root({N("a"), N("b")});
  auto b = Find(root, "b");
  root->Children().SetAt(1, b);
  EXPECT_EQ(b->Parent(), root);
  // Both nodes already have this root as parent. As its own children they may be given again, here
  // in reverse order.
  root->Children().ResetTo({b, Find(root, "a")});
  EXPECT_EQ(Name(root->Children()[0]), "b");
  EXPECT_EQ(root->Children().Count(), 2u);
}

TEST(KorvaTreeViewNodeTest, ContentAsString) {
  struct Named : IStringable {
    std::string ToString() const override { return "named"; }
  };
  auto node = std::make_shared<KorvaTreeViewNode>();
  EXPECT_EQ(node->GetContentAsString(), "Korvane.UI.Controls.KorvaTreeViewNode");
  node->SetContent(std::shared_ptr<IStringable>(std::make_shared<Named>()));
  EXPECT_EQ(node->GetContentAsString(), "named");
  node->SetContent(42);
  EXPECT_EQ(node->GetContentAsString(), "42");
  node->SetContent(std::string("text"));
  EXPECT_EQ(node->GetStringRepresentation(), "text");
}

TEST(KorvaTreeViewNodeTest, AParentThatIsGoneReadsAsNoParent) {
  auto child = N("c");
  {
    auto parent = N("p", {child});
    EXPECT_EQ(child->Parent(), parent);
  }
  // parent was destroyed at the end of the block, and the child reads null instead of a dangling
  // pointer.
  EXPECT_EQ(child->Parent(), nullptr);
}

}  // namespace
}  // namespace Korvane::UI::Controls
