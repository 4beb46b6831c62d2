/*
 * Checks folder paths as plain values, then the folder tree that WorkspaceStorage keeps over a
 * user's designs. The fixture builds one small tree with a design in the root and in each folder,
 * and the tests move, rename, delete and list parts of it. After a change they compare the whole
 * folder list, the folder a design reports, the folder currently shown or the event counters. The
 * names a, a/b and ab stand side by side so that matching by leading text would be told apart from
 * real ancestry.
 */
#include "AppLogic/Workspace/FolderPath.h"
#include "tests/AppLogic/Workspace/WorkspaceTestSupport.h"

namespace Korvane::Workspace::Testing {
namespace {

using Workspace::FolderPath;
using ModelCore::MTProjectID;

TEST(FolderPathTest, Members) {
  FolderPath path("A/B/C");
  EXPECT_EQ(path.PathParts(), (std::vector<std::string>{"A", "B", "C"}));
  EXPECT_EQ(path.ParentPath(), "A/B");
  EXPECT_EQ(path.Title(), "C");
  EXPECT_FALSE(path.IsRoot());
  // A top-level folder has the parent "", which is the root, while the root itself has no parent
  // at all. Callers must keep these two results apart.
  EXPECT_EQ(FolderPath("top").ParentPath(), "");
  EXPECT_TRUE(FolderPath("top").DirectChildOf(FolderPath::Root()));
  EXPECT_FALSE(FolderPath::Root().ParentPath());
  EXPECT_TRUE(FolderPath::Root().PathParts().empty());
  // Empty parts are kept, not collapsed: the doubled slash gives one in the middle and the
  // trailing slash gives one at the end, four parts in total.
  EXPECT_EQ(FolderPath("a//b/").PathParts(), (std::vector<std::string>{"a", "", "b", ""}));
  // The root cannot be written as empty text here; it is obtained through Root().
  EXPECT_THROW(FolderPath(""), std::out_of_range);

  struct Case {
    const char* path;
    const char* other;
    bool startsWith;
  };
  // The match is by whole parts, and a path starts with itself. "Partsx/y" begins with the letters
  // of "Parts", but its first part is "Partsx", so it is not inside.
  for (const auto& c : std::vector<Case>{{"Parts/x", "Parts", true},
                                         {"Parts", "Parts", true},
                                         {"Parts old", "Parts", false},
                                         {"Partsx/y", "Parts", false},
                                         {"Parts", "Parts/x", false}}) {
    SCOPED_TRACE(std::string(c.path) + " in " + c.other);
    EXPECT_EQ(FolderPath(c.path).StartsWith(FolderPath(c.other)), c.startsWith);
  }
  // The root is the start of every path, although its own list of parts is empty.
  EXPECT_TRUE(FolderPath("x").StartsWith(FolderPath::Root()));
  EXPECT_EQ(FolderPath("P").RelativePathOfChild(FolderPath("P/A/x")), "A/x");
  // Relative to the root nothing is cut off, and adding to the root puts no slash in front.
  EXPECT_EQ(FolderPath::Root().RelativePathOfChild(FolderPath("P/A")), "P/A");
  EXPECT_EQ(FolderPath("T").AddRelativePath("A/x"), "T/A/x");
  EXPECT_EQ(FolderPath::Root().AddRelativePath("A"), "A");

  // CompareTo stays ordinal; the folder list orders by components.
  EXPECT_LT(FolderPath("A B").CompareTo(FolderPath("A/B")), 0);
  // A space sorts before a slash as a character, so ordinal order puts "A B" first. By components,
  // "A" is compared with "A B" and is the shorter, so "A/B" comes first and stays next to its
  // parent.
  EXPECT_TRUE(FolderPath::ComponentwiseLess("A/B", "A B"));
  EXPECT_TRUE(FolderPath::ComponentwiseLess("A", "A/B"));
  EXPECT_TRUE(FolderPath::ComponentwiseLess("", "A"));
  EXPECT_FALSE(FolderPath::ComponentwiseLess("A/B", "A/B"));
}

class WorkspaceFoldersTest : public WorkspaceTest {
protected:
  void SetUp() override {
    WorkspaceTest::SetUp();
    for (const char* title : {"in root", "in a", "in a/b", "in a/b/c", "in ab", "in x"}) ids[title] = MakeDesign("u", title, 1000);
    Init();
    SignIn("u");
    // Parents come before children, because adding a leaf under a folder that does not exist
    // throws.
    for (const char* path : {"a", "a/b", "a/b/c", "ab", "x"}) WorkspaceStorage::AddLeafFolder(path);
    WorkspaceStorage::MoveProjects({ids["in a"]}, FolderPath("a"));
    WorkspaceStorage::MoveProjects({ids["in a/b"]}, FolderPath("a/b"));
    WorkspaceStorage::MoveProjects({ids["in a/b/c"]}, FolderPath("a/b/c"));
    WorkspaceStorage::MoveProjects({ids["in ab"]}, FolderPath("ab"));
    WorkspaceStorage::MoveProjects({ids["in x"]}, FolderPath("x"));
    // Counting starts last, so the counters do not include the folders and moves made above.
    CountEvents();
  }

