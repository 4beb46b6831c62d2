/*
 * Tests two admin pages: the one that shows the user's ids and signs the user out, and the one
 * that erases stored version and hint data. The first is checked against a signed-in account and a
 * callback that answers the confirmation, with the dispatcher driven before each look at the
 * result of a sign-out. The second works on a version handler and a configuration that the test
 * also holds, so an erasure made through the page is read back through those objects.
 */
#include <gtest/gtest.h>

#include "AppLogic/Account/AccountManager.h"
#include "AppLogic/Account/UMSClient.h"
#include "AppLogic/AdminMenu/InfoAdminPageViewModel.h"
#include "AppLogic/AdminMenu/UserAdminPageViewModel.h"
#include "AppLogic/Analytics/AnalyticsHelper.h"
#include "AppLogic/Preferences/SettingsValues.h"
#include "AppLogic/Preferences/UserPreferences.h"
#include "TestSupport/PropertyLog.h"
#include "tests/AppLogic/Account/AccountTestSupport.h"

namespace Korvane::Testing {
namespace {

using AdminMenu::AdminMenuHost;
using AdminMenu::InfoAdminPageViewModel;
using AdminMenu::UserAdminPageViewModel;
using Preferences::AppVersion;
using Preferences::AppVersionHandler;
using Preferences::UserPreferences;

class InfoAdminPageViewModelTest : public Account::Testing::AccountTest {
protected:
  // The account supplies the user id and the email, while the tracking id is set separately
  // through the analytics helper. Both use `u1`, so the two sources agree on the user.
  void SetUp() override {
    AccountTest::SetUp();
    UserPreferences::Initialize(settings);
    auto service = std::make_shared<FakeUserManagementConfig>("http://127.0.0.1:9");
    Account::AccountManager::Initialize(std::make_shared<Account::UMSClient>(settings, service, std::nullopt, true), service);
    Account::AccountManager::Instance()->ForceLocalLoginUser(std::make_shared<Account::LoginUser>("u1", "ada@example.com"));
    Analytics::AnalyticsHelper::UpdateUserID("u1", "track-0042");
  }
  void TearDown() override {
    Account::AccountManager::ResetForTesting();
    AccountTest::TearDown();
  }
  std::shared_ptr<InfoAdminPageViewModel> Make(bool answer) {
    AdminMenuHost host;
    // The only callback that is set, as signing out from this page needs no other. The title is
    // noted before the answer is given, so a refused question counts too.
    host.Confirm = [this, answer](std::string title, std::string, std::string) -> Task<bool> {
      asked.push_back(title);
      co_return answer;
    };
    return std::make_shared<InfoAdminPageViewModel>(std::move(host));
  }
  std::vector<std::string> asked;
};

TEST_F(InfoAdminPageViewModelTest, ShowsTheIdsAndFollowsASignOutWithoutNotifying) {
  auto vm = Make(true);
  EXPECT_EQ(vm->TrackingID(), "track-0042");
  EXPECT_EQ(vm->UserID(), "u1");
  EXPECT_EQ(vm->UserEmail(), "ada@example.com");

  PropertyLog log(*vm);
  // Signs the user out behind the page's back. The same page then reads no id, so it follows the
  // account instead of keeping a copy, but it sends no notification for the change.
  Account::AccountManager::Instance()->ForceLocalLoginUser(nullptr);
  EXPECT_EQ(vm->UserID(), std::nullopt);
  EXPECT_EQ(vm->UserEmail(), std::nullopt);
  EXPECT_TRUE(log.names.empty());
  // A page built now starts without a user.
  EXPECT_EQ(Make(true)->UserID(), std::nullopt);
}

TEST_F(InfoAdminPageViewModelTest, SignOutAsksFirstAndACancelKeepsTheUser) {
  auto account = Account::AccountManager::Instance();
  auto kept = Make(false);
  kept->LogOutUser();
  // Lets the refused request run to its end; only then does the user still being there show that
  // the cancel was respected.
  dispatcher->RunUntilIdle();
  EXPECT_EQ(asked, (std::vector<std::string>{"AdminMenu.Info.logout.confirm.title"}));
  EXPECT_NE(account->CurrentUser(), nullptr);

  auto vm = Make(true);
  vm->LogOutUser();
  // Waits for the user to be gone instead of for an idle dispatcher, and stops the test if that
  // never happens.
  ASSERT_TRUE(dispatcher->RunUntil([&] { return account->CurrentUser() == nullptr; }));
  // One question from each of the two pages. The count must stay at two after the further request
  // below.
  EXPECT_EQ(asked.size(), 2u);
  EXPECT_EQ(vm->UserID(), std::nullopt);
  // Signed out, there is nothing to ask about.
  vm->LogOutUser();
  dispatcher->RunUntilIdle();
  EXPECT_EQ(asked.size(), 2u);
}

class UserAdminPageViewModelTest : public Account::Testing::AccountTest {
protected:
  void SetUp() override {
    AccountTest::SetUp();
    UserPreferences::Initialize(settings);
    // An installation first opened at 1.0 and updated since.
    AppVersionHandler(settings, AppVersion::FromString("1.0.0.0"));
    // Both handlers share the settings. The temporary one above is needed only for what it leaves
    // there: this one then finds 1.0 as an earlier version, which gives all three version values
    // something to erase.
    versions = std::make_shared<AppVersionHandler>(settings, AppVersion::FromString("1.2.0.0"));
    // The instance is shared, so it is reset before it is fetched, and again in TearDown, to keep
    // the hint flag of one test out of the next.
    ModelCore::MTKorvaAppConfig::ResetForTesting();
    config = ModelCore::MTKorvaAppConfig::GetInstance();
  }
  void TearDown() override {
    ModelCore::MTKorvaAppConfig::ResetForTesting();
    AccountTest::TearDown();
  }
  std::shared_ptr<AppVersionHandler> versions;
  std::shared_ptr<ModelCore::MTKorvaAppConfig> config;
};

TEST_F(UserAdminPageViewModelTest, EachErasureReadsBackAbsent) {
  // The preconditions of the table below: a value that was absent from the start would make its
  // erasure look successful.
  ASSERT_TRUE(versions->FirstOpenedVersion());
  ASSERT_TRUE(versions->LastOpenedVersion());
  ASSERT_TRUE(versions->HasEverBeenUpdated());
  auto store = config->GetCommandStore();
  // The flag is not set by SetUp, so it is turned on here to give the last row something to reset.
  store->SetHasSeenHotkeysAvailableFromCommandSearch(true);

  using VM = UserAdminPageViewModel;
  // Pairs an erasing method with a check that the value is still there. The check asks the handler
  // or the store, not the page.
  struct Row {
    const char* name;
    void (VM::*erase)();
    std::function<bool()> present;
  };
  const Row rows[] = {
      {"last version", &VM::EraseLastAppVersionUsed, [&] { return versions->LastOpenedVersion().has_value(); }},
      {"ever updated", &VM::EraseHasEverBeenUpdated, [&] { return versions->HasEverBeenUpdated(); }},
      {"first version", &VM::EraseFirstOpenedAppVersion, [&] { return versions->FirstOpenedVersion().has_value(); }},
      {"hotkeys hint seen", &VM::ResetSeenHotkeysAvailableFromCommandSearch,
       [&] { return store->GetHasSeenHotkeysAvailableFromCommandSearch(); }},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // The rows share one handler and store, so erasures add up. Checking that a row's value is
    // present before it is erased therefore also shows that the earlier rows left it alone:
    // erasing the last version, for example, must not remove the first one.
    VM vm(config, versions);
    EXPECT_TRUE(row.present());
    (vm.*row.erase)();
    EXPECT_FALSE(row.present());
    (vm.*row.erase)();  // again: still absent
    EXPECT_FALSE(row.present());
  }
  // The versions are stored as the empty text, and the next start counts as a new installation.
  EXPECT_EQ(Preferences::GetValue<std::string>(*settings, AppVersionHandler::kFirstOpenedVersionKey), "");
  // Uses the same 1.2 as the handler in SetUp, so the result comes from the erased values and not
  // from a change of version.
  EXPECT_TRUE(AppVersionHandler(settings, AppVersion::FromString("1.2.0.0")).IsNewUser());
}

}  // namespace
}  // namespace Korvane::Testing
