// The only way usage events leave the application: the analytics tool forwards to the native
// telemetry logger, which keeps each event with the identity and context in force.
#include "AppLogic/Analytics/TelemetryAnalytics.h"

#include <gtest/gtest.h>

#include "AppLogic/Account/UserManagementConfig.h"
#include "AppLogic/Analytics/AnalyticsHelper.h"
#include "AppLogic/Foundation/CoreDispatcherTrampoline.h"
#include "AppLogic/Foundation/NetworkReachabilityChecker.h"
#include "AppLogic/Preferences/AppVersionHandler.h"
#include "AppLogic/Preferences/UserPreferences.h"
#include "ModelCore/MTTelemetryLogger.h"
#include "TestSupport/FakeNetworkInformation.h"
#include "tests/AppLogic/Account/AccountTestSupport.h"

namespace Korvane::Analytics {
namespace {

using Preferences::UserPreferences;
using Platform::AppModel::Fakes::FakeNetworkInformation;

// Reports Stage, so that a test can see a chosen environment arrive in the log.
class StageConfig : public Account::Testing::FakeUserManagementConfig {
public:
  StageConfig() : FakeUserManagementConfig("http://127.0.0.1:9") {}
  ModelCore::ServiceEnvironment ServiceEnvironment() const override { return ModelCore::ServiceEnvironment::Stage; }
};

class TelemetryAnalyticsTest : public Account::Testing::AccountTest {
protected:
  void SetUp() override {
    AccountTest::SetUp();
    UserPreferences::Initialize(settings);
    // Installed before a test calls Setup, because the reachability in the logged context comes
    // from this process-wide checker.
    Foundation::NetworkReachabilityChecker::SetInstanceForTesting(
        Foundation::NetworkReachabilityChecker::Create(std::make_shared<Foundation::CoreDispatcherTrampoline>(dispatcher), network));
    // Runs what the checker queued while it was created, so each test starts from a settled
    // connection state.
    dispatcher->RunUntilIdle();
  }
  void TearDown() override {
    // The tool is released before the process-wide objects it works with are taken away.
    tool.reset();
    Foundation::NetworkReachabilityChecker::SetInstanceForTesting(nullptr);
    Account::UserManagementConfig::Initialize(nullptr);
    Preferences::AppVersionHandler::SetInstanceForTesting(nullptr);
    UserPreferences::SetLocalUserSettings(nullptr);
    AccountTest::TearDown();
  }

  // Flushing first brings events the logger still holds into the log before it is read.
  // ordered_json keeps the keys in the order of the log, which lets a test check property order
  // with dump(); plain json would sort them.
  std::vector<nlohmann::ordered_json> Logged() {
    tool->Flush();
    return ModelCore::MTTelemetryLogger::ReadEventLog();
  }

  std::shared_ptr<FakeNetworkInformation> network = std::make_shared<FakeNetworkInformation>();
  // Built together with the fixture, before SetUp installs the checker. Tests call Setup
  // themselves, so they can also look at the time before it.
  std::shared_ptr<TelemetryAnalytics> tool = std::make_shared<TelemetryAnalytics>();
};

TEST_F(TelemetryAnalyticsTest, EventsBeforeSetupAreDroppedAndEveryValueKindArrives) {
  tool->LogEvent(Event("before_setup"));
  // An identity given before Setup must not stick: the context checked at the end has "t-1", not
  // "early-tracking".
  tool->UpdateUserID("early", "early-tracking");
  tool->Setup("", "t-1");
  // Setup neither replays the early event nor writes a line of its own.
  EXPECT_TRUE(Logged().empty());

  PropertyMap properties;
  // A non-ASCII letter and quotation marks, so that encoding and escaping are covered as well.
  properties.Set("text", std::string("ä \"quoted\""));
  properties.Set("count", std::int64_t{-42});
  properties.Set("ratio", 0.25);
  properties.Set("flag", true);
  properties.Set("names", std::vector<std::string>{"a", "b"});
  properties.Set("numbers", std::vector<std::int64_t>{1, 2, 3});
  properties.Set("pairs", std::map<std::string, std::string>{{"k", "v"}});
  tool->LogEvent(Event("all_kinds", properties));

  const auto lines = Logged();
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0]["event"], "all_kinds");
  // In the order the event gives them, each of its own JSON kind.
  EXPECT_EQ(lines[0]["properties"].dump(),
            R"({"text":"ä \"quoted\"","count":-42,"ratio":0.25,"flag":true,"names":["a","b"],"numbers":[1,2,3],)"
            R"("pairs":{"k":"v"}})");
  EXPECT_EQ(lines[0]["context"]["tracking_id"], "t-1");
  // Without a signed-in user the key is still present and holds an empty string.
  EXPECT_EQ(lines[0]["context"]["user_id"], "");
}

