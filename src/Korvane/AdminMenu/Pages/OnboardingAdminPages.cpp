/*
 * Builds three admin pages over the user's onboarding state: the completion flags, the running
 * tutorial, and the hints shown afterwards. Each constructor creates its controls and connects its
 * buttons once, while OnNavigatedTo takes the view model out of the navigation parameter. The
 * first two pages then bind their lists to it, dropping the former bindings before anything else.
 * Buttons look the view model up when clicked, so one connection serves whichever view model the
 * page holds by then.
 */
#include "Korvane/AdminMenu/Pages/OnboardingAdminPages.h"

#include <QScrollArea>

#include "Korvane/AdminMenu/Pages/AdminPageParts.h"
#include "Korvane/AdminMenu/Pages/ChoiceList.h"

namespace Korvane::AdminMenu::Pages {

using Platform::UI::Tr;

namespace {

// A scrolled column, as the other pages scroll; answers the layout to fill.
QVBoxLayout* ScrolledColumn(QWidget* page, QWidget*& panel) {
  // The helper returns the panel and its layout together; the panel goes out through the
  // reference, which lets a constructor set its member and receive the layout in one call.
  const auto parts = Korvane::AdminMenu::Pages::AddScrollingPanel(page);
  panel = parts.panel;
  return parts.layout;
}

}  // namespace

// ---- flow ----

OnboardingFlowAdminPage::OnboardingFlowAdminPage(QWidget* parent) : Page(parent) {
  setObjectName("OnboardingFlowAdminPage");
  // This also sets _panel, so it has to run before the rows below, which take _panel as their
  // parent.
  auto* layout = ScrolledColumn(this, _panel);
  // A flag reset here comes back true from the service unless it takes the local copy as is.
  auto* note = new QLabel(Tr("AdminMenu.OnboardingFlow.resetNote"), _panel);
  note->setWordWrap(true);
  layout->addWidget(note);
  StudentTeacherList = AddChoiceList(layout, _panel, "AdminMenu.OnboardingFlow.studentOrTeacher", "StudentTeacherList");
  WorkSurveyCompleteList =
      AddChoiceList(layout, _panel, "AdminMenu.OnboardingFlow.workSurveyComplete", "WorkSurveyCompleteList");
  PencilTutorialCompleteList =
      AddChoiceList(layout, _panel, "AdminMenu.OnboardingFlow.pencilTutorialComplete", "PencilTutorialCompleteList");
  MouseTutorialCompleteList =
      AddChoiceList(layout, _panel, "AdminMenu.OnboardingFlow.mouseTutorialComplete", "MouseTutorialCompleteList");
  TrackPadTutorialCompleteList =
      AddChoiceList(layout, _panel, "AdminMenu.OnboardingFlow.trackPadTutorialComplete", "TrackPadTutorialCompleteList");
  WacomTutorialCompleteList =
      AddChoiceList(layout, _panel, "AdminMenu.OnboardingFlow.wacomTutorialComplete", "WacomTutorialCompleteList");
  GetStartedDialogList = AddChoiceList(layout, _panel, "AdminMenu.OnboardingFlow.hasSeenGetStartedDialog", "GetStartedDialogList");
  // The stretch takes up the spare height, so the rows stay packed at the top of a tall window.
  layout->addStretch(1);
}

// May run again on the same page: it lets go of the old bindings, adopts the view model if one was
// passed, and binds the seven lists anew.
void OnboardingFlowAdminPage::OnNavigatedTo(const Platform::UI::NavigationEventArgs& args) {
  // Comes before _viewModel is replaced, so that no binding made for the previous view model is
  // left driving the lists.
  _bindings.Reset();
  // The pointer form of any_cast gives null instead of throwing when the parameter is empty or
  // holds another type. The match is exact: a shared_ptr to a base or derived class is not
  // recognised. Without a match the page keeps the view model it had.
  if (auto* viewModel = std::any_cast<std::shared_ptr<OnboardingFlowAdminPageViewModel>>(&args.Parameter))
    _viewModel = *viewModel;
  // Set before the early return, so a page without a view model is disabled too. With a view model
  // that has no onboarding data the lists are still bound below, but they take no input.
  _panel->setEnabled(_viewModel && _viewModel->HasOnboardingData());
  if (!_viewModel) return;
  using VM = OnboardingFlowAdminPageViewModel;
  const auto& vm = _viewModel;
  // This flag alone offers the nullable states, so it can also be shown and set as undecided; the
  // other six use the plain two-state list. In each call the property name, list, getter and
  // setter have to belong to the same flag, since a mix-up between two flags of one type would
  // still compile.
  BindChoiceList(_bindings, vm, "CurrentStudentTeacherState", StudentTeacherList, vm->NullableBoolStates(),
                 &VM::CurrentStudentTeacherState, &VM::SetCurrentStudentTeacherState);
  BindChoiceList(_bindings, vm, "CurrentWorkSurveyCompleteState", WorkSurveyCompleteList, vm->BoolStates(),
                 &VM::CurrentWorkSurveyCompleteState, &VM::SetCurrentWorkSurveyCompleteState);
  BindChoiceList(_bindings, vm, "CurrentWindowsPencilTutorialCompleteState", PencilTutorialCompleteList, vm->BoolStates(),
                 &VM::CurrentWindowsPencilTutorialCompleteState, &VM::SetCurrentWindowsPencilTutorialCompleteState);
  BindChoiceList(_bindings, vm, "CurrentWindowsMouseTutorialCompleteState", MouseTutorialCompleteList, vm->BoolStates(),
                 &VM::CurrentWindowsMouseTutorialCompleteState, &VM::SetCurrentWindowsMouseTutorialCompleteState);
  BindChoiceList(_bindings, vm, "CurrentWindowsTrackPadTutorialCompleteState", TrackPadTutorialCompleteList,
                 vm->BoolStates(), &VM::CurrentWindowsTrackPadTutorialCompleteState,
                 &VM::SetCurrentWindowsTrackPadTutorialCompleteState);
  BindChoiceList(_bindings, vm, "CurrentWindowsWacomTutorialCompleteState", WacomTutorialCompleteList, vm->BoolStates(),
                 &VM::CurrentWindowsWacomTutorialCompleteState, &VM::SetCurrentWindowsWacomTutorialCompleteState);
  BindChoiceList(_bindings, vm, "HasSeenGetStartedDialog", GetStartedDialogList, vm->BoolStates(),
                 &VM::HasSeenGetStartedDialog, &VM::SetHasSeenGetStartedDialog);
}

// ---- tutorial ----

OnboardingTutorialAdminPage::OnboardingTutorialAdminPage(QWidget* parent) : Page(parent) {
  setObjectName("OnboardingTutorialAdminPage");
  // Fills the Panel member as well, which the rows below need as their parent.
  auto* layout = ScrolledColumn(this, Panel);
  HideOnboardingVideoList = AddChoiceList(layout, Panel, "AdminMenu.OnboardingTutorial.hideVideo", "HideOnboardingVideoList");
  HideOnboardingUIForContentList =
      AddChoiceList(layout, Panel, "AdminMenu.OnboardingTutorial.hideUIForContent", "HideOnboardingUIForContentList");
  OnboardingStepIndexList = AddChoiceList(layout, Panel, "AdminMenu.OnboardingTutorial.stepIndex", "OnboardingStepIndexList");
  ResetCurrentStepButton = AddButtonRow(layout, Panel, "AdminMenu.OnboardingTutorial.resetCurrentStep", "ResetCurrentStepButton");
  ShowNextStepButton = AddButtonRow(layout, Panel, "AdminMenu.OnboardingTutorial.showNextStep", "ShowNextStepButton");
  FinishButton = AddButtonRow(layout, Panel, "AdminMenu.OnboardingTutorial.finish", "FinishButton");
  PlayOnboardingVideoButton = AddButtonRow(layout, Panel, "AdminMenu.OnboardingTutorial.playVideo", "PlayOnboardingVideoButton");
  CloseVideoButton = AddButtonRow(layout, Panel, "AdminMenu.OnboardingTutorial.closeVideo", "CloseVideoButton");
  // A plain label, as the watched percentage is only shown here; the button under it is the way to
  // change it.
  VideoWatchedText = new QLabel(Panel);
  VideoWatchedText->setObjectName("VideoWatchedText");
  layout->addWidget(VideoWatchedText);
  ResetVideoWatchedButton =
      AddButtonRow(layout, Panel, "AdminMenu.OnboardingTutorial.resetVideoWatched", "ResetVideoWatchedButton");
  layout->addStretch(1);

  using VM = OnboardingTutorialAdminPageViewModel;
  // The braced list compiles only while every entry has the same pair type, so each action has to
  // be a member function with the same signature. An action that takes an argument or returns
  // something else needs a connect of its own.
  for (auto [button, action] : {std::pair{ResetCurrentStepButton, &VM::ResetCurrentStep},
                                std::pair{ShowNextStepButton, &VM::ShowNextStep}, std::pair{FinishButton, &VM::Finish},
                                std::pair{PlayOnboardingVideoButton, &VM::PlayOnboardingVideo},
                                std::pair{CloseVideoButton, &VM::CloseVideo},
                                std::pair{ResetVideoWatchedButton, &VM::ResetOnboardingVideoWatchedPercentage}})
    connect(button, &QPushButton::clicked, this, [this, action] {
      // Reads the member at click time, not at connect time: a view model that arrives by a later
      // navigation is used without reconnecting, and a click before the first one does nothing.
      if (_viewModel) ((*_viewModel).*action)();
    });
}

// Runs on each arrival at the page and follows the same order as the flow page: release the
// bindings, adopt the view model, set the panel's state, then bind.
void OnboardingTutorialAdminPage::OnNavigatedTo(const Platform::UI::NavigationEventArgs& args) {
  _bindings.Reset();
  // A parameter of another type leaves the previous view model in place, and the steps below then
  // bind to that one again.
  if (auto* viewModel = std::any_cast<std::shared_ptr<OnboardingTutorialAdminPageViewModel>>(&args.Parameter))
    _viewModel = *viewModel;
  // Outside the editor there is no tutorial to drive: the panel takes no input.
  Panel->setEnabled(IsOnboardingViewModelPresent());
  // Tests only for the page's own view model. When that exists but has no tutorial behind it, the
  // lists are bound all the same and show values in a disabled panel.
  if (!_viewModel) return;
  using VM = OnboardingTutorialAdminPageViewModel;
  const auto& vm = _viewModel;
  BindChoiceList(_bindings, vm, "HideOnboardingVideo", HideOnboardingVideoList, vm->BoolStates(), &VM::HideOnboardingVideo,
                 &VM::SetHideOnboardingVideo);
  BindChoiceList(_bindings, vm, "HideOnboardingUIForContent", HideOnboardingUIForContentList, vm->BoolStates(),
                 &VM::HideOnboardingUIForContent, &VM::SetHideOnboardingUIForContent);
  // The choices are step indices supplied by the view model, not the on/off states of the two
  // lists above.
  BindChoiceList(_bindings, vm, "OnboardingStepIndex", OnboardingStepIndexList, vm->OnboardingStepIndices(),
                 &VM::OnboardingStepIndex, &VM::SetOnboardingStepIndex);
  // One way, from view model to label. Although vm is a reference to _viewModel, the capture
  // copies the shared_ptr, so the lambda keeps reading the view model it was made for until the
  // next Reset drops it.
  _bindings.Bind(vm, "OnboardingVideoWatchedPercentageText",
                 [this, vm] { VideoWatchedText->setText(QString::fromStdString(vm->OnboardingVideoWatchedPercentageText())); });
}

// ---- post onboarding ----

PostOnboardingAdminPage::PostOnboardingAdminPage(QWidget* parent) : Page(parent) {
  setObjectName("PostOnboardingAdminPage");
  // Four short rows need no scrolling, so the layout sits directly on the page and the page itself
  // is the rows' parent.
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(8);
  ResetDrawingTooltipButton = AddButtonRow(layout, this, "AdminMenu.PostOnboarding.drawingTooltip", "ResetDrawingTooltipButton");
  ResetConstraintMenuTeachingTipButton =
      AddButtonRow(layout, this, "AdminMenu.PostOnboarding.constraintMenuTip", "ResetConstraintMenuTeachingTipButton");
  ResetRadiusDiameterPreferenceButton =
      AddButtonRow(layout, this, "AdminMenu.PostOnboarding.radiusDiameter", "ResetRadiusDiameterPreferenceButton");
  ResetNewUITourButton = AddButtonRow(layout, this, "AdminMenu.PostOnboarding.newUITour", "ResetNewUITourButton");
  layout->addStretch(1);
  using VM = PostOnboardingAdminPageViewModel;
  // Pairs each button with its reset; all four share one signature, as the deduced list type
  // demands.
  for (auto [button, action] : {std::pair{ResetDrawingTooltipButton, &VM::ResetDrawingTooltipConfirmation},
                                std::pair{ResetConstraintMenuTeachingTipButton, &VM::ResetConstraintMenuTeachingTip},
                                std::pair{ResetRadiusDiameterPreferenceButton, &VM::ResetRadiusDiameterPreference},
                                std::pair{ResetNewUITourButton, &VM::ResetNewUITour}})
    connect(button, &QPushButton::clicked, this, [this, action] {
      // The view model is looked up on the click, so a navigation that swaps it needs no new
      // connection.
      if (_viewModel) ((*_viewModel).*action)();
    });
}

// Only swaps the view model: the page shows no state, so there is nothing to bind or release. A
// parameter of another type changes nothing.
void PostOnboardingAdminPage::OnNavigatedTo(const Platform::UI::NavigationEventArgs& args) {
  if (auto* viewModel = std::any_cast<std::shared_ptr<PostOnboardingAdminPageViewModel>>(&args.Parameter))
    _viewModel = *viewModel;
}

}  // namespace Korvane::AdminMenu::Pages
