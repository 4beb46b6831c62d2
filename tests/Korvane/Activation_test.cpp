/*
 * Drives the running application from outside (browser returns from sign-in, opened files, window
 * activation, login state changes, suspension, the admin menu gesture) and checks which page,
 * dialog, account and requests result. The fixture points the account service at a loopback server
 * and the browser at a fake launcher, and replaces the dashboard with a page that holds each file
 * import open until FinishAll. Services and environment values that shape the launch are set
 * before the application is made; a test then triggers an activation and processes events until
 * the expected state appears. Import records, launcher and environment are process-wide, so the
 * fixture resets them around each test.
 */
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>

#include <algorithm>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <string>
#include <vector>

#include "AppLogic/Account/AuthHelper.h"
#include "AppLogic/Account/UMSClient.h"
#include "AppLogic/Diagnostics/BreadCrumbCollector.h"
#include "AppLogic/Foundation/FeatureFlags.h"
#include "AppLogic/ImportExport/IFileImportHandler.h"
#include "Korvane/Account/AuthDialog.h"
#include "ModelCore/NativeCallLog.h"
#include "Platform/AppModel/DataProtectionProvider.h"
#include "Platform/AppModel/Launcher.h"
#include "TestSupport/FakeLauncher.h"
#include "TestSupport/LoopbackServer.h"
#include "UI.Controls/Dialogs/ConfirmDialog.h"
#include "tests/Korvane/AppTestFixture.h"

namespace Korvane::Testing {
namespace {

using Account::AuthDialog;
using Account::AuthSource;
using Account::AuthState;
using Platform::AppModel::ActivationKind;
using State = AuthDialog::AuthDialogState;

// A page that imports activated files, one import held open until the test lets it finish.
class ImportingPage : public StandInPage, public ImportExport::IFileImportHandler {
public:
  // One import as it looked when it began; pageShown is empty if the page was in no frame at that
  // moment.
  struct Import {
    std::string file;
    bool shouldShowDialog;
    std::string pageShown;
  };
  // Static because the page type's factory creates the pages, so a test holds no instance to ask.
  // The list outlives pages and applications and has to be cleared by hand.
  static inline std::vector<Import> imports;
  // One entry for each import still held open, oldest first.
  static inline std::deque<TaskCompletionSource<bool>> pending;

  // Records the import before suspending, so a test sees it as begun while it is still unfinished.
  // The source awaited is the one just added, as nothing runs between adding it and taking its
  // task.
  Task<void> HandleImportFileAsync(std::filesystem::path file, bool shouldShowDialog) override {
    auto* frame = GetFrame();
    imports.push_back({file.string(), shouldShowDialog, frame ? frame->CurrentSourcePageType() : ""});
    pending.emplace_back();
    co_await pending.back().Task();
  }
  // Takes each entry out before completing it, because completion can resume the importer, which
  // may begin the next file and add to the deque. The loop looks at the deque afresh each time and
  // so also finishes files begun that way.
  static void FinishAll() {
    while (!pending.empty()) {
      auto next = pending.front();
      pending.pop_front();
      next.TrySetResult(true);
    }
  }
};

// The welcome page stays first until somebody is signed in.
struct SignInOnboarding : FakeOnboarding {
  // Without an account manager nobody counts as signed in. Only the Welcome source is held back;
  // for other sources, or once a user exists, there is no further step and the dashboard is
  // reached.
  std::optional<Onboarding::OnboardingFlowStep> NextStep(Onboarding::OnboardingFlowStepSource source) override {
    auto manager = Account::AccountManager::Instance();
    const bool signedIn = manager && manager->CurrentUser();
    if (source == Onboarding::OnboardingFlowStepSource::Welcome && !signedIn) return Onboarding::OnboardingFlowStep::Tutorial;
    return std::nullopt;
  }
};

// Keeps the life cycle names in the order they arrive; the other breadcrumbs are left to the null
// collector.
struct RecordingCrumbs : Diagnostics::NullBreadCrumbCollector {
  std::vector<std::string> lifeCycle;
  void AddAppLifeCycleBreadcrumb(const std::string& name) override { lifeCycle.push_back(name); }
};

// Each test gets its own loopback server and fake browser. AppTest supplies the application, its
// launch helpers and the exit count.
class ActivationTest : public AppTest {
protected:
  // The service addresses are in the environment before a test makes its application, so a test
  // that wants no service must unset them before launching. The dashboard is registered after the
  // base set-up, so that the importing page is the one in force.
  void SetUp() override {
    AppTest::SetUp();
    setenv("KORVANE_BETA_UMS_API_URL", server.BaseUrl().c_str(), 1);
    setenv("KORVANE_BETA_ACCOUNT_PAGE_URL", "https://account.test", 1);
    browser = std::make_shared<Platform::AppModel::Fakes::FakeLauncher>();
    Platform::AppModel::Launcher::SetCurrent(browser);
    Platform::UI::Frame::RegisterPageType(App::kDashboardPage, [] { return new ImportingPage(); });
    ImportingPage::imports.clear();
    ImportingPage::pending.clear();
  }
  // Order matters: a request handler may still be held and an import still suspended when a test
  // ends early. Both are let go before the base class tears down what they use.
  void TearDown() override {
    server.Release();
    ImportingPage::FinishAll();
    AppTest::TearDown();
    unsetenv("KORVANE_BETA_UMS_API_URL");
    unsetenv("KORVANE_BETA_ACCOUNT_PAGE_URL");
    Platform::AppModel::Launcher::SetCurrent(nullptr);
  }

