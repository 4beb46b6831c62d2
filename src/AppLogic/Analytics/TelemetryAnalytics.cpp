/*
 * Forwards analytics calls to a telemetry logger that exists only once Setup has run; until then
 * events and updates are dropped, not queued. _mutex guards the logger pointer and the calls made
 * on it, since reachability changes can arrive alongside the forwarded calls. Reachability is
 * queried afresh on each change and once at the end of Setup.
 */
#include "AppLogic/Analytics/TelemetryAnalytics.h"

#include "AppLogic/Analytics/AnalyticsHelper.h"
#include "AppLogic/Foundation/NetworkReachabilityChecker.h"
#include "AppLogic/Preferences/AppVersionHandler.h"
#include "AppLogic/Preferences/UserPreferences.h"

namespace Korvane::Analytics {

namespace {
ModelCore::MTTelemetryProperties ToTelemetryProperties(const PropertyMap& properties) {
  ModelCore::MTTelemetryProperties converted;
  converted.reserve(properties.size());
  // Not a structured binding: the fuzz build's clang cannot capture one in a lambda.
  for (const auto& property : properties) {
    const auto& key = property.first;
    // The lambda is instantiated for every type a property can hold, so a type added there must be
    // convertible to MTTelemetryValue or this stops compiling.
    std::visit([&](const auto& v) { converted.emplace_back(key, ModelCore::MTTelemetryValue(v)); }, property.second);
  }
  return converted;
}
}  // namespace

// A missing checker counts as Offline. Whatever is reachable but not cellular is WiFi, a wired
// connection included.
ModelCore::MTTelemetryLoggerReachability TelemetryAnalytics::CurrentReachability() {
  auto checker = Foundation::NetworkReachabilityChecker::Instance();
  if (!checker || !checker->IsReachable()) return ModelCore::MTTelemetryLoggerReachability::Offline;
  return checker->IsReachableViaWWAN() ? ModelCore::MTTelemetryLoggerReachability::Cellular
                                       : ModelCore::MTTelemetryLoggerReachability::WiFi;
}

void TelemetryAnalytics::Setup(const std::string& initialUserID, const std::string& initialTrackingID) {
  if (auto checker = Foundation::NetworkReachabilityChecker::Instance())
    _reachabilitySubscription = checker->ReachabilityChanged.Subscribe([this](bool reachable) { OnReachabilityChanged(reachable); });
  auto version = Preferences::AppVersionHandler::Instance();
#if KORVANE_INTERNAL_BUILD
  // Automated tests may send the events to an endpoint of their own; no other build can.
  const std::string testApiUrl = Preferences::UserPreferences::TelemetryTestApiUrl().value_or("");
#else
  const std::string testApiUrl;
#endif
  // Built before the lock is taken, so other callers wait only for the pointer to be replaced. The
  // device id must have been given to AnalyticsHelper by now, or an empty one is used.
  auto logger = std::make_shared<ModelCore::MTTelemetryLogger>(
      _environment, initialUserID, initialTrackingID,
      testApiUrl, AnalyticsHelper::DeviceID().value_or(""),
      version ? version->CurrentVersion().ToString() : std::string());
  {
    // The inner block releases the mutex before UpdateReachability, which locks it itself.
    std::lock_guard lock(_mutex);
    _telemetryLogger = std::move(logger);
  }
  // Gives the new logger its first state, as changes reported before it existed were dropped.
  UpdateReachability();
}

void TelemetryAnalytics::LogEvent(const Event& e) {
  std::lock_guard lock(_mutex);
  if (_telemetryLogger) _telemetryLogger->LogEventWithName(e.Name(), ToTelemetryProperties(e.Properties()));
}

void TelemetryAnalytics::UpdateUserID(const std::string& userID, const std::string& trackingID) {
  std::lock_guard lock(_mutex);
  if (_telemetryLogger) _telemetryLogger->UpdateUserID(userID, trackingID);
}

void TelemetryAnalytics::UpdateInputDevice(ModelCore::InputType inputType) {
  std::lock_guard lock(_mutex);
  if (_telemetryLogger) _telemetryLogger->UpdateInputDevice(inputType);
}

void TelemetryAnalytics::UpdateWorkspaceID(const std::optional<ModelCore::MTProjectID>& projectID) {
  std::lock_guard lock(_mutex);
  if (!_telemetryLogger) return;
  // Having no project is passed on as an empty id.
  _telemetryLogger->UpdateWorkspaceID(projectID ? projectID->Value : std::string());
}

void TelemetryAnalytics::Flush() {
  std::lock_guard lock(_mutex);
  if (_telemetryLogger) _telemetryLogger->Flush();
}

// The flag cannot tell cellular from WiFi, so it is ignored and the checker is asked again.
void TelemetryAnalytics::OnReachabilityChanged(bool) { UpdateReachability(); }

void TelemetryAnalytics::UpdateReachability() {
  // Queried before locking, so the checker is not called with the mutex held.
  auto reachability = CurrentReachability();
  std::lock_guard lock(_mutex);
  if (_telemetryLogger) _telemetryLogger->UpdateReachability(reachability);
}

}  // namespace Korvane::Analytics
