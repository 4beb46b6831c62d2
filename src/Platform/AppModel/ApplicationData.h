#pragma once

#include <filesystem>
#include <memory>
#include <mutex>
#include <stdexcept>

#include "Core/Task.h"
#include "Platform/AppModel/ApplicationDataContainer.h"

namespace Korvane::Platform::AppModel {

// A folder of the application's data that cannot be had (a file in its place, a read-only
// mount, no permission). Start-up cannot go on without it.
class LocalFolderException : public std::runtime_error {
public:
  using std::runtime_error::runtime_error;
};

// The application's own data: its local folder, its temporary folder and its local settings.
//
// Local folder: $KORVANE_HOME when set, else $XDG_DATA_HOME/korvane, else ~/.local/share/korvane.
// Temporary folder: $KORVANE_HOME/temp when KORVANE_HOME is set (so that a test's data stays in
// its own folder), else $XDG_CACHE_HOME/korvane, else ~/.cache/korvane.
class ApplicationData {
public:
  // The file of the settings database and of the data-protection key in the local folder.
  static constexpr const char* kSettingsFileName = "settings.db";
  static constexpr const char* kProtectionKeyFileName = "protection.key";

  ApplicationData(std::filesystem::path localFolder, std::filesystem::path temporaryFolder);

  // The process-wide instance, made on first use from the environment.
  static std::shared_ptr<ApplicationData> Current();
  // Installs `data` as the current instance; none makes the next Current() start afresh from
  // the environment (tests).
  static void SetCurrent(std::shared_ptr<ApplicationData> data);

  static std::filesystem::path DefaultLocalFolderPath();
  static std::filesystem::path DefaultTemporaryFolderPath();

  // The folders, created when they do not exist yet. Both are the user's alone (mode 0700).
  // Throw LocalFolderException when a folder cannot be created.
  std::filesystem::path LocalFolder() const;
  std::filesystem::path TemporaryFolder() const;

  // Creates `folder` and its missing parents with mode 0700; a folder of ours that others may
  // enter is closed to them (a shared folder, one with the sticky bit, is left as it is).
  // Throws LocalFolderException when it cannot be had.
  static const std::filesystem::path& CreatePrivateFolder(const std::filesystem::path& folder);
  // The same for callers that carry on without the folder: false when it cannot be had.
  static bool TryCreatePrivateFolder(const std::filesystem::path& folder) noexcept;

  // The root settings container; the database is opened on first use.
  std::shared_ptr<ApplicationDataContainer> LocalSettings();
  // Holds back this thread's settings writes until it ends, then writes them in one transaction
  // (see SettingsStore::Batch).
  SettingsStore::Batch BatchSettingsWrites() { return SettingsStore::Batch(Store()); }

  // Removes every settings container and everything in the local and temporary folders. The
  // settings database and the data-protection key stay (the key belongs to the user, as on
  // platforms where protection keys live outside the application's data).
  Task<void> ClearAsync();

private:
  std::shared_ptr<SettingsStore> Store();

  std::filesystem::path _localFolder;
  std::filesystem::path _temporaryFolder;
  std::mutex _mutex;
  std::shared_ptr<SettingsStore> _store;
  std::shared_ptr<ApplicationDataContainer> _localSettings;
};

}  // namespace Korvane::Platform::AppModel
