/*
 * Keeps the state of a running tutorial and offers it to the menus. Calls arrive from two sides:
 * the script's callbacks change button lists, progress, bubbles and video, while presses come in
 * through the menu action overrides. Views read the state through const getters and learn of
 * changes from two events that carry no data, so a listener asks the getters for the new values.
 * Tool and pen changes form a third input, taken in by private handlers and held through two
 * subscriptions.
 */
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "AppLogic/Layout/INonModalManager.h"
#include "AppLogic/NonModals/OnboardingProgressRingViewModel.h"
#include "AppLogic/NonModals/OnboardingVideoPlayerViewModel.h"
#include "AppLogic/Onboarding/IOnboardingFlowService.h"
#include "AppLogic/Onboarding/OnboardingData.h"
#include "AppLogic/Overlay/InfoBubble/InfoBubbleViewModel.h"
#include "AppLogic/Overlay/NewSideMenu/IOnboardingMenuActions.h"
#include "AppLogic/Overlay/SideMenus/SideMenuViewModel.h"
#include "Core/Event.h"
#include "ModelCore/IMTOnboardingHandler.h"
#include "ModelCore/IMTSketchStateHandler.h"
#include "ModelCore/SketchPen.h"

namespace Korvane::Overlay {
// Forward declarations are enough because this header names these types only as the targets of
// smart pointers. A source file that calls into them must include their own headers.
class OverlayViewModel;
namespace NewSideMenu {
class OnboardingMenuViewModel;
class OnboardingMenuHeaderViewModel;
}  // namespace NewSideMenu
}  // namespace Korvane::Overlay

namespace Korvane::ToolControllers {
class DefaultToolController;
class ToolHandler;
}  // namespace Korvane::ToolControllers