  // The onboarding flow is installed before the application is made, since the first page depends
  // on it. With nobody signed in, the flow keeps the welcome page in front.
  void LaunchOnWelcomePage() {
    App::StartupServices::Current().OnboardingFlow = std::make_shared<SignInOnboarding>();
    MakeApp();
    ASSERT_TRUE(Launch());
    ASSERT_EQ(CurrentPage(), App::kWelcomePage);
  }

  // Builds what the browser hands back after sign-in. The path carries the id 42 that the server
  // later sees as /auth/app/42; for the challenge "abc" and the source "SIGNUP" the text ends in
  // code_challenge=abc&source=SIGNUP.
  std::string ReturnUri(const std::string& challenge, const std::string& source = "login") {
    return "korvane://auth/app/42?code=the-code&code_challenge=" + challenge + "&source=" + source;
  }
  void Activate(const std::string& uri) { app->OnActivated({ActivationKind::Protocol, Shell::ApplicationExecutionState::Running, uri, {}}); }
  // The default state stands for files opened while the application runs; NotRunning makes the
  // activation itself start it.
  void ActivateFiles(std::vector<std::string> files, Shell::ApplicationExecutionState state = Shell::ApplicationExecutionState::Running) {
    app->OnFileActivated({ActivationKind::File, state, {}, std::move(files)});
  }
  // Presses a button the way a user can: only when it and everything around it is on screen.
  static void PressWhereVisible(QAbstractButton* button) {
    // A failed ASSERT leaves just this helper: the button is not clicked, but the calling test
    // goes on.
    ASSERT_TRUE(button->isVisible()) << button->objectName().toStdString() << " is not on screen";
    ASSERT_TRUE(button->isEnabled());
    button->click();
  }
  // Null means that no sign-in dialog is open; a dialog of another type gives null as well.
  AuthDialog* OpenAuthDialog() const {
    return dynamic_cast<AuthDialog*>(Platform::UI::ContentDialog::OpenDialogIn(app->MainWindow()));
  }
  // The files in the order their imports began, whether or not they have finished.
  std::vector<std::string> ImportedFiles() const {
    std::vector<std::string> files;
    for (const auto& import : ImportingPage::imports) files.push_back(import.file);
    return files;
  }

