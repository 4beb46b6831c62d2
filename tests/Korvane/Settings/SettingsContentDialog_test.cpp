/*
 * Drives the settings dialog through its own widgets: the menu, the shown tab, the toggles and the
 * buttons. Apart from one test that shows the dialog alone, each test calls Start first, opens the
 * dialog from the dashboard, reaches the shown tab through the content frame and polls the event
 * loop until the dialog has opened, closed or made way for another. Theme, account manager, sync
 * controller, restart handler and dialog factory are process-wide state, so what one test sets can
 * reach the next unless it is put back.
 */
#include "Korvane/Settings/SettingsContentDialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

#include "AppLogic/Account/AccountManager.h"
#include "AppLogic/Account/UMSClient.h"
#include "AppLogic/Preferences/LocalApplicationSettings.h"
#include "TestSupport/FakeUserManagementConfig.h"
#include "Korvane/Settings/AccountSettingsTab.h"
#include "Korvane/Settings/GeneralSettingsTab.h"
#include "Korvane/Settings/SyncSettingsTab.h"
#include "Platform.UI/ToggleSwitch.h"
#include "TestSupport/FakeSyncController.h"
#include "Platform.UI/ApplicationStyle.h"
#include "Platform.UI/Texts.h"
#include "UI.Controls/Dialogs/NavigationPresetSelectionDialog.h"
#include "tests/Korvane/Dashboard/DashboardTestFixture.h"
#include "tests/Korvane/Editor/EditorScreenPicture.h"

