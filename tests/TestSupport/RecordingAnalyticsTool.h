#pragma once

#include <gtest/gtest.h>

#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "AppLogic/Analytics/AnalyticsHelper.h"
#include "AppLogic/Analytics/IAnalyticsTool.h"

namespace Korvane::Analytics::Testing {

// Keeps every call it receives, for assertions. Events may come from worker threads; read the
// lists once the work is done.
class RecordingAnalyticsTool : public IAnalyticsTool {
public:
  void Setup(const std::string& initialUserID, const std::string& initialTrackingID) override {
    setups.emplace_back(initialUserID, initialTrackingID);
  }
  void LogEvent(const Event& e) override {
    std::lock_guard lock(_mutex);
    events.push_back(e);
  }
  void UpdateUserID(const std::string& userID, const std::string& trackingID) override {
    userIDs.emplace_back(userID, trackingID);
  }
  void UpdateInputDevice(ModelCore::InputType inputType) override { inputTypes.push_back(inputType); }
  void UpdateWorkspaceID(const std::optional<ModelCore::MTProjectID>& projectID) override {
    workspaceIDs.push_back(projectID);
  }
  void Flush() override { ++flushes; }

  std::vector<std::pair<std::string, std::string>> setups;
  std::vector<Event> events;
  std::vector<std::pair<std::string, std::string>> userIDs;
  std::vector<ModelCore::InputType> inputTypes;
  std::vector<std::optional<ModelCore::MTProjectID>> workspaceIDs;
  int flushes = 0;

  // How many events named `name` arrived.
  int Count(std::string_view name) const {
    std::lock_guard lock(_mutex);
    int count = 0;
    for (const auto& e : events) count += e.Name() == name;
    return count;
  }
  void ClearEvents() {
    std::lock_guard lock(_mutex);
    events.clear();
  }

private:
  mutable std::mutex _mutex;
};

// Installs a fresh recording tool for each test and forgets all analytics state afterwards.
class AnalyticsTest : public ::testing::Test {
protected:
  void SetUp() override {
    AnalyticsHelper::ResetForTesting();
    AnalyticsHelper::SetAnalyticsDelegate(tool);
  }
  void TearDown() override { AnalyticsHelper::ResetForTesting(); }

  // The only event raised since the test began; fails the test when there is not exactly one.
  const Event& OnlyEvent() const {
    EXPECT_EQ(tool->events.size(), 1u);
    static const Event none("<none>");
    return tool->events.empty() ? none : tool->events.front();
  }

  std::shared_ptr<RecordingAnalyticsTool> tool = std::make_shared<RecordingAnalyticsTool>();
};

// The keys of an event, in stored order.
inline std::vector<std::string> KeysOf(const Event& e) {
  std::vector<std::string> keys;
  for (const auto& [key, value] : e.Properties()) keys.push_back(key);
  return keys;
}

// The text stored under `key`, or "<missing>".
inline std::string TextOf(const Event& e, std::string_view key) {
  const auto* value = e.Properties().Find(key);
  if (!value) return "<missing>";
  if (const auto* text = std::get_if<std::string>(value)) return *text;
  return "<not text>";
}

}  // namespace Korvane::Analytics::Testing
