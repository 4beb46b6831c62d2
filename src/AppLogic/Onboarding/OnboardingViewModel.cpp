/*
 * Links the tutorial handler to the editor's user interface. StartOnboarding makes this object the
 * handler's delegate and starts play; through the delegate calls the tutorial shows its tasks,
 * videos, menus and progress, and OnboardingFinished takes them down again. User input runs the
 * other way: a sketch button switches the pen through the tool controllers, and the pen change
 * comes back to update the active button. Activate starts following tool and pen changes, and
 * Deactivate stops it. The overlay, panel manager and tool handler are held weakly, so they are
 * locked and checked at each use.
 */
#include "AppLogic/Onboarding/OnboardingViewModel.h"

#include <chrono>
#include <stdexcept>
#include <utility>

#include "AppLogic/Overlay/InfoBubble/InfoBubbleData.h"
#include "AppLogic/Overlay/NewSideMenu/OnboardingMenuHeaderViewModel.h"
#include "AppLogic/Overlay/NewSideMenu/OnboardingMenuViewModel.h"
#include "AppLogic/Overlay/OverlayViewModel.h"
#include "AppLogic/Preferences/UserPreferences.h"
#include "AppLogic/ToolControllers/DefaultToolController.h"
#include "AppLogic/ToolControllers/ToolHandler.h"

