/*
 * Tests the onboarding tutorial on two levels: how a drawn sketch is judged as a shape, and whole
 * runs of the script over an editor that holds a box. In a run the handler asks the user interface
 * for tasks, videos and menus through a recording delegate, and the test answers by calling the
 * kept callbacks or by working in the editor. Steps build on each other, as the rectangle drawn in
 * one is what the next extrudes. Each action is followed by Settle before its results are read,
 * and each look at the recorded calls clears them.
 */
#include "ModelCore/MTOnboardingDesign.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "ModelCore/MTModelEditor.h"
#include "ModelCore/MTOnboardingHandler.h"
#include "ModelCore/MTToolsController.h"
#include "ModelCore/Sketch/MTSketch.h"
#include "ModelCore/Sketch/MTSketchEditor.h"
#include "tests/ModelCore/ToolResultsTest.h"

namespace Korvane::Testing {
namespace {

using Check = MTOnboardingStep::Check;

// How a closed-rectangle step judges what was drawn.
struct ShapeCase {
  // Becomes part of the generated test name, so it has to be unique and may hold no spaces or
  // punctuation.
  const char* name;
  std::function<void(MTSketch&)> draw;
  MTSketchShape shape;
};

class ShapeOfSketchTest : public ::testing::TestWithParam<ShapeCase> {};

TEST_P(ShapeOfSketchTest, JudgesTheDrawing) {
  // The drawing functions use coordinates within the sketch, so the default plane serves every
  // case.
  MTSketch sketch{gp_Ax3()};
  GetParam().draw(sketch);
  EXPECT_EQ(ShapeOfSketch(sketch), GetParam().shape);
}

// The verdict rests on geometry, not on how the curves were made. TurnedRectangle has sides (3,4)
// and (-4,3), whose dot product is -12 + 12 = 0, so its corners are right angles. Rhombus has
// sides (30,0) and (10,20) with a dot product of 300, so four closed sides are not enough.
// Construction curves do not count, which leaves that sketch at Nothing.
INSTANTIATE_TEST_SUITE_P(
    Cases, ShapeOfSketchTest,
    ::testing::Values(
        ShapeCase{"Empty", [](MTSketch&) {}, MTSketchShape::Nothing},
        ShapeCase{"Rectangle", [](MTSketch& s) { s.AddRectangle({0, 0}, {30, 20}); }, MTSketchShape::Rectangle},
        ShapeCase{"RectangleOfLines",
                  [](MTSketch& s) {
                    // The four lines meet only by having equal end points, and the last one
                    // returns to the start at (0, 0). That must be enough to count as closed.
                    s.AddLine({0, 0}, {30, 0});
                    s.AddLine({30, 0}, {30, 20});
                    s.AddLine({30, 20}, {0, 20});
                    s.AddLine({0, 20}, {0, 0});
                  },
                  MTSketchShape::Rectangle},
        ShapeCase{"TurnedRectangle", [](MTSketch& s) { s.AddPolygon({{0, 0}, {3, 4}, {-1, 7}, {-4, 3}}); },
                  MTSketchShape::Rectangle},
        ShapeCase{"TwoLines",
                  [](MTSketch& s) {
                    // The chain stops at (30, 20) and stays open, so it is judged Unfinished and
                    // not Other: the user may still complete it.
                    s.AddLine({0, 0}, {30, 0});
                    s.AddLine({30, 0}, {30, 20});
                  },
                  MTSketchShape::Unfinished},
        ShapeCase{"Triangle", [](MTSketch& s) { s.AddPolygon({{0, 0}, {30, 0}, {0, 20}}); }, MTSketchShape::Other},
        ShapeCase{"Rhombus", [](MTSketch& s) { s.AddPolygon({{0, 0}, {30, 0}, {40, 20}, {10, 20}}); },
                  MTSketchShape::Other},
        ShapeCase{"Circle", [](MTSketch& s) { s.AddCircle({0, 0}, 10); }, MTSketchShape::Other},
        ShapeCase{"ConstructionRectangle", [](MTSketch& s) { s.AddRectangle({0, 0}, {30, 20}, true); },
                  MTSketchShape::Nothing},
        ShapeCase{"RectangleBesideACircle",
                  [](MTSketch& s) {
                    // The circle goes in first, so the verdict cannot come from looking at the
                    // first shape alone. One rectangle is enough, whatever lies beside it.
                    s.AddCircle({100, 0}, 10);
                    s.AddRectangle({0, 0}, {30, 20});
                  },
                  MTSketchShape::Rectangle}),
    [](const ::testing::TestParamInfo<ShapeCase>& info) { return std::string(info.param.name); });

// What the tutorial asks of the editor's user interface, in order; the callbacks it hands over
// are kept for the test to answer as the user would.
class RecordingDelegate : public IMTOverlayOnboardingControllerDelegate {
public:
  void OnboardingFinished(bool congrats) override { Note(std::string("Finished ") + (congrats ? "congrats" : "quiet")); }
  void PresentTaskView(const std::string& text) override { Note("Task " + text); }
  // Reports the dismissal as complete at once, so whatever the handler does afterwards is recorded
  // within the same call.
  void DismissTaskView(Completion done) override {
    Note("DismissTask");
    if (done) done();
  }
  // The callback is kept and not run. The handler therefore stays at the failure until the test
  // calls failureDismissed, as a user closing the bubble would.
  void PresentFailure(const std::string& text, Completion dismissed) override {
    Note("Failure " + text);
    failureDismissed = std::move(dismissed);
  }
  void DismissFailureBubble() override {}
  void UpdateStatusBubble() override {}
  void TearDownStep() override {}
  // The video counts as watched immediately, which is why the task text follows the video line
  // directly in the expectations. A replay is marked with " again".
  void ShowVideo(const std::string& name, TutorialType, bool replaying, Completion done) override {
    Note("Video " + name + (replaying ? " again" : ""));
    if (done) done();
  }
  void CloseVideo() override {}
  void ShowOnboardingMenu(OnboardingMenuType type) override { Note("Menu " + std::to_string(static_cast<int>(type))); }
  // Kept for PressMainButton. A later main menu replaces the callback of an earlier one.
  void ShowMainMenu(OnboardingMenuType type, Completion selected) override {
    Note("MainMenu " + std::to_string(static_cast<int>(type)));
    mainButton = std::move(selected);
  }
  void UpdateConfirmMenuToSkippableState() override { Note("Skippable"); }
  void UpdateConfirmMenuToCompletedState() override { Note("Completed"); }
  void ShowConfirmMenuOnUserInteraction() override { Note("RetryOnInteraction"); }
  void DismissConfirmMenu() override {}
  void SetCanProceedToOnboardingMenu(bool) override {}
  // Only the text is recorded. The fraction is dropped, so no expectation depends on it.
  void UpdateProgressView(const std::string& text, float) override { Note("Progress " + text); }
  void SetProgressViewEnabled(bool) override {}
  void CallAndClearUpdateConfirmMenuOnUserInteractionCallback() override { Note("RetryShown"); }

