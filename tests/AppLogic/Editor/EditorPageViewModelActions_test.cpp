#include <gtest/gtest.h>

#include "AppLogic/DesignHistory/DesignHistorySidebarViewModel.h"
#include "AppLogic/Layout/SimpleSidebarViewModel.h"
#include "AppLogic/Preferences/UserPreferences.h"
#include "tests/AppLogic/Editor/EditorTestSupport.h"

namespace Korvane::Editor::Testing {
namespace {

using ModelCore::CommandType;
using Platform::AppModel::Point;

using EditorActionsTest = EditorTest;

// Undo and Redo are compared as whole records, with no context and a false last member. For the
// section view just the command type is compared, so its context may change without failing the
// test.
TEST_F(EditorActionsTest, MenuBarCommandsReachTheCommandStore) {
  OpenModel();
  vm->Undo();
  vm->Redo();
  vm->ToggleSectionView();
  dispatcher->RunUntilIdle();
  // auto makes a copy, so the list checked below keeps its three entries whatever the second
  // toggle adds to the store.
  auto performed = commandStore->PerformedCommands();
  ASSERT_EQ(performed.size(), 3u);
  EXPECT_EQ(performed[0], (ModelCore::MTCommandStore::PerformedCommand{CommandType::CommandType_Undo, std::nullopt, false}));
  EXPECT_EQ(performed[1], (ModelCore::MTCommandStore::PerformedCommand{CommandType::CommandType_Redo, std::nullopt, false}));
  EXPECT_EQ(performed[2].Command, CommandType::CommandType_ToggleSectionView);
  EXPECT_TRUE(vm->IsSectionViewTurnedOn());  // the component answered with its event
  // The second toggle has to come back through the dispatcher like the first. Reading the flag
  // before RunUntilIdle could still see the old value.
  vm->ToggleSectionView();
  dispatcher->RunUntilIdle();
  EXPECT_FALSE(vm->IsSectionViewTurnedOn());
}

// A round trip: the call becomes a command with a context, and performing that command makes vm
// raise ShowCommandSearchRequested with the same text, source and point.
TEST_F(EditorActionsTest, CommandSearchCarriesItsContextAndComesBackUnchanged) {
  OpenModel();
  std::vector<std::string> shown;
  auto s = vm->ShowCommandSearchRequested.Subscribe(
      [&](const std::string& text, std::optional<ModelCore::CommandOpenFrom> from, Point at) {
        // Packs the request into one string so that a single comparison covers all its parts. The
        // request made here names its source, which is what allows from to be dereferenced.
        shown.push_back(text + " " + std::to_string(static_cast<int>(*from)) + " " + std::to_string(static_cast<int>(at.X)) +
                        "," + std::to_string(static_cast<int>(at.Y)));
      });
  vm->OpenCommandSearchIfPossible(ModelCore::CommandOpenFrom::Toolbar, Point{10, 20}, "fil");
  dispatcher->RunUntilIdle();
  auto performed = commandStore->PerformedCommands();
  ASSERT_EQ(performed.size(), 1u);
  ModelCore::MTCommandContext expected;
  expected.ClickPos = Point{10, 20};
  expected.OpenFrom = ModelCore::CommandOpenFrom::Toolbar;
  // Read from the detector instead of being written as a constant, because the detector is a
  // process-wide instance whose value depends on what ran before.
  expected.LastUsedInputType = Input::KeyboardAndPointerInputDetector::Instance().LastUsedPointerType();
  expected.CommandSearchInitialText = "fil";
  EXPECT_EQ(performed[0], (ModelCore::MTCommandStore::PerformedCommand{CommandType::CommandType_ShowCommandSearch, expected, true}));
  // The 5 is the numeric value of CommandOpenFrom::Toolbar, so renumbering that enum changes this
  // string. The single element also shows that the request was raised once.
  EXPECT_EQ(shown, std::vector<std::string>{"fil 5 10,20"});
}

TEST_F(EditorActionsTest, ItemsMenuTogglesBothSidebarsAndLogsClosingOnce) {
  Preferences::UserPreferences::SetNewSideMenuEnabled(true);
  Report(EditorType::Drawings, LoadingState::Ready);
  vm->ToggleItemsMenu();  // no items sidebar in the drawing editor with the new menu
  EXPECT_FALSE(vm->ModelingSidebarMenuVM()->IsOpen());

  OpenModel();
  // From here one call acts on two sidebars. The modelling and the drawings sidebar must end in
  // the same state after it, whichever editor is active.
  vm->ToggleItemsMenu();
  EXPECT_TRUE(vm->ModelingSidebarMenuVM()->IsOpen());
  EXPECT_TRUE(vm->DrawingsSidebarMenuVM()->IsOpen());
  EXPECT_EQ(analytics->Count("items_closed"), 0);
  vm->ToggleItemsMenu();
  EXPECT_FALSE(vm->ModelingSidebarMenuVM()->IsOpen());
  EXPECT_FALSE(vm->DrawingsSidebarMenuVM()->IsOpen());
  // Opening logged nothing, and closing two sidebars logs one event, not two. The assertion also
  // guarantees that events is not empty before back() is used.
  ASSERT_EQ(analytics->Count("items_closed"), 1);
  EXPECT_EQ(std::get<std::string>(*analytics->events.back().Properties().Find("display_mode")), "docked");

  // The direct setter must move both sidebars too, just as the toggle does.
  vm->SetItemsSidebarIsOpen(true);
  EXPECT_TRUE(vm->ModelingSidebarMenuVM()->IsOpen());
  EXPECT_TRUE(vm->DrawingsSidebarMenuVM()->IsOpen());
}

// Which toggle reaches which properties sidebar.
TEST_F(EditorActionsTest, PropertiesAndDesignHistoryTogglesReachOnlyTheirOwnSidebar) {
  OpenModel();
  auto history = std::make_shared<DesignHistory::DesignHistorySidebarViewModel>();
  auto other = std::make_shared<Layout::SimpleSidebarViewModel>();
  // The four rows cross two kinds of sidebar with two toggles. Each sidebar answers one toggle and
  // ignores the other, so opened is true in the first and last rows.
  struct Row {
    const char* name;
    std::shared_ptr<Layout::ISidebarViewModel> sidebar;
    bool byProperties;  // the toggle used
    bool opened;
  };
  const Row rows[] = {
      {"properties toggles a properties sidebar", other, true, true},
      {"design history leaves it", other, false, false},
      {"properties leaves the history", history, true, false},
      {"design history toggles the history", history, false, true},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    // Every row starts from a closed sidebar, since the view models are shared between rows.
    // Without this, the sidebar opened by the first row would still be open in the second, where
    // false is expected.
    row.sidebar->SetIsOpen(false);
    vm->OverlayVM()->SetPropertiesSidebarVM(row.sidebar);
    // The two toggles arrive from different places: one is an event of the app, the other an event
    // of the controller's model editor.
    if (row.byProperties)
      app->TogglePropertiesSidebarRequested.Raise();
    else
      controller->ModelEditor->ToggleDesignHistorySidebarCommandReceived.Raise();
    EXPECT_EQ(row.sidebar->IsOpen(), row.opened);
  }
}

TEST_F(EditorActionsTest, MenuBarDropDownsAreAskedForWithTheirViewModels) {
  std::vector<std::shared_ptr<Overlay::IPopoverViewModel>> asked;
  auto s = vm->OpenMenuBarPopover.Subscribe([&](auto popover) { asked.push_back(popover); });
  vm->OpenSnappingMenu();
  vm->OpenSnappingMenu();
  vm->OpenUnitsMenu();
  vm->OpenViewsMenu();
  ASSERT_EQ(asked.size(), 4u);
  // The cast brings both sides to the same pointer type, so this compares identity: the popover
  // asked for is the very object vm hands out.
  EXPECT_EQ(asked[0], std::static_pointer_cast<Overlay::IPopoverViewModel>(vm->SnappingMenuViewModel()));
  // The snapping menu is one lasting view model, shown again on the second call, unlike the views
  // menu further down.
  EXPECT_EQ(asked[1], asked[0]);
  EXPECT_NE(std::dynamic_pointer_cast<Overlay::NewSideMenu::UnitsSideMenuFlyoutViewModel>(asked[2]), nullptr);
  auto views = std::dynamic_pointer_cast<Overlay::NewSideMenu::ViewsSideMenuFlyoutViewModel>(asked[3]);
  ASSERT_NE(views, nullptr);
  EXPECT_FALSE(views->IsInVisualization());
  EXPECT_EQ(views->EditorPageViewModel(), std::static_pointer_cast<Overlay::IOverlayEditorPage>(vm));
  vm->OpenViewsMenu();
  ASSERT_EQ(asked.size(), 5u);
  // asked still holds the earlier view model, so its address cannot have been reused and unequal
  // pointers do mean two objects.
  EXPECT_NE(asked[4], asked[3]) << "a new one for each opening";
  // Assigning an empty subscription ends the old one, so the next request finds no listener.
  s = {};
  vm->OpenViewsMenu();  // nobody to show it: none is made
}

TEST_F(EditorActionsTest, ImportsStartTheirToolsAndAreaSelectionIsPassedOn) {
  std::vector<bool> temporary;
  // The handler records every value in order, and no dispatcher run precedes the check: the
  // availability change has to be passed on during the call itself.
  auto s = vm->TemporaryUIInteractionsAvailabilityChanged.Subscribe([&](bool b) { temporary.push_back(b); });
  vm->SetUIAvailabilityForAreaSelection(true);
  vm->SetUIAvailabilityForAreaSelection(false);
  EXPECT_EQ(temporary, (std::vector<bool>{true, false}));

  vm->LoadDrawing(nullptr, "/tmp/a.dxf", "a.dxf");
  vm->LoadSTLFile(nullptr, "/tmp/b.stl");
  vm->LoadImage(nullptr, "iVBOR", 4, 3);
  // The three imports share one call list, so their order is checked as well. For the image the
  // entry holds its size, 4x3, and not the data.
  EXPECT_EQ(controller->Tools->Calls, (std::vector<std::string>{"BeginDrawingImportTool /tmp/a.dxf a.dxf", "BeginSTLImportTool /tmp/b.stl",
                                                                 "BeginImageTool 4x3"}));
}

TEST_F(EditorActionsTest, ExportingTheActiveDrawingNeedsAnOpenDrawing) {
  // Drains what the fixture's set-up queued, so that requests still under way are counted in the
  // baseline below and not blamed on the export.
  dispatcher->RunUntilIdle();
  int exports = 0;
  auto started = vm->Exporter()->ExportDrawingInitiated.Subscribe([&] { ++exports; });
  const int asked = controller->DrawingsEditor->Asked;  // the drawings list asks too
  vm->ExportActiveDrawing();
  dispatcher->RunUntilIdle();
  // Measured against the baseline: the export asks for the open drawing exactly once, and with no
  // drawing open it stops there.
  EXPECT_EQ(controller->DrawingsEditor->Asked, asked + 1);
  EXPECT_EQ(exports, 0);

  // Now an ID is returned, yet the count stays 0. An open drawing's ID is not enough, it must also
  // be found among the design's drawings.
  controller->DrawingsEditor->OpenDrawingID = ModelCore::MTDrawingID{1, "one"};
  vm->ExportActiveDrawing();  // the stand-in's design has no drawings to match
  dispatcher->RunUntilIdle();
  EXPECT_EQ(exports, 0);
}

}  // namespace
}  // namespace Korvane::Editor::Testing
