// A new user's first run, clicked through as the user does, in the real application against the
// real korvane-local-services program: Get started, the first-run dialog's pages, the tutorial's
// end, the sign-up in the (played) browser, the survey, then the same user's second home. A
// picture of every dialog page in both themes goes to KORVANE_SCREENSHOT_DIR (else the test's home).
// And the tutorial between them, walked by pointer with each side menu in each theme.

#include <algorithm>
#include <array>

#include <QComboBox>
#include <QGuiApplication>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QWindow>

#include "AppLogic/Account/AccountManager.h"
#include "AppLogic/Account/RemoteProperties.h"
#include "AppLogic/App/NavigationHelper.h"
#include "AppLogic/Onboarding/OnboardingFlowController.h"
#include "AppLogic/Onboarding/OnboardingViewModel.h"
#include "AppLogic/Overlay/InfoBubble/InfoBubbleViewModel.h"
#include "AppLogic/Overlay/OverlayViewModel.h"
#include "AppLogic/Preferences/UserPreferences.h"
#include "Korvane/Account/AuthDialog.h"
#include "Korvane/Dashboard/LearnItemGrid.h"
#include "Korvane/NonModals/OnboardingVideo.h"
#include "Korvane/Onboarding/OnboardingDialog.h"
#include "Korvane/Onboarding/OnboardingMenu.h"
#include "Korvane/Onboarding/OnboardingPages.h"
#include "Korvane/Onboarding/PostOnboardingSelectionDialog.h"
#include "Korvane/Overlay/InfoBubble/InfoBubble.h"
#include "Korvane/Overlay/NewSideMenu/SideMenuListItem.h"
#include "ModelCore.UI/RenderBodies.h"
#include "ModelCore.UI/RenderPanel.h"
#include "ModelCore/IMTModelEditor.h"
#include "Platform.UI/ApplicationStyle.h"
#include "Platform.UI/ContentDialog.h"
#include "Platform.UI/Texts.h"
#include "Platform.UI/UIHelper.h"
#include "TestSupport/FakeLauncher.h"
#include "TestSupport/FastForwardDispatcher.h"
#include "TestSupport/TemporaryFolder.h"
#include "UI.Controls/FlipViewWithoutUserControls.h"
#include "UI.Controls/KorvaButton.h"
#include "UI.Controls/TitleBarControl.h"
#include "tests/Korvane/Editor/EditorPageTestFixture.h"
#include "TestSupport/CadFixtures.h"
#include "tests/Korvane/Editor/EditorScreenPicture.h"
#include "tests/Korvane/LocalServicesForApp.h"

#include <BRepBndLib.hxx>
#include <BRepGProp.hxx>
#include <Bnd_Box.hxx>
#include <GProp_GProps.hxx>
#include <gp_Pnt.hxx>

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

// The tutorial walked through by pointer input in a real window, as a new user meets it after the
// first-run dialog, with each side menu in each theme: a picture of every step (to
// KORVANE_SCREENSHOT_DIR when set), the bubbles' and the menu's texts checked readable.
struct TutorialWalkCase {
  const char* name;
  bool newSideMenu;
  App::ApplicationTheme theme;
};
void PrintTo(const TutorialWalkCase& walk, std::ostream* out) { *out << walk.name; }

class TutorialWalkTest : public FirstRunWalkTest, public ::testing::WithParamInterface<TutorialWalkCase> {
protected:
  using Button = Onboarding::OnboardingSketchMenuButtons;
  using Confirm = Onboarding::OnboardingConfirmMenuButtons;

  void TearDown() override {
    watched.Reset();
    sketches.reset();
    tutorial.reset();
    FirstRunWalkTest::TearDown();
  }

