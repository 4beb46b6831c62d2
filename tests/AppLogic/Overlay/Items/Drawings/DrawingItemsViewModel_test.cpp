/*
 * Runs a drawings sidebar view model against a fake editor controller and checks the rows,
 * selection, renames, dialogs and thumbnails it produces. Tests feed a drawing list into the
 * controller's model editor, build the view model over the same controller, then read its two row
 * collections: the sidebar's and the project pane's. What the view model asks for comes back
 * through recorded calls, opened dialogs and begun tools. The preferences are static state, so the
 * fixture sets them before a view model is built.
 */
#include "AppLogic/Overlay/Items/Drawings/DrawingItemsViewModel.h"

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "AppLogic/Dialogs/ConfirmationDialogViewModel.h"
#include "AppLogic/Overlay/Items/Drawings/DrawingsSidebarViewModel.h"
#include "AppLogic/Preferences/MockLocalApplicationSettings.h"
#include "AppLogic/Preferences/UserPreferences.h"
#include "TestSupport/FakeEditorController.h"
#include "TestSupport/TemporaryFolder.h"
#include "tests/AppLogic/Overlay/Items/ItemsTestSupport.h"

namespace Korvane::Overlay::Items::Drawings {
namespace {

using ModelCore::MTDrawingID;
using ModelCore::MTDrawingItem;
using Rows = std::vector<std::shared_ptr<DrawingItemCellViewModel>>;

// Keeps opened dialogs without answering them, so a test can change the list first and then run an
// action by hand.
class RecordingDialogs : public Dialogs::IDialogManager {
public:
  void OpenDialog(std::shared_ptr<Dialogs::IDialogViewModel> viewModel) override {
    // The cast gives null for another kind of dialog, but the entry is still added, so the size
    // counts that one too.
    Opened.push_back(std::dynamic_pointer_cast<Dialogs::ConfirmationDialogViewModel>(viewModel));
  }
  std::vector<std::shared_ptr<Dialogs::ConfirmationDialogViewModel>> Opened;
};

class DrawingItemsTest : public ::testing::Test {
protected:
  // Static settings outlive a test, and one test here turns the new side menu off. Setting both
  // again keeps the tests independent of their order.
  void SetUp() override {
    Preferences::UserPreferences::SetLocalSettings(std::make_shared<Preferences::MockLocalApplicationSettings>());
    Preferences::UserPreferences::SetNewSideMenuEnabled(true);
  }

  // The number in the id is the length of its text: "1" becomes {1, "1"} and "copy" becomes {4,
  // "copy"}. Ids written out by hand in the tests follow the same pattern, so keep the two in
  // step.
  static std::shared_ptr<MTDrawingItem> Drawing(const std::string& id, const std::string& title, std::string light = {},
                                                std::string dark = {}) {
    return std::make_shared<MTDrawingItem>(MTDrawingID{static_cast<std::int64_t>(id.size()), id}, title, std::move(light),
                                           std::move(dark));
  }
  // The component's list changes.
  void List(std::vector<std::shared_ptr<MTDrawingItem>> drawings) { controller->ModelEditor->DesignDrawings()->SetDrawings(std::move(drawings)); }
  // The view model gets the very objects the fixture holds, so what a test sets or reads on them
  // is what the view model works with.
  std::shared_ptr<DrawingsSidebarViewModel> Make() {
    return DrawingItemsViewModel::Create<DrawingsSidebarViewModel>(navigation, dialogs, controller);
  }
  static std::vector<std::string> Titles(const DrawingRows& rows) {
    std::vector<std::string> titles;
    for (const auto& row : rows) titles.push_back(row->Title());
    return titles;
  }

