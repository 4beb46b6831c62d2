/*
 * Writes telemetry events as lines of JSON to a rotating file in the application's local folder
 * and reads them back. Each event is joined with a context of user, device and workspace values,
 * which the update methods change under a mutex, so an event carries the values in force when it
 * was logged. When the file cannot be opened the logger keeps working and drops its events.
 */
#include "ModelCore/MTTelemetryLogger.h"

#include <sys/stat.h>

#include <cstdio>
#include <fstream>

#include <spdlog/sinks/rotating_file_sink.h>
#include <spdlog/spdlog.h>

#include "Core/DateTimeOffset.h"
#include "ModelCore/MTDebugLogger.h"
#include "Platform/AppModel/ApplicationData.h"

namespace ModelCore {

namespace {

// A value missing from the enum's member table is written as its number, so it still shows up in
// the log.
template <typename E>
std::string NameOf(E value) {
  for (const auto& member : Korvane::EnumInfo<E>::Members)
    if (member.value == value) return std::string(member.name);
  return std::to_string(static_cast<int>(value));
}

nlohmann::ordered_json ToJson(const MTTelemetryValue& value) {
  return std::visit(
      [](const auto& v) -> nlohmann::ordered_json {
        using T = std::decay_t<decltype(v)>;
        if constexpr (std::is_same_v<T, std::nullptr_t>)
          return nullptr;
        else
          return v;
      },
      value);
}

// Follows the naming of spdlog's rotating sink, which puts the number before the extension: index
// 0 is events.jsonl and index 1 is events.1.jsonl. ReadEventLog finds the older files only while
// the two agree.
std::filesystem::path RotatedPath(const std::filesystem::path& path, std::size_t index) {
  if (index == 0) return path;
  return path.parent_path() / (path.stem().string() + "." + std::to_string(index) + path.extension().string());
}

}  // namespace

MTTelemetryLogger::MTTelemetryLogger(ServiceEnvironment environment, std::string userId, std::string trackingId,
                                     std::string apiBaseUrlOverride, std::string deviceId, std::string appVersion)
    : _environment(environment),
      _userId(std::move(userId)),
      _trackingId(std::move(trackingId)),
      _apiBaseUrlOverride(std::move(apiBaseUrlOverride)),
      _deviceId(std::move(deviceId)),
      _appVersion(std::move(appVersion)) {
  const auto path = EventLogPath();
  try {
    // The folder has to exist with its restricted access before the sink opens the file in it.
    Korvane::Platform::AppModel::ApplicationData::CreatePrivateFolder(path.parent_path());
    // The events name the user and the device: each file, rotated ones too, is the user's alone.
    spdlog::file_event_handlers handlers;
    handlers.after_open = [](const spdlog::filename_t&, std::FILE* file) { fchmod(fileno(file), 0600); };
    auto sink = std::make_shared<spdlog::sinks::rotating_file_sink_mt>(path.string(), kMaxFileSize, kMaxRotatedFiles,
                                                                       /*rotate_on_open=*/false, handlers);
    _file = std::make_shared<spdlog::logger>("TelemetryEvents", std::move(sink));
    // Only the message itself is written, with no time or level in front; a prefix would make the
    // lines unreadable as JSON.
    _file->set_pattern("%v");
    _file->set_level(spdlog::level::info);
  } catch (const std::exception& error) {
    // Telemetry must never stop the application: without a file the events are dropped.
    MTTelemetrySink::Logger()->error("Telemetry events cannot be kept in {}: {}", path.string(), error.what());
  }
  MTTelemetrySink::Logger()->debug("Telemetry logger for {} ({})", NameOf(_environment),
                                   _apiBaseUrlOverride.empty() ? "default endpoint" : _apiBaseUrlOverride);
}

MTTelemetryLogger::~MTTelemetryLogger() {
  if (_file) _file->flush();
}

// The caller must hold the mutex, as the name says. An input device not reported yet is written as
// null.
nlohmann::ordered_json MTTelemetryLogger::ContextLocked() const {
  nlohmann::ordered_json context;
  context["environment"] = NameOf(_environment);
  context["user_id"] = _userId;
  context["tracking_id"] = _trackingId;
  context["device_id"] = _deviceId;
  context["app_version"] = _appVersion;
  context["input_device"] = _inputDevice ? nlohmann::ordered_json(NameOf(*_inputDevice)) : nullptr;
  context["workspace_id"] = _workspaceId;
  context["reachability"] = NameOf(_reachability);
  return context;
}

void MTTelemetryLogger::LogEventWithName(const std::string& name, const MTTelemetryProperties& properties) {
  nlohmann::ordered_json line;
  line["event"] = name;
  line["time"] = Korvane::DateTimeOffset::Now().ToUniversalTime().ToIsoString();
  // This reference points into the line, whose ordered storage may move its members when a key is
  // added. The properties are therefore filled in before the context is.
  auto& props = line["properties"] = nlohmann::ordered_json::object();
  for (const auto& [key, value] : properties) props[key] = ToJson(value);
  {
    // The lock covers only the copying of the context. Writing happens outside it, as the sink has
    // a lock of its own, so updates do not wait for the disk.
    std::lock_guard lock(_mutex);
    line["context"] = ContextLocked();
  }
  MTTelemetrySink::Logger()->debug("Telemetry event {}", name);
  // Texts that are not valid UTF-8 are kept with replacement characters rather than lost.
  if (_file) _file->info(line.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace));
}

// Both ids change under one lock, so no event pairs a new user with the old tracking id.
void MTTelemetryLogger::UpdateUserID(const std::string& userId, const std::string& trackingId) {
  std::lock_guard lock(_mutex);
  _userId = userId;
  _trackingId = trackingId;
}

void MTTelemetryLogger::UpdateInputDevice(InputType inputType) {
  std::lock_guard lock(_mutex);
  _inputDevice = inputType;
}

void MTTelemetryLogger::UpdateWorkspaceID(const std::string& workspaceId) {
  std::lock_guard lock(_mutex);
  _workspaceId = workspaceId;
}

void MTTelemetryLogger::UpdateReachability(MTTelemetryLoggerReachability reachability) {
  std::lock_guard lock(_mutex);
  _reachability = reachability;
}

// Events may sit in the file's buffer until then; call this before ReadEventLog to find the latest
// ones on disk.
void MTTelemetryLogger::Flush() {
  if (_file) _file->flush();
}

std::filesystem::path MTTelemetryLogger::EventLogPath() {
  return Korvane::Platform::AppModel::ApplicationData::Current()->LocalFolder() / "telemetry" / "events.jsonl";
}

// Returns the events oldest first across all the files. A file that does not exist yields no
// lines.
std::vector<nlohmann::ordered_json> MTTelemetryLogger::ReadEventLog() {
  std::vector<nlohmann::ordered_json> events;
  const auto path = EventLogPath();
  // Counts down from the highest rotated index to 0, the current file; with three rotated files
  // the order is 3, 2, 1, 0. The test comes before the decrement, so the unsigned index never
  // wraps inside the loop.
  for (std::size_t index = kMaxRotatedFiles + 1; index-- > 0;) {
    std::ifstream stream(RotatedPath(path, index));
    std::string line;
    while (std::getline(stream, line)) {
      auto json = nlohmann::ordered_json::parse(line, nullptr, /*allow_exceptions=*/false);
      // A line that does not parse, such as one cut off in mid-write, is skipped and the rest are
      // still returned.
      if (!json.is_discarded()) events.push_back(std::move(json));
    }
  }
  return events;
}

}  // namespace ModelCore
