/*
 * Runs the fillet and chamfer tool on a box from the request to the finished body. A test begins
 * the tool, picks an edge, sets the size through the annotation and confirms or cancels, then
 * compares the design, the undo steps, the errors and the hint with what it expects. With no
 * selection the controller is the main tool with two menus; with an edge already selected it is a
 * side tool without menus. The hint also depends on the pointer kind, which a process-wide
 * detector holds, so the fixture sets that to the mouse before and after each test.
 */
#include "AppLogic/ToolControllers/FilletChamferToolController.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "AppLogic/Input/KeyboardAndPointerInputDetector.h"
#include "TestSupport/PropertyLog.h"
#include "tests/AppLogic/ToolControllers/ModellingToolsTestSupport.h"

namespace Korvane::ToolControllers::Testing {
namespace {

using Korvane::Testing::kPi;
using ModelCore::FilletChamferToolSubtype;
using ModelCore::InputType;
using ModelCore::MTToolKind;
using ModelCore::ToolModality;
using F = ModelCore::ModalToolActionFlags;

// The command whose shortcut the hints show in brackets after the tool's name, as in "(F)", when
// the mouse is in use.
constexpr auto kFillet = ModelCore::CommandType::CommandType_ToolFilletChamferAuto;

class FilletChamferToolControllerTest : public ModellingToolsTest {
protected:
  void SetUp() override {
    ModellingToolsTest::SetUp();
    commandStore->Shortcuts[kFillet] = "F";
    Input::KeyboardAndPointerInputDetector::Instance().OnUIInputReceived(InputType::Mouse);
    Open(Fixture::SinglePart);
    Selection()->Clear();
    Settle();
    // Taken once the opened box has settled, as the design that cancel, undo and a refused result
    // must leave behind.
    before = state;
  }
  // The detector outlives the fixture, so a pencil set by one test would otherwise change the
  // hints of the next.
  void TearDown() override {
    Input::KeyboardAndPointerInputDetector::Instance().OnUIInputReceived(InputType::Mouse);
    ModellingToolsTest::TearDown();
  }
  // The subtype travels as a plain integer in the request's mode. Modal is what is asked for, not
  // what is sure to run: with an edge selected beforehand the tool comes up non-modal.
  static ModelCore::MTToolRequest Request(FilletChamferToolSubtype subtype) {
    return {MTToolKind::FilletChamfer, ToolModality::Modal, static_cast<std::int32_t>(subtype)};
  }
  // Looks the edge up in the untouched box, since state moves on as the tool changes the body.
  ModelCore::MTSelectedPart BoxEdge() const { return Part(Korvane::Testing::BoxEdge(before)); }

