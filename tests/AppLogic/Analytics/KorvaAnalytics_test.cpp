/*
 * Checks how KorvaAnalytics establishes and maintains the analytics identity: device and tracking
 * IDs are created or taken from the settings, handed to the analytics tool and the remote
 * configuration, and the tracking ID is replaced on sign-out. The identity tests initialise
 * UserPreferences, start an AccountManager, build KorvaAnalytics on the fixture's recording tool
 * and then call Setup with that manager. The last test covers the mapping from network profile to
 * telemetry reachability. Account manager, preferences, reachability checker and remote
 * configuration are process-wide, so the fixture clears them after each test.
 */
#include <gtest/gtest.h>

#include <regex>

#include "AppLogic/Account/AccountManager.h"
#include "AppLogic/Account/UMSClient.h"
#include "AppLogic/Analytics/KorvaAnalytics.h"
#include "AppLogic/Analytics/TelemetryAnalytics.h"
#include "AppLogic/Foundation/CoreDispatcherTrampoline.h"
#include "AppLogic/Foundation/NetworkReachabilityChecker.h"
#include "AppLogic/Preferences/SettingsValues.h"
#include "AppLogic/Preferences/UserPreferences.h"
#include "ModelCore/MTRemoteConfigurationHandler.h"
#include "TestSupport/FakeNetworkInformation.h"
#include "tests/AppLogic/Account/AccountTestSupport.h"

