/*
 * Logs events through a telemetry logger, flushes them and reads the log back as JSON to check
 * what was kept. Each test makes its own logger, but ReadEventLog and EventLogPath are static, so
 * the log belongs to the environment and not to one logger. The exact event counts therefore hold
 * only when the log is empty as a test starts. Flush comes before each read, so that events just
 * logged are in the result.
 */
#include <gtest/gtest.h>

#include "ModelCore/MTTelemetryLogger.h"
#include "tests/ModelCore/ModelCoreTestEnvironment.h"

using namespace ModelCore;

namespace {

using MTTelemetryLoggerTest = ModelCoreTest;

MTTelemetryLogger MakeLogger() {
  return MTTelemetryLogger(ServiceEnvironment::Beta, "", "TRACK-1", "", "DEVICE-1", "5.3.1.0");
}

// The keys are given out of alphabetical order on purpose: a sorted map would put "a_integer"
// before "b_text" and fail the key comparison below.
TEST_F(MTTelemetryLoggerTest, EventsReadBackInOrderWithTheirValueKinds) {
  auto logger = MakeLogger();
  logger.LogEventWithName("app_launched", {});
  logger.LogEventWithName("kinds", {
                                       {"b_text", std::string("hello")},
                                       {"a_integer", std::int64_t{42}},
                                       {"c_double", 1.5},
                                       {"d_flag", true},
                                       {"e_texts", std::vector<std::string>{"x", "y"}},
                                       {"f_numbers", std::vector<std::int64_t>{1, 2}},
                                       {"g_map", std::map<std::string, std::string>{{"k", "v"}}},
                                       {"h_null", nullptr},
                                   });
  logger.Flush();

  auto events = MTTelemetryLogger::ReadEventLog();
  // Fatal on a wrong count, because the lines below index into the events.
  ASSERT_EQ(events.size(), 2u);
  EXPECT_EQ(events[0]["event"], "app_launched");
  EXPECT_TRUE(events[0]["properties"].is_object());
  EXPECT_TRUE(events[0]["properties"].empty());

  const auto& props = events[1]["properties"];
  std::vector<std::string> keys;
  for (auto& [key, value] : props.items()) keys.push_back(key);
  EXPECT_EQ(keys, (std::vector<std::string>{"b_text", "a_integer", "c_double", "d_flag", "e_texts", "f_numbers",
                                             "g_map", "h_null"}));
  EXPECT_TRUE(props["b_text"].is_string());
  // The kind is checked beside the value, since this JSON library compares 42 and 42.0 as equal; a
  // number stored as floating point would pass the value check alone.
  EXPECT_TRUE(props["a_integer"].is_number_integer());
  EXPECT_EQ(props["a_integer"], 42);
  EXPECT_TRUE(props["c_double"].is_number_float());
  EXPECT_TRUE(props["d_flag"].is_boolean());
  EXPECT_EQ(props["e_texts"], nlohmann::ordered_json::array({"x", "y"}));
  EXPECT_EQ(props["f_numbers"], nlohmann::ordered_json::array({1, 2}));
  EXPECT_EQ(props["g_map"]["k"], "v");
  EXPECT_TRUE(props["h_null"].is_null());
}

// Both events are flushed together after the changes, so the first keeps its old context only if
// the context is taken when an event is logged and not when it is written.
TEST_F(MTTelemetryLoggerTest, ContextChangesApplyToLaterEventsOnly) {
  auto logger = MakeLogger();
  logger.LogEventWithName("first", {});
  logger.UpdateUserID("user-7", "TRACK-2");
  logger.UpdateInputDevice(InputType::Pencil);
  logger.UpdateWorkspaceID("design-1");
  logger.UpdateReachability(MTTelemetryLoggerReachability::WiFi);
  logger.LogEventWithName("second", {});
  logger.Flush();

  auto events = MTTelemetryLogger::ReadEventLog();
  ASSERT_EQ(events.size(), 2u);
  const auto& before = events[0]["context"];
  EXPECT_EQ(before["environment"], "Beta");
  EXPECT_EQ(before["user_id"], "");
  EXPECT_EQ(before["tracking_id"], "TRACK-1");
  EXPECT_EQ(before["device_id"], "DEVICE-1");
  EXPECT_EQ(before["app_version"], "5.3.1.0");
  // The reference is const, and the const operator[] of this JSON type needs the key to exist, so
  // an unset input device has to be written as null and not left out.
  EXPECT_TRUE(before["input_device"].is_null());
  EXPECT_EQ(before["reachability"], "Offline");
  const auto& after = events[1]["context"];
  EXPECT_EQ(after["user_id"], "user-7");
  EXPECT_EQ(after["tracking_id"], "TRACK-2");
  EXPECT_EQ(after["input_device"], "Pencil");
  EXPECT_EQ(after["workspace_id"], "design-1");
  EXPECT_EQ(after["reachability"], "WiFi");
}

// The events name the user and the device.
std::filesystem::perms Permissions(const std::filesystem::path& path) {
  // The mask keeps the set-id and sticky bits as well as the read, write and execute ones, so an
  // equality check on the result refuses extra bits of either sort.
  return std::filesystem::status(path).permissions() & std::filesystem::perms::mask;
}

TEST_F(MTTelemetryLoggerTest, FileStaysBoundedAndKeepsTheNewestEventsInOrderAndPrivate) {
  auto logger = MakeLogger();
  const std::string padding(4096, 'p');
  const int count = 2000;  // about 8 MB, far more than the kept files hold
  for (int i = 0; i < count; ++i)
    logger.LogEventWithName("numbered", {{"n", std::int64_t{i}}, {"padding", padding}});
  logger.Flush();

  std::uintmax_t total = 0;
  const auto folder = MTTelemetryLogger::EventLogPath().parent_path();
  EXPECT_EQ(Permissions(folder), std::filesystem::perms::owner_all);
  int files = 0;
  // Every entry of the folder counts towards the total, so the folder must hold log files alone.
  for (auto& entry : std::filesystem::directory_iterator(folder)) {
    total += entry.file_size();
    ++files;
    EXPECT_EQ(Permissions(entry.path()), std::filesystem::perms::owner_read | std::filesystem::perms::owner_write)
        << entry.path();
  }
  // With one file there would have been no rotation, and the checks above would say nothing about
  // rotated files.
  EXPECT_GT(files, 1) << "rotated files are private too";
  // The rotated files and the one being written, hence the one added.
  EXPECT_LE(total, (MTTelemetryLogger::kMaxRotatedFiles + 1) * MTTelemetryLogger::kMaxFileSize);

  auto events = MTTelemetryLogger::ReadEventLog();
  ASSERT_FALSE(events.empty());
  EXPECT_EQ(events.back()["properties"]["n"], count - 1);
  // Each number is one more than the number before it, so events may be missing at the oldest end
  // only: a gap, a repeat or files read in the wrong order would stop here.
  for (std::size_t i = 1; i < events.size(); ++i)
    ASSERT_EQ(events[i]["properties"]["n"].get<int>(), events[i - 1]["properties"]["n"].get<int>() + 1);
}

TEST_F(MTTelemetryLoggerTest, TextThatIsNotUtf8IsKeptReplaced) {
  auto logger = MakeLogger();
  // The byte FF occurs nowhere in valid UTF-8. The literal is split because a hex escape runs on
  // over hex digits, and "b" would be read as part of it.
  logger.LogEventWithName("odd", {{"text", std::string("a\xFF" "b")}});
  logger.Flush();
  auto events = MTTelemetryLogger::ReadEventLog();
  ASSERT_EQ(events.size(), 1u);
  EXPECT_TRUE(events[0]["properties"]["text"].is_string());
}

}  // namespace
