#include "ModelCore/MTOnboardingHandler.h"

#include <gtest/gtest.h>

#include "AppLogic/NonModals/OnboardingVideoPlayerViewModel.h"
#include "tests/AppLogic/Onboarding/OnboardingTestSupport.h"

namespace Korvane::Onboarding::Testing {
namespace {

using ModelCore::MTOnboardingHandler;
using ModelCore::MTSketchShape;
using ModelCore::SketchState;
using Check = ModelCore::MTOnboardingStep::Check;
using Confirm = OnboardingConfirmMenuButtons;

// The sketch as the test plays it: the sketch button begins it, the test ends it.
class PlayedSketch : public ModelCore::IMTSketchStateHandler {
public:
  bool IsSketching() const override { return state != SketchState::Off; }
  void OnSketchButtonPressed() override {
    ++pressed;
    Set(state == SketchState::Off ? SketchState::WaitingForPlane : SketchState::Off);
  }
  void Set(SketchState value) {
    state = value;
    SketchStateChanged.Raise(value);
  }
  SketchState state = SketchState::Off;
  int pressed = 0;
};

// The design as the test plays it: what is drawn, the view, and what the script asks of it.
class PlayedDesign : public ModelCore::IMTOnboardingDesign {
public:
  explicit PlayedDesign(std::shared_ptr<PlayedSketch> sketch) : _sketch(std::move(sketch)) {}
  std::optional<std::array<double, 3>> ViewDirection() const override { return view; }
  // As the render panel does, the default view is told of once it is taken.
  void ResetView() override {
    calls.push_back("ResetView");
    Look(0);
  }
  // As the render panel does, the turned view is told of at once.
  void TurnView(double degrees) override {
    calls.push_back("TurnView " + std::to_string(static_cast<int>(degrees)));
    Look(degrees);
  }
  MTSketchShape ActiveSketchShape() const override { return shape; }
  std::optional<std::int32_t> ActiveSketch() const override { return _sketch->IsSketching() ? std::optional(3) : std::nullopt; }
  void DrawRectangle() override {
    calls.push_back("DrawRectangle");
    _sketch->Set(SketchState::On);
    Draw(MTSketchShape::Rectangle);
  }
  void StopSketching() override {
    if (_sketch->IsSketching()) _sketch->Set(SketchState::Off);
  }
  void BeginExtrude(std::int32_t sketch) override { calls.push_back("BeginExtrude " + std::to_string(sketch)); }
  void Extrude(std::int32_t sketch) override {
    calls.push_back("Extrude " + std::to_string(sketch));
    SketchExtruded.Raise(sketch);
  }
  void DismissTool() override {}
  void BeginVisualization() override {
    calls.push_back("BeginVisualization");
    VisualizationBegan.Raise();
  }
  void MarkUndo() override { calls.push_back("MarkUndo"); }
  void UndoToMark() override {
    calls.push_back("UndoToMark");
    shape = MTSketchShape::Nothing;
  }
  // The user drew: the sketch now holds `drawn`.
  void Draw(MTSketchShape drawn) {
    shape = drawn;
    _sketch->SketchChanged.Raise();
  }
  void Look(double degrees) {
    const double a = degrees * 3.14159265358979323846 / 180;
    view = std::array<double, 3>{std::sin(a), -std::cos(a), 0};
    ViewChanged.Raise();
  }
  std::vector<std::string> Take() { return std::exchange(calls, {}); }

  std::optional<std::array<double, 3>> view;
  MTSketchShape shape = MTSketchShape::Nothing;
  std::vector<std::string> calls;

private:
  std::shared_ptr<PlayedSketch> _sketch;
};

// The packaged assets, with the tutorial's script and videos, for as long as it lives.
struct PackagedAssets {
  PackagedAssets() { setenv("KORVANE_ASSETS", KORVANE_SOURCE_ASSETS_DIR, 1); }
  ~PackagedAssets() { unsetenv("KORVANE_ASSETS"); }
};

class TutorialScriptTest : public TutorialTest {
protected:
  PackagedAssets assets;
  void SetUp() override {
    TutorialTest::SetUp();
    Make(script);
    vm->FinishedCallback = [this](bool congrats) { told.push_back(congrats); };
  }
  void Start(ModelCore::ModelingSetupEnum setup, bool skipNavigation = false) {
    OnboardingData data;
    data.ModelingSetup = setup;
    data.SkipNavigationSteps = skipNavigation;
    vm->StartOnboarding(data);
  }
  std::string Shown() const { return DescribeBubbles(*page->Bubbles); }
  std::shared_ptr<NonModals::OnboardingVideoPlayerViewModel> Video() const {
    for (const auto& panel : page->Shown)
      if (auto player = std::dynamic_pointer_cast<NonModals::OnboardingVideoPlayerViewModel>(panel)) return player;
    return nullptr;
  }
  // Through the orbit to the rectangle step's drawing.
  void ToDrawing() {
    design->Look(0);
    design->Look(25);
    vm->ShowNextStep();
    vm->OnMainMenuButtonSelected();
  }

