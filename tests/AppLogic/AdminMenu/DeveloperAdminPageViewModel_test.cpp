/*
 * Tests the developer page of the admin menu on preferences, account and configuration objects
 * built over the fixture's settings, with callbacks standing in for the dialogs and the
 * application's exit. The fixture signs a user in, and the host callbacks append to one shared
 * list, so a test can check what the page asked for and in which order. Work the page starts runs
 * on the fixture's dispatcher, so a test drives the dispatcher first and then looks at the list,
 * the stored override or the current user. Several tests build a second page to show that a value
 * did not come from a field of the first one.
 */
#include "AppLogic/AdminMenu/DeveloperAdminPageViewModel.h"

#include <gtest/gtest.h>

#include "AppLogic/Account/AccountManager.h"
#include "AppLogic/Account/UMSClient.h"
#include "AppLogic/Preferences/KernelPreferences.h"
#include "AppLogic/Preferences/SettingsValues.h"
#include "AppLogic/Preferences/UserPreferences.h"
#include "ModelCore/KorvaAppInterface.h"
#include "TestSupport/PropertyLog.h"
#include "tests/AppLogic/Account/AccountTestSupport.h"

namespace Korvane::Testing {
namespace {

using AdminMenu::AdminMenuHost;
using AdminMenu::DeveloperAdminPageViewModel;
using AdminMenu::ServiceEnvironmentItem;
using ModelCore::ModelingEngineMode;
using ModelCore::ServiceEnvironment;
using Preferences::KernelPreferences;
using Preferences::UserPreferences;

class DeveloperAdminPageViewModelTest : public Account::Testing::AccountTest {
protected:
  // The preferences, the configuration and the account manager are reached through static calls,
  // so each test installs its own here. The base class goes first because all of them are built
  // from `settings`. The configuration installed for the page can store an override; the account
  // manager and its client get the fake one instead.
  void SetUp() override {
    AccountTest::SetUp();
    UserPreferences::Initialize(settings);
    KernelPreferences::ResetForTesting(settings);
    config = std::make_shared<Account::UserManagementConfig>(settings);
    Account::UserManagementConfig::Initialize(config);
    auto service = std::make_shared<FakeUserManagementConfig>("http://127.0.0.1:9");
    Account::AccountManager::Initialize(std::make_shared<Account::UMSClient>(settings, service, std::nullopt, true), service);
    Account::AccountManager::Instance()->ForceLocalLoginUser(std::make_shared<Account::LoginUser>("u1", "ada@example.com"));
  }
  // Lets go of the static account manager, configuration and kernel preferences before the base
  // class finishes, so this test's user and override don't reach the next test. The configuration
  // is cleared by installing an empty pointer, the other two by their own reset.
  void TearDown() override {
    Account::AccountManager::ResetForTesting();
    Account::UserManagementConfig::Initialize(std::shared_ptr<Account::IUserManagementConfig>());
    KernelPreferences::ResetForTesting();
    AccountTest::TearDown();
  }

  // A host that notes what the page asks of it, answering the question with `answer`.
  AdminMenuHost Host(bool answer) {
    AdminMenuHost host;
    // This lambda is a coroutine, and its captures live in the lambda object, not in the
    // coroutine's frame, so the host holding it must outlive the question. Only the title is
    // noted; the other two texts are ignored.
    host.Confirm = [this, answer](std::string title, std::string, std::string) -> Task<bool> {
      order.push_back("asked " + title);
      co_return answer;
    };
    host.CloseOpenDesign = [this]() -> Task<void> {
      order.push_back("design closed");
      co_return;
    };
    // Reads the account and the configuration at the moment of the exit. The line can say `signed
    // out` and `override stored` only if both steps came before this call, which a check after the
    // test could not show. It does not tell which of the two came first.
    host.ExitApplication = [this] {
      auto account = Account::AccountManager::Instance();
      order.push_back(std::string("exit, signed ") + (account->CurrentUser() ? "in" : "out") + ", override " +
                      (config->ServiceEnvironmentOverride() ? "stored" : "absent"));
    };
    return host;
  }
  // Passes no application component, so tests that need one build their page themselves.
  std::shared_ptr<DeveloperAdminPageViewModel> Make(bool answer = true) {
    return std::make_shared<DeveloperAdminPageViewModel>(nullptr, Host(answer));
  }
  static ServiceEnvironmentItem Stage() { return ServiceEnvironmentItem(ServiceEnvironment::Stage); }

