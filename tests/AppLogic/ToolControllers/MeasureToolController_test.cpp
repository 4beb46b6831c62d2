/*
 * Checks how the measure tool's controller carries a mode between the native tool, the stored
 * recent mode and the two side menus. The fixture installs a controller over a fake native tool
 * that records the modes it is sent but never answers. Native states therefore arrive only when a
 * test raises them, which lets the tests tell what the controller does by itself from what it does
 * on a state.
 */
#include "AppLogic/ToolControllers/MeasureToolController.h"

#include <gtest/gtest.h>

#include "ModelCore/MTKorvaAppConfig.h"
#include "tests/AppLogic/ToolControllers/ToolControllersTestSupport.h"

namespace Korvane::ToolControllers::Testing {
namespace {

using ModelCore::MeasureMode;
using F = ModelCore::ModalToolActionFlags;

class FakeMeasureTool : public ModelCore::IMTMeasureToolController {
public:
  void GetSelectableItemTypes(std::function<void(ModelCore::SelectableItemTypeFlags)>) override {}
  void FinishEditing() override {}
  void SetMode(MeasureMode mode) override { Modes.push_back(mode); }
  std::vector<MeasureMode> Modes;
};

class MeasureToolControllerTest : public ToolHandlerTest {
protected:
  // The configuration is static and outlives the fixture, so it is reset before the base set-up
  // runs and again at the end, to keep one test's settings out of the next.
  void SetUp() override {
    ModelCore::MTKorvaAppConfig::ResetForTesting();
    ToolHandlerTest::SetUp();
  }
  void TearDown() override { ModelCore::MTKorvaAppConfig::ResetForTesting(); }
  // Puts the controller straight into the handler's main slot, without the native begin
  // notification. The handler must hold it there for DidEndMainTool to end it later.
  std::shared_ptr<MeasureToolController> Begin() {
    auto tool = std::make_shared<MeasureToolController>(native, commandStore, handler);
    handler->SetMainToolForTesting(tool);
    return tool;
  }
  std::shared_ptr<Overlay::SideMenus::ConfirmMenuViewModel> Classic(const MeasureToolController& tool) {
    return std::dynamic_pointer_cast<Overlay::SideMenus::ConfirmMenuViewModel>(tool.PrimarySideMenuViewModel());
  }
  std::shared_ptr<Overlay::NewSideMenu::ConfirmSideMenuViewModel> New(const MeasureToolController& tool) {
    return std::dynamic_pointer_cast<Overlay::NewSideMenu::ConfirmSideMenuViewModel>(tool.PrimaryNewSideMenuContent());
  }
  std::shared_ptr<FakeMeasureTool> native = std::make_shared<FakeMeasureTool>();
};

TEST_F(MeasureToolControllerTest, TheRecentModeStartsTheToolAndTheMenusShowDistanceUntilTheFirstState) {
  // Set before Begin, since the mode is sent to the native tool as the controller starts. An angle
  // is used because it differs from the distance the menus show until a state arrives.
  MeasureToolController::SetRecentMode(MeasureMode::ThreePointAngle);
  auto tool = Begin();
  EXPECT_EQ(native->Modes, (std::vector<MeasureMode>{MeasureMode::ThreePointAngle}));
  EXPECT_EQ(Classic(*tool)->ToolMode(), Overlay::SideMenus::ToolModeValue(MeasureMode::TwoPointDistance));
  EXPECT_EQ(New(*tool)->OptionsSubLabel(), "Overlay.MeasureTool.MeasureMode.twoPointDistance");
  EXPECT_EQ(New(*tool)->OptionsImageConfiguration()->ImageKey(), "drawingsSBIMenu_dimension_pointToPoint");
  EXPECT_EQ(tool->InstructionBubble(), nullptr);

  // The shortcut and the input type are in place before the state is raised; the M stored here is
  // the one expected in brackets at the end of the bubble's title.
  commandStore->Shortcuts[ModelCore::CommandType::CommandType_ToolMeasure] = "M";
  Input::KeyboardAndPointerInputDetector::Instance().OnUIInputReceived(ModelCore::InputType::Mouse);
  native->StateChanged.Raise(ModelCore::MTMeasureToolState{MeasureMode::ThreePointAngle}, F::Done | F::Cancel);
  EXPECT_EQ(New(*tool)->OptionsSubLabel(), "Overlay.MeasureTool.MeasureMode.threePointAngle");
  EXPECT_EQ(New(*tool)->OptionsImageConfiguration()->ImageKey(), "drawingsSBIMenu_dimension_3PointAngle");
  EXPECT_EQ(tool->InstructionBubble()->Title(), "Tools.Measure.ThreePointAngle.infoBubbleTitle (M)");
  EXPECT_EQ(Classic(*tool)->AvailableActions(), F::Done | F::Cancel);
  EXPECT_EQ(New(*tool)->AvailableActions(), F::Done | F::Cancel);
  EXPECT_EQ(static_cast<int>(*tool->UIConfiguration()), 10);
}

TEST_F(MeasureToolControllerTest, AModeChosenInTheFlyoutIsShownAndStoredBeforeTheToolHearsIt) {
  auto tool = Begin();
  auto flyout = tool->CreateModeSelectionVM();
  ASSERT_EQ(flyout->ModeGroups().size(), 1u);
  const auto& group = *flyout->ModeGroups()[0];
  EXPECT_EQ(group.TitleOverride(), "Overlay.MeasureTool.measureMode");
  // No native state is raised after the choice, so the menu and the recent mode can only have
  // changed through the controller itself.
  flyout->ModeGroups()[0]->SetCurrentMode(group.SelectableModes().at(1));
  EXPECT_EQ(Classic(*tool)->ToolMode(), Overlay::SideMenus::ToolModeValue(MeasureMode::ThreePointAngle));
  EXPECT_EQ(MeasureToolController::RecentMode(), MeasureMode::ThreePointAngle);
  // Only the last entry is compared, because starting the tool has already sent a mode.
  EXPECT_EQ(native->Modes.back(), MeasureMode::ThreePointAngle);
}

TEST_F(MeasureToolControllerTest, DoneFinishesCancelDismissesAndTheOthersDoNothing) {
  auto tool = Begin();
  for (auto action : {F::Next, F::Switch, F::Delete, F::Preferences, F::SelectMode}) Classic(*tool)->PerformAction(action);
  EXPECT_TRUE(editor->Tools->Calls.empty());
  native->StateChanged.Raise(ModelCore::MTMeasureToolState{MeasureMode::TwoPointDistance}, F::Done | F::Cancel);
  // The first item of the new menu's first section is Done, as the Finish recorded ahead of
  // Dismiss shows.
  New(*tool)->Sections()[0]->Items()->GetAt(0)->OnClick();
  Classic(*tool)->PerformAction(F::Cancel);
  EXPECT_EQ(editor->Tools->Calls, (std::vector<std::string>{"Finish", "Dismiss"}));
  // Ended, its menus no longer reach the tool.
  handler->DidEndMainTool();
  auto classic = Classic(*tool);
  classic->PerformAction(F::Done);
  // Still the two calls from before the end: this Done added no third.
  EXPECT_EQ(editor->Tools->Calls.size(), 2u);
}

}  // namespace
}  // namespace Korvane::ToolControllers::Testing
