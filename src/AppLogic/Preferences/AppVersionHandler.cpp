/*
 * Decides at launch whether the installation is new or updated by comparing the running version
 * with those kept in settings, then records the running version for the next launch. The
 * constructor does this once and fixes the two flags, while the stored versions are read from
 * settings on every call. Instance returns null until a handler has been put in place.
 */
#include "AppLogic/Preferences/AppVersionHandler.h"

#include "AppLogic/Preferences/SettingsValues.h"
#include "AppLogic/Preferences/UserPreferences.h"

namespace Korvane::Preferences {

namespace {
std::shared_ptr<AppVersionHandler> gInstance;
}

// Building a handler writes to settings, so a second call in the same launch finds the first
// version already stored and its handler no longer reports a new user.
void AppVersionHandler::Initialize() { gInstance = std::make_shared<AppVersionHandler>(UserPreferences::LocalSettings()); }

std::shared_ptr<AppVersionHandler> AppVersionHandler::Instance() { return gInstance; }

#if KORVANE_INTERNAL_BUILD
void AppVersionHandler::SetInstanceForTesting(std::shared_ptr<AppVersionHandler> handler) { gInstance = std::move(handler); }
#endif

AppVersionHandler::AppVersionHandler(std::shared_ptr<ILocalApplicationSettings> applicationSettings,
                                     std::optional<AppVersion> currentVersion)
    : _applicationSettings(std::move(applicationSettings)),
      _currentVersion(currentVersion.value_or(AppVersion(Platform::AppModel::Package::Current().Id().Version))) {
  // A first version that is missing or does not parse also counts as a new user.
  if (!FirstOpenedVersion()) {
    _isNewUser = true;
    SetFirstOpenedVersion(_currentVersion);
  } else {
    // Must be read before the running version overwrites it at the end.
    auto last = LastOpenedVersion();
    _isUpdatedUser = !last || last->ShortVersion() < _currentVersion.ShortVersion();
    if (_isUpdatedUser) SetHasEverBeenUpdated(true);
  }
  SetLastOpenedVersion(_currentVersion);
}

std::optional<AppVersion> AppVersionHandler::ReadVersion(std::string_view key) const {
  auto text = GetValue<std::string>(*_applicationSettings, key);
  return text ? AppVersion::FromString(*text) : std::nullopt;
}

void AppVersionHandler::WriteVersion(std::string_view key, const std::optional<AppVersion>& version) {
  _applicationSettings->SetItem(key, PropertyValue(version ? version->ToString() : std::string()));
}

std::optional<AppVersion> AppVersionHandler::FirstOpenedVersion() const { return ReadVersion(kFirstOpenedVersionKey); }

void AppVersionHandler::SetFirstOpenedVersion(const std::optional<AppVersion>& version) {
  WriteVersion(kFirstOpenedVersionKey, version);
}

std::optional<AppVersion> AppVersionHandler::LastOpenedVersion() const { return ReadVersion(kLastOpenedVersionKey); }

void AppVersionHandler::SetLastOpenedVersion(const std::optional<AppVersion>& version) {
  WriteVersion(kLastOpenedVersionKey, version);
}

bool AppVersionHandler::HasEverBeenUpdated() const {
  return GetValueOrDefault<bool>(*_applicationSettings, kHasEverBeenUpdatedKey, false);
}

void AppVersionHandler::SetHasEverBeenUpdated(bool value) { _applicationSettings->SetItem(kHasEverBeenUpdatedKey, value); }

bool AppVersionHandler::IsFirstOpenedVersionBefore(const AppVersion& version) const {
  // An unknown first version answers false.
  auto first = FirstOpenedVersion();
  return first && first->ShortVersion() < version.ShortVersion();
}

}  // namespace Korvane::Preferences
