/*
 * Opens the admin menu dialog over a signed-in dashboard and checks what its pages show, store and
 * refuse. The fixture registers the menu service and points the user service at a loopback server;
 * a test then starts the app, opens the menu, picks an entry in the navigation list and casts the
 * content frame to the expected page. Choosing an entry builds a new page, so page pointers have
 * to be fetched again after a selection. Preferences, account and configuration are process-wide,
 * which lets a test change them behind the menu's back and read back what a page stored.
 */
#include "Korvane/AdminMenu/AdminMenuDialog.h"

#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>

#include "AppLogic/Account/AccountManager.h"
#include "AppLogic/Account/RemoteProperties.h"
#include "AppLogic/AdminMenu/DeveloperAdminPageViewModel.h"
#include "AppLogic/Preferences/UserPreferences.h"
#include "AppLogic/Analytics/AnalyticsHelper.h"
#include "AppLogic/Preferences/AppVersionHandler.h"
#include "Korvane/AdminMenu/Pages/CameraAdminPage.h"
#include "Korvane/AdminMenu/Pages/DeveloperAdminPage.h"
#include "Korvane/AdminMenu/Pages/InfoAdminPage.h"
#include "Korvane/AdminMenu/Pages/LocalizationAdminPage.h"
#include "Korvane/AdminMenu/Pages/OnboardingAdminPages.h"
#include "Korvane/AdminMenu/Pages/RemoteConfigurationAdminPage.h"
#include "Korvane/AdminMenu/Pages/UserAdminPage.h"
#include "ModelCore/MTKorvaAppConfig.h"
#include "ModelCore/MTRemoteConfigurationHandler.h"
#include "Platform.UI/QtLauncher.h"
#include "Korvane/AdminMenu/Pages/SyncAdminPage.h"
#include "Korvane/AdminMenu/Pages/UmsAdminPage.h"
#include "Platform.UI/Frame.h"
#include "Platform.UI/ToggleSwitch.h"
#include "TestSupport/LoopbackServer.h"
#include "TestSupport/ScopedEnvironment.h"
#include "tests/Korvane/Dashboard/DashboardTestFixture.h"

namespace Korvane::Testing {
namespace {

using AdminMenu::AdminMenuDialog;
using AdminMenu::AdminPages;
namespace Pages = AdminMenu::Pages;

// The dashboard, signed in, with the menu registered as main() registers it.
class AdminMenuDialogTest : public DashboardTest {
protected:
  // The base fixture goes first, and the tests call Start only after this has run, so the app
  // starts with the server address and the menu service already in place.
  void SetUp() override {
    DashboardTest::SetUp();
    environment.Set("KORVANE_BETA_UMS_API_URL", server.BaseUrl().c_str());
    App::StartupServices::Current().AdminMenu = std::make_shared<AdminMenu::AdminMenuService>();
  }
  // Removes the menu service before the base tears down, the reverse of SetUp, so that the
  // registration does not stay behind in the shared startup services.
  void TearDown() override {
    App::StartupServices::Current().AdminMenu.reset();
    DashboardTest::TearDown();
  }
  // The cast gives null for a dialog of another type as well as for no dialog, so null here means
  // that the menu is not the open dialog.
  AdminMenuDialog* Menu() { return qobject_cast<AdminMenuDialog*>(OpenDialog()); }
  // Runs events until the menu is the open dialog, because it need not be there when ShowAdminMenu
  // returns. A timeout is recorded as a non-fatal failure and null comes back, so callers assert
  // on the result before they use it.
  AdminMenuDialog* OpenMenu() {
    app->ShowAdminMenu();
    EXPECT_TRUE(ProcessEventsUntil([&] { return Menu() != nullptr; }));
    return Menu();
  }
  // Gives null when the frame shows a page of another type, so a non-null result also proves that
  // the selection led to the right page.
  template <typename T>
  static T* Shown(AdminMenuDialog* menu) {
    return qobject_cast<T*>(menu->ContentFrame->Content());
  }

