#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>

#include "AppLogic/Analytics/DesignEvents.h"
#include "AppLogic/App/INavigationFrame.h"
#include "AppLogic/Dashboard/DashboardTab.h"
#include "AppLogic/Onboarding/OnboardingData.h"
#include "AppLogic/Onboarding/OnboardingFlowStep.h"
#include "Core/Task.h"
#include "ModelCore/MTProjectID.h"

namespace Korvane::App {

// The page transitions of the application, each with the parameter that tells the destination
// what to do on arrival.
class NavigationHelper {
public:
  NavigationHelper() = delete;

  // Why the editor is opened without a design.
  enum class OpenEditorSource : std::int32_t {
    TutorialVideoFromLearn = 0,
    TutorialVideoFromGetStartedDialog = 1,
    VisualizationFromGetStartedDialog = 2,
  };
  // Asks the dashboard for the tab that was open last.
  struct LastDashboardTab {};
  // The design that could not be opened; the dashboard shows its cannot-open alert.
  struct UnopenableProject {
    ModelCore::MTProjectID ProjectID;
  };

  static void NavigateToDashboardTab(INavigationFrame& rootFrame, Dashboard::DashboardTab tab);
  static void NavigateToDashboardsLastOpenedTab(INavigationFrame& rootFrame);
  static void NavigateToUnopenableProjectDialog(INavigationFrame& rootFrame, ModelCore::MTProjectID projectID);
  static void OpenEditor(INavigationFrame& rootFrame, OpenEditorSource source);
  static void OpenExistingDesign(INavigationFrame& rootFrame, ModelCore::MTProjectID projectID);
  static void OpenNewDesign(INavigationFrame& rootFrame, Analytics::DesignCreated::Reason createReason);
  // Without a file, the application's own picker asks for one; cancelling it navigates nowhere.
  // The frame must outlive the pick.
  static FireAndForget OpenImportedDesign(INavigationFrame& rootFrame, std::optional<std::filesystem::path> pickedFile = {});
  static void OpenOnboardingTutorials(INavigationFrame& rootFrame, Onboarding::OnboardingData onboardingData);
  static void NavigateToStep(INavigationFrame& frame, std::optional<Onboarding::OnboardingFlowStep> step,
                             Onboarding::OnboardingFlowStepSource source);

  // The file-open picker restricted to the importable file types; answers none when cancelled.
  // Installed by the import side; without one, nothing can be picked.
  using ImportFilePicker = std::function<Task<std::optional<std::filesystem::path>>()>;
  static void SetImportFilePicker(ImportFilePicker picker);
};

}  // namespace Korvane::App
