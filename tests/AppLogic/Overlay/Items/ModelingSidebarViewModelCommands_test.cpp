/*
 * Runs the modeling sidebar's drop, new folder, delete, zoom and isolation commands against fakes,
 * and compares what reaches the groups tool, the command store and the analytics tool. The fixture
 * fills one small design, creates the view model over the same editor, handler and store that the
 * tests hold, and then lets the native tool answer. Tests change the fake items directly and raise
 * ItemsChanged to make the view model read them again. Recorded calls and events pile up, so a
 * test that loops over cases clears them before the command it checks.
 */
#include <gtest/gtest.h>

#include "AppLogic/Overlay/Items/ItemsTestSupport.h"
#include "AppLogic/Overlay/Items/ModelingSidebarViewModel.h"
#include "AppLogic/Preferences/MockLocalApplicationSettings.h"
#include "AppLogic/Preferences/UserPreferences.h"
#include "TestSupport/RecordingAnalyticsTool.h"

namespace Korvane::Overlay::Items {
namespace {

using ModelCore::CommandType;
using ModelCore::ItemSelectionType;
using ModelCore::SelectableItemTypeFlags;
using namespace Testing;
using Rows = std::vector<std::shared_ptr<ModelingItemCellViewModel>>;
using Offset = ModelingSidebarViewModel::OffsetMode;

// A design of two bodies and a folder holding one: the rows list F (c), B, A.
class ModelingSidebarCommandsTest : public Analytics::Testing::AnalyticsTest {
protected:
  void SetUp() override {
    AnalyticsTest::SetUp();
    Preferences::UserPreferences::SetLocalSettings(std::make_shared<Preferences::MockLocalApplicationSettings>());
    // The item filter is static and outlives a view model. It is reset here and again in TearDown,
    // so that a filter set in one test cannot hide rows in the next.
    ModelingSidebarViewModel::ResetItemFilterForTesting();
    handler->mainTool = native;
    // The numbers are the parent folder's ID, with 0 for the root, and the place inside it; a
    // folder ends with its own ID. F is thus folder 5 at root place 2, and c is the first item of
    // folder 5.
    design = {Body("A", 0, 0), Body("B", 0, 1), Folder("F", 0, 2, 5), Body("c", 5, 0)};
    vm = ModelingSidebarViewModel::Create(editor, handler, store);
    // Rows stay disabled until the tool has answered, so this has to follow Create.
    native->Answer(SelectableItemTypeFlags::All);
  }
  void TearDown() override {
    ModelingSidebarViewModel::ResetItemFilterForTesting();
    AnalyticsTest::TearDown();
  }
  // Searches nested rows as well, so c is found inside F. An unknown name fails the test but does
  // not stop it: the caller goes on with a null row.
  std::shared_ptr<ModelingItemCellViewModel> RowNamed(const std::string& name) const {
    for (const auto& row : vm->TreeRoot()->Descendants())
      if (row->Name() == name) return row;
    ADD_FAILURE() << "no row " << name;
    return nullptr;
  }
  std::vector<std::string> Events() const {
    std::vector<std::string> texts;
    for (const auto& e : tool->events) texts.push_back(Describe(e));
    return texts;
  }
  // Marks the fake items and lets ItemsChanged carry the selection into the view model. Events are
  // cleared last, so that Events() then holds what the tested command tracked and nothing from the
  // selecting. A name that matches no item is ignored.
  void Select(const std::vector<const char*>& names) {
    for (const auto& item : design) item->selection = ItemSelectionType::None;
    for (const char* name : names)
      for (const auto& item : design)
        if (item->name == name) item->selection = ItemSelectionType::Selected;
    editor->Items->ItemsChanged.Raise();
    tool->ClearEvents();
  }