  Korvane::Testing::LoopbackServer server;
  // Shared with the process-wide launcher, so a test can read what would have been opened in the
  // browser.
  std::shared_ptr<Platform::AppModel::Fakes::FakeLauncher> browser;
};

// A service that accepts everything. The token exchange and the profile must name the same user,
// u42, which the tests later expect as the current user; other paths get an empty object.
void AnswerSignIn(const httplib::Request& request, httplib::Response& response) {
  if (request.path.starts_with("/auth/app/"))
    response.set_content(R"({"userId":"u42","refreshToken":"r1","accessToken":"a1","email":"e@x.test"})", "application/json");
  else if (request.path == "/profile-with-device")
    response.set_content(R"({"id":"u42","email":"e@x.test"})", "application/json");
  else
    response.set_content("{}", "application/json");
}

// The token exchange is held on the server so that the dialog's waiting state can be checked
// before the sign-in completes.
TEST_F(ActivationTest, ReturnOnTheWelcomePageWaitsExchangesSignsInAndMovesOn) {
  server.SetHandler([&](const httplib::Request& request, httplib::Response& response) {
    if (request.path.starts_with("/auth/app/")) server.Hold();  // the dialog is seen waiting meanwhile
    AnswerSignIn(request, response);
  });
  LaunchOnWelcomePage();
  // The challenge has to come from AuthHelper in this process: a return with an unknown challenge
  // is not exchanged, as the next test shows.
  const std::string challenge = Await(Account::AuthHelper::GenerateCodeChallenge());

  Activate(ReturnUri(challenge, "SIGNUP"));
  // Waits for the request as well as the dialog, so the exchange is known to be under way, and
  // held, when the state is checked.
  ASSERT_TRUE(ProcessEventsUntil([&] { return OpenAuthDialog() && server.RequestCount("/auth/app/42") == 1; }));
  EXPECT_EQ(OpenAuthDialog()->State(), State::RequestingAuthToken);
  EXPECT_TRUE(OpenAuthDialog()->progressRingGrid->isVisibleTo(OpenAuthDialog()));
  EXPECT_FALSE(OpenAuthDialog()->authPanel->isVisibleTo(OpenAuthDialog()));
  // Sign-up texts, and closable: a new user may still look around first.
  EXPECT_EQ(OpenAuthDialog()->PrimaryActionButton->text().toStdString(), "Sign up");
  EXPECT_TRUE(OpenAuthDialog()->SecondaryButton()->isVisibleTo(OpenAuthDialog()));

  server.Release();
  ASSERT_TRUE(ProcessEventsUntil([&] { return CurrentPage() == App::kDashboardPage; }));
  // Checked in two places: the window shows no sign-in dialog, and the application no longer keeps
  // one as its current login dialog.
  EXPECT_EQ(OpenAuthDialog(), nullptr);
  EXPECT_EQ(Shell::App::LoginDialog(), nullptr);
  EXPECT_EQ(Account::AccountManager::Instance()->CurrentUser()->UserID, "u42");
  const auto exchange = server.Requests().at(0);
  // The path with its question mark is 13 characters long, so the query must begin at 13 with the
  // code, followed directly by the verifier. If the verifier were missing, find would return npos
  // and the check would fail.
  EXPECT_EQ(exchange.Target.find("code=the-code&code_verifier="), std::string("/auth/app/42?").size());

  // The same kind of return elsewhere in the application is dropped: no dialog, no request.
  const std::string later = Await(Account::AuthHelper::GenerateCodeChallenge());
  const auto requests = server.Requests().size();
  // The challenge is newly issued and valid, so being on the dashboard is what makes the
  // application drop this return.
  Activate(ReturnUri(later));
  FlushDeferredDeletes();
  EXPECT_EQ(OpenAuthDialog(), nullptr);
  EXPECT_EQ(server.Requests().size(), requests);
  EXPECT_EQ(CurrentPage(), App::kDashboardPage);
}

// Whether the service refuses the code or the challenge is unknown here, the dialog the user
// opened stays open and usable, and nobody is signed in.
TEST_F(ActivationTest, AFailedOrForeignReturnLeavesTheDialogInItsSignInState) {
  struct Case {
    const char* name;
    // True when the challenge comes from AuthHelper, false when it is invented.
    bool issuedHere;
    // Token requests expected: one if the challenge is known, none if it is not, because the
    // return is then refused before reaching the service.
    std::size_t exchanges;
  };
  for (const Case& c : {Case{"code refused", true, 1}, Case{"challenge never issued", false, 0}}) {
    SCOPED_TRACE(c.name);
    server.SetHandler([](const httplib::Request&, httplib::Response& response) { response.status = 400; });
    LaunchOnWelcomePage();
    app->MainWindow()->findChild<QPushButton*>("LoginButton")->click();
    ASSERT_TRUE(ProcessEventsUntil([&] { return OpenAuthDialog() != nullptr; }));
    AuthDialog* dialog = OpenAuthDialog();
    const std::string challenge = c.issuedHere ? Await(Account::AuthHelper::GenerateCodeChallenge()) : "made-up";
    // Counted just before the activation, so requests from the launch or from an earlier round do
    // not matter.
    const auto before = server.Requests().size();

    Activate(ReturnUri(challenge));
    ASSERT_TRUE(ProcessEventsUntil([&] { return server.Requests().size() == before + c.exchanges && dialog->State() == State::AuthRequired; }));
    FlushDeferredDeletes();
    // The same dialog object: the return is handled in the dialog already open rather than in a
    // new one.
    EXPECT_EQ(OpenAuthDialog(), dialog);
    EXPECT_EQ(dialog->State(), State::AuthRequired);
    EXPECT_TRUE(dialog->authPanel->isVisibleTo(dialog));
    EXPECT_EQ(CurrentPage(), App::kWelcomePage);
    EXPECT_EQ(Account::AccountManager::Instance()->CurrentUser(), nullptr);
    // The next round launches again and must not find this round's dialog.
    App::DialogManager::DismissDialogs();
    FlushDeferredDeletes();
  }
}

// Follows one dialog that may not be closed through dismissal, a network error, a retry and a
// switch to sign-up, until a sign-in ends it.
TEST_F(ActivationTest, ANotClosableDialogStaysUntilSomebodySignsInAndSwitchesFlows) {
  LaunchOnWelcomePage();
  // The last argument says whether the user may close the dialog; with false, the cancel button is
  // hidden and DismissDialogs leaves the dialog open.
  auto shown = Shell::App::ShowLoginDialogIfNeeded(AuthSource::Login, AuthState::NormalLogout, false);
  ASSERT_TRUE(ProcessEventsUntil([&] { return OpenAuthDialog() != nullptr; }));
  AuthDialog* dialog = OpenAuthDialog();
  EXPECT_FALSE(dialog->SecondaryButton()->isVisibleTo(dialog));
  // A second caller waits for the dialog on screen rather than opening another.
  auto second = Shell::App::ShowLoginDialogIfNeeded(AuthSource::SignUp, AuthState::NetworkError, true);
  App::DialogManager::DismissDialogs();
  FlushDeferredDeletes();
  EXPECT_EQ(OpenAuthDialog(), dialog);
  EXPECT_FALSE(second.IsCompleted());

  // A network error shows the sign-in panel with its error and the try-again link beside it.
  Account::AccountManager::Instance()->LoginStateChanged.Raise(AuthState::NetworkError);
  FlushDeferredDeletes();
  ASSERT_EQ(OpenAuthDialog(), dialog);
  EXPECT_EQ(dialog->State(), State::NetworkError);
  EXPECT_TRUE(dialog->networkErrorLabel->isVisible());
  EXPECT_TRUE(dialog->authPanel->isVisible());
  // Trying again goes back to the sign-in panel and clears the error; the browser page opens only
  // with the next choice.
  PressWhereVisible(dialog->TryAgainButton);
  EXPECT_EQ(dialog->State(), State::AuthRequired);
  EXPECT_FALSE(dialog->TryAgainButton->isVisible());
  EXPECT_FALSE(dialog->networkErrorLabel->isVisible());

  // The link to the other flow opens the browser page; no try-again link while the user is there.
  PressWhereVisible(dialog->SecondaryActionButton);
  ASSERT_TRUE(ProcessEventsUntil([&] { return dialog->State() == State::AuthenticatingOnWeb; }));
  EXPECT_TRUE(dialog->authProgressPanel->isVisible());
  EXPECT_FALSE(dialog->TryAgainButton->isVisible());

  // Signs a user in without the service. This closes the dialog, and both callers' tasks complete,
  // the second one included.
  Account::AccountManager::Instance()->ForceLocalLoginUser(std::make_shared<Account::LoginUser>("u1", "e"));
  ASSERT_TRUE(ProcessEventsUntil([&] { return shown.IsCompleted() && second.IsCompleted(); }));
  EXPECT_EQ(OpenAuthDialog(), nullptr);
}

TEST_F(ActivationTest, ADamagedKeyFileIsReplacedAndTheSignInStarts) {
  LaunchOnWelcomePage();
  const auto key = Platform::AppModel::DataProtectionProvider::KeyFilePath();
  // The inner folder makes the key path a folder that is not empty, so removing a single file or
  // an empty folder would not clear the way for a new key.
  std::filesystem::create_directories(key / "inside");  // a folder where the key belongs
  auto shown = Shell::App::ShowLoginDialogIfNeeded(AuthSource::Login, AuthState::NormalLogout, true);
  ASSERT_TRUE(ProcessEventsUntil([&] { return OpenAuthDialog() != nullptr; }));
  AuthDialog* dialog = OpenAuthDialog();

  PressWhereVisible(dialog->PrimaryActionButton);
  ASSERT_TRUE(ProcessEventsUntil([&] { return dialog->State() == State::AuthenticatingOnWeb; }));
  // symlink_status does not follow links, so a link to some file would not pass as the new key
  // file.
  EXPECT_TRUE(std::filesystem::is_regular_file(std::filesystem::symlink_status(key)));
  EXPECT_EQ(exits, 0);
  App::DialogManager::DismissDialogs();
}

// Keeps a folder's entries as they are, root or not, while it lives (where the file system allows).
class ImmutableFolder {
public:
  // Sets the immutable attribute, which stops entries from being added, removed or renamed even by
  // root, unlike plain permissions. It needs privileges and file system support, so the command's
  // exit status decides Applied. The path stands in single quotes and must not contain one.
  explicit ImmutableFolder(std::filesystem::path folder) : _folder(std::move(folder)) {
    _applied = std::system(("chattr +i '" + _folder.string() + "' 2>/dev/null").c_str()) == 0;
  }
  // Lifts the attribute again, or the folder could not be removed afterwards. As a local of the
  // test body, the object goes before TearDown runs.
  ~ImmutableFolder() {
    if (_applied) std::system(("chattr -i '" + _folder.string() + "'").c_str());
  }
  bool Applied() const { return _applied; }

private:
  std::filesystem::path _folder;
  bool _applied = false;
};

// The key path is blocked and cannot be cleared, so sign-in cannot begin. The user must see the
// dialog's error instead of the application ending.
TEST_F(ActivationTest, AKeyThatCannotBeReplacedShowsTheDialogsErrorState) {
  LaunchOnWelcomePage();
  const auto key = Platform::AppModel::DataProtectionProvider::KeyFilePath();
  std::filesystem::create_directories(key);
  // Frozen after the folder at the key path exists, since the parent accepts no new entries from
  // here on.
  ImmutableFolder frozen(key.parent_path());
  if (!frozen.Applied()) GTEST_SKIP() << "the file system cannot keep a folder unchanged";
  auto shown = Shell::App::ShowLoginDialogIfNeeded(AuthSource::Login, AuthState::NormalLogout, true);
  ASSERT_TRUE(ProcessEventsUntil([&] { return OpenAuthDialog() != nullptr; }));
  AuthDialog* dialog = OpenAuthDialog();

  PressWhereVisible(dialog->PrimaryActionButton);
  // The dialog has one error state for both cases, so a key that cannot be written shows up as
  // NetworkError too.
  ASSERT_TRUE(ProcessEventsUntil([&] { return dialog->State() == State::NetworkError; }));
  EXPECT_TRUE(dialog->networkErrorLabel->isVisible());
  EXPECT_EQ(exits, 0);
  App::DialogManager::DismissDialogs();
}

// Each state must close whatever dialog is open and lead back to the welcome page; of the three,
// only the network error then shows the sign-in dialog.
TEST_F(ActivationTest, LoginStateChangesGoToTheWelcomePage) {
  struct Case {
    AuthState state;
    bool showsDialog;
  };
  for (const Case& c : {Case{AuthState::NormalLogout, false}, Case{AuthState::Unauthorized, false}, Case{AuthState::NetworkError, true}}) {
    SCOPED_TRACE(static_cast<int>(c.state));
    MakeApp();
    ASSERT_TRUE(Launch());
    ASSERT_EQ(CurrentPage(), App::kWelcomePage);
    // Leaves the welcome page first, otherwise the return to it could not be seen.
    app->RootFrame()->Navigate(App::kDashboardPage);
    auto other = Platform::UI::MakeDialog<UI::Controls::ConfirmDialog>("t", "m");
    auto shown = App::DialogManager::ShowAsync(other, App::DialogMode::Replace);

    Account::AccountManager::Instance()->LoginStateChanged.Raise(c.state);
    FlushDeferredDeletes();
    EXPECT_TRUE(shown.IsCompleted());
    EXPECT_EQ(CurrentPage(), App::kWelcomePage);
    auto* dialog = OpenAuthDialog();
    EXPECT_EQ(dialog != nullptr, c.showsDialog);
    if (dialog) {
      EXPECT_EQ(dialog->State(), State::NetworkError);
      EXPECT_TRUE(dialog->SecondaryButton()->isVisibleTo(dialog));  // closable
      App::DialogManager::DismissDialogs();
      FlushDeferredDeletes();
    }
  }
}

TEST_F(ActivationTest, ProfileRefreshOnActivationSurvivesTransientErrorsAndSignsOutOnRefusal) {
  // Atomic because the handler runs on a server thread while the test changes the value.
  std::atomic<int> profileStatus{200};
  server.SetHandler([&](const httplib::Request& request, httplib::Response& response) {
    if (request.path == "/profile-with-device" && profileStatus != 200) {
      response.status = profileStatus;
      return;
    }
    // At 401 the token refresh is refused as well, so the session cannot be renewed. At 400 only
    // the profile request fails, and the refresh path still answers normally.
    if (request.path == "/auth/refresh-token" && profileStatus == 401) {
      response.status = 401;
      return;
    }
    AnswerSignIn(request, response);
  });
  LaunchOnWelcomePage();
  Activate(ReturnUri(Await(Account::AuthHelper::GenerateCodeChallenge())));
  ASSERT_TRUE(ProcessEventsUntil([&] { return CurrentPage() == App::kDashboardPage; }));

  // A transient failure: still on the page, the dialog still open.
  profileStatus = 400;
  auto other = Platform::UI::MakeDialog<UI::Controls::ConfirmDialog>("t", "m");
  auto shown = App::DialogManager::ShowAsync(other, App::DialogMode::Replace);
  // Signing in may already have fetched the profile, so the wait is for one request more than the
  // count so far.
  const auto profiles = server.RequestCount("/profile-with-device");
  app->OnWindowActivated(Shell::CoreWindowActivationState::CodeActivated);
  ASSERT_TRUE(ProcessEventsUntil([&] { return server.RequestCount("/profile-with-device") == profiles + 1; }));
  FlushDeferredDeletes();
  EXPECT_EQ(CurrentPage(), App::kDashboardPage);
  // The unrelated dialog shows whether a sign-out happened: it stays open after the transient
  // error and is closed by the refusal below.
  EXPECT_FALSE(shown.IsCompleted());
  EXPECT_NE(Account::AccountManager::Instance()->CurrentUser(), nullptr);

  // The service refuses the session: signed out, back to the welcome page, which offers sign-in.
  profileStatus = 401;
  app->OnWindowActivated(Shell::CoreWindowActivationState::PointerActivated);
  ASSERT_TRUE(ProcessEventsUntil([&] { return CurrentPage() == App::kWelcomePage; }));
  EXPECT_TRUE(shown.IsCompleted());
  EXPECT_EQ(Account::AccountManager::Instance()->CurrentUser(), nullptr);
  auto* welcome = dynamic_cast<WelcomePage*>(app->RootFrame()->Content());
  ASSERT_NE(welcome, nullptr);
  EXPECT_TRUE(welcome->LoginSection->isVisibleTo(welcome));
}

// A network's own page can answer in place of the service. The reply is no error by status but
// cannot be read as an account answer, and must count neither as a refusal nor as a fatal error.
TEST_F(ActivationTest, AServiceAnsweringWithAPortalPageNeitherEndsTheApplicationNorSignsOut) {
  std::atomic<bool> portal{false};
  server.SetHandler([&](const httplib::Request& request, httplib::Response& response) {
    // Answers whatever the path and sets no error status, so the body alone tells the client that
    // something is wrong.
    if (portal) return response.set_content("<html>Accept the terms of the hotel network</html>", "text/html");
    AnswerSignIn(request, response);
  });
  LaunchOnWelcomePage();
  Activate(ReturnUri(Await(Account::AuthHelper::GenerateCodeChallenge())));
  ASSERT_TRUE(ProcessEventsUntil([&] { return CurrentPage() == App::kDashboardPage; }));

  portal = true;
  const auto profiles = server.RequestCount("/profile-with-device");
  app->OnWindowActivated(Shell::CoreWindowActivationState::CodeActivated);
  ASSERT_TRUE(ProcessEventsUntil([&] { return server.RequestCount("/profile-with-device") == profiles + 1; }));
  // Account tasks run one after the other: once a later one is done, the refresh has been handled.
  EXPECT_EQ(Await(Account::AccountManager::Instance()->GetSyncAccessToken()), std::nullopt);
  EXPECT_EQ(exits, 0);
  EXPECT_EQ(CurrentPage(), App::kDashboardPage);
  EXPECT_NE(Account::AccountManager::Instance()->CurrentUser(), nullptr);

  // The next start of the signed-in user syncs its properties with the same portal.
  const auto syncs = server.RequestCount("/users/u42/app-properties");
  // A second application takes over the signed-in user from the first, with the portal still
  // answering.
  MakeApp();
  ASSERT_TRUE(Launch());
  // Compared with greater-than because the number of property requests in one start is not fixed
  // here.
  ASSERT_TRUE(ProcessEventsUntil([&] { return server.RequestCount("/users/u42/app-properties") > syncs; }));
  EXPECT_EQ(Await(Account::AccountManager::Instance()->GetSyncAccessToken()), std::nullopt);
  EXPECT_EQ(exits, 0);
  ASSERT_NE(Account::AccountManager::Instance()->CurrentUser(), nullptr);
  EXPECT_EQ(Account::AccountManager::Instance()->CurrentUser()->UserID, "u42");
}

TEST_F(ActivationTest, WithoutAConfiguredServiceNothingIsSentAndSignInSaysItCannotReachIt) {
  // Unset before the launch, because SetUp has already put the addresses in place.
  unsetenv("KORVANE_BETA_UMS_API_URL");
  unsetenv("KORVANE_BETA_ACCOUNT_PAGE_URL");
  LaunchOnWelcomePage();
  EXPECT_FALSE(Account::AccountManager::Instance()->Client()->IsServiceAvailable());
  auto shown = Shell::App::ShowLoginDialogIfNeeded(AuthSource::Login, AuthState::NormalLogout, true);
  ASSERT_TRUE(ProcessEventsUntil([&] { return OpenAuthDialog() != nullptr; }));
  AuthDialog* dialog = OpenAuthDialog();
  PressWhereVisible(dialog->PrimaryActionButton);
  ASSERT_TRUE(ProcessEventsUntil([&] { return dialog->State() == State::NetworkError; }));
  EXPECT_TRUE(dialog->networkErrorLabel->isVisible());
  // The error appears without the browser having been opened.
  EXPECT_TRUE(browser->launched.empty());

  // A browser return still arriving is exchanged with nobody.
  Activate(ReturnUri(Await(Account::AuthHelper::GenerateCodeChallenge())));
  // Account tasks run in turn, so awaiting this one also means the return has been handled before
  // the server is checked for requests.
  EXPECT_EQ(Await(Account::AccountManager::Instance()->GetSyncAccessToken()), std::nullopt);
  EXPECT_TRUE(server.Requests().empty());
  EXPECT_EQ(Account::AccountManager::Instance()->CurrentUser(), nullptr);
  EXPECT_EQ(exits, 0);
  App::DialogManager::DismissDialogs();
}

TEST_F(ActivationTest, FileBatchesAreImportedOneAtATimeAndALaterBatchIsIgnoredMeanwhile) {
  App::StartupServices::Current().OnboardingFlow = std::make_shared<FakeOnboarding>();  // onboarding complete
  MakeApp();
  ASSERT_TRUE(Launch());
  ASSERT_EQ(CurrentPage(), App::kDashboardPage);

  // Of the four files, one.korva and three.korva are imported: notes.txt has another extension,
  // and Two.KORVA shows that upper case does not match. Only the first has begun, since its import
  // is still held.
  ActivateFiles({"/d/one.korva", "/d/Two.KORVA", "/d/notes.txt", "/d/three.korva"});
  ASSERT_EQ(ImportedFiles(), std::vector<std::string>{"/d/one.korva"});
  // Arrives while the first batch is unfinished and is dropped, not queued: it is missing from the
  // final list.
  ActivateFiles({"/d/second-batch.korva"});
  ImportingPage::FinishAll();
  // A second call covers a third file whose import begins only after the first call has returned.
  ImportingPage::FinishAll();
  EXPECT_EQ(ImportedFiles(), (std::vector<std::string>{"/d/one.korva", "/d/three.korva"}));
  EXPECT_FALSE(app->HasPendingFilesToImport());
  EXPECT_FALSE(ImportingPage::imports.at(0).shouldShowDialog);

  // Once the batch is done, the next activation is accepted.
  ActivateFiles({"/d/four.korva"});
  ImportingPage::FinishAll();
  EXPECT_EQ(ImportedFiles().back(), "/d/four.korva");
}

TEST_F(ActivationTest, WithoutAnOnboardingFlowASignedInUsersFilesAreImported) {
  // Until the onboarding flow exists a signed-in user counts as onboarded, as for the next page.
  App::StartupServices::Current().OnboardingFlow = nullptr;
  MakeApp();
  // The argument signs in a local user at launch, so the dashboard comes first even without an
  // onboarding flow.
  ASSERT_TRUE(Launch("-localLoginUser u1"));
  ASSERT_EQ(CurrentPage(), App::kDashboardPage);
  ActivateFiles({"/d/one.korva"});
  ImportingPage::FinishAll();
  EXPECT_EQ(ImportedFiles(), std::vector<std::string>{"/d/one.korva"});
}

// Files that arrive before the first page are kept until it is shown, then imported if the user is
// onboarded and discarded if not.
TEST_F(ActivationTest, FilesOfAColdStartAreImportedAfterTheFirstPageAndOnlyOnceOnboarded) {
  // Stops the launch inside storage set-up, when the root frame exists but no page has been chosen
  // yet.
  struct HeldStorage : FakeStorage {
    TaskCompletionSource<bool> ready;
    Task<void> Init(bool) override {
      co_await ready.Task();
    }
  };
  struct Case {
    const char* name;
    bool onboarded;
    std::vector<std::string> imported;
  };
  for (const Case& c : {Case{"onboarded", true, {"/d/a.korva"}}, Case{"new user", false, {}}}) {
    SCOPED_TRACE(c.name);
    ImportingPage::imports.clear();
    auto onboarding = std::make_shared<FakeOnboarding>();
    // A step still due from the dashboard marks the user as not yet onboarded.
    if (!c.onboarded) onboarding->dashboard = Onboarding::OnboardingFlowStep::Tutorial;
    auto storage = std::make_shared<HeldStorage>();
    App::StartupServices::Current().OnboardingFlow = onboarding;
    App::StartupServices::Current().WorkspaceStorage = storage;
    MakeApp();

    // The first launch is still preparing its first page when the file arrives.
    auto launched = app->OnLaunched({});
    ASSERT_TRUE(ProcessEventsUntil([&] { return app->RootFrame() != nullptr; }));
    ActivateFiles({"/d/a.korva"});
    FlushDeferredDeletes();
    EXPECT_TRUE(ImportingPage::imports.empty());
    // The file is remembered but not begun, because there is no page to import it yet.
    EXPECT_TRUE(app->HasPendingFilesToImport());

    storage->ready.TrySetResult(true);
    ASSERT_TRUE(ProcessEventsUntil([&] { return launched.IsCompleted(); }));
    ImportingPage::FinishAll();
    EXPECT_EQ(ImportedFiles(), c.imported);
    for (const auto& import : ImportingPage::imports) EXPECT_EQ(import.pageShown, App::kDashboardPage);
    // Nothing is left waiting in either case: the new user's file is dropped rather than kept for
    // later.
    EXPECT_FALSE(app->HasPendingFilesToImport());
  }

  // Started cold by the activation itself: the start-up sequence runs first.
  App::StartupServices::Current() = {};
  App::StartupServices::Current().OnboardingFlow = std::make_shared<FakeOnboarding>();
  ImportingPage::imports.clear();
  // Clears calls logged by the launches above, so that the entry point found below belongs to this
  // start.
  ModelCore::NativeCallLog::ResetForTesting();
  MakeApp();
  // No Launch call comes before this one; the activation has to run the start-up itself.
  ActivateFiles({"/d/b.korva"}, Shell::ApplicationExecutionState::NotRunning);
  ASSERT_TRUE(ProcessEventsUntil([&] { return !ImportingPage::imports.empty(); }));
  // The whole sequence ran, the component started, and the file waited for its first page.
  const auto calls = ModelCore::NativeCallLog::CallsForTesting();
  EXPECT_NE(std::find(calls.begin(), calls.end(), "MTKorvaAppEntryPoint.Run"), calls.end());
  EXPECT_EQ(ImportingPage::imports.at(0).pageShown, App::kDashboardPage);
}

TEST_F(ActivationTest, SuspensionAndResumptionFollowTheApplicationState) {
  MakeApp();
  ASSERT_TRUE(Launch());
  auto crumbs = std::make_shared<RecordingCrumbs>();
  Diagnostics::BreadCrumbCollector::SetInstance(crumbs);
  auto* application = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
  // Emits the signal directly, so no real window system is needed. Five changes give three crumbs:
  // a change that does not cross between suspended and running adds none.
  for (auto state : {Qt::ApplicationSuspended, Qt::ApplicationHidden, Qt::ApplicationActive, Qt::ApplicationInactive,
                     Qt::ApplicationSuspended})
    emit application->applicationStateChanged(state);
  EXPECT_EQ(crumbs->lifeCycle, (std::vector<std::string>{"OnSuspending", "OnResuming", "OnSuspending"}));
  // The collector is process-wide, so the recorder must not stay in place for later tests.
  Diagnostics::BreadCrumbCollector::SetInstance(nullptr);
}

TEST_F(ActivationTest, AdminMenuGestureOpensTheRegisteredMenuOnlyWhenTheFlagAllowsAndNoDialogIsOpen) {
  // Notes for each dialog it creates whether the request came from the editor page, so the length
  // of the list is the number of menus opened.
  struct FakeAdminMenu : App::IAdminMenuService {
    std::vector<bool> created;
    std::shared_ptr<App::IContentDialog> CreateAdminMenuDialog(bool onEditorPage) override {
      created.push_back(onEditorPage);
      return Platform::UI::MakeDialog<UI::Controls::ConfirmDialog>("admin", "");
    }
  };
  MakeApp();
  ASSERT_TRUE(Launch());
  ASSERT_NE(app->InputHooks(), nullptr);
  app->InputHooks()->AdminMenuRequested.Raise();  // nothing registered yet: nothing opens
  EXPECT_FALSE(App::DialogManager::IsDialogOpen());

  auto menu = std::make_shared<FakeAdminMenu>();
  // Registered after the launch, which works because the service is looked up when the gesture
  // arrives.
  App::StartupServices::Current().AdminMenu = menu;
  app->RootFrame()->Navigate(App::kEditorPage);
  app->InputHooks()->AdminMenuRequested.Raise();
  app->InputHooks()->AdminMenuRequested.Raise();  // a dialog is open now: ignored
  FlushDeferredDeletes();
  // The flag's value is not set by the test, so both outcomes are covered: enabled, the gesture
  // opens nothing.
  if (Foundation::FeatureFlags::IsEnabled(Foundation::FeatureFlags::designHistoryEarlyAccess)) {
    EXPECT_TRUE(menu->created.empty());
    EXPECT_FALSE(App::DialogManager::IsDialogOpen());
  } else {
    // A single true: two gestures made one menu, and it was told that the editor page was showing.
    EXPECT_EQ(menu->created, std::vector<bool>{true});
    EXPECT_TRUE(App::DialogManager::IsDialogOpen());
    App::DialogManager::DismissDialogs();
    FlushDeferredDeletes();
  }
}

}  // namespace
}  // namespace Korvane::Testing
