#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "Core/Event.h"
#include "ModelCore/IMTOnboardingHandler.h"
#include "ModelCore/IMTSketchStateHandler.h"
#include "ModelCore/IMTToolsController.h"

namespace ModelCore {

// A small fixed tutorial: start a sketch, draw a curve in it with the line pen it picks (or another),
// then open visualization. Each step drives the delegate; the draw step is done when the active
// sketch has a curve more than it had when the step began. UI thread.
class MTOnboardingHandler : public IMTOnboardingHandler {
public:
  enum class Step { NotStarted, StartSketch, Draw, Visualize, Finished };
  using SketchStateSource = std::function<std::shared_ptr<IMTSketchStateHandler>()>;
  using ToolsSource = std::function<std::shared_ptr<IMTToolsController>()>;

  // Both are asked for when the tutorial starts (the editor hands its sketching and tools over late).
  explicit MTOnboardingHandler(SketchStateSource sketchState = {}, ToolsSource tools = {})
      : _sketchStateSource(std::move(sketchState)), _toolsSource(std::move(tools)) {}

  bool IsShowingOnboarding() const override { return _step != Step::NotStarted && _step != Step::Finished; }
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
  void SetupForVideo() override { ++_videoSetups; }

  Step CurrentStep() const { return _step; }
  TutorialType Tutorial() const { return _tutorial; }
  std::optional<ModelingSetupEnum> Setup() const { return _setup; }
  int VideoSetups() const { return _videoSetups; }
  // The step's video in the assets, when there is one.
  static std::optional<std::string> VideoFor(TutorialType tutorial, const std::string& videoName);

  static constexpr const char* kDrawVideoName = "DrawSketch";

private:
  void Begin(Step step, bool isReplaying);
  void BeginDraw(bool isReplaying);
  void OnSketchChanged();
  void OnSketchStateChanged(SketchState state);
  void End(bool shouldShowCongrats);
  void Progress(int stepNumber);

  SketchStateSource _sketchStateSource;
  ToolsSource _toolsSource;
  std::shared_ptr<IMTSketchStateHandler> _sketchState;
  IMTOverlayOnboardingControllerDelegate* _delegate = nullptr;
  Step _step = Step::NotStarted;
  TutorialType _tutorial = TutorialType::EngineerOnboarding;
  std::optional<ModelingSetupEnum> _setup;
  std::size_t _curvesAtStart = 0;
  bool _drawn = false;
  int _videoSetups = 0;
  Korvane::Subscription _sketchChanged, _sketchStateChanged;
  // Callbacks handed to the delegate may outlive a run; they check it is still the one.
  std::shared_ptr<int> _run = std::make_shared<int>(0);
};

}  // namespace ModelCore