  std::shared_ptr<ItemsEditorController> editor = std::make_shared<ItemsEditorController>();
  // A reference to the editor's own list, so assigning to it changes what the view model reads. It
  // must stay declared after editor, because members are initialized in order of declaration.
  std::vector<std::shared_ptr<FakeItem>>& design = editor->Items->items;
  std::shared_ptr<FakeItemsToolHandler> handler = std::make_shared<FakeItemsToolHandler>();
  std::shared_ptr<FakeNativeTool> native = std::make_shared<FakeNativeTool>();
  std::shared_ptr<ItemsCommandStore> store = std::make_shared<ItemsCommandStore>();
  std::shared_ptr<ModelingSidebarViewModel> vm;
};

TEST_F(ModelingSidebarCommandsTest, DropsSendTheNativeMoveForTheirPlace) {
  struct Case {
    const char* name;
    std::vector<const char*> dragged;
    const char* target;
    Offset offset;
    std::vector<std::string> calls;
    std::vector<std::string> events;
  };
  // Rows list in the reverse of the component's order, so before and after swap. Before A's row,
  // with A at place 0, means index 0 + 1 = 1; after B's row, with B at place 1, means index 1
  // itself. Number_of_items counts the dragged rows alone: it is 1 for A dropped on B, though the
  // new folder takes both.
  const std::vector<Case> cases = {
      {"into a folder", {"A"}, "F", Offset::Into, {"MoveItems [A] 5"},
       {"items_dragged destination=subfolder item_type=body new_folder_created=false number_of_items=1"}},
      {"onto a body: a folder of both at its place", {"A"}, "B", Offset::Into, {"CreateFolderFromItems [A,B] 0 1"},
       {"items_dragged destination=subfolder item_type=body new_folder_created=true number_of_items=1",
        "items_folder_created from_where=drag_and_drop"}},
      {"before a row: after its item", {"c"}, "A", Offset::Before, {"MoveItemsBeforeIndex [c] 0 1"},
       {"items_dragged destination=parent_folder item_type=body new_folder_created=false number_of_items=1"}},
      {"after a row: before its item", {"A", "F"}, "B", Offset::After, {"MoveItemsBeforeIndex [A,F] 0 1"},
       {"items_dragged destination=current_folder item_type=mixed new_folder_created=false number_of_items=2"}},
      {"nothing dragged", {}, "B", Offset::Into, {}, {}},
  };
  // The recorded moves leave design as it was: later cases still find A in the root after the
  // first one moved it into F.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    handler->groupsTool->calls.clear();
    tool->ClearEvents();
    Rows dragged;
    for (const char* name : c.dragged) dragged.push_back(RowNamed(name));
    int completed = 0;
    vm->DropItems(dragged, RowNamed(c.target), c.offset, [&] { ++completed; });
    EXPECT_EQ(completed, 1);
    EXPECT_EQ(handler->groupsTool->calls, c.calls);
    EXPECT_EQ(Events(), c.events);
  }
  // Without a target row the callback must still run once, or a caller waiting for the drop to
  // finish would hang.
  int completed = 0;
  vm->DropItems({RowNamed("A")}, nullptr, Offset::Into, [&] { ++completed; });
  EXPECT_EQ(completed, 1);
}

TEST_F(ModelingSidebarCommandsTest, ANewFolderGoesWhereTheSelectionSays) {
  struct Case {
    const char* name;
    std::vector<const char*> selected;
    std::vector<std::string> calls;
    // The ID of the one folder that must be open afterwards: 99 is the new folder, 5 is F when the
    // new one is asked for inside it.
    std::uint64_t expanded;
  };
  const std::vector<Case> cases = {
      {"nothing selected: at the end of the active folder", {}, {"GetFolderData 0"}, 99},
      {"a body: after it, taking it", {"B"}, {"GetFolderData 0"}, 99},
      {"one folder: inside it at its end, taking nothing", {"F"}, {"GetFolderData 5"}, 5},
      {"several: beside the first", {"A", "c"}, {"GetFolderData 0"}, 99},
  };
  // One entry per case, giving items taken, parent folder and index. The root holds three items,
  // so its end is 3; B at place 1 gives 2; F holds one item, so its end is 1; A at place 0 gives
  // 1.
  const std::vector<std::string> created = {"CreateFolderFromItems [] 0 3 select", "CreateFolderFromItems [B] 0 2 select",
                                            "CreateFolderFromItems [] 5 1 select", "CreateFolderFromItems [A,c] 0 1 select"};
  for (std::size_t i = 0; i < cases.size(); ++i) {
    const auto& c = cases[i];
    SCOPED_TRACE(c.name);
    // Drops the folder that the previous case's hook added, before Select makes the view model
    // read the list.
    design.resize(4);
    Select(c.selected);
    // Everything starts closed, so a folder found open below was opened by CreateFolder.
    for (const auto& row : vm->TreeRoot()->Descendants()) row->SetIsExpanded(false);
    // Opening and then closing puts the sidebar into the state in which it postpones reloads.
    vm->SetIsOpen(true);
    vm->SetIsOpen(false);  // closed: the new folder shows all the same
    editor->Items->calls.clear();
    handler->groupsTool->calls.clear();
    // Plays the component's part by adding the folder during the call. Place 3 is the highest in
    // the root, so New lists first, also in the case that asks for folder 5.
    handler->groupsTool->onCreateFolder = [&] { design.push_back(Folder("New", 0, 3, 99)); };
    int completed = 0;
    vm->CreateFolder([&] { ++completed; });
    EXPECT_EQ(editor->Items->calls, c.calls);
    EXPECT_EQ(handler->groupsTool->calls, std::vector<std::string>{created[i]});
    EXPECT_EQ(completed, 1);
    ASSERT_EQ(vm->TreeRoot()->Children()[0]->Name(), "New");
    for (const auto& row : vm->TreeRoot()->Descendants())
      if (row->IsFolder()) {
        EXPECT_EQ(row->IsExpanded(), row->FolderID() == c.expanded) << row->Name();
      }
    EXPECT_EQ(Events(), std::vector<std::string>{"items_folder_created from_where=button"});
  }
}

TEST_F(ModelingSidebarCommandsTest, DeleteFromTheContextRowOfAnUnselectedItemDeletesOnlyThatItem) {
  store->allowed = {CommandType::CommandType_Delete};
  Select({"A"});
  store->holdAnswers = true;
  vm->SetSelectedItemForContextMenu(RowNamed("B"));
  vm->DeleteSelected(ItemsMenuSource::LongtapMenu);
  // Before the answer, a refresh puts another item into the context row's place.
  design[1] = Body("Other", 0, 1);
  editor->Items->ItemsChanged.Raise();
  // The exchange empties held before the answers run, so an answer that asks again would not
  // change the list being walked.
  for (auto& answer : std::exchange(store->held, {})) answer();
  EXPECT_EQ(handler->groupsTool->calls, std::vector<std::string>{"DeleteItem B"});
  EXPECT_TRUE(store->performed.empty());
  EXPECT_TRUE(Events().empty());

  // A is part of the selection, so its delete goes through the store's command and is tracked,
  // unlike B's.
  store->holdAnswers = false;
  vm->SetSelectedItemForContextMenu(RowNamed("A"));
  vm->DeleteSelected(ItemsMenuSource::EllipsisMenu);
  EXPECT_EQ(store->performed, std::vector<CommandType>{CommandType::CommandType_Delete});
  EXPECT_EQ(Events(), std::vector<std::string>{"items_deleted from_where=ellipsis_menu item_type=body"});
}

TEST_F(ModelingSidebarCommandsTest, ZoomToRunsOnlyWhenTheStoreAllowsIt) {
  Select({"F", "c"});
  // The allowed list is still empty here, so the command is neither performed nor tracked.
  vm->ZoomTo(ItemsMenuSource::EllipsisMenu);
  EXPECT_TRUE(store->performed.empty());
  EXPECT_TRUE(Events().empty());

  store->allowed = {CommandType::CommandType_ZoomToSelection};
  vm->ZoomTo(ItemsMenuSource::EllipsisMenu);
  EXPECT_EQ(store->performed, std::vector<CommandType>{CommandType::CommandType_ZoomToSelection});
  // The folder alone is the top of the selection.
  EXPECT_EQ(Events(), std::vector<std::string>{"items_zoomed_to from_where=ellipsis_menu item_type=folder"});
}

TEST_F(ModelingSidebarCommandsTest, IsolationGoesThroughTheGroupsToolAndIsTracked) {
  vm->IsolateSelection(ItemsActionTrigger::ThreeDotMenu);
  vm->ExitIsolation(ItemsActionTrigger::Toolbar);
  // The outer parentheses keep the comma in the braced list from splitting the macro's arguments.
  EXPECT_EQ(handler->groupsTool->calls, (std::vector<std::string>{"IsolateSelection", "ExitIsolation"}));
  ASSERT_EQ(tool->events.size(), 2u);
  EXPECT_EQ(tool->events[0].Name(), "enter_isolation");
  EXPECT_EQ(Describe(tool->events[1]), "exit_isolation trigger=toolbar");
}

}  // namespace
}  // namespace Korvane::Overlay::Items
