#pragma once

#include <memory>
#include <optional>

#include "AppLogic/Preferences/AppVersion.h"
#include "AppLogic/Preferences/ILocalApplicationSettings.h"

namespace Korvane::Preferences {

// Which version runs, and whether this installation is new or was just updated.
class AppVersionHandler {
public:
  static constexpr std::string_view kFirstOpenedVersionKey = "appversion.firstOpenedVersion";
  static constexpr std::string_view kLastOpenedVersionKey = "appversion.lastOpenedVersion";
  static constexpr std::string_view kHasEverBeenUpdatedKey = "appversion.hasEverBeenUpdated";

  // A handler over the app-wide preferences, for the running package.
  static void Initialize();
  static std::shared_ptr<AppVersionHandler> Instance();
#if KORVANE_INTERNAL_BUILD
  static void SetInstanceForTesting(std::shared_ptr<AppVersionHandler> handler);
#endif

  // Does the launch bookkeeping for `currentVersion` (the package's version by default).
  explicit AppVersionHandler(std::shared_ptr<ILocalApplicationSettings> applicationSettings,
                             std::optional<AppVersion> currentVersion = std::nullopt);

  const AppVersion& CurrentVersion() const { return _currentVersion; }
  bool IsNewUser() const { return _isNewUser; }
  bool IsUpdatedUser() const { return _isUpdatedUser; }

  std::optional<AppVersion> FirstOpenedVersion() const;
  void SetFirstOpenedVersion(const std::optional<AppVersion>& version);
  std::optional<AppVersion> LastOpenedVersion() const;
  void SetLastOpenedVersion(const std::optional<AppVersion>& version);
  bool HasEverBeenUpdated() const;
  void SetHasEverBeenUpdated(bool value);

  // Whether the first launch of this installation ran a lower version (revisions ignored).
  bool IsFirstOpenedVersionBefore(const AppVersion& version) const;

private:
  std::optional<AppVersion> ReadVersion(std::string_view key) const;
  void WriteVersion(std::string_view key, const std::optional<AppVersion>& version);

  std::shared_ptr<ILocalApplicationSettings> _applicationSettings;
  AppVersion _currentVersion;
  bool _isNewUser = false;
  bool _isUpdatedUser = false;
};

}  // namespace Korvane::Preferences
