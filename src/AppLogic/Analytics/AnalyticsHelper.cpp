/*
 * Keeps the installed analytics tool, the tracking identifier and the device identifier in one
 * process-wide state and forwards events and updates to the tool. Each AnalyticsHelper operation
 * here holds the same lock to its end, so another thread cannot replace the tool in the middle of
 * a call to it. Updates are forwarded once and not replayed to a tool installed later.
 */
#include "AppLogic/Analytics/AnalyticsHelper.h"

#include <mutex>

#include "AppLogic/Analytics/AnalyticsHelperState.h"

namespace Korvane::Analytics {

// Built on first use; the language guarantees a single initialisation even when several threads
// arrive together.
AnalyticsHelperState& AnalyticsHelperState::Instance() {
  static AnalyticsHelperState state;
  return state;
}

std::shared_ptr<IAnalyticsTool> AnalyticsHelper::AnalyticsDelegate() {
  auto& state = AnalyticsHelperState::Instance();
  std::lock_guard lock(state.mutex);
  // Returns a shared reference, so the tool stays alive for the caller after a replacement, but
  // calls made through it run outside the lock.
  return state.delegate;
}

void AnalyticsHelper::SetAnalyticsDelegate(std::shared_ptr<IAnalyticsTool> tool) {
  auto& state = AnalyticsHelperState::Instance();
  std::lock_guard lock(state.mutex);
  // A null tool switches forwarding off. The previous tool is released under the lock and
  // destroyed if nothing else holds it.
  state.delegate = std::move(tool);
}

std::optional<std::string> AnalyticsHelper::TrackingID() {
  auto& state = AnalyticsHelperState::Instance();
  std::lock_guard lock(state.mutex);
  return state.trackingID;
}

std::optional<std::string> AnalyticsHelper::DeviceID() {
  auto& state = AnalyticsHelperState::Instance();
  std::lock_guard lock(state.mutex);
  return state.deviceID;
}

void AnalyticsHelper::SetDeviceID(std::optional<std::string> deviceID) {
  auto& state = AnalyticsHelperState::Instance();
  std::lock_guard lock(state.mutex);
  state.deviceID = std::move(deviceID);
}

// The lock is held while the tool runs, so that calls from several threads reach it one at a
// time and in the order they took the lock. It is recursive so that a tool which reports
// something itself does not deadlock.
void AnalyticsHelper::TrackEvent(const Event& e) {
  auto& state = AnalyticsHelperState::Instance();
  std::lock_guard lock(state.mutex);
  if (state.delegate) state.delegate->LogEvent(e);
}

void AnalyticsHelper::UpdateUserID(const std::optional<std::string>& userID,
                                   const std::optional<std::string>& trackingID) {
  auto& state = AnalyticsHelperState::Instance();
  std::lock_guard lock(state.mutex);
  // Stored before the tool is called, so a tool that asks for TrackingID during the update gets
  // the new one.
  state.trackingID = trackingID;
  if (state.delegate) state.delegate->UpdateUserID(userID.value_or(""), trackingID.value_or(""));
}

void AnalyticsHelper::UpdateInputDevice(ModelCore::InputType inputType) {
  auto& state = AnalyticsHelperState::Instance();
  std::lock_guard lock(state.mutex);
  if (state.delegate) state.delegate->UpdateInputDevice(inputType);
}

void AnalyticsHelper::UpdateWorkspaceID(const std::optional<ModelCore::MTProjectID>& projectID) {
  auto& state = AnalyticsHelperState::Instance();
  std::lock_guard lock(state.mutex);
  if (state.delegate) state.delegate->UpdateWorkspaceID(projectID);
}

#if KORVANE_INTERNAL_BUILD
void AnalyticsHelper::ResetForTesting() {
  auto& state = AnalyticsHelperState::Instance();
  std::lock_guard lock(state.mutex);
  state.delegate.reset();
  state.trackingID.reset();
  state.deviceID.reset();
  for (auto& flag : state.hasInputDeviceUsed) flag.store(false);
}
#endif

}  // namespace Korvane::Analytics