  // The first-run dialog answered with the mouse: the tutorial runs in the editor.
  void StartTheTutorial() {
    StartApplication(home);
    ASSERT_FALSE(HasFatalFailure());
    // The editor page takes the side menu as it is made, on the first visit.
    Preferences::UserPreferences::SetNewSideMenuEnabled(GetParam().newSideMenu);
    Platform::UI::ApplicationStyle::SetRequestedTheme(GetParam().theme);
    ASSERT_EQ(CurrentPage(), App::kWelcomePage);
    qobject_cast<WelcomePage*>(Frame().Content())->GetStartedButton->click();
    ASSERT_TRUE(ProcessEventsUntil([&] { return ShownPage<Onboarding::OnboardingWelcomeUserControl>() != nullptr; }));
    ShownPage<Onboarding::OnboardingWelcomeUserControl>()->ContinueButton->click();
    ASSERT_TRUE(ProcessEventsUntil([&] { return ShownPage<Onboarding::InputDeviceSelectorUserControl>() != nullptr; }));
    ShownPage<Onboarding::InputDeviceSelectorUserControl>()->MouseButton->click();
    ASSERT_TRUE(ProcessEventsUntil([&] { return ShownPage<Onboarding::OnboardingFakeLoaderUserControl>() != nullptr; }));
    clock->AdvanceBy(6000);
    ASSERT_TRUE(ProcessEventsUntil([&] { return FirstRun() == nullptr; }));
    editor = qobject_cast<Editor::EditorPage*>(Frame().Content());
    ASSERT_NE(editor, nullptr);
    tutorial = editor->GetEditorPageViewModel()->OnboardingVM();
    ASSERT_TRUE(ProcessEventsUntil([&] { return tutorial->IsOnboardingActive(); }));
    panel = editor->GetRenderPanel();
    ASSERT_TRUE(ProcessEventsUntil([&] { return panel->DisplayedBodyCountForTesting() > 0; }));
    sketches = editor->GetEditorPageViewModel()->OverlayVM()->ModelEditor()->GetSketchStateHandler();
    ASSERT_NE(sketches, nullptr);
    watched = sketches->SketchStateChanged.Subscribe([this](ModelCore::SketchState state) { sketchState = state; });
  }

  // The block's top face: its middle and its extent along x and y.
  void FindTheTop() {
    std::vector<TopoDS_Shape> shapes;
    for (const ModelCore::RenderBody& body : panel->BodySource()->Bodies()) shapes.push_back(body.Shape);
    const TopoDS_Face face = CadFixtures::HighestFaceLookingUp(shapes);
    ASSERT_FALSE(face.IsNull());
    GProp_GProps props;
    BRepGProp::SurfaceProperties(face, props);
    top = props.CentreOfMass();
    Bnd_Box box;
    BRepBndLib::Add(face, box);
    double x0, y0, z0, x1, y1, z1;
    box.Get(x0, y0, z0, x1, y1, z1);
    topSize = {x1 - x0, y1 - y0};
  }
  // A point on the top, the given fractions of its extent from its middle.
  gp_Pnt OnTop(double x, double y) const { return gp_Pnt(top.X() + x * topSize[0], top.Y() + y * topSize[1], top.Z()); }

  QWidget* Window() const { return app->MainWindow(); }
  QPoint InWindow(const QWidget* widget) const { return widget->mapTo(Window(), widget->rect().center()); }
  // Clicks go to the window where the user clicks: whatever lies there takes them.
  void ClickAt(QPoint at) {
    QWindow* handle = Window()->windowHandle();
    QTest::mouseMove(handle, at);
    QTest::mouseClick(handle, Qt::LeftButton, {}, at);
  }
  std::optional<QPoint> OnScreen(const gp_Pnt& point) const {
    const auto at = panel->PanelPointForTesting(point.X(), point.Y(), point.Z());
    if (!at) return std::nullopt;
    return panel->mapTo(Window(), at->toPoint());
  }
  void ClickModel(const gp_Pnt& point) {
    const auto at = OnScreen(point);
    ASSERT_TRUE(at && Window()->rect().contains(*at));
    ClickAt(*at);
  }

