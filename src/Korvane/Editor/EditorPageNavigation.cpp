// Arriving at the editor (what the navigation parameter opens), going back to the dashboard, and
// what leaving tears down.

#include "AppLogic/Analytics/AnalyticsHelper.h"
#include "AppLogic/App/DialogManager.h"
#include "AppLogic/App/FocusManager.h"
#include "AppLogic/App/StartupServices.h"
#include "AppLogic/Diagnostics/ErrorReporter.h"
#include "AppLogic/Editor/ThumbnailUpdaterDelegate.h"
#include "AppLogic/Onboarding/OnboardingDialogViewModel.h"
#include "AppLogic/Preferences/AppVersionHandler.h"
#include "AppLogic/Preferences/UserPreferences.h"
#include "AppLogic/Sync/SyncController.h"
#include "AppLogic/Workspace/ImportedFileInfo.h"
#include "AppLogic/Workspace/WorkspaceKernelInterop.h"
#include "AppLogic/Workspace/WorkspaceStorage.h"
#include "Korvane/Editor/EditorPage.h"
#include "Korvane/Editor/EditorPanelHost.h"
#include "Korvane/Editor/EditorPopoverPresenter.h"
#include "Korvane/Onboarding/OnboardingDialog.h"
#include "Korvane/Onboarding/PostOnboardingSelectionDialog.h"
#include "Korvane/ProjectSidebar/ProjectNavigationView.h"
#include "ModelCore.UI/RenderPanel.h"
#include "ModelCore/Localization.h"
#include "ModelCore/MTKorvaAppConfig.h"
#include "Platform.UI/ContentDialog.h"
#include "Platform.UI/Frame.h"
#include "Platform.UI/Texts.h"
#include "UI.Controls/Dialogs/ConfirmDialog.h"
#include "UI.Controls/Dialogs/NewSideMenuTourDialog.h"
#include "UI.Controls/TitleBarControl.h"

#include <QLabel>

