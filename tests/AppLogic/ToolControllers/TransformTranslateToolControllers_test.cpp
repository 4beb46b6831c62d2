// Transform and translate over the stand-in's real tools: their one option as the new side menu's
// switch or the classic menu's floating check box, and the moves they make.

#include <gtest/gtest.h>

#include <BRep_Tool.hxx>
#include <TopoDS.hxx>

#include "AppLogic/Input/KeyboardAndPointerInputDetector.h"
#include "AppLogic/Preferences/UserPreferences.h"
#include "AppLogic/ToolControllers/TransformToolController.h"
#include "AppLogic/ToolControllers/TranslateToolController.h"
#include "TestSupport/RecordingAnalyticsTool.h"
#include "tests/AppLogic/ToolControllers/ModellingToolsTestSupport.h"

namespace Korvane::ToolControllers::Testing {
namespace {

using ModelCore::InputType;
using ModelCore::MTToolKind;
using ModelCore::ToolModality;
using Prefs = Preferences::UserPreferences;
using F = ModelCore::ModalToolActionFlags;

// Opens a single part with nothing selected and keeps its state in before, so that tests can name
// bodies and corners by the ids of the untouched design. The analytics helper and the input
// detector are shared across tests, so both are set here to a known start.
class TransformTranslateTest : public ModellingToolsTest {
protected:
  void SetUp() override {
    ModellingToolsTest::SetUp();
    Analytics::AnalyticsHelper::ResetForTesting();
    Analytics::AnalyticsHelper::SetAnalyticsDelegate(analytics);
    Input::KeyboardAndPointerInputDetector::Instance().OnUIInputReceived(InputType::Mouse);
    Open(Fixture::SinglePart);
    Selection()->Clear();
    Settle();
    before = state;
  }
  void TearDown() override {
    Analytics::AnalyticsHelper::ResetForTesting();
    ModellingToolsTest::TearDown();
  }
  // Finds the vertex of the first body at a given position, within 1e-6. The part carries the
  // vertex's place in the shape map, counted from 1, and the body id of the same snapshot, so it
  // fits only while the design is as it was opened.
  ModelCore::MTSelectedPart Corner(gp_Pnt at) const {
    TopTools_IndexedMapOfShape vertices;
    TopExp::MapShapes(before.bodies.at(0), TopAbs_VERTEX, vertices);
    for (int i = 1; i <= vertices.Extent(); ++i)
      if (BRep_Tool::Pnt(TopoDS::Vertex(vertices(i))).Distance(at) < 1e-6)
        return {before.ids.at(0), ModelCore::MTBodyPartKind::Vertex, i};
    // ADD_FAILURE records the failure without leaving the function, where ASSERT would not compile
    // because a value is returned.
    ADD_FAILURE() << "no corner there";
    return {};
  }