  std::shared_ptr<Korvane::Testing::FakeEditorController> controller = std::make_shared<Korvane::Testing::FakeEditorController>();
  std::shared_ptr<Items::Testing::FakeItemsToolHandler> tools = std::make_shared<Items::Testing::FakeItemsToolHandler>();
  // The initializer passes controller, which must therefore be declared above. The tool handler is
  // fetched through the lambda when asked for, not at construction.
  std::shared_ptr<SpaceNavigation> navigation = std::make_shared<SpaceNavigation>(
      [this]() -> std::shared_ptr<IOverlayToolHandler> { return tools; }, controller);
  std::shared_ptr<RecordingDialogs> dialogs = std::make_shared<RecordingDialogs>();
};

// Rows by title in the language's order, equal titles in the component's; the sidebar's rows are
// reused by position, the pane's stay with their drawing and move one at a time.
TEST_F(DrawingItemsTest, RowsFollowTheListByTitleThePanesRowsByDrawing) {
  // The ids do not follow the titles: "3" is listed after "2" but its "a" sorts before "A", while
  // "1" and "4" share a title to show that ties keep the list's order.
  List({Drawing("1", "b"), Drawing("2", "A"), Drawing("3", "a"), Drawing("4", "b")});
  auto vm = Make();
  EXPECT_EQ(Titles(vm->DrawingItems()), (std::vector<std::string>{"a", "A", "b", "b"}));
  EXPECT_EQ(vm->DrawingItems()[2]->DrawingID().PersistentValue, "1") << "equal titles keep their order";
  EXPECT_EQ(Titles(vm->ProjectDrawingItems()), Titles(vm->DrawingItems()));
  EXPECT_TRUE(vm->HasItems());

  // Copies of the row pointers, taken before the change, so that identity can be compared
  // afterwards and not just content.
  const Rows sidebar = vm->DrawingItems().Items();
  const Rows pane = vm->ProjectDrawingItems().Items();
  std::vector<std::string> paneChanges;
  // A change is written as "action old>new" with the action's number; -1 stands where an index
  // does not apply, as for the new index of a removal.
  auto s = vm->ProjectDrawingItems().CollectionChanged.Subscribe([&](auto&, const DrawingRows::Args& change) {
    paneChanges.push_back(std::to_string(static_cast<int>(change.Action)) + " " + std::to_string(change.OldStartingIndex) +
                          ">" + std::to_string(change.NewStartingIndex));
  });
  // "a" is renamed "c" and goes last; "2" leaves.
  List({Drawing("1", "b"), Drawing("3", "c"), Drawing("4", "b")});
  EXPECT_EQ(Titles(vm->DrawingItems()), (std::vector<std::string>{"b", "b", "c"}));
  // This row showed drawing "3" before and shows "1" now: the object stayed at position 0 and its
  // content was replaced.
  EXPECT_EQ(vm->DrawingItems()[0], sidebar[0]) << "rows by position";
  EXPECT_EQ(vm->DrawingItems()[0]->DrawingID().PersistentValue, "1");
  ASSERT_EQ(vm->ProjectDrawingItems().Count(), 3u);
  // The pane held drawings 3, 2, 1, 4. Drawing "1" was at 2 and is now first; drawing "3" was at 0
  // and is now last, and both kept their row objects.
  EXPECT_EQ(vm->ProjectDrawingItems()[0], pane[2]) << "the pane's rows keep their drawing";
  EXPECT_EQ(vm->ProjectDrawingItems()[2], pane[0]);
  EXPECT_EQ(vm->ProjectDrawingItems()[2]->Title(), "c");
  // One removal ("2" at 1), then single moves.
  EXPECT_EQ(paneChanges, (std::vector<std::string>{"1 1>-1", "3 1>0", "3 2>1"}));

  List({});
  EXPECT_FALSE(vm->HasItems());
  EXPECT_EQ(vm->DrawingItems().Count(), 0u);

  // Without the new side menu the pane's rows are left alone.
  Preferences::UserPreferences::SetNewSideMenuEnabled(false);
  List({Drawing("5", "e")});
  EXPECT_EQ(vm->DrawingItems().Count(), 1u);
  // The pane was emptied by the earlier empty list, while the menu was still on, so zero shows
  // that "e" was not added to it.
  EXPECT_EQ(vm->ProjectDrawingItems().Count(), 0u);
}

TEST_F(DrawingItemsTest, TheOpenDrawingIsSelectedAndNotOpenedAgain) {
  // The open drawing and the list are both set before the view model exists, so it has to pick
  // them up at creation without a change to prompt it.
  controller->DrawingsEditor->OpenDrawingID = MTDrawingID{1, "2"};
  List({Drawing("1", "One"), Drawing("2", "Two")});
  auto vm = Make();
  ASSERT_TRUE(vm->SelectedItem());
  EXPECT_EQ(vm->SelectedItem(), vm->ProjectDrawingItems()[1]) << "with the new side menu the pane's row";
  EXPECT_EQ(vm->SelectedItem()->Title(), "Two");

  vm->OpenDrawing(vm->SelectedItem());
  // A null row is accepted and leaves the open drawing as it is.
  vm->OpenDrawing(nullptr);
  EXPECT_EQ(controller->DrawingsEditor->OpenDrawingID, (MTDrawingID{1, "2"}));
  vm->OpenDrawing(vm->ProjectDrawingItems()[0]);
  EXPECT_EQ(controller->DrawingsEditor->OpenDrawingID, (MTDrawingID{1, "1"}));
  EXPECT_EQ(vm->SelectedItem()->Title(), "Two") << "selected once the editor reports it and the list refreshes";

  // The request travels through the navigation to the tool handler; a single entry shows the tool
  // was begun once, with the sidebar as its origin.
  vm->CreateDrawing();
  EXPECT_EQ(tools->drawingToolsBegun, (std::vector<std::optional<ModelCore::CommandOpenFrom>>{ModelCore::CommandOpenFrom::ProjectSidebar}));
}

// The copy's row starts renaming, whether it comes before or after the component tells its id.
TEST_F(DrawingItemsTest, ADuplicatesRowStartsRenaming) {
  List({Drawing("1", "Plan")});
  auto vm = Make();
  // The controller notes the call and keeps the answer in PendingDuplicate, so the test decides
  // whether the id or the list comes first.
  vm->ProjectDrawingItems()[0]->Duplicate();
  ASSERT_EQ(controller->Calls, (std::vector<std::string>{"DuplicateDrawing 1"}));
  controller->PendingDuplicate(MTDrawingID{4, "copy"});  // the row has not come yet
  List({Drawing("1", "Plan"), Drawing("copy", "Plan (2)")});
  EXPECT_TRUE(vm->ProjectDrawingItems()[1]->IsRenaming());
  EXPECT_FALSE(vm->ProjectDrawingItems()[0]->IsRenaming());

  // Ends the first copy's rename, so that the final count can include the second copy alone.
  vm->ProjectDrawingItems()[1]->EndRename();
  vm->ProjectDrawingItems()[0]->Duplicate();
  List({Drawing("1", "Plan"), Drawing("copy", "Plan (2)"), Drawing("copy2", "Plan (3)")});
  controller->PendingDuplicate(MTDrawingID{5, "copy2"});  // the row is there
  EXPECT_TRUE(vm->ProjectDrawingItems()[2]->IsRenaming());
  controller->PendingDuplicate(std::nullopt);  // a refused copy renames nothing
  // The one row counted is "copy2", still renaming from the previous answer; the refusal neither
  // adds one nor ends it.
  EXPECT_EQ(std::count_if(vm->ProjectDrawingItems().begin(), vm->ProjectDrawingItems().end(),
                          [](const auto& row) { return row->IsRenaming(); }),
            1);
}

TEST_F(DrawingItemsTest, ARenameSendsTheTitleAsTypedAndAnEmptyOneKeepsTheOld) {
  List({Drawing("1", "Plan")});
  auto vm = Make();
  auto row = vm->DrawingItems()[0];
  struct Case {
    const char* typed;
    const char* sent;  // none: nothing sent, the title back
  };
  // One row serves all the cases, so the empty title comes first, while "Plan" is still what the
  // list gave it. Blanks alone count as a title here, and an unchanged title is sent as well.
  for (const Case& c : {Case{"", nullptr}, Case{"   ", "   "}, Case{"Plan", "Plan"}, Case{" Side view ", " Side view "}}) {
    SCOPED_TRACE(c.typed);
    controller->Calls.clear();
    row->StartRename();
    EXPECT_TRUE(row->IsRenaming());
    EXPECT_FALSE(row->IsNotRenaming());
    row->SetTitle(c.typed);
    row->EndRename();
    EXPECT_FALSE(row->IsRenaming());
    if (c.sent) {
      // The brackets make blanks countable: three typed blanks must arrive as "SetDrawingTitle 1 [
      // ]".
      EXPECT_EQ(controller->Calls, (std::vector<std::string>{std::string("SetDrawingTitle 1 [") + c.sent + "]"}));
    } else {
      EXPECT_TRUE(controller->Calls.empty());
      EXPECT_EQ(row->Title(), "Plan");
    }
  }
}

// The drawing deleted is the one asked about, even when the row shows another by the answer.
TEST_F(DrawingItemsTest, DeleteAsksAndRemovesTheDrawingAskedAbout) {
  List({Drawing("1", "a"), Drawing("2", "b")});
  auto vm = Make();
  vm->DrawingItems()[0]->Delete();
  ASSERT_EQ(dialogs->Opened.size(), 1u);
  const auto& dialog = *dialogs->Opened[0];
  ASSERT_EQ(dialog.ActionsWithLabels().size(), 2u);
  // The cancel action carries an empty function, so it must be tested before being called.
  EXPECT_FALSE(dialog.ActionsWithLabels()[1].second) << "cancel does nothing";
  EXPECT_FALSE(dialog.PrimaryActionIndex());
  List({Drawing("2", "b")});  // another user's change: row 0 now shows "2"
  EXPECT_EQ(vm->DrawingItems()[0]->DrawingID().PersistentValue, "2");
  dialog.ActionsWithLabels()[0].second();
  // Row 0 shows "2" by now, so taking the id from the row at answer time would delete the wrong
  // drawing. The id has to be fixed when the question is asked.
  EXPECT_EQ(controller->Calls, (std::vector<std::string>{"DeleteDrawing 1 manually"}));
}

TEST_F(DrawingItemsTest, TheThumbnailShowsOnceBothFilesExist) {
  const Korvane::Testing::TemporaryFolder temp("korvane-drawings");
  const auto light = (temp / "l.png").string(), dark = (temp / "d.png").string();
  // The temporary stream closes at the end of the statement, so the file is complete before the
  // view model looks for it.
  std::ofstream(light) << "x";
  List({Drawing("1", "a", light, dark)});
  auto vm = Make();
  auto row = vm->DrawingItems()[0];
  // One file is not enough: until both exist the row falls back to a built-in image named by key.
  EXPECT_EQ(row->ImageConfiguration()->ImageKey(), std::optional<std::string>("new_mainMenu_2DDrawings")) << "the dark one is missing";
  int told = 0;
  // Counts this property alone, so the title change of the later refresh does not disturb the
  // total.
  auto s = row->PropertyChanged.Subscribe([&](const std::string& name) { told += name == "ImageConfiguration"; });
  std::ofstream(dark) << "x";
  row->RaiseThumbnailChanged();
  const auto first = row->ImageConfiguration();
  EXPECT_EQ(first->LightUri(), light);
  EXPECT_EQ(first->DarkUri(), dark);
  row->RaiseThumbnailChanged();
  EXPECT_NE(row->ImageConfiguration(), first) << "rewritten files: a new configuration, so views load them again";
  EXPECT_EQ(told, 2);
  List({Drawing("1", "a renamed", light, dark)});
  EXPECT_EQ(told, 2) << "the same files: the thumbnail stays";
}

TEST_F(DrawingItemsTest, OpeningTheSidebarRefreshesAndDisposeStopsFollowing) {
  auto vm = Make();
  EXPECT_EQ(vm->ContentMode(), Layout::SidebarContentMode::Fit);
  int notified = 0;
  // Either name adds one, so announcing both for one opening would make 2.
  auto s = vm->PropertyChanged.Subscribe([&](const std::string& name) { notified += name == "IsOpen" || name == "HasItems"; });
  vm->SetIsOpen(true);
  EXPECT_EQ(notified, 1) << "one set of notifications for the sidebar and the list";
  vm->Dispose();
  // The list changes after Dispose, and the rows must not follow it.
  List({Drawing("1", "a")});
  EXPECT_EQ(vm->DrawingItems().Count(), 0u);
  // Closing first makes the next call a real change from closed to open, which is what triggers
  // the refresh.
  vm->SetIsOpen(false);
  vm->SetIsOpen(true);
  EXPECT_EQ(vm->DrawingItems().Count(), 1u) << "opened again, it asks";
}

}  // namespace
}  // namespace Korvane::Overlay::Items::Drawings
