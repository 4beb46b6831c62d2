/*
 * Checks the navigation rows of the dashboard, above all how the visible folder rows follow from
 * the full folder list. Setters on a row only change its state, and the target list changes when
 * UpdateCollection is called with all rows and the index where the folder rows begin. Rows before
 * that index are left alone. The tests compare both the visible result and the single edits that
 * led to it.
 */
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "AppLogic/Dashboard/DashboardNavigationItemViewModel.h"
#include "tests/AppLogic/Dashboard/DashboardTestSupport.h"

namespace Korvane::Dashboard::Testing {
namespace {

using Row = std::shared_ptr<DashboardNavigationItemViewModel>;

// Holds the rows twice: all keeps the root first and then the given order, which UpdateCollection
// depends on, while rows finds a row by its path. The map sorts by text and so must not be used
// for the order.
struct Tree {
  explicit Tree(const std::vector<std::string>& paths) {
    all.push_back(root);
    for (const auto& path : paths) {
      rows[path] = std::make_shared<DashboardNavigationItemViewModel>(Workspace::FolderPath(path));
      all.push_back(rows[path]);
    }
  }
  // Member initializers run before the constructor body, so the root exists when it is added to
  // all.
  Row root = std::make_shared<DashboardNavigationItemViewModel>(Workspace::FolderPath::Root());
  std::map<std::string, Row> rows;
  std::vector<Row> all;
};

// Renders the target as text. Entries that are not folder rows appear as "<fixed>".
std::vector<std::string> Shown(const NavigationRows& target) {
  std::vector<std::string> paths;
  for (const auto& entry : target) {
    if (auto row = std::dynamic_pointer_cast<DashboardNavigationItemViewModel>(entry))
      paths.push_back(row->Folder().IsRoot() ? "<root>" : row->Folder().Path());
    else
      paths.push_back("<fixed>");
  }
  return paths;
}

TEST(NavigationRowsTest, ExpandAndCollapseTouchOnlyTheAffectedRows) {
  // The storage's order: each folder directly followed by its subtree ("A/B" before "A B").
  Tree tree({"A", "A/B", "A B", "C"});
  tree.root->SetIsExpanded(true);
  tree.rows["A"]->SetHasChildren(true);
  NavigationRows target;
  target.Append(NavigationItem::Recents());

  // A/B is missing from the result because A has children but is not expanded. The 1 protects the
  // recents row at index 0.
  DashboardNavigationItemViewModel::UpdateCollection(tree.all, target, 1);
  EXPECT_EQ(Shown(target), (std::vector<std::string>{"<fixed>", "<root>", "A", "A B", "C"}));

  struct Step {
    const char* name;
    bool expandA;
    std::vector<std::string> shown, log;
  };
  for (const auto& step : std::vector<Step>{
           {"expanding A inserts A/B only", true, {"<fixed>", "<root>", "A", "A/B", "A B", "C"}, {"+3"}},
           {"the same rows again change nothing", true, {"<fixed>", "<root>", "A", "A/B", "A B", "C"}, {}},
           {"collapsing A removes A/B only", false, {"<fixed>", "<root>", "A", "A B", "C"}, {"-3"}},
       }) {
    SCOPED_TRACE(step.name);
    tree.rows["A"]->SetIsExpanded(step.expandA);
    // A new log for each step records only that step's edits. Their indexes count from the start
    // of the target, fixed row included, so A/B at index 3 gives "+3" and "-3".
    VectorLog log(target);
    DashboardNavigationItemViewModel::UpdateCollection(tree.all, target, 1);
    EXPECT_EQ(Shown(target), step.shown);
    EXPECT_EQ(log.entries, step.log);
  }

  // Collapsing the root hides every folder; the fixed row stays untouched.
  tree.root->SetIsExpanded(false);
  DashboardNavigationItemViewModel::UpdateCollection(tree.all, target, 1);
  EXPECT_EQ(Shown(target), (std::vector<std::string>{"<fixed>", "<root>"}));
  // An empty folder list removes even the root row, which collapsing leaves in place.
  DashboardNavigationItemViewModel::UpdateCollection({}, target, 1);
  EXPECT_EQ(Shown(target), (std::vector<std::string>{"<fixed>"}));
}

// Rows for the same folder are different objects in the two trees, and the newer ones must win.
// UpdateCollection for cards does the opposite and keeps the old objects.
TEST(NavigationRowsTest, RecreatedRowsReplaceTheirOldOnes) {
  Tree before({"A", "C"}), after({"A", "B", "C"});
  before.root->SetIsExpanded(true);
  after.root->SetIsExpanded(true);
  NavigationRows target;
  DashboardNavigationItemViewModel::UpdateCollection(before.all, target, 0);
  DashboardNavigationItemViewModel::UpdateCollection(after.all, target, 0);
  ASSERT_EQ(Shown(target), (std::vector<std::string>{"<root>", "A", "B", "C"}));
  for (std::uint32_t i = 0; i < target.Count(); ++i) EXPECT_EQ(target.GetAt(i), after.all[i]) << i;
}

TEST(NavigationRowsTest, LosingTheLastChildCollapses) {
  DashboardNavigationItemViewModel row(Workspace::FolderPath("A"));
  PropertyLog log(row);
  row.SetHasChildren(true);
  row.SetIsExpanded(true);
  // This one call raises two notifications, because a row without children cannot stay expanded.
  row.SetHasChildren(false);
  EXPECT_FALSE(row.IsExpanded());
  EXPECT_EQ(log.names, (std::vector<std::string>{"HasChildren", "IsExpanded", "HasChildren", "IsExpanded"}));
  EXPECT_EQ(row.Depth(), 1);
  EXPECT_EQ(DashboardNavigationItemViewModel(Workspace::FolderPath::Root()).Depth(), 0);
}

TEST(NavigationRowsTest, FixedRows) {
  EXPECT_EQ(NavigationItem::Recents()->Tab, DashboardTab::Recents);
  std::vector<DashboardTab> learn;
  for (const auto& row : NavigationItem::LearnItems()) learn.push_back(row->Tab);
  EXPECT_EQ(learn, (std::vector<DashboardTab>{DashboardTab::Tutorials, DashboardTab::Workflows, DashboardTab::Stories,
                                              DashboardTab::Manual, DashboardTab::Forums}));
  // Index 3 is Manual, according to the order checked just above.
  EXPECT_TRUE(NavigationItem::LearnItems()[3]->OpenInNewWindow);
  EXPECT_EQ(NavigationItem::Settings()->AutomationID, "DashboardPage_Settings");
}

}  // namespace
}  // namespace Korvane::Dashboard::Testing
