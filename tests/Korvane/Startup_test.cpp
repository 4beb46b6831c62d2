/*
 * Runs whole application starts in the test process and checks what they leave behind: the page
 * shown, the order of start-up steps, the stored preferences, the files on disk and the way
 * failures are reported. A test first sets up packages, fake services, files or preferences, then
 * makes the application and launches it, because start-up reads them on its way. Several tests
 * start more than once, with the local folder kept, to see what one start hands to the next.
 * Preferences, services and the current package are reached through static accessors, so cases
 * that share a test clean up before the next one begins.
 */
#include <QLabel>
#include <sqlite3.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "AppLogic/Account/RemoteProperties.h"
#include "AppLogic/Dashboard/DashboardContentStore.h"
#include "AppLogic/Foundation/PackageInfo.h"
#include "AppLogic/Input/KeyboardAndPointerInputDetector.h"
#include "ModelCore/Localization.h"
#include "ModelCore/MTKorvaAppConfig.h"
#include "ModelCore/MTTelemetryLogger.h"
#include "ModelCore/NativeCallLog.h"
#include "Platform.UI/ApplicationStyle.h"
#include "Platform.UI/ContentDialog.h"
#include "TestSupport/OpenFiles.h"
#include "UI.Controls/Dialogs/ConfirmDialog.h"
#include "tests/Korvane/AppTestFixture.h"

