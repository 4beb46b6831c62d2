// The model tree's changes over the real stand-in: each one reaches the tree, is one undo step,
// is kept with the design and answers its callback once.

#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include <gp_Ax3.hxx>

#include "ModelCore/MTConstructionGeometry.h"
#include "ModelCore/MTImportTools.h"
#include "ModelCore/MTModelEditor.h"
#include "ModelCore/Sketch/MTSketch.h"
#include "ModelCore/Sketch/MTSketchEditor.h"
#include "tests/ModelCore/ToolResultsTest.h"

namespace Korvane::Testing {
namespace {

// Runs changes to the model tree through the groups tool on a design that is written to disk and
// opened again, then compares the tree, listed as lines of text, with what is expected. A change
// is only asked for by the tool call: its effect and its answer are looked for after Settle(), so
// a lookup by a new name has to wait for that. OpenDesign() writes the file anew, which lets the
// rows of a table start from the same five items. Undo then shows whether a change was one step,
// and a second controller shows what the file kept.
class GroupsToolTest : public ToolResultsTest {
public:
  // Two bodies, a sketch, a construction plane and a half see-through picture.
  void OpenDesign() {
    fs::create_directories(Folder());
    const auto document = Make(Fixture::TwoRoots);
    MTDesignSketches::Add(document, MTSketch(gp_Ax3()));
    MTDesignConstruction::Add(document, MTConstructionItem{});
    // Four bytes a pixel for 2 by 2 pixels make the 16 bytes; the last argument is the opacity,
    // which Tree() lists as 50%.
    MTDesignPictures::Add(document, MTDesignPictures::Kind::Rgba, std::vector<std::uint8_t>(16, 0x80), 2, 2, 0.5);
    ASSERT_TRUE(MTDesignDocument::Write(File(), document, MTProjectVersion::GetRawProjectVersionOfProjectLoadedInMode(ProjectMode::Stable)));
    CadFixtures::Close(document);
    Reopen();
    _changed = Editor()->ItemsChanged.Subscribe([this] { ++itemsChanged; });
    // Cleared after the design is open, so that only changes made by the test itself are counted.
    itemsChanged = 0;
  }
  std::shared_ptr<MTModelEditor> Editor() { return std::dynamic_pointer_cast<MTModelEditor>(controller->GetModelEditor()); }
  std::shared_ptr<IMTGroupsToolController> Groups() { return controller->ToolsController()->MakeGroupsTool(); }

  MTItems All(MTItemFilter filter = {}) {
    MTItems items;
    // The answer is copied into a local that is returned at once, so this relies on the editor
    // calling back before GetActiveFolderData returns.
    Editor()->GetActiveFolderData(filter, true, true, [&](std::uint64_t, std::string, std::uint64_t, std::string,
                                                          std::shared_ptr<MTItems> answer) { items = *answer; });
    return items;
  }
  // The tree as the sidebar lists it: a folder's items indented below it, each folder's items in
  // their order (which the items' places must agree with).
  std::vector<std::string> Tree() {
    std::vector<std::string> lines;
    // Folder id 0 is the root, at level 0. A parent that has not been listed yet would also get
    // level 0, so an item listed ahead of its folder loses its indent and the comparison fails.
    std::map<std::uint64_t, int> depth{{0, 0}};
    std::map<std::uint64_t, std::uint32_t> next;
    for (const auto& item : All()) {
      // Places are counted for each folder apart, from 0. With Left, Folder 1, its two items and
      // Sketch 1 in the list, the two items have places 0 and 1, and Sketch 1 has place 2, since
      // only Left and Folder 1 come before it in the root.
      EXPECT_EQ(item->IndexInParent(), next[item->ParentFolderID()]++) << item->Name();
      const int level = depth[item->ParentFolderID()];
      std::string line = std::string(2 * level, ' ') + item->Name() + (item->IsHidden() ? " hidden" : "");
      // Adding 0.5 before the cut to an integer rounds to the nearest percent, so a float opacity
      // a hair under its value still lists as expected.
      if (const auto image = std::dynamic_pointer_cast<IMTImageItem>(item))
        line += " " + std::to_string(static_cast<int>(image->Alpha() * 100 + 0.5)) + "%";
      if (const auto folder = std::dynamic_pointer_cast<IMTFolderItem>(item)) depth[folder->FolderID()] = level + 1;
      lines.push_back(line);
    }
    return lines;
  }
  // Finds the first item of that name, so names have to be unique in the tree under test. A
  // missing name fails the test but does not stop it, and the caller gets null.
  std::shared_ptr<IMTItem> Item(const std::string& name) {
    for (const auto& item : All())
      if (item->Name() == name) return item;
    ADD_FAILURE() << "no item " << name;
    return nullptr;
  }
  std::uint64_t FolderIdOf(const std::string& name) {
    const auto folder = std::dynamic_pointer_cast<IMTFolderItem>(Item(name));
    // An item that is no folder gives 0, which is also the root's id.
    return folder ? folder->FolderID() : 0;
  }