  std::shared_ptr<Analytics::Testing::RecordingAnalyticsTool> analytics =
      std::make_shared<Analytics::Testing::RecordingAnalyticsTool>();
  DesignState before;
};

const char* kTransform = "Overlay.MainMenu.transform: ";

TEST_F(TransformTranslateTest, TransformsAutoOrientationIsTheNewMenusSwitchOrTheClassicMenusCheckBox) {
  for (bool newSideMenu : {true, false}) {
    SCOPED_TRACE(newSideMenu ? "new side menu" : "classic menu");
    // Set before Begin, since the panel is already shown, or left out, in the checks that follow
    // it.
    Prefs::SetNewSideMenuEnabled(newSideMenu);
    // With nothing selected the tool goes into the main slot; with a body selected first, as in
    // the next test, it starts beside the default tool.
    Begin({MTToolKind::Transform});
    auto tool = Main<TransformToolController>();
    ASSERT_TRUE(tool);
    EXPECT_EQ(tool->UIConfiguration(), Overlay::OverlayUIConfiguration::AllVisible);
    EXPECT_EQ(Hint(*tool), std::string(kTransform) + "Tools.Transform.selectShapesToTransform");
    EXPECT_TRUE(Tools()->MainTool()->Options().AutoAlign);
    EXPECT_TRUE(New(*tool)->SwitchState());
    EXPECT_EQ(New(*tool)->SwitchText().TextOn, "Tools.AutoOrientation.on.Win");
    EXPECT_EQ(Classic(*tool)->SwitchText().TextOn, std::nullopt) << "the classic menu has the check box instead";
    if (newSideMenu) {
      EXPECT_TRUE(panels->Shown.empty());
      New(*tool)->SwitchToggled.Raise(false);
    } else {
      ASSERT_EQ(panels->Shown, std::vector<std::shared_ptr<Layout::INonModalViewModel>>{tool->OrientationCheckBox()});
      EXPECT_TRUE(tool->OrientationCheckBox()->IsChecked());
      EXPECT_EQ(tool->OrientationCheckBox()->Title(), "Tools.Transform.autoOrientation");
      tool->OrientationCheckBox()->SetIsChecked(false);
    }
    EXPECT_FALSE(Tools()->MainTool()->Options().AutoAlign);

    Select({Body(before.ids.at(0))});
    EXPECT_EQ(Hint(*tool), std::string(kTransform) + "Tools.Transform.useArrowsToTransform");
    EXPECT_TRUE(Tools()->UpdateSelectedMove(0, 0, 4));
    Settle();
    Classic(*tool)->PerformAction(F::Done);
    Settle();
    // The streamed front() is evaluated only when the check fails, that is when errors has an
    // entry.
    EXPECT_TRUE(errors.empty()) << errors.front();
    EXPECT_EQ(handler->MainToolController()->ToolType(), ToolType::Default);
    EXPECT_TRUE(panels->Shown.empty()) << "its end hides the panel";
    // Only z moved: the centre was at (5, 5, 5), and 5 + 4 = 9.
    EXPECT_LT(state.centre.Distance(gp_Pnt(5, 5, 9)), 1e-6);
    EXPECT_EQ(undoRedo, std::vector<std::string>{"undo/-"});
    // Brings the part back to where before has it, as the second pass uses the same ids. undoRedo
    // is emptied only after the undo has settled, so that nothing the undo reports stays in it
    // either.
    controller->Undo();
    Settle();
    undoRedo.clear();
    // A body left selected would send the next Begin to the side slot.
    Selection()->Clear();
    Settle();
  }
}

TEST_F(TransformTranslateTest, TransformBesideTheDefaultToolShowsTheDraggingLineOnly) {
  Prefs::SetNewSideMenuEnabled(false);
  // Selected before Begin, so the tool starts in its dragging step and skips the hint that asks
  // for shapes.
  Select({Body(before.ids.at(0))});
  Begin({MTToolKind::Transform});
  auto tool = Side<TransformToolController>();
  ASSERT_TRUE(tool);
  EXPECT_EQ(Hint(*tool), std::string(kTransform) + "Tools.Transform.useArrowsToTransform");
  EXPECT_EQ(tool->PrimarySideMenuViewModel(), nullptr);
  EXPECT_TRUE(panels->Shown.empty());
}

// With the classic menu the copy check box appears once the last phase is reached, and only once;
// it reaches the tool with Done. With the new menu the switch reaches the tool at once. Either way
// the copy stands beside the original, one undo step, and the move is reported.
TEST_F(TransformTranslateTest, TranslateMovesACopyWhenAskedFromEitherMenu) {
  const char* translate = "Overlay.TransformSubMenu.translate: ";
  for (bool newSideMenu : {false, true}) {
    SCOPED_TRACE(newSideMenu ? "new side menu" : "classic menu");
    Prefs::SetNewSideMenuEnabled(newSideMenu);
    analytics->ClearEvents();
    // Shows is a running count, unlike the list Shown, so each pass starts it from zero.
    panels->Shows = 0;
    int states = 0;
    // The subscription lives for one pass and writes to a local, so it is declared after states
    // and destroyed before it.
    auto counted = handler->ToolStateChanged.Subscribe([&] { ++states; });
    Begin({MTToolKind::Translate});
    auto tool = Main<TranslateToolController>();
    ASSERT_TRUE(tool);
    EXPECT_EQ(Hint(*tool), std::string(translate) + "Tools.Translate.selectSketchesOrBodiesToTranslate");
    EXPECT_EQ(Classic(*tool)->SwitchText().TextOn, std::nullopt);
    EXPECT_EQ(New(*tool)->SwitchText().TextOn, "Tools.Copy.on.Win");
    EXPECT_FALSE(New(*tool)->SwitchState());
    Select({Body(before.ids.at(0))});
    // Both menus' view models work whichever menu is enabled: Next goes through the classic one
    // and Done through the new one in both passes.
    Classic(*tool)->PerformAction(F::Next);
    Settle();
    EXPECT_EQ(Hint(*tool), std::string(translate) + "Tools.Translate.selectStartEndPoint");
    // From (0, 0, 0) to (10, 0, 0) is a move by 10 along x.
    Select({Corner(gp_Pnt(0, 0, 0)), Corner(gp_Pnt(10, 0, 0))});
    EXPECT_GE(states, 3) << "the model tree hears each state";
    if (newSideMenu) {
      EXPECT_EQ(panels->Shows, 0);
      New(*tool)->SwitchToggled.Raise(true);
      EXPECT_TRUE(Tools()->MainTool()->Options().Copy) << "at once";
    } else {
      EXPECT_EQ(panels->Shows, 1) << "once, in the last phase";
      EXPECT_EQ(tool->CopyCheckBox()->Title(), "Tools.General.copy");
      tool->CopyCheckBox()->SetIsChecked(true);
      EXPECT_FALSE(Tools()->MainTool()->Options().Copy) << "not before Done";
    }
    New(*tool)->OnItemTapped(F::Done);
    Settle();
    EXPECT_TRUE(errors.empty()) << errors.front();
    EXPECT_EQ(handler->MainToolController()->ToolType(), ToolType::Default);
    EXPECT_TRUE(panels->Shown.empty());
    EXPECT_EQ(state.solids, 2) << "the copy beside the original";
    // Two solids of 1000 each; a plain move would leave one solid and 1000.
    EXPECT_NEAR(state.volume, 2000, 1e-6);
    EXPECT_EQ(undoRedo, std::vector<std::string>{"undo/-"});
    // ASSERT, as events.back() below must not run on an empty list.
    ASSERT_EQ(analytics->Count("objects_translated"), 1);
    EXPECT_EQ(Analytics::Testing::TextOf(analytics->events.back(), "last_commit_mode"), "pointer_drag");
    EXPECT_EQ(Analytics::Testing::TextOf(analytics->events.back(), "mode"), "modeling");
    controller->Undo();
    Settle();
    undoRedo.clear();
    Selection()->Clear();
    Settle();
  }
}

}  // namespace
}  // namespace Korvane::ToolControllers::Testing
