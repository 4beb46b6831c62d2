/*
 * Defines the two sides of the in-editor tutorial: a handler that runs the script and a delegate
 * that shows it. The application sets its delegate on the handler, starts the tutorial with Init
 * and Play and steers it with the step calls; the handler in turn calls the delegate to present
 * tasks, videos, menus and progress. Where the script has to wait for the user interface, the
 * delegate is given a callback to run when its part is done.
 */
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "ModelCore/ModelingSetupEnum.h"
#include "ModelCore/OnboardingTypeEnum.h"

namespace ModelCore {

enum class OnboardingMenuType : std::int32_t { Sketch = 0, Visualization = 1 };
// Passed to Finish. Done is 0, so a zero-initialised value reads as a completed tutorial, not as
// one that was quit.
enum class OnboardingFinishType : std::int32_t { Done = 0, NoInputDevice = 1, Quit = 2 };
enum class TutorialType : std::int32_t {
  BuilderOnboarding = 0,
  EngineerOnboarding = 1,
  EngineerOnboardingWithMouse = 2,
  EngineerOnboardingWithTrackpad = 3,
  EngineerOnboardingWithWacom = 4,
  General = 5,
  Gestures = 6,
  IndustrialDesignerOnboarding = 7,
  IndustrialDesignerOnboardingWithMouse = 8,
  IndustrialDesignerOnboardingWithTrackpad = 9,
  IndustrialDesignerOnboardingWithWacom = 10,
  Other = 11,
  PostOnboarding = 12,
  Tool = 13,
  WoodworkerOnboarding = 14,
};

// The user interface the tutorial script drives; every call comes on the UI thread and returns at
// once. A completion callback may be empty.
class IMTOverlayOnboardingControllerDelegate {
public:
  using Completion = std::function<void()>;

  virtual ~IMTOverlayOnboardingControllerDelegate() = default;
  virtual void OnboardingFinished(bool shouldShowCongrats) = 0;
  virtual void PresentTaskView(const std::string& subtaskText) = 0;
  // An empty callback is a valid argument, so an implementation tests it before the call: invoking
  // an empty std::function throws std::bad_function_call.
  virtual void DismissTaskView(Completion completionCallback) = 0;
  virtual void PresentFailure(const std::string& message, Completion dismissedCallback) = 0;
  virtual void DismissFailureBubble() = 0;
  virtual void UpdateStatusBubble() = 0;
  virtual void TearDownStep() = 0;
  virtual void ShowVideo(const std::string& videoName, TutorialType tutorialType, bool isReplayingStep,
                         Completion completionCallback) = 0;
  virtual void CloseVideo() = 0;
  virtual void ShowOnboardingMenu(OnboardingMenuType menuType) = 0;
  virtual void ShowMainMenu(OnboardingMenuType menuType, Completion selectionCallback) = 0;
  virtual void UpdateConfirmMenuToSkippableState() = 0;
  virtual void UpdateConfirmMenuToCompletedState() = 0;
  virtual void ShowConfirmMenuOnUserInteraction() = 0;
  virtual void DismissConfirmMenu() = 0;
  virtual void SetCanProceedToOnboardingMenu(bool enable) = 0;
  virtual void UpdateProgressView(const std::string& text, float percentage) = 0;
  virtual void SetProgressViewEnabled(bool isEnabled) = 0;
  virtual void CallAndClearUpdateConfirmMenuOnUserInteractionCallback() = 0;
};

// The component's in-editor tutorial: the script that drives its delegate.
class IMTOnboardingHandler {
public:
  virtual ~IMTOnboardingHandler() = default;
  virtual bool IsShowingOnboarding() const = 0;
  // Not owned: the delegate clears itself before it goes.
  virtual void SetOverlayOnboardingControllerDelegate(IMTOverlayOnboardingControllerDelegate* delegate) = 0;
  // A borrowed pointer: do not delete it or keep it for later, since the delegate may have cleared
  // itself by then.
  virtual IMTOverlayOnboardingControllerDelegate* OverlayOnboardingControllerDelegate() const = 0;
  // Play takes no arguments, so what it runs is settled here by the type, the setup and the choice
  // to leave out the navigation steps.
  virtual void Init(OnboardingTypeEnum onboardingType, ModelingSetupEnum modelingSetup, bool skipNavigationSteps) = 0;
  virtual void Play() = 0;
  virtual void Deinit() = 0;
  virtual void ShowNextStep() = 0;
  virtual void SkipCurrentStep() = 0;
  virtual void ResetCurrentStep() = 0;
  virtual void Finish(OnboardingFinishType finishType) = 0;
  // The step's video is about to show: the view is made ready for it.
  virtual void SetupForVideo() = 0;
};

}  // namespace ModelCore