  // The run's menu item with that label as the user sees it, in either side menu.
  QWidget* MenuItem(const char* key) const {
    const QString text = Platform::UI::Tr(key);
    for (auto* item : Window()->findChildren<Overlay::NewSideMenu::SideMenuListItem*>())
      if (item->isVisible() && item->accessibleName() == text) return item;
    for (auto* button : Window()->findChildren<UI::Controls::KorvaButton*>())
      if (button->isVisible() && button->accessibleName() == text) return button;
    return nullptr;
  }
  void Press(const char* key) {
    SCOPED_TRACE(key);
    ASSERT_TRUE(ProcessEventsUntil([&] { return MenuItem(key) != nullptr; }));
    Settle();  // slid into place
    QWidget* item = MenuItem(key);
    ASSERT_NE(item, nullptr);
    ClickAt(InWindow(item));
  }
  // The labels of the run's menu items, as shown.
  std::vector<const QWidget*> MenuLabels() const {
    std::vector<const QWidget*> labels;
    for (auto* item : Window()->findChildren<QWidget*>()) {
      if (!item->isVisible() || item->accessibleName().isEmpty()) continue;
      if (!qobject_cast<Overlay::NewSideMenu::SideMenuListItem*>(item) && !qobject_cast<UI::Controls::KorvaButton*>(item)) continue;
      for (auto* label : item->findChildren<QLabel*>())
        if (label->isVisible() && label->text() == item->accessibleName()) labels.push_back(label);
    }
    return labels;
  }
  bool AlertShown() const {
    for (const auto& bubble : editor->GetEditorPageViewModel()->InfoBubbleVM()->InfoBubbleData())
      if (bubble && bubble->Type() == Overlay::InfoBubble::InfoBubbleType::Alert) return true;
    return false;
  }
  Overlay::InfoBubble::InfoBubble* Bubbles() const {
    for (auto* bubbles : Window()->findChildren<Overlay::InfoBubble::InfoBubble*>())
      if (bubbles->isVisible()) return bubbles;
    return nullptr;
  }
  NonModals::OnboardingVideo* Video() const {
    for (auto* video : Window()->findChildren<NonModals::OnboardingVideo*>())
      if (video->isVisible()) return video;
    return nullptr;
  }
  bool VideoMaximized() const { return Video() && Video()->ViewModel()->IsMaximized(); }
  // The maximized video sent down to its corner (it goes there itself once it has played).
  void MinimizeTheVideo() {
    if (VideoMaximized()) Video()->ToggleMaximizedState();  // as a tap on its picture does
    ASSERT_TRUE(ProcessEventsUntil([&] { return !VideoMaximized(); }));
    Settle();
  }

  // The step done: Continue and Redo offered; its picture taken, then Continue.
  void ContinueOnceDone(const std::string& step) {
    ASSERT_TRUE(ProcessEventsUntil([&] { return tutorial->ConfirmMenuButtons() == std::vector<Confirm>{Confirm::Continue, Confirm::DoAgain}; }));
    EXPECT_FALSE(AlertShown());
    ShootStep(step);
    Press("General.continue");
  }
  // A new step's video, maximized or already in its corner: its picture, then sent down.
  void MeetTheVideo(const std::string& step) {
    ASSERT_TRUE(ProcessEventsUntil([&] { return Video() != nullptr; }));
    ShootStep(step);
    MinimizeTheVideo();
  }

