/*
 * Checks how the handler runs its two slots, one for a main tool and one for a side tool: which
 * begin and end calls the controllers get, which events go out, and what the overlay and the model
 * tree read back. Controllers made by Tool(name) write to a shared log, and the slots fixture adds
 * ToolChanged to it, so the order across both can be compared. The later tests check the numbers
 * recorded by the command store and drive the asynchronous close and finish with a hand-moved
 * clock.
 */
#include "AppLogic/ToolControllers/ToolHandler.h"

#include <gtest/gtest.h>

#include "Core/Dispatcher.h"
#include "Core/ManualDispatcher.h"
#include "tests/AppLogic/ToolControllers/ToolControllersTestSupport.h"

namespace Korvane::ToolControllers::Testing {
namespace {

using ModelCore::SelectionBasedToolType;
using ModelCore::ToolModality;

struct EventCounts {
  int toolChanged = 0, uiChanged = 0, sideChanges = 0, state = 0;
};

class ToolHandlerSlotsTest : public ToolHandlerTest {
protected:
  void SetUp() override {
    ToolHandlerTest::SetUp();
    // Only ToolChanged also goes into the log, because its place between the controllers' begin
    // and end entries matters; the other events are just counted.
    _subs.push_back(handler->ToolChanged.Subscribe([this] { log.push_back("ToolChanged"); ++counts.toolChanged; }));
    _subs.push_back(handler->UIConfigurationChanged.Subscribe([this] { ++counts.uiChanged; }));
    _subs.push_back(handler->SideToolHasMadeChanges.Subscribe([this] { ++counts.sideChanges; }));
    _subs.push_back(handler->ToolStateChanged.Subscribe([this] { ++counts.state; }));
  }
  EventCounts counts;

private:
  // The callbacks capture this. Being declared after counts, the subscriptions are destroyed
  // before the counters they write to.
  std::vector<Subscription> _subs;
};

TEST_F(ToolHandlerSlotsTest, ABeginInAnOccupiedSlotEndsTheOldControllerFirstAndAnEmptyEndStillTellsTheOverlay) {
  auto first = Tool("first");
  handler->SetMainToolForTesting(first);
  handler->SetMainToolForTesting(Tool("second"));
  // The first install gives a begin and one event. The replacement gives end, begin and then a
  // single event, so listeners are not told of the moment when the slot is empty.
  EXPECT_EQ(log, (std::vector<std::string>{"first begin", "ToolChanged", "first end", "second begin", "ToolChanged"}));
  // The replaced controller no longer reaches the overlay.
  int before = counts.uiChanged;
  first->OnUIConfigurationChanged();
  EXPECT_EQ(counts.uiChanged, before);

  handler->DidEndMainTool();
  // The slot is empty by now, so no controller is ended again, yet both events still go out: two
  // installs and two ends give the 4 below.
  handler->DidEndMainTool();
  EXPECT_EQ(log.back(), "ToolChanged");
  EXPECT_EQ(std::count(log.begin(), log.end(), "second end"), 1);
  EXPECT_EQ(counts.toolChanged, 4);
  EXPECT_EQ(counts.uiChanged, before + 2);
  EXPECT_EQ(handler->MainToolController(), nullptr);
}

TEST_F(ToolHandlerSlotsTest, TheSideSlotRaisesNoToolChangedAndReportsChangesOnceUntilItIsReplaced) {
  handler->SetMainToolForTesting(Tool("default", ToolType::Default));
  int toolChanged = counts.toolChanged;
  handler->SetSideToolForTesting(Tool("side", ToolType::Extrude, ToolModality::NonModal));
  EXPECT_EQ(counts.toolChanged, toolChanged);
  EXPECT_FALSE(handler->MainOrSideToolHasPendingOperation());

  handler->NotifyUIOfToolChangesMade(true);
  handler->NotifyUIOfToolChangesMade(true);
  EXPECT_EQ(counts.sideChanges, 1);
  EXPECT_TRUE(handler->MainOrSideToolHasPendingOperation());
  // The default main tool alone would allow everything; the side tool beside it takes that away.
  EXPECT_EQ(handler->EnabledItemsOperations(), ItemsOperations::None);

  handler->SetSideToolForTesting(Tool("other side", ToolType::Extrude, ToolModality::NonModal));
  // The replacement itself raises the event, taking the count from 1 to 2, and the pending mark
  // does not pass to the new tool.
  EXPECT_EQ(counts.sideChanges, 2);
  EXPECT_FALSE(handler->MainOrSideToolHasPendingOperation());
  handler->DidEndSideTool();
  EXPECT_EQ(counts.sideChanges, 2);
  EXPECT_EQ(counts.toolChanged, toolChanged);
  EXPECT_EQ(log, (std::vector<std::string>{"default begin", "ToolChanged", "side begin", "side end", "other side begin",
                                           "other side end"}));
}

TEST_F(ToolHandlerSlotsTest, EveryControllerReportsItsStateFromConstructionUntilItsEnd) {
  auto tool = Tool("tool");
  tool->OnToolStateChanged();
  handler->SetMainToolForTesting(tool);
  tool->OnToolStateChanged();
  handler->DidEndMainTool();
  tool->OnToolStateChanged();
  // Of three calls two arrive: the one before the tool is installed and the one while it runs. The
  // handler listens from construction on, so installing must not subscribe a second time, which
  // would give 3.
  EXPECT_EQ(counts.state, 2);
}

TEST_F(ToolHandlerTest, TheOverlaySeesTheEmptyMenuWithoutAMainToolAndTheSideToolsBubbleFirst) {
  // Without a main tool the primary menu falls back to an empty view model, while the other
  // getters give null or no value, which callers have to expect.
  EXPECT_TRUE(std::dynamic_pointer_cast<Overlay::SideMenus::EmptyMenuViewModel>(handler->PrimarySideMenuViewModel()));
  EXPECT_EQ(handler->SecondarySideMenuViewModel(), nullptr);
  EXPECT_EQ(handler->PrimaryNewSideMenuContent(), nullptr);
  EXPECT_EQ(handler->InstructionBubble(), nullptr);
  EXPECT_EQ(handler->UIConfiguration(), std::nullopt);
  EXPECT_EQ(handler->AllowsOrientationCube(), std::nullopt);

  auto main = Tool("main");
  auto menu = std::make_shared<Overlay::SideMenus::EmptyMenuViewModel>();
  main->SetPrimarySideMenuViewModel(menu);
  handler->SetMainToolForTesting(main);
  EXPECT_EQ(handler->PrimarySideMenuViewModel(), menu);
  main->AddToolHint(ModelCore::CommandType::CommandType_ToolExtrude, ToolHint("main", {"line"}), 0);
  EXPECT_EQ(handler->InstructionBubble()->Title(), "main");

  // A side tool without a bubble leaves the main tool's; its own shows even when the main has none.
  auto side = Tool("side", ToolType::Extrude, ToolModality::NonModal);
  handler->SetSideToolForTesting(side);
  EXPECT_EQ(handler->InstructionBubble()->Title(), "main");
  side->AddToolHint(ModelCore::CommandType::CommandType_ToolExtrude, ToolHint("side", {}), 0);
  EXPECT_EQ(handler->InstructionBubble()->Title(), "side");
  EXPECT_EQ(handler->PrimarySideMenuViewModel(), menu);
}

TEST_F(ToolHandlerTest, TheModelTreeMayDoWhatTheRunningToolsAllow) {
  EXPECT_EQ(handler->EnabledItemsOperations(), ItemsOperations::None);
  struct Row {
    ToolType type;
    ItemsOperations expected;
  };
  for (auto [type, expected] : {Row{ToolType::Default, ItemsOperations::All},
                                Row{ToolType::Visualization, ItemsOperations::ShowHide | ItemsOperations::Isolate},
                                Row{ToolType::Measure, ItemsOperations::None}}) {
    handler->SetMainToolForTesting(Tool("tool", type));
    EXPECT_EQ(static_cast<int>(handler->EnabledItemsOperations()), static_cast<int>(expected))
        << static_cast<int>(type);
  }
  // Pins the stored number, which the rows cannot do: they have the same two flags on the expected
  // side.
  EXPECT_EQ(static_cast<int>(ItemsOperations::ShowHide | ItemsOperations::Isolate), 33);
  // The last row left the Measure tool in the main slot.
  EXPECT_TRUE(handler->MainOrSideToolHasPendingOperation());  // not the default tool
}

TEST_F(ToolHandlerTest, CommandsStartTheirTools) {
  using C = ModelCore::CommandType;
  EXPECT_TRUE(handler->ChangeToToolWithCommand(C::CommandType_ToolProjectCycleMode, std::nullopt));
  commandStore->Blocked.insert(C::CommandType_ToolProjectCycleMode);
  // Blocking does not make the call fail, it changes what is performed: the list ends as 167, then
  // 170.
  EXPECT_TRUE(handler->ChangeToToolWithCommand(C::CommandType_ToolProjectCycleMode, std::nullopt));
  EXPECT_EQ(commandStore->Performed, (std::vector<int>{167, 170}));

  commandStore->Performed.clear();
  // Selection-based tools start only beside a main tool.
  EXPECT_FALSE(handler->BeginSelectionBasedMainTool(SelectionBasedToolType::Pattern, std::nullopt));
  handler->SetMainToolForTesting(Tool("default", ToolType::Default));
  EXPECT_TRUE(handler->BeginSelectionBasedMainTool(SelectionBasedToolType::Pattern, std::nullopt));
  EXPECT_TRUE(handler->BeginSelectionBasedMainTool(SelectionBasedToolType::Pattern, ModelCore::PatternMode::Circular));
  EXPECT_FALSE(handler->BeginSelectionBasedMainTool(SelectionBasedToolType::Sketch, std::nullopt));
  EXPECT_TRUE(handler->BeginSelectionBasedSideTool(SelectionBasedToolType::EdgeOffset, std::nullopt,
                                                   ModelCore::OffsetToolMode::Loop, ModelCore::ScaleToolMode::Uniform,
                                                   ModelCore::FilletChamferToolSubtype::Auto, std::nullopt, std::nullopt));
  EXPECT_TRUE(handler->BeginSelectionBasedSideTool(
      SelectionBasedToolType::FilletChamfer, std::nullopt, ModelCore::OffsetToolMode::Single,
      ModelCore::ScaleToolMode::NonUniform, ModelCore::FilletChamferToolSubtype::TwoDistanceChamfer, std::nullopt,
      std::nullopt));
  EXPECT_TRUE(handler->BeginSelectionBasedSideTool(
      SelectionBasedToolType::Scale, std::nullopt, ModelCore::OffsetToolMode::Single,
      ModelCore::ScaleToolMode::NonUniform, ModelCore::FilletChamferToolSubtype::Auto, std::nullopt, std::nullopt));
  // Five accepted calls, five numbers in call order; the two refused ones left none. The options
  // choose the number: Pattern gives 165 without a mode and 166 with Circular.
  EXPECT_EQ(commandStore->Performed, (std::vector<int>{165, 166, 159, 149, 177}));

  commandStore->Performed.clear();
  // The default main tool is still installed, so the exception comes from the type alone. Pattern
  // is in the list although it can start as a main tool.
  for (auto type : {SelectionBasedToolType::CGPlane, SelectionBasedToolType::CGAxis, SelectionBasedToolType::Pattern})
    EXPECT_THROW(handler->BeginSelectionBasedSideTool(type, std::nullopt, ModelCore::OffsetToolMode::Single,
                                                      ModelCore::ScaleToolMode::Uniform,
                                                      ModelCore::FilletChamferToolSubtype::Auto, std::nullopt,
                                                      std::nullopt),
                 std::logic_error);
  EXPECT_TRUE(commandStore->Performed.empty());
}

TEST_F(ToolHandlerTest, WaitsForAToolChangeEndWithTheChangeOrAfterTheBound) {
  auto dispatcher = std::make_shared<ManualDispatcher>();
  // Set before the first asynchronous call, so that the waiting time runs on this dispatcher and
  // moves only through AdvanceBy.
  Dispatcher::SetCurrent(dispatcher);

  // Nothing to close: done at once, the component not asked.
  auto closed = handler->CloseToolsAsync();
  EXPECT_TRUE(closed.IsCompleted());
  EXPECT_EQ(std::count(editor->Tools->Calls.begin(), editor->Tools->Calls.end(), "CloseTools"), 0);

  // The finish completes once the default tool is back.
  handler->SetMainToolForTesting(Tool("measure"));
  auto finished = handler->FinishCurrentToolAsync(ToolModality::Modal);
  EXPECT_FALSE(finished.IsCompleted());
  handler->SetMainToolForTesting(Tool("default", ToolType::Default));
  EXPECT_TRUE(finished.IsCompleted());
  // Completion also removes the pending timeout; one left behind would still be queued here.
  EXPECT_EQ(dispatcher->PendingCount(), 0u);

  // An end that never comes gives up after the bound.
  auto held = handler->CloseToolsAsync();
  // Here the default tool in the main slot is enough to make the close wait, unlike the empty
  // slots above. One millisecond short of the bound it is still open, and the next one completes
  // it.
  dispatcher->AdvanceBy(ToolHandler::kToolChangeBoundMilliSec - 1);
  EXPECT_FALSE(held.IsCompleted());
  dispatcher->AdvanceBy(1);
  EXPECT_TRUE(held.IsCompleted());
  // Running out of time ends the wait normally, so an awaiting caller goes on instead of getting
  // an error.
  EXPECT_FALSE(held.IsFaulted());
  // The current dispatcher is static state and has to be put back for later tests. The checks
  // above are EXPECT, so a failed one does not skip this line.
  Dispatcher::SetCurrent(nullptr);
}

}  // namespace
}  // namespace Korvane::ToolControllers::Testing