  ScopedEnvironment environment;
  // The user service takes the app properties and knows nothing else.
  LoopbackServer server{[](const httplib::Request& request, httplib::Response& response) {
    // Matching the end of the path accepts any user id, for example /users/u1/app-properties. The
    // answer is a successful JSON null, enough for counting requests without sending properties
    // back.
    if (request.path.ends_with("/app-properties")) {
      response.status = 200;
      response.set_content("null", "application/json");
    } else {
      response.status = 404;
    }
  }};
};

// Goes from the first page to Developer, Sync and Developer again. UMS must be there without any
// selection, and the second Developer page must be a new one that reads the preferences afresh.
TEST_F(AdminMenuDialogTest, OpensOnTheUserServicePageAndEachSelectionBuildsItsPageAfresh) {
  Start(0);
  auto* menu = OpenMenu();
  ASSERT_NE(menu, nullptr);
  // Eleven entries in their order; those without a page in this build are greyed.
  std::vector<std::string> entries;
  for (int i = 0; i < menu->NavView->count(); ++i) {
    auto* entry = menu->NavView->item(i);
    // Adds " -" to the name of a disabled entry, so a greyed Sync would read "Sync -". One
    // comparison then covers names, order, count and enabled state; the expected list has no
    // suffix, so all entries must be enabled.
    entries.push_back(entry->data(Qt::AccessibleTextRole).toString().toStdString() +
                      ((entry->flags() & Qt::ItemIsEnabled) ? "" : " -"));
  }
  EXPECT_EQ(entries, (std::vector<std::string>{"UMS", "OnboardingFlow", "OnboardingTutorial", "PostOnboarding",
                                               "RemoteConfiguration", "User", "Sync", "Developer", "Camera",
                                               "Info", "Localization"}));
  auto* ums = Shown<Pages::UmsAdminPage>(menu);
  ASSERT_NE(ums, nullptr);
  EXPECT_NE(ums->ViewModel(), nullptr);
  EXPECT_EQ(menu->PaneTitle->text(), menu->EntryOf(AdminPages::UMS)->text());

  // Off the editor the developer page has no component: its native controls are off.
  menu->NavView->setCurrentItem(menu->EntryOf(AdminPages::Developer));
  auto* developer = Shown<Pages::DeveloperAdminPage>(menu);
  ASSERT_NE(developer, nullptr);
  EXPECT_FALSE(developer->CapturingUserEventsSwitch->isEnabled());
  EXPECT_FALSE(developer->GenerateCrashButton->isEnabled());
  EXPECT_FALSE(developer->GenerateNonFatalErrorButton->isEnabled());
  // This button stays on while the three native controls are off, so the page is not simply
  // disabled as a whole.
  EXPECT_TRUE(developer->GenerateExceptionButton->isEnabled());
  EXPECT_EQ(developer->ServiceEnvironmentList->currentText(), "No override (Beta)");
  // Kept to compare with the view model of the second Developer page, which must be a different
  // one.
  auto firstDeveloper = developer->ViewModel();

  menu->NavView->setCurrentItem(menu->EntryOf(AdminPages::Sync));
  auto* sync = Shown<Pages::SyncAdminPage>(menu);
  ASSERT_NE(sync, nullptr);
  EXPECT_EQ(sync->SyncVisibleList->currentText(), "Null");

  // A value changed elsewhere shows when the entry is chosen again.
  Preferences::UserPreferences::SetGltfExportEnabled(true);
  menu->NavView->setCurrentItem(menu->EntryOf(AdminPages::Developer));
  developer = Shown<Pages::DeveloperAdminPage>(menu);
  ASSERT_NE(developer, nullptr);
  EXPECT_NE(developer->ViewModel(), firstDeveloper);
  EXPECT_TRUE(developer->GltfExportSwitch->isChecked());

  // A value that names no entry shows nothing.
  EXPECT_THROW(menu->ShowPage(static_cast<AdminPages>(42)), std::invalid_argument);
  // The same pointer as before shows that the rejected value left the frame's content untouched.
  EXPECT_EQ(Shown<Pages::DeveloperAdminPage>(menu), developer);
}

// Reads the preferences while the menu is still open, so storing cannot depend on the dialog being
// closed first.
TEST_F(AdminMenuDialogTest, ASwitchIsStoredTheMomentItChanges) {
  Start(0);
  auto* menu = OpenMenu();
  ASSERT_NE(menu, nullptr);
  menu->NavView->setCurrentItem(menu->EntryOf(AdminPages::Sync));
  auto* sync = Shown<Pages::SyncAdminPage>(menu);
  ASSERT_NE(sync, nullptr);
  // A click flips the switch, so reading true afterwards also means that it started off.
  sync->ForceOptOutAlertSwitch->click();
  EXPECT_TRUE(Preferences::UserPreferences::ForceSyncOptOutAlert());
  sync->SyncVisibleList->setCurrentIndex(2);
  EXPECT_EQ(Preferences::UserPreferences::IsSyncVisible(), true);
}

// Counts requests at the server instead of asking the app whether it synced. With a baseline of 1,
// closing under No must leave the count at 1, and closing under Yes must raise it to exactly 2.
TEST_F(AdminMenuDialogTest, CloseStartsOneAppPropertiesSyncUnlessTheUserServicePageSaysNo) {
  const std::string properties = "/users/u1/app-properties";
  Start(0);
  // The start's own sync, after the profile, goes first.
  ProcessEventsUntil([&] { return server.RequestCount(properties) == 1; }, 5000);
  // Lets a late request from the start arrive now, so that it goes into the baseline and is not
  // mistaken for one caused by Close. The baseline is whatever count has been reached by then.
  RunEventsFor(300);
  const auto started = server.RequestCount(properties);
  auto* menu = OpenMenu();
  ASSERT_NE(menu, nullptr);
  auto* ums = Shown<Pages::UmsAdminPage>(menu);
  ASSERT_NE(ums, nullptr);
  ums->UserPropertiesSyncStateList->setCurrentIndex(0);  // No
  // Checked before closing, so that the unchanged count can be put down to the stored No and not
  // to a selection that had no effect.
  EXPECT_EQ(Preferences::UserPreferences::AdminUMSSyncAppProperties(), Preferences::AdminUMSAppPropertiesSyncState::No);
  menu->CloseButton()->click();
  ASSERT_TRUE(ProcessEventsUntil([&] { return Menu() == nullptr; }));
  // That no request comes can only be shown by waiting, so events keep running for a while after
  // the dialog has gone.
  RunEventsFor(300);
  EXPECT_EQ(server.RequestCount(properties), started);

  // Set through the preferences and not through the page's list, so the second close has to act on
  // the stored value.
  Preferences::UserPreferences::SetAdminUMSSyncAppProperties(Preferences::AdminUMSAppPropertiesSyncState::Yes);
  menu = OpenMenu();
  ASSERT_NE(menu, nullptr);
  menu->CloseButton()->click();
  EXPECT_TRUE(ProcessEventsUntil([&] { return server.RequestCount(properties) == started + 1; }, 20000));
  // The wait above ends as soon as the count is one higher. This extra time lets a duplicate
  // request show itself, which would push the count past the expected value.
  RunEventsFor(300);
  EXPECT_EQ(server.RequestCount(properties), started + 1);
}

// The clipboard text "before" serves as a marker: a copy replaces it, while a button with nothing
// to copy leaves it. The page takes the ids when it is built, so a change of user shows only on a
// new page.
TEST_F(AdminMenuDialogTest, TheInfoPageCopiesExactlyTheShownIdsAndKeepsThemUntilOpenedAgain) {
  using Platform::UI::Clipboard;
  Start(0);
  auto* menu = OpenMenu();
  ASSERT_NE(menu, nullptr);
  menu->NavView->setCurrentItem(menu->EntryOf(AdminPages::Info));
  auto* info = Shown<Pages::InfoAdminPage>(menu);
  ASSERT_NE(info, nullptr);
  const auto trackingID = Analytics::AnalyticsHelper::TrackingID();
  // The id is dereferenced below, and an empty one would match an empty label and prove nothing.
  ASSERT_TRUE(trackingID && !trackingID->empty());
  EXPECT_EQ(info->TrackingIDText->text().toStdString(), *trackingID);
  EXPECT_EQ(info->UserIDText->text(), "u1");
  Clipboard::SetText("before");
  info->CopyTrackingIDButton->click();
  EXPECT_EQ(Clipboard::GetText(), *trackingID);
  info->CopyUserIDButton->click();
  EXPECT_EQ(Clipboard::GetText(), "u1");

  // Signed out elsewhere: the page still shows, and copies, what it showed.
  Account::AccountManager::Instance()->ForceLocalLoginUser(nullptr);
  EXPECT_EQ(info->UserIDText->text(), "u1");
  // The clipboard still holds "u1" from the earlier copy. Without the marker the next check would
  // pass even if the button did nothing.
  Clipboard::SetText("before");
  info->CopyUserIDButton->click();
  EXPECT_EQ(Clipboard::GetText(), "u1");
  // Opened again it shows no user, and its copy button leaves the clipboard alone.
  menu->NavView->setCurrentItem(menu->EntryOf(AdminPages::User));
  // Info was still the current item, and QListWidget reports no change when the same item is set
  // again. The detour through User turns this into a real selection that builds a new page.
  menu->NavView->setCurrentItem(menu->EntryOf(AdminPages::Info));
  info = Shown<Pages::InfoAdminPage>(menu);
  ASSERT_NE(info, nullptr);
  EXPECT_EQ(info->UserIDText->text(), "");
  EXPECT_FALSE(info->LogOutButton->isEnabled());
  Clipboard::SetText("before");
  info->CopyUserIDButton->click();
  EXPECT_EQ(Clipboard::GetText(), "before");
}

// Covers only the question. The confirmation must appear while the user is still signed in; it is
// not answered, so the sign-out itself does not run here.
TEST_F(AdminMenuDialogTest, SigningOutFromTheInfoPageAsksFirst) {
  Start(0);
  auto* menu = OpenMenu();
  ASSERT_NE(menu, nullptr);
  menu->NavView->setCurrentItem(menu->EntryOf(AdminPages::Info));
  auto* info = Shown<Pages::InfoAdminPage>(menu);
  ASSERT_NE(info, nullptr);
  info->LogOutButton->click();
  EXPECT_TRUE(ProcessEventsUntil([&] { return DialogTitle() == Platform::UI::Tr("AdminMenu.Info.logout.confirm.title"); }));
  EXPECT_NE(Account::AccountManager::Instance()->CurrentUser(), nullptr);
}

// Every value must be present before its button is clicked, so that its absence afterwards is the
// button's doing. The reads use the handler and store obtained before the menu opened.
TEST_F(AdminMenuDialogTest, TheUserPageErasuresReadBackAbsent) {
  Start(0);
  auto versions = Preferences::AppVersionHandler::Instance();
  ASSERT_NE(versions, nullptr);
  versions->SetHasEverBeenUpdated(true);
  auto store = ModelCore::MTKorvaAppConfig::GetInstance()->GetCommandStore();
  store->SetHasSeenHotkeysAvailableFromCommandSearch(true);
  // The test does not set these two versions itself. If the start had not recorded them, the
  // nullopt checks below would pass with buttons that do nothing.
  ASSERT_TRUE(versions->FirstOpenedVersion());
  ASSERT_TRUE(versions->LastOpenedVersion());
  auto* menu = OpenMenu();
  ASSERT_NE(menu, nullptr);
  menu->NavView->setCurrentItem(menu->EntryOf(AdminPages::User));
  auto* user = Shown<Pages::UserAdminPage>(menu);
  ASSERT_NE(user, nullptr);
  user->EraseLastAppVersionUsedButton->click();
  EXPECT_EQ(versions->LastOpenedVersion(), std::nullopt);
  user->EraseHasEverBeenUpdatedButton->click();
  EXPECT_FALSE(versions->HasEverBeenUpdated());
  user->EraseFirstOpenedAppVersionButton->click();
  EXPECT_EQ(versions->FirstOpenedVersion(), std::nullopt);
  user->ResetSeenHotkeysButton->click();
  EXPECT_FALSE(store->GetHasSeenHotkeysAvailableFromCommandSearch());
}

// Takes one override through a full round: none at first, "c" stored as 2, shown again on a
// rebuilt page, then removed. The localization option follows in the same menu session.
TEST_F(AdminMenuDialogTest, RemoteOverridesAndTheTextOptionAreStoredFromTheirLists) {
  using ModelCore::MTRemoteConfigurationHandler;
  using ModelCore::RemoteConfigurationID;
  Start(0);
  auto* menu = OpenMenu();
  ASSERT_NE(menu, nullptr);
  menu->NavView->setCurrentItem(menu->EntryOf(AdminPages::RemoteConfiguration));
  auto* remote = Shown<Pages::RemoteConfigurationAdminPage>(menu);
  ASSERT_NE(remote, nullptr);
  ASSERT_EQ(remote->ConfigurationLists.size(), 4u);
  // Found by object name, so the test does not depend on where this list stands among the four.
  QComboBox* abc = remote->findChild<QComboBox*>("AppTest_ABC");
  ASSERT_NE(abc, nullptr);
  EXPECT_EQ(remote->ConfigurationLists.front()->objectName(), "BackgroundTest");  // the component's order reversed
  EXPECT_EQ(abc->currentText(), "noOverride");
  // findText gives -1 for a missing text, which would clear the selection, so the value check
  // below also notices a renamed entry.
  abc->setCurrentIndex(abc->findText("c"));
  EXPECT_EQ(MTRemoteConfigurationHandler::GetValue(RemoteConfigurationID::AppTest_ABC), 2);
  // Chosen again, the page opens on it; "noOverride" removes it.
  menu->NavView->setCurrentItem(menu->EntryOf(AdminPages::Localization));
  menu->NavView->setCurrentItem(menu->EntryOf(AdminPages::RemoteConfiguration));
  remote = Shown<Pages::RemoteConfigurationAdminPage>(menu);
  ASSERT_NE(remote, nullptr);
  abc = remote->findChild<QComboBox*>("AppTest_ABC");
  ASSERT_NE(abc, nullptr);
  EXPECT_EQ(abc->currentText(), "c");
  abc->setCurrentIndex(0);
  // Looks at all configurations and not just the changed one, so an override left on another list
  // fails too, with its id printed.
  for (const auto& configuration : MTRemoteConfigurationHandler::GetAllRemoteConfigurations())
    EXPECT_FALSE(configuration.OverrideValue) << static_cast<int>(configuration.ConfigID);

  menu->NavView->setCurrentItem(menu->EntryOf(AdminPages::Localization));
  auto* localization = Shown<Pages::LocalizationAdminPage>(menu);
  ASSERT_NE(localization, nullptr);
  EXPECT_EQ(localization->LocalizationAdminOptionList->currentText(), "None");
  const QString closeText = menu->CloseButton()->text();
  localization->LocalizationAdminOptionList->setCurrentIndex(2);
  EXPECT_EQ(Preferences::UserPreferences::LocalizationAdminOption(), ModelCore::LocalizationAdminOption::ShouldUseRawStringKey);
  EXPECT_EQ(Platform::UI::Tr("General.close"), closeText);  // texts change only at the next start
}

TEST_F(AdminMenuDialogTest, TheOnboardingPagesStoreFromTheirListsAndOffTheEditorTheTutorialTakesNoInput) {
  Start(0);
  auto* menu = OpenMenu();
  ASSERT_NE(menu, nullptr);
  menu->NavView->setCurrentItem(menu->EntryOf(AdminPages::OnboardingFlow));
  auto* flow = Shown<Pages::OnboardingFlowAdminPage>(menu);
  ASSERT_NE(flow, nullptr);
  auto data = Account::RemoteProperties::Current()->OnboardingData();
  // The answer has three states: unset shows "Null", true "Yes" and false "No". The expected text
  // is derived from the data, so the check holds whatever the test user has stored.
  EXPECT_EQ(flow->StudentTeacherList->currentText(), data->IsStudentOrTeacher() ? (*data->IsStudentOrTeacher() ? "Yes" : "No") : "Null");
  flow->WacomTutorialCompleteList->setCurrentIndex(1);  // Yes
  // The data was fetched before the selection, so the page's change has to be visible through an
  // object obtained earlier.
  EXPECT_TRUE(data->DidCompleteWinWacomTutorial());

  menu->NavView->setCurrentItem(menu->EntryOf(AdminPages::OnboardingTutorial));
  auto* tutorial = Shown<Pages::OnboardingTutorialAdminPage>(menu);
  ASSERT_NE(tutorial, nullptr);
  EXPECT_FALSE(tutorial->IsOnboardingViewModelPresent());
  // Input is off for the panel as a whole, yet the status text checked next is still filled in.
  EXPECT_FALSE(tutorial->Panel->isEnabled());
  EXPECT_TRUE(tutorial->VideoWatchedText->text().startsWith("Bracket mount tutorial video watched: "));

  menu->NavView->setCurrentItem(menu->EntryOf(AdminPages::PostOnboarding));
  auto* post = Shown<Pages::PostOnboardingAdminPage>(menu);
  ASSERT_NE(post, nullptr);
  // Set after the page was built, so that the click has something to undo.
  Preferences::UserPreferences::SetHasSeenNewUITour(true);
  post->ResetNewUITourButton->click();
  EXPECT_FALSE(Preferences::UserPreferences::HasSeenNewUITour());
}

TEST_F(AdminMenuDialogTest, OffTheEditorTheCameraPageAsksNothingAndCannotSave) {
  Start(0);
  auto* menu = OpenMenu();
  ASSERT_NE(menu, nullptr);
  menu->NavView->setCurrentItem(menu->EntryOf(AdminPages::Camera));
  auto* camera = Shown<Pages::CameraAdminPage>(menu);
  ASSERT_NE(camera, nullptr);
  EXPECT_FALSE(camera->ViewModel()->IsKorvaAppAvailable());
  EXPECT_FALSE(camera->saveCameraGeometryButton->isEnabled());
  // Gives an unwanted answer time to arrive. Checked at once, the editor could be empty even if
  // the page had asked for the geometry.
  RunEventsFor(100);
  EXPECT_TRUE(camera->cameraGeometryEditor->toPlainText().isEmpty());
  EXPECT_FALSE(camera->showTargetPointSwitch->isEnabled());
}

}  // namespace
}  // namespace Korvane::Testing
