// A new user's first run, clicked through as the user does, in the real application against the
// real korvane-local-services program: Get started, the first-run dialog's pages, the tutorial's
// end, the sign-up in the (played) browser, the survey, then the same user's second home. A
// picture of every dialog page in both themes goes to KORVANE_SCREENSHOT_DIR (else the test's home).

#include <QComboBox>
#include <QGuiApplication>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include "AppLogic/Account/AccountManager.h"
#include "AppLogic/Account/RemoteProperties.h"
#include "AppLogic/App/NavigationHelper.h"
#include "AppLogic/Onboarding/OnboardingFlowController.h"
#include "AppLogic/Onboarding/OnboardingViewModel.h"
#include "Korvane/Account/AuthDialog.h"
#include "Korvane/Dashboard/LearnItemGrid.h"
#include "Korvane/Onboarding/OnboardingDialog.h"
#include "Korvane/Onboarding/OnboardingPages.h"
#include "Korvane/Onboarding/PostOnboardingSelectionDialog.h"
#include "Platform.UI/ApplicationStyle.h"
#include "Platform.UI/ContentDialog.h"
#include "Platform.UI/Texts.h"
#include "Platform.UI/UIHelper.h"
#include "TestSupport/FakeLauncher.h"
#include "TestSupport/FastForwardDispatcher.h"
#include "TestSupport/TemporaryFolder.h"
#include "UI.Controls/FlipViewWithoutUserControls.h"
#include "UI.Controls/TitleBarControl.h"
#include "tests/Korvane/Editor/EditorPageTestFixture.h"
#include "tests/Korvane/Editor/EditorScreenPicture.h"
#include "tests/Korvane/LocalServicesForApp.h"

namespace Korvane::Testing {
namespace {

using Account::AccountManager;
using Onboarding::OnboardingDialog;

class FirstRunWalkTest : public EditorPageAppTest, protected LocalServicesForApp {
protected:
  void SetUp() override {
    EditorPageAppTest::SetUp();
    shots = std::getenv("KORVANE_SCREENSHOT_DIR") ? std::filesystem::path(std::getenv("KORVANE_SCREENSHOT_DIR")) : home;
    StartService(home / "services");
  }
  void TearDown() override {
    Platform::UI::ApplicationStyle::SetRequestedTheme(App::ApplicationTheme::Light);
    App::StartupServices::Current().OnboardingFlow = nullptr;
    App::DialogManager::DismissDialogs();
    EndApplication();
    StopService();
    EditorPageAppTest::TearDown();
    ForgetServiceAddresses();
    for (const char* name : {"KORVANE_HOME", "XDG_DATA_HOME"}) unsetenv(name);
  }

  // The application as at process start on the home `folder` (its settings, designs and
  // single-instance socket its own), with the real onboarding flow and the browser recorded.
  void StartApplication(const std::filesystem::path& folder) {
    setenv("KORVANE_HOME", folder.c_str(), 1);
    std::filesystem::create_directories(folder / "xdg");
    setenv("XDG_DATA_HOME", (folder / "xdg").c_str(), 1);
    App::StartupServices::Current().WorkspaceStorage = std::make_shared<Workspace::WorkspaceStorageService>();
    App::StartupServices::Current().OnboardingFlow = std::make_shared<Onboarding::OnboardingFlowController>();
    MakeApp();
    // The pages' timers on a clock the test moves: the loader's seconds pass when asked.
    clock = std::make_shared<FastForwardDispatcher>(Dispatcher::Current());
    Dispatcher::SetCurrent(clock);
    const auto runtime = MakeRuntimeFolder(folder / "run");
    instance = std::make_unique<Platform::UI::SingleInstance>(
        Platform::UI::SingleInstance::FolderIn(QString::fromStdString(runtime.string())));
    ASSERT_TRUE(instance->TryBecomePrimary());
    handOver = instance->ActivationReceived.Subscribe(
        [this](const std::vector<std::string>& arguments) { app->OnActivationArgumentsReceived(arguments); });
    runtimeFolder = runtime;
    browser = std::make_shared<Platform::AppModel::Fakes::FakeLauncher>();
    Platform::AppModel::Launcher::SetCurrent(browser);
    ASSERT_TRUE(Launch());
    ASSERT_TRUE(ProcessEventsUntil([] { return Workspace::WorkspaceStorage::IsInitialized(); }));
    app->MainWindow()->resize(1300, 860);
    app->MainWindow()->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(app->MainWindow()));
  }
  // As the process ends: nothing of this home stays for the next.
  void EndApplication() {
    handOver.Reset();
    instance.reset();
    if (clock) Dispatcher::SetCurrent(clock->Inner());  // the application's own, which it ends
    clock.reset();
    page = nullptr;
    vm.reset();
    app.reset();
    FlushDeferredDeletes();
    ResetProcessState();
    ResetStorage();
    Editor::EditorPage::ResetForTesting();
    Dashboard::DashboardPage::ResetRememberedStateForTesting();
  }