namespace Korvane::Onboarding {

using ModelCore::OnboardingMenuType;
using ModelCore::SketchPen;
using ModelCore::TutorialType;
using Preferences::UserPreferences;
using Overlay::InfoBubble::InfoBubbleType;
using Confirm = OnboardingConfirmMenuButtons;
using Sketch = OnboardingSketchMenuButtons;

namespace {

// Handed to AddAlert as 5000 milliseconds.
constexpr std::chrono::seconds kFailureDuration{5};

// The names are parts of the video path, so they must match the folders on disk. Null means the
// tutorial has no videos, and ShowVideo then goes straight to its completion callback.
const char* VideoFolderOf(TutorialType type) {
  switch (type) {
    case TutorialType::EngineerOnboarding: return "EngineerOnboarding";
    case TutorialType::EngineerOnboardingWithMouse: return "EngineerOnboardingWithMouse";
    case TutorialType::IndustrialDesignerOnboarding: return "IndustrialDesignerOnboarding";
    case TutorialType::IndustrialDesignerOnboardingWithMouse: return "IndustrialDesignerOnboardingWithMouse";
    case TutorialType::IndustrialDesignerOnboardingWithWacom: return "IndustrialDesignerOnboardingWithWacom";
    default: return nullptr;
  }
}

// Completion callbacks are optional; an empty std::function would throw when called.
void Call(const std::function<void()>& callback) {
  if (callback) callback();
}

}  // namespace

OnboardingViewModel::OnboardingViewModel(std::weak_ptr<Overlay::OverlayViewModel> overlayViewModel,
                                         std::shared_ptr<Overlay::InfoBubble::InfoBubbleViewModel> infoBubbleVM,
                                         std::weak_ptr<Layout::INonModalManager> nonModalManager,
                                         std::shared_ptr<ModelCore::IMTOnboardingHandler> onboardingHandler,
                                         std::shared_ptr<ModelCore::IMTSketchStateHandler> sketchStateHandler)
    : _overlayViewModel(std::move(overlayViewModel)),
      _infoBubbleVM(std::move(infoBubbleVM)),
      _nonModalManager(std::move(nonModalManager)),
      _onboardingHandler(std::move(onboardingHandler)),
      _sketchStateHandler(std::move(sketchStateHandler)) {
  if (auto overlay = _overlayViewModel.lock())
    _toolHandler = std::dynamic_pointer_cast<ToolControllers::ToolHandler>(overlay->ToolHandler());
  if (_onboardingHandler) _onboardingHandler->SetOverlayOnboardingControllerDelegate(this);
  // Created whether or not there is a handler, so the progress methods use it without a check.
  _progressRingViewModel = std::make_shared<NonModals::OnboardingProgressRingViewModel>(_onboardingHandler);
}

OnboardingViewModel::~OnboardingViewModel() {
  // Another editor's tutorial may have taken the handler over since.
  if (_onboardingHandler && _onboardingHandler->OverlayOnboardingControllerDelegate() == this)
    _onboardingHandler->SetOverlayOnboardingControllerDelegate(nullptr);
}

// ---- operations ----

void OnboardingViewModel::StartOnboarding(const OnboardingData& data) {
  // Kept for OnboardingFinished, which needs the modeling setup to mark the right tutorial as
  // done.
  _currentOnboardingData = data;
  if (_onboardingHandler) {
    // Set again although the constructor did so, because another editor may have become the
    // delegate since. It comes before Init so that calls made from there reach this editor.
    _onboardingHandler->SetOverlayOnboardingControllerDelegate(this);
    _onboardingHandler->Init(data.OnboardingType, data.ModelingSetup, data.SkipNavigationSteps);
  }
  SetIsOnboardingActive(true);
  if (_infoBubbleVM) {
    // Keeps ordinary instructions and errors from mixing with the tutorial's own bubbles;
    // OnboardingFinished lifts both.
    _infoBubbleVM->SetSuppressInstructions(true);
    _infoBubbleVM->SetSuppressErrorMessages(true);
  }
  // Comes last, so that the first step finds the active state and the suppressed bubbles in place.
  if (_onboardingHandler) _onboardingHandler->Play();
}

void OnboardingViewModel::ShowNextStep() {
  if (_onboardingHandler) _onboardingHandler->ShowNextStep();
}
void OnboardingViewModel::SkipCurrentStep() {
  if (_onboardingHandler) _onboardingHandler->SkipCurrentStep();
}
void OnboardingViewModel::ResetCurrentStep() {
  if (_onboardingHandler) _onboardingHandler->ResetCurrentStep();
}
void OnboardingViewModel::Finish(ModelCore::OnboardingFinishType finishType) {
  if (_onboardingHandler) _onboardingHandler->Finish(finishType);
}

// Not an exact inverse of ButtonOf: the rectangle button always picks the centre pen, while four
// rectangle pens map back to that button.
SketchPen OnboardingViewModel::PenOf(Sketch button) {
  switch (button) {
    case Sketch::Arc: return SketchPen::ArcThreePointsPen;
    case Sketch::Circle: return SketchPen::CirclePen;
    case Sketch::Line: return SketchPen::CurveLinePen;
    case Sketch::Rectangle: return SketchPen::RectangleCenterPen;
  }
  // Reached only by a value outside the enum.
  throw std::out_of_range("Unhandled onboarding sketch button: " + std::to_string(static_cast<std::int32_t>(button)));
}

std::optional<Sketch> OnboardingViewModel::ButtonOf(std::optional<SketchPen> pen) {
  if (!pen) return std::nullopt;
  switch (*pen) {
    case SketchPen::ArcThreePointsPen: return Sketch::Arc;
    case SketchPen::CirclePen: return Sketch::Circle;
    case SketchPen::CurveLinePen: return Sketch::Line;
    case SketchPen::RectangleCenterPen:
    case SketchPen::RectangleDiagonalPen:
    case SketchPen::RectangleThreePointsDirectPen:
    case SketchPen::RectangleThreePointsFittingPen: return Sketch::Rectangle;
    // A pen without a button here leaves no button active.
    default: return std::nullopt;
  }
}

void OnboardingViewModel::OnSketchMenuButtonSelected(std::optional<Sketch> buttonType) {
  // No button means no pen, and that empty value is passed on to the tool as well.
  const std::optional<SketchPen> pen = buttonType ? std::optional(PenOf(*buttonType)) : std::nullopt;
  // Set before the pen is switched: when the change comes back through OnPenChanged it names the
  // same button, and SetActiveSketchButton ignores it.
  SetActiveSketchButton(buttonType);
  // Our component's StopSketching leaves the sketch and drops the pen, and its sketch button
  // toggles sketching: a pen press only switches the pen, which starts sketching when needed.
  if (_defaultToolController) {
    _defaultToolController->SwitchPenTo(pen);
  } else if (auto handler = _toolHandler.lock(); handler && handler->ToolsController()) {
    // Another tool is in use, so the default tool is started with the pen already chosen.
    handler->ToolsController()->BeginDefaultTool(pen);
  }
}

void OnboardingViewModel::OnMainMenuButtonSelected() {
  // A copy: the callback may show the next main menu, which replaces it.
  if (auto callback = _selectionCallback) callback();
}

void OnboardingViewModel::Activate() {
  if (auto handler = _toolHandler.lock())
    _toolChanged = handler->ToolChanged.Subscribe([this] { OnToolChanged(); });
  // Called by hand, because the tool in use was set before the subscription and raises no event
  // for it.
  OnToolChanged();
  // Brings the highlight in line with the current pen, or clears it when there is none.
  OnPenChanged(_defaultToolController ? _defaultToolController->CurrentSketchPen() : std::nullopt);
}

void OnboardingViewModel::Deactivate() {
  // Both subscriptions call back into this object, so they end before the controller is let go.
  // Sketch buttons then go through the tool handler until the next Activate.
  _toolChanged.Reset();
  _penChanged.Reset();
  _defaultToolController = nullptr;
}

void OnboardingViewModel::SetProgressControlVisibility(bool isVisible) {
  auto panels = _nonModalManager.lock();
  if (!panels) return;
  // The panel manager works with the interface type, so the same converted pointer serves for the
  // check and for the call.
  const auto panel = std::static_pointer_cast<Layout::INonModalViewModel>(_progressRingViewModel);
  if (isVisible) {
    // The check keeps a repeated call from showing the panel twice.
    if (!panels->IsShown(panel)) panels->Show(panel);
  } else if (panels->IsShown(panel)) {
    panels->Hide(panel);
  }
}

// Looked up at each use rather than stored, since the overlay's side menu may hold other content;
// the cast then gives null and callers skip the update.
std::shared_ptr<Overlay::NewSideMenu::OnboardingMenuViewModel> OnboardingViewModel::SideMenuVM() const {
  auto overlay = _overlayViewModel.lock();
  return overlay ? std::dynamic_pointer_cast<Overlay::NewSideMenu::OnboardingMenuViewModel>(
                       overlay->PrimaryNewSideMenuContent())
                 : nullptr;
}

std::shared_ptr<Overlay::NewSideMenu::OnboardingMenuHeaderViewModel> OnboardingViewModel::SideMenuHeaderVM() const {
  auto overlay = _overlayViewModel.lock();
  return overlay ? std::dynamic_pointer_cast<Overlay::NewSideMenu::OnboardingMenuHeaderViewModel>(
                       overlay->PrimaryNewSideMenuHeader())
                 : nullptr;
}

// ---- callbacks ----

void OnboardingViewModel::OnboardingFinished(bool shouldShowCongrats) {
  // Every end counts as having done the tutorial, a quit too.
  if (_currentOnboardingData && _onboardingFlow) _onboardingFlow->CompleteTutorial(_currentOnboardingData->ModelingSetup);
  _sketchMenuButtons.clear();
  _confirmMenuButtons.clear();
  _showMainMenuButtons = false;
  // Raised once, after all three button fields are reset, so listeners do not see a half-cleared
  // menu.
  MenuButtonsChanged.Raise();
  CloseVideo();
  if (_infoBubbleVM) {
    _infoBubbleVM->RemoveBubble(InfoBubbleType::Onboarding);
    _infoBubbleVM->RemoveBubble(InfoBubbleType::Alert);
    _infoBubbleVM->SetSuppressInstructions(false);
    _infoBubbleVM->SetSuppressErrorMessages(false);
  }
  // The handler is shut down before the active flag drops, so listeners to that flag find the
  // tutorial already over.
  if (_onboardingHandler) _onboardingHandler->Deinit();
  SetIsOnboardingActive(false);
  // Runs last and from a copy: everything is reset by now, so the callback may start another
  // tutorial or replace FinishedCallback.
  if (auto callback = FinishedCallback) callback(shouldShowCongrats);
}

void OnboardingViewModel::PresentTaskView(const std::string& subtaskText) {
  if (!_infoBubbleVM) return;
  // With the onboarding UI hidden, bubbles already showing are cleared too, and no new one is
  // added.
  if (UserPreferences::HideOnboardingUIForContent())
    _infoBubbleVM->RemoveAll();
  else
    _infoBubbleVM->AddBubble(std::make_shared<Overlay::InfoBubble::OnboardingBubbleData>(subtaskText));
}

void OnboardingViewModel::DismissTaskView(Completion completionCallback) {
  if (_infoBubbleVM) _infoBubbleVM->RemoveBubble(InfoBubbleType::Onboarding);
  // Runs even without a bubble model, so the tutorial is not held up by a missing view.
  Call(completionCallback);
}

void OnboardingViewModel::PresentFailure(const std::string& message, Completion dismissedCallback) {
  if (!_infoBubbleVM) return;
  if (UserPreferences::HideOnboardingUIForContent())
    _infoBubbleVM->RemoveAll();
  else
    _infoBubbleVM->AddAlert(message, std::move(dismissedCallback), std::chrono::milliseconds(kFailureDuration));
}

void OnboardingViewModel::DismissFailureBubble() {
  if (_infoBubbleVM) _infoBubbleVM->RemoveBubble(InfoBubbleType::Alert);
}

void OnboardingViewModel::UpdateStatusBubble() {
  // Takes away every bubble, including the tutorial's task and alert.
  if (_infoBubbleVM) _infoBubbleVM->RemoveAll();
}

void OnboardingViewModel::ShowVideo(const std::string& videoName, TutorialType tutorialType, bool isReplayingStep,
                                    Completion completionCallback) {
  // Each way out of this method runs the completion callback, so the tutorial goes on whether or
  // not a video is shown. The callback does not wait for playback to end.
  if (UserPreferences::HideOnboardingVideos() || UserPreferences::HideOnboardingUIForContent())
    return Call(completionCallback);
  const char* folder = VideoFolderOf(tutorialType);
  if (!folder) return Call(completionCallback);
  // For EngineerOnboarding and a video named Intro this gives the prefix followed by
  // EngineerOnboarding/Intro/. The folder holds video.mp4 and is also passed as the subtitle
  // folder.
  const std::string videoFolder = std::string(kVideoFolderPrefix) + folder + "/" + videoName + "/";
  Foundation::VideoInfo info(videoFolder + "video.mp4", videoFolder);
  // An equal subtitle folder means the same video is still open, so the player is rewound and
  // enlarged instead of being replaced.
  if (isReplayingStep && _onboardingVideoPlayerVM && _onboardingVideoPlayerVM->VideoInfo() &&
      _onboardingVideoPlayerVM->VideoInfo()->SubtitleFolderUri() == videoFolder) {
    _onboardingVideoPlayerVM->SeekToBeginning();
    _onboardingVideoPlayerVM->SetIsMaximized(true);
    return Call(completionCallback);
  }
  // Only a new step prepares the handler for a video; a replay leaves it alone.
  if (!isReplayingStep && _onboardingHandler) _onboardingHandler->SetupForVideo();
  // The old player is hidden and closed first, so one video at most is open.
  CloseVideo();
  auto player = std::make_shared<NonModals::OnboardingVideoPlayerViewModel>(std::move(info));
  // A new step's video opens maximised; a replayed step with another video opens minimised.
  player->SetIsMaximized(!isReplayingStep);
  player->SetCanUserClose(false);
  _onboardingVideoPlayerVM = player;
  if (auto panels = _nonModalManager.lock()) panels->Show(player);
  Call(completionCallback);
}

void OnboardingViewModel::CloseVideo() {
  // The member is emptied before the panel is hidden, so a nested call finds no player and
  // returns.
  auto player = std::exchange(_onboardingVideoPlayerVM, nullptr);
  if (!player) return;
  if (auto panels = _nonModalManager.lock()) panels->Hide(player);
  player->CloseVideo();
}

void OnboardingViewModel::ShowOnboardingMenu(OnboardingMenuType menuType) {
  switch (menuType) {
    case OnboardingMenuType::Sketch:
      SetButtons({Sketch::Arc, Sketch::Circle, Sketch::Line, Sketch::Rectangle}, {Confirm::Retry});
      // Only moves the highlight to Line; the pen itself is not switched here.
      SetActiveSketchButton(Sketch::Line);
      // The side menu is updated separately, because it does not take its content from the button
      // lists in this class.
      if (auto menu = SideMenuVM()) menu->ShowSketchTools();
      return;
    case OnboardingMenuType::Visualization:
      SetButtons({}, {Confirm::Retry});
      if (auto menu = SideMenuVM()) menu->ShowRetryButton();
      return;
  }
}

void OnboardingViewModel::ShowMainMenu(OnboardingMenuType menuType, Completion selectionCallback) {
  _mainMenuType = menuType;
  // Stored until the next main menu replaces it; OnMainMenuButtonSelected runs it.
  _selectionCallback = std::move(selectionCallback);
  switch (menuType) {
    case OnboardingMenuType::Sketch:
      _showMainMenuButtons = true;
      // No sketch tool is chosen yet while the main menu offers sketching as a whole.
      SetActiveSketchButton(std::nullopt);
      if (auto menu = SideMenuVM()) menu->ShowSketchButton();
      break;
    case OnboardingMenuType::Visualization:
      _showMainMenuButtons = true;
      if (auto menu = SideMenuVM()) menu->ShowVisualizationButton();
      break;
  }
  MenuButtonsChanged.Raise();
}

void OnboardingViewModel::UpdateConfirmMenuToSkippableState() {
  // Replaces the confirm buttons only; the sketch buttons stay, so the user can still try the
  // step.
  SetConfirmButtons({Confirm::Skip});
  if (auto menu = SideMenuVM()) menu->ShowSkipButton();
}

void OnboardingViewModel::UpdateConfirmMenuToCompletedState() {
  // Continue in this list makes SetConfirmButtons remove the sketch buttons, as the step is done.
  SetConfirmButtons({Confirm::Continue, Confirm::DoAgain});
  if (auto menu = SideMenuVM()) menu->ShowCompletedButtons();
}

void OnboardingViewModel::ShowConfirmMenuOnUserInteraction() {
  // The retry button joins the confirm list only once the user acts, through
  // CallAndClearUpdateConfirmMenuOnUserInteractionCallback, while the side menu shows it at once.
  _updateConfirmMenuOnUserInteractionCallback = [this] { SetConfirmButtons({Confirm::Retry}); };
  if (auto menu = SideMenuVM()) menu->ShowRetryButton();
}

void OnboardingViewModel::DismissConfirmMenu() {
  _sketchMenuButtons = {};
  _confirmMenuButtons = {};
  _showMainMenuButtons = false;
  MenuButtonsChanged.Raise();
}

void OnboardingViewModel::UpdateProgressView(const std::string& text, float percentage) {
  // The ring shows both value and text; the side menu header gets the text alone.
  _progressRingViewModel->SetProgressValue(percentage);
  _progressRingViewModel->SetProgressText(text);
  if (auto header = SideMenuHeaderVM()) header->SetLabel(text);
}

void OnboardingViewModel::SetProgressViewEnabled(bool isEnabled) {
  _progressRingViewModel->SetIsProgressControlEnabled(isEnabled);
  if (auto header = SideMenuHeaderVM()) header->SetIsEnabled(isEnabled);
}

void OnboardingViewModel::CallAndClearUpdateConfirmMenuOnUserInteractionCallback() {
  // Emptied before the call, so the callback runs once and may set a new one without losing it.
  if (auto callback = std::exchange(_updateConfirmMenuOnUserInteractionCallback, nullptr)) callback();
}

// ---- state ----

void OnboardingViewModel::SetIsOnboardingActive(bool value) {
  if (!SetProperty(_isOnboardingActive, value, "IsOnboardingActive")) return;
  // Runs only when the flag changes. The ring stays hidden during an active tutorial if the
  // preference hides the onboarding UI.
  SetProgressControlVisibility(value && !UserPreferences::HideOnboardingUIForContent());
}

void OnboardingViewModel::SetActiveSketchButton(std::optional<Sketch> value) {
  // Stops the echo between a button press and the pen change it causes, so listeners hear of each
  // change once.
  if (value == _activeSketchButton) return;
  _activeSketchButton = value;
  ActiveSketchButtonChanged.Raise();
}

void OnboardingViewModel::SetButtons(std::vector<Sketch> sketch, std::vector<Confirm> confirm) {
  _sketchMenuButtons = std::move(sketch);
  _confirmMenuButtons = std::move(confirm);
  // Without this permission the main menu buttons keep their state, even though the step's own
  // buttons have been set.
  if (_canProceedToOnboardingMenu) _showMainMenuButtons = false;
  MenuButtonsChanged.Raise();
}

void OnboardingViewModel::SetConfirmButtons(std::vector<Confirm> confirm) {
  _confirmMenuButtons = std::move(confirm);
  // A finished step offers no more sketching, so the sketch buttons go as soon as Continue is
  // offered.
  if (std::find(_confirmMenuButtons.begin(), _confirmMenuButtons.end(), Confirm::Continue) != _confirmMenuButtons.end())
    _sketchMenuButtons.clear();
  if (_canProceedToOnboardingMenu) _showMainMenuButtons = false;
  MenuButtonsChanged.Raise();
}

void OnboardingViewModel::OnToolChanged() {
  // The old controller's pen events are cut off before it is replaced, so a tool just left cannot
  // change the highlight.
  _penChanged.Reset();
  auto handler = _toolHandler.lock();
  _defaultToolController =
      handler ? std::dynamic_pointer_cast<ToolControllers::DefaultToolController>(handler->MainToolController()) : nullptr;
  if (_defaultToolController)
    _penChanged = _defaultToolController->PenChanged.Subscribe([this](std::optional<SketchPen> pen) { OnPenChanged(pen); });
}

void OnboardingViewModel::OnPenChanged(std::optional<SketchPen> pen) {
  SetActiveSketchButton(ButtonOf(pen));
  // The side menu gets the pen itself, even when the active button stays the same, as between two
  // rectangle pens.
  if (auto menu = SideMenuVM()) menu->UpdateToggleState(pen);
}

}  // namespace Korvane::Onboarding