  // The window now, kept as tutorial-<case>-<step>.png; the bubbles' and menu's texts readable.
  void ShootStep(const std::string& step, std::vector<const QWidget*> readable = {}) {
    SCOPED_TRACE(step);
    Settle();
    const QImage picture = EditorScreen::GrabWindow(*Window());
    if (std::getenv("KORVANE_SCREENSHOT_DIR")) {
      EXPECT_TRUE(picture.save(
          QString::fromStdString((shots / ("tutorial-" + std::string(GetParam().name) + "-" + step + ".png")).string()), "PNG"));
    }
    // Every item wears its picture, none the stand-in letter.
    for (auto* item : Window()->findChildren<Overlay::NewSideMenu::SideMenuListItem*>()) {
      if (!item->isVisible()) continue;
      EXPECT_FALSE(item->ShowsInitial()) << item->accessibleName().toStdString();
    }
    for (auto* button : Window()->findChildren<UI::Controls::KorvaButton*>()) {
      auto* initial = button->findChild<QLabel*>("Initial");
      if (!initial || !button->isVisible()) continue;
      EXPECT_FALSE(initial->isVisible()) << button->accessibleName().toStdString();
    }
    if (!VideoMaximized() && !Shown()) {  // the maximized video and a dialog dim all else
      for (const QWidget* label : MenuLabels()) readable.push_back(label);
      readable.push_back(Bubbles());
    }
    for (const QWidget* widget : readable) {
      if (!widget || !widget->isVisible()) continue;
      EXPECT_EQ(EditorScreen::TextFaults(picture.copy(EditorScreen::AreaIn(*Window(), *widget))), std::vector<std::string>{})
          << widget->objectName().toStdString() << " " << widget->metaObject()->className();
    }
  }

  // On the top of the block: a tap gives the sketch its plane when it waits for one, then the
  // pen, then the points clicked.
  void Draw(const char* penKey, Button pen, const std::vector<gp_Pnt>& points) {
    if (sketchState != ModelCore::SketchState::On) {
      ClickModel(top);
      ASSERT_TRUE(ProcessEventsUntil([&] { return sketchState == ModelCore::SketchState::On; }));
    }
    if (tutorial->ActiveSketchButton() != pen) Press(penKey);
    ASSERT_TRUE(ProcessEventsUntil([&] { return tutorial->ActiveSketchButton() == pen; }));
    Settle();
    for (const gp_Pnt& point : points) ClickModel(point);
  }

  Editor::EditorPage* editor = nullptr;
  ModelCore::RenderPanel* panel = nullptr;
  std::shared_ptr<Onboarding::OnboardingViewModel> tutorial;
  std::shared_ptr<ModelCore::IMTSketchStateHandler> sketches;
  ModelCore::SketchState sketchState = ModelCore::SketchState::Off;
  Subscription watched;
  gp_Pnt top;
  std::array<double, 2> topSize{};
};

