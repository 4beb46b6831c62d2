/*
 * Checks which page, parameter and transition NavigationHelper sends to a frame, using a frame
 * that records each call instead of showing a page. The parameter travels as std::any, so the
 * tests cast it back to the exact type expected, and a different type fails the test. A table
 * covers where an onboarding step leads, and the last group covers importing a file that is either
 * given directly or chosen through a picker that may finish later.
 */
#include <gtest/gtest.h>

#include <any>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "AppLogic/App/NavigationHelper.h"
#include "AppLogic/Onboarding/OnboardingDialogViewModel.h"
#include "AppLogic/Workspace/ImportedFileInfo.h"
#include "Core/ManualDispatcher.h"

namespace Korvane::App {
namespace {

using Dashboard::DashboardTab;
using Onboarding::OnboardingFlowStep;
using Onboarding::OnboardingFlowStepSource;

// Navigate reports success every time, and the last page sent counts as the current one; before
// the first call that is an empty string.
struct RecordingFrame : INavigationFrame {
  struct Navigation {
    std::string page;
    std::any parameter;
    NavigationTransition transition;
  };
  bool Navigate(const std::string& page, std::any parameter, NavigationTransition transition) override {
    navigations.push_back({page, std::move(parameter), transition});
    return true;
  }
  std::string CurrentSourcePageType() const override { return navigations.empty() ? "" : navigations.back().page; }
  std::vector<Navigation> navigations;
};

TEST(NavigationHelperTest, EachOperationSendsItsParameterWithoutTransition) {
  RecordingFrame frame;
  NavigationHelper::NavigateToDashboardTab(frame, DashboardTab::Tutorials);
  NavigationHelper::NavigateToDashboardsLastOpenedTab(frame);
  NavigationHelper::NavigateToUnopenableProjectDialog(frame, ModelCore::MTProjectID{"p1"});
  NavigationHelper::OpenEditor(frame, NavigationHelper::OpenEditorSource::VisualizationFromGetStartedDialog);
  NavigationHelper::OpenExistingDesign(frame, ModelCore::MTProjectID{"p2"});
  NavigationHelper::OpenNewDesign(frame, Analytics::DesignCreated::Reason::Toolbar);
  NavigationHelper::OpenOnboardingTutorials(frame, Onboarding::OnboardingData{{}, ModelCore::ModelingSetupEnum::Wacom, true});

  // The checks below index by call order, so a call inserted above shifts them. ASSERT stops here
  // on a shorter list, which would otherwise be read past its end.
  ASSERT_EQ(frame.navigations.size(), 7u);
  for (const auto& navigation : frame.navigations) EXPECT_EQ(navigation.transition, NavigationTransition::Suppress);
  EXPECT_EQ(frame.navigations[0].page, kDashboardPage);
  EXPECT_EQ(std::any_cast<DashboardTab>(frame.navigations[0].parameter), DashboardTab::Tutorials);
  // The pointer form of any_cast gives null on a mismatch instead of throwing, so this checks the
  // type alone.
  EXPECT_TRUE(std::any_cast<NavigationHelper::LastDashboardTab>(&frame.navigations[1].parameter));
  EXPECT_EQ(std::any_cast<NavigationHelper::UnopenableProject>(frame.navigations[2].parameter).ProjectID.Value, "p1");
  EXPECT_EQ(frame.navigations[3].page, kEditorPage);
  EXPECT_EQ(std::any_cast<NavigationHelper::OpenEditorSource>(frame.navigations[3].parameter),
            NavigationHelper::OpenEditorSource::VisualizationFromGetStartedDialog);
  EXPECT_EQ(std::any_cast<ModelCore::MTProjectID>(frame.navigations[4].parameter).Value, "p2");
  EXPECT_EQ(std::any_cast<Analytics::DesignCreated::Reason>(frame.navigations[5].parameter),
            Analytics::DesignCreated::Reason::Toolbar);
  EXPECT_TRUE(std::any_cast<Onboarding::OnboardingData>(frame.navigations[6].parameter).SkipNavigationSteps);
}

// Step and source decide together. In these rows Tutorial reaches the editor from Welcome but not
// from Dashboard, and WorkSurvey reaches it from Dashboard and Overlay but not from Welcome. The
// other pairs, including those without a step, end on the Designs tab.
TEST(NavigationHelperTest, NavigateToStepTable) {
  using Source = OnboardingFlowStepSource;
  struct Case {
    const char* name;
    std::optional<OnboardingFlowStep> step;
    Source source;
    const char* page;
    // Picks the branch that checks the parameter below; any text other than "onboarding data" or
    // "survey" is checked as the Designs tab.
    const char* parameterKind;
  };
  const Case cases[] = {
      {"welcome tutorial", OnboardingFlowStep::Tutorial, Source::Welcome, kEditorPage, "onboarding data"},
      {"dashboard survey", OnboardingFlowStep::WorkSurvey, Source::Dashboard, kEditorPage, "survey"},
      {"overlay survey", OnboardingFlowStep::WorkSurvey, Source::Overlay, kEditorPage, "survey"},
      {"welcome survey", OnboardingFlowStep::WorkSurvey, Source::Welcome, kDashboardPage, "designs"},
      {"dashboard tutorial", OnboardingFlowStep::Tutorial, Source::Dashboard, kDashboardPage, "designs"},
      {"no step welcome", std::nullopt, Source::Welcome, kDashboardPage, "designs"},
      {"no step overlay", std::nullopt, Source::Overlay, kDashboardPage, "designs"},
      {"sign-up prompt", OnboardingFlowStep::SignUpPrompt, Source::Dashboard, kDashboardPage, "designs"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A new frame for each row keeps the count at exactly one navigation.
    RecordingFrame frame;
    NavigationHelper::NavigateToStep(frame, c.step, c.source);
    ASSERT_EQ(frame.navigations.size(), 1u);
    const auto& navigation = frame.navigations[0];
    EXPECT_EQ(navigation.page, c.page);
    std::string kind = c.parameterKind;
    if (kind == "onboarding data") {
      EXPECT_EQ(std::any_cast<Onboarding::OnboardingData>(navigation.parameter), Onboarding::OnboardingData{});
      // The tutorial route uses the Default transition, unlike the direct operations in the test
      // above, which suppress theirs.
      EXPECT_EQ(navigation.transition, NavigationTransition::Default);
    } else if (kind == "survey") {
      // any_cast needs the stored type exactly, so the model must have been passed as this
      // shared_ptr and not as a raw pointer or a pointer to const.
      auto model = std::any_cast<std::shared_ptr<Onboarding::OnboardingDialogViewModel>>(navigation.parameter);
      EXPECT_EQ(model->InitialPage(), Onboarding::OnboardingPageType::Survey);
      EXPECT_EQ(model->OnboardingType(), ModelCore::OnboardingTypeEnum::Initial);
    } else {
      EXPECT_EQ(std::any_cast<DashboardTab>(navigation.parameter), DashboardTab::Designs);
    }
  }
}

class OpenImportedDesignTest : public ::testing::Test {
protected:
  void SetUp() override { Dispatcher::SetCurrent(dispatcher); }
  void TearDown() override {
    // The picker outlives the test body, and some of the lambdas refer to its local variables, so
    // it must be cleared before anything can call it again.
    NavigationHelper::SetImportFilePicker({});
    dispatcher->RunUntilIdle();
    Dispatcher::SetCurrent(nullptr);
  }
  std::shared_ptr<ManualDispatcher> dispatcher = std::make_shared<ManualDispatcher>();
  RecordingFrame frame;
};

// The picker would return other.step, so both the count of 0 and the name part.stl show that it
// was not asked. A file handed in from outside is not marked as picked in the app.
TEST_F(OpenImportedDesignTest, AGivenFileSkipsThePicker) {
  int picks = 0;
  NavigationHelper::SetImportFilePicker([&]() -> Task<std::optional<std::filesystem::path>> {
    ++picks;
    return Task<std::optional<std::filesystem::path>>::FromResult(std::filesystem::path("other.step"));
  });
  NavigationHelper::OpenImportedDesign(frame, std::filesystem::path("part.stl"));
  EXPECT_EQ(picks, 0);
  ASSERT_EQ(frame.navigations.size(), 1u);
  auto info = std::any_cast<Workspace::ImportedFileInfo>(frame.navigations[0].parameter);
  EXPECT_EQ(info.File, "part.stl");
  EXPECT_FALSE(info.IsFilePickedFromApp);
}

TEST_F(OpenImportedDesignTest, PickedFileIsMarkedAndACancelledPickNavigatesNowhere) {
  // The pick stays pending at first, so OpenImportedDesign has to return without having navigated.
  TaskCompletionSource<std::optional<std::filesystem::path>> pick;
  NavigationHelper::SetImportFilePicker([&] { return pick.Task(); });
  NavigationHelper::OpenImportedDesign(frame);
  EXPECT_TRUE(frame.navigations.empty());
  // Setting the result resumes the import at once: the navigation is expected without running the
  // dispatcher in between.
  pick.SetResult(std::filesystem::path("picked.step"));
  ASSERT_EQ(frame.navigations.size(), 1u);
  EXPECT_TRUE(std::any_cast<Workspace::ImportedFileInfo>(frame.navigations[0].parameter).IsFilePickedFromApp);

  // An empty optional stands for a cancelled pick. The frame still holds the navigation from the
  // first import, so a count of 1 means that nothing was added.
  NavigationHelper::SetImportFilePicker(
      [] { return Task<std::optional<std::filesystem::path>>::FromResult(std::nullopt); });
  NavigationHelper::OpenImportedDesign(frame);
  EXPECT_EQ(frame.navigations.size(), 1u);

  NavigationHelper::SetImportFilePicker({});
  NavigationHelper::OpenImportedDesign(frame);  // nothing to pick with
  EXPECT_EQ(frame.navigations.size(), 1u);
}

}  // namespace
}  // namespace Korvane::App