  // What was asked since the last look.
  std::vector<std::string> Take() { return std::exchange(calls, {}); }
  void Note(std::string call) { calls.push_back(std::move(call)); }

  std::vector<std::string> calls;
  Completion mainButton, failureDismissed;
};

// The script over the stand-in's own editor: its sketching, tools, camera and undo, the design a
// 10 mm box.
class MTOnboardingRunTest : public ToolResultsTest {
protected:
  // The base fixture and the opened design come first, because the controller's editors are
  // fetched from them. The delegate is set before any run starts, so the first calls of a run are
  // not missed.
  void SetUp() override {
    ToolResultsTest::SetUp();
    Open(Fixture::SinglePart);
    model = std::dynamic_pointer_cast<MTModelEditor>(controller->GetModelEditor());
    handler = model->OnboardingHandler();
    handler->SetOverlayOnboardingControllerDelegate(&ui);
    sketches = controller->SketchEditor();
    tools = std::dynamic_pointer_cast<MTToolsController>(controller->ToolsController());
    tools->BeginDefaultTool(std::nullopt);
    Settle();
  }
  void TearDown() override {
    // The run is ended while the delegate is still in place, and the handler is then made to let
    // go of it, since it was given a plain pointer to a member of this fixture.
    handler->Deinit();
    handler->SetOverlayOnboardingControllerDelegate(nullptr);
    ToolResultsTest::TearDown();
  }
  void Start(ModelingSetupEnum setup, bool skipNavigation = false) {
    handler->Init(OnboardingTypeEnum::Initial, setup, skipNavigation);
    handler->Play();
    Settle();
  }
  // The view as the render panel tells of it, turned `degrees` about z from looking down y.
  void ViewAt(double degrees) {
    // The eye moves on a circle of radius 100 around (5, 5, 5) at a constant height. At 0 degrees
    // it stands at (5, -95, 5), at 30 degrees at about (55, -81.6, 5).
    const double a = degrees * kPi / 180;
    MTCameraState camera;
    camera.Centre = {5, 5, 5};
    camera.Eye = {5 + 100 * std::sin(a), 5 - 100 * std::cos(a), 5};
    camera.Up = {0, 0, 1};
    model->CameraController()->SetCameraState(camera);
  }
  void PressMainButton() {
    // A failed ASSERT leaves only this helper. The test goes on, and its next expectations fail as
    // well.
    ASSERT_TRUE(ui.mainButton);
    // Calling a copy keeps the function alive even if the press makes the delegate store a new
    // callback.
    auto press = ui.mainButton;
    press();
    Settle();
  }
  void SketchOnTop() {
    // Picking the box's top face gives the waiting sketch its plane, so this needs a step that has
    // already asked for one. The index is looked up because face numbers depend on the solid.
    model->GetSelection()->Select({{state.ids.at(0), MTBodyPartKind::Face, BoxTop(state).index}});
    Settle();
    ASSERT_EQ(sketches->State(), SketchState::On);
  }
  void Click(double x, double y) {
    // Clicks are offsets from the middle of the top face at height 10, so Click(3, 2) lands at (8,
    // 7, 10).
    sketches->Click(gp_Pnt(5 + x, 5 + y, 10));
    Settle();
  }
  void Do(void (MTOnboardingHandler::*operation)()) {
    ((*handler).*operation)();
    Settle();
  }
  // Uses the same prefix as PresentTaskView and the same lookup by key, so rewording a text does
  // not break the tests.
  static std::string Text(const char* key) { return "Task " + Localization::LocalizedString(key); }

