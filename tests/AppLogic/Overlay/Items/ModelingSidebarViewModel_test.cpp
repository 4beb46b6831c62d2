/*
 * Checks how the modeling sidebar turns the component's items into a tree of rows and keeps that
 * tree, its enabled states and its selection current. A test fills the fake design, makes the view
 * model, has the native tool answer what it picks, and then raises editor or handler events to
 * drive it. The outcome is read from the tree as indented text, from counted rebuilds and from
 * recorded calls and events. The item filter is static, so the fixture resets it on both sides of
 * a test.
 */
#include "AppLogic/Overlay/Items/ModelingSidebarViewModel.h"

#include <gtest/gtest.h>

#include "AppLogic/Overlay/Items/ItemsTestSupport.h"
#include "AppLogic/Preferences/MockLocalApplicationSettings.h"
#include "AppLogic/Preferences/UserPreferences.h"
#include "TestSupport/PropertyLog.h"
#include "TestSupport/RecordingAnalyticsTool.h"

namespace Korvane::Overlay::Items {
namespace {

using ModelCore::ItemSelectionType;
using ModelCore::ItemTypeFilter;
using ModelCore::MTItemType;
using ModelCore::SelectableItemTypeFlags;
using namespace Testing;
using Rows = std::vector<std::shared_ptr<ModelingItemCellViewModel>>;

class ModelingSidebarViewModelTest : public Analytics::Testing::AnalyticsTest {
protected:
  void SetUp() override {
    AnalyticsTest::SetUp();
    Preferences::UserPreferences::SetLocalSettings(std::make_shared<Preferences::MockLocalApplicationSettings>());
    ModelingSidebarViewModel::ResetItemFilterForTesting();
    // No view model is made here: the tests fill design first and then call Make, or Create where
    // the time before the tool's answer matters.
    handler->mainTool = native;
  }
  void TearDown() override {
    ModelingSidebarViewModel::ResetItemFilterForTesting();
    AnalyticsTest::TearDown();
  }
  // A sidebar whose tool has answered `flags`.
  std::shared_ptr<ModelingSidebarViewModel> Make(SelectableItemTypeFlags flags = SelectableItemTypeFlags::All) {
    auto vm = ModelingSidebarViewModel::Create(editor, handler, store);
    native->Answer(flags);
    return vm;
  }
  // Names of the rows under `row`, indented per level, as the tree lists them.
  static std::vector<std::string> Tree(const ModelingItemCellViewModel& row, const std::string& indent = "") {
    // Children are listed even when their parent is collapsed, so the text shows the whole tree. A
    // bare name is an enabled, collapsed row; a disabled one gets "(off)" and an expanded one
    // "(open)".
    std::vector<std::string> lines;
    for (const auto& child : row.Children()) {
      lines.push_back(indent + child->Name() + (child->IsExpanded() ? " (open)" : "") + (child->IsEnabled() ? "" : " (off)"));
      for (auto& line : Tree(*child, indent + "  ")) lines.push_back(std::move(line));
    }
    return lines;
  }

