#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include <nlohmann/json.hpp>

#include "ModelCore/InputType.h"
#include "ModelCore/MTTelemetryLoggerReachability.h"
#include "ModelCore/ServiceEnvironment.h"

namespace spdlog {
class logger;
}

namespace ModelCore {

// The kinds an event property can hold; a text property given no text is null.
using MTTelemetryValue = std::variant<std::nullptr_t, std::string, std::int64_t, double, bool, std::vector<std::string>,
                                      std::vector<std::int64_t>, std::vector<double>, std::map<std::string, std::string>>;
// Properties in the order the event gives them.
using MTTelemetryProperties = std::vector<std::pair<std::string, MTTelemetryValue>>;

// Usage events of one installation. There is no telemetry service here: every event is kept as
// one JSON line in "telemetry/events.jsonl" of the local folder, a file bounded in size that
// rotates into "events.1.jsonl" and "events.2.jsonl" (oldest), with the identity and context
// in force when it was logged. One logger per process writes there.
class MTTelemetryLogger {
public:
  static constexpr std::size_t kMaxFileSize = 1024 * 1024;
  static constexpr std::size_t kMaxRotatedFiles = 2;

  MTTelemetryLogger(ServiceEnvironment environment, std::string userId, std::string trackingId,
                    std::string apiBaseUrlOverride, std::string deviceId, std::string appVersion);
  ~MTTelemetryLogger();
  MTTelemetryLogger(const MTTelemetryLogger&) = delete;
  MTTelemetryLogger& operator=(const MTTelemetryLogger&) = delete;

  void LogEventWithName(const std::string& name, const MTTelemetryProperties& properties);
  void UpdateUserID(const std::string& userId, const std::string& trackingId);
  void UpdateInputDevice(InputType inputType);
  void UpdateWorkspaceID(const std::string& workspaceId);
  void UpdateReachability(MTTelemetryLoggerReachability reachability);
  // Puts everything logged so far into the file.
  void Flush();

  // The kept file of the current local folder.
  static std::filesystem::path EventLogPath();
  // Every kept event line, oldest first (lines that do not parse are skipped).
  static std::vector<nlohmann::ordered_json> ReadEventLog();

private:
  nlohmann::ordered_json ContextLocked() const;

  mutable std::mutex _mutex;
  ServiceEnvironment _environment;
  std::string _userId;
  std::string _trackingId;
  std::string _apiBaseUrlOverride;
  std::string _deviceId;
  std::string _appVersion;
  std::optional<InputType> _inputDevice;
  std::string _workspaceId;
  MTTelemetryLoggerReachability _reachability = MTTelemetryLoggerReachability::Offline;
  std::shared_ptr<spdlog::logger> _file;
};

}  // namespace ModelCore