namespace Korvane::Analytics {
namespace {

using Account::AccountManager;
using Preferences::UserPreferences;
using Platform::AppModel::Fakes::FakeNetworkInformation;

class KorvaAnalyticsTest : public Account::Testing::AccountTest {
protected:
  void SetUp() override {
    AccountTest::SetUp();
    ModelCore::MTRemoteConfigurationHandler::ResetForTesting();
    UserPreferences::SetLocalUserSettings(nullptr);
  }
  void TearDown() override {
    // The account manager and the checker were built on the base fixture's settings and
    // dispatcher, so they are let go before AccountTest::TearDown runs.
    AccountManager::ResetForTesting();
    Foundation::NetworkReachabilityChecker::SetInstanceForTesting(nullptr);
    ModelCore::MTRemoteConfigurationHandler::ResetForTesting();
    UserPreferences::SetLocalUserSettings(nullptr);
    AccountTest::TearDown();
  }
  std::vector<std::string> Names() const {
    std::vector<std::string> names;
    // Keeps the order of arrival, so comparing the result checks the sequence of events and not
    // just their presence.
    for (const auto& e : analytics->events) names.push_back(e.Name());
    return names;
  }
  std::shared_ptr<AccountManager> StartedAccount(bool signedIn) {
    auto config = std::make_shared<Account::Testing::FakeUserManagementConfig>("http://127.0.0.1:9");
    // The stored token and user ID make the account start as signed in. They are written before
    // the client and manager are created, so that there is a user to restore.
    if (signedIn) {
      Preferences::SetValue<std::string>(*settings, "user.refreshToken", std::string("protected"));
      Preferences::SetValue<std::string>(*settings, "user.id", std::string("u1"));
    }
    AccountManager::Initialize(std::make_shared<Account::UMSClient>(settings, config, std::nullopt, true), config);
    AccountManager::Instance()->Start("1.2.3.4", "D");
    return AccountManager::Instance();
  }
};

// An upper-case version 4 GUID: the third group begins with 4, and the fourth with 8, 9, A or B,
// which encode the variant.
const std::regex kGuid("[0-9A-F]{8}-[0-9A-F]{4}-4[0-9A-F]{3}-[89AB][0-9A-F]{3}-[0-9A-F]{12}");

TEST_F(KorvaAnalyticsTest, FirstLaunchCreatesTheIdentifiersAndReportsTheNewInstallFirst) {
  UserPreferences::Initialize(settings);
  ASSERT_TRUE(UserPreferences::IsFirstAppLaunch());
  auto manager = StartedAccount(false);
  KorvaAnalytics korva(analytics);
  // Read before Setup is called: the device ID has to exist as soon as the constructor has run.
  auto deviceID = Preferences::GetValue<std::string>(*settings, "device.id");
  ASSERT_TRUE(deviceID);
  EXPECT_TRUE(std::regex_match(*deviceID, kGuid)) << *deviceID;
  EXPECT_EQ(AnalyticsHelper::DeviceID(), deviceID);

  korva.Setup(manager.get());
  auto trackingID = Preferences::GetValue<std::string>(*settings, "tracking.id");
  ASSERT_TRUE(trackingID);
  EXPECT_TRUE(std::regex_match(*trackingID, kGuid));
  EXPECT_NE(trackingID, deviceID);
  EXPECT_EQ(Names(), (std::vector<std::string>{"tracking_id_generated", "app_launched"}));
  EXPECT_EQ(Testing::TextOf(analytics->events[0], "reason"), "new_install");
  EXPECT_EQ(analytics->flushes, 1);
  ASSERT_EQ(analytics->setups.size(), 1u);
  // Nobody is signed in, so the user half of the pair is an empty string.
  EXPECT_EQ(analytics->setups[0], std::make_pair(std::string(), *trackingID));
  EXPECT_EQ(ModelCore::MTRemoteConfigurationHandler::TrackingID(), trackingID);
}

TEST_F(KorvaAnalyticsTest, LaterLaunchKeepsTheIdentifiersAndHandsTheRestoredUserOn) {
  // These values are not GUIDs, so the checks below also show that stored identifiers are taken as
  // they are and not replaced for their form.
  Preferences::SetValue<std::string>(*settings, "tracking.id", std::string("TRACK"));
  Preferences::SetValue<std::string>(*settings, "device.id", std::string("DEVICE"));
  UserPreferences::Initialize(settings);
  auto manager = StartedAccount(true);
  KorvaAnalytics korva(analytics);
  korva.Setup(manager.get());
  // The absence of tracking_id_generated shows that the stored tracking ID was reused.
  EXPECT_EQ(Names(), std::vector<std::string>{"app_launched"});
  EXPECT_EQ(analytics->setups.at(0), std::make_pair(std::string("u1"), std::string("TRACK")));
  EXPECT_EQ(ModelCore::MTRemoteConfigurationHandler::UserID(), "u1");
  EXPECT_EQ(Preferences::GetValue<std::string>(*settings, "device.id"), "DEVICE");
}

TEST_F(KorvaAnalyticsTest, SignOutRotatesTheTrackingIdentifierAndASignInKeepsIt) {
  Preferences::SetValue<std::string>(*settings, "tracking.id", std::string("TRACK"));
  UserPreferences::Initialize(settings);
  auto manager = StartedAccount(true);
  KorvaAnalytics korva(analytics);
  korva.Setup(manager.get());
  // Drops app_launched, so that Names() below lists only what the sign-out raised.
  analytics->events.clear();

  // A null user is a sign-out. Nothing is called on korva here: it has to react through the
  // manager it was given in Setup.
  manager->ForceLocalLoginUser(nullptr);
  auto rotated = Preferences::GetValue<std::string>(*settings, "tracking.id");
  ASSERT_TRUE(rotated);
  EXPECT_NE(*rotated, "TRACK");
  EXPECT_TRUE(std::regex_match(*rotated, kGuid));
  EXPECT_EQ(analytics->userIDs.back(), std::make_pair(std::string(), *rotated));
  EXPECT_EQ(ModelCore::MTRemoteConfigurationHandler::TrackingID(), rotated);
  // The same absence takes two forms: the tool was given an empty user ID, while the remote
  // configuration holds no value.
  EXPECT_EQ(ModelCore::MTRemoteConfigurationHandler::UserID(), std::nullopt);
  ASSERT_EQ(Names(), std::vector<std::string>{"tracking_id_generated"});
  EXPECT_EQ(Testing::TextOf(analytics->events[0], "reason"), "log_out");

  manager->ForceLocalLoginUser(std::make_shared<Account::LoginUser>("u2", ""));
  EXPECT_EQ(Preferences::GetValue<std::string>(*settings, "tracking.id"), rotated);
  // Only the user half changes, from an empty string to "u2"; the tracking ID made at sign-out
  // stays.
  EXPECT_EQ(analytics->userIDs.back(), std::make_pair(std::string("u2"), *rotated));
  EXPECT_EQ(ModelCore::MTRemoteConfigurationHandler::UserID(), "u2");
}

TEST_F(KorvaAnalyticsTest, ReachabilityIsCellularOnlyOverAMobileConnection) {
  auto network = std::make_shared<FakeNetworkInformation>();
  // CurrentReachability is static and takes no checker, so the one built on the fake network has
  // to be installed as the process-wide instance first.
  Foundation::NetworkReachabilityChecker::SetInstanceForTesting(Foundation::NetworkReachabilityChecker::Create(
      std::make_shared<Foundation::CoreDispatcherTrampoline>(dispatcher), network));
  struct Case {
    const char* name;
    std::optional<Platform::AppModel::ConnectionProfile> profile;
    ModelCore::MTTelemetryLoggerReachability expected;
  };
  // Only three results exist, so a wired connection counts as WiFi, and a network without internet
  // access counts as Offline.
  const Case cases[] = {
      {"mobile", FakeNetworkInformation::Cellular(), ModelCore::MTTelemetryLoggerReachability::Cellular},
      {"wired", FakeNetworkInformation::Ethernet(), ModelCore::MTTelemetryLoggerReachability::WiFi},
      {"wi-fi", FakeNetworkInformation::WiFi(), ModelCore::MTTelemetryLoggerReachability::WiFi},
      {"no network", std::nullopt, ModelCore::MTTelemetryLoggerReachability::Offline},
      {"local only", FakeNetworkInformation::LocalOnly(), ModelCore::MTTelemetryLoggerReachability::Offline},
  };
  for (const auto& c : cases) {
    network->ChangeTo(c.profile);
    // The change reaches the checker through the dispatcher. Without draining the queue, the
    // answer of the previous case could still be returned.
    dispatcher->RunUntilIdle();
    EXPECT_EQ(TelemetryAnalytics::CurrentReachability(), c.expected) << c.name;
  }
}

}  // namespace
}  // namespace Korvane::Analytics