namespace Korvane::Testing {
namespace {

using Preferences::UserPreferences;

bool Contains(const std::vector<std::string>& steps, const std::string& step) {
  return std::find(steps.begin(), steps.end(), step) != steps.end();
}

using StartupTest = AppTest;

using Testing::HoldsAFileBelow;

// The check before the reset proves that the search does find open files; without it the last
// expectation would hold even for a search that finds nothing. Pending widget deletions are run
// before the process state is reset, so objects waiting to be deleted are gone by then.
TEST_F(StartupTest, TheProcessResetLetsGoOfEveryFileOfTheLocalFolder) {
  MakeApp();
  ASSERT_TRUE(Launch());
  ASSERT_TRUE(HoldsAFileBelow(home));  // the settings database at least
  app.reset();
  FlushDeferredDeletes();
  ResetProcessState();
  EXPECT_FALSE(HoldsAFileBelow(home));
}

// The start count as another process reads it from the settings file; none when not there.
std::optional<std::int64_t> StartsOnDisk() {
  // Opens a read-only connection of its own, which sees committed data and not the writes another
  // connection still holds in an open transaction. If the table is missing, the statement stays
  // null; stepping it then gives no row and finalizing it does nothing, so the answer is none.
  const auto path = Platform::AppModel::ApplicationData::Current()->LocalFolder() /
                    Platform::AppModel::ApplicationData::kSettingsFileName;
  sqlite3* db = nullptr;
  std::optional<std::int64_t> starts;
  if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
    sqlite3_stmt* select = nullptr;
    sqlite3_prepare_v2(db, "SELECT value FROM settings WHERE container = 'userPreferences' AND key = 'appstate.numberOfAppStarts'",
                       -1, &select, nullptr);
    if (sqlite3_step(select) == SQLITE_ROW) starts = sqlite3_column_int64(select, 0);
    sqlite3_finalize(select);
  }
  // SQLite can hand out a connection even when opening fails, so the close stands outside the
  // success branch; closing a null connection does nothing.
  sqlite3_close_v2(db);
  return starts;
}

// Start-up's last writes commit once the first page is painted, off its way there; a window
// that goes before it is painted takes them to the disk as it goes.
TEST_F(StartupTest, StartUpsWritesReachTheDiskOnceTheFirstPageIsPaintedOrAsTheWindowGoes) {
  for (bool painted : {true, false}) {
    SCOPED_TRACE(painted ? "painted" : "gone unpainted");
    MakeApp();
    // Called directly, with no event processing before the check below: the task must be complete
    // already, and the window has had no chance to paint in between.
    auto launched = app->OnLaunched({Shell::ApplicationExecutionState::NotRunning, false, {}});
    ASSERT_TRUE(launched.IsCompleted());
    const auto expected = UserPreferences::NumberOfAppStarts();
    // An empty result passes too: on a new folder there may be no committed row at all.
    EXPECT_NE(StartsOnDisk(), expected) << "committed before the first paint";
    if (painted) {
      // Queued behind start-up's own work for the first paint.
      std::optional<std::int64_t> atFirstPaint;
      bool ran = false;
      // The count is read inside the callback, at the moment it runs, and not after the wait,
      // where a later commit could make a late write look punctual. The comma joins two
      // assignments, the count and then the flag.
      app->MainWindow()->AfterFirstPaint([&] { atFirstPaint = StartsOnDisk(), ran = true; });
      ASSERT_TRUE(ProcessEventsUntil([&] { return ran; }));
      EXPECT_EQ(atFirstPaint, expected);
    } else {
      // Taking the application down is what closes the unpainted window here, and the count is
      // read straight after it, before any deferred deletion is run. The reset after the branches
      // then finds nothing left to do.
      app.reset();
      EXPECT_EQ(StartsOnDisk(), expected);
    }
    app.reset();
    FlushDeferredDeletes();
  }
}

TEST_F(StartupTest, FirstLaunchRunsTheSequenceInOrderAndShowsTheWelcomePage) {
  MakeApp();
  ASSERT_TRUE(Launch());
  // What the component was asked to do, in the order it was asked.
  const auto calls = ModelCore::NativeCallLog::CallsForTesting();
  // The whole list is compared, so an additional call, a missing one or a swapped pair fails. A
  // new native call during start-up has to be entered here at its place.
  EXPECT_EQ(calls, (std::vector<std::string>{"Localization.LoadLocalizedStrings", "MTDebugLogger.ConfigureLogger",
                                             "MTTelemetrySink.ConfigureSink", "MTKorvaAppConfig.Init",
                                             "MTAsyncQueue.InitUIDispatcher", "MTKorvaAppEntryPoint.Run",
                                             "MTRemoteConfigurationHandler.Init"}))
      << ::testing::PrintToString(calls);
  EXPECT_FALSE(Contains(calls, "Sentry.InitializeSentry"));  // uploads are off

  EXPECT_TRUE(ModelCore::MTKorvaAppEntryPoint::IsRunning());
  EXPECT_TRUE(ModelCore::MTKorvaAppConfig::IsInitialized());
  EXPECT_TRUE(ModelCore::MTAsyncQueue::HasUIDispatcher());
  EXPECT_TRUE(ModelCore::MTRemoteConfigurationHandler::IsInitialized());
  EXPECT_FALSE(ModelCore::MTRemoteConfigurationHandler::UsesFakeEndpoint());
  EXPECT_EQ(UserPreferences::NumberOfAppStarts(), 1);
  EXPECT_EQ(CurrentPage(), App::kWelcomePage);
  EXPECT_EQ(app->MainWindow()->minimumSize(), QSize(500, 500));
  EXPECT_TRUE(app->MainWindow()->isVisible());
  // A new user gets single-key hotkeys.
  EXPECT_TRUE(ModelCore::MTKorvaAppConfig::GetInstance()->GetCommandStore()->GetShouldSingleKeysTriggerHotkeys());
}

// Starts with the catalogue as it is, then without it, then with JSON that breaks off in the
// middle. Each start must reach a page; the lists are filled in the first case and empty in the
// others.
TEST_F(StartupTest, TheLearnCatalogueLoadsAndABrokenOneNeverStopsStartUp) {
  using Dashboard::DashboardContentStore;
  const std::filesystem::path catalogue = std::filesystem::path(std::getenv("KORVANE_ASSETS")) / "DashboardContentData.json";
  struct Case {
    const char* name;
    std::optional<std::string> text;  // none: the file is missing
    bool loads;
  };
  // The order matters: the later cases delete the catalogue and nothing here puts it back, so the
  // intact one has to run first.
  const Case cases[] = {{"shipped", std::nullopt, true}, {"missing", std::nullopt, false}, {"corrupt", "{\"items\":[{\"id\":", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    if (!c.loads) std::filesystem::remove(catalogue);
    if (c.text) std::ofstream(catalogue, std::ios::binary) << *c.text;
    MakeApp();
    ASSERT_TRUE(Launch());
    EXPECT_FALSE(CurrentPage().empty());  // the first page is shown
    EXPECT_EQ(DashboardContentStore::CourseItems().empty(), !c.loads);
    EXPECT_EQ(DashboardContentStore::RecentsItems().empty(), !c.loads);
    // Webinars and stories are checked for the broken catalogues alone, so the intact one is free
    // to contain neither.
    if (!c.loads) {
      EXPECT_TRUE(DashboardContentStore::WebinarItems().empty());
      EXPECT_TRUE(DashboardContentStore::StoryItems().empty());
    }
    app.reset();
    // The content store is read through static functions, so what one case loaded must be dropped
    // before the next start is judged.
    ResetProcessState();
  }
}

TEST_F(StartupTest, APrelaunchPreparesEverythingButShowsNothing) {
  MakeApp();
  ASSERT_TRUE(Launch("", true));
  // The component was started, but nothing is on screen: no window, no dialog, no page.
  EXPECT_TRUE(Contains(ModelCore::NativeCallLog::CallsForTesting(), "MTKorvaAppEntryPoint.Run"));
  EXPECT_FALSE(App::DialogManager::IsDialogOpen());
  EXPECT_TRUE(ModelCore::MTKorvaAppEntryPoint::IsRunning());
  EXPECT_EQ(CurrentPage(), "");
  EXPECT_FALSE(app->MainWindow()->isVisible());
}

// The conflict is staged with a store package as the running copy and a desktop entry, named after
// the side-loaded package, as the other one. Start-up has to wait at the dialog, and closing that
// dialog has to end the application without counting the start.
TEST_F(StartupTest, FirstStartBesideAnotherEditionShowsOnlyTheConflictDialog) {
  // This copy came from the store; the side-loaded copy of the same channel is installed too.
  Platform::AppModel::Package::SetCurrent(Platform::AppModel::Package(
      {{1, 0, 0, 0}, Foundation::PackageInfo::kStoreBetaPackageID}, Platform::AppModel::PackageSignatureKind::Store, false));
  std::filesystem::create_directories(home / "xdg" / "applications");
  // An entry with nothing but its header is enough: the file's name carries the package ID.
  std::ofstream(home / "xdg" / "applications" / (std::string(Foundation::PackageInfo::kSideloadedBetaPackageID) + ".desktop"))
      << "[Desktop Entry]\n";

  MakeApp();
  // The launch is not waited for here, because its task stays open as long as the dialog does; it
  // completes after the dismissal below.
  auto launched = app->OnLaunched({});
  ASSERT_TRUE(ProcessEventsUntil([&] { return App::DialogManager::IsDialogOpen(); }));
  auto* dialog = Platform::UI::ContentDialog::OpenDialogIn(app->MainWindow());
  ASSERT_NE(dialog, nullptr);
  const QString title = QString::fromStdString(ModelCore::Localization::LocalizedString("Installation.Conflict.Dialog.Title.Win"));
  const auto labels = dialog->findChildren<QLabel*>();
  EXPECT_TRUE(std::any_of(labels.begin(), labels.end(), [&](QLabel* label) { return label->text() == title; }));
  EXPECT_EQ(CurrentPage(), "");  // no page behind the dialog
  // The sequence stops at the dialog: the component is not started.
  EXPECT_FALSE(Contains(ModelCore::NativeCallLog::CallsForTesting(), "MTKorvaAppEntryPoint.Run"));
  EXPECT_FALSE(ModelCore::MTKorvaAppEntryPoint::IsRunning());
  // The count stays at zero, so the next attempt is a first start again and looks for the other
  // edition again.
  EXPECT_EQ(UserPreferences::NumberOfAppStarts(), 0);

  App::DialogManager::DismissDialogs();
  ASSERT_TRUE(ProcessEventsUntil([&] { return launched.IsCompleted(); }));
  EXPECT_EQ(exits, 1);  // closing it ends the application
  EXPECT_EQ(UserPreferences::NumberOfAppStarts(), 0);
}

// Each case starts twice. The first start may migrate: a stored "on" is switched off and recorded
// for any user, a stored "off" is left without a record, and with nothing stored only an updated
// user gets a record. The second start must leave the preference alone, even though it has been
// switched on again in between.
TEST_F(StartupTest, RadiusDiameterMigrationRunsOncePerInstall) {
  using Preferences::KernelPreferences;
  using ModelCore::Preference;
  struct Case {
    const char* name;
    bool updatedUser;
    std::optional<bool> storedRadiusOnly;
    // False in every row: whatever was stored before, the setting is off after the first start.
    // The rows differ in whether that counted as a migration.
    bool expectedRadiusOnly;
    bool migrated;  // the analytics event was recorded
  };
  const Case cases[] = {
      {"new user, nothing stored", false, std::nullopt, false, false},
      {"new user who switched it on", false, true, false, true},
      {"new user who switched it off", false, false, false, false},
      {"updated user, nothing stored", true, std::nullopt, false, true},
      {"updated user who switched it on", true, true, false, true},
      {"updated user who switched it off", true, false, false, false},
  };
  // Flushes the analytics tool before reading, so that events still held back reach the log. It
  // counts over the whole log, not since the last call: after the second start the result must
  // still be 1 for a migrated case, where 2 would mean that the migration ran again.
  auto migrationEvents = [] {
    if (auto tool = Analytics::AnalyticsHelper::AnalyticsDelegate()) tool->Flush();
    int count = 0;
    for (const auto& line : ModelCore::MTTelemetryLogger::ReadEventLog())
      if (line.value("event", "") == "circular_annotation_preference_changed") {
        EXPECT_EQ(line["properties"].value("changed_from", ""), "auto_migration") << line.dump();
        ++count;
      }
    return count;
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    MakeApp();
    // A user who opened an earlier version before is no new user.
    if (c.updatedUser)
      UserPreferences::LocalSettings()->SetItem(Preferences::AppVersionHandler::kFirstOpenedVersionKey,
                                                Platform::AppModel::PropertyValue(std::string("0.0.1.0")));
    // Left unset when the case has no stored value, because "never stored" and "stored as off"
    // differ for an updated user: the one is recorded as a migration, the other is not.
    if (c.storedRadiusOnly) KernelPreferences::SetPreference(Preference::ShowRadiusOnly, *c.storedRadiusOnly);
    ASSERT_TRUE(Launch());
    ASSERT_EQ(Preferences::AppVersionHandler::Instance()->IsNewUser(), !c.updatedUser);
    EXPECT_EQ(KernelPreferences::IsPreferenceEnabled(Preference::ShowRadiusOnly), c.expectedRadiusOnly);
    EXPECT_TRUE(UserPreferences::HasSetRadiusDiameterPreference());
    EXPECT_EQ(migrationEvents(), c.migrated ? 1 : 0);

    // The user switches it back on; later starts leave it alone.
    KernelPreferences::SetPreference(Preference::ShowRadiusOnly, true);
    // A new application over the same folder, with no reset in between, so it finds the mark that
    // the first start left.
    MakeApp();
    ASSERT_TRUE(Launch());
    EXPECT_TRUE(KernelPreferences::IsPreferenceEnabled(Preference::ShowRadiusOnly));
    EXPECT_EQ(migrationEvents(), c.migrated ? 1 : 0);
    app.reset();
    ResetProcessState();
    // Each case needs an untouched install. The third case, for example, expects no event although
    // the second has just logged one, so nothing of the earlier case may remain.
    std::filesystem::remove_all(home);
    std::filesystem::create_directories(home / "xdg");
  }
}

#if KORVANE_INTERNAL_BUILD
// Three starts over one folder. The UI test start sets the wipe flag, the next plain start wipes
// and clears it, and the third must leave files alone.
TEST_F(StartupTest, AUITestLaunchThenANormalLaunchWipesOnceAndClearsTheFlag) {
  MakeApp();
  ASSERT_TRUE(Launch("-isUITesting"));
  EXPECT_TRUE(UserPreferences::ShouldWipeDocumentsOnNextAppLaunch());
  EXPECT_FALSE(app->IsRemoteConfigurationEnabled());
  EXPECT_TRUE(ModelCore::MTRemoteConfigurationHandler::UsesFakeEndpoint());
  EXPECT_EQ(CurrentPage(), App::kDashboardPage);  // onboarding is skipped
  // Marked done in the user's onboarding data.
  EXPECT_TRUE(Account::RemoteProperties::Current()->OnboardingData()->DidCompleteWinPencilTutorial());
  // Written after the first launch has finished, so its absence later can be put down to the
  // second start.
  std::ofstream(home / "left-by-the-test-run") << "x";

  MakeApp();
  ASSERT_TRUE(Launch());
  EXPECT_FALSE(std::filesystem::exists(home / "left-by-the-test-run"));
  EXPECT_FALSE(UserPreferences::ShouldWipeDocumentsOnNextAppLaunch());
  std::ofstream(home / "kept") << "x";

  MakeApp();
  ASSERT_TRUE(Launch());
  EXPECT_TRUE(std::filesystem::exists(home / "kept"));
}

// Given both options, the step index keeps onboarding on, where the UI test option alone would
// skip it. The second start passes no telemetry address, and the stored one must then be gone
// rather than carried over.
TEST_F(StartupTest, StepIndexWinsOverTheUITestSkipAndTheTelemetryUrlLastsOneLaunch) {
  MakeApp();
  ASSERT_TRUE(Launch("-isUITesting -onboardingStepIndex 3 -telemetry-loggerAPIBaseURL http://127.0.0.1:9/"));
  EXPECT_FALSE(UserPreferences::SkipOnboarding());
  EXPECT_EQ(UserPreferences::OnboardingStepIndex(), 3);
  EXPECT_EQ(UserPreferences::TelemetryTestApiUrl(), "http://127.0.0.1:9/");
  MakeApp();
  ASSERT_TRUE(Launch());
  EXPECT_EQ(UserPreferences::TelemetryTestApiUrl(), std::nullopt);
}
#endif

// The second start comes without the option. It must read that as "nothing said" and not as a "no"
// that would overwrite the stored answer.
TEST_F(StartupTest, The3MFFlagOnlyEverSetsTheStoredAnswer) {
  MakeApp();
  ASSERT_TRUE(Launch("-hasSeen3MFDialog"));
  EXPECT_TRUE(UserPreferences::HasSeen3MFIsBetterThanSTLDialog());
  MakeApp();
  ASSERT_TRUE(Launch());
  EXPECT_TRUE(UserPreferences::HasSeen3MFIsBetterThanSTLDialog());
}

// The onboarding steps and the state of the storage decide the page. A welcome step comes before
// an editor step; of the editor steps tried, the work survey opens the editor and the tutorial
// opens the dashboard. With no step left it is the dashboard, unless the storage failed, which
// leads back to the welcome page.
TEST_F(StartupTest, FirstPageChoice) {
  using Onboarding::OnboardingFlowStep;
  struct Case {
    const char* name;
    std::optional<OnboardingFlowStep> welcome, overlay;
    bool storageInitialized;
    const char* page;
    bool diskFull = false;
  };
  const Case cases[] = {
      {"welcome step", OnboardingFlowStep::Tutorial, std::nullopt, true, App::kWelcomePage},
      {"welcome wins over the editor", OnboardingFlowStep::SignUpPrompt, OnboardingFlowStep::Tutorial, true, App::kWelcomePage},
      {"editor survey", std::nullopt, OnboardingFlowStep::WorkSurvey, true, App::kEditorPage},
      {"other editor step opens the designs", std::nullopt, OnboardingFlowStep::Tutorial, true, App::kDashboardPage},
      {"nothing left", std::nullopt, std::nullopt, true, App::kDashboardPage},
      {"storage failed", std::nullopt, std::nullopt, false, App::kWelcomePage},
      {"storage failed on a full disk", std::nullopt, std::nullopt, false, App::kWelcomePage, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto onboarding = std::make_shared<FakeOnboarding>();
    onboarding->welcome = c.welcome;
    onboarding->overlay = c.overlay;
    auto storage = std::make_shared<FakeStorage>();
    storage->initialized = c.storageInitialized;
    storage->diskFull = c.diskFull;
    // The fakes are put in place before the application is made and launched, so that this start
    // uses them. They are new for each case, which lets the counts below be exactly one.
    App::StartupServices::Current().OnboardingFlow = onboarding;
    App::StartupServices::Current().WorkspaceStorage = storage;
    MakeApp();
    int navigated = 0;
    // Subscribed before the launch, since the navigation happens during it. The event must come
    // once for each case, also when the storage failed.
    auto counter = app->NavigatedToNextPage.Subscribe([&] { ++navigated; });
    ASSERT_TRUE(Launch());
    EXPECT_EQ(CurrentPage(), c.page);
    EXPECT_EQ(navigated, 1);
    EXPECT_EQ(onboarding->initialized, 1);
    EXPECT_EQ(storage->inits, 1);
    // The welcome page serves here as an empty backdrop: no onboarding step is due, so its content
    // stays hidden while the alert is shown.
    if (!c.storageInitialized) {
      auto* welcome = qobject_cast<WelcomePage*>(app->RootFrame()->Content());
      ASSERT_NE(welcome, nullptr);
      EXPECT_FALSE(welcome->ViewModel()->IsContentVisible());
      // The alert says why: a full disk is named, anything else asks for a restart.
      ASSERT_TRUE(ProcessEventsUntil([&] { return Platform::UI::ContentDialog::OpenDialogIn(app->MainWindow()); }));
      auto* alert = qobject_cast<UI::Controls::ConfirmDialog*>(Platform::UI::ContentDialog::OpenDialogIn(app->MainWindow()));
      ASSERT_NE(alert, nullptr);
      EXPECT_EQ(alert->TitleBlock->text().toStdString(),
                ModelCore::Localization::LocalizedString(c.diskFull ? "WorkspaceStorage.DiskFullAlert.title"
                                                                    : "WorkspaceStorage.InitAlert.title"));
      EXPECT_EQ(alert->MessageBlock->text().toStdString(),
                ModelCore::Localization::LocalizedString(c.diskFull ? "WorkspaceStorage.DiskFullAlert.message"
                                                                    : "WorkspaceStorage.InitAlert.message"));
    }
    // The failed-storage cases end with their alert still open; it is closed and its deletion run
    // before the next case makes another application.
    App::DialogManager::DismissDialogs();
    FlushDeferredDeletes();
  }
}

}  // namespace
}  // namespace Korvane::Testing

namespace Korvane::Testing {
namespace {

// One row of the table below: what the user had chosen, the inputs in the order they arrive, and
// the mode that must stand at the end.
struct FirstInputCase {
  const char* name;
  std::optional<ModelCore::SideMenuLabelVisibilityMode> chosenBefore;  // none: the user never chose
  std::vector<ModelCore::InputType> inputs;
  std::optional<ModelCore::SideMenuLabelVisibilityMode> expected;  // none: still unset
};

class FirstInputTest : public AppTest, public ::testing::WithParamInterface<FirstInputCase> {};

// Mouse leads to labels on hover, touch and pen to labels that are always shown, and the first of
// these decides. With keyboard, mouse, touch the keyboard is passed over, the mouse sets Hovered
// and the touch comes too late to change it. A mode chosen before the start survives the first
// mouse input.
TEST_P(FirstInputTest, FirstPointerInputChoosesTheSideMenuLabelModeOnlyWhileTheUserHasNotChosenOne) {
  const auto& c = GetParam();
  // The detector is a single instance for the process, so without this reset an input seen by an
  // earlier case would count as the first one.
  Input::KeyboardAndPointerInputDetector::ResetForTesting();
  if (c.chosenBefore) ModelCore::MTKorvaAppConfig::GetInstance()->GetEditorSettings()->SetSideMenuLabelVisibilityMode(*c.chosenBefore);
  MakeApp();
  ASSERT_TRUE(Launch());
  for (auto input : c.inputs) Input::KeyboardAndPointerInputDetector::Instance().OnUIInputReceived(input);

  auto settings = ModelCore::MTKorvaAppConfig::GetInstance()->GetEditorSettings();
  if (c.expected) {
    ASSERT_TRUE(settings->SideMenuLabelVisibilityModeHasBeenSet());
    EXPECT_EQ(settings->GetSideMenuLabelVisibilityMode(), *c.expected);
  } else {
    EXPECT_FALSE(settings->SideMenuLabelVisibilityModeHasBeenSet());
  }
}

using ModelCore::InputType;
using Mode = ModelCore::SideMenuLabelVisibilityMode;
// The last argument turns each row's name into the suffix of its test name. GoogleTest needs these
// to be unique and made of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, FirstInputTest,
    ::testing::Values(FirstInputCase{"mouse_after_keys_hovers", std::nullopt, {InputType::Keyboard, InputType::Mouse, InputType::Touch}, Mode::Hovered},
                      FirstInputCase{"touch_shows_always", std::nullopt, {InputType::Touch, InputType::Mouse}, Mode::Always},
                      FirstInputCase{"pen_shows_always", std::nullopt, {InputType::Pencil}, Mode::Always},
                      FirstInputCase{"keys_alone_choose_nothing", std::nullopt, {InputType::Keyboard}, std::nullopt},
                      FirstInputCase{"users_choice_is_kept", Mode::Never, {InputType::Mouse}, Mode::Never}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace Korvane::Testing

namespace Korvane::Testing {
namespace {

using Preferences::UserPreferences;

// Dashboard content whose initialisation fails: the start-up sequence ends there, before the
// window is shown.
struct FailingDashboardContent : Dashboard::IDashboardContentService {
  // Not a coroutine, so the exception leaves the call itself and not a returned task; start-up has
  // to cope with a service that fails this early.
  Task<void> Initialize() override { throw std::runtime_error("the dashboard content is damaged"); }
  void Setup(bool) override {}
};

using StartupFailureTest = AppTest;

// However the process was started, a failure before the window must end it once, with a failing
// status and the error's own text on standard error.
TEST_F(StartupFailureTest, AFailureBeforeTheWindowEndsTheProcessWithAMessage) {
  struct Case {
    const char* name;
    std::vector<std::string> commandLine;
  };
  const Case cases[] = {
      {"launch", {}},
      {"launch with options", {"-skipSurvey"}},
      {"cold start by an address", {"korvane://open"}},
      {"cold start by a file", {"/tmp/design.korva"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    App::StartupServices::Current().DashboardContent = std::make_shared<FailingDashboardContent>();
    MakeApp();
    ::testing::internal::CaptureStderr();
    app->StartFromCommandLine(c.commandLine);
    // The result of the wait is not asserted: leaving the test here would skip the call below that
    // ends the capture of standard error. If nothing exits, the expectations after it fail
    // instead.
    ProcessEventsUntil([&] { return exits > 0; });
    const std::string stderrText = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(exits, 1);
    EXPECT_EQ(exitStatus, EXIT_FAILURE);
    EXPECT_NE(stderrText.find("korvane: start-up failed: the dashboard content is damaged"), std::string::npos) << stderrText;
    EXPECT_FALSE(app->MainWindow()->isVisible());
    // The counter belongs to the fixture and would still be 1 in the next case, where the wait for
    // an exit would then end before anything had happened.
    exits = 0;
    app.reset();
    ResetProcessState();
  }
}

TEST_F(StartupFailureTest, AFailureOnceTheWindowIsShownReachesTheUnhandledErrorReport) {
  // A build of an unknown edition fails its first start at the edition check, after the window is shown.
  Platform::AppModel::Package::SetCurrent(Platform::AppModel::Package(
      {{1, 0, 0, 0}, "Korvane.Rebuilt_0000000000000"}, Platform::AppModel::PackageSignatureKind::Developer, false));
  std::vector<std::string> reported;
  // The handler refers to a local list, so the previous handler is put back as soon as the wait is
  // over, ahead of the checks.
  auto previous = SetUnhandledExceptionHandler([&reported](std::exception_ptr error) {
    reported.push_back(Diagnostics::ErrorReporter::Describe(error).second);
  });
  MakeApp();
  app->StartFromCommandLine({});
  ProcessEventsUntil([&] { return !reported.empty(); });
  SetUnhandledExceptionHandler(previous);
  EXPECT_EQ(reported, std::vector<std::string>{"Current package family name is unknown!"});
  EXPECT_TRUE(app->MainWindow()->isVisible());
  // The edition check fails before the start is counted, so the next start is again a first one.
  EXPECT_EQ(UserPreferences::NumberOfAppStarts(), 0);
}

// The first page cannot be built: the window is up, so the error goes to the unhandled-error
// report with the page named, not into a task nobody looks at.
TEST_F(StartupFailureTest, AFirstPageThatFailsToBuildReachesTheUnhandledErrorReport) {
  // Registers a welcome page that throws while it is being built. The return type is written out
  // because a body that only throws would otherwise be deduced to return void.
  Platform::UI::Frame::RegisterPageType(App::kWelcomePage, []() -> Platform::UI::Page* {
    throw std::runtime_error("the page's layout is damaged");
  });
  std::vector<std::exception_ptr> reported;
  auto previous = SetUnhandledExceptionHandler([&reported](std::exception_ptr error) { reported.push_back(error); });
  MakeApp();
  app->StartFromCommandLine({});
  ProcessEventsUntil([&] { return !reported.empty(); });
  SetUnhandledExceptionHandler(previous);
  ASSERT_EQ(reported.size(), 1u);
  // Two errors are expected, one inside the other: the outer names the page, the inner is what the
  // page threw. If nothing is nested, rethrow_if_nested simply returns and the failure after it is
  // reached.
  try {
    std::rethrow_exception(reported[0]);
  } catch (const std::runtime_error& error) {
    EXPECT_EQ(std::string(error.what()), "Failed to load Page " + std::string(App::kWelcomePage));
    try {
      std::rethrow_if_nested(error);
      ADD_FAILURE() << "the page's own error is not kept";
    } catch (const std::runtime_error& cause) {
      EXPECT_STREQ(cause.what(), "the page's layout is damaged");
    }
  }
  EXPECT_TRUE(app->MainWindow()->isVisible());
  // Unlike a failure before the window, this one must not end the process.
  EXPECT_EQ(exits, 0);
}

TEST_F(StartupFailureTest, OnlyTheFirstStartLooksForAnotherEdition) {
  // The check itself would fail for this build: a later start must not make it.
  Platform::AppModel::Package::SetCurrent(Platform::AppModel::Package(
      {{1, 0, 0, 0}, "Korvane.Rebuilt_0000000000000"}, Platform::AppModel::PackageSignatureKind::Developer, false));
  MakeApp();
  // Stands for one earlier start, so the launch below is the second and the count ends at 2.
  UserPreferences::IncrementNumberOfAppStarts();
  ASSERT_TRUE(Launch());
  EXPECT_EQ(CurrentPage(), App::kWelcomePage);
  EXPECT_EQ(UserPreferences::NumberOfAppStarts(), 2);
  EXPECT_EQ(exits, 0);
}

}  // namespace
}  // namespace Korvane::Testing

namespace Korvane::Testing {
namespace {

using CaptionTest = AppTest;

// Follows the caption colours through a change of activation, a change of page and a theme set
// directly. The activation is simulated by raising the window's own event, so the test does not
// depend on the desktop giving it focus.
TEST_F(CaptionTest, AShownTitleBarTakesTheCaptionColoursOfTheThemeAndTheActivation) {
  MakeApp();
  ASSERT_TRUE(Launch());
  auto* title = app->MainWindow()->findChild<QLabel*>("AppTitle");
  ASSERT_NE(title, nullptr);
  // Writes a colour in the form the title's style sheet is expected to contain, with alpha last
  // and as a plain number. The search is for this exact text, so a different spacing in the style
  // sheet would fail it.
  auto css = [](App::Color c) { return QString("rgba(%1, %2, %3, %4)").arg(c.R).arg(c.G).arg(c.B).arg(c.A); };
  const auto theme = Platform::UI::ApplicationStyle::RequestedTheme();
  // No video here: the welcome page leaves the caption to the application's theme.
  EXPECT_TRUE(title->styleSheet().contains(css(App::ThemeManager::CaptionForeground(theme, true)))) << title->styleSheet().toStdString();
  app->MainWindow()->Activated.Raise(false);
  EXPECT_TRUE(title->styleSheet().contains(css(App::ThemeManager::CaptionForeground(theme, false))));
  app->MainWindow()->Activated.Raise(true);
  EXPECT_TRUE(title->styleSheet().contains(css(App::ThemeManager::CaptionForeground(theme, true))));

  // A page shown later registers its own title bar; the one that went away is forgotten safely.
  app->RootFrame()->Navigate(App::kWelcomePage);
  // Runs the old page's pending deletion first; otherwise the search by name could still find the
  // label that is on its way out.
  FlushDeferredDeletes();
  auto* fresh = app->MainWindow()->findChild<QLabel*>("AppTitle");
  ASSERT_NE(fresh, nullptr);
  app->ThemeManager()->SetTitleBarButtonColors(App::ElementTheme::Dark);
  EXPECT_TRUE(fresh->styleSheet().contains(css(App::ThemeManager::CaptionForeground(App::ApplicationTheme::Dark, true))));
}

TEST_F(CaptionTest, SwitchingTheApplicationsThemeRecoloursTheShownTitleBar) {
  MakeApp();
  ASSERT_TRUE(Launch());
  auto* title = app->MainWindow()->findChild<QLabel*>("AppTitle");
  ASSERT_NE(title, nullptr);
  auto css = [](App::Color c) { return QString("rgba(%1, %2, %3, %4)").arg(c.R).arg(c.G).arg(c.B).arg(c.A); };
  const auto before = Platform::UI::ApplicationStyle::RequestedTheme();
  // The theme is set for the whole process, so the destructor puts the earlier one back however
  // the test ends.
  struct Restore {
    App::ApplicationTheme theme;
    ~Restore() { Platform::UI::ApplicationStyle::SetRequestedTheme(theme); }
  } restore{before};
  // Dark comes at both ends so that real changes happen from either start: from a light theme all
  // three steps change it, from a dark one the last two do.
  for (auto theme : {App::ApplicationTheme::Dark, App::ApplicationTheme::Light, App::ApplicationTheme::Dark}) {
    SCOPED_TRACE(static_cast<int>(theme));
    Platform::UI::ApplicationStyle::SetRequestedTheme(theme);
    EXPECT_TRUE(title->styleSheet().contains(css(App::ThemeManager::CaptionForeground(theme, true)))) << title->styleSheet().toStdString();
    EXPECT_EQ(app->MainWindow()->TitleBarColors(), App::ThemeManager::CaptionColors(theme, true));
  }
}

// The window alone is enough here, so nothing is launched. The colours given must reach the
// palette and also be handed back unchanged.
TEST_F(CaptionTest, TheWindowTakesAnOpaqueCaptionBackground) {
  MakeApp();
  auto colors = App::ThemeManager::CaptionColors(App::ApplicationTheme::Dark, true);
  // Alpha comes first in this type: 255 makes the colour opaque, and 10, 20, 30 are the red, green
  // and blue compared below.
  colors.BackgroundColor = App::Color{255, 10, 20, 30};
  app->MainWindow()->SetTitleBarColors(colors);
  EXPECT_EQ(app->MainWindow()->palette().color(QPalette::Active, QPalette::Window), QColor(10, 20, 30));
  EXPECT_EQ(app->MainWindow()->TitleBarColors(), colors);
}

}  // namespace
}  // namespace Korvane::Testing

namespace Korvane::Testing {
namespace {

using Preferences::UserPreferences;

// Design storage whose initialisation waits for the test, and which notes what stood when it began.
struct PendingStorage : Workspace::IWorkspaceStorageService {
  // Init returns this source's task, so the launch stands still at the storage step until the test
  // sets the result.
  TaskCompletionSource<void> init;
  bool called = false;
  std::size_t loginStateHandlers = 0;
  bool componentRunning = false;
  bool remoteConfigurationReady = false;
  // Starts at -1 so that "never noted" can be told from a count of zero.
  int appStarts = -1;
  Task<void> Init(bool) override {
    called = true;
    loginStateHandlers = Account::AccountManager::Instance()->LoginStateChanged.HandlerCount();
    componentRunning = ModelCore::MTKorvaAppEntryPoint::IsRunning();
    remoteConfigurationReady = ModelCore::MTRemoteConfigurationHandler::IsInitialized();
    appStarts = UserPreferences::NumberOfAppStarts();
    return init.Task();
  }
  // Reports success throughout, so that once Init completes, start-up goes on as with working
  // storage.
  bool IsInitialized() const override { return true; }
  void StartObservingSyncNotifications() override {}
};

using StartupOrderTest = AppTest;

// Holds start-up at the storage step and looks at what is already in place: someone listens to the
// login state, the component runs, the remote configuration is ready and the start is counted.
// Then it raises a login change in that gap, which must still lead to a sign-in dialog.
TEST_F(StartupOrderTest, TheDesignStorageStepFindsTheComponentStartedAndTheLoginStateWatched) {
  auto storage = std::make_shared<PendingStorage>();
  App::StartupServices::Current().WorkspaceStorage = storage;
  MakeApp();
  auto launched = app->OnLaunched({Shell::ApplicationExecutionState::NotRunning, false, {}});
  ASSERT_TRUE(ProcessEventsUntil([&] { return storage->called; }));
  EXPECT_GE(storage->loginStateHandlers, 1u);
  EXPECT_TRUE(storage->componentRunning);
  EXPECT_TRUE(storage->remoteConfigurationReady);
  EXPECT_EQ(storage->appStarts, 1);
  ASSERT_NE(app->InputHooks(), nullptr);

  // The session runs out while the storage is still opening: the application hears of it.
  Account::AccountManager::Instance()->LoginStateChanged.Raise(Account::AuthState::NetworkError);
  storage->init.SetResult();
  ASSERT_TRUE(ProcessEventsUntil([&] { return launched.IsCompleted(); }));
  EXPECT_FALSE(launched.IsFaulted());
  EXPECT_NE(Shell::App::LoginDialog(), nullptr) << "the sign-in dialog for the network error";
  App::DialogManager::DismissDialogs();
  FlushDeferredDeletes();
}

// Both launches go to the same application: the prelaunch leaves the input hooks unset, and the
// real start that follows has to install them.
TEST_F(StartupOrderTest, APrelaunchInstallsNoWindowInputUntilItsRealStart) {
  MakeApp();
  ASSERT_TRUE(Launch("", true));
  EXPECT_EQ(app->InputHooks(), nullptr);
  ASSERT_TRUE(Launch());
  EXPECT_NE(app->InputHooks(), nullptr);
}

}  // namespace
}  // namespace Korvane::Testing