  std::shared_ptr<PlayedSketch> sketch = std::make_shared<PlayedSketch>();
  std::shared_ptr<PlayedDesign> design = std::make_shared<PlayedDesign>(sketch);
  std::shared_ptr<MTOnboardingHandler> script = std::make_shared<MTOnboardingHandler>(
      [this] { return sketch; }, [this] { return tools; }, [this] { return design; });
  std::vector<bool> told;
};

// Orbit, Sketch, a rectangle, Continue, the extrusion, Visualization: the menus and bubbles each
// step shows, and the end in its order.
TEST_F(TutorialScriptTest, APenRunThroughEveryStepEndsWithCongratulations) {
  Start(ModelCore::ModelingSetupEnum::Pencil);
  EXPECT_EQ(script->CurrentCheck(), Check::Orbit);
  EXPECT_FLOAT_EQ(vm->ProgressRingViewModel()->ProgressValue(), 0.0f);
  EXPECT_EQ(Shown(), "Onboarding:Onboarding.Tutorial.orbit");
  EXPECT_EQ(DescribeMenu(*Menu()), "Skip");
  design->Look(0);
  design->Look(12);
  EXPECT_EQ(DescribeMenu(*Menu()), "Skip");
  design->Look(-21);  // 21 degrees from where the step began
  EXPECT_EQ(DescribeMenu(*Menu()), "Continue | Redo");
  EXPECT_EQ(Shown(), "Onboarding:Onboarding.Tutorial.orbited");

  vm->ShowNextStep();
  EXPECT_EQ(script->CurrentCheck(), Check::Rectangle);
  EXPECT_FLOAT_EQ(vm->ProgressRingViewModel()->ProgressValue(), 0.25f);
  EXPECT_EQ(DescribeMenu(*Menu()), "Sketch");
  EXPECT_EQ(Shown(), "Onboarding:Onboarding.Tutorial.startSketch");
  vm->OnMainMenuButtonSelected();
  EXPECT_EQ(sketch->pressed, 1);
  EXPECT_EQ(tools->Calls, std::vector<std::string>{"BeginDefaultTool 11"}) << "the rectangle's pen";
  EXPECT_EQ(DescribeMenu(*Menu()), "Line Arc Rectangle Circle | Retry");
  EXPECT_EQ(Shown(), "Onboarding:Onboarding.Tutorial.drawRectangle");
  ASSERT_TRUE(Video());
  EXPECT_TRUE(Video()->IsMaximized());
  EXPECT_EQ(Video()->VideoInfo()->SubtitleFolderUri(), "ms-appx:///Assets/Tutorials/EngineerOnboarding/DrawSketch/");
  EXPECT_EQ(script->VideoSetups(), 2) << "the orbit's video, then the drawing's";
  // The pressed Sketch button of a step gone by does nothing more.
  vm->OnMainMenuButtonSelected();
  EXPECT_EQ(sketch->pressed, 1);
  sketch->Set(SketchState::On);
  design->Draw(MTSketchShape::Unfinished);
  EXPECT_EQ(Shown(), "Onboarding:Onboarding.Tutorial.drawRectangle") << "lines may still close";
  design->Draw(MTSketchShape::Rectangle);
  EXPECT_EQ(DescribeMenu(*Menu()), "Continue | Redo");
  EXPECT_EQ(Shown(), "Onboarding:Onboarding.Tutorial.drawn");

  design->Take();
  vm->ShowNextStep();
  EXPECT_EQ(script->CurrentCheck(), Check::Extrude);
  EXPECT_EQ(sketch->state, SketchState::Off) << "the sketch ends with its step";
  EXPECT_EQ(design->Take(), (std::vector<std::string>{"MarkUndo", "BeginExtrude 3", "ResetView"}))
      << "the extrusion's video starts from the default view";
  EXPECT_EQ(Video()->VideoInfo()->SubtitleFolderUri(), "ms-appx:///Assets/Tutorials/EngineerOnboarding/Extrude/");
  EXPECT_EQ(DescribeMenu(*Menu()), "Skip");
  EXPECT_EQ(Shown(), "Onboarding:Onboarding.Tutorial.extrude");
  design->SketchExtruded.Raise(4);
  EXPECT_EQ(DescribeMenu(*Menu()), "Skip") << "another sketch's body is not the step's";
  design->SketchExtruded.Raise(3);
  EXPECT_EQ(DescribeMenu(*Menu()), "Continue | Redo");
  EXPECT_EQ(design->Take(), std::vector<std::string>{"ResetView"}) << "the new body shown from the side";
  EXPECT_EQ(Shown(), "Onboarding:Onboarding.Tutorial.extruded");

  vm->ShowNextStep();
  EXPECT_EQ(DescribeMenu(*Menu()), "Visualization");
  EXPECT_FALSE(Video()) << "the extrusion's video goes with the step after it";
  EXPECT_TRUE(told.empty());
  vm->OnMainMenuButtonSelected();
  EXPECT_EQ(told, std::vector<bool>{true});
  EXPECT_EQ(flow->Completed, std::vector<int>{0});
  EXPECT_FALSE(script->IsShowingOnboarding());
  EXPECT_FALSE(vm->IsOnboardingActive());
  EXPECT_FALSE(overlay->IsOnboardingActive());
  EXPECT_EQ(Shown(), "");
  // Events of the run that ended do nothing.
  design->Draw(MTSketchShape::Rectangle);
  design->VisualizationBegan.Raise();
  vm->ShowNextStep();
  EXPECT_EQ(told.size(), 1u);
}

// The orbit's video turns a view left aside back to the default one; that is no turn of the
// user's, so the step counts from the view the video starts with.
TEST_F(TutorialScriptTest, TheOrbitCountsFromTheViewItsVideoStartsWith) {
  design->Look(40);
  Start(ModelCore::ModelingSetupEnum::Pencil);
  ASSERT_TRUE(Video());
  EXPECT_EQ(design->Take(), (std::vector<std::string>{"MarkUndo", "ResetView"}));
  EXPECT_EQ(DescribeMenu(*Menu()), "Skip");
  design->Look(21);
  EXPECT_EQ(DescribeMenu(*Menu()), "Continue | Redo");
}

// A wrong shape: the failure alert and Retry; Retry takes the design back to the step's start
// and replays its video, which rewinds rather than opening anew.
TEST_F(TutorialScriptTest, ACircleFailsAndRetryUndoesTheStep) {
  Start(ModelCore::ModelingSetupEnum::Pencil);
  ToDrawing();
  sketch->Set(SketchState::On);
  design->Take();
  design->Draw(MTSketchShape::Other);
  EXPECT_EQ(Shown(), "Alert:Onboarding.Tutorial.notRectangle");
  EXPECT_EQ(DescribeMenu(*Menu()), "Retry");
  design->Draw(MTSketchShape::Other);
  EXPECT_EQ(page->Bubbles->InfoBubbleData().size(), 1u) << "one alert per try";
  page->Bubbles->RemoveBubble(Overlay::InfoBubble::InfoBubbleType::Alert);  // as its timer or a tap does
  EXPECT_EQ(Shown(), "Onboarding:Onboarding.Tutorial.drawRectangle");
  EXPECT_EQ(vm->ConfirmMenuButtons(), std::vector<Confirm>{Confirm::Retry});

  const auto video = Video();
  vm->ResetCurrentStep();
  EXPECT_EQ(design->Take(), std::vector<std::string>{"UndoToMark"});
  EXPECT_EQ(script->CurrentCheck(), Check::Rectangle);
  EXPECT_EQ(Video(), video) << "the same video, rewound";
  EXPECT_EQ(script->VideoSetups(), 2) << "no new set-up since the drawing's video";
  EXPECT_EQ(DescribeMenu(*Menu()), "Line Arc Rectangle Circle | Retry");
  design->Draw(MTSketchShape::Rectangle);
  EXPECT_EQ(DescribeMenu(*Menu()), "Continue | Redo");
}

// Skip does the step itself and goes on: the view turns, the rectangle is drawn, the extrusion
// made, visualization begun.
TEST_F(TutorialScriptTest, SkipDoesEachStep) {
  Start(ModelCore::ModelingSetupEnum::KeyboardAndMouse);
  EXPECT_EQ(script->Tutorial(), ModelCore::TutorialType::EngineerOnboardingWithMouse);
  design->Look(0);
  design->Take();
  vm->SkipCurrentStep();
  EXPECT_EQ(script->CurrentCheck(), Check::Rectangle) << "one step on, though the turn was told inside the skip";
  vm->SkipCurrentStep();
  EXPECT_EQ(script->CurrentCheck(), Check::Extrude);
  EXPECT_EQ(script->RectangleSketch(), 3);
  vm->SkipCurrentStep();
  EXPECT_EQ(script->CurrentCheck(), Check::Visualization);
  EXPECT_EQ(design->Take(), (std::vector<std::string>{"TurnView 30", "MarkUndo", "DrawRectangle", "MarkUndo",
                                                      "BeginExtrude 3", "ResetView", "Extrude 3", "ResetView", "MarkUndo"}));
  vm->SkipCurrentStep();
  EXPECT_EQ(design->Take(), std::vector<std::string>{"BeginVisualization"});
  EXPECT_EQ(told, std::vector<bool>{true});
}

struct EndCase {
  const char* name;
  ModelCore::ModelingSetupEnum setup;
  bool skipNavigation;
  bool quit;
  Check first;
  std::size_t steps;
  bool video;   // the drawing's video panel shows
  std::vector<bool> told;
};

class TutorialScriptRuns : public TutorialScriptTest, public ::testing::WithParamInterface<EndCase> {};

// Rows differ by set-up and switches only: the first step, the step count, whether a video
// panel shows while drawing, and how a quit ends.
TEST_P(TutorialScriptRuns, StartAndEndAsTheirSetUpSays) {
  const EndCase& row = GetParam();
  Start(row.setup, row.skipNavigation);
  EXPECT_EQ(script->CurrentCheck(), row.first);
  EXPECT_EQ(script->StepCount(), row.steps);
  EXPECT_FLOAT_EQ(vm->ProgressRingViewModel()->ProgressValue(), 0.0f);
  if (row.first == Check::Orbit) {
    design->Look(0);
    design->Look(25);
    vm->ShowNextStep();
  }
  vm->OnMainMenuButtonSelected();
  EXPECT_EQ(Video() != nullptr, row.video);
  EXPECT_EQ(Shown(), "Onboarding:Onboarding.Tutorial.drawRectangle") << "the task goes on with or without a video";
  if (row.quit)
    vm->Finish(ModelCore::OnboardingFinishType::Quit);
  else
    vm->Finish(ModelCore::OnboardingFinishType::Done);
  EXPECT_EQ(told, row.told);
  EXPECT_EQ(flow->Completed, std::vector<int>{static_cast<int>(row.setup)}) << "a quit counts as done";
  EXPECT_FALSE(vm->IsOnboardingActive());
  EXPECT_FALSE(Video());
}

using Setup = ModelCore::ModelingSetupEnum;
INSTANTIATE_TEST_SUITE_P(
    Rows, TutorialScriptRuns,
    ::testing::Values(EndCase{"PenQuits", Setup::Pencil, false, true, Check::Orbit, 4, true, {false}},
                      EndCase{"MouseDone", Setup::KeyboardAndMouse, false, false, Check::Orbit, 4, true, {true}},
                      EndCase{"TrackpadHasNoVideo", Setup::KeyboardAndTrackpad, false, true, Check::Orbit, 4, false, {false}},
                      EndCase{"WacomHasNoVideo", Setup::Wacom, false, true, Check::Orbit, 4, false, {false}},
                      EndCase{"NavigationSkipped", Setup::Pencil, true, true, Check::Rectangle, 3, true, {false}}),
    [](const ::testing::TestParamInfo<EndCase>& info) { return std::string(info.param.name); });

// Without the step's video in the assets the step goes on at once; with one it is shown.
TEST(TutorialScriptVideo, OnlyPackagedVideosAreOffered) {
  PackagedAssets assets;
  EXPECT_FALSE(MTOnboardingHandler::VideoFor(ModelCore::TutorialType::EngineerOnboardingWithTrackpad, "DrawSketch"));
  EXPECT_FALSE(MTOnboardingHandler::VideoFor(ModelCore::TutorialType::EngineerOnboarding, "NoSuchVideo"));
  EXPECT_FALSE(MTOnboardingHandler::VideoFor(ModelCore::TutorialType::EngineerOnboarding, ""));
  for (auto tutorial : {ModelCore::TutorialType::EngineerOnboarding, ModelCore::TutorialType::EngineerOnboardingWithMouse})
    EXPECT_EQ(MTOnboardingHandler::VideoFor(tutorial, "DrawSketch"), "DrawSketch");
}

}  // namespace
}  // namespace Korvane::Onboarding::Testing
