// Where each way in leads a user, by what the user's onboarding record holds: the real flow
// controller over the real record, with the real welcome page, dashboard and editor.

#include <QCoreApplication>
#include <QPushButton>

#include "AppLogic/Account/RemoteProperties.h"
#include "AppLogic/App/NavigationHelper.h"
#include "AppLogic/Onboarding/OnboardingDialogViewModel.h"
#include "AppLogic/Onboarding/OnboardingFlowController.h"
#include "Korvane/Account/AuthDialog.h"
#include "Korvane/Onboarding/OnboardingDialog.h"
#include "Korvane/Onboarding/PostOnboardingSelectionDialog.h"
#include "Platform.UI/ContentDialog.h"
#include "tests/Korvane/Editor/EditorPageTestFixture.h"

namespace Korvane::Testing {
namespace {

using Account::OnboardingFlowData;

enum class Entry { Launch, GetStarted, Dashboard, Editor };

struct RecordState {
  const char* name;
  bool signedIn;
  std::function<void(Account::RemoteProperties&)> write;  // over an empty record
  // What each way in shows: the page, and the dialog open over it.
  const char* launch;
  const char* getStarted;
  const char* dashboard;
  const char* editor;
};

void Everything(Account::RemoteProperties& remote) {
  auto data = remote.OnboardingData();
  data->SetDidCompleteWinMouseTutorial(true);
  data->SetDidCompleteWorkSurvey(true);
  data->SetHasSeenWinGetStartedPrompt(true);
}

const RecordState kStates[] = {
    {"NewUser", false, [](auto&) {},
     "WelcomePage", "EditorPage + first-run dialog: welcome", "DashboardPage + sign-up prompt", "EditorPage + sign-up prompt"},
    {"TutorialDone", false, [](auto& remote) { remote.OnboardingData()->SetDidCompleteWinPencilTutorial(true); },
     "DashboardPage + sign-up prompt", "DashboardPage + sign-up prompt", "DashboardPage + sign-up prompt",
     "EditorPage + sign-up prompt"},
    {"SignedInBeforeTheTutorial", true, [](auto&) {},
     "WelcomePage", "EditorPage + first-run dialog: welcome", "DashboardPage", "EditorPage + first-run dialog: survey 9/10"},
    {"SurveyDue", true, [](auto& remote) { remote.OnboardingData()->SetDidCompleteWinWacomTutorial(true); },
     "EditorPage + first-run dialog: survey 9/10", "DashboardPage", "DashboardPage",
     "EditorPage + first-run dialog: survey 9/10"},
    {"GetStartedPromptDue", true,
     [](auto& remote) {
       remote.OnboardingData()->SetDidCompleteWinMouseTutorial(true);
       remote.OnboardingData()->SetDidCompleteWorkSurvey(true);
     },
     "DashboardPage", "DashboardPage", "DashboardPage", "EditorPage + get-started dialog"},
    {"PromptSeen", true, Everything, "DashboardPage", "DashboardPage", "DashboardPage", "EditorPage"},
    // As the service's copy brings it from the user's other homes and editions.
    {"DoneElsewhere", true,
     [](auto& remote) {
       Account::AppProperties server;
       server.OnboardingMacOSTrackpadCompleted = true;
       server.SegmentationWorkCompleted = true;
       server.GetStartedPromptSeenMacOS = true;
       remote.UpdateFromAppProperties(server);
     },
     "DashboardPage", "DashboardPage", "DashboardPage", "EditorPage"},
};

class OnboardingRoutingTest : public EditorPageAppTest,
                              public ::testing::WithParamInterface<std::tuple<RecordState, Entry>> {
protected:
  void SetUp() override {
    EditorPageAppTest::SetUp();
    App::StartupServices::Current().OnboardingFlow = std::make_shared<Onboarding::OnboardingFlowController>();
  }
  void TearDown() override {
    // Without a flow nothing asks again as the dialogs go.
    App::StartupServices::Current().OnboardingFlow = nullptr;
    EditorPageAppTest::TearDown();
  }

  static void Write(const RecordState& state) {
    auto remote = Account::RemoteProperties::Current();
    ASSERT_NE(remote, nullptr);
    remote->Clear();
    state.write(*remote);
  }

  // The page shown and the dialog over it, as a user would name them.
  std::string Shown() const {
    std::string shown = CurrentPage();
    auto* dialog = Platform::UI::ContentDialog::OpenDialogIn(app->MainWindow());
    if (!dialog) return shown;
    if (auto* auth = dynamic_cast<Account::AuthDialog*>(dialog)) {
      Account::AuthDialog signUp(Account::AuthSource::SignUp, Account::AuthState::NormalLogout, false);
      return shown + (auth->PrimaryActionButtonText() == signUp.PrimaryActionButtonText() ? " + sign-up prompt" : " + log-in prompt");
    }
    if (dynamic_cast<Onboarding::PostOnboardingSelectionDialog*>(dialog)) return shown + " + get-started dialog";
    if (auto* firstRun = dynamic_cast<Onboarding::OnboardingDialog*>(dialog)) {
      const auto& vm = *firstRun->ViewModel();
      shown += " + first-run dialog: ";
      switch (vm.CurrentPage()->PageType()) {
        case Onboarding::OnboardingPageType::Welcome: shown += "welcome"; break;
        case Onboarding::OnboardingPageType::DeviceSelection: shown += "device choice"; break;
        case Onboarding::OnboardingPageType::Survey: shown += "survey"; break;
        default: shown += "another page"; break;
      }
      if (vm.IsProgressBarVisible())
        shown += " " + std::to_string(vm.Progress()) + "/" + std::to_string(Onboarding::OnboardingDialogViewModel::MaxProgress());
      return shown;
    }
    return shown + " + another dialog";
  }
  // The editor has arrived and answered its onboarding step.
  bool Settled() const {
    auto* editor = qobject_cast<Editor::EditorPage*>(app->RootFrame()->Content());
    return !editor || !editor->IsNavigatingToForTesting() || App::DialogManager::IsDialogOpen();
  }
};

// Each row's record, then each way in: the launch's first page; the welcome page's Get started;
// arriving at the dashboard; a new design in the editor. Other ways in start from a launch where
// nothing is asked (the welcome page signed out, the dashboard signed in, everything done).
TEST_P(OnboardingRoutingTest, EachWayInLeadsWhereTheRecordSays) {
  const auto& [state, entry] = GetParam();
  MakeApp();
  if (entry == Entry::Launch) {
    Write(state);
  } else {
    const std::function<void(Account::RemoteProperties&)> nothingAsked =
        state.signedIn ? Everything : +[](Account::RemoteProperties&) {};
    Write({"", false, nothingAsked, "", "", "", ""});
  }
  ASSERT_TRUE(Launch(state.signedIn ? "-localLoginUser u1" : ""));
  ASSERT_TRUE(ProcessEventsUntil([] { return Workspace::WorkspaceStorage::IsInitialized(); }));
  ASSERT_TRUE(ProcessEventsUntil([&] { return !CurrentPage().empty(); }));
  const char* expected = state.launch;
  if (entry != Entry::Launch) {
    ASSERT_TRUE(ProcessEventsUntil([&] { return Settled() && !App::DialogManager::IsDialogOpen(); }));
    Write(state);
    auto& frame = *app->RootFrame();
    switch (entry) {
      case Entry::GetStarted: {
        expected = state.getStarted;
        if (CurrentPage() != App::kWelcomePage) frame.Navigate(App::kWelcomePage);
        auto* welcome = qobject_cast<WelcomePage*>(frame.Content());
        ASSERT_NE(welcome, nullptr);
        welcome->GetStartedButton->click();
        break;
      }
      case Entry::Dashboard:
        expected = state.dashboard;
        if (CurrentPage() == App::kDashboardPage) frame.Navigate(App::kWelcomePage);
        App::NavigationHelper::NavigateToDashboardTab(frame, Dashboard::DashboardTab::Recents);
        break;
      case Entry::Editor:
        expected = state.editor;
        frame.Navigate(App::kEditorPage, Analytics::DesignCreated::Reason::Toolbar);
        break;
      case Entry::Launch: break;
    }
  }
  // A dialog comes on a later turn than its page: the answer is read once everything has arrived.
  ProcessEventsUntil([&] { return Settled() && Shown() == expected; });
  for (int turn = 0; turn < 3; ++turn) QCoreApplication::processEvents();
  EXPECT_EQ(Shown(), expected);
}

// Named in the test list by the row and the way in.
void PrintTo(const RecordState& state, std::ostream* os) { *os << state.name; }
void PrintTo(Entry entry, std::ostream* os) { *os << static_cast<int>(entry); }

std::string CaseName(const ::testing::TestParamInfo<std::tuple<RecordState, Entry>>& info) {
  static const char* const entries[] = {"Launch", "GetStarted", "Dashboard", "Editor"};
  return std::string(std::get<0>(info.param).name) + "_" + entries[static_cast<int>(std::get<1>(info.param))];
}

INSTANTIATE_TEST_SUITE_P(
    RecordStates, OnboardingRoutingTest,
    ::testing::Combine(::testing::ValuesIn(kStates),
                       ::testing::Values(Entry::Launch, Entry::GetStarted, Entry::Dashboard, Entry::Editor)),
    CaseName);

}  // namespace
}  // namespace Korvane::Testing