  Platform::UI::Frame& Frame() { return *app->RootFrame(); }
  Platform::UI::ContentDialog* Shown() const { return Platform::UI::ContentDialog::OpenDialogIn(app->MainWindow()); }
  OnboardingDialog* FirstRun() const { return dynamic_cast<OnboardingDialog*>(Shown()); }
  // The dialog's page shown now (the strip keeps the pages left behind; one taken away is hidden).
  template <typename T>
  T* ShownPage() {
    auto* dialog = FirstRun();
    if (!dialog) return nullptr;
    QList<QWidget*> pages;
    for (auto* shown : dialog->flipView->_scrollViewer->widget()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
      if (!shown->isHidden()) pages.push_back(shown);
    const int index = dialog->flipView->SelectedIndex();
    return index >= 0 && index < pages.size() ? qobject_cast<T*>(pages[index]) : nullptr;
  }
  // The bar's place as the user reads it ("hidden" on the welcome page).
  std::string ProgressShown() const {
    auto* dialog = FirstRun();
    if (!dialog) return "no dialog";
    if (dialog->ProgressBar->isHidden()) return "hidden";
    return std::to_string(dialog->ProgressBar->value()) + " of " + std::to_string(dialog->ProgressBar->maximum());
  }
  void Settle() {
    for (int turn = 0; turn < 3; ++turn) {
      FinishAnimations(app->MainWindow());
      FlushDeferredDeletes();
    }
  }
  // The window in each theme: kept as `name`-light.png and -dark.png; the texts of `readable`
  // read against their background in both. Light before and after (a theme change restyles the
  // whole window, which the sanitizers make slow: two a picture).
  void Shoot(const std::string& name, std::vector<const QWidget*> readable = {}) {
    ASSERT_EQ(Platform::UI::ApplicationStyle::RequestedTheme(), App::ApplicationTheme::Light);
    for (auto theme : {App::ApplicationTheme::Light, App::ApplicationTheme::Dark}) {
      const bool dark = theme == App::ApplicationTheme::Dark;
      const std::string file = name + (dark ? "-dark.png" : "-light.png");
      SCOPED_TRACE(file);
      if (dark) Platform::UI::ApplicationStyle::SetRequestedTheme(theme);
      Settle();
      const QImage picture = EditorScreen::GrabWindow(*app->MainWindow());
      EXPECT_TRUE(picture.save(QString::fromStdString((shots / file).string()), "PNG"));
      for (const QWidget* widget : readable) {
        if (!widget || !widget->isVisible()) continue;
        EXPECT_EQ(EditorScreen::TextFaults(picture.copy(EditorScreen::AreaIn(*app->MainWindow(), *widget))),
                  std::vector<std::string>{})
            << widget->objectName().toStdString();
      }
    }
    Platform::UI::ApplicationStyle::SetRequestedTheme(App::ApplicationTheme::Light);
    Settle();
  }
  // The browser on the account page it was sent to: the form filled in and sent; its return
  // address reaches the application through a second launch.
  void SignInOnTheWeb(const httplib::Params& fields) {
    ASSERT_TRUE(ProcessEventsUntil([&] { return browser->launched.size() > launches; }));
    launches = browser->launched.size();
    AccountPage page = Open(browser->launched.back());
    const std::string returnAddress = Submit(page, fields);
    ASSERT_EQ(returnAddress.rfind("korvane://auth/app/", 0), 0u) << returnAddress;
    LaunchSecondInstance(runtimeFolder, returnAddress);
  }

  std::filesystem::path shots;
  std::shared_ptr<FastForwardDispatcher> clock;
  std::filesystem::path runtimeFolder;
  std::unique_ptr<Platform::UI::SingleInstance> instance;
  Subscription handOver;
  std::shared_ptr<Platform::AppModel::Fakes::FakeLauncher> browser;
  std::size_t launches = 0;
};

TEST_F(FirstRunWalkTest, ANewUsersFirstRunThenTheSameUsersSecondHomeScreen) {
  // The walk's pictures are the window system's; offscreen the same pages are tested by their own.
  if (QGuiApplication::platformName() != QLatin1String("xcb")) GTEST_SKIP() << "a walk in a real window";
  StartApplication(home);
  ASSERT_EQ(CurrentPage(), App::kWelcomePage);
  qobject_cast<WelcomePage*>(Frame().Content())->GetStartedButton->click();

  // The dialog over the tutorial's design: the welcome page, no bar.
  ASSERT_TRUE(ProcessEventsUntil([&] { return ShownPage<Onboarding::OnboardingWelcomeUserControl>() != nullptr; }));
  EXPECT_EQ(CurrentPage(), App::kEditorPage);
  EXPECT_EQ(ProgressShown(), "hidden");
  auto* welcome = ShownPage<Onboarding::OnboardingWelcomeUserControl>();
  Shoot("onboarding-1-welcome", {welcome->Title, welcome->Description, welcome->ContinueButton});
  QTest::keyClick(FirstRun(), Qt::Key_Escape);  // the user cannot close it
  EXPECT_NE(FirstRun(), nullptr);
  welcome->ContinueButton->click();

  // The device choice (1 of 10); pen and touch leads to the check (2 of 10), whose error a
  // mouse click shows; Back goes to the choice again.
  ASSERT_TRUE(ProcessEventsUntil([&] { return ShownPage<Onboarding::InputDeviceSelectorUserControl>() != nullptr; }));
  EXPECT_EQ(ProgressShown(), "1 of 10");
  auto* devices = ShownPage<Onboarding::InputDeviceSelectorUserControl>();
  Shoot("onboarding-2-device-choice", {devices->Title, devices->MouseButton, devices->PenAndTouchButton, devices->WacomButton});
  devices->PenAndTouchButton->click();
  ASSERT_TRUE(ProcessEventsUntil([&] { return ShownPage<Onboarding::PenAndTouchVerificationUserControl>() != nullptr; }));
  EXPECT_EQ(ProgressShown(), "2 of 10");
  auto* check = ShownPage<Onboarding::PenAndTouchVerificationUserControl>();
  Settle();
  Shoot("onboarding-3-pen-and-touch-check", {check->Title, check->Information, check->PenTap, check->FingerTap, check->BackButton});
  QTest::mouseClick(check->PenArea, Qt::LeftButton);
  ASSERT_TRUE(ProcessEventsUntil([&] { return check->ErrorBox->isVisible(); }));
  Shoot("onboarding-3-pen-and-touch-check-error", {check->ErrorText, check->LearnMoreButton});
  check->BackButton->click();
  ASSERT_TRUE(ProcessEventsUntil([&] { return ShownPage<Onboarding::InputDeviceSelectorUserControl>() != nullptr; }));
  EXPECT_EQ(ProgressShown(), "1 of 10");

  // Mouse: the loader (3 of 10), which ends the dialog once its seconds have passed (held
  // meanwhile, so that its pictures are taken first however slowly).
  clock->Hold(true);
  ShownPage<Onboarding::InputDeviceSelectorUserControl>()->MouseButton->click();
  ASSERT_TRUE(ProcessEventsUntil([&] { return ShownPage<Onboarding::OnboardingFakeLoaderUserControl>() != nullptr; }));
  EXPECT_EQ(ProgressShown(), "3 of 10");
  auto* loader = ShownPage<Onboarding::OnboardingFakeLoaderUserControl>();
  Shoot("onboarding-4-loader", {loader->Title, loader->Description, loader->Duration});
  EXPECT_NE(FirstRun(), nullptr);
  clock->AdvanceBy(6000);
  clock->Hold(false);
  ASSERT_TRUE(ProcessEventsUntil([&] { return FirstRun() == nullptr; }));

  // The tutorial runs with the mouse; done, it ends with the congratulations (8 of 10).
  auto editor = qobject_cast<Editor::EditorPage*>(Frame().Content());
  ASSERT_NE(editor, nullptr);
  auto tutorial = editor->GetEditorPageViewModel()->OnboardingVM();
  ASSERT_TRUE(ProcessEventsUntil([&] { return tutorial->IsOnboardingActive(); }));
  EXPECT_EQ(tutorial->StartedWith()->ModelingSetup, ModelCore::ModelingSetupEnum::KeyboardAndMouse);
  tutorial->Finish(ModelCore::OnboardingFinishType::Done);
  ASSERT_TRUE(ProcessEventsUntil([&] { return ShownPage<Onboarding::OnboardingCongratsUserControl>() != nullptr; }));
  EXPECT_EQ(ProgressShown(), "8 of 10");
  auto* congrats = ShownPage<Onboarding::OnboardingCongratsUserControl>();
  Shoot("onboarding-5-congratulations", {congrats->Title, congrats->Subtitle, congrats->Description, congrats->ContinueButton});
  congrats->ContinueButton->click();

  // The editor asks to sign up; the local account page makes the account.
  Account::AuthDialog* prompt = nullptr;
  ASSERT_TRUE(ProcessEventsUntil([&] { return (prompt = dynamic_cast<Account::AuthDialog*>(Shown())) != nullptr; }));
  EXPECT_EQ(prompt->PrimaryActionButton->text(), Platform::UI::Tr("Account.BrowserAuth.signUp.Win"));
  Shoot("onboarding-6-sign-up-prompt", {prompt->PrimaryActionButton});
  prompt->PrimaryActionButton->click();
  SignInOnTheWeb({{"email", "eve@example.test"}, {"name", "Eve"}, {"password", "correct horse"}});
  ASSERT_FALSE(HasFatalFailure());

  // Signed up, the editor shows the survey (9 of 10): each question comes as the one before is answered.
  ASSERT_TRUE(ProcessEventsUntil([&] { return ShownPage<Onboarding::OnboardingSurveyUserControl>() != nullptr; }));
  auto manager = AccountManager::Instance();
  ASSERT_TRUE(manager->CurrentUser());
  const int user = std::stoi(manager->CurrentUser()->UserID);
  EXPECT_EQ(CurrentPage(), App::kEditorPage);
  EXPECT_EQ(ProgressShown(), "9 of 10");
  auto* survey = ShownPage<Onboarding::OnboardingSurveyUserControl>();
  EXPECT_FALSE(survey->Work3DUsageBlock->isVisible());
  EXPECT_FALSE(survey->FinishButton->isEnabled());
  Shoot("onboarding-7-survey", {survey->Title, survey->Subtitle, survey->AppUsageQuestion});
  survey->AppUsageAnswers[0]->click();  // professional
  ASSERT_TRUE(ProcessEventsUntil([&] { return survey->Work3DUsageBlock->isVisible(); }));
  EXPECT_FALSE(survey->CompanyScopeBlock->isVisible());
  survey->Work3DUsageQuestion->setCurrentIndex(0);  // me
  ASSERT_TRUE(ProcessEventsUntil([&] { return survey->CompanyScopeBlock->isVisible(); }));
  EXPECT_FALSE(survey->HeardAboutUsBlock->isVisible());
  survey->CompanyScopeQuestion->setCurrentIndex(
      survey->CompanyScopeQuestion->findText(QString::fromStdString(Onboarding::OnboardingSurveyViewModel::GetCompanyScopeTypeString(
          Account::SurveyCompanyScopeAnswers::Manufacturing))));
  ASSERT_TRUE(ProcessEventsUntil([&] { return survey->HeardAboutUsBlock->isVisible(); }));
  EXPECT_FALSE(survey->FinishButton->isEnabled());
  survey->HeardAboutUsQuestion->setCurrentIndex(0);
  ASSERT_TRUE(survey->FinishButton->isEnabled());
  Shoot("onboarding-7-survey-answered", {survey->Work3DUsageBlock, survey->CompanyScopeBlock, survey->HeardAboutUsBlock,
                                         survey->FinishButton});
  survey->FinishButton->click();

  // Then the get-started dialog, seen once closed; back, the dashboard.
  Onboarding::PostOnboardingSelectionDialog* getStarted = nullptr;
  ASSERT_TRUE(ProcessEventsUntil(
      [&] { return (getStarted = dynamic_cast<Onboarding::PostOnboardingSelectionDialog*>(Shown())) != nullptr; }));
  Shoot("onboarding-8-get-started", {getStarted->NotNowButton});
  getStarted->NotNowButton->click();
  ASSERT_TRUE(ProcessEventsUntil([&] { return Shown() == nullptr && editor->titleBarControl->IsBackButtonVisible(); }));
  auto back = editor->GoBackToDashboardPage();
  ASSERT_TRUE(ProcessEventsUntil([&] { return back.IsCompleted() && CurrentPage() == App::kDashboardPage; }));
  EXPECT_EQ(Shown(), nullptr);

  // The service keeps what this home did for the user.
  ASSERT_TRUE(Await(manager->SyncAppProperties()));
  const auto stored = StoredAppProperties(user);
  ASSERT_TRUE(stored.is_object()) << stored.dump();
  EXPECT_EQ(stored["onboarding_win_mouse_completed"], true);
  EXPECT_EQ(stored["onboarding_win_pencil_completed"], false);
  EXPECT_EQ(stored["segmentation_work_completed"], true);
  EXPECT_EQ(stored["windows_get_started_prompt_seen"], true);
  EXPECT_EQ(stored["segmentation_v2_download_intent"], "professional");
  EXPECT_EQ(stored["segmentation_v2_use_at_work"], "me");
  EXPECT_EQ(stored["segmentation_v2_company_design"], "manufactured_products");
  EXPECT_TRUE(stored["segmentation_v2_finished_at"].is_string());

  // A second home of the same user: its log-in leads straight to the dashboard.
  EndApplication();
  TemporaryFolder second("korvane-second-home");
  StartApplication(second.Path());
  ASSERT_EQ(CurrentPage(), App::kWelcomePage);
  app->MainWindow()->findChild<QPushButton*>("LoginButton")->click();
  ASSERT_TRUE(ProcessEventsUntil([&] { return (prompt = dynamic_cast<Account::AuthDialog*>(Shown())) != nullptr; }));
  prompt->PrimaryActionButton->click();
  launches = 0;
  SignInOnTheWeb({{"email", "eve@example.test"}, {"password", "correct horse"}});
  ASSERT_FALSE(HasFatalFailure());
  ASSERT_TRUE(ProcessEventsUntil([&] {
    auto signedIn = AccountManager::Instance()->CurrentUser();
    return signedIn && CurrentPage() == App::kDashboardPage;
  }));
  for (int turn = 0; turn < 3; ++turn) Settle();
  EXPECT_EQ(Shown(), nullptr);
  EXPECT_TRUE(App::StartupServices::Current().OnboardingFlow->HasCompletedOnboarding());

  // The learn card "Take the tour again" opens the dialog at the device choice, without a bar.
  auto* dashboard = qobject_cast<Dashboard::DashboardPage*>(Frame().Content());
  ASSERT_NE(dashboard, nullptr);
  Await(dashboard->HandleNavMenuItemClick(Dashboard::DashboardTab::Recents));
  Settle();
  auto* whatsNew = dashboard->ShownRecentsTab()->WhatsNewGrid;
  QModelIndex tour;
  for (int row = 0; row < whatsNew->model()->rowCount(); ++row)
    if (auto item = whatsNew->ItemAt(whatsNew->model()->index(row, 0));
        item && item->Id == Dashboard::DashboardContentItem::ItemId::NewUpdates1_Windows)
      tour = whatsNew->model()->index(row, 0);
  ASSERT_TRUE(tour.isValid());
  whatsNew->scrollTo(tour);
  QTest::mouseClick(whatsNew->viewport(), Qt::LeftButton, {}, whatsNew->visualRect(tour).center());
  ASSERT_TRUE(ProcessEventsUntil([&] { return ShownPage<Onboarding::InputDeviceSelectorUserControl>() != nullptr; }));
  EXPECT_EQ(CurrentPage(), App::kEditorPage);
  EXPECT_EQ(ProgressShown(), "hidden");
  Shoot("onboarding-9-tour-again-device-choice", {ShownPage<Onboarding::InputDeviceSelectorUserControl>()->Title});
  // A manual run ends with the choice.
  ShownPage<Onboarding::InputDeviceSelectorUserControl>()->MouseButton->click();
  ASSERT_TRUE(ProcessEventsUntil([&] { return FirstRun() == nullptr; }));
  EndApplication();
}

}  // namespace
}  // namespace Korvane::Testing
