// The whole sign-in against the real korvane-local-services program: the application opens the
// account page, the test plays the browser, and a second `korvane` launch hands the return
// address to the running application.
#include <QDir>
#include <QLabel>
#include <QListWidget>
#include <QProcess>
#include <QProcessEnvironment>
#include <QPushButton>
#include <httplib.h>
#include <sqlite3.h>

#include <regex>

#include "AppLogic/Account/KorvaErrorResponseException.h"
#include "AppLogic/Account/RemoteProperties.h"
#include "AppLogic/Account/UMSClient.h"
#include "AppLogic/AdminMenu/OnboardingAdminPageViewModels.h"
#include "AppLogic/Preferences/UserPreferences.h"
#include "Korvane/Account/AuthDialog.h"
#include "Korvane/Settings/AccountSettingsTab.h"
#include "Korvane/Settings/SettingsContentDialog.h"
#include "Platform.UI/SingleInstance.h"
#include "TestSupport/FakeLauncher.h"
#include "tests/Korvane/AppTestFixture.h"
#include "tests/Korvane/LocalServicesForApp.h"

namespace Korvane::Testing {
namespace {

using Account::AccountManager;

// The welcome page stays first until somebody is signed in.
struct SignInOnboarding : FakeOnboarding {
  std::optional<Onboarding::OnboardingFlowStep> NextStep(Onboarding::OnboardingFlowStepSource source) override {
    auto manager = AccountManager::Instance();
    const bool signedIn = manager && manager->CurrentUser();
    if (source == Onboarding::OnboardingFlowStepSource::Welcome && !signedIn) return Onboarding::OnboardingFlowStep::Tutorial;
    return std::nullopt;
  }
};

class LocalSignInTest : public AppTest, protected LocalServicesForApp {
protected:
  void SetUp() override {
    AppTest::SetUp();
    runtime = MakeRuntimeFolder(home / "run");
    StartService(home / "services");
  }
  void TearDown() override {
    StopService();
    instance.reset();
    AppTest::TearDown();
    ForgetServiceAddresses();
  }

  // The application as at process start, first of its user, with the browser recorded.
  void StartApplication() {
    App::StartupServices::Current().OnboardingFlow = std::make_shared<SignInOnboarding>();
    instance.reset();
    MakeApp();
    instance = std::make_unique<Platform::UI::SingleInstance>(
        Platform::UI::SingleInstance::FolderIn(QString::fromStdString(runtime.string())));
    ASSERT_TRUE(instance->TryBecomePrimary());
    handOver = instance->ActivationReceived.Subscribe(
        [this](const std::vector<std::string>& arguments) { app->OnActivationArgumentsReceived(arguments); });
    browser = std::make_shared<Platform::AppModel::Fakes::FakeLauncher>();
    Platform::AppModel::Launcher::SetCurrent(browser);
    ASSERT_TRUE(Launch());
  }

  void LaunchSecondInstance(const std::string& address) { LocalServicesForApp::LaunchSecondInstance(runtime, address); }