namespace Korvane::Editor {

using Platform::UI::Tr;

using App::NavigationHelper;
using Foundation::ImportResult;
using Workspace::WorkspaceKernelInterop;

namespace {

// Asked anew from the startup services on each call. The result may be null, which the code that
// asks for a next step or the tour checks.
std::shared_ptr<App::IOnboardingFlowService> OnboardingFlow() { return App::StartupServices::Current().OnboardingFlow; }

}  // namespace

App::INavigationFrame* EditorPage::NavigationFrame() const { return GetFrame(); }
Platform::UI::Frame* EditorPage::RootFrame() const { return GetFrame(); }
// False when the page is in no frame or the frame already shows something else.
// GoBackToDashboardPage uses it to ignore a request that comes too late.
bool EditorPage::IsFrameContent() const { return GetFrame() && GetFrame()->Content() == this; }

void EditorPage::OnNavigatingFrom(Platform::UI::NavigatingCancelEventArgs& args) {
  if (!_isNavigatingTo) return;
  // Arriving is not done: the last request to leave is carried out once it is.
  args.Cancel = true;
  // The request is copied because the arguments belong to the event and do not outlive it. Each
  // later request overwrites the stored one, and a missing parameter becomes an empty std::any.
  _navigatingFromArgs = DeferredNavigation{args.SourcePageType, args.Parameter ? *args.Parameter : std::any(), args.Transition};
}

void EditorPage::OnNavigatedTo(const Platform::UI::NavigationEventArgs& args) { RunNavigatedTo(args.Parameter); }

// The parameter is taken by value because this coroutine runs on after OnNavigatedTo has returned.
// From here until _isNavigatingTo is cleared, OnNavigatingFrom cancels and stores each request to
// leave.
FireAndForget EditorPage::RunNavigatedTo(std::any parameter) {
  // Turns false when the page is destroyed. It has to be checked after an await before any member
  // is touched.
  auto alive = _lifetime.Watch();
  _isNavigatingTo = true;
  auto settings = ModelCore::MTKorvaAppConfig::GetInstance()->GetEditorSettings();
  if (settings) _editorPageVM->SetSideMenuLabelVisibility(settings->GetSideMenuLabelVisibilityMode());
  RenderPanel->ResumeRendering();
  App::FocusManager::SetKeyboardController(_asKeyboardController);
  App::DialogManager::SetKeyboardController(_asKeyboardController);
  // Subscribed before anything is opened, so that dialogs, failures and editor changes raised
  // during the opening already reach the page.
  SubscribeVisit();
  // Panels that are already in the collection are added by hand, since the subscription above
  // reports only later changes. OnNavigatedFrom removes them again.
  for (const auto& data : _editorPageVM->NonModalData()) _panels->AddNonModal(data);

  // The page opens the items sidebar by itself once per process, never for an onboarding.
  const bool onboarding = parameter.type() == typeid(Onboarding::OnboardingData) ||
                          parameter.type() == typeid(std::shared_ptr<Onboarding::OnboardingDialogViewModel>);
  // An onboarding does not use up the one automatic opening: _autoOpenedSidebar stays as it was,
  // so the next ordinary visit can still open the sidebar.
  if (onboarding) {
    _editorPageVM->SetItemsSidebarIsOpen(false);
  } else if (!_autoOpenedSidebar) {
    _autoOpenedSidebar = true;
    _editorPageVM->SetItemsSidebarIsOpen(true);
  }

  // An exception must not get past this point. If it did, _isNavigatingTo would stay true and
  // OnNavigatingFrom would cancel every later attempt to leave the page.
  try {
    co_await OpenFromParameter(parameter);
  } catch (...) {
    Diagnostics::ErrorReporter::CaptureException(std::current_exception());
  }
  if (!alive) co_return;

  _editorPageVM->StartObservingProjectSyncState();
  SubscribeSync();

  // Cleared before the stored request is repeated, otherwise OnNavigatingFrom would cancel and
  // store it once more. The exchange empties the slot, so the request is carried out once.
  _isNavigatingTo = false;
  if (auto deferred = std::exchange(_navigatingFromArgs, std::nullopt); deferred && GetFrame())
    GetFrame()->Navigate(deferred->SourcePageType, std::move(deferred->Parameter), deferred->Transition);
}

// The type held by the parameter chooses the branch. The pointer form of any_cast gives null
// unless the type matches exactly, so a caller has to pass precisely one of these types; a project
// ID wrapped in an optional, for example, would count as a plain visit.
Task<void> EditorPage::OpenFromParameter(const std::any& parameter) {
  // Callbacks are named before each co_await: a temporary in the awaited call would be destroyed twice.
  using ResultCallback = ImportExport::Importer::ResultCallback;
  using Reason = Analytics::DesignCreated::Reason;
  auto importer = _editorPageVM->Importer();
  auto alive = _lifetime.Watch();
  if (const auto* id = std::any_cast<ModelCore::MTProjectID>(&parameter)) {
    ResultCallback opened = GetOpenCallback(false);
    co_await importer->OpenWorkspace(*id, std::move(opened), nullptr);
  } else if (const auto* file = std::any_cast<Workspace::ImportedFileInfo>(&parameter)) {
    const Workspace::ImportedFileInfo info = *file;
    // An import makes a workspace of its own, so a load still under way is allowed to finish
    // first.
    co_await WaitForWorkspaceLoadingAsync();
    if (!alive) co_return;
    // Made after the wait, not before it: GetOpenCallback records the project open at that moment,
    // and during the wait that project may have changed.
    ResultCallback imported = GetOpenCallback(true);
    co_await importer->ImportFileIntoNewWorkspace(info.File, info.IsFilePickedFromApp, std::move(imported));
  } else if (const auto* data = std::any_cast<Onboarding::OnboardingData>(&parameter)) {
    // Shared because OnOnboardingStart fills in the modelling setup and the navigation choice
    // later, by which time this coroutine may have ended.
    auto onboardingData = std::make_shared<Onboarding::OnboardingData>(*data);
    // The scope is taken before the onboarding begins. It is released either in OnOnboardingStart,
    // after the device dialog, or in OnOnboardingFailed.
    _onboardingKeyboardScope = CreateCaptureScope();
    std::function<void()> start = [this, alive, onboardingData] {
      if (alive) OnOnboardingStart(onboardingData);
    };
    const bool started = co_await _editorPageVM->ShowOnboarding(std::move(start));
    if (!alive) co_return;
    if (!started) co_await OnOnboardingFailed();
  } else if (const auto* dialogViewModel = std::any_cast<std::shared_ptr<Onboarding::OnboardingDialogViewModel>>(&parameter)) {
    // The result is not needed: the dialog is shown whether or not a workspace could be opened.
    ResultCallback ignored = [](Foundation::ImportResult) {};
    co_await importer->CreateOrOpenMostRecentWorkspaceAsync(std::move(ignored), Reason::PostOnboarding);
    if (!alive) co_return;
    // Not awaited, so the arrival ends while the dialog is still open, and a request to leave made
    // from then on is not held back by it.
    ShowOnboardingDialog(*dialogViewModel);
  } else if (const auto* reason = std::any_cast<Reason>(&parameter)) {
    std::function<void()> created = [this, alive] {
      if (!alive) return;
      DoNextOnboardingStep();
      // The page is a parameter of the inner coroutine, since its frame must not depend on the
      // temporary lambda. The callback itself does not wait for the tour.
      [](EditorPage* page) -> FireAndForget { co_await page->OpenNewUITourDialogIfNeeded(); }(this);
    };
    co_await importer->CreateNewWorkspace(*reason, std::move(created));
    if (alive) titleBarControl->SetIsBackButtonVisible(true);
  } else if (const auto* source = std::any_cast<NavigationHelper::OpenEditorSource>(&parameter)) {
    using Source = NavigationHelper::OpenEditorSource;
    ResultCallback opened = GetOpenCallback(false);
    if (*source == Source::VisualizationFromGetStartedDialog) {
      std::weak_ptr<EditorPageViewModel> weakVM = _editorPageVM;
      // Wraps the usual callback: that one handles the result first, then the visualization tool
      // is chosen, and only on success. The weak pointer keeps the callback from prolonging the
      // view model's life.
      opened = [open = std::move(opened), weakVM](Foundation::ImportResult result) {
        open(result);
        if (result != Foundation::ImportResult::Success) return;
        auto vm = weakVM.lock();
        if (auto tools = vm ? vm->ToolHandler() : nullptr)
          tools->ChangeToToolWithCommand(ModelCore::CommandType::CommandType_ToolVisualization, std::nullopt);
      };
    } else {
      _editorPageVM->OpenTutorialAfterLoadingWorkspace();
    }
    co_await importer->CreateOrOpenMostRecentWorkspaceAsync(std::move(opened), Reason::PostOnboarding);
  }
  // Anything else: a plain visit, the open design stays.
}

// Call this directly before the import it is meant for: the open project is recorded at the call,
// not when the result arrives. The callback does nothing once the page is gone.
std::function<void(Foundation::ImportResult)> EditorPage::GetOpenCallback(bool shouldDeleteWorkspaceIfImportFails) {
  // The design open before the import began is never the one made for it.
  std::optional<ModelCore::MTProjectID> openBefore = WorkspaceKernelInterop::CurrentProjectID();
  auto alive = _lifetime.Watch();
  return [this, alive, shouldDeleteWorkspaceIfImportFails, openBefore](Foundation::ImportResult result) {
    if (alive) OnOpenResult(shouldDeleteWorkspaceIfImportFails, openBefore, result);
  };
}

// All arguments are taken by value, as the coroutine may still be running after the callback that
// started it has returned.
FireAndForget EditorPage::OnOpenResult(bool shouldDelete, std::optional<ModelCore::MTProjectID> openBefore, Foundation::ImportResult result) {
  auto alive = _lifetime.Watch();
  if (result == Foundation::ImportResult::Success) {
    titleBarControl->SetIsBackButtonVisible(true);
    // Started without waiting, so the check for the tour dialog goes ahead while an onboarding
    // step may still be running.
    DoNextOnboardingStep();
    co_await OpenNewUITourDialogIfNeeded();
    co_return;
  }
  auto current = WorkspaceKernelInterop::CurrentProjectID();
  // Deletes only a project that came into being during the import. If A was open, B was made and
  // the import failed, current is B and B is deleted; if it failed before B was made, current is
  // still A and A is kept. With nothing open before, any current project counts as new.
  if (shouldDelete && current && current != openBefore) {
    std::vector<ModelCore::MTProjectID> made{*current};
    co_await Workspace::WorkspaceStorage::DeleteWorkspaces(std::move(made));
  }
  if (!alive) co_return;
  // If the result arrives while the page is still arriving, OnNavigatingFrom stores this
  // navigation and RunNavigatedTo carries it out at the end.
  if (auto* frame = NavigationFrame()) NavigationHelper::NavigateToDashboardsLastOpenedTab(*frame);
}

// ---- Onboarding ----

FireAndForget EditorPage::OnOnboardingStart(std::shared_ptr<Onboarding::OnboardingData> onboardingData) {
  // This runs in two stages: the device dialog first, then the tutorial, which reports back
  // through OnOnboardingFinished.
  auto alive = _lifetime.Watch();
  // The device choice: the welcome page first in an initial run.
  const auto startPage = onboardingData->OnboardingType == ModelCore::OnboardingTypeEnum::Initial
                             ? Onboarding::OnboardingPageType::Welcome
                             : Onboarding::OnboardingPageType::DeviceSelection;
  auto dialog = Platform::UI::MakeDialog<Onboarding::OnboardingDialog>(
      std::make_shared<Onboarding::OnboardingDialogViewModel>(startPage, onboardingData->OnboardingType, OnboardingFlow()));
  co_await App::DialogManager::ShowAsync(dialog, App::DialogMode::Replace);
  if (!alive) co_return;
  // A dialog closed without a result leaves the modelling setup that came with the onboarding
  // data.
  if (auto setup = dialog->Result()) onboardingData->ModelingSetup = *setup;
  _editorPageVM->TrackModelingSetupChosen(onboardingData->ModelingSetup);
  // The menu and the back button stay hidden for the whole tutorial; OnOnboardingFinished brings
  // them back.
  menuGrid->hide();
  titleBarControl->SetIsBackButtonVisible(false);
  if (auto navigation = ModelCore::MTKorvaAppConfig::GetInstance()->GetViewNavigation()) {
    // An initial run is put on the default preset and shows the navigation steps. A later run
    // leaves the user's preset alone, and with any preset other than KorvaDefault the navigation
    // steps are skipped.
    if (onboardingData->OnboardingType == ModelCore::OnboardingTypeEnum::Initial) {
      navigation->SetCurrentPreset(ModelCore::ViewNavigationPreset::KorvaDefault, false);
      onboardingData->SkipNavigationSteps = false;
    } else {
      onboardingData->SkipNavigationSteps = navigation->GetCurrentPreset() != ModelCore::ViewNavigationPreset::KorvaDefault;
    }
  }
  // The keyboard is held until the device dialog has closed and given back before the tutorial
  // goes on.
  _onboardingKeyboardScope.reset();
  _editorPageVM->OnboardingVM()->SetOnboardingFlow(OnboardingFlow());
  // The data is handed over last, when the setup and the decision on the navigation steps have
  // been entered in it.
  _editorPageVM->ContinueOnboardingAfterInputDeviceSelection(*onboardingData, [this, alive](bool shouldShowSurvey) {
    if (alive) OnOnboardingFinished(shouldShowSurvey);
  });
}

void EditorPage::OnOnboardingFinished(bool shouldShowSurvey) {
  auto overlay = _editorPageVM->OverlayVM();
  // The label visibility is read from the settings again, so the overlay ends up with the user's
  // choice whatever it showed during the tutorial.
  if (auto settings = _editorPageVM->EditorSettings()) overlay->SetSideMenuLabelVisibility(settings->GetSideMenuLabelVisibilityMode());
  menuGrid->show();
  titleBarControl->SetIsBackButtonVisible(true);
  // The menu and back button are restored before this check, so the page is usable even when there
  // is no frame to navigate.
  auto* frame = NavigationFrame();
  if (!frame) return;
  if (shouldShowSurvey) {
    // Navigates to the editor page again with a dialog view model as the parameter.
    // OpenFromParameter recognises its type, opens the most recent workspace and shows the dialog
    // at the Congrats page.
    frame->Navigate(App::kEditorPage, std::make_shared<Onboarding::OnboardingDialogViewModel>(
                                          Onboarding::OnboardingPageType::Congrats, ModelCore::OnboardingTypeEnum::Initial));
  } else {
    NavigationHelper::NavigateToDashboardsLastOpenedTab(*frame);
  }
}

FireAndForget EditorPage::ShowOnboardingDialog(std::shared_ptr<Onboarding::OnboardingDialogViewModel> viewModel) {
  // After the tutorial or for the survey: the dialog, then whatever the flow asks next.
  auto alive = _lifetime.Watch();
  auto dialog = Platform::UI::MakeDialog<Onboarding::OnboardingDialog>(std::move(viewModel));
  co_await App::DialogManager::ShowAsync(dialog, App::DialogMode::Replace);
  if (!alive) co_return;
  titleBarControl->SetIsBackButtonVisible(true);
  // Asked only after the dialog has closed, so two onboarding dialogs do not compete for the
  // screen.
  DoNextOnboardingStep();
}

Task<void> EditorPage::OnOnboardingFailed() {
  // The tutorial design could not be copied: the keyboard is the editor's again, the user hears
  // why, and goes back to the dashboard.
  _onboardingKeyboardScope.reset();
  // OpenFromParameter awaits this method, so the page still counts as arriving for as long as the
  // message is open.
  auto alive = _lifetime.Watch();
  auto dialog = Platform::UI::MakeDialog<UI::Controls::ConfirmDialog>(
      Tr("Onboarding.Failure.title"), Tr("Onboarding.Failure.message"));
  dialog->AddAction(Tr("General.ok"), nullptr, true);
  co_await App::DialogManager::ShowAsync(dialog, App::DialogMode::Replace);
  if (!alive) co_return;
  // Comes during the arrival, so it does not take effect at once: OnNavigatingFrom cancels and
  // stores it, and RunNavigatedTo repeats it after clearing _isNavigatingTo.
  if (auto* frame = NavigationFrame()) NavigationHelper::NavigateToDashboardsLastOpenedTab(*frame);
}

// A plain void entry for callers that do not wait; the step may still be running when this
// returns.
void EditorPage::DoNextOnboardingStep() { RunDoNextOnboardingStep(); }

FireAndForget EditorPage::RunDoNextOnboardingStep() {
  auto alive = _lifetime.Watch();
  auto flow = OnboardingFlow();
  // A missing flow and a flow with nothing due both give an empty step, and the onboarding then
  // counts as over for this page.
  auto step = flow ? flow->NextStep(Onboarding::OnboardingFlowStepSource::Overlay) : std::nullopt;
  if (!step) {
    titleBarControl->SetIsBackButtonVisible(true);
    co_return;
  }
  switch (*step) {
    case Onboarding::OnboardingFlowStep::SignUpPrompt:
      // Without a login dialog the step is passed over. No further step is requested from here in
      // either case.
      if (auto login = App::StartupServices::Current().LoginDialog)
        co_await login->ShowLoginDialogIfNeeded(Account::AuthSource::SignUp, Account::AuthState::NormalLogout, false);
      break;
    case Onboarding::OnboardingFlowStep::WorkSurvey:
      // This step is not shown on the page: it is reached by navigating the frame, so there is
      // nothing to await here.
      if (auto* frame = NavigationFrame()) NavigationHelper::NavigateToStep(*frame, step, Onboarding::OnboardingFlowStepSource::Overlay);
      break;
    case Onboarding::OnboardingFlowStep::GetStartedPrompt: {
      auto dialog = Onboarding::PostOnboardingSelectionDialog::MakeGetStartedDialog(RootFrame());
      co_await App::DialogManager::ShowAsync(dialog, App::DialogMode::Replace);
      if (!alive) co_return;
      // Closing it marks the step done; one that stays due (the dialog was replaced before it
      // showed) is not asked for again at once.
      if (flow->NextStep(Onboarding::OnboardingFlowStepSource::Overlay) != step) DoNextOnboardingStep();
      break;
    }
    // The tutorial is not started from here; it begins when the page is opened with onboarding
    // data.
    case Onboarding::OnboardingFlowStep::Tutorial: break;
  }
}

// All conditions must hold: onboarding completed, tour not yet seen, the new side menu switched
// on, and a first opened version older than the tour's. A missing flow or version service counts
// as no, so the tour is left out.
Task<void> EditorPage::OpenNewUITourDialogIfNeeded() {
  auto flow = OnboardingFlow();
  if (!flow || !flow->HasCompletedOnboarding()) co_return;
  if (Preferences::UserPreferences::HasSeenNewUITour() || !Preferences::UserPreferences::NewSideMenuEnabled()) co_return;
  auto versions = Preferences::AppVersionHandler::Instance();
  if (!versions || !versions->IsFirstOpenedVersionBefore(UI::Controls::NewSideMenuTourDialog::FirstVersion)) co_return;
  auto dialog = Platform::UI::MakeDialog<UI::Controls::NewSideMenuTourDialog>();
  co_await App::DialogManager::ShowAsync(dialog, App::DialogMode::Skip);
}

// ---- Waiting ----

Task<void> EditorPage::WaitForWorkspaceLoadingAsync() {
  // A design has loaded once the component's editor has taken it, which it reports after the load
  // itself; a load begun while a dialog was open is waited for as well.
  auto vm = _editorPageVM;
  // The wait uses only the view model and its tracker, both held by shared pointers, and no member
  // of the page. Callers still have to check that the page is alive afterwards.
  auto tracker = vm->ProgressTracker();
  auto loading = [vm, tracker] { return tracker->LoadingWorkspaceInfo() != nullptr || vm->IsActivatingEditor(); };
  // Goes round until there is neither a load nor a dialog. If a load ends, a dialog closes and a
  // new load has begun meanwhile, the last check sees it and the next round waits for that one as
  // well.
  for (;;) {
    if (loading()) {
      TaskCompletionSource<void> loaded;
      // Resumed after the notification that ends the load, not inside it.
      auto check = [loading, loaded] {
        // Either notification may come first, and the check passes only when both conditions are
        // over. Should both lead to a post, TrySetResult lets the second have no effect.
        if (!loading())
          Dispatcher::Current()->Post([loaded]() mutable { loaded.TrySetResult(); });
      };
      // Both subscriptions are made without an await since the check above, so no change on this
      // thread falls in between. They end with this block, as soon as the load is over.
      Subscription description = tracker->IsUIAvailableChanged.Subscribe([check](bool) { check(); });
      Subscription editor = vm->PropertyChanged.Subscribe([check](const std::string& name) {
        if (name == "IsActivatingEditor") check();
      });
      co_await loaded.Task();
    }
    co_await App::DialogManager::WaitForDialogCloseAsync();
    if (!loading()) co_return;
  }
}

// ---- Going back ----

void EditorPage::OnBackButtonExecuteRequested() { RunBackButton(); }

FireAndForget EditorPage::RunBackButton() {
  // The same flag that UpdateNavigationBarEnabledState sets for the button is checked here, so a
  // request that arrives by another way is held to the same rule.
  if (!CanGoBack()) co_return;
  if (projectSidebar->IsPaneOpen() && Preferences::UserPreferences::NewSideMenuEnabled()) {
    // The dashboard only once the pane has closed.
    auto once = std::make_shared<Subscription>();
    auto alive = _lifetime.Watch();
    *once = projectSidebar->PaneClosed.Subscribe([this, alive, once] {
      auto keep = once;
      once->Reset();
      if (!alive) return;
      [](EditorPage* page) -> FireAndForget { co_await page->GoBackToDashboardPage(); }(this);
    });
    // Told to close only after the subscription is in place, so a closing that is reported at once
    // is not missed.
    projectSidebar->SetIsPaneOpen(false);
    co_return;
  }
  co_await GoBackToDashboardPage();
}

Task<void> EditorPage::GoBackToDashboardPage() {
  // Ignores a repeated request while the first one is still cleaning up, and one that arrives when
  // the frame already shows another page.
  if (_editorPageVM->IsNavigatingBack() || !IsFrameContent()) co_return;
  auto alive = _lifetime.Watch();
  titleBarControl->SetIsBackButtonVisible(false);
  // The clean-up is awaited before navigating, so it works while this page is still the frame's
  // content. The page may be gone afterwards, hence the check.
  co_await _editorPageVM->CleanUpEditorBeforeClosing();
  if (!alive) co_return;
  if (auto* frame = NavigationFrame()) NavigationHelper::NavigateToDashboardsLastOpenedTab(*frame);
}

void EditorPage::OnActiveEditorChanged(EditorType type) {
  auto title = Workspace::WorkspaceStorage::CurrentProjectTitle();
  // A missing title and an empty one are treated alike: both show the default title.
  designTitleTextBlock->setText(title && !title->empty() ? QString::fromStdString(*title) : Tr("Dashboard.Designs.defaultTitle"));
  UpdateNavigationBarEnabledState();
  // The two overlays exclude each other, and for an editor type other than Model or Drawings both
  // are hidden.
  Overlay->setVisible(type == EditorType::Model);
  DrawingsOverlay->setVisible(type == EditorType::Drawings);
  // Done last, when the title, the enabled states and the overlays have been changed for the new
  // editor.
  UpdateMenuLayout(window() ? window()->width() : width());
}

// ---- Leaving ----

void EditorPage::OnNavigatedFrom(const Platform::UI::NavigationEventArgs&) {
  // The counterpart of RunNavigatedTo: without this, the focus and dialog managers would go on
  // sending keys to a page that is no longer shown.
  App::FocusManager::SetKeyboardController(nullptr);
  App::DialogManager::SetKeyboardController(nullptr);
  UnsubscribeSync();
  _editorPageVM->StopObservingProjectSyncState();
  // The editor is deactivated while the visit's subscriptions are still in place; they are dropped
  // a few lines below.
  if (auto controller = _app->GetEditorController()) controller->SetActiveEditor(EditorType::None);
  Analytics::AnalyticsHelper::UpdateWorkspaceID(std::nullopt);
  RenderPanel->SuspendRendering();
  _editorPageVM->CloseTutorial();
  UnsubscribeVisit();
  // Runs after UnsubscribeVisit, when the page no longer hears of changes to the collection. Only
  // the page's panels are removed; the data stays in the view model and is added again at the next
  // visit.
  for (const auto& data : _editorPageVM->NonModalData()) _panels->RemoveNonModal(data);
  titleBarControl->SetIsBackButtonVisible(false);
  // Write access is given up before the synchronisation of the same project is triggered below.
  WorkspaceKernelInterop::ChangeAccessToReadOnlyForCurrentProject();
  auto sync = Sync::SyncController::Instance();
  if (auto id = WorkspaceKernelInterop::CurrentProjectID(); id && sync) sync->TriggerSyncForProject(*id);
  // A file waiting for the controls goes to the page shown now.
  ReleaseUIAvailableWaiters();
}

// ---- What one visit wires ----

void EditorPage::SubscribeVisit() {
  // To be called once per visit. Whatever is added here lasts until UnsubscribeVisit; calling this
  // twice in between would run each handler twice.
  auto& vm = *_editorPageVM;
  auto add = [this](Subscription s) { _visitSubscriptions.push_back(std::move(s)); };
  add(vm.OverlayVM()->UIConfigurationChanged.Subscribe([this] { UpdateNavigationBarEnabledState(); }));
  InstallWindowKeyHandler();
  add(vm.OpenMenuBarPopover.Subscribe([this](auto viewModel) { OnOpenMenuBarPopoverRequested(std::move(viewModel)); }));
  add(vm.UIInteractionsAvailabilityChanged.Subscribe([this](bool value) { SetUIInteractionsAvailability(value); }));
  // Two sources feed the same reported value, so the one that reported last counts.
  add(vm.ProgressTracker()->IsUIAvailableChanged.Subscribe([this](bool value) { SetUIInteractionsAvailability(value); }));
  add(vm.TemporaryUIInteractionsAvailabilityChanged.Subscribe([this](bool value) {
    // The overlay gets the opposite value: interactions switched off for the time being (false)
    // mean that area selection is on (true).
    SetUIInteractionsAvailabilityTemporarily(value);
    Overlay->UpdateUIForAreaSelectionWithPen(!value);
  }));
  add(vm.PopoverDataChanged.Subscribe([this](const auto& oldData, const auto& newData) { _popovers->OnPopoverDataChanged(oldData, newData); }));
  add(vm.NonModalData().VectorChanged.Subscribe([this](auto& collection, const auto& args) { _panels->OnNonModalDataCollectionChanged(collection, args); }));
  add(vm.ActiveEditorChanged.Subscribe([this](EditorType type) { OnActiveEditorChanged(type); }));
  // Without a drawings editor at the time of arrival these two subscriptions are left out for this
  // visit.
  if (auto drawings = vm.DrawingsOverlayVM() ? vm.DrawingsOverlayVM()->DrawingsEditor() : nullptr) {
    add(drawings->ExportRequested.Subscribe([this] { OnDrawingExportRequested(); }));
    add(drawings->ProjectionStateChanged.Subscribe([this](ModelCore::DrawingProjectionState state) { OnProjectionStateChanged(state); }));
  }
  auto importer = vm.Importer();
  add(importer->ImportAssemblyFolderAccesPermissionDialogRequired.Subscribe(
      [this](auto viewModel) { OnImportAssemblyFolderAccessPermissionDialogRequired(std::move(viewModel)); }));
  add(importer->ImportAssemblyDialogRequired.Subscribe([this](auto viewModel) { OnImportAssemblyDialogRequired(std::move(viewModel)); }));
  add(importer->ImportAssemblyFailed.Subscribe(
      [this](const std::string& title, const std::string& message) { OnImportAssemblyFailed(title, message); }));
  add(importer->ImportFailed.Subscribe([this](const ImportExport::Importer::ImportFailureInfo& info) { OnImportFailed(info); }));
  add(vm.DialogRequested.Subscribe([this](auto viewModel) { _panels->OnDialogRequested(std::move(viewModel)); }));
  add(vm.SyncConflictResolutionRequested.Subscribe([this] { OnSyncConflictResolutionRequested(); }));
  add(vm.SyncDownloadRequested.Subscribe([this] { OnSyncDownloadRequested(); }));
  add(vm.UserInteractivityChanged.Subscribe([this] { OnUserInteractivityChanged(); }));
  // The sidebars' contents, at once for what their view models did while the page was away.
  _visitBindings.Bind(vm, "ItemsSidebarVM", [this] { UpdateItemsSidebarContent(); });
  _visitBindings.Bind(vm, "PropertiesSidebarVM", [this, &vm] {
    // The content is replaced only if the view model shown differs from the current one. With no
    // content and no view model both sides are null and nothing is done.
    if (const auto* shown = PropertiesSidebar->Content(); (shown ? shown->SidebarViewModel() : nullptr) != vm.PropertiesSidebarVM())
      UpdatePropertiesSidebarContent();
  });
  // After the notification: the visualization's buttons have changed their visibility by then.
  _visitBindings.Bind(vm, "IsInVisualization",
                      [this] { _lifetime.Post([this] { UpdateMenuLayout(window() ? window()->width() : width()); }); });
  add(vm.ContextMenuRequested.Subscribe([this](const ModelCore::MTContextMenuRequestedArgs& args) { OnContextMenuRequested(args); }));
  add(vm.ShowCommandSearchRequested.Subscribe(
      [this](const std::string& text, std::optional<ModelCore::CommandOpenFrom> from, Platform::AppModel::Point position) {
        OnShowCommandSearchRequested(text, from, position);
      }));
  add(vm.VisualizationGetStartedDialogRequested.Subscribe([this] { OnVisualizationGetStartedDialogRequested(); }));
  add(vm.DrawingGetStartedDialogRequested.Subscribe([this] { OnDrawingGetStartedDialogRequested(); }));
  add(vm.ToggleProjectSidebarRequested.Subscribe([this] { OnToggleProjectSidebarRequested(); }));
  add(vm.CaptureScreenShotRequested.Subscribe([this](bool transparent) { OnCaptureScreenShotRequested(transparent); }));
  add(RenderPanel->FakePointerPositionChanged.Subscribe([this](std::optional<QPointF> position) { OnFakePointerPositionChanged(position); }));
  // The window is remembered so that the filter is later removed from the very window it was
  // installed on, even if the page then belongs to another one.
  if ((_watchedWindow = window())) _watchedWindow->installEventFilter(this);
}

void EditorPage::UnsubscribeVisit() {
  // Clearing the bindings and the list destroys the subscriptions, and that ends them, so no
  // handler of this visit runs on a page that has been left.
  _visitBindings.Reset();
  _visitSubscriptions.clear();
  RemoveWindowKeyHandler();
  if (_watchedWindow) _watchedWindow->removeEventFilter(this);
  _watchedWindow = nullptr;
}

// Called only after the opening has finished, unlike SubscribeVisit. The sync controller, the sync
// menu and the sharing view model may each be missing, and their events are then left out.
void EditorPage::SubscribeSync() {
  auto add = [this](Subscription s) { _syncSubscriptions.push_back(std::move(s)); };
  if (auto controller = Sync::SyncController::Instance())
    add(controller->AppUpdateRequired.Subscribe([this] { OnSyncAppUpdateRequired(); }));
  if (auto syncMenu = _editorPageVM->SyncMenuVM()) {
    add(syncMenu->SyncTriggered.Subscribe([this](const std::optional<ModelCore::MTProjectID>&) { OnSyncTriggered(); }));
    add(syncMenu->AppUpdateRequested.Subscribe([this] { OnAppUpdateRequested(); }));
    // Conflicts and downloads can also be requested through the page's view model; SubscribeVisit
    // connects those events to the same handlers.
    add(syncMenu->ConflictResolutionRequested.Subscribe([this] { OnSyncConflictResolutionRequested(); }));
    add(syncMenu->DownloadRequested.Subscribe([this] { OnSyncDownloadRequested(); }));
  }
  if (auto sharing = _editorPageVM->SharingVM()) {
    add(sharing->FirstTimeSharingPublishBlockingFinished.Subscribe([this] { OnWebExportPublished(); }));
    add(sharing->SharingActionFailed.Subscribe([this] { OnSharingActionFailed(); }));
    add(sharing->WebExportPublishRequested.Subscribe([this] { OnWebExportPublishRequested(); }));
    add(sharing->WebExportUnpublishRequested.Subscribe([this] { OnWebExportUnpublishRequested(); }));
    add(sharing->AppUpdateRequested.Subscribe([this] { OnAppUpdateRequested(); }));
  }
}

// These subscriptions have a list of their own because they begin later than those of the visit
// and are ended first when the page is left.
void EditorPage::UnsubscribeSync() { _syncSubscriptions.clear(); }

}  // namespace Korvane::Editor
