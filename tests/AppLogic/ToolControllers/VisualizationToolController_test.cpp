#include "AppLogic/ToolControllers/VisualizationToolController.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "AppLogic/Analytics/AnalyticsHelper.h"
#include "AppLogic/Overlay/NewSideMenu/ViewsSideMenuFlyoutViewModel.h"
#include "TestSupport/RecordingAnalyticsTool.h"
#include "tests/AppLogic/ToolControllers/ModellingToolsTestSupport.h"

namespace Korvane::ToolControllers::Testing {
namespace {

using Korvane::Testing::Fixture;

// The visualization tool over the stand-in, begun as the editor's space switch begins it.
class VisualizationToolControllerTest : public ModellingToolsTest {
protected:
  void SetUp() override {
    ModellingToolsTest::SetUp();
    Analytics::AnalyticsHelper::ResetForTesting();
    Analytics::AnalyticsHelper::SetAnalyticsDelegate(analytics);
  }
  void TearDown() override {
    _emptyReported.Reset();
    Analytics::AnalyticsHelper::ResetForTesting();
    ModellingToolsTest::TearDown();
  }
  // Listens to the tool from its install on, as the editor page does.
  std::shared_ptr<VisualizationToolController> Visualize() {
    const auto installed = handler->ToolChanged.Subscribe([this] {
      if (auto tool = Main<VisualizationToolController>())
        _emptyReported = tool->OpenedOnEmptyWorkspace.Subscribe([this] { ++emptyReports; });
    });
    controller->GoToVisualization();
    Settle();
    return Main<VisualizationToolController>();
  }
  bool NothingPicked() { return Selection()->Parts().empty(); }