  std::shared_ptr<MTModelEditor> model;
  std::shared_ptr<MTOnboardingHandler> handler;
  std::shared_ptr<MTSketchEditor> sketches;
  std::shared_ptr<MTToolsController> tools;
  RecordingDelegate ui;
};

// Orbit, sketch, a circle that fails and is taken back, the rectangle, its extrusion and
// visualization: each step judged by the design, the run ending with congratulations.
TEST_F(MTOnboardingRunTest, APenRunThroughEveryStep) {
  Start(ModelingSetupEnum::Pencil);
  EXPECT_EQ(ui.Take(), (std::vector<std::string>{"Progress Step 1 of 4", "Skippable", "Video Orbit", Text("Onboarding.Tutorial.orbit")}));

  ViewAt(0);
  ViewAt(15);
  EXPECT_FALSE(handler->IsStepDone()) << "15 degrees is not yet a turn";
  // The angles are absolute, so this view lies 22 degrees from the first one, on the other side. A
  // turn in either direction counts.
  ViewAt(-22);
  EXPECT_TRUE(handler->IsStepDone());
  EXPECT_EQ(ui.Take(), (std::vector<std::string>{"Completed", Text("Onboarding.Tutorial.orbited")}));

  Do(&MTOnboardingHandler::ShowNextStep);
  EXPECT_EQ(handler->CurrentCheck(), Check::Rectangle);
  EXPECT_EQ(ui.Take(), (std::vector<std::string>{"Progress Step 2 of 4", Text("Onboarding.Tutorial.startSketch"), "MainMenu 0"}));
  // The step waits for this button. Only the press begins the sketch with the rectangle pen and
  // shows the video.
  PressMainButton();
  EXPECT_EQ(sketches->State(), SketchState::WaitingForPlane);
  EXPECT_EQ(sketches->Pen(), SketchPen::RectangleCenterPen);
  EXPECT_EQ(ui.Take(), (std::vector<std::string>{"DismissTask", "Menu 0", "Video DrawSketch", Text("Onboarding.Tutorial.drawRectangle")}));
  // Remembered so that the reset below can be shown to replay the video without setting up
  // another.
  const int setups = handler->VideoSetups();

  // A circle is no rectangle: the failure, then Retry takes the design back to the step's start.
  SketchOnTop();
  // Replaces the pen the step had chosen. The check after the reset shows that the step puts its
  // own pen back.
  sketches->SetPen(SketchPen::CirclePen);
  Click(0, 0);
  Click(3, 0);
  EXPECT_EQ(ui.Take(), (std::vector<std::string>{"DismissTask", "Failure " + Localization::LocalizedString("Onboarding.Tutorial.notRectangle"),
                                                 "RetryOnInteraction"}));
  // Closing the bubble brings the task text back but does not touch the drawing. That takes the
  // reset that follows.
  ui.failureDismissed();
  EXPECT_EQ(ui.Take(), (std::vector<std::string>{"RetryShown", Text("Onboarding.Tutorial.drawRectangle")}));
  Do(&MTOnboardingHandler::ResetCurrentStep);
  EXPECT_FALSE(sketches->Sketch()) << "the sketch the step made is taken back";
  EXPECT_EQ(sketches->State(), SketchState::WaitingForPlane);
  EXPECT_EQ(ui.Take(), (std::vector<std::string>{"Progress Step 2 of 4", "Menu 0", "Video DrawSketch again",
                                                 Text("Onboarding.Tutorial.drawRectangle")}));
  EXPECT_EQ(handler->VideoSetups(), setups) << "a replay is no new video";

  // The rectangle by its centre and a corner.
  SketchOnTop();
  EXPECT_EQ(sketches->Pen(), SketchPen::RectangleCenterPen);
  // The first click is the centre and the second a corner, so the rectangle runs from (2, 3) to
  // (8, 7), which is 6 by 4.
  Click(0, 0);
  Click(3, 2);
  ASSERT_TRUE(handler->IsStepDone());
  EXPECT_EQ(ui.Take(), (std::vector<std::string>{"Completed", Text("Onboarding.Tutorial.drawn")}));
  const auto rectangle = handler->RectangleSketch();
  ASSERT_TRUE(rectangle);
  EXPECT_EQ(rectangle, sketches->ActiveSketch());

  // Extruded by a tap on its region.
  Do(&MTOnboardingHandler::ShowNextStep);
  EXPECT_EQ(sketches->State(), SketchState::Off);
  ASSERT_TRUE(tools->MainTool());
  EXPECT_EQ(tools->MainTool()->Request().Kind, MTToolKind::Extrude);
  EXPECT_EQ(ui.Take(), (std::vector<std::string>{"Progress Step 3 of 4", "Skippable", "Video Extrude", Text("Onboarding.Tutorial.extrude")}));
  // A sketch region is picked like a face of a body, with the sketch's id in place of the body's.
  // This one pick also confirms the extrusion: the solids go from one to two and no tool is left
  // running.
  model->GetSelection()->Select({{MTDesignSketches::IdOf(*rectangle), MTBodyPartKind::Face, 1}});
  Settle();
  EXPECT_TRUE(handler->IsStepDone());
  EXPECT_EQ(state.solids, 2);
  EXPECT_FALSE(tools->IsToolRunning());
  EXPECT_EQ(ui.Take(), (std::vector<std::string>{"Completed", Text("Onboarding.Tutorial.extruded")}));

  Do(&MTOnboardingHandler::ShowNextStep);
  EXPECT_EQ(ui.Take(), (std::vector<std::string>{"Progress Step 4 of 4", Text("Onboarding.Tutorial.visualize"), "MainMenu 1"}));
  PressMainButton();
  EXPECT_EQ(tools->MainTool()->Request().Kind, MTToolKind::Visualization);
  // Pressing the last button ends the run by itself, with no completed state or closing text
  // before it.
  EXPECT_EQ(ui.Take(), std::vector<std::string>{"Finished congrats"});
  EXPECT_FALSE(handler->IsShowingOnboarding());
}

// Skip does each step itself: the view turns, a rectangle is drawn on top of the design, it is
// extruded, visualization begins.
TEST_F(MTOnboardingRunTest, SkipDoesEachStep) {
  Start(ModelingSetupEnum::KeyboardAndMouse);
  ViewAt(0);
  // As the render panel does: a loaded camera is taken and told back at once.
  const auto camera = model->CameraController();
  auto follow = camera->CameraStateLoaded.Subscribe([camera](const MTCameraState& loaded) { camera->SetCameraState(loaded); });
  Do(&MTOnboardingHandler::SkipCurrentStep);
  EXPECT_EQ(handler->CurrentCheck(), Check::Rectangle) << "one step on";
  // From here on loaded cameras are no longer told back, so the remaining skips run without the
  // echo.
  follow.Reset();
  const auto turned = camera->CameraState();
  ASSERT_TRUE(turned);
  // The skipped orbit turns the view by 30 degrees from the start at 0, which puts the eye's x at
  // 5 + 100 * 0.5 = 55.
  EXPECT_NEAR(turned->Eye[0], 5 + 100 * std::sin(30 * kPi / 180), 1e-6);

  Do(&MTOnboardingHandler::SkipCurrentStep);
  EXPECT_EQ(handler->CurrentCheck(), Check::Extrude);
  const auto rectangle = handler->RectangleSketch();
  ASSERT_TRUE(rectangle);
  Do(&MTOnboardingHandler::SkipCurrentStep);
  EXPECT_EQ(handler->CurrentCheck(), Check::Visualization);
  EXPECT_EQ(state.solids, 2);
  // The box gives 10 * 10 * 10 = 1000, and the rectangle drawn by the skip is 60 by 40. The plain
  // sum holds only if the extrusion does not overlap the box.
  EXPECT_NEAR(state.volume, 1000 + 60 * 40 * MTOnboardingDesign::kExtrusion, 1e-6);
  // Throws away the lines of the earlier steps, so the next look holds those of the last skip
  // only.
  ui.Take();
  Do(&MTOnboardingHandler::SkipCurrentStep);
  EXPECT_EQ(ui.Take(), std::vector<std::string>{"Finished congrats"});
}

// Redo of a done extrusion takes it back and offers the pick again; a quit ends without
// congratulations, the extrude tool it began gone with it.
TEST_F(MTOnboardingRunTest, RedoUndoesTheStepAndQuitEndsQuietly) {
  Start(ModelingSetupEnum::Pencil, /*skipNavigation=*/true);
  // Leaving out the orbit turns the four steps of a full run into three, and the run opens on the
  // rectangle.
  EXPECT_EQ(handler->StepCount(), 3u);
  EXPECT_EQ(handler->CurrentCheck(), Check::Rectangle) << "no orbit when navigation is skipped";
  Do(&MTOnboardingHandler::SkipCurrentStep);
  const auto rectangle = handler->RectangleSketch();
  ASSERT_TRUE(rectangle);
  model->GetSelection()->Select({{MTDesignSketches::IdOf(*rectangle), MTBodyPartKind::Face, 1}});
  Settle();
  ASSERT_TRUE(handler->IsStepDone());
  EXPECT_EQ(state.solids, 2);

  std::vector<gp_Dir> lookedAlong;
  // Subscribed only after the first extrusion, so the single entry expected below comes from the
  // reset. The list is declared before the subscription because the handler writes to it by
  // reference.
  auto looked = sketches->ViewToPlaneRequested.Subscribe([&](const gp_Ax3& plane) { lookedAlong.push_back(plane.Direction()); });
  Do(&MTOnboardingHandler::ResetCurrentStep);
  EXPECT_EQ(state.solids, 1) << "the extrusion is taken back";
  // Played again, the view looks straight at the rectangle's plane, where a tap picks its region.
  ASSERT_EQ(lookedAlong.size(), 1u);
  // The rectangle lies parallel to the top of the box, so its plane faces along z.
  EXPECT_TRUE(lookedAlong[0].IsEqual(gp::DZ(), 1e-9));
  EXPECT_FALSE(handler->IsStepDone());
  ASSERT_TRUE(tools->MainTool());
  EXPECT_EQ(tools->MainTool()->Request().Kind, MTToolKind::Extrude);

  ui.Take();
  // Quitting in the middle of a replayed step must also end the extrude tool which that step had
  // begun.
  handler->Finish(OnboardingFinishType::Quit);
  Settle();
  EXPECT_EQ(ui.Take(), std::vector<std::string>{"Finished quiet"});
  EXPECT_FALSE(tools->IsToolRunning());
}

// A script that does not read ends the run at once, without congratulations, and nothing else.
TEST_F(MTOnboardingRunTest, ABrokenScriptEndsTheRunCleanly) {
  // Needs no editor parts, since a lone "{" fails to parse and the run ends before any step. The
  // fixture's own handler shares the delegate but is never started here, so the recorded lines
  // come from this one.
  MTOnboardingHandler broken({}, {}, {}, [] { return MTOnboardingScript::Parse("{"); });
  broken.SetOverlayOnboardingControllerDelegate(&ui);
  broken.Init(OnboardingTypeEnum::Initial, ModelingSetupEnum::Pencil, false);
  broken.Play();
  EXPECT_EQ(ui.Take(), std::vector<std::string>{"Finished quiet"});
  EXPECT_FALSE(broken.IsShowingOnboarding());
  // With the run over, each of these has to return without a step to work on and without asking
  // the user interface for anything.
  broken.ShowNextStep();
  broken.SkipCurrentStep();
  broken.ResetCurrentStep();
  EXPECT_TRUE(ui.Take().empty());
}

}  // namespace
}  // namespace Korvane::Testing
