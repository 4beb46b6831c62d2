/*
 * Checks how a stored override picks the service environment, how that environment picks its
 * addresses, and when the account features count as available. The fixture sets distinct address
 * variables per environment, so the address a configuration returns reveals which environment it
 * took. A configuration settles its environment when it is built, while its override follows the
 * settings; the tests therefore build a new one to play the next start.
 */
#include <gtest/gtest.h>
#include <stdlib.h>

#include "AppLogic/Account/UserManagementConfig.h"
#include "AppLogic/Preferences/SettingsValues.h"
#include "AppLogic/Preferences/UserPreferences.h"
#include "tests/AppLogic/Account/AccountTestSupport.h"

namespace Korvane::Account {
namespace {

using ModelCore::ServiceEnvironment;

// Environment variables and the published configuration belong to the whole process, so TearDown
// has to undo what SetUp and the tests leave there.
class UserManagementConfigTest : public Testing::AccountTest {
protected:
  void SetUp() override {
    AccountTest::SetUp();
    // Each environment's addresses name it, so that the test sees which one was taken.
    for (const char* name : {"LOCAL", "LOCALSYNCTEST", "STAGE", "BETA", "PROD"}) {
      // The cast to unsigned char is needed because tolower is undefined for negative char values.
      const std::string lower = [&] {
        std::string text(name);
        for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        return text;
      }();
      setenv(("KORVANE_" + std::string(name) + "_UMS_API_URL").c_str(), ("https://ums." + lower + ".test").c_str(), 1);
      setenv(("KORVANE_" + std::string(name) + "_ACCOUNT_PAGE_URL").c_str(), ("https://account." + lower + ".test").c_str(), 1);
    }
  }
  void TearDown() override {
    for (const char* name : {"LOCAL", "LOCALSYNCTEST", "STAGE", "BETA", "PROD"}) {
      unsetenv(("KORVANE_" + std::string(name) + "_UMS_API_URL").c_str());
      unsetenv(("KORVANE_" + std::string(name) + "_ACCOUNT_PAGE_URL").c_str());
    }
    // Withdraws the published configuration before the base class tears down, since it works over
    // the fixture's settings.
    UserManagementConfig::Initialize(nullptr);
    AccountTest::TearDown();
  }
};

TEST_F(UserManagementConfigTest, TheStoredOverrideChoosesTheEnvironmentAndItsAddresses) {
  struct Case {
    const char* name;
    std::optional<Platform::AppModel::PropertyValue> stored;
    ServiceEnvironment environment;
    // Empty when the stored value names no environment, even though the environment itself then
    // falls back to Beta.
    std::optional<ServiceEnvironment> override;
    const char* umsApiUrl;
  };
  // Names match without regard to case, so stage, Stage and STAGE are one. The text "staging"
  // names nothing, and the integer 2 is not read as an enum value; both fall back to Beta.
  const Case cases[] = {
      {"nothing stored: Beta", std::nullopt, ServiceEnvironment::Beta, std::nullopt, "https://ums.beta.test"},
      {"stored form", Platform::AppModel::PropertyValue(std::string("stage")), ServiceEnvironment::Stage, ServiceEnvironment::Stage,
       "https://ums.stage.test"},
      {"member name", Platform::AppModel::PropertyValue(std::string("Stage")), ServiceEnvironment::Stage, ServiceEnvironment::Stage,
       "https://ums.stage.test"},
      {"upper case", Platform::AppModel::PropertyValue(std::string("STAGE")), ServiceEnvironment::Stage, ServiceEnvironment::Stage,
       "https://ums.stage.test"},
      {"two words", Platform::AppModel::PropertyValue(std::string("localSyncTest")), ServiceEnvironment::LocalSyncTest,
       ServiceEnvironment::LocalSyncTest, "https://ums.localsynctest.test"},
      {"names no member", Platform::AppModel::PropertyValue(std::string("staging")), ServiceEnvironment::Beta, std::nullopt,
       "https://ums.beta.test"},
      {"not a text", Platform::AppModel::PropertyValue(std::int32_t{2}), ServiceEnvironment::Beta, std::nullopt, "https://ums.beta.test"},
  };
  for (const auto& c : cases) {
    settings->SetItem(UserManagementConfig::kServiceEnvironmentOverride, c.stored);
    // Built after the item is stored, because the environment is fixed at construction.
    UserManagementConfig config(settings);
    EXPECT_EQ(config.ServiceEnvironment(), c.environment) << c.name;
    EXPECT_EQ(config.ServiceEnvironmentOverride(), c.override) << c.name;
    EXPECT_EQ(config.UmsApiUrl(), c.umsApiUrl) << c.name;
  }
}

TEST_F(UserManagementConfigTest, SettingTheOverrideStoresItsTextAndTakesEffectAtTheNextStart) {
  UserManagementConfig config(settings);
  config.SetServiceEnvironmentOverride(ServiceEnvironment::LocalSyncTest);
  // The stored text begins in lower case: LocalSyncTest becomes localSyncTest, a form the table
  // above shows being read back.
  EXPECT_EQ(Preferences::GetValue<std::string>(*settings, UserManagementConfig::kServiceEnvironmentOverride), "localSyncTest");
  EXPECT_EQ(config.ServiceEnvironmentOverride(), ServiceEnvironment::LocalSyncTest);
  EXPECT_EQ(config.ServiceEnvironment(), ServiceEnvironment::Beta);  // this run keeps its environment
  EXPECT_EQ(config.UmsApiUrl(), "https://ums.beta.test");
  // A second object over the same settings stands for the next start and takes up the override.
  EXPECT_EQ(UserManagementConfig(settings).ServiceEnvironment(), ServiceEnvironment::LocalSyncTest);

  // Clearing removes the item instead of storing an empty text, so the next start is back at Beta.
  config.SetServiceEnvironmentOverride(std::nullopt);
  EXPECT_FALSE(settings->Item(UserManagementConfig::kServiceEnvironmentOverride));
  EXPECT_EQ(config.ServiceEnvironmentOverride(), std::nullopt);
  EXPECT_EQ(UserManagementConfig(settings).ServiceEnvironment(), ServiceEnvironment::Beta);
}

TEST_F(UserManagementConfigTest, InitializePublishesAConfigurationOverTheAppWideSettings) {
  // Has to come before UserManagementConfig::Initialize, which without an argument works over
  // these app-wide settings.
  Preferences::UserPreferences::Initialize(settings);
  Preferences::SetEnum(*settings, UserManagementConfig::kServiceEnvironmentOverride, std::optional(ServiceEnvironment::Prod));
  UserManagementConfig::Initialize();
  auto instance = UserManagementConfig::Instance();
  ASSERT_TRUE(instance);
  EXPECT_EQ(instance->ServiceEnvironment(), ServiceEnvironment::Prod);
  EXPECT_EQ(instance->AccountPageUrl(), "https://account.prod.test");
  // Its override is the app-wide one.
  instance->SetServiceEnvironmentOverride(ServiceEnvironment::Stage);
  EXPECT_EQ(Preferences::GetValue<std::string>(*settings, UserManagementConfig::kServiceEnvironmentOverride), "stage");
}

TEST_F(UserManagementConfigTest, TheServiceIsAvailableOnlyWithUsableAddresses) {
  struct Case {
    const char* name;
    const char* ums;
    const char* account;
    // Depends on the service address alone.
    bool service;
    // Needs a usable service address and a usable account page address together.
    bool signIn;
  };
  // Plain http counts as usable. Missing account pages cost the sign-in but not the service,
  // whereas a bad service address disables both, even beside a good account page.
  for (const auto& c : {Case{"both", "https://ums.test", "https://account.test", true, true},
                        Case{"plain http set explicitly", "http://127.0.0.1:8080", "http://127.0.0.1:3000", true, true},
                        Case{"nothing", "", "", false, false},
                        Case{"no account pages", "https://ums.test", "", true, false},
                        Case{"not an address", "ums.test", "https://account.test", false, false},
                        Case{"another scheme", "ftp://ums.test", "https://account.test", false, false}}) {
    Testing::FakeUserManagementConfig config(c.ums, c.account);
    EXPECT_EQ(IsUserServiceAvailable(config), c.service) << c.name;
    EXPECT_EQ(IsSignInAvailable(config), c.signIn) << c.name;
  }
}

}  // namespace
}  // namespace Korvane::Account
