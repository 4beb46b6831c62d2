/*
 * Checks how overrides of remote configurations are stored, read back and refused. The fixture
 * hooks a ring buffer sink into the debug logger for the length of a test, so that refusals can be
 * counted and read. In the first test Relaunch comes between writing and reading, so the override
 * has to come back out of the stored defaults; the second tries values that must be turned away.
 */
#include "ModelCore/MTRemoteConfigurationHandler.h"

#include <gtest/gtest.h>

#include <spdlog/sinks/ringbuffer_sink.h>

#include "ModelCore/MTDebugLogger.h"
#include "ModelCore/UserDefaults.h"
#include "tests/ModelCore/ModelCoreTestEnvironment.h"

namespace {

using ModelCore::MTRemoteConfigurationHandler;
using ModelCore::RemoteConfigurationID;
using ModelCore::UserDefaults;

class RemoteConfigurationOverrideTest : public ModelCoreTest {
protected:
  void SetUp() override {
    ModelCoreTest::SetUp();
    ModelCore::MTDebugLogger::Logger()->sinks().push_back(_log);
  }
  void TearDown() override {
    auto& sinks = ModelCore::MTDebugLogger::Logger()->sinks();
    // The logger is reached through a static accessor and isn't owned by the fixture, so the sink
    // is taken out again and doesn't pile up from test to test.
    std::erase(sinks, _log);
    ModelCoreTest::TearDown();
  }
  // A missing configuration and one without an override would both read as nullopt, so the first
  // also fails the test.
  static std::optional<std::int32_t> OverrideOf(RemoteConfigurationID id) {
    for (const auto& configuration : MTRemoteConfigurationHandler::GetAllRemoteConfigurations())
      if (configuration.ConfigID == id) return configuration.OverrideValue;
    ADD_FAILURE() << "no configuration";
    return std::nullopt;
  }
  std::vector<std::string> Logged() { return _log->last_formatted(); }

  // Holds the last 16 messages. The refusal test compares sizes before and after a call, which
  // works only while the buffer isn't full.
  std::shared_ptr<spdlog::sinks::ringbuffer_sink_mt> _log = std::make_shared<spdlog::sinks::ringbuffer_sink_mt>(16);
};

TEST_F(RemoteConfigurationOverrideTest, AnOverrideIsStoredByNameAndOutlivesTheHandlerAndTheRun) {
  MTRemoteConfigurationHandler::SetOverrideValue(RemoteConfigurationID::AppTest_ABC, 2);
  EXPECT_EQ(UserDefaults::GetInt("remoteConfiguration.override.AppTest_ABC"), 2);
  MTRemoteConfigurationHandler::ResetForTesting();
  Relaunch();
  EXPECT_EQ(OverrideOf(RemoteConfigurationID::AppTest_ABC), 2);
  EXPECT_EQ(MTRemoteConfigurationHandler::GetValue(RemoteConfigurationID::AppTest_ABC), 2);
  EXPECT_EQ(OverrideOf(RemoteConfigurationID::AppTest), std::nullopt);

  MTRemoteConfigurationHandler::ResetOverrideValue(RemoteConfigurationID::AppTest_ABC);
  EXPECT_EQ(UserDefaults::GetInt("remoteConfiguration.override.AppTest_ABC"), std::nullopt);
  Relaunch();
  EXPECT_EQ(OverrideOf(RemoteConfigurationID::AppTest_ABC), std::nullopt);
  EXPECT_EQ(MTRemoteConfigurationHandler::GetValue(RemoteConfigurationID::AppTest_ABC), 0);
}

TEST_F(RemoteConfigurationOverrideTest, AValueOutsideTheAllowedOnesIsRefusedAndLogged) {
  // A valid 1 goes in first, so the rows for 3 and -1 show that a refusal keeps the earlier
  // override instead of clearing it.
  MTRemoteConfigurationHandler::SetOverrideValue(RemoteConfigurationID::AppTest_ABC, 1);
  struct Row {
    RemoteConfigurationID id;
    std::int32_t value;
    std::optional<std::int32_t> kept;
  };
  for (const Row& row : {Row{RemoteConfigurationID::AppTest_ABC, 3, 1}, Row{RemoteConfigurationID::AppTest_ABC, -1, 1},
                         Row{RemoteConfigurationID::BackgroundTest, 2, std::nullopt},
                         Row{static_cast<RemoteConfigurationID>(9), 0, std::nullopt}}) {
    SCOPED_TRACE(row.value);
    const auto logged = Logged().size();
    MTRemoteConfigurationHandler::SetOverrideValue(row.id, row.value);
    // Id 9 belongs to no listed configuration, and OverrideOf would fail the test for it.
    if (static_cast<int>(row.id) != 9) {
      EXPECT_EQ(OverrideOf(row.id), row.kept);
    }
    ASSERT_EQ(Logged().size(), logged + 1);
    EXPECT_NE(Logged().back().find("Refused override"), std::string::npos);
  }
  // A stored value no longer allowed reads as no override.
  UserDefaults::SetInt("remoteConfiguration.override.AppTest", 7);
  EXPECT_EQ(OverrideOf(RemoteConfigurationID::AppTest), std::nullopt);
  EXPECT_EQ(MTRemoteConfigurationHandler::GetValue(RemoteConfigurationID::AppTest), 0);
}

}  // namespace