  DesignState before;
};

// Round or chamfer one edge of the box as a user does: with nothing selected the tool runs modal
// and its menus follow it; with the edge selected first it runs beside the default tool, shows the
// adjusting line only and Return confirms. Each result is one undo step that undo takes back.
TEST_F(FilletChamferToolControllerTest, AnEdgeIsRoundedOrChamferedInOneUndoStep) {
  // The ways to finish: Done on either menu, or the Return key, which is sent to the tools
  // directly because a side tool has no menu to press.
  enum class Confirm { ClassicDone, NewDone, Return };
  struct Row {
    const char* name;
    FilletChamferToolSubtype subtype;
    InputType pointer;
    bool edgeSelectedFirst;
    Confirm confirm;
    std::string selectHint, adjustHint;
    double volume;
  };
  // With radius 2 the corner loses a 2 by 2 square less a quarter circle, 4 - pi or about 0.86,
  // along the 10 mm edge: 1000 - 8.58 is about 991.42. A chamfer of 2 cuts a triangle of area 2
  // instead, 20 in all, which gives the 980 in the rows.
  const double filletVolume = 1000 - 4 * (1 - kPi / 4) * 10;
  const std::vector<Row> rows = {
      {"modal fillet, Done on the classic menu", FilletChamferToolSubtype::Auto, InputType::Mouse, false,
       Confirm::ClassicDone, "Overlay.SBIMenu.chamfer (F): Tools.Chamfer.selectEdgesFacesOrBodies",
       "Overlay.SBIMenu.chamfer (F): Tools.Chamfer.useArrowToChamfer.pointer", filletVolume},
      {"modal chamfer after the pencil, Done on the new menu", FilletChamferToolSubtype::TwoDistanceChamfer,
       InputType::Pencil, false, Confirm::NewDone, "Overlay.SBIMenu.chamfer: Tools.Chamfer.selectEdgesFacesOrBodies",
       "Overlay.SBIMenu.chamfer: Tools.Chamfer.twoDistance", 980},
      {"fillet beside the default tool, Return", FilletChamferToolSubtype::Auto, InputType::Mouse, true, Confirm::Return,
       "", "Overlay.SBIMenu.chamfer (F): Tools.Chamfer.useArrowToChamfer.pointer", filletVolume},
      {"chamfer beside the default tool after the pencil, Return", FilletChamferToolSubtype::TwoDistanceChamfer,
       InputType::Pencil, true, Confirm::Return, "", "Overlay.SBIMenu.chamfer: Tools.Chamfer.twoDistance", 980},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    Open(Fixture::SinglePart);
    Selection()->Clear();
    Settle();
    // Retaken for each row, because the box has just been opened anew and both BoxEdge and the
    // last comparison read from it.
    before = state;
    // Set before the tool begins, so that its first hint is already worded for this pointer.
    Input::KeyboardAndPointerInputDetector::Instance().OnUIInputReceived(row.pointer);
    std::shared_ptr<FilletChamferToolController> tool;
    if (row.edgeSelectedFirst) {
      // The selection has to come before Begin: it is what turns the modal request into a side
      // tool that goes straight to adjusting.
      Select({BoxEdge()});
      Begin(Request(row.subtype));
      tool = Side<FilletChamferToolController>();
      ASSERT_TRUE(tool);
      EXPECT_EQ(tool->Modality(), ToolModality::NonModal);
      EXPECT_EQ(tool->PrimarySideMenuViewModel(), nullptr) << "beside another tool it has no menus";
      EXPECT_EQ(tool->PrimaryNewSideMenuContent(), nullptr);
      EXPECT_EQ(Hint(*tool), row.adjustHint);
      EXPECT_EQ(Hint(*handler), row.adjustHint) << "the side tool's bubble is the overlay's";
    } else {
      Begin(Request(row.subtype));
      tool = Main<FilletChamferToolController>();
      ASSERT_TRUE(tool);
      EXPECT_EQ(tool->ToolType(), ToolType::FilletChamfer);
      EXPECT_EQ(static_cast<int>(*tool->UIConfiguration()), 10);
      EXPECT_EQ(Hint(*tool), row.selectHint);
      // The fillet offers its modes while it runs.
      EXPECT_EQ(Classic(*tool)->AvailableActions(), F::SelectMode | F::Cancel);
      // Done and Next are missing until an edge is picked, as there is nothing to finish yet; they
      // appear on both menus after the Select below.
      EXPECT_EQ(New(*tool)->AvailableActions(), F::SelectMode | F::Cancel);
      Select({BoxEdge()});
      EXPECT_EQ(Hint(*tool), row.adjustHint);
      EXPECT_EQ(Classic(*tool)->AvailableActions(), F::Done | F::Next | F::SelectMode | F::Cancel);
      EXPECT_EQ(New(*tool)->AvailableActions(), F::Done | F::Next | F::SelectMode | F::Cancel);
    }
    // The same value serves as the radius of the round and as the distance of the chamfer; the
    // expected volumes are worked out for 2.
    EXPECT_TRUE(Tools()->UpdateSelectedAnnotation(2));
    Settle();
    switch (row.confirm) {
      case Confirm::ClassicDone: Classic(*tool)->PerformAction(F::Done); break;
      case Confirm::NewDone: New(*tool)->OnItemTapped(F::Done); break;
      case Confirm::Return: Tools()->ReturnPressed(); break;
    }
    Settle();
    EXPECT_TRUE(errors.empty()) << errors.front();
    // Seven faces are the box's six and the new one along the edge; the volume tells the round
    // from the chamfer, which have the same count.
    Korvane::Testing::ExpectResult(state, 1, 7, row.volume, std::nullopt, "done");
    EXPECT_EQ(undoRedo, std::vector<std::string>{"undo/-"}) << "one step";
    ASSERT_TRUE(handler->MainToolController());
    EXPECT_EQ(handler->MainToolController()->ToolType(), ToolType::Default);
    EXPECT_EQ(handler->SideToolController(), nullptr);
    // The local pointer keeps the ended controller alive, so its bubble can still be asked for.
    EXPECT_EQ(tool->InstructionBubble(), nullptr) << "ended, its bubble is gone";

    // Undone within the row, to show that the single step holds the whole change.
    controller->Undo();
    Settle();
    EXPECT_TRUE(Korvane::Testing::SameBodies(state, before)) << "undo gives the box back";
  }
}

TEST_F(FilletChamferToolControllerTest, CancelLeavesTheDesignAsItWas) {
  Begin(Request(FilletChamferToolSubtype::Auto));
  auto tool = Main<FilletChamferToolController>();
  ASSERT_TRUE(tool);
  Select({BoxEdge()});
  // A size is set first, so that Cancel has a pending change to drop and not just a picked edge.
  EXPECT_TRUE(Tools()->UpdateSelectedAnnotation(3));
  Settle();
  New(*tool)->OnItemTapped(F::Cancel);
  Settle();
  EXPECT_EQ(handler->MainToolController()->ToolType(), ToolType::Default);
  EXPECT_TRUE(Korvane::Testing::SameBodies(state, before));
  // Cancelling leaves no undo step, not even one that changes nothing.
  EXPECT_TRUE(undoRedo.empty());
  // Ended, its menus no longer reach the tools.
  Classic(*tool)->PerformAction(F::Done);
  Settle();
  EXPECT_EQ(handler->MainToolController()->ToolType(), ToolType::Default);
  EXPECT_TRUE(undoRedo.empty());
}

// A radius larger than the box takes: the component refuses the result; the controller stays in
// its phase with Done on offer again, and the design is unchanged.
TEST_F(FilletChamferToolControllerTest, ADoneTheToolRefusesLeavesTheControllerInItsPhase) {
  Begin(Request(FilletChamferToolSubtype::Auto));
  auto tool = Main<FilletChamferToolController>();
  ASSERT_TRUE(tool);
  Select({BoxEdge()});
  EXPECT_TRUE(Tools()->UpdateSelectedAnnotation(20));
  Settle();
  // Setting the oversized radius may already have reported an error; clearing the list makes the
  // one expected below belong to Done alone.
  errors.clear();
  Classic(*tool)->PerformAction(F::Done);
  Settle();
  EXPECT_EQ(errors.size(), 1u);
  // Compares the pointers: the same controller is still running, not a new one begun in its place.
  EXPECT_EQ(handler->MainToolController(), tool);
  EXPECT_EQ(Hint(*tool), "Overlay.SBIMenu.chamfer (F): Tools.Chamfer.useArrowToChamfer.pointer");
  // Masks out the other actions, since the point is that the user can press Done again after the
  // refusal.
  EXPECT_EQ(Classic(*tool)->AvailableActions() & F::Done, F::Done);
  EXPECT_TRUE(Korvane::Testing::SameBodies(state, before));
  EXPECT_TRUE(undoRedo.empty());

  // A radius that fits then goes through.
  EXPECT_TRUE(Tools()->UpdateSelectedAnnotation(2));
  Settle();
  Classic(*tool)->PerformAction(F::Done);
  Settle();
  EXPECT_EQ(state.faces, 7);
  // One step in total: the refused attempt has left nothing in the undo history.
  EXPECT_EQ(undoRedo, std::vector<std::string>{"undo/-"});
}

// The subtype picked in the flyout reaches the native tool, both menus and the remembered subtype;
// the one already current changes nothing.
TEST_F(FilletChamferToolControllerTest, TheSubtypeReachesTheToolBothMenusAndTheRecentSubtype) {
  // The recent subtype is static and outlasts a tool, so the test sets it itself and does not rely
  // on what an earlier run left there.
  FilletChamferToolController::SetRecentSubtype(FilletChamferToolSubtype::TwoDistanceChamfer);
  Begin({MTToolKind::FilletChamfer, ToolModality::Modal, ModelCore::MTToolRequest::kRecentMode});
  auto tool = Main<FilletChamferToolController>();
  ASSERT_TRUE(tool);
  EXPECT_EQ(tool->FilletChamferSubtype(), FilletChamferToolSubtype::TwoDistanceChamfer) << "the recent one begins";

  struct Row {
    FilletChamferToolSubtype chosen;
    const char* subLabel;
    const char* icon;
    const char* hint;
  };
  // The tool begins with the two-distance chamfer, so the first row is a real change and the
  // second changes it back. That leaves the two-distance subtype current for the repeated choice
  // after the loop.
  const std::vector<Row> rows = {
      {FilletChamferToolSubtype::Auto, "Overlay.SBIMenu.chamfer.auto", "toolsMenu_chamferFilletAuto",
       "Overlay.SBIMenu.chamfer (F): Tools.Chamfer.selectEdgesFacesOrBodies"},
      {FilletChamferToolSubtype::TwoDistanceChamfer, "Overlay.SBIMenu.chamfer.twoDistanceChamfer",
       "toolsMenu_chamferFilletTwoDistanceChamfer", "Overlay.SBIMenu.chamfer (F): Tools.Chamfer.selectEdgesFacesOrBodies"},
  };
  EXPECT_EQ(New(*tool)->OptionsLabel(), "Overlay.SBIMenu.chamfer.chamferFilletSubtypes");
  for (const Row& row : rows) {
    SCOPED_TRACE(row.subLabel);
    // The menu hands out a function that builds the flyout, hence the second pair of brackets; the
    // cast gives null if it is of another kind, which the assertion catches.
    auto flyout = std::dynamic_pointer_cast<Overlay::NewSideMenu::Flyouts::ModeSelectionSideMenuFlyoutViewModel>(
        Classic(*tool)->CreateToolModeSelectionAction()());
    ASSERT_TRUE(flyout);
    EXPECT_EQ(flyout->ModeGroups()[0]->TitleOverride(), "") << "no title of its own";
    Pick(*flyout, row.chosen);
    Settle();
    EXPECT_EQ(Tools()->MainTool()->Request().Mode, static_cast<std::int32_t>(row.chosen)) << "the native tool's";
    EXPECT_EQ(Classic(*tool)->ToolMode(), Overlay::SideMenus::ToolModeValue(row.chosen));
    EXPECT_EQ(New(*tool)->OptionsSubLabel(), row.subLabel);
    EXPECT_EQ(New(*tool)->OptionsImageConfiguration()->ImageKey(), row.icon);
    EXPECT_EQ(FilletChamferToolController::RecentSubtype(), row.chosen);
    // The hint is the same for both subtypes while no edge is picked; their wording parts only in
    // the adjusting phase.
    EXPECT_EQ(Hint(*tool), row.hint);
  }

  // Choosing the current subtype again notifies nothing.
  Korvane::Testing::PropertyLog log;
  // Watching starts after the loop, so the log holds just what the repeated choice causes.
  log.Watch(*Classic(*tool), "classic.");
  log.Watch(*New(*tool), "new.");
  // Taken from the new menu this time, while the loop used the classic one, so both ways into the
  // flyout are used.
  auto flyout = std::dynamic_pointer_cast<Overlay::NewSideMenu::Flyouts::ModeSelectionSideMenuFlyoutViewModel>(
      New(*tool)->CreateOptionsFlyout()());
  Pick(*flyout, FilletChamferToolSubtype::TwoDistanceChamfer);
  Settle();
  EXPECT_TRUE(log.names.empty()) << ::testing::PrintToString(log.names);

  // The two-distance wording follows the subtype once the edge is picked.
  Input::KeyboardAndPointerInputDetector::Instance().OnUIInputReceived(InputType::Mouse);
  // Picking the edge moves the tool on to adjusting, where the hint names the subtype's own
  // instruction.
  Select({BoxEdge()});
  EXPECT_EQ(Hint(*tool), "Overlay.SBIMenu.chamfer (F): Tools.Chamfer.twoDistance.pointer");
}

TEST_F(FilletChamferToolControllerTest, ASubtypeOutsideTheTwoHasNoCaption) {
  EXPECT_EQ(FilletChamferToolController::ToString(FilletChamferToolSubtype::Auto), "Overlay.SBIMenu.chamfer.auto");
  // Written out instead of EXPECT_THROW because the message is checked too; without the failure
  // line a call that returns normally would pass unnoticed.
  try {
    FilletChamferToolController::ToString(static_cast<FilletChamferToolSubtype>(7));
    ADD_FAILURE() << "no error";
  } catch (const std::out_of_range& error) {
    EXPECT_STREQ(error.what(), "subtype: Unknown fillet/chamfer subtype");
  }
}

}  // namespace
}  // namespace Korvane::ToolControllers::Testing
