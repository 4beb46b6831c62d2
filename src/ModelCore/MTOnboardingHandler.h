#pragma once

#include <array>
#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Core/Event.h"
#include "ModelCore/IMTOnboardingHandler.h"
#include "ModelCore/IMTSketchStateHandler.h"
#include "ModelCore/IMTToolsController.h"
#include "ModelCore/MTOnboardingDesign.h"
#include "ModelCore/MTOnboardingScript.h"

namespace ModelCore {

// Plays the tutorial's script (MTOnboardingScript) through the delegate, a step at a time, and
// judges each step by the design (IMTOnboardingDesign, the sketch state), never by the view: the
// view turned far enough, a closed rectangle drawn in a sketch, a body extruded from it, the
// visualization tool begun. A step done offers Continue and Redo; Redo and Retry take the design
// back to where the step began and play it again; Skip does the step itself and goes on. A script
// that does not read ends the run at once, without congratulations. UI thread.
class MTOnboardingHandler : public IMTOnboardingHandler {
public:
  using SketchStateSource = std::function<std::shared_ptr<IMTSketchStateHandler>()>;
  using ToolsSource = std::function<std::shared_ptr<IMTToolsController>()>;
  using DesignSource = std::function<std::shared_ptr<IMTOnboardingDesign>()>;
  using ScriptSource = std::function<std::optional<MTOnboardingScript>()>;

  // Each is asked for when the tutorial starts (the editor hands its sketching and tools over
  // late). Without a script source the packaged script is read.
  explicit MTOnboardingHandler(SketchStateSource sketchState = {}, ToolsSource tools = {}, DesignSource design = {},
                               ScriptSource script = {});

  bool IsShowingOnboarding() const override { return _index.has_value(); }
  void SetOverlayOnboardingControllerDelegate(IMTOverlayOnboardingControllerDelegate* delegate) override {
    _delegate = delegate;
  }
  IMTOverlayOnboardingControllerDelegate* OverlayOnboardingControllerDelegate() const override { return _delegate; }
  void Init(OnboardingTypeEnum onboardingType, ModelingSetupEnum modelingSetup, bool skipNavigationSteps) override;
  void Play() override;
  void Deinit() override;
  void ShowNextStep() override;
  void SkipCurrentStep() override;
  void ResetCurrentStep() override;
  void Finish(OnboardingFinishType finishType) override;
  void SetupForVideo() override;

  void SetDesignSource(DesignSource design) { _designSource = std::move(design); }

  // The step playing, none outside a run.
  std::optional<MTOnboardingStep::Check> CurrentCheck() const;
  std::optional<std::size_t> StepIndex() const { return _index; }
  std::size_t StepCount() const { return _steps.size(); }
  // The step playing is done (Continue is offered).
  bool IsStepDone() const { return _stepDone; }
  TutorialType Tutorial() const { return _tutorial; }
  std::optional<ModelingSetupEnum> Setup() const { return _setup; }
  int VideoSetups() const { return _videoSetups; }
  // The sketch the rectangle step was done in.
  std::optional<std::int32_t> RectangleSketch() const { return _rectangleSketch; }
  // The step's video in the assets, when there is one.
  static std::optional<std::string> VideoFor(TutorialType tutorial, const std::string& videoName);

private:
  const MTOnboardingStep& Current() const { return _steps[*_index]; }
  void Begin(std::size_t index, bool isReplaying);
  void BeginSketchTask(bool isReplaying);
  void BeginDraw(bool isReplaying);
  // Shows the step's video when it has one in the assets, then its task; without one, the task
  // at once (and the video of a step before goes).
  void ShowTask(const std::string& text, bool isReplaying);
  void StepDone();
  void Fail(const std::string& text);
  void OnViewChanged();
  void OnSketchChanged();
  void OnSketchStateChanged(SketchState state);
  void OnSketchExtruded(std::int32_t sketch);
  void End(bool shouldShowCongrats);
  void Progress();
  void Unsubscribe();
  // A callback handed out in this step still belongs to it.
  std::function<bool()> StillIn(std::size_t index) const;

  SketchStateSource _sketchStateSource;
  ToolsSource _toolsSource;
  DesignSource _designSource;
  ScriptSource _scriptSource;
  std::shared_ptr<IMTSketchStateHandler> _sketchState;
  std::shared_ptr<IMTOnboardingDesign> _design;
  IMTOverlayOnboardingControllerDelegate* _delegate = nullptr;
  std::vector<MTOnboardingStep> _steps;
  std::optional<std::size_t> _index;
  bool _skipNavigationSteps = false;
  bool _drawing = false;   // the rectangle step's sketch has begun
  bool _stepDone = false;
  bool _failed = false;    // the failure of this try was shown
  bool _skipping = false;  // the step is being done by Skip: it goes on once done
  std::optional<std::array<double, 3>> _viewAtStart;
  std::optional<std::int32_t> _rectangleSketch;
  TutorialType _tutorial = TutorialType::EngineerOnboarding;
  std::optional<ModelingSetupEnum> _setup;
  int _videoSetups = 0;
  std::vector<Korvane::Subscription> _subscriptions;
  // Callbacks handed to the delegate may outlive a run; they check it is still the one.
  std::shared_ptr<int> _run = std::make_shared<int>(0);
};

}  // namespace ModelCore