  int itemsChanged = 0;
  const std::vector<std::string> kStart{"Left", "Right", "Sketch 1", "Plane 1", "Picture 1 50%"};

private:
  // Declared after itemsChanged and therefore destroyed before it, as its callback counts that
  // member up.
  Korvane::Subscription _changed;
};

// One call, and what the tree shows once it is done.
struct ChangeCase {
  const char* name;
  std::function<void(GroupsToolTest&, IMTGroupsToolController&, std::function<void()> answered)> call;
  std::vector<std::string> tree;
  // Rows with false use calls that take no callback, and the loop then expects a count of 0.
  bool answers = true;  // the call has a callback
};

TEST_F(GroupsToolTest, EachChangeReachesTheTreeOnceAsOneUndoStep) {
  const std::vector<ChangeCase> cases{
      {"hide a body",
       [](GroupsToolTest& t, IMTGroupsToolController& g, auto answered) {
         g.ToggleVisibilityOnItem(t.Item("Left"), [answered](bool exit) {
           EXPECT_FALSE(exit);
           answered();
         });
       },
       {"Left hidden", "Right", "Sketch 1", "Plane 1", "Picture 1 50%"}},
      {"hide the plane",
       [](GroupsToolTest& t, IMTGroupsToolController& g, auto answered) {
         g.ToggleVisibilityOnItem(t.Item("Plane 1"), [answered](bool) { answered(); });
       },
       {"Left", "Right", "Sketch 1", "Plane 1 hidden", "Picture 1 50%"}},
      {"rename",
       [](GroupsToolTest& t, IMTGroupsToolController& g, auto) { g.SetNameOfItem(t.Item("Right"), "Lid ünd Deckel"); },
       {"Left", "Lid ünd Deckel", "Sketch 1", "Plane 1", "Picture 1 50%"},
       false},
      {"opacity, previewed then final",
       [](GroupsToolTest&, IMTGroupsToolController& g, auto) {
         // Place 4 in the root is Picture 1. The previewed 80% must leave no trace: one notice and
         // one undo step are expected for both calls, and undo has to bring back 50%, not 80%.
         g.SetAlphaTo(0, 4, 0.8f, false);
         g.SetAlphaTo(0, 4, 0.25f, true);
       },
       {"Left", "Right", "Sketch 1", "Plane 1", "Picture 1 25%"},
       false},
      {"a folder of two items, where the first was",
       [](GroupsToolTest& t, IMTGroupsToolController& g, auto answered) {
         // Selected, as the sidebar's new folder takes the selection.
         t.Editor()->SelectItems({t.Item("Right"), t.Item("Plane 1")}, {}, true, false);
         // Selecting is only preparation here, so whatever it raised is taken out of the count.
         t.itemsChanged = 0;
         // The index counts places as they are before the items leave. Index 2 is Sketch 1; Right,
         // at place 1, moves into the folder, so the folder ends at place 1, still just ahead of
         // Sketch 1. Counted after the removal, it would land behind the sketch.
         g.CreateFolderFromItems({t.Item("Right"), t.Item("Plane 1")}, 0, 2, true, {}, [answered](std::uint64_t id) {
           EXPECT_NE(id, 0u);
           answered();
         });
       },
       {"Left", "Folder 1", "  Right", "  Plane 1", "Sketch 1", "Picture 1 50%"}},
      {"move before an index",
       [](GroupsToolTest& t, IMTGroupsToolController& g, auto answered) {
         // The items land in the order given, not in tree order: Picture 1 comes before Left.
         // Index 2 again means ahead of Sketch 1 in the old order.
         g.MoveItemsBeforeIndex({t.Item("Picture 1"), t.Item("Left")}, 0, 2, answered);
       },
       {"Right", "Picture 1 50%", "Left", "Sketch 1", "Plane 1"}},
      {"move to the end",
       [](GroupsToolTest& t, IMTGroupsToolController& g, auto answered) { g.MoveItems({t.Item("Left")}, 0, answered); },
       {"Right", "Sketch 1", "Plane 1", "Picture 1 50%", "Left"}},
      {"delete a selected body",
       [](GroupsToolTest& t, IMTGroupsToolController& g, auto) {
         // The body is selected first so that the loop's check of the selection has something to
         // find if the delete leaves it behind.
         t.Editor()->SelectItems({t.Item("Left")}, {}, true, false);
         t.itemsChanged = 0;
         g.DeleteItem(t.Item("Left"));
       },
       {"Right", "Sketch 1", "Plane 1", "Picture 1 50%"},
       false},
      {"delete the sketch",
       [](GroupsToolTest& t, IMTGroupsToolController& g, auto) { g.DeleteItem(t.Item("Sketch 1")); },
       {"Left", "Right", "Plane 1", "Picture 1 50%"},
       false},
      {"delete the plane",
       [](GroupsToolTest& t, IMTGroupsToolController& g, auto) { g.DeleteItem(t.Item("Plane 1")); },
       {"Left", "Right", "Sketch 1", "Picture 1 50%"},
       false},
      {"delete the picture",
       [](GroupsToolTest& t, IMTGroupsToolController& g, auto) { g.DeleteItem(t.Item("Picture 1")); },
       {"Left", "Right", "Sketch 1", "Plane 1"},
       false},
  };
  for (const ChangeCase& row : cases) {
    SCOPED_TRACE(row.name);
    OpenDesign();
    ASSERT_EQ(Tree(), kStart);
    int answers = 0;
    // The pointer from Groups() lives only to the end of this statement, so the work and its
    // answer must not depend on the caller holding the tool.
    row.call(*this, *Groups(), [&answers] { ++answers; });
    EXPECT_EQ(answers, 0) << "answered after the call returns";
    Settle();
    EXPECT_EQ(Tree(), row.tree);
    EXPECT_EQ(answers, row.answers ? 1 : 0);
    EXPECT_EQ(itemsChanged, 1);
    EXPECT_EQ(undoRedo, std::vector<std::string>{"undo/-"}) << "one step";
    std::set<std::string> keys;
    for (const auto& item : All()) keys.insert(std::static_pointer_cast<MTTreeItem>(item)->BodyId());
    // A selected part is tied to its item by BodyId; after a delete no part may name an id that
    // the tree has lost.
    for (const auto& part : Editor()->GetSelection()->Parts()) EXPECT_TRUE(keys.contains(part.BodyId)) << "selected and gone";
    // A single undo must restore the whole start, which fails if the change was split into several
    // steps.
    controller->Undo();
    Settle();
    EXPECT_EQ(Tree(), kStart) << "undone";
  }
}

TEST_F(GroupsToolTest, RefusedChangesAnswerOnceAndChangeNothing) {
  OpenDesign();
  // Folder 1 holds Left and, made while Folder 1 alone was given, the empty Folder 2.
  Groups()->CreateFolderFromItems({Item("Left")}, 0, 1, false, {}, nullptr);
  Settle();
  Groups()->CreateFolderFromItems({Item("Folder 1")}, FolderIdOf("Folder 1"), 1, false, {}, nullptr);
  Settle();
  const std::vector<std::string> made{"Folder 1", "  Left", "  Folder 2", "Right", "Sketch 1", "Plane 1", "Picture 1 50%"};
  ASSERT_EQ(Tree(), made);
  // Holding the pointer past the delete gives the rows below an item that the design no longer
  // has.
  const auto gone = Item("Right");
  Groups()->DeleteItem(gone);
  Settle();

  const std::vector<std::pair<const char*, std::function<void(GroupsToolTest&, IMTGroupsToolController&, std::function<void()>)>>> cases{
      {"a folder into itself",
       [](GroupsToolTest& t, IMTGroupsToolController& g, auto answered) {
         g.MoveItems({t.Item("Folder 1")}, t.FolderIdOf("Folder 1"), answered);
       }},
      {"a folder below itself",
       [](GroupsToolTest& t, IMTGroupsToolController& g, auto answered) {
         // Folder 2 lies in Folder 1, so this move would make a ring of folders that the root does
         // not reach.
         g.MoveItemsBeforeIndex({t.Item("Folder 1")}, t.FolderIdOf("Folder 2"), 0, answered);
       }},
      {"into a folder the design has not", [](GroupsToolTest& t, IMTGroupsToolController& g, auto answered) {
         g.MoveItems({t.Item("Sketch 1")}, 77, answered);
       }},
      {"to where it is", [](GroupsToolTest& t, IMTGroupsToolController& g, auto answered) {
         // With Right deleted, Sketch 1 is at place 1, so it is asked to go ahead of itself.
         g.MoveItemsBeforeIndex({t.Item("Sketch 1")}, 0, 1, answered);
       }},
      {"a deleted item", [gone](GroupsToolTest&, IMTGroupsToolController& g, auto answered) {
         g.MoveItems({gone}, 0, answered);
       }},
      {"a deleted item's folder", [gone](GroupsToolTest&, IMTGroupsToolController& g, auto answered) {
         g.CreateFolderFromItems({gone}, 0, 0, true, {}, [answered](std::uint64_t id) {
           // Id 0 belongs to the root and so can stand for no folder made.
           EXPECT_EQ(id, 0u);
           answered();
         });
       }},
      {"a deleted item's visibility", [gone](GroupsToolTest&, IMTGroupsToolController& g, auto answered) {
         g.ToggleVisibilityOnItem(gone, [answered](bool exit) {
           EXPECT_FALSE(exit);
           answered();
         });
       }},
      {"a name of blanks", [](GroupsToolTest& t, IMTGroupsToolController& g, auto answered) {
         g.SetNameOfItem(t.Item("Sketch 1"), "  \t ");
         // This call has no callback, so the row answers for itself to meet the shared count of 1.
         answered();
       }},
      {"an empty name", [](GroupsToolTest& t, IMTGroupsToolController& g, auto answered) {
         g.SetNameOfItem(t.Item("Sketch 1"), "");
         answered();
       }},
      {"a deleted item deleted", [gone](GroupsToolTest&, IMTGroupsToolController& g, auto answered) {
         g.DeleteItem(gone);
         answered();
       }},
  };
  const std::vector<std::string> before = Tree();
  // Drops what the setup and the delete reported. The loop does not clear it again, so the rows
  // together may add one entry at most.
  undoRedo.clear();
  for (const auto& [name, call] : cases) {
    SCOPED_TRACE(name);
    itemsChanged = 0;
    int answers = 0;
    call(*this, *Groups(), [&answers] { ++answers; });
    Settle();
    EXPECT_EQ(answers, 1);
    EXPECT_EQ(Tree(), before);
    EXPECT_EQ(itemsChanged, 0);
    EXPECT_TRUE(undoRedo.empty() || undoRedo == std::vector<std::string>{"undo/-"}) << "no step of its own";
  }
  // Had a refused call left a step of its own, this would undo that step and Right would stay
  // missing.
  controller->Undo();
  Settle();
  EXPECT_EQ(Tree(), made) << "the last step is still the delete";
}

TEST_F(GroupsToolTest, FoldersOrderNamesAndHiddenFlagsAreKeptWithTheDesign) {
  OpenDesign();
  Groups()->CreateFolderFromItems({Item("Sketch 1"), Item("Picture 1")}, 0, 0, false, {}, nullptr);
  // The new folder can be found by its name only after this.
  Settle();
  Groups()->SetNameOfItem(Item("Folder 1"), "Refs");
  Settle();
  Groups()->MoveItemsBeforeIndex({Item("Right")}, 0, 0, nullptr);
  Groups()->ToggleVisibilityOnItem(Item("Left"), nullptr);
  Groups()->ToggleVisibilityOnItem(Item("Sketch 1"), nullptr);
  // Refs cannot go into itself, so the new folder is empty and lands behind the two items, at
  // place 2. It is called Folder 1 again because the rename freed that name.
  Groups()->CreateFolderFromItems({Item("Refs")}, FolderIdOf("Refs"), 2, false, {}, nullptr);
  Settle();
  const std::vector<std::string> kept{"Right",  "Refs", "  Sketch 1 hidden", "  Picture 1 50%", "  Folder 1",
                                      "Left hidden", "Plane 1"};
  ASSERT_EQ(Tree(), kept);
  const std::uint64_t refs = FolderIdOf("Refs");

  // A new controller holds nothing of the old one's tree, so what is listed next has to come from
  // the file.
  DropController();
  MakeController();
  Reopen();
  EXPECT_EQ(Tree(), kept) << "read back";
  EXPECT_EQ(FolderIdOf("Refs"), refs) << "a folder keeps its id";
  // A hidden folder's items, all of them, hide it.
  Groups()->ToggleVisibilityOnItem(Item("Refs"), nullptr);
  Settle();
  EXPECT_EQ(Tree(), (std::vector<std::string>{"Right", "Refs hidden", "  Sketch 1 hidden", "  Picture 1 hidden 50%",
                                              "  Folder 1", "Left hidden", "Plane 1"}));
  // Deleting the folder takes all it holds.
  Groups()->DeleteItem(Item("Refs"));
  Settle();
  EXPECT_EQ(Tree(), (std::vector<std::string>{"Right", "Left hidden", "Plane 1"}));
}

TEST_F(GroupsToolTest, HidingTheSketchBeingEditedSaysSketchingEnds) {
  OpenDesign();
  controller->SketchEditor()->SketchOnPlane(gp_Ax3());
  Settle();
  ASSERT_TRUE(controller->SketchEditor()->IsSketching());
  // The rows build on each other: Sketch 2 is the one being edited, the second row hides it and
  // the third shows it again.
  const std::vector<std::pair<std::string, bool>> cases{{"Sketch 1", false}, {"Sketch 2", true}, {"Sketch 2", false}};
  for (const auto& [name, exits] : cases) {
    SCOPED_TRACE(name);
    std::vector<bool> answers;
    Groups()->ToggleVisibilityOnItem(Item(name), [&answers](bool exit) { answers.push_back(exit); });
    Settle();
    // Comparing the whole list checks both the value and that there was one answer.
    EXPECT_EQ(answers, std::vector<bool>{exits}) << "hidden: exits; shown again: does not";
  }
  // A sketch stays while sketching: the editor keeps its sketch by its place.
  Groups()->DeleteItem(Item("Sketch 1"));
  Settle();
  EXPECT_NE(Item("Sketch 1"), nullptr);
}

}  // namespace
}  // namespace Korvane::Testing