  std::shared_ptr<Account::UserManagementConfig> config;
  // Shared by the callbacks above and filled in the order they run. Tests compare the whole list,
  // so an extra or repeated call fails them as well.
  std::vector<std::string> order;
};

TEST_F(DeveloperAdminPageViewModelTest, TheEnvironmentListsAndTheShownOverride) {
  // Marks an item that carries no environment with ` -`, so one string comparison covers both
  // fields: `Stage` stays as it is, while the entry for no override becomes `No override (Beta)
  // -`.
  auto labels = [](const std::vector<ServiceEnvironmentItem>& items) {
    std::vector<std::string> out;
    for (const auto& item : items) out.push_back(item.Label + (item.Environment ? "" : " -"));
    return out;
  };
  EXPECT_EQ(labels(DeveloperAdminPageViewModel::GetAvailableServiceEnvironments(false)),
            (std::vector<std::string>{"No override (Beta) -", "Local", "Stage", "Beta", "Prod"}));
  EXPECT_EQ(labels(DeveloperAdminPageViewModel::GetAvailableServiceEnvironments(true)),
            (std::vector<std::string>{"LocalSyncEnv feature flag is active (LocalSyncTest) -"}));

  auto vm = Make();
  EXPECT_EQ(vm->ServiceEnvironmentOverride().Label, "No override (Beta)");
  // Re-selecting the shown item asks nothing and signs nobody out.
  vm->SetServiceEnvironmentOverride(vm->ServiceEnvironmentOverride());
  // Gives any question the page might have started the chance to run; without this the empty list
  // below would prove nothing.
  dispatcher->RunUntilIdle();
  EXPECT_TRUE(order.empty());
  EXPECT_NE(Account::AccountManager::Instance()->CurrentUser(), nullptr);

  // A stored override is the shown one.
  config->SetServiceEnvironmentOverride(ServiceEnvironment::Prod);
  EXPECT_EQ(Make()->ServiceEnvironmentOverride().Label, "Prod");
}

TEST_F(DeveloperAdminPageViewModelTest, AnotherEnvironmentAsksThenSignsOutStoresAndEndsInThatOrder) {
  {
    // The refused question comes first, in a scope of its own, so that this page and its log are
    // gone before the accepted one. A refusal must leave the shown item, the stored override and
    // the user as they were.
    auto vm = Make(false);
    PropertyLog log(*vm);
    vm->SetServiceEnvironmentOverride(Stage());
    dispatcher->RunUntilIdle();
    EXPECT_EQ(order, (std::vector<std::string>{"asked AdminMenu.Developer.environment.confirm.title"}));
    EXPECT_EQ(log.Count("ServiceEnvironmentOverride"), 1);  // the list shows the kept choice again
    EXPECT_EQ(vm->ServiceEnvironmentOverride().Label, "No override (Beta)");
    EXPECT_EQ(config->ServiceEnvironmentOverride(), std::nullopt);
    EXPECT_NE(Account::AccountManager::Instance()->CurrentUser(), nullptr);
  }
  // Drops the question noted by the refused attempt, since the wait below counts entries from
  // zero.
  order.clear();
  auto vm = Make(true);
  vm->SetServiceEnvironmentOverride(Stage());
  // Three entries mean that the question, the closing and the exit have all happened. If they
  // don't come, the page's own error text is printed with the failure.
  ASSERT_TRUE(dispatcher->RunUntil([&] { return order.size() == 3; })) << vm->EnvironmentChangeError();
  EXPECT_EQ(order, (std::vector<std::string>{"asked AdminMenu.Developer.environment.confirm.title", "design closed",
                                             "exit, signed out, override stored"}));
  // Compared with the enum itself: an override that is absent would not be equal to it.
  EXPECT_EQ(config->ServiceEnvironmentOverride(), ServiceEnvironment::Stage);
  // The next start talks to Stage.
  EXPECT_EQ(Account::UserManagementConfig(settings).ServiceEnvironment(), ServiceEnvironment::Stage);
}

TEST_F(DeveloperAdminPageViewModelTest, WithoutASignOutTheEnvironmentStaysAndThePageSaysSo) {
  // Takes away the account manager that SetUp installed, so the sign-out cannot succeed although
  // the question is answered with yes.
  Account::AccountManager::ResetForTesting();
  auto vm = Make(true);
  vm->SetServiceEnvironmentOverride(Stage());
  dispatcher->RunUntilIdle();
  // The design is closed before the sign-out is tried, so it is closed even though the change then
  // fails. The missing exit line shows that the application goes on running.
  EXPECT_EQ(order, (std::vector<std::string>{"asked AdminMenu.Developer.environment.confirm.title", "design closed"}));
  EXPECT_EQ(config->ServiceEnvironmentOverride(), std::nullopt);
  EXPECT_EQ(vm->EnvironmentChangeError(), "AdminMenu.Developer.environment.logoutFailed");
  EXPECT_EQ(vm->ServiceEnvironmentOverride().Label, "No override (Beta)");
}

TEST_F(DeveloperAdminPageViewModelTest, EngineModeWritesBothKeysAndReadsBack) {
  // The mode is kept as two booleans: the first key tells whether the newer engine is on, the
  // second whether design history is. DesignHistory needs both, SingleEngineDirectModeling only
  // the first, and LegacyDirectModeling neither.
  struct Row {
    ModelingEngineMode mode;
    bool engineKey, historyKey;
  };
  for (const Row& row : {Row{ModelingEngineMode::SingleEngineDirectModeling, true, false},
                         Row{ModelingEngineMode::DesignHistory, true, true},
                         Row{ModelingEngineMode::LegacyDirectModeling, false, false}}) {
    // Writing and reading use separate pages, so the mode read below cannot come from a field of
    // the page that wrote it. Each row also overwrites both keys of the row before, for example
    // true and true become false and false in the last step.
    Make()->SetModelingEngineMode(row.mode);
    EXPECT_EQ(Preferences::GetValue<bool>(*settings, "adminSettings.enableDesignHistoryEngine"), row.engineKey);
    EXPECT_EQ(Preferences::GetValue<bool>(*settings, "adminSettings.enableDesignHistory"), row.historyKey);
    EXPECT_EQ(Make()->ModelingEngineMode(), row.mode);
  }
}

TEST_F(DeveloperAdminPageViewModelTest, EachSwitchStoresOnceWithOneNotification) {
  using VM = DeveloperAdminPageViewModel;
  // Pairs a page's setter with a read of the preference behind it. The name serves both as the
  // trace text and as the property name expected in the notification, so it must match the latter
  // exactly.
  struct Row {
    const char* name;
    void (VM::*set)(bool);
    std::function<bool()> stored;
  };
  const Row rows[] = {
      {"ShouldUploadCrashes", &VM::SetShouldUploadCrashes, [] { return UserPreferences::ShouldUploadCrashes(); }},
      {"EnableAdvancedFillets", &VM::SetEnableAdvancedFillets, [] { return UserPreferences::EnableAdvancedFillets(); }},
      {"IsVerboseDebugLoggingEnabled", &VM::SetIsVerboseDebugLoggingEnabled,
       [] { return UserPreferences::IsVerboseDebugLoggingEnabled(); }},
      {"IsGltfExportEnabled", &VM::SetIsGltfExportEnabled, [] { return UserPreferences::GltfExportEnabled(); }},
      {"IsUsdzExportEnabled", &VM::SetIsUsdzExportEnabled, [] { return UserPreferences::UsdzExportEnabled(); }},
      {"IsNewSideMenuEnabled", &VM::SetIsNewSideMenuEnabled, [] { return UserPreferences::NewSideMenuEnabled(); }},
      {"IsHoverVisualFeedbackDisabled", &VM::SetIsHoverVisualFeedbackDisabled,
       [] { return KernelPreferences::IsPreferenceEnabled(Preferences::Preference::DisableHoverVisualFeedback); }},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    auto vm = Make();
    PropertyLog log(*vm);
    // Taken from the current value, so the first call is a real change whatever the default is.
    // With a stored false, both calls pass true: the first stores it and notifies, the second
    // finds it unchanged, and the log holds one name.
    const bool flipped = !row.stored();
    ((*vm).*row.set)(flipped);
    ((*vm).*row.set)(flipped);
    EXPECT_EQ(row.stored(), flipped);
    EXPECT_EQ(log.names, (std::vector<std::string>{row.name}));
  }
  // The hover switch is for this run only: nothing of it is stored.
  EXPECT_FALSE(KernelPreferences::HasBeenSerialized(Preferences::Preference::DisableHoverVisualFeedback));
}

TEST_F(DeveloperAdminPageViewModelTest, OutsideTheEditorTheNativeControlsAreDisabled) {
  auto vm = Make();
  EXPECT_FALSE(vm->IsCapturingUserEventsAvailable());
  EXPECT_FALSE(vm->IsGenerateNativeCrashAvailable());
  // Without the component the switch cannot be turned on: the request is dropped and the page goes
  // on reading false.
  vm->SetIsCapturingUserEvents(true);
  EXPECT_FALSE(vm->IsCapturingUserEvents());
  // Without the component the crash buttons do nothing (the test goes on).
  vm->GenerateNativeCrashButtonClicked();
  vm->GenerateFastFailCrashButtonClicked();
}

TEST_F(DeveloperAdminPageViewModelTest, TheCaptureSwitchFollowsAndFlipsTheComponentsCapture) {
  // The test keeps its own pointer to the component, so it can compare the page's switch with the
  // real capture state.
  auto app = std::make_shared<ModelCore::KorvaAppInterface>();
  auto vm = std::make_shared<DeveloperAdminPageViewModel>(app, Host(true));
  EXPECT_TRUE(vm->IsCapturingUserEventsAvailable());
  EXPECT_FALSE(vm->IsCapturingUserEvents());
  PropertyLog log(*vm);
  vm->SetIsCapturingUserEvents(true);
  // The repeated true must neither flip the capture back nor notify again, so the log below still
  // holds a single name.
  vm->SetIsCapturingUserEvents(true);
  EXPECT_TRUE(app->IsCapturingUserEvents());
  EXPECT_EQ(log.names, (std::vector<std::string>{"IsCapturingUserEvents"}));
  // A page built now shows the component's state.
  auto again = std::make_shared<DeveloperAdminPageViewModel>(app, Host(true));
  EXPECT_TRUE(again->IsCapturingUserEvents());
  again->SetIsCapturingUserEvents(false);
  EXPECT_FALSE(app->IsCapturingUserEvents());
}

TEST_F(DeveloperAdminPageViewModelTest, TheExceptionButtonRaisesOneUnhandledExceptionWithItsInnerOneAfter10ms) {
  std::vector<std::pair<std::string, std::string>> raised;
  // The handler holds a reference to the local list, so the previous one must be put back before
  // this test returns. That is done ahead of the ASSERT below, which would leave the function
  // early on failure.
  auto previous = SetUnhandledExceptionHandler([&](std::exception_ptr error) {
    try {
      std::rethrow_exception(error);
    } catch (const std::exception& outer) {
      std::string inner;
      try {
        // Throws the inner exception if the outer one carries it and otherwise does nothing, in
        // which case `inner` stays empty and the comparison at the end fails.
        std::rethrow_if_nested(outer);
      } catch (const std::exception& e) {
        inner = e.what();
      }
      raised.emplace_back(outer.what(), inner);
    }
  });
  // The test keeps no pointer to this page, so the exception has to arrive although the caller let
  // go of it right after the click.
  Make()->GenerateExceptionButtonClicked();
  // Pins the delay from both sides: nothing after 9 ms, and the exception once the tenth has
  // passed.
  dispatcher->AdvanceBy(9);
  EXPECT_TRUE(raised.empty());
  dispatcher->AdvanceBy(1);
  SetUnhandledExceptionHandler(previous);
  // Must stop the test on failure, because the lines below index the first entry.
  ASSERT_EQ(raised.size(), 1u);
  EXPECT_EQ(raised[0].first, DeveloperAdminPageViewModel::kExceptionMessage);
  EXPECT_EQ(raised[0].second, DeveloperAdminPageViewModel::kInnerExceptionMessage);
}

}  // namespace
}  // namespace Korvane::Testing
