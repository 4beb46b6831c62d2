#include "ModelCore/MTOnboardingHandler.h"

#include <gtest/gtest.h>

#include "AppLogic/NonModals/OnboardingVideoPlayerViewModel.h"
#include "tests/AppLogic/Onboarding/OnboardingTestSupport.h"

namespace Korvane::Onboarding::Testing {
namespace {

using ModelCore::MTOnboardingHandler;
using ModelCore::SketchState;
using Step = MTOnboardingHandler::Step;

// The sketch as the test plays it: the sketch button begins it, the test draws and ends it.
class PlayedSketch : public ModelCore::IMTSketchStateHandler {
public:
  bool IsSketching() const override { return state != SketchState::Off; }
  void OnSketchButtonPressed() override {
    ++pressed;
    Set(state == SketchState::Off ? SketchState::WaitingForPlane : SketchState::Off);
  }
  std::size_t ActiveSketchCurveCount() const override { return curves; }
  void Set(SketchState value) {
    state = value;
    SketchStateChanged.Raise(value);
  }
  void Draw() {
    ++curves;
    SketchChanged.Raise();
  }
  SketchState state = SketchState::Off;
  std::size_t curves = 2;
  int pressed = 0;
};

// The packaged assets, with the tutorial's videos, for as long as it lives.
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
  void Start(ModelCore::ModelingSetupEnum setup) {
    OnboardingData data;
    data.ModelingSetup = setup;
    vm->StartOnboarding(data);
  }
  std::string Shown() const { return DescribeBubbles(*page->Bubbles); }