namespace Korvane::Testing {
namespace {

using Settings::AccountSettingsTab;
using Settings::GeneralSettingsTab;
using Settings::SettingsContentDialog;
using Settings::SettingsTab;
using Settings::SyncSettingsTab;

// The dashboard with the settings row wired as the application wires it.
class SettingsDialogTest : public DashboardTest {
protected:
  void SetUp() override {
    DashboardTest::SetUp();
    // The factory is static on the page class and outlives the test, so TearDown replaces it with
    // an empty one. It must be in place before a test asks the dashboard for its settings.
    DashboardPage::SetSettingsDialogFactory(
        [] { return SettingsContentDialog::Create(nullptr, SettingsContentDialog::InvokedFrom::Dashboard); });
  }
  void TearDown() override {
    DashboardPage::SetSettingsDialogFactory({});
    // Tests can end in the dark theme, as the picture test does, and the requested theme belongs
    // to the process. Going back to light gives the next test a known start.
    Platform::UI::ApplicationStyle::SetRequestedTheme(App::ApplicationTheme::Light);
    DashboardTest::TearDown();
  }
  // Null both when no dialog is open and when the open one is of another type, such as the sync
  // confirmation.
  SettingsContentDialog* Settings() { return qobject_cast<SettingsContentDialog*>(OpenDialog()); }
  // Starts the opening and polls until the dialog is there. A fatal assertion cannot be used in a
  // function that returns a value, so a timeout records a failure and returns null; callers have
  // to check the pointer before using it.
  SettingsContentDialog* OpenFromTheDashboard() {
    auto opening = page->HandleNavMenuItemClick(DashboardTab::Settings);
    EXPECT_TRUE(ProcessEventsUntil([&] { return Settings() != nullptr; }));
    return Settings();
  }
  // Waits until no dialog at all is open, so a second dialog that takes the place of the first
  // keeps this from succeeding.
  bool Closed() {
    return ProcessEventsUntil([&] { return OpenDialog() == nullptr; });
  }
  // The cast gives null when the frame shows a different tab, so a non-null result also proves
  // which tab is shown.
  template <typename T>
  static T* Shown(SettingsContentDialog* dialog) {
    return qobject_cast<T*>(dialog->ContentFrame->Content());
  }
  // Emits the list's signal without a mouse click. The emission does not move the list's current
  // item, so a later check of currentItem tests what the dialog itself did.
  static void Invoke(SettingsContentDialog* dialog, QListWidgetItem* item) {
    emit dialog->NavMenu->itemClicked(item);
  }
};

TEST_F(SettingsDialogTest, OpensOnGeneralWithoutGraphicsFromTheDashboardAndTabsSwitchOnlyOnChange) {
  Start(0);
  auto* dialog = OpenFromTheDashboard();
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(dialog->ActiveTab(), SettingsTab::General);
  auto* general = Shown<GeneralSettingsTab>(dialog);
  ASSERT_NE(general, nullptr);
  EXPECT_EQ(general->GfxSettings, nullptr);
  EXPECT_FALSE(general->ViewModel()->HasRenderPanel());
  EXPECT_TRUE(general->BuildInfoText->text().contains(" #"));
  // No sync controller: no Sync item.
  EXPECT_TRUE(dialog->SyncMenuItem->isHidden());
  EXPECT_EQ(dialog->NavMenu->currentItem(), dialog->GeneralMenuItem);

  // Choosing the tab already shown must keep the same widget. The pointer comparison would fail if
  // the tab were built anew, which would also lose its state.
  Invoke(dialog, dialog->GeneralMenuItem);
  EXPECT_EQ(Shown<GeneralSettingsTab>(dialog), general);
  Invoke(dialog, dialog->AccountMenuItem);
  auto* account = Shown<AccountSettingsTab>(dialog);
  ASSERT_NE(account, nullptr);
  EXPECT_EQ(account->LogOutButton->objectName(), "Settings_LogOutBoutton");
  EXPECT_EQ(account->EmailText->text().toStdString(), Account::AccountManager::Instance()->CurrentUser()->UserEmail);
  EXPECT_EQ(dialog->NavMenu->currentItem(), dialog->AccountMenuItem);

  // A second opening from the dashboard while one is open shows nothing new.
  auto again = page->HandleNavMenuItemClick(DashboardTab::Settings);
  // The second request has to complete while the first dialog is still open, and the dialog found
  // afterwards must be the same object.
  EXPECT_TRUE(ProcessEventsUntil([&] { return again.IsCompleted(); }));
  EXPECT_EQ(Settings(), dialog);
}

TEST_F(SettingsDialogTest, ThemeTurnsTheApplicationAtOnceAndTutorialModeWaitsForTheClose) {
  Start(0);
  auto* dialog = OpenFromTheDashboard();
  ASSERT_NE(dialog, nullptr);
  auto* general = Shown<GeneralSettingsTab>(dialog);
  ASSERT_NE(general, nullptr);
  general->ThemeCombo->setCurrentIndex(1);  // Dark
  EXPECT_EQ(Platform::UI::ApplicationStyle::RequestedTheme(), App::ApplicationTheme::Dark);
  EXPECT_EQ(Preferences::UserPreferences::RequestedTheme(), Preferences::ElementTheme::Dark);
  EXPECT_TRUE(general->ThemeRestartNote->isHidden());
  general->ThemeCombo->setCurrentIndex(0);  // Light
  EXPECT_EQ(Platform::UI::ApplicationStyle::RequestedTheme(), App::ApplicationTheme::Light);

  // A press shows a dot once tutorial mode is in force: after the dialog has closed.
  auto dots = [&] {
    // The display watches the window's own events.
    QTest::mousePress(app->MainWindow()->windowHandle(), Qt::LeftButton, {}, QPoint(700, 700));
    // The press is handled before the children are counted, so a dot it creates is included. Each
    // call presses once more, which is why the test compares two counts instead of expecting a
    // fixed number.
    QCoreApplication::processEvents();
    return page->TutorialModeGrid()->findChildren<QWidget*>().size();
  };
  general->displayClicks->setChecked(true);
  EXPECT_TRUE(Preferences::UserPreferences::DisplayPointerInputs());
  // Taken with the box checked but the dialog still open. This is the baseline that the press
  // after closing must exceed.
  const auto before = dots();
  // A weak pointer, so the test does not keep the view model alive itself. It can expire only
  // after the dialog's pending deletions have run, hence the flush before the check.
  std::weak_ptr<Settings::SettingsViewModel> viewModel = general->ViewModel();
  dialog->PrimaryButton()->click();
  ASSERT_TRUE(Closed());
  EXPECT_GT(dots(), before);
  FlushDeferredDeletes();
  EXPECT_TRUE(viewModel.expired());
}

TEST_F(SettingsDialogTest, LogoutAndUnauthorizedCloseTheDialog) {
  Start(0);
  auto account = Account::AccountManager::Instance();
  for (auto state : {Account::AuthState::NormalLogout, Account::AuthState::Unauthorized}) {
    ASSERT_NE(OpenFromTheDashboard(), nullptr);
    account->LoginStateChanged.Raise(state);
    EXPECT_TRUE(Closed()) << static_cast<int>(state);
    FlushDeferredDeletes();
    // The next round needs a dashboard to open from. The page pointer is read again from the
    // frame, because the one held before the login state changed may no longer be the page shown.
    app->RootFrame()->Navigate(App::kDashboardPage);
    page = qobject_cast<DashboardPage*>(app->RootFrame()->Content());
    ASSERT_NE(page, nullptr);
  }
}

// The dialog on its own, without the application's answer to login states (which dismisses every
// dialog on any state but LoggedIn).
TEST_F(SettingsDialogTest, ANetworkErrorLeavesTheDialogOpen) {
  // Start is not called here, so the test sets up the account manager itself before creating the
  // dialog, and gives the dialog a plain widget as its host window.
  Account::AccountManager::Initialize(std::make_shared<Account::UMSClient>(
                                          std::make_shared<Preferences::LocalApplicationSettings>("userPreferences"),
                                          std::make_shared<FakeUserManagementConfig>("http://127.0.0.1:9"), std::nullopt, true),
                                      std::make_shared<FakeUserManagementConfig>("http://127.0.0.1:9"));
  QWidget host;
  host.resize(1000, 800);
  host.show();
  auto dialog = SettingsContentDialog::Create(nullptr, SettingsContentDialog::InvokedFrom::Dashboard);
  dialog->SetHostWindow(&host);
  auto shown = dialog->ShowAsync();
  // Being open is not enough: the tab value is waited for as well, so that the login states arrive
  // at a dialog that has finished choosing its first tab.
  ASSERT_TRUE(ProcessEventsUntil([&] { return dialog->IsOpen() && dialog->ActiveTab(); }));
  auto account = Account::AccountManager::Instance();
  account->LoginStateChanged.Raise(Account::AuthState::NetworkError);
  account->LoginStateChanged.Raise(Account::AuthState::LoggedIn);
  // Gives a close that was merely queued time to happen; checking at once could miss it. The
  // Unauthorized state raised next does close the dialog, which shows that it was listening all
  // along.
  RunEventsFor(50);
  EXPECT_TRUE(dialog->IsOpen());
  account->LoginStateChanged.Raise(Account::AuthState::Unauthorized);
  EXPECT_TRUE(ProcessEventsUntil([&] { return shown.IsCompleted(); }));
  // A closed dialog no longer listens.
  account->LoginStateChanged.Raise(Account::AuthState::NormalLogout);
}

// Sync offered: the Sync item shows the tab; turning sync off when it must be confirmed closes the
// settings and asks; confirming turns it off, cancelling keeps it on.
TEST_F(SettingsDialogTest, TheSyncTabTurnsSyncOffOnlyOnceConfirmed) {
  Start(0);
  for (bool confirm : {false, true}) {
    SCOPED_TRACE(confirm ? "confirmed" : "cancelled");
    // A new controller with sync on for each round, so the recorded calls and the enabled state of
    // the cancelled round do not carry over into the confirmed one.
    auto controller = std::make_shared<FakeSyncController>(true);
    Sync::SyncController::SetInstance(controller);
    auto* dialog = OpenFromTheDashboard();
    ASSERT_NE(dialog, nullptr);
    ASSERT_FALSE(dialog->SyncMenuItem->isHidden());
    Invoke(dialog, dialog->SyncMenuItem);
    auto* tab = Shown<SyncSettingsTab>(dialog);
    ASSERT_NE(tab, nullptr);
    EXPECT_EQ(dialog->NavMenu->currentItem(), dialog->SyncMenuItem);
    EXPECT_TRUE(tab->SyncToggleSwitch->IsOn());
    // Forces the branch that asks first, whatever the conditions for asking would say in this
    // test.
    dialog->ViewModel()->SyncMenuViewModel()->SetShouldShowOptOutDialogForTesting([] { return true; });
    tab->SyncToggleSwitch->click();
    EXPECT_TRUE(tab->SyncToggleSwitch->IsOn());  // on until confirmed
    // Waits for the title, not for just any dialog: the settings dialog may still be open, or
    // nothing may be open, before the question appears.
    ASSERT_TRUE(ProcessEventsUntil([&] { return DialogTitle() == Platform::UI::Tr("Sync.OptOutAlert.title"); }));
    EXPECT_TRUE(controller->sets.empty());
    auto* alert = qobject_cast<UI::Controls::ConfirmDialog*>(OpenDialog());
    const QString answer = confirm ? Platform::UI::Tr("Sync.OptOutAlert.disable") : Platform::UI::Tr("General.cancel");
    for (auto* button : alert->ButtonsPanel->findChildren<QPushButton*>())
      if (button->text() == answer) button->click();
    ASSERT_TRUE(Closed());
    // Confirming must record exactly one call, with false, and cancelling none. With confirm true
    // the list is {false} and IsEnabled is false; with confirm false the list is empty and sync
    // stays on.
    EXPECT_EQ(controller->sets, confirm ? std::vector<bool>{false} : std::vector<bool>{});
    EXPECT_EQ(controller->IsEnabled(), !confirm);
  }
}

TEST_F(SettingsDialogTest, NavigationPresetsHideTheDialogForGood) {
  Start(0);
  auto* dialog = OpenFromTheDashboard();
  ASSERT_NE(dialog, nullptr);
  Shown<GeneralSettingsTab>(dialog)->ViewNavigationButton->click();
  ASSERT_TRUE(ProcessEventsUntil([&] { return qobject_cast<UI::Controls::NavigationPresetSelectionDialog*>(OpenDialog()); }));
  qobject_cast<UI::Controls::NavigationPresetSelectionDialog*>(OpenDialog())->CancelButton->click();
  EXPECT_TRUE(Closed());
  // Leaves time for the settings to come back after the preset dialog is cancelled, so the check
  // that follows would notice a late reopening.
  RunEventsFor(100);
  EXPECT_EQ(OpenDialog(), nullptr);
}

// A language chosen and "Restart now": the application restarts with -fastInit, and the next start
// on the same home speaks it.
TEST_F(SettingsDialogTest, RestartNowAfterChoosingGermanStartsAgainInGerman) {
  Start(0);
  std::vector<std::string> restarts;
  Shell::App::SetRestartHandlerForTesting([&](const std::string& arguments) {
    restarts.push_back(arguments);
    return true;
  });
  // Clears the handler on every way out, including the early return of a failed ASSERT. The
  // handler refers to the local list of restarts, and this object, declared later, is destroyed
  // before that list.
  struct NoHandler {
    ~NoHandler() { Shell::App::SetRestartHandlerForTesting({}); }
  } noHandler;
  auto* dialog = OpenFromTheDashboard();
  ASSERT_NE(dialog, nullptr);
  auto* general = Shown<GeneralSettingsTab>(dialog);
  ASSERT_NE(general, nullptr);
  EXPECT_TRUE(general->LanguageRestartNote->isHidden());
  // Found by its text, so the test does not depend on the order of languages. findText gives -1
  // when there is no match, which the next check catches.
  const int german = general->LanguageCombo->findText("Deutsch");
  ASSERT_GE(german, 0);
  general->LanguageCombo->setCurrentIndex(german);
  EXPECT_FALSE(general->LanguageRestartNote->isHidden());
  EXPECT_EQ(page->ShownRecentsTab()->TitleText->text().toStdString(), "Recent");  // until the restart
  general->RestartNowButton->click();
  ASSERT_TRUE(ProcessEventsUntil([&] { return !restarts.empty(); }));
  EXPECT_EQ(restarts, std::vector<std::string>{"-fastInit"});

  // The new process, on the same home.
  App::DialogManager::DismissDialogs();
  // The page belongs to the application about to be destroyed, so the pointer is cleared first.
  // Storage, static application state and the workspace service are then renewed before Start, as
  // a new process would begin without them.
  page = nullptr;
  app.reset();
  FlushDeferredDeletes();
  ResetStorage();
  Shell::App::ResetProcessStateForTesting();
  App::StartupServices::Current().WorkspaceStorage = std::make_shared<Workspace::WorkspaceStorageService>();
  Start(0);
  EXPECT_EQ(ModelCore::Localization::UILanguage(), ModelCore::LanguageID::German);
  ASSERT_NE(page->ShownRecentsTab(), nullptr);
  EXPECT_EQ(page->ShownRecentsTab()->TitleText->text().toStdString(), "Zuletzt verwendet");
}

// Each tab in each theme, as a user sees it: the picture is kept (KORVANE_SCREENSHOT_DIR, else the
// test's home), the menu's and the tab's texts read against their backgrounds, and the dark theme
// is dark.
TEST_F(SettingsDialogTest, EveryTabReadsInBothThemesScreen) {
  Start(0);
  Sync::SyncController::SetInstance(std::make_shared<FakeSyncController>(true));
  const std::filesystem::path shots =
      std::getenv("KORVANE_SCREENSHOT_DIR") ? std::filesystem::path(std::getenv("KORVANE_SCREENSHOT_DIR")) : home;
  for (auto theme : {App::ApplicationTheme::Light, App::ApplicationTheme::Dark}) {
    const bool dark = theme == App::ApplicationTheme::Dark;
    Platform::UI::ApplicationStyle::SetRequestedTheme(theme);
    auto* dialog = OpenFromTheDashboard();
    ASSERT_NE(dialog, nullptr);
    const std::vector<std::pair<const char*, QListWidgetItem*>> tabs{
        {"general", dialog->GeneralMenuItem}, {"account", dialog->AccountMenuItem}, {"sync", dialog->SyncMenuItem}};
    for (const auto& [name, item] : tabs) {
      const std::string shot = std::string("settings-") + name + (dark ? "-dark" : "-light") + ".png";
      SCOPED_TRACE(shot);
      Invoke(dialog, item);
      RunEventsFor(100);
      const QImage picture = dialog->grab().toImage();
      EXPECT_TRUE(picture.save(QString::fromStdString((shots / shot).string()), "PNG"));
      // The picture covers the whole dialog, so the menu and the content frame are mapped to
      // dialog coordinates before their parts are cut out.
      const QRect menu(dialog->NavMenu->mapTo(dialog, QPoint(0, 0)), dialog->NavMenu->size());
      const QRect content(dialog->ContentFrame->mapTo(dialog, QPoint(0, 0)), dialog->ContentFrame->size());
      EXPECT_EQ(EditorScreen::TextFaults(picture.copy(menu)), std::vector<std::string>{});
      EXPECT_EQ(EditorScreen::TextFaults(picture.copy(content)), std::vector<std::string>{});
      // Samples one pixel in the middle of the content's width, 4 above its bottom edge, and
      // splits at 128: a gray of 40 passes for the dark theme and fails for the light one.
      const int gray = qGray(picture.pixel(content.center().x(), content.bottom() - 4));
      EXPECT_EQ(gray < 128, dark) << "the tab's background is " << gray;
    }
    // Closed at the end of each theme, so the next round opens a new dialog instead of finding
    // this one; the list of menu items is rebuilt for the same reason.
    dialog->PrimaryButton()->click();
    ASSERT_TRUE(Closed());
  }
}

}  // namespace
}  // namespace Korvane::Testing
