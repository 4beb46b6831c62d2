// Edge offset and project over the stand-in's real tools: the mode or result type on both menus,
// passed to the tool and remembered, and their hints.

#include <gtest/gtest.h>

#include "AppLogic/ToolControllers/OffsetToolController.h"
#include "AppLogic/ToolControllers/ProjectToolController.h"
#include "tests/AppLogic/ToolControllers/ModellingToolsTestSupport.h"

namespace Korvane::ToolControllers::Testing {
namespace {

using ModelCore::MTToolKind;
using ModelCore::OffsetToolMode;
using ModelCore::ProjectToolResultType;
using ModelCore::ToolModality;
using F = ModelCore::ModalToolActionFlags;

class OffsetProjectTest : public ModellingToolsTest {
protected:
  void SetUp() override {
    ModellingToolsTest::SetUp();
    Open(Fixture::SinglePart);
    Selection()->Clear();
    Settle();
    before = state;
  }
  ModelCore::MTSelectedPart TopEdge() const { return Part(PickAt(before, 0, TopAbs_EDGE, gp_Pnt(5, 0, 10))); }
  DesignState before;
};

// The first state says what to pick; with an edge picked the line follows the mode, and a mode
// chosen in the flyout reaches the tool, both menus and the remembered mode, and the hint at once.
TEST_F(OffsetProjectTest, TheOffsetsHintFollowsItsSelectionAndMode) {
  const char* offset = "Overlay.ToolsSubMenu.offset: ";
  Begin({MTToolKind::Offset, ToolModality::Modal, static_cast<std::int32_t>(OffsetToolMode::Loop)});
  auto tool = Main<OffsetToolController>();
  ASSERT_TRUE(tool);
  EXPECT_EQ(tool->ToolType(), ToolType::OffsetFromTools);
  EXPECT_EQ(tool->UIConfiguration(), Overlay::OverlayUIConfiguration::AllVisible);
  EXPECT_EQ(OffsetToolController::RecentMode(), OffsetToolMode::Loop);
  EXPECT_EQ(Hint(*tool), std::string(offset) + "Tools.Offset.selectAnEdgeOrFace");
  EXPECT_EQ(New(*tool)->OptionsSubLabel(), "Overlay.SketchingSubMenu.OffsetType.loop");
  EXPECT_EQ(New(*tool)->OptionsImageConfiguration()->ImageKey(), "sketchMenu_offsetLoop");
  Select({TopEdge()});
  EXPECT_EQ(Hint(*tool), std::string(offset) + "Tools.Offset.dragArrowToOffsetLoop");

  auto flyout = std::dynamic_pointer_cast<Overlay::NewSideMenu::Flyouts::ModeSelectionSideMenuFlyoutViewModel>(
      New(*tool)->CreateOptionsFlyout()());
  ASSERT_TRUE(flyout);
  EXPECT_EQ(flyout->ModeGroups()[0]->TitleOverride(), "Tools.Offset.offsetType");
  Pick(*flyout, OffsetToolMode::Single);
  EXPECT_EQ(Hint(*tool), std::string(offset) + "Tools.Offset.dragArrowToOffsetEdge") << "at once";
  EXPECT_EQ(Tools()->MainTool()->Request().Mode, static_cast<std::int32_t>(OffsetToolMode::Single));
  EXPECT_EQ(Classic(*tool)->ToolMode(), Overlay::SideMenus::ToolModeValue(OffsetToolMode::Single));
  EXPECT_EQ(New(*tool)->OptionsImageConfiguration()->ImageKey(), "sketchMenu_offsetSingle");
  EXPECT_EQ(OffsetToolController::RecentMode(), OffsetToolMode::Single);
  Settle();
  Classic(*tool)->PerformAction(F::Cancel);
  Settle();
  EXPECT_EQ(handler->MainToolController()->ToolType(), ToolType::Default);
  EXPECT_EQ(Classic(*tool)->ToolMode(), std::nullopt);
}

// A mode chosen before the first state leaves the hint alone.
TEST_F(OffsetProjectTest, AnOffsetModeChosenBeforeTheFirstStateLeavesTheHintAlone) {
  auto native = std::dynamic_pointer_cast<ModelCore::IMTOffsetToolController>(
      ModelCore::StartTool({MTToolKind::Offset}, std::weak_ptr<ModelCore::IMTToolHost>()).Run);
  ASSERT_TRUE(native);
  auto tool = std::make_shared<OffsetToolController>(native, commandStore, handler, ToolModality::Modal,
                                                     ModelCore::OffsetToolControllerKind::Full, OffsetToolMode::Single);
  handler->SetMainToolForTesting(tool);
  tool->SetOffsetToolMode(OffsetToolMode::Loop);
  EXPECT_EQ(tool->InstructionBubble(), nullptr);
  EXPECT_EQ(OffsetToolController::RecentMode(), OffsetToolMode::Loop);
}

// Project: its one hint from the start; the result type chosen reaches the tool, the menus and the
// remembered type; Done only asks the tool to commit.
TEST_F(OffsetProjectTest, ProjectShowsWhatTheToolReportsAndEndsOnItsFinish) {
  ProjectToolController::SetRecentResultType(ProjectToolResultType::Sketches);
  Begin({MTToolKind::Project, ToolModality::Modal, ModelCore::MTToolRequest::kRecentMode});
  auto tool = Main<ProjectToolController>();
  ASSERT_TRUE(tool);
  EXPECT_EQ(Hint(*tool),
            "Overlay.ToolsSubMenu.project: Tools.Project.selectProjectedEntities\nTools.Project.selectProjectionTarget");
  EXPECT_EQ(tool->ProjectToolResultType(), ProjectToolResultType::Sketches);
  EXPECT_EQ(New(*tool)->OptionsLabel(), "Tools.Project.result");
  EXPECT_EQ(New(*tool)->OptionsSubLabel(), "Tools.Project.ResultType.sketches");
  EXPECT_EQ(Classic(*tool)->ToolMode(), Overlay::SideMenus::ToolModeValue(ProjectToolResultType::Sketches));
  EXPECT_TRUE(tool->DisabledResultTypes().empty());

  auto flyout = std::dynamic_pointer_cast<Overlay::NewSideMenu::Flyouts::ModeSelectionSideMenuFlyoutViewModel>(
      Classic(*tool)->CreateToolModeSelectionAction()());
  Pick(*flyout, ProjectToolResultType::ImprintedEdges);
  Settle();
  EXPECT_EQ(Tools()->MainTool()->Request().Mode, static_cast<std::int32_t>(ProjectToolResultType::ImprintedEdges));
  EXPECT_EQ(New(*tool)->OptionsImageConfiguration()->ImageKey(), "confirmMenu_projectEdges");
  EXPECT_EQ(ProjectToolController::RecentResultType(), ProjectToolResultType::ImprintedEdges);

  Select({TopEdge()});
  Tools()->MainTool()->Advance();
  Settle();
  Select({Part(PickAt(before, 0, TopAbs_FACE, gp_Pnt(5, 5, 0)))});
  EXPECT_EQ(Classic(*tool)->AvailableActions() & F::Done, F::Done);
  // The stand-in does not compute projections yet: the commit is refused, and Done, which only asks
  // the tool to commit, leaves the controller in place.
  New(*tool)->OnItemTapped(F::Done);
  Settle();
  EXPECT_EQ(handler->MainToolController(), tool);
  Classic(*tool)->PerformAction(F::Cancel);
  Settle();
  EXPECT_EQ(handler->MainToolController()->ToolType(), ToolType::Default);
  EXPECT_EQ(Classic(*tool)->ToolMode(), std::nullopt);
}

TEST_F(OffsetProjectTest, AValueOutsideTheTwoHasNoCaption) {
  EXPECT_THROW(OffsetToolController::ToString(static_cast<OffsetToolMode>(4)), std::out_of_range);
  EXPECT_THROW(ProjectToolController::ToString(static_cast<ProjectToolResultType>(4)), std::out_of_range);
  EXPECT_EQ(OffsetToolConverter::ToTool(ModelCore::OffsetToolControllerKind::Sketch), ToolType::OffsetFromSketch);
  EXPECT_EQ(OffsetToolConverter::ToTool(ModelCore::OffsetToolControllerKind::Full), ToolType::OffsetFromTools);
}

}  // namespace
}  // namespace Korvane::ToolControllers::Testing