TEST_F(TelemetryAnalyticsTest, TheLoggerStartsWithTheIdentityEnvironmentDeviceAndVersion) {
  // The environment is a constructor argument, so the fixture's default tool has to be replaced by
  // a new one.
  tool = std::make_shared<TelemetryAnalytics>(StageConfig().ServiceEnvironment());
  // Version, device ID and connection are all put in place before Setup, because that is when the
  // logger takes them over.
  Preferences::AppVersionHandler::SetInstanceForTesting(
      std::make_shared<Preferences::AppVersionHandler>(settings, Preferences::AppVersion(2, 5, 7, 0)));
  AnalyticsHelper::SetDeviceID("device-9");
  network->ChangeTo(FakeNetworkInformation::Cellular());
  dispatcher->RunUntilIdle();

  tool->Setup("user-1", "tracking-1");
  tool->LogEvent(Event("first"));
  const auto lines = Logged();
  ASSERT_EQ(lines.size(), 1u);
  const auto& context = lines[0]["context"];
  EXPECT_EQ(context["environment"], "Stage");
  EXPECT_EQ(context["user_id"], "user-1");
  EXPECT_EQ(context["tracking_id"], "tracking-1");
  EXPECT_EQ(context["device_id"], "device-9");
  // All four parts are written, including the trailing zero.
  EXPECT_EQ(context["app_version"], "2.5.7.0");
  EXPECT_EQ(context["reachability"], "Cellular");  // the state at set-up, not a later guess
}

TEST_F(TelemetryAnalyticsTest, IdentityDeviceDesignAndReachabilityChangesReachTheLaterEvents) {
  tool->Setup("", "tracking-1");
  struct Step {
    const char* name;
    std::function<void()> change;
    const char* key;
    nlohmann::ordered_json expected;
  };
  // The steps build on each other and must run in this order. "new tracking id" changes nothing
  // itself but checks the second half of the UpdateUserID call in the step before, and "design
  // closed" only means something after "design opened".
  const Step steps[] = {
      {"signed in", [&] { tool->UpdateUserID("user-2", "tracking-2"); }, "user_id", "user-2"},
      {"new tracking id", [] {}, "tracking_id", "tracking-2"},
      {"pen used", [&] { tool->UpdateInputDevice(ModelCore::InputType::Pencil); }, "input_device", "Pencil"},
      {"design opened", [&] { tool->UpdateWorkspaceID(ModelCore::MTProjectID{"design-1"}); }, "workspace_id", "design-1"},
      {"design closed", [&] { tool->UpdateWorkspaceID(std::nullopt); }, "workspace_id", ""},
      {"Wi-Fi came up", [&] { network->ChangeTo(FakeNetworkInformation::WiFi()); dispatcher->RunUntilIdle(); },
       "reachability", "WiFi"},
      {"connection lost", [&] { network->ChangeTo(std::nullopt); dispatcher->RunUntilIdle(); }, "reachability", "Offline"},
  };
  for (const auto& step : steps) {
    SCOPED_TRACE(step.name);
    step.change();
    // The change comes first because an event carries the context in force when it is logged. The
    // event is named after its step so that its line can be recognised.
    tool->LogEvent(Event(step.name));
    const auto lines = Logged();
    ASSERT_FALSE(lines.empty());
    // The step's event was logged last, so its line is at the back; the name check shows if
    // another step's line was read instead.
    EXPECT_EQ(lines.back()["event"], step.name);
    EXPECT_EQ(lines.back()["context"][step.key], step.expected);
  }
}

}  // namespace
}  // namespace Korvane::Analytics
