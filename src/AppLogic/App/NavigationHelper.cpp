/*
 * Maps each way of moving through the application to one Navigate call on the given frame: a page
 * name plus a parameter whose type tells the page why it was opened. The editor page alone can
 * receive six different types. Because std::any is matched by exact type, changing a parameter's
 * type here means changing the page that reads it. The results of Navigate are not looked at.
 */
#include "AppLogic/App/NavigationHelper.h"

#include <memory>
#include <mutex>

#include "AppLogic/App/StartupServices.h"
#include "AppLogic/Onboarding/OnboardingDialogViewModel.h"
#include "AppLogic/Workspace/ImportedFileInfo.h"

namespace Korvane::App {

using Onboarding::OnboardingFlowStep;
using Onboarding::OnboardingFlowStepSource;

namespace {
// Guards g_importFilePicker, which is set and read through different calls.
std::mutex g_pickerMutex;
NavigationHelper::ImportFilePicker g_importFilePicker;

constexpr auto kNoTransition = NavigationTransition::Suppress;
}  // namespace

void NavigationHelper::SetImportFilePicker(ImportFilePicker picker) {
  std::lock_guard lock(g_pickerMutex);
  g_importFilePicker = std::move(picker);
}

void NavigationHelper::NavigateToDashboardTab(INavigationFrame& rootFrame, Dashboard::DashboardTab tab) {
  rootFrame.Navigate(kDashboardPage, tab, kNoTransition);
}

void NavigationHelper::NavigateToDashboardsLastOpenedTab(INavigationFrame& rootFrame) {
  rootFrame.Navigate(kDashboardPage, LastDashboardTab{}, kNoTransition);
}

void NavigationHelper::NavigateToUnopenableProjectDialog(INavigationFrame& rootFrame, ModelCore::MTProjectID projectID) {
  rootFrame.Navigate(kDashboardPage, UnopenableProject{std::move(projectID)}, kNoTransition);
}

void NavigationHelper::OpenEditor(INavigationFrame& rootFrame, OpenEditorSource source) {
  rootFrame.Navigate(kEditorPage, source, kNoTransition);
}

void NavigationHelper::OpenExistingDesign(INavigationFrame& rootFrame, ModelCore::MTProjectID projectID) {
  rootFrame.Navigate(kEditorPage, std::move(projectID), kNoTransition);
}

void NavigationHelper::OpenNewDesign(INavigationFrame& rootFrame, Analytics::DesignCreated::Reason createReason) {
  rootFrame.Navigate(kEditorPage, createReason, kNoTransition);
}

FireAndForget NavigationHelper::OpenImportedDesign(INavigationFrame& rootFrame, std::optional<std::filesystem::path> pickedFile) {
  // Has to be read before the pick below fills pickedFile, or a picked file would look like one
  // passed in.
  const bool isFilePickedFromApp = !pickedFile.has_value();
  if (isFilePickedFromApp) {
    ImportFilePicker picker;
    {
      std::lock_guard lock(g_pickerMutex);
      // Copied so that the lock is released before the wait for the user; holding it across
      // co_await would block SetImportFilePicker. The copy also keeps the callable alive while its
      // task runs, even if another picker is installed meanwhile.
      picker = g_importFilePicker;
    }
    if (!picker) co_return;
    pickedFile = co_await picker();
    if (!pickedFile) co_return;
  }
  rootFrame.Navigate(kEditorPage, Workspace::ImportedFileInfo{*pickedFile, isFilePickedFromApp}, kNoTransition);
}

void NavigationHelper::OpenOnboardingTutorials(INavigationFrame& rootFrame, Onboarding::OnboardingData onboardingData) {
  rootFrame.Navigate(kEditorPage, onboardingData, kNoTransition);
}

void NavigationHelper::NavigateToStep(INavigationFrame& frame, std::optional<OnboardingFlowStep> step,
                                      OnboardingFlowStepSource source) {
  // An empty step equals no enumerator, so it fails both tests and ends at the dashboard. The two
  // editor branches use the frame's default transition, unlike the other navigations here.
  if (source == OnboardingFlowStepSource::Welcome && step == OnboardingFlowStep::Tutorial) {
    frame.Navigate(kEditorPage, Onboarding::OnboardingData{});
    return;
  }
  if ((source == OnboardingFlowStepSource::Dashboard || source == OnboardingFlowStepSource::Overlay) &&
      step == OnboardingFlowStep::WorkSurvey) {
    frame.Navigate(kEditorPage, std::make_shared<Onboarding::OnboardingDialogViewModel>(
                                    Onboarding::OnboardingPageType::Survey, ModelCore::OnboardingTypeEnum::Initial,
                                    StartupServices::Current().OnboardingFlow));
    return;
  }
  // Every other pair of source and step lands here, for example Tutorial reached from the
  // Dashboard.
  NavigateToDashboardTab(frame, Dashboard::DashboardTab::Designs);
}

}  // namespace Korvane::App