  std::shared_ptr<Analytics::Testing::RecordingAnalyticsTool> analytics =
      std::make_shared<Analytics::Testing::RecordingAnalyticsTool>();
  int emptyReports = 0;

private:
  Subscription _emptyReported;
};

// Picking a body shows Deselect all in both menus and Isolate in the footer; the classic menu's
// Deselect all clears the pick natively, is recorded, and both menus drop the item again.
TEST_F(VisualizationToolControllerTest, DeselectAllFollowsTheToolsSelectionInBothMenus) {
  Open(Fixture::TwoRoots);
  auto tool = Visualize();
  ASSERT_TRUE(tool);
  EXPECT_EQ(tool->AllowsOrientationCube(), false);
  EXPECT_EQ(static_cast<int>(*tool->UIConfiguration()), 6);
  EXPECT_EQ(tool->PrimarySideMenuViewModel(), tool->SideMenuVM());
  EXPECT_EQ(tool->PrimaryNewSideMenuContent(), tool->SideMenuContentVM());
  EXPECT_EQ(tool->PrimaryNewSideMenuFooter(), tool->SideMenuFooterVM());
  EXPECT_FALSE(tool->SideMenuVM()->IsDeselectAllVisible());
  EXPECT_EQ(tool->SideMenuContentVM()->Sections().Count(), 1u);
  EXPECT_EQ(tool->SideMenuFooterVM()->Sections().Count(), 0u);

  Select({Body(state.ids.at(0))});
  EXPECT_TRUE(tool->SideMenuVM()->IsDeselectAllVisible());
  EXPECT_TRUE(tool->SideMenuContentVM()->IsDeselectAllVisible());
  EXPECT_EQ(tool->SideMenuContentVM()->Sections().Count(), 2u);
  ASSERT_EQ(tool->SideMenuFooterVM()->Sections().Count(), 1u);
  EXPECT_EQ(tool->SideMenuFooterVM()->Sections()[0]->Items()->GetAt(0), tool->SideMenuFooterVM()->EnterIsolationItem());

  tool->SideMenuVM()->OnButtonClicked(Overlay::SideMenus::VisualizationMenuButtonType::DeselectAll);
  Settle();
  EXPECT_TRUE(NothingPicked());
  EXPECT_FALSE(tool->SideMenuVM()->IsDeselectAllVisible());
  EXPECT_EQ(tool->SideMenuContentVM()->Sections().Count(), 1u);
  EXPECT_EQ(tool->SideMenuFooterVM()->Sections().Count(), 0u);
  ASSERT_EQ(analytics->events.size(), 1u);
  EXPECT_EQ(analytics->events[0].Name(), "deselected_all");
  EXPECT_EQ(Analytics::Testing::TextOf(analytics->events[0], "from_where"), "visualization_menu");
  EXPECT_EQ(emptyReports, 0) << "the design has bodies";

  // Back in modelling the tool has ended: its menus hear no more of the selection.
  controller->GoToModelSpace();
  Settle();
  EXPECT_FALSE(Main<VisualizationToolController>());
  Select({Body(state.ids.at(0))});
  EXPECT_FALSE(tool->SideMenuVM()->IsDeselectAllVisible());
  EXPECT_EQ(tool->SideMenuFooterVM()->Sections().Count(), 0u);
}

// The properties sidebar opens by itself on the tool's first state only, so a close sticks; every
// state tells it whether anything is picked, until the tool ends. The header's toggle follows it.
TEST_F(VisualizationToolControllerTest, ThePropertiesSidebarOpensOnceAndItsToggleFollowsIt) {
  Open(Fixture::TwoRoots);
  auto tool = Visualize();
  ASSERT_TRUE(tool);
  const auto sidebar = tool->SidebarVM();
  ASSERT_TRUE(sidebar);
  EXPECT_EQ(tool->PropertiesSidebarViewModel(), sidebar);
  EXPECT_EQ(sidebar->ContentMode(), Layout::SidebarContentMode::Fit);
  EXPECT_TRUE(sidebar->IsShowingCameraTab());
  EXPECT_TRUE(sidebar->IsOpen()) << "opened by the first state";

  const auto header = std::dynamic_pointer_cast<Overlay::Visualization::VisualizationSecondarySideMenuHeaderViewModel>(
      tool->SecondaryNewSideMenuHeader());
  ASSERT_TRUE(header);
  ASSERT_EQ(header->Sections().Count(), 3u);
  const auto item = [&](std::size_t section) { return header->Sections().GetAt(section)->Items()->GetAt(0); };
  EXPECT_EQ(item(0), header->TogglePropertiesSidebarMenuItem());
  EXPECT_EQ(item(0)->Tag(), Foundation::BoxedEnum(ModelCore::CommandType::CommandType_TogglePropertiesSidebar));
  EXPECT_EQ(item(0)->Label(), "Overlay.MenuHeader.Properties");
  EXPECT_EQ(item(1)->Label(), "Overlay.OrientationCubeMenu.Tabs.views");
  EXPECT_EQ(item(2)->Tag(), Foundation::BoxedEnum(ModelCore::CommandType::CommandType_CaptureScreenShot));
  EXPECT_TRUE(item(0)->IsToggled());

  // Each tap on views opens a new flyout of the visualization kind.
  std::vector<std::shared_ptr<Overlay::IPopoverViewModel>> flyouts;
  auto heard = item(1)->FlyoutRequested.Subscribe([&](const auto& flyout) { flyouts.push_back(flyout); });
  item(1)->OnClick();
  item(1)->OnClick();
  ASSERT_EQ(flyouts.size(), 2u);
  EXPECT_NE(flyouts[0], flyouts[1]);
  const auto views = std::dynamic_pointer_cast<Overlay::NewSideMenu::ViewsSideMenuFlyoutViewModel>(flyouts[0]);
  ASSERT_TRUE(views);
  EXPECT_TRUE(views->IsInVisualization());

  std::vector<bool> picked;
  auto selection = sidebar->SelectionChanged.Subscribe([&](bool hasSelection) { picked.push_back(hasSelection); });
  sidebar->Toggle();
  EXPECT_FALSE(sidebar->IsOpen());
  EXPECT_FALSE(item(0)->IsToggled());
  Select({Body(state.ids.at(0))});
  Select({});
  EXPECT_EQ(picked, (std::vector<bool>{true, false}));
  EXPECT_FALSE(sidebar->IsOpen()) << "the user's close sticks";
  sidebar->Toggle();
  EXPECT_TRUE(item(0)->IsToggled());

  controller->GoToModelSpace();
  Settle();
  ASSERT_FALSE(Main<VisualizationToolController>());
  EXPECT_NE(tool->PropertiesSidebarViewModel(), nullptr);
  Select({Body(state.ids.at(0))});
  EXPECT_EQ(picked.size(), 2u) << "nothing heard after the tool's end";
}

// On a design without bodies the tool reports it once, after its first state.
TEST_F(VisualizationToolControllerTest, AnEmptyDesignIsReportedOnce) {
  std::filesystem::create_directories(Folder());
  controller->CreateProject(Folder(), ModelCore::ProjectMode::Stable);
  Settle();
  auto tool = Visualize();
  ASSERT_TRUE(tool);
  EXPECT_EQ(emptyReports, 1);
  Select({});
  EXPECT_EQ(emptyReports, 1);
}

// The classic menu's Modeling button goes back to modelling from the side menu.
TEST_F(VisualizationToolControllerTest, TheClassicModelingButtonEndsTheTool) {
  Open(Fixture::SinglePart);
  auto tool = Visualize();
  ASSERT_TRUE(tool);
  tool->SideMenuVM()->OnButtonClicked(Overlay::SideMenus::TopLevelNavigationButtonType::Modeling);
  Settle();
  EXPECT_FALSE(Main<VisualizationToolController>());
}

}  // namespace
}  // namespace Korvane::ToolControllers::Testing
