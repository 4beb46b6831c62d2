/*
 * Keeps the tracking and device identifiers in the local settings and passes them, with the
 * signed-in user, to the analytics tool and the remote configuration. The constructor publishes
 * the device id and installs the tool; Setup then starts the tool and raises the start-up events,
 * so it has to run before events can be logged. Later account changes come in through
 * HandleUserChange. Events go through AnalyticsHelper, while Setup and Flush are called on the
 * tool directly.
 */
#include "AppLogic/Analytics/KorvaAnalytics.h"

#include <cstdio>

#include "AppLogic/Analytics/AnalyticsHelper.h"
#include "AppLogic/Analytics/AppEvents.h"
#include "AppLogic/Analytics/TelemetryAnalytics.h"
#include "AppLogic/Analytics/ToolEvents.h"
#include "AppLogic/Foundation/PackageInfo.h"
#include "AppLogic/Preferences/SettingsValues.h"
#include "AppLogic/Preferences/UserPreferences.h"
#include "ModelCore/MTRemoteConfigurationHandler.h"
#include "Platform/AppModel/CryptographicBuffer.h"

namespace Korvane::Analytics {

namespace {
// Dereferenced without a check, so the local settings must exist before a KorvaAnalytics is
// constructed: its constructor already reads the device id.
Preferences::ILocalApplicationSettings& Settings() { return *Preferences::UserPreferences::LocalSettings(); }
}  // namespace

// The two masks leave the other random bits alone. A byte 6 of 0xFF becomes 0x4F, so the third
// group starts with 4; a byte 8 of 0xFF becomes 0xBF, so the fourth starts with 8, 9, A or B.
std::string KorvaAnalytics::NewIdentifier() {
  auto bytes = Platform::AppModel::CryptographicBuffer::GenerateRandom(16);
  bytes[6] = static_cast<std::uint8_t>((bytes[6] & 0x0F) | 0x40);  // version 4
  bytes[8] = static_cast<std::uint8_t>((bytes[8] & 0x3F) | 0x80);  // RFC 4122 variant
  // 32 hex digits, 4 hyphens and the terminating zero.
  char text[37];
  std::snprintf(text, sizeof(text), "%02X%02X%02X%02X-%02X%02X-%02X%02X-%02X%02X-%02X%02X%02X%02X%02X%02X", bytes[0],
                bytes[1], bytes[2], bytes[3], bytes[4], bytes[5], bytes[6], bytes[7], bytes[8], bytes[9], bytes[10],
                bytes[11], bytes[12], bytes[13], bytes[14], bytes[15]);
  return text;
}


KorvaAnalytics::KorvaAnalytics(std::shared_ptr<IAnalyticsTool> analyticsTool) : _telemetryTool(std::move(analyticsTool)) {
  AnalyticsHelper::SetDeviceID(DeviceID());
  // Uses the member, as the parameter was emptied by the move.
  AnalyticsHelper::SetAnalyticsDelegate(_telemetryTool);
}

// Announces the id only when it has just created one; a stored id is returned silently, so callers
// that need it known elsewhere pass it on themselves.
std::string KorvaAnalytics::TrackingID() {
  if (auto stored = Preferences::GetValue<std::string>(Settings(), Keys::kTrackingIdKey)) return *stored;
  SetTrackingID(NewIdentifier());
  std::string trackingID = *Preferences::GetValue<std::string>(Settings(), Keys::kTrackingIdKey);
  ModelCore::MTRemoteConfigurationHandler::UpdateTrackingID(trackingID);
  AnalyticsHelper::UpdateUserID(_currentLoginUserId.value_or(""), trackingID);
  return trackingID;
}

// Only stores the value. Telling the tool and the remote configuration is left to the caller.
void KorvaAnalytics::SetTrackingID(const std::string& value) {
  Preferences::SetValue<std::string>(Settings(), Keys::kTrackingIdKey, value);
}

// Created once and then kept: neither signing out nor ResetTrackingID touches it.
std::string KorvaAnalytics::DeviceID() {
  if (auto stored = Preferences::GetValue<std::string>(Settings(), Keys::kDeviceIdKey)) return *stored;
  Preferences::SetValue<std::string>(Settings(), Keys::kDeviceIdKey, NewIdentifier());
  return *Preferences::GetValue<std::string>(Settings(), Keys::kDeviceIdKey);
}

void KorvaAnalytics::Setup(ISignedInUser* signedInUser) {
  if (signedInUser) {
    // Subscribed before the current id is read, so a change in between is not lost. The
    // subscription is the last member and is destroyed first, before the state the callback uses.
    _loginUserSubscription = signedInUser->SubscribeSignedInUserChanged(
        [this](std::optional<std::string> userId) { HandleUserChange(userId); });
    if (auto userId = signedInUser->SignedInUserID()) _currentLoginUserId = userId;
  }
  _telemetryTool->Setup(_currentLoginUserId.value_or(""), TrackingID());
  if (_currentLoginUserId) ModelCore::MTRemoteConfigurationHandler::UpdateUserID(*_currentLoginUserId);
  // Needed for an id stored by an earlier run, which TrackingID() does not announce.
  ModelCore::MTRemoteConfigurationHandler::UpdateTrackingID(TrackingID());
  if (Preferences::UserPreferences::IsFirstAppLaunch()) {
    AnalyticsHelper::TrackEvent(TrackingIDGenerated(TrackingIDGenerated::Reason::NewInstall));
    _telemetryTool->Flush();
  }
  // Stays empty when neither check holds, so the launch is reported without a source.
  std::optional<AppLaunched::InstallSource> source;
  if (Foundation::PackageInfo::IsInstalledFromStore())
    source = AppLaunched::InstallSource::MsStore;
  else if (Foundation::PackageInfo::IsInstalledWithAppInstaller())
    source = AppLaunched::InstallSource::Website;
  AnalyticsHelper::TrackEvent(AppLaunched(source));
}

void KorvaAnalytics::HandleUserChange(const std::optional<std::string>& loginUserId) {
  // Set first, because TrackingID() may create an id below and announces it with this user.
  _currentLoginUserId = loginUserId;
  if (loginUserId) {
    AnalyticsHelper::UpdateUserID(*loginUserId, TrackingID());
    ModelCore::MTRemoteConfigurationHandler::UpdateUserID(*loginUserId);
    return;
  }
  // A signed-out device no longer carries the previous user's tracking identity.
  SetTrackingID(NewIdentifier());
  // The new id is already stored, so TrackingID() only returns it and the announcements have to be
  // made here and below.
  AnalyticsHelper::UpdateUserID(std::string(), TrackingID());
  AnalyticsHelper::TrackEvent(TrackingIDGenerated(TrackingIDGenerated::Reason::LogOut));
  ModelCore::MTRemoteConfigurationHandler::ResetUserID();
  ModelCore::MTRemoteConfigurationHandler::UpdateTrackingID(TrackingID());
}

void KorvaAnalytics::Suspend() { _telemetryTool->Flush(); }

void KorvaAnalytics::TrackAppActivated() { AnalyticsHelper::TrackActivated(); }
void KorvaAnalytics::TrackAppDeactivated() { AnalyticsHelper::TrackDeactivated(); }
void KorvaAnalytics::TrackAppCrashed() { AnalyticsHelper::TrackAppCrashed(); }

void KorvaAnalytics::TrackInstallAttributionDataReceived(const Foundation::UtmCampaignData& utmCampaignData) {
  AnalyticsHelper::TrackEvent(InstallAttributionDataReceived(utmCampaignData.UtmAdgroup, utmCampaignData.UtmCampaign,
                                                             utmCampaignData.UtmSource));
  _telemetryTool->Flush();
}

void KorvaAnalytics::TrackDiameterDimensioningPreferenceMigrated() {
  AnalyticsHelper::TrackEvent(CircularAnnotationPreferenceChanged(
      CircularAnnotationPreferenceChanged::ChangedFrom::AutoMigration, false));
}

// Tells nobody: a new id is announced by the next TrackingID() call that finds none stored.
void KorvaAnalytics::ResetTrackingID() { Settings().SetItem(Keys::kTrackingIdKey, std::nullopt); }

}  // namespace Korvane::Analytics