  std::shared_ptr<PlayedSketch> sketch = std::make_shared<PlayedSketch>();
  std::shared_ptr<MTOnboardingHandler> script = std::make_shared<MTOnboardingHandler>(
      [this] { return sketch; }, [this] { return tools; });
  std::vector<bool> told;
};

// Start a sketch, draw in it, open visualization: the run ends with congratulations, recorded
// for the chosen set-up.
TEST_F(TutorialScriptTest, ARunThroughEveryStepEndsWithCongratulations) {
  Start(ModelCore::ModelingSetupEnum::Pencil);
  EXPECT_TRUE(script->IsShowingOnboarding());
  EXPECT_EQ(script->Tutorial(), ModelCore::TutorialType::EngineerOnboarding);
  EXPECT_EQ(script->CurrentStep(), Step::StartSketch);
  EXPECT_EQ(Shown(), "Onboarding:Onboarding.Tutorial.startSketch");
  EXPECT_EQ(DescribeMenu(*Menu()), "Sketch");
  EXPECT_TRUE(vm->ShowMainMenuButtons());
  EXPECT_TRUE(Header()->IsEnabled());
  EXPECT_FLOAT_EQ(vm->ProgressRingViewModel()->ProgressValue(), 0.0f);

  vm->OnMainMenuButtonSelected();
  EXPECT_EQ(sketch->pressed, 1);
  EXPECT_EQ(script->CurrentStep(), Step::Draw);
  EXPECT_EQ(tools->Calls, std::vector<std::string>{"BeginDefaultTool 4"});
  EXPECT_EQ(Shown(), "Onboarding:Onboarding.Tutorial.draw");
  // The step's packaged video opens maximized beside its task.
  auto video = [this] {
    for (const auto& panel : page->Shown)
      if (auto player = std::dynamic_pointer_cast<NonModals::OnboardingVideoPlayerViewModel>(panel)) return player;
    return std::shared_ptr<NonModals::OnboardingVideoPlayerViewModel>();
  }();
  ASSERT_TRUE(video);
  EXPECT_TRUE(video->IsMaximized());
  EXPECT_EQ(video->VideoInfo()->SubtitleFolderUri(), "ms-appx:///Assets/Tutorials/EngineerOnboarding/DrawSketch/");
  EXPECT_EQ(DescribeMenu(*Menu()), "Line Arc Rectangle Circle | Retry");
  EXPECT_FALSE(vm->ShowMainMenuButtons());
  EXPECT_EQ(vm->ActiveSketchButton(), OnboardingSketchMenuButtons::Line);
  // The pressed Sketch button of a step gone by does nothing more.
  vm->OnMainMenuButtonSelected();
  EXPECT_EQ(sketch->pressed, 1);

  sketch->Set(SketchState::On);
  EXPECT_EQ(vm->ConfirmMenuButtons(), std::vector<OnboardingConfirmMenuButtons>{OnboardingConfirmMenuButtons::Retry});
  vm->ResetCurrentStep();
  EXPECT_EQ(script->CurrentStep(), Step::Draw);
  sketch->Draw();
  EXPECT_EQ(vm->ConfirmMenuButtons(), (std::vector<OnboardingConfirmMenuButtons>{OnboardingConfirmMenuButtons::Continue,
                                                                                 OnboardingConfirmMenuButtons::DoAgain}));
  EXPECT_TRUE(vm->SketchMenuButtons().empty());
  EXPECT_EQ(DescribeMenu(*Menu()), "Continue | Redo");
  EXPECT_EQ(Shown(), "Onboarding:Onboarding.Tutorial.drawn");

  vm->ShowNextStep();
  EXPECT_EQ(script->CurrentStep(), Step::Visualize);
  EXPECT_EQ(sketch->state, SketchState::Off) << "the sketch ends with its step";
  EXPECT_EQ(DescribeMenu(*Menu()), "Visualization");
  EXPECT_EQ(vm->MainMenuType(), ModelCore::OnboardingMenuType::Visualization);
  EXPECT_TRUE(told.empty());
  vm->OnMainMenuButtonSelected();
  EXPECT_EQ(told, std::vector<bool>{true});
  EXPECT_EQ(flow->Completed, std::vector<int>{0});
  EXPECT_FALSE(script->IsShowingOnboarding());
  EXPECT_FALSE(vm->IsOnboardingActive());
  EXPECT_FALSE(overlay->IsOnboardingActive());
  EXPECT_EQ(Shown(), "");
  // Callbacks of the run that ended do nothing.
  sketch->Draw();
  vm->ShowNextStep();
  EXPECT_EQ(told.size(), 1u);
}

// A sketch left with nothing drawn fails the step, which may then be skipped; quitting ends the
// run without congratulations but still records it.
TEST_F(TutorialScriptTest, AnEmptySketchCanBeSkippedAndQuittingStillCounts) {
  Start(ModelCore::ModelingSetupEnum::KeyboardAndMouse);
  EXPECT_EQ(script->Tutorial(), ModelCore::TutorialType::EngineerOnboardingWithMouse);
  vm->OnMainMenuButtonSelected();
  sketch->Set(SketchState::Off);
  EXPECT_EQ(Shown(), "Alert:Onboarding.Tutorial.notDrawn");
  EXPECT_EQ(DescribeMenu(*Menu()), "Skip");
  page->Bubbles->RemoveBubble(Overlay::InfoBubble::InfoBubbleType::Alert);  // as its timer or a tap does
  EXPECT_EQ(Shown(), "Onboarding:Onboarding.Tutorial.draw");
  vm->SkipCurrentStep();
  EXPECT_EQ(script->CurrentStep(), Step::Visualize);
  EXPECT_EQ(Shown(), "Onboarding:Onboarding.Tutorial.visualize");

  vm->Finish(ModelCore::OnboardingFinishType::Quit);
  EXPECT_EQ(told, std::vector<bool>{false});
  EXPECT_EQ(flow->Completed, std::vector<int>{1});
  EXPECT_FALSE(vm->IsOnboardingActive());

  // A second run starts afresh.
  Start(ModelCore::ModelingSetupEnum::KeyboardAndTrackpad);
  EXPECT_EQ(script->CurrentStep(), Step::StartSketch);
  EXPECT_EQ(script->Tutorial(), ModelCore::TutorialType::EngineerOnboardingWithTrackpad);
}

// Without the step's video in the assets the draw step goes on at once; with one it is shown.
TEST(TutorialScriptVideo, OnlyPackagedVideosAreOffered) {
  PackagedAssets assets;
  EXPECT_FALSE(MTOnboardingHandler::VideoFor(ModelCore::TutorialType::EngineerOnboardingWithTrackpad, "DrawSketch"));
  EXPECT_FALSE(MTOnboardingHandler::VideoFor(ModelCore::TutorialType::EngineerOnboarding, "NoSuchVideo"));
  for (auto tutorial : {ModelCore::TutorialType::EngineerOnboarding, ModelCore::TutorialType::EngineerOnboardingWithMouse})
    EXPECT_EQ(MTOnboardingHandler::VideoFor(tutorial, "DrawSketch"), "DrawSketch");
}

}  // namespace
}  // namespace Korvane::Onboarding::Testing