  // "Log in", then the dialog's link to sign up: the browser opens the local sign-up page; the
  // page's return address reaches the application through a second launch. On the dashboard after.
  void SignUp(const std::string& email, const std::string& name) {
    app->MainWindow()->findChild<QPushButton*>("LoginButton")->click();
    ASSERT_TRUE(ProcessEventsUntil([&] { return OpenAuthDialog() != nullptr; }));
    OpenAuthDialog()->SecondaryActionButton->click();
    ASSERT_TRUE(ProcessEventsUntil([&] { return !browser->launched.empty(); }));
    const std::string signUpAddress = browser->launched.back();
    EXPECT_NE(signUpAddress.find("/auth/app?code_challenge="), std::string::npos);
    EXPECT_NE(signUpAddress.find("&signup=true&beta=true"), std::string::npos);

    AccountPage page = Open(signUpAddress);
    EXPECT_NE(page.body.find("Create your Korvane account"), std::string::npos);
    const std::string returnAddress = Submit(page, {{"email", email}, {"name", name}, {"password", "correct horse"}});
    ASSERT_EQ(returnAddress.rfind("korvane://auth/app/", 0), 0u) << returnAddress;

    LaunchSecondInstance(returnAddress);
    ASSERT_TRUE(ProcessEventsUntil([&] {
      auto user = AccountManager::Instance()->CurrentUser();
      return user && user->SyncPermissions && CurrentPage() == App::kDashboardPage;
    }, 30'000));
  }

  Account::AuthDialog* OpenAuthDialog() const {
    return dynamic_cast<Account::AuthDialog*>(Platform::UI::ContentDialog::OpenDialogIn(app->MainWindow()));
  }

  std::filesystem::path runtime;
  std::unique_ptr<Platform::UI::SingleInstance> instance;
  Subscription handOver;
  std::shared_ptr<Platform::AppModel::Fakes::FakeLauncher> browser;
};

TEST_F(LocalSignInTest, ANewUserSignsUpKeepsAppPropertiesAcrossRestartsAndLogsOut) {
  StartApplication();
  ASSERT_EQ(CurrentPage(), App::kWelcomePage);

  SignUp("ann@example.test", "Ann");
  ASSERT_FALSE(HasFatalFailure());
  auto manager = AccountManager::Instance();
  EXPECT_EQ(manager->CurrentUser()->UserID, "1");
  EXPECT_EQ(manager->CurrentUser()->UserEmail, "ann@example.test");
  EXPECT_EQ(manager->CurrentUser()->SyncPermissions->ProjectSyncAllowed, true);  // from the profile
  EXPECT_EQ(OpenAuthDialog(), nullptr);

  // A finished tutorial goes to the service with the user's properties.
  Account::RemoteProperties::Current()->OnboardingData()->SetDidCompleteWinWacomTutorial(true);
  auto synced = Await(manager->SyncAppProperties());
  ASSERT_TRUE(synced);
  EXPECT_TRUE(synced->OnboardingWinWacomCompleted);

  // Another user's properties are refused.
  AccountPage other = Open(baseUrl + "/auth/app?code_challenge=" + std::string(43, 'A') + "&signup=true");
  Submit(other, {{"email", "bob@example.test"}, {"name", "Bob"}, {"password", "correct horse"}});
  try {
    Await(manager->Client()->PutAppProperties("2", Account::AppProperties{}, false));
    ADD_FAILURE() << "another user's properties were written";
  } catch (const Account::KorvaErrorResponseException& e) {
    EXPECT_EQ(e.StatusCode(), 403);
  }

  // Both processes restart: the stored sign-in still works (refreshed with the rotated token),
  // and the properties come back from the service after the local copy is gone.
  StopService();
  StartService();
  StartApplication();
  manager = AccountManager::Instance();
  ASSERT_TRUE(manager->CurrentUser());
  EXPECT_EQ(CurrentPage(), App::kDashboardPage);
  auto profile = Await(manager->GetProfile());
  EXPECT_EQ(profile, Account::AuthState::LoggedIn);
  Account::RemoteProperties::Current()->Clear();
  ASSERT_FALSE(Account::RemoteProperties::Current()->OnboardingData()->DidCompleteWinWacomTutorial());
  ASSERT_TRUE(Await(manager->SyncAppProperties()));
  EXPECT_TRUE(Account::RemoteProperties::Current()->OnboardingData()->DidCompleteWinWacomTutorial());
  EXPECT_EQ(SignInsOfUser(1), 1);

  // Logout ends the sign-in at the service too.
  Await(manager->LogOutCurrentUser());
  ASSERT_TRUE(ProcessEventsUntil([&] { return manager->CurrentUser() == nullptr; }));
  EXPECT_EQ(SignInsOfUser(1), 0);
}

// The account tab of the settings, signed in against the service: "Manage account" opens the
// browser signed in on the account page, which names the user; "Log out" ends the sign-in at the
// service and on this device, and goes back to the welcome page.
TEST_F(LocalSignInTest, TheAccountSettingsOpenTheAccountPageAndLogOut) {
  StartApplication();
  SignUp("cy@example.test", "Cy");
  ASSERT_FALSE(HasFatalFailure());
  auto manager = AccountManager::Instance();
  const int user = std::stoi(manager->CurrentUser()->UserID);
  auto settings = [&] {
    return qobject_cast<Settings::SettingsContentDialog*>(Platform::UI::ContentDialog::OpenDialogIn(app->MainWindow()));
  };
  // As the dashboard's settings row opens it.
  auto opening = App::DialogManager::ShowAsync(
      Settings::SettingsContentDialog::Create(nullptr, Settings::SettingsContentDialog::InvokedFrom::Dashboard), App::DialogMode::Skip);
  ASSERT_TRUE(ProcessEventsUntil([&] { return settings() != nullptr; }));
  emit settings()->NavMenu->itemClicked(settings()->AccountMenuItem);
  auto* tab = qobject_cast<Settings::AccountSettingsTab*>(settings()->ContentFrame->Content());
  ASSERT_NE(tab, nullptr);
  EXPECT_EQ(tab->EmailText->text(), "cy@example.test");

  // The browser gets the hand-off page with a one-time token in the fragment; its script posts it
  // and the service answers with a browser session on the account page.
  const std::size_t launches = browser->launched.size();
  tab->ManageAccountButton->click();
  ASSERT_TRUE(ProcessEventsUntil([&] { return browser->launched.size() > launches; }, 30'000));
  const std::string address = browser->launched.back();
  const auto hash = address.find("#token=");
  ASSERT_NE(hash, std::string::npos) << address;
  AccountPage handoff = Open(address.substr(0, hash));
  std::smatch formToken, redirect;
  ASSERT_TRUE(std::regex_search(handoff.body, formToken, std::regex(R"re(name="form_token" value="([^"]+)")re")));
  ASSERT_TRUE(std::regex_search(handoff.body, redirect, std::regex(R"re(name="redirect_url" value="([^"]*)")re")));
  httplib::Client client("127.0.0.1", port);
  client.set_read_timeout(std::chrono::seconds(60));
  auto posted = client.Post("/login/app", httplib::Params{{"form_token", formToken[1]}, {"redirect_url", redirect[1]},
                                                          {"token", address.substr(hash + 7)}});
  ASSERT_TRUE(posted && posted->status == 303) << (posted ? posted->body : "no answer");
  const std::string cookie = posted->get_header_value("Set-Cookie");
  ASSERT_FALSE(cookie.empty());
  auto account = client.Get(posted->get_header_value("Location"), {{"Cookie", cookie.substr(0, cookie.find(';'))}});
  ASSERT_TRUE(account && account->status == 200);
  EXPECT_NE(account->body.find("cy@example.test"), std::string::npos) << account->body;
  // The token was for one use.
  auto again = client.Post("/login/app", httplib::Params{{"form_token", formToken[1]}, {"redirect_url", redirect[1]},
                                                         {"token", address.substr(hash + 7)}});
  ASSERT_TRUE(again);
  EXPECT_NE(again->status, 303);

  ASSERT_EQ(SignInsOfUser(user), 1);
  tab->LogOutButton->click();
  ASSERT_TRUE(ProcessEventsUntil([&] { return manager->CurrentUser() == nullptr && CurrentPage() == App::kWelcomePage; }, 30'000));
  EXPECT_TRUE(ProcessEventsUntil([&] { return settings() == nullptr; }));
  EXPECT_EQ(SignInsOfUser(user), 0);
  // Nothing stored signs anybody in at the next start.
  StartApplication();
  EXPECT_EQ(AccountManager::Instance()->CurrentUser(), nullptr);
  EXPECT_EQ(CurrentPage(), App::kWelcomePage);
}

// The onboarding admin page against the service: a flag it sets is kept there. Reset again, it
// comes back at the next sync while the user-service page syncs normally (the service keeps a
// flag once true), and the reset holds only under Override, for this device and the service.
TEST_F(LocalSignInTest, AnOnboardingFlagResetOnTheAdminPageHoldsOnlyUnderOverride) {
  using Preferences::AdminUMSAppPropertiesSyncState;
  using Preferences::UserPreferences;
  StartApplication();
  SignUp("di@example.test", "Di");
  ASSERT_FALSE(HasFatalFailure());
  auto manager = AccountManager::Instance();
  auto remote = Account::RemoteProperties::Current();
  AdminMenu::OnboardingFlowAdminPageViewModel page(remote);
  auto flag = [&] { return remote->OnboardingData()->DidCompleteWinWacomTutorial(); };
  page.SetCurrentWindowsWacomTutorialCompleteState(AdminMenu::BoolState::Yes);
  ASSERT_TRUE(Await(manager->SyncAppProperties()));
  for (auto mode : {AdminUMSAppPropertiesSyncState::Yes, AdminUMSAppPropertiesSyncState::Override}) {
    SCOPED_TRACE(mode == AdminUMSAppPropertiesSyncState::Yes ? "Yes" : "Override");
    UserPreferences::SetAdminUMSSyncAppProperties(mode);
    page.SetCurrentWindowsWacomTutorialCompleteState(AdminMenu::BoolState::No);
    ASSERT_TRUE(Await(manager->SyncAppProperties()));  // as the menu's Close sends it
    EXPECT_EQ(flag(), mode == AdminUMSAppPropertiesSyncState::Yes);
  }
  // The service holds the reset: without the local copy, a sync reads it back unset.
  UserPreferences::SetAdminUMSSyncAppProperties(AdminUMSAppPropertiesSyncState::Yes);
  remote->Clear();
  ASSERT_TRUE(Await(manager->SyncAppProperties()));
  EXPECT_FALSE(flag());
}

}  // namespace
}  // namespace Korvane::Testing
