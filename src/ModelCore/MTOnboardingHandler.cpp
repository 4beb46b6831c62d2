#include "ModelCore/MTOnboardingHandler.h"

#include <filesystem>
#include <utility>

#include "ModelCore/Assets.h"
#include "ModelCore/Localization.h"

namespace ModelCore {

namespace {

constexpr int kStepCount = 3;

std::string Text(const char* key) { return Localization::LocalizedString(key); }

TutorialType TutorialFor(ModelingSetupEnum setup) {
  switch (setup) {
    case ModelingSetupEnum::KeyboardAndMouse: return TutorialType::EngineerOnboardingWithMouse;
    case ModelingSetupEnum::KeyboardAndTrackpad: return TutorialType::EngineerOnboardingWithTrackpad;
    case ModelingSetupEnum::Wacom: return TutorialType::EngineerOnboardingWithWacom;
    default: return TutorialType::EngineerOnboarding;
  }
}

const char* VideoFolderOf(TutorialType tutorial) {
  switch (tutorial) {
    case TutorialType::EngineerOnboarding: return "EngineerOnboarding";
    case TutorialType::EngineerOnboardingWithMouse: return "EngineerOnboardingWithMouse";
    default: return nullptr;
  }
}

}  // namespace

std::optional<std::string> MTOnboardingHandler::VideoFor(TutorialType tutorial, const std::string& videoName) {
  const char* folder = VideoFolderOf(tutorial);
  if (!folder) return std::nullopt;
  const std::string uri = std::string("ms-appx:///Assets/Tutorials/") + folder + "/" + videoName + "/video.mp4";
  std::error_code error;
  const auto file = ResolveApplicationUri(uri);
  if (file.empty() || !std::filesystem::is_regular_file(file, error)) return std::nullopt;
  return videoName;
}

void MTOnboardingHandler::Init(OnboardingTypeEnum, ModelingSetupEnum modelingSetup, bool) {
  // The stand-in has no navigation steps to leave out, and plays the same steps for every kind of run.
  Deinit();
  _setup = modelingSetup;
  _tutorial = TutorialFor(modelingSetup);
}

void MTOnboardingHandler::Play() {
  if (IsShowingOnboarding()) return;
  _sketchState = _sketchStateSource ? _sketchStateSource() : nullptr;
  if (_sketchState) {
    _sketchChanged = _sketchState->SketchChanged.Subscribe([this] { OnSketchChanged(); });
    _sketchStateChanged = _sketchState->SketchStateChanged.Subscribe([this](SketchState state) { OnSketchStateChanged(state); });
  }
  Begin(Step::StartSketch, false);
}

void MTOnboardingHandler::Deinit() {
  _sketchChanged.Reset();
  _sketchStateChanged.Reset();
  _sketchState = nullptr;
  _run = std::make_shared<int>(0);
  _step = Step::NotStarted;
}

void MTOnboardingHandler::ShowNextStep() {
  switch (_step) {
    case Step::StartSketch: return Begin(Step::Draw, false);
    case Step::Draw: return Begin(Step::Visualize, false);
    case Step::Visualize: return End(true);
    default: return;
  }
}

void MTOnboardingHandler::SkipCurrentStep() { ShowNextStep(); }

void MTOnboardingHandler::ResetCurrentStep() {
  if (IsShowingOnboarding()) Begin(_step, true);
}

void MTOnboardingHandler::Finish(OnboardingFinishType finishType) {
  if (IsShowingOnboarding()) End(finishType == OnboardingFinishType::Done);
}

void MTOnboardingHandler::Progress(int stepNumber) {
  std::string text = Text("Onboarding.Tutorial.progress");
  if (auto at = text.find("{0}"); at != std::string::npos) text.replace(at, 3, std::to_string(stepNumber));
  if (auto at = text.find("{1}"); at != std::string::npos) text.replace(at, 3, std::to_string(kStepCount));
  _delegate->UpdateProgressView(text, static_cast<float>(stepNumber - 1) / kStepCount);
  _delegate->SetProgressViewEnabled(true);
}

void MTOnboardingHandler::Begin(Step step, bool isReplaying) {
  _step = step;
  if (!_delegate) return;
  std::weak_ptr<int> run = _run;
  _delegate->TearDownStep();
  _delegate->DismissFailureBubble();
  switch (step) {
    case Step::StartSketch:
      Progress(1);
      _delegate->DismissConfirmMenu();
      _delegate->PresentTaskView(Text("Onboarding.Tutorial.startSketch"));
      _delegate->ShowMainMenu(OnboardingMenuType::Sketch, [this, run] {
        if (run.expired() || _step != Step::StartSketch) return;
        if (_sketchState && !_sketchState->IsSketching()) _sketchState->OnSketchButtonPressed();
        _delegate->DismissTaskView([this, run] {
          if (!run.expired() && _step == Step::StartSketch) Begin(Step::Draw, false);
        });
      });
      return;
    case Step::Draw: return BeginDraw(isReplaying);
    case Step::Visualize:
      // The sketch of the step before ends with it.
      if (_sketchState && _sketchState->IsSketching()) _sketchState->OnSketchButtonPressed();
      _delegate->CloseVideo();
      _delegate->DismissConfirmMenu();
      Progress(3);
      _delegate->PresentTaskView(Text("Onboarding.Tutorial.visualize"));
      _delegate->ShowMainMenu(OnboardingMenuType::Visualization, [this, run] {
        if (!run.expired() && _step == Step::Visualize) End(true);
      });
      return;
    default: return;
  }
}

void MTOnboardingHandler::BeginDraw(bool isReplaying) {
  std::weak_ptr<int> run = _run;
  _curvesAtStart = _sketchState ? _sketchState->ActiveSketchCurveCount() : 0;
  _drawn = false;
  if (auto tools = _toolsSource ? _toolsSource() : nullptr) tools->BeginDefaultTool(SketchPen::CurveLinePen);
  Progress(2);
  _delegate->ShowOnboardingMenu(OnboardingMenuType::Sketch);
  auto task = [this, run] {
    if (run.expired() || _step != Step::Draw || !_delegate) return;
    _delegate->PresentTaskView(Text("Onboarding.Tutorial.draw"));
  };
  // Without the step's video in the assets the step goes on at once.
  if (VideoFor(_tutorial, kDrawVideoName))
    _delegate->ShowVideo(kDrawVideoName, _tutorial, isReplaying, task);
  else
    task();
}

void MTOnboardingHandler::OnSketchChanged() {
  if (_step != Step::Draw || _drawn || !_delegate || !_sketchState) return;
  const std::size_t curves = _sketchState->ActiveSketchCurveCount();
  // Another sketch became the active one: its curves are counted from what it has.
  if (curves < _curvesAtStart) _curvesAtStart = curves;
  if (curves <= _curvesAtStart) return;
  _drawn = true;
  _delegate->DismissFailureBubble();
  _delegate->UpdateConfirmMenuToCompletedState();
  _delegate->PresentTaskView(Text("Onboarding.Tutorial.drawn"));
}

void MTOnboardingHandler::OnSketchStateChanged(SketchState state) {
  if (_step != Step::Draw || _drawn || !_delegate || state != SketchState::Off) return;
  // The sketch ended with nothing drawn: the step may be tried again or skipped. The task makes
  // way for the failure and comes back once it is dismissed.
  std::weak_ptr<int> run = _run;
  _delegate->DismissTaskView({});
  _delegate->PresentFailure(Text("Onboarding.Tutorial.notDrawn"), [this, run] {
    if (!run.expired() && _step == Step::Draw && _delegate) _delegate->PresentTaskView(Text("Onboarding.Tutorial.draw"));
  });
  _delegate->UpdateConfirmMenuToSkippableState();
}

void MTOnboardingHandler::End(bool shouldShowCongrats) {
  _step = Step::Finished;
  _sketchChanged.Reset();
  _sketchStateChanged.Reset();
  _run = std::make_shared<int>(0);
  if (_delegate) _delegate->OnboardingFinished(shouldShowCongrats);
}

}  // namespace ModelCore