  std::shared_ptr<ItemsEditorController> editor = std::make_shared<ItemsEditorController>();
  // Changing the list through this reference does not notify the view model; a test raises
  // ItemsChanged for that.
  std::vector<std::shared_ptr<FakeItem>>& design = editor->Items->items;
  std::shared_ptr<FakeItemsToolHandler> handler = std::make_shared<FakeItemsToolHandler>();
  std::shared_ptr<FakeNativeTool> native = std::make_shared<FakeNativeTool>();
  std::shared_ptr<ItemsCommandStore> store = std::make_shared<ItemsCommandStore>();
};

TEST_F(ModelingSidebarViewModelTest, ARebuildReusesRowsByPositionAndKeepsFoldersOpen) {
  // The component's order; each folder lists in reverse.
  design = {Body("A", 0, 0), Folder("F", 0, 1, 5), Body("c0", 5, 0), Body("c1", 5, 1), Body("c2", 5, 2),
            Body("c3", 5, 3), Body("c4", 5, 4), std::make_shared<FakeItem>(MTItemType::ConstructionGeometry, "Plane", 0, 2)};
  auto vm = Make();
  EXPECT_EQ(Tree(*vm->TreeRoot()), (std::vector<std::string>{"Plane", "F", "  c4", "  c3", "  c2", "  c1", "  c0", "A"}));
  auto f = vm->TreeRoot()->Children()[1];
  f->SetIsExpanded(true);
  // These two row objects show c4 and c3 now. After the rebuild the same two must show c1 and c0.
  const Rows firstTwo = {f->Children()[0], f->Children()[1]};

  std::vector<std::string> changes;
  // Subscribing at the root also brings the changes of rows further down, so the sender's name
  // tells whose children changed.
  auto subscription = vm->TreeRoot()->NodesChanged.Subscribe([&](ModelingItemCellViewModel& sender, const ModelingItemCells::Args& args) {
    changes.push_back(sender.Name() + " +" + std::to_string(args.NewItems.size()) + " -" + std::to_string(args.OldItems.size()));
  });
  // Keeps A, F, c0 and c1. The plane stood last in the list, so it is cut off as well and a new
  // item is added in its place.
  design.resize(4);  // F keeps c0 and c1; the plane goes too
  design.push_back(std::make_shared<FakeItem>(MTItemType::ConstructionGeometry, "Plane", 0, 2));
  editor->Items->ItemsChanged.Raise();
  EXPECT_EQ(Tree(*vm->TreeRoot()), (std::vector<std::string>{"Plane", "F (open)", "  c1", "  c0", "A"}));
  // F goes from five rows to two, hence three removed and none added. The replaced plane reports
  // nothing, because its row is bound to the new item instead of being exchanged.
  EXPECT_EQ(changes, std::vector<std::string>{"F +0 -3"});
  EXPECT_EQ(f->Children()[0], firstTwo[0]);
  EXPECT_EQ(f->Children()[1], firstTwo[1]);
  EXPECT_EQ(f->Children()[0]->Name(), "c1");  // rebound by position

  // Without the plane F moves up to place 0, and with the filter lifted it returns to place 1. It
  // must be open at both places, so the open state has to follow the folder and not the place.
  vm->SetItemFilter({ItemTypeFilter::Bodies});
  EXPECT_EQ(Tree(*vm->TreeRoot()), (std::vector<std::string>{"F (open)", "  c1", "  c0", "A"}));
  vm->SetItemFilter({ItemTypeFilter::All});
  EXPECT_EQ(Tree(*vm->TreeRoot()), (std::vector<std::string>{"Plane", "F (open)", "  c1", "  c0", "A"}));
  EXPECT_EQ(vm->TreeRoot()->Children()[1], f);
}

TEST_F(ModelingSidebarViewModelTest, AClosedSidebarAsksNothingAndRebuildsOnceWhenOpened) {
  design = {Body("A", 0, 0)};
  auto vm = Make();
  int rebuilds = 0;
  auto subscription = vm->ItemsUpdated.Subscribe([&] { ++rebuilds; });
  // A sidebar that was never told whether it is open still rebuilds, as the other tests rely on.
  // Postponing starts with this close after an open.
  vm->SetIsOpen(true);
  vm->SetIsOpen(false);
  EXPECT_TRUE(vm->ShouldPostponeReloads());
  // Taken after the close, so that a query made by the changes below would show as a difference.
  const int asked = editor->Items->activeFolderQueries;
  design.push_back(Body("B", 0, 1));
  editor->Items->ItemsChanged.Raise();
  editor->Items->ItemsChanged.Raise();
  vm->SetItemFilter({ItemTypeFilter::Bodies});
  EXPECT_EQ(editor->Items->activeFolderQueries, asked);
  EXPECT_EQ(rebuilds, 0);

  // Two item changes and one filter change are pending, and a single rebuild must settle them. The
  // first opening had nothing pending and rebuilt nothing.
  vm->SetIsOpen(true);
  EXPECT_EQ(rebuilds, 1);
  EXPECT_EQ(Tree(*vm->TreeRoot()), (std::vector<std::string>{"B", "A"}));
}

TEST_F(ModelingSidebarViewModelTest, OperationsAndGlobalActionsFollowTheToolIsolationAndSelection) {
  using Ops = ItemsOperations;
  struct Case {
    const char* name;
    Ops operations;
    bool isolating;
    bool hasSelection;
    // visibility, delete, new folder, isolate selected, isolate item, exit isolation, options
    std::vector<bool> states;
  };
  // Isolating under the default tool turns off visibility and both isolate actions but leaves
  // delete and new folder on. With no operations, options alone can be on, and it needs a
  // selection; even exit isolation stays off while isolating.
  const std::vector<Case> cases = {
      {"default tool, nothing selected", Ops::All, false, false, {true, true, true, false, true, false, false}},
      {"default tool, a selection", Ops::All, false, true, {true, true, true, true, true, false, true}},
      {"isolating", Ops::All, true, true, {false, true, true, false, false, true, true}},
      {"visualization tool", Ops::ShowHide | Ops::Isolate, false, true, {true, false, false, true, true, false, true}},
      {"another tool", Ops::None, false, true, {false, false, false, false, false, false, true}},
      {"another tool, isolating", Ops::None, true, false, {false, false, false, false, false, false, false}},
  };
  design = {Body("A", 0, 0)};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Set before Make, so that the view model is created under the tool of the case.
    handler->operations = c.operations;
    auto vm = Make();
    // The selection state comes from this event alone; the test does not mark A as selected.
    editor->Items->HasSelectionChanged.Raise(c.hasSelection, false, false);
    if (c.isolating) vm->SetIsolationForTesting({{0, 0}}, {});
    const auto& g = vm->GlobalActionsState();
    EXPECT_EQ((std::vector<bool>{vm->IsVisibilityEnabled(), vm->IsDeleteEnabled(), vm->IsCreateNewFolderEnabled(),
                                 g.IsolateSelectedEnabled, g.IsolateItemEnabled, g.ExitIsolationEnabled, g.OptionsEnabled}),
              c.states);
    EXPECT_EQ(vm->IsExitIsolationEnabled(), g.ExitIsolationEnabled);
    // Either action is enough: in the first case nothing is selected, yet isolating a single item
    // keeps the command on.
    EXPECT_EQ(vm->IsIsolateSelectionEnabled(), g.IsolateSelectedEnabled || g.IsolateItemEnabled);
  }
}

TEST_F(ModelingSidebarViewModelTest, RenameIsOfferedForOneSelectedRowOrTheContextRow) {
  design = {Body("A", 0, 0), Body("B", 0, 1)};
  design[0]->selection = design[1]->selection = ItemSelectionType::Selected;
  auto vm = Make();
  // Attached after Make, so changes made while the view model was set up are not counted.
  Korvane::Testing::PropertyLog log(*vm);
  EXPECT_TRUE(vm->IsAnyItemSelected());
  EXPECT_EQ(vm->SingleItemSelected(), nullptr);
  EXPECT_FALSE(vm->IsRenameEnabled());

  // Two rows are selected, which rules out a rename, but a context row names one item and so
  // allows it.
  vm->SetSelectedItemForContextMenu(vm->TreeRoot()->Children()[0]);
  EXPECT_TRUE(vm->IsRenameEnabled());
  vm->SetSelectedItemForContextMenu(nullptr);

  design[0]->selection = ItemSelectionType::None;
  editor->Items->ItemsChanged.Raise();
  EXPECT_EQ(vm->SingleItemSelected(), vm->TreeRoot()->Children()[0]);  // B lists first
  EXPECT_TRUE(vm->IsRenameEnabled());
  // Three changes: on with the context row, off when it is cleared, on again when B is the single
  // selected item.
  EXPECT_EQ(log.Count("IsRenameEnabled"), 3);
  vm->StartRenameForSelection();
  EXPECT_TRUE(vm->TreeRoot()->Children()[0]->IsRenaming());

  // One row is still selected, so the missing rename operation is what turns the command off. The
  // new operations are taken up with the next ItemsChanged.
  handler->operations = ItemsOperations::ShowHide;
  editor->Items->ItemsChanged.Raise();
  EXPECT_FALSE(vm->IsRenameEnabled());
}

TEST_F(ModelingSidebarViewModelTest, AFilterWithoutMatchesEmptiesTheTreeAndReportsTheUnfilteredCount) {
  design = {Body("A", 0, 0), Folder("F", 0, 1, 5), Body("c", 5, 0)};
  auto vm = Make();
  std::vector<std::pair<ItemTypeFilter, std::size_t>> warnings;
  auto subscription = vm->EmptyWarningChanged.Subscribe(
      [&](ModelCore::MTItemFilter filter, std::size_t count) { warnings.emplace_back(filter.typeFilter, count); });
  const auto& images = vm->FilterComboboxItems()[3];
  EXPECT_EQ(images.ItemFilterUri, "ms-appx:///Assets/Images/items_images_base.png");
  vm->SetSelectedFilterComboboxItem(images);
  // F is removed too, since nothing inside it passes the filter.
  EXPECT_TRUE(vm->TreeRoot()->Children().Empty());
  // The count is 3 for A, F and c: folders and nested items are included.
  EXPECT_EQ(warnings, (std::vector<std::pair<ItemTypeFilter, std::size_t>>{{ItemTypeFilter::Images, 3}}));
  // Compared by address, so the selected item must be the list's own entry and not an equal copy.
  EXPECT_EQ(vm->SelectedFilterComboboxItem(), &images);
  EXPECT_EQ(Describe(OnlyEvent()), "items_type_filter_changed filter_to=images");
  EXPECT_EQ(ModelingSidebarViewModel::ItemFilter().typeFilter, ItemTypeFilter::Images);  // shared by every tree
}

TEST_F(ModelingSidebarViewModelTest, NoRowIsEnabledUntilTheToolNamesWhatItPicks) {
  design = {Body("A", 0, 0), Folder("F", 0, 1, 5), Body("c", 5, 0), Folder("E", 0, 2, 6),
            std::make_shared<FakeItem>(MTItemType::SketchPlane, "S", 0, 3)};
  // Calls Create instead of Make, because Make would answer for the tool at once and skip the
  // state checked first.
  auto vm = ModelingSidebarViewModel::Create(editor, handler, store);
  vm->OnWorkspaceOpened();
  EXPECT_EQ(Tree(*vm->TreeRoot()), (std::vector<std::string>{"S (off)", "E (off)", "F (off)", "  c (off)", "A (off)"}));
  native->Answer(SelectableItemTypeFlags::Bodies);
  // F is on because it holds the body c, while the empty folder E has nothing the tool could pick
  // and stays off like the sketch plane.
  EXPECT_EQ(Tree(*vm->TreeRoot()), (std::vector<std::string>{"S (off)", "E (off)", "F", "  c", "A"}));
  handler->ToolChanged.Raise();
  native->Answer(SelectableItemTypeFlags::All);
  // With All even the empty folder E is enabled.
  EXPECT_EQ(Tree(*vm->TreeRoot()), (std::vector<std::string>{"S", "E", "F", "  c", "A"}));
}

TEST_F(ModelingSidebarViewModelTest, SelectingRowsReplacesTheComponentsSelection) {
  design = {Body("A", 0, 0), Folder("F", 0, 1, 5)};
  auto vm = Make();
  vm->SelectItems(vm->TreeRoot()->Children().Items());
  vm->SelectItems({});
  // The call with no rows must reach the component as well, since an empty list is how the old
  // selection is replaced by none.
  EXPECT_EQ(editor->Items->calls, (std::vector<std::string>{"SelectItems F A", "SelectItems"}));
  ASSERT_EQ(tool->events.size(), 2u);
  EXPECT_EQ(Describe(tool->events[1]), "items_selected_in_items item_type=mixed");

  vm->TrackDeselectedAll();  // nothing selected: nothing tracked
  EXPECT_EQ(tool->events.size(), 2u);
}

TEST_F(ModelingSidebarViewModelTest, AClosingDesignStopsTheRebuildsUntilTheNextOpens) {
  design = {Body("A", 0, 0)};
  auto vm = Make();
  int rebuilds = 0;
  auto subscription = vm->ItemsUpdated.Subscribe([&] { ++rebuilds; });
  vm->OnClosingWorkspace();
  editor->Items->ItemsChanged.Raise();
  EXPECT_EQ(rebuilds, 0);
  vm->OnWorkspaceOpened();
  editor->Items->ItemsChanged.Raise();
  // Reopening rebuilds by itself and the change after it rebuilds again, giving 2. The change
  // raised while closing was dropped.
  EXPECT_EQ(rebuilds, 2);
  editor->NewWorkspaceCreated.Raise();
  // A newly created workspace rebuilds without an ItemsChanged.
  EXPECT_EQ(rebuilds, 3);
}

}  // namespace
}  // namespace Korvane::Overlay::Items