namespace Korvane::Onboarding {

using OnboardingSketchMenuButtons = Overlay::NewSideMenu::OnboardingSketchMenuButtons;
// The numbers are written out, so moving a name within the list leaves its value as it is: Retry
// stays 2 wherever it stands.
enum class OnboardingConfirmMenuButtons : std::int32_t { Continue = 0, DoAgain = 1, Retry = 2, Skip = 3 };

// The in-editor tutorial's user interface: the component's tutorial script drives it through the
// delegate's callbacks (bubbles, video, menus, progress), and the tutorial's menus call back into
// the script through it. It is the classic side menu while the tutorial runs. Make it with
// make_shared (the new side menu's items reach it weakly). UI thread.
class OnboardingViewModel : public Overlay::SideMenus::SideMenuViewModel,
                            public ModelCore::IMTOverlayOnboardingControllerDelegate,
                            public Overlay::NewSideMenu::IOnboardingMenuActions {
public:
  using Completion = ModelCore::IMTOverlayOnboardingControllerDelegate::Completion;

  OnboardingViewModel(std::weak_ptr<Overlay::OverlayViewModel> overlayViewModel,
                      std::shared_ptr<Overlay::InfoBubble::InfoBubbleViewModel> infoBubbleVM,
                      std::weak_ptr<Layout::INonModalManager> nonModalManager,
                      std::shared_ptr<ModelCore::IMTOnboardingHandler> onboardingHandler,
                      std::shared_ptr<ModelCore::IMTSketchStateHandler> sketchStateHandler);
  ~OnboardingViewModel() override;

  // Where a finished tutorial is recorded; none records nothing.
  void SetOnboardingFlow(std::shared_ptr<IOnboardingFlowService> flow) { _onboardingFlow = std::move(flow); }

  bool IsOnboardingActive() const { return _isOnboardingActive; }
  void StartOnboarding(const OnboardingData& data);
  // Refers to the member itself and is empty until a tutorial's data has been stored. Copy the
  // value if it must outlast a later StartOnboarding.
  const std::optional<OnboardingData>& StartedWith() const { return _currentOnboardingData; }
  void Finish(ModelCore::OnboardingFinishType finishType);

  // ---- the menus' presses ----
  void ShowNextStep() override;
  void SkipCurrentStep() override;
  void ResetCurrentStep() override;
  // Fails with std::out_of_range for a value that is none of the four buttons.
  void OnSketchMenuButtonSelected(std::optional<OnboardingSketchMenuButtons> buttonType) override;
  void OnMainMenuButtonSelected() override;

  void Activate() override;
  void Deactivate() override;
  void SetProgressControlVisibility(bool isVisible);

  // ---- the script's callbacks ----
  void OnboardingFinished(bool shouldShowCongrats) override;
  void PresentTaskView(const std::string& subtaskText) override;
  void DismissTaskView(Completion completionCallback) override;
  void PresentFailure(const std::string& message, Completion dismissedCallback) override;
  void DismissFailureBubble() override;
  void UpdateStatusBubble() override;
  // Empty, so the end of a step by itself changes no state here; views are closed through separate
  // callbacks such as CloseVideo and DismissConfirmMenu.
  void TearDownStep() override {}
  void ShowVideo(const std::string& videoName, ModelCore::TutorialType tutorialType, bool isReplayingStep,
                 Completion completionCallback) override;
  void CloseVideo() override;
  void ShowOnboardingMenu(ModelCore::OnboardingMenuType menuType) override;
  void ShowMainMenu(ModelCore::OnboardingMenuType menuType, Completion selectionCallback) override;
  void UpdateConfirmMenuToSkippableState() override;
  void UpdateConfirmMenuToCompletedState() override;
  void ShowConfirmMenuOnUserInteraction() override;
  void DismissConfirmMenu() override;
  // Stores the flag and raises no event, so views are not told of the change. The flag starts as
  // true, which leaves the way open for a script that never calls this.
  void SetCanProceedToOnboardingMenu(bool enable) override { _canProceedToOnboardingMenu = enable; }
  void UpdateProgressView(const std::string& text, float percentage) override;
  void SetProgressViewEnabled(bool isEnabled) override;
  void CallAndClearUpdateConfirmMenuOnUserInteractionCallback() override;

  // ---- state the menus show ----
  const std::vector<OnboardingConfirmMenuButtons>& ConfirmMenuButtons() const { return _confirmMenuButtons; }
  // Refers to the live vector. Read it again after MenuButtonsChanged instead of keeping iterators
  // or element references, which a new list would invalidate.
  const std::vector<OnboardingSketchMenuButtons>& SketchMenuButtons() const { return _sketchMenuButtons; }
  bool ShowMainMenuButtons() const { return _showMainMenuButtons; }
  // There is a value here even before a menu has been asked for, so the type alone cannot tell
  // whether one is showing; that is a separate flag.
  ModelCore::OnboardingMenuType MainMenuType() const { return _mainMenuType; }
  // Hands out the stored callback, not a copy. Copy it before calling if the call could lead to
  // another ShowMainMenu, or it may be replaced while it runs.
  const Completion& SelectionCallback() const { return _selectionCallback; }
  std::optional<OnboardingSketchMenuButtons> ActiveSketchButton() const { return _activeSketchButton; }
  const std::shared_ptr<NonModals::OnboardingProgressRingViewModel>& ProgressRingViewModel() const {
    return _progressRingViewModel;
  }
  const std::shared_ptr<NonModals::OnboardingVideoPlayerViewModel>& VideoPlayerViewModel() const {
    return _onboardingVideoPlayerVM;
  }
  // The new side menu's onboarding content and header; none while the overlay shows others.
  std::shared_ptr<Overlay::NewSideMenu::OnboardingMenuViewModel> SideMenuVM() const;
  // Returned by value, so the caller gets a share of its own, unlike the ring and video getters,
  // which return references to members.
  std::shared_ptr<Overlay::NewSideMenu::OnboardingMenuHeaderViewModel> SideMenuHeaderVM() const;

  // The two conversions differ in reach: each button must give a pen, but a pen may have no
  // button, and ButtonOf also accepts the absence of a pen.
  static ModelCore::SketchPen PenOf(OnboardingSketchMenuButtons button);
  static std::optional<OnboardingSketchMenuButtons> ButtonOf(std::optional<ModelCore::SketchPen> pen);
  static constexpr const char* kVideoFolderPrefix = "ms-appx:///Assets/Tutorials/";

  // Called with the component's word on whether to show the congratulations.
  std::function<void(bool)> FinishedCallback;

  Event<> MenuButtonsChanged;
  Event<> ActiveSketchButtonChanged;

private:
  void SetIsOnboardingActive(bool value);
  void SetActiveSketchButton(std::optional<OnboardingSketchMenuButtons> value);
  void SetButtons(std::vector<OnboardingSketchMenuButtons> sketch, std::vector<OnboardingConfirmMenuButtons> confirm);
  void SetConfirmButtons(std::vector<OnboardingConfirmMenuButtons> confirm);
  void OnToolChanged();
  // Takes the same optional type as ButtonOf, so the pen can be converted without unwrapping it
  // first.
  void OnPenChanged(std::optional<ModelCore::SketchPen> pen);

  // Held weakly, like the non-modal manager and the tool handler: this object does not keep them
  // alive, so each use has to lock the pointer and allow for null.
  std::weak_ptr<Overlay::OverlayViewModel> _overlayViewModel;
  std::shared_ptr<Overlay::InfoBubble::InfoBubbleViewModel> _infoBubbleVM;
  std::weak_ptr<Layout::INonModalManager> _nonModalManager;
  std::shared_ptr<ModelCore::IMTOnboardingHandler> _onboardingHandler;
  std::shared_ptr<ModelCore::IMTSketchStateHandler> _sketchStateHandler;
  std::weak_ptr<ToolControllers::ToolHandler> _toolHandler;
  std::shared_ptr<NonModals::OnboardingProgressRingViewModel> _progressRingViewModel;
  std::shared_ptr<NonModals::OnboardingVideoPlayerViewModel> _onboardingVideoPlayerVM;
  // The constructor takes no flow, so this is null until SetOnboardingFlow is called. Set it
  // before a tutorial ends, or that ending goes unrecorded.
  std::shared_ptr<IOnboardingFlowService> _onboardingFlow;
  bool _isOnboardingActive = false;
  bool _canProceedToOnboardingMenu = true;
  // Empty at first. Calling an empty std::function throws std::bad_function_call, so test it
  // before the call.
  std::function<void()> _updateConfirmMenuOnUserInteractionCallback;
  std::optional<OnboardingSketchMenuButtons> _activeSketchButton;
  std::shared_ptr<ToolControllers::DefaultToolController> _defaultToolController;
  std::optional<OnboardingData> _currentOnboardingData;
  std::vector<OnboardingConfirmMenuButtons> _confirmMenuButtons;
  std::vector<OnboardingSketchMenuButtons> _sketchMenuButtons;
  bool _showMainMenuButtons = false;
  ModelCore::OnboardingMenuType _mainMenuType = ModelCore::OnboardingMenuType::Sketch;
  Completion _selectionCallback;
  // Members are destroyed in reverse order, so the subscriptions, declared last, are released
  // while the fields their handlers use still exist. Add new fields above them.
  Subscription _toolChanged;
  Subscription _penChanged;
};

}  // namespace Korvane::Onboarding
