// Scale and pattern over the stand-in's real tools: the mode on both menus, passed to the tool and
// remembered, the hint in the mode's wording, and the results.

#include <gtest/gtest.h>

#include "AppLogic/Input/KeyboardAndPointerInputDetector.h"
#include "AppLogic/ToolControllers/PatternToolController.h"
#include "AppLogic/ToolControllers/ScaleToolController.h"
#include "tests/AppLogic/ToolControllers/ModellingToolsTestSupport.h"

namespace Korvane::ToolControllers::Testing {
namespace {

using ModelCore::MTToolKind;
using ModelCore::PatternMode;
using ModelCore::ScaleToolMode;
using ModelCore::ToolModality;
using F = ModelCore::ModalToolActionFlags;

// Both tests of a mode start from the same place: one part open, nothing selected, and the mouse
// as the input in use. The last matters because the scale hint's key ends in the kind of input.
class ScalePatternTest : public ModellingToolsTest {
protected:
  void SetUp() override {
    ModellingToolsTest::SetUp();
    // The detector is one instance for the whole process, so an earlier test may have left a
    // pencil or touch in use. The scale hints below expect the ending ".pointer" and would fail
    // then.
    Input::KeyboardAndPointerInputDetector::Instance().OnUIInputReceived(ModelCore::InputType::Mouse);
    Open(Fixture::SinglePart);
    Selection()->Clear();
    Settle();
    // A copy taken once the opened document has settled. It supplies the body ids to select, while
    // state goes on following the document as a tool commits.
    before = state;
  }
  // CreateOptionsFlyout returns a factory, hence the second pair of parentheses that calls it. A
  // flyout of another type comes back as null, so callers assert on the result before using it.
  template <class Flyout = Overlay::NewSideMenu::Flyouts::ModeSelectionSideMenuFlyoutViewModel>
  std::shared_ptr<Flyout> FlyoutOf(const ToolControllerBase& tool) {
    return std::dynamic_pointer_cast<Flyout>(New(tool)->CreateOptionsFlyout()());
  }
  DesignState before;
};

TEST_F(ScalePatternTest, TheScaleModeReachesTheToolMenusAndRecentModeAndWordsTheHint) {
  const char* scale = "Overlay.TransformSubMenu.scale: ";
  // The request carries its mode as a plain 32-bit integer whatever the tool, so the enum is cast
  // here and cast again where the request is read back.
  Begin({MTToolKind::Scale, ToolModality::Modal, static_cast<std::int32_t>(ScaleToolMode::NonUniform)});
  auto tool = Main<ScaleToolController>();
  ASSERT_TRUE(tool);
  EXPECT_EQ(ScaleToolController::RecentMode(), ScaleToolMode::NonUniform);
  EXPECT_EQ(Classic(*tool)->ToolMode(), Overlay::SideMenus::ToolModeValue(ScaleToolMode::NonUniform));
  EXPECT_EQ(New(*tool)->OptionsLabel(), "Overlay.TransformSubMenu.scaleMode");
  EXPECT_EQ(New(*tool)->OptionsSubLabel(), "Overlay.TransformSubMenu.ScaleMode.nonUniform");
  EXPECT_EQ(New(*tool)->OptionsImageConfiguration()->ImageKey(), "transformMenu_scaleNonUniform");
  EXPECT_EQ(static_cast<int>(*tool->UIConfiguration()), 14);
  EXPECT_EQ(Hint(*tool), std::string(scale) + "Tools.Scale.selectItemsToScale");
  Select({Body(before.ids.at(0))});
  // Selecting the body moves the hint from asking for items to the arrow's line, whose key is put
  // together from the mode and the input: "nonUniform" and then "pointer".
  EXPECT_EQ(Hint(*tool), std::string(scale) + "Tools.Scale.useArrowToScale.nonUniform.pointer");

  auto flyout = FlyoutOf(*tool);
  ASSERT_TRUE(flyout);
  EXPECT_EQ(flyout->ModeGroups()[0]->TitleOverride(), "Overlay.TransformSubMenu.scaleMode");
  Pick(*flyout, ScaleToolMode::Uniform);
  Settle();
  // Read from the running tool's own request, so it proves the choice went past the controller.
  // The lines after it check the menus, the remembered mode and the hint separately.
  EXPECT_EQ(Tools()->MainTool()->Request().Mode, static_cast<std::int32_t>(ScaleToolMode::Uniform));
  EXPECT_EQ(Classic(*tool)->ToolMode(), Overlay::SideMenus::ToolModeValue(ScaleToolMode::Uniform));
  EXPECT_EQ(New(*tool)->OptionsSubLabel(), "Overlay.TransformSubMenu.ScaleMode.uniform");
  EXPECT_EQ(New(*tool)->OptionsImageConfiguration()->ImageKey(), "transformMenu_scale");
  EXPECT_EQ(ScaleToolController::RecentMode(), ScaleToolMode::Uniform);
  EXPECT_EQ(Hint(*tool), std::string(scale) + "Tools.Scale.useArrowToScale.uniform.pointer");

  // A uniform factor of 2 doubles all three dimensions, so the volume grows by 2 * 2 * 2 = 8. The
  // part starts at 1000 and ends at 8000.
  EXPECT_TRUE(Tools()->UpdateSelectedAnnotation(2));
  Settle();
  Classic(*tool)->PerformAction(F::Done);
  Settle();
  // The streamed message is evaluated only when the expectation fails, so front() is never called
  // on an empty list.
  EXPECT_TRUE(errors.empty()) << errors.front();
  EXPECT_EQ(handler->MainToolController()->ToolType(), ToolType::Default);
  // The tolerance is relative: one millionth of 8000 allows a difference of 0.008.
  EXPECT_NEAR(state.volume, 8000, 1e-6 * 8000);
  // One entry for the whole session: switching the mode and typing the factor add no undo steps of
  // their own.
  EXPECT_EQ(undoRedo, std::vector<std::string>{"undo/-"});
}

TEST_F(ScalePatternTest, ALinearPatternFollowsItsPhasesAndTheCircularModeItsWording) {
  const char* linear = "Tools.Pattern.Linear.infoBubbleTitle: ";
  Begin({MTToolKind::Pattern, ToolModality::Modal, static_cast<std::int32_t>(PatternMode::Linear)});
  auto tool = Main<PatternToolController>();
  ASSERT_TRUE(tool);
  EXPECT_EQ(tool->ToolType(), ToolType::PatternFromTools);
  EXPECT_EQ(PatternToolController::RecentMode(), PatternMode::Linear);
  EXPECT_EQ(New(*tool)->OptionsImageConfiguration()->ImageKey(), "transformMenu_3DLinearPattern");
  EXPECT_EQ(Hint(*tool), std::string(linear) + "Tools.Pattern.Linear.selectItemsToCreatePatternFrom");
  // Counting starts after the tool has begun, so the 1 expected below belongs to the selection
  // alone and not to the start.
  int states = 0;
  auto counted = handler->ToolStateChanged.Subscribe([&] { ++states; });
  Select({Body(before.ids.at(0))});
  EXPECT_EQ(states, 1) << "the model tree follows";
  // Selecting a body does not move the tool on by itself. Advance leaves the picking phase, and
  // the hint then names the initial settings.
  Tools()->MainTool()->Advance();
  Settle();
  EXPECT_EQ(Hint(*tool), std::string(linear) + "Tools.Pattern.Linear.initialPatternSettings");
  // This value becomes the number of solids in the result. It is entered before the second
  // Advance, because the next phase offers another value to edit.
  EXPECT_TRUE(Tools()->UpdateSelectedAnnotation(3));
  Tools()->MainTool()->Advance();
  Settle();
  EXPECT_EQ(Hint(*tool), std::string(linear) + "Tools.Pattern.Linear.changePatternSettings");
  EXPECT_TRUE(Tools()->UpdateSelectedAnnotation(20));
  Settle();
  New(*tool)->OnItemTapped(F::Done);
  Settle();
  EXPECT_TRUE(errors.empty()) << errors.front();
  // Three solids of 1000 each give 3000. A total that is exactly three times the part also shows
  // that the copies do not overlap.
  EXPECT_EQ(state.solids, 3);
  EXPECT_NEAR(state.volume, 3000, 1e-6 * 3000);
  EXPECT_EQ(undoRedo, std::vector<std::string>{"undo/-"});

  // The circular mode, chosen in the classic menu's flyout: the tool, both menus, the recent mode,
  // and the hint's wording with the next state.
  Selection()->Clear();
  // The second pattern must begin with nothing picked, since the hint checked at the end is the
  // one that asks for items.
  Settle();
  // kRecentMode names no mode and leaves the choice to the remembered one, which is Linear from
  // the first half of this test.
  Begin({MTToolKind::Pattern, ToolModality::Modal, ModelCore::MTToolRequest::kRecentMode});
  tool = Main<PatternToolController>();
  ASSERT_TRUE(tool);
  // FlyoutOf goes through the new menu, so the classic menu's own action is called here. It too
  // returns a factory that has to be called.
  auto flyout = std::dynamic_pointer_cast<Overlay::NewSideMenu::Flyouts::ModeSelectionSideMenuFlyoutViewModel>(
      Classic(*tool)->CreateToolModeSelectionAction()());
  ASSERT_TRUE(flyout);
  EXPECT_EQ(flyout->ModeGroups()[0]->TitleOverride(), "Overlay.TransformSubMenu.patternMode");
  Pick(*flyout, PatternMode::Circular);
  Settle();
  EXPECT_EQ(Tools()->MainTool()->Request().Mode, static_cast<std::int32_t>(PatternMode::Circular));
  EXPECT_EQ(Classic(*tool)->ToolMode(), Overlay::SideMenus::ToolModeValue(PatternMode::Circular));
  EXPECT_EQ(New(*tool)->OptionsSubLabel(), "Overlay.TransformSubMenu.PatternMode.circular");
  EXPECT_EQ(New(*tool)->OptionsImageConfiguration()->ImageKey(), "transformMenu_3DCircularPattern");
  EXPECT_EQ(PatternToolController::RecentMode(), PatternMode::Circular);
  // Title and line both change to the circular keys, though the tool is still in its picking
  // phase.
  EXPECT_EQ(Hint(*tool), "Tools.Pattern.Circular.infoBubbleTitle: Tools.Pattern.Circular.selectItemsToCreatePatternFrom");
  Classic(*tool)->PerformAction(F::Cancel);
  Settle();
  // The test's own pointer keeps the ended controller alive, so its menu can still be asked and
  // answers with no mode.
  EXPECT_EQ(Classic(*tool)->ToolMode(), std::nullopt) << "ended, the mode button goes";
}

TEST_F(ScalePatternTest, AModeOutsideTheTwoHasNoCaption) {
  // The cast makes a value that neither enum names. ToString throws for it instead of returning an
  // empty or default caption.
  EXPECT_THROW(ScaleToolController::ToString(static_cast<ScaleToolMode>(5)), std::out_of_range);
  EXPECT_THROW(PatternToolController::ToString(static_cast<PatternMode>(5)), std::out_of_range);
  // The same controller serves sketches and the tools menu. The kind given by the tool decides
  // which of the two types it reports.
  EXPECT_EQ(PatternToolConverter::ToTool(ModelCore::PatternToolControllerKind::Sketch), ToolType::PatternFromSketch);
  EXPECT_EQ(PatternToolConverter::ToTool(ModelCore::PatternToolControllerKind::Full), ToolType::PatternFromTools);
}

}  // namespace
}  // namespace Korvane::ToolControllers::Testing