  static std::vector<std::string> Folders() {
    std::vector<std::string> paths;
    for (const auto& folder : WorkspaceStorage::AllFolders()) paths.push_back(folder.Path());
    return paths;
  }
  std::string FolderOf(const std::string& title) { return WorkspaceStorage::AllProjects().at(ids[title])->ParentFolder().Path(); }
  // The result is false for a leaf and also for a folder that is not in the list, so a false
  // result alone does not prove that the folder exists.
  static bool HasChildren(const std::string& path) {
    for (const auto& item : WorkspaceStorage::AllNavItemVMs())
      if (item->Folder().Path() == path) return item->HasChildren();
    return false;
  }

  std::map<std::string, MTProjectID> ids;
};

TEST_F(WorkspaceFoldersTest, ListIsInTreeOrder) {
  WorkspaceStorage::AddLeafFolder("a b");
  // "a b" comes after the whole branch of "a". Plain text order would put it between "a" and "a/b"
  // and split the branch.
  EXPECT_EQ(Folders(), (std::vector<std::string>{"", "a", "a/b", "a/b/c", "a b", "ab", "x"}));
  EXPECT_TRUE(HasChildren("a"));
  // "ab" holds a design but no folder, so designs do not count as children.
  EXPECT_FALSE(HasChildren("ab"));
  EXPECT_THROW(WorkspaceStorage::AddLeafFolder("missing/child"), std::out_of_range);
  // "a/b" still has "a/b/c" below it, so it is not a leaf.
  EXPECT_THROW(WorkspaceStorage::RemoveLeafFolder("a/b"), std::invalid_argument);
}

TEST_F(WorkspaceFoldersTest, MovingABranchTakesItsDesignsAndLeavesTheSiblingAlone) {
  ASSERT_TRUE(WorkspaceStorage::NavigateTo(FolderPath("a/b/c")));
  // The navigation above is part of the preparation; the count must cover the move alone.
  currentFolderChanged = 0;
  WorkspaceStorage::MoveItemsToFolder({std::make_shared<Dashboard::DashboardItemFolderViewModel>(FolderPath("a/b"))},
                                      FolderPath("x"));
  // The moved folder keeps its last part and takes the target as its new parent: "a/b" becomes
  // "x/b", and "a/b/c" follows as "x/b/c".
  EXPECT_EQ(Folders(), (std::vector<std::string>{"", "a", "ab", "x", "x/b", "x/b/c"}));
  EXPECT_EQ(FolderOf("in a/b"), "x/b");
  EXPECT_EQ(FolderOf("in a/b/c"), "x/b/c");
  EXPECT_EQ(FolderOf("in ab"), "ab");
  EXPECT_EQ(WorkspaceStorage::CurrentFolder().Path(), "a");  // the nearest survivor, without an event
  EXPECT_EQ(currentFolderChanged, 0);
  EXPECT_FALSE(HasChildren("a"));
  EXPECT_TRUE(HasChildren("x"));
  // Two folders and two designs changed place, yet each kind of event is raised once for the whole
  // move.
  EXPECT_EQ(folderSetChanged, 1);
  EXPECT_EQ(workspaceSetChanged, 1);
}

TEST_F(WorkspaceFoldersTest, RefusedMovesChangeNothing) {
  auto before = Folders();
  struct Case {
    const char* name;
    std::vector<FolderPath> folders;
    FolderPath target;
  };
  // The last case fails because folders moved together must share one parent: "a/b" lies in "a"
  // and "x" lies in the root.
  const std::vector<Case> cases = {
      {"into itself", {FolderPath("a")}, FolderPath("a")},
      {"into its own subtree", {FolderPath("a")}, FolderPath("a/b/c")},
      {"into the folder it is in", {FolderPath("a/b")}, FolderPath("a")},
      {"different parents", {FolderPath("a/b"), FolderPath("x")}, FolderPath("ab")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_FALSE(WorkspaceStorage::MoveFolders(c.folders, c.target));
    EXPECT_EQ(Folders(), before);
    EXPECT_EQ(FolderOf("in a/b"), "a/b");
  }
}

TEST_F(WorkspaceFoldersTest, RenameOntoASiblingMergesThem) {
  // This is the sibling that the rename below runs into.
  WorkspaceStorage::AddLeafFolder("a/c");
  WorkspaceStorage::NavigateTo(FolderPath("a/b/c"));
  // The new name is trimmed, so "  c " means "c". "a/b" merges into the existing "a/c", and its
  // child "a/b/c" becomes "a/c/c" without being merged any further.
  EXPECT_TRUE(WorkspaceStorage::RenameFolder(FolderPath("a/b"), "  c "));
  EXPECT_EQ(Folders(), (std::vector<std::string>{"", "a", "a/c", "a/c/c", "ab", "x"}));
  EXPECT_EQ(FolderOf("in a/b"), "a/c");
  EXPECT_EQ(FolderOf("in a/b/c"), "a/c/c");
  // The folder the dashboard showed went away: it shows one that exists.
  EXPECT_TRUE(WorkspaceStorage::AllFolders().end() !=
              std::find(WorkspaceStorage::AllFolders().begin(), WorkspaceStorage::AllFolders().end(), WorkspaceStorage::CurrentFolder()));

  auto before = Folders();
  // Blank names, a name with a slash and the name the folder already has are all refused.
  for (const char* refused : {"", "   ", "x/y", "c"}) {
    SCOPED_TRACE(refused);
    EXPECT_FALSE(WorkspaceStorage::RenameFolder(FolderPath("a/c"), refused));
    EXPECT_EQ(Folders(), before);
  }
}

TEST_F(WorkspaceFoldersTest, DeletingTheCurrentFoldersAncestor) {
  WorkspaceStorage::NavigateTo(FolderPath("a/b/c"));
  currentFolderChanged = 0;
  Await(WorkspaceStorage::DeleteFolders({FolderPath("a/b")}));
  EXPECT_EQ(Folders(), (std::vector<std::string>{"", "a", "ab", "x"}));
  EXPECT_EQ(WorkspaceStorage::CurrentFolder().Path(), "a");
  // Deleting the shown folder's ancestor raises the event once, unlike the move above, which
  // changes the shown folder silently.
  EXPECT_EQ(currentFolderChanged, 1);
  // Deleting a folder also deletes the designs in its whole branch from native storage, not just
  // their place in the tree.
  EXPECT_FALSE(NativeStorage()->GetProject(ids["in a/b"]));
  EXPECT_FALSE(NativeStorage()->GetProject(ids["in a/b/c"]));
  EXPECT_TRUE(NativeStorage()->GetProject(ids["in ab"]));
  EXPECT_TRUE(NativeStorage()->GetProject(ids["in a"]));
  EXPECT_EQ(WorkspaceStorage::CurrentNavItemVMsInPath().size(), 2u);  // root, a
  EXPECT_FALSE(HasChildren("a"));

  Await(WorkspaceStorage::DeleteFolders({FolderPath("a")}));
  EXPECT_EQ(Folders(), (std::vector<std::string>{"", "ab", "x"}));
  // "ab" starts with the same letter as the deleted "a" but is its sibling, so its design must
  // survive.
  EXPECT_TRUE(NativeStorage()->GetProject(ids["in ab"]));
  EXPECT_TRUE(WorkspaceStorage::CurrentFolder().IsRoot());
}

TEST_F(WorkspaceFoldersTest, CurrentFolderListsItsFoldersThenItsDesigns) {
  WorkspaceStorage::NavigateTo(FolderPath("a"));
  auto items = WorkspaceStorage::CurrentFoldersAndProjects();
  // Just the direct contents are listed: "a/b/c" and the designs deeper down are left out.
  ASSERT_EQ(items.size(), 2u);
  EXPECT_TRUE(items[0]->IsFolder());
  EXPECT_EQ(items[0]->Title(), "b");
  EXPECT_EQ(items[1]->Title(), "in a");

  // A new design lands in the folder shown; a new folder too.
  auto created = Await(WorkspaceStorage::CreateWorkspace(true));
  dispatcher->RunUntilIdle();
  EXPECT_EQ(WorkspaceStorage::AllProjects().at(*created)->ParentFolder().Path(), "a");
  auto first = WorkspaceStorage::CreateFolder();
  auto second = WorkspaceStorage::CreateFolder();
  // Two folders created in a row must get different paths, or the second would fall together with
  // the first.
  EXPECT_NE(first, second);
  EXPECT_EQ(first.ParentPath(), "a");
  // Five items: the folder "b", the two new folders, "in a" and the new design.
  EXPECT_EQ(WorkspaceStorage::CurrentFoldersAndProjects().size(), 5u);

  // A reload puts every design back into the root; the folders stay.
  SignOut();
  SignIn("u");
  EXPECT_EQ(WorkspaceStorage::AllProjects().at(ids["in a"])->ParentFolder().Path(), "");
  EXPECT_TRUE(HasChildren("a"));
  EXPECT_FALSE(WorkspaceStorage::NavigateTo(FolderPath("a")));  // already there
  EXPECT_FALSE(WorkspaceStorage::NavigateTo(FolderPath("nowhere")));
}

}  // namespace
}  // namespace Korvane::Workspace::Testing
