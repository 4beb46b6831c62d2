#include "ModelCore/MTOnboardingHandler.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <numbers>
#include <utility>

#include "ModelCore/Assets.h"
#include "ModelCore/Localization.h"
#include "ModelCore/MTDebugLogger.h"

namespace ModelCore {

namespace {

using Check = MTOnboardingStep::Check;

std::string Text(const std::string& key) { return key.empty() ? std::string() : Localization::LocalizedString(key); }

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

double DegreesBetween(const std::array<double, 3>& a, const std::array<double, 3>& b) {
  const double dot = a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
  return std::acos(std::clamp(dot, -1.0, 1.0)) * 180 / std::numbers::pi;
}

std::optional<MTOnboardingScript> PackagedScript() {
  std::string why;
  auto script = MTOnboardingScript::Load(MTOnboardingScript::PackagedFile(), &why);
  if (!script) MTDebugLogger::Logger()->error("onboarding: the tutorial's script does not read: {}", why);
  return script;
}

}  // namespace

MTOnboardingHandler::MTOnboardingHandler(SketchStateSource sketchState, ToolsSource tools, DesignSource design,
                                         ScriptSource script)
    : _sketchStateSource(std::move(sketchState)),
      _toolsSource(std::move(tools)),
      _designSource(std::move(design)),
      _scriptSource(script ? std::move(script) : ScriptSource(PackagedScript)) {}

std::optional<std::string> MTOnboardingHandler::VideoFor(TutorialType tutorial, const std::string& videoName) {
  const char* folder = VideoFolderOf(tutorial);
  if (!folder || videoName.empty()) return std::nullopt;
  const std::string uri = std::string("ms-appx:///Assets/Tutorials/") + folder + "/" + videoName + "/video.mp4";
  std::error_code error;
  const auto file = ResolveApplicationUri(uri);
  if (file.empty() || !std::filesystem::is_regular_file(file, error)) return std::nullopt;
  return videoName;
}

std::optional<MTOnboardingStep::Check> MTOnboardingHandler::CurrentCheck() const {
  return _index ? std::optional(Current().check) : std::nullopt;
}

void MTOnboardingHandler::Init(OnboardingTypeEnum, ModelingSetupEnum modelingSetup, bool skipNavigationSteps) {
  Deinit();
  _setup = modelingSetup;
  _tutorial = TutorialFor(modelingSetup);
  _skipNavigationSteps = skipNavigationSteps;
}

void MTOnboardingHandler::Play() {
  if (IsShowingOnboarding() || !_delegate) return;
  _steps.clear();
  if (auto script = _scriptSource()) {
    for (auto& step : script->steps)
      if (!(step.navigation && _skipNavigationSteps)) _steps.push_back(std::move(step));
  }
  if (_steps.empty()) {
    // Nothing to play: the run ends as it began, the editor as it was.
    _index = 0;
    return End(false);
  }
  _sketchState = _sketchStateSource ? _sketchStateSource() : nullptr;
  _design = _designSource ? _designSource() : nullptr;
  if (_sketchState) {
    _subscriptions.push_back(_sketchState->SketchChanged.Subscribe([this] { OnSketchChanged(); }));
    _subscriptions.push_back(
        _sketchState->SketchStateChanged.Subscribe([this](SketchState state) { OnSketchStateChanged(state); }));
  }
  if (_design) {
    _subscriptions.push_back(_design->ViewChanged.Subscribe([this] { OnViewChanged(); }));
    _subscriptions.push_back(_design->SketchExtruded.Subscribe([this](std::int32_t sketch) { OnSketchExtruded(sketch); }));
    _subscriptions.push_back(_design->VisualizationBegan.Subscribe([this] {
      if (_index && Current().check == Check::Visualization) StepDone();
    }));
  }
  _rectangleSketch.reset();
  Begin(0, false);
}

void MTOnboardingHandler::Unsubscribe() {
  _subscriptions.clear();
  _run = std::make_shared<int>(0);
}

void MTOnboardingHandler::Deinit() {
  Unsubscribe();
  _sketchState = nullptr;
  _design = nullptr;
  _index.reset();
}

std::function<bool()> MTOnboardingHandler::StillIn(std::size_t index) const {
  return [this, run = std::weak_ptr<int>(_run), index] { return !run.expired() && _index == index && _delegate; };
}

void MTOnboardingHandler::ShowNextStep() {
  if (!_index) return;
  if (*_index + 1 >= _steps.size()) return End(true);
  Begin(*_index + 1, false);
}

void MTOnboardingHandler::SkipCurrentStep() {
  if (!_index) return;
  if (_stepDone || !_design) return ShowNextStep();
  _skipping = true;
  switch (Current().check) {
    case Check::Orbit: {
      // The view may tell of its turn at once, which ends the step and goes on already.
      const std::size_t index = *_index;
      _design->TurnView(Current().degrees + 10);
      if (_index == index && !_stepDone) ShowNextStep();
      return;
    }
    case Check::Rectangle: {
      // Lines that may still become the rectangle take it in their sketch; any other shape keeps
      // its sketch, and the rectangle gets one of its own.
      const bool sketching = _sketchState && _sketchState->IsSketching() && _design->ActiveSketch();
      const MTSketchShape shape = _design->ActiveSketchShape();
      if (!sketching || shape == MTSketchShape::Other) _design->StopSketching();
      _drawing = true;
      return _design->DrawRectangle();
    }
    case Check::Extrude:
      if (!_rectangleSketch) return ShowNextStep();
      return _design->Extrude(*_rectangleSketch);
    case Check::Visualization: return _design->BeginVisualization();
  }
}

void MTOnboardingHandler::ResetCurrentStep() {
  if (!_index) return;
  if (_design) {
    _design->DismissTool();
    _design->UndoToMark();
  }
  Begin(*_index, true);
}

void MTOnboardingHandler::Finish(OnboardingFinishType finishType) {
  if (IsShowingOnboarding()) End(finishType == OnboardingFinishType::Done);
}

void MTOnboardingHandler::SetupForVideo() {
  ++_videoSetups;
  // The orbit is counted from the view the video starts with, not taken for a turn of the user's.
  if (_index && Current().check == MTOnboardingStep::Check::Orbit) _viewAtStart.reset();
  // Every video starts from the view it was made with.
  if (_design) _design->ResetView();
}

void MTOnboardingHandler::Progress() {
  const std::size_t number = *_index + 1;
  std::string text = Text("Onboarding.Tutorial.progress");
  if (auto at = text.find("{0}"); at != std::string::npos) text.replace(at, 3, std::to_string(number));
  if (auto at = text.find("{1}"); at != std::string::npos) text.replace(at, 3, std::to_string(_steps.size()));
  _delegate->UpdateProgressView(text, static_cast<float>(*_index) / static_cast<float>(_steps.size()));
  _delegate->SetProgressViewEnabled(true);
}

void MTOnboardingHandler::Begin(std::size_t index, bool isReplaying) {
  _index = index;
  _stepDone = false;
  _failed = false;
  _skipping = false;
  if (!_delegate) return;
  const MTOnboardingStep& step = Current();
  _delegate->TearDownStep();
  _delegate->DismissFailureBubble();
  // A replay goes back to the mark the step began with.
  if (!isReplaying && _design) _design->MarkUndo();
  Progress();
  switch (step.check) {
    case Check::Orbit:
      _viewAtStart = _design ? _design->ViewDirection() : std::nullopt;
      _delegate->DismissConfirmMenu();
      _delegate->UpdateConfirmMenuToSkippableState();
      return ShowTask(step.task, isReplaying);
    case Check::Rectangle:
      _drawing = false;
      // Replayed while a sketch waits for its plane or is drawn, the step goes on in it.
      if (isReplaying && _sketchState && _sketchState->IsSketching()) return BeginDraw(true);
      return BeginSketchTask(isReplaying);
    case Check::Extrude:
      // Out of the sketch; the view stays on its plane, where a tap picks the rectangle rather
      // than the face it lies on.
      if (_design) _design->StopSketching();
      _delegate->DismissConfirmMenu();
      _delegate->UpdateConfirmMenuToSkippableState();
      if (_design && _rectangleSketch) _design->BeginExtrude(*_rectangleSketch);
      return ShowTask(step.task, isReplaying);
    case Check::Visualization: {
      if (_design) {
        _design->DismissTool();
        _design->StopSketching();
      }
      _delegate->CloseVideo();
      _delegate->DismissConfirmMenu();
      _delegate->PresentTaskView(Text(step.task));
      const auto still = StillIn(index);
      _delegate->ShowMainMenu(OnboardingMenuType::Visualization, [this, still] {
        if (still() && _design) _design->BeginVisualization();
      });
      return;
    }
  }
}

void MTOnboardingHandler::BeginSketchTask(bool) {
  const auto still = StillIn(*_index);
  _delegate->CloseVideo();
  _delegate->DismissConfirmMenu();
  _delegate->PresentTaskView(Text(Current().start.empty() ? Current().task : Current().start));
  _delegate->ShowMainMenu(OnboardingMenuType::Sketch, [this, still] {
    if (!still() || _drawing) return;
    if (_sketchState && !_sketchState->IsSketching()) _sketchState->OnSketchButtonPressed();
    _delegate->DismissTaskView([this, still] {
      if (still() && !_drawing) BeginDraw(false);
    });
  });
}

void MTOnboardingHandler::BeginDraw(bool isReplaying) {
  _drawing = true;
  _delegate->ShowOnboardingMenu(OnboardingMenuType::Sketch);
  // The rectangle's own pen, after the menu picked its first one.
  if (auto tools = _toolsSource ? _toolsSource() : nullptr) tools->BeginDefaultTool(SketchPen::RectangleCenterPen);
  ShowTask(Current().task, isReplaying);
  // A replay's sketch is still the one being taken back: it is judged once it has been.
  if (!isReplaying) OnSketchChanged();
}

void MTOnboardingHandler::ShowTask(const std::string& text, bool isReplaying) {
  const auto still = StillIn(*_index);
  auto task = [this, still, text] {
    if (still() && !_stepDone && !_failed) _delegate->PresentTaskView(Text(text));
  };
  const std::string& video = Current().video;
  // A step without its video in the assets goes on at once.
  if (VideoFor(_tutorial, video)) return _delegate->ShowVideo(video, _tutorial, isReplaying, task);
  _delegate->CloseVideo();
  task();
}

void MTOnboardingHandler::StepDone() {
  if (!_index || _stepDone) return;
  _stepDone = true;
  const MTOnboardingStep& step = Current();
  if (step.check == Check::Rectangle && _design) _rectangleSketch = _design->ActiveSketch();
  // The new body shows best from the side.
  if (step.check == Check::Extrude && _design) _design->ResetView();
  if (step.check == Check::Visualization || _skipping) return ShowNextStep();
  _delegate->DismissFailureBubble();
  _delegate->UpdateConfirmMenuToCompletedState();
  if (!step.done.empty()) _delegate->PresentTaskView(Text(step.done));
}

void MTOnboardingHandler::Fail(const std::string& text) {
  if (_failed || text.empty()) return;
  _failed = true;
  const auto still = StillIn(*_index);
  // The task makes way for the failure and comes back once it is dismissed.
  _delegate->DismissTaskView({});
  _delegate->PresentFailure(Text(text), [this, still] {
    if (!still()) return;
    _delegate->CallAndClearUpdateConfirmMenuOnUserInteractionCallback();
    if (!_stepDone) _delegate->PresentTaskView(Text(Current().task));
  });
}

void MTOnboardingHandler::OnViewChanged() {
  if (!_index || Current().check != Check::Orbit || _stepDone || !_design) return;
  const auto now = _design->ViewDirection();
  if (!now) return;
  // The first view told of is where the turn is counted from.
  if (!_viewAtStart) _viewAtStart = now;
  if (DegreesBetween(*_viewAtStart, *now) >= Current().degrees) StepDone();
}

void MTOnboardingHandler::OnSketchChanged() {
  if (!_index || Current().check != Check::Rectangle || !_drawing || _stepDone || !_design) return;
  switch (_design->ActiveSketchShape()) {
    case MTSketchShape::Rectangle: return StepDone();
    case MTSketchShape::Other:
      if (_skipping) return;
      Fail(Current().failure);
      // Retry is offered; the classic menu shows it on the user's next move.
      _delegate->ShowConfirmMenuOnUserInteraction();
      return;
    default: return;
  }
}

void MTOnboardingHandler::OnSketchStateChanged(SketchState state) {
  if (!_index || Current().check != Check::Rectangle || !_drawing || _stepDone || _skipping || state != SketchState::Off)
    return;
  // The sketch ended without the rectangle: the step may be tried again or skipped.
  Fail(Current().empty);
  _delegate->UpdateConfirmMenuToSkippableState();
}

void MTOnboardingHandler::OnSketchExtruded(std::int32_t sketch) {
  if (!_index || Current().check != Check::Extrude || sketch != _rectangleSketch) return;
  StepDone();
}

void MTOnboardingHandler::End(bool shouldShowCongrats) {
  // The extrude tool the step began goes with it; the visualization the last step began stays.
  const bool extruding = _index && *_index < _steps.size() && Current().check == Check::Extrude;
  Unsubscribe();
  _index.reset();
  if (_design && extruding) _design->DismissTool();
  if (_delegate) _delegate->OnboardingFinished(shouldShowCongrats);
}

}  // namespace ModelCore