TEST_P(TutorialWalkTest, WalkedThroughByPointerScreen) {
  if (QGuiApplication::platformName() != QLatin1String("xcb")) GTEST_SKIP() << "a walk in a real window";
  StartTheTutorial();
  ASSERT_FALSE(HasFatalFailure());
  FindTheTop();
  ASSERT_FALSE(HasFatalFailure());
  // The classic side menu gives way to the tutorial's own; the new one shows the tutorial's items.
  auto* classic = Window()->findChild<Onboarding::OnboardingMenu*>();
  EXPECT_EQ(classic != nullptr && classic->isVisible(), !GetParam().newSideMenu);

  // 1. Orbit: its video, sent to its corner; a drag across the block turns the view; Continue.
  EXPECT_EQ(tutorial->ConfirmMenuButtons(), std::vector<Confirm>{Confirm::Skip});
  MeetTheVideo("1-orbit-video");
  ASSERT_FALSE(HasFatalFailure());
  EXPECT_EQ(tutorial->ConfirmMenuButtons(), std::vector<Confirm>{Confirm::Skip}) << "the video's view is no turn";
  ShootStep("1-orbit");
  {
    const auto from = OnScreen(top);
    ASSERT_TRUE(from);
    QWindow* handle = Window()->windowHandle();
    QTest::mouseMove(handle, *from);
    QTest::mousePress(handle, Qt::LeftButton, {}, *from);
    for (int step = 1; step <= 10; ++step) QTest::mouseMove(handle, *from + QPoint(24 * step, 0));
    QTest::mouseRelease(handle, Qt::LeftButton, {}, *from + QPoint(240, 0));
  }
  ContinueOnceDone("2-orbited");
  ASSERT_FALSE(HasFatalFailure());

  // 2. Sketch, its video, then a circle on the top: the failure alert, and Retry.
  ASSERT_TRUE(ProcessEventsUntil([&] { return MenuItem("Menubar.sketch") != nullptr; }));
  ShootStep("3-sketch");
  Press("Menubar.sketch");
  ASSERT_TRUE(ProcessEventsUntil([&] { return VideoMaximized() || (Video() && !tutorial->SketchMenuButtons().empty()); }));
  ShootStep("4-video");
  MinimizeTheVideo();
  ASSERT_FALSE(HasFatalFailure());
  ShootStep("5-draw");
  Draw("Menubar.Sketch.circle", Button::Circle, {top});
  ASSERT_FALSE(HasFatalFailure());
  // The alert's seconds pass once its picture is taken, however slowly.
  clock->Hold(true);
  ClickModel(OnTop(0.15, 0));
  ASSERT_TRUE(ProcessEventsUntil([&] { return AlertShown(); }));
  ShootStep("6-circle-failure");
  clock->AdvanceBy(6000);
  clock->Hold(false);
  ASSERT_TRUE(ProcessEventsUntil([&] { return !AlertShown(); }));
  // Retry takes the circle back and plays the video again.
  Press("Overlay.ConfirmMenu.retry");
  ASSERT_TRUE(ProcessEventsUntil([&] { return sketches->ActiveSketchCurveCount() == 0; }));
  Settle();
  if (MenuItem("Menubar.sketch")) Press("Menubar.sketch");
  ASSERT_TRUE(ProcessEventsUntil([&] { return Video() && !tutorial->SketchMenuButtons().empty(); }));
  ShootStep("7-retried");
  MinimizeTheVideo();  // played again
  ASSERT_FALSE(HasFatalFailure());

  // The rectangle, by its middle and a corner; Continue.
  Draw("Menubar.Sketch.rectangle", Button::Rectangle, {top, OnTop(0.2, 0.15)});
  ASSERT_FALSE(HasFatalFailure());
  ContinueOnceDone("8-rectangle");
  ASSERT_FALSE(HasFatalFailure());

  // 3. The extrusion: its video, then a tap on the rectangle; Continue.
  ASSERT_TRUE(ProcessEventsUntil([&] { return tutorial->ConfirmMenuButtons() == std::vector<Confirm>{Confirm::Skip}; }));
  MeetTheVideo("9-extrude-video");
  ASSERT_FALSE(HasFatalFailure());
  ShootStep("9-extrude");
  ClickModel(top);
  ContinueOnceDone("10-extruded");
  ASSERT_FALSE(HasFatalFailure());

  // 4. Visualization, then the congratulations.
  ASSERT_TRUE(ProcessEventsUntil([&] { return MenuItem("Tools.Visualization.Name.noun") != nullptr; }));
  ShootStep("11-visualization");
  Press("Tools.Visualization.Name.noun");
  ASSERT_TRUE(ProcessEventsUntil([&] { return ShownPage<Onboarding::OnboardingCongratsUserControl>() != nullptr; }));
  EXPECT_FALSE(tutorial->IsOnboardingActive());
  EXPECT_EQ(ProgressShown(), "8 of 10");
  auto* congrats = ShownPage<Onboarding::OnboardingCongratsUserControl>();
  ShootStep("12-congratulations", {congrats->Title, congrats->Subtitle, congrats->Description, congrats->ContinueButton});
}

INSTANTIATE_TEST_SUITE_P(SideMenusAndThemes, TutorialWalkTest,
                         ::testing::Values(TutorialWalkCase{"new-light", true, App::ApplicationTheme::Light},
                                           TutorialWalkCase{"new-dark", true, App::ApplicationTheme::Dark},
                                           TutorialWalkCase{"classic-light", false, App::ApplicationTheme::Light},
                                           TutorialWalkCase{"classic-dark", false, App::ApplicationTheme::Dark}),
                         [](const ::testing::TestParamInfo<TutorialWalkCase>& info) {
                           std::string name = info.param.name;
                           std::replace(name.begin(), name.end(), '-', '_');
                           return name;
                         });

}  // namespace
}  // namespace Korvane::Testing
