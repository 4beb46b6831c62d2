#include "Platform/AppModel/ApplicationData.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <set>

namespace Korvane::Platform::AppModel {

namespace {

std::mutex g_currentMutex;
std::shared_ptr<ApplicationData> g_current;

// An environment variable that names an absolute path (XDG ignores relative ones).
std::optional<std::filesystem::path> AbsolutePathFromEnvironment(const char* name) {
  const char* value = std::getenv(name);
  if (!value || !*value) return std::nullopt;
  std::filesystem::path path(value);
  if (!path.is_absolute()) return std::nullopt;
  return path;
}

std::filesystem::path HomeFolder() {
  if (auto home = AbsolutePathFromEnvironment("HOME")) return *home;
  if (const passwd* entry = getpwuid(getuid()); entry && entry->pw_dir) return entry->pw_dir;
  return std::filesystem::temp_directory_path();
}

std::filesystem::path Created(const std::filesystem::path& folder) {
  std::filesystem::create_directories(folder);
  return folder;
}

}  // namespace

ApplicationData::ApplicationData(std::filesystem::path localFolder, std::filesystem::path temporaryFolder)
    : _localFolder(std::move(localFolder)), _temporaryFolder(std::move(temporaryFolder)) {}

std::shared_ptr<ApplicationData> ApplicationData::Current() {
  std::lock_guard lock(g_currentMutex);
  if (!g_current) g_current = std::make_shared<ApplicationData>(DefaultLocalFolderPath(), DefaultTemporaryFolderPath());
  return g_current;
}

void ApplicationData::SetCurrent(std::shared_ptr<ApplicationData> data) {
  std::shared_ptr<ApplicationData> previous;
  std::lock_guard lock(g_currentMutex);
  previous = std::exchange(g_current, std::move(data));
}

std::filesystem::path ApplicationData::DefaultLocalFolderPath() {
  if (const char* home = std::getenv("KORVANE_HOME"); home && *home) return std::filesystem::absolute(home);
  if (auto data = AbsolutePathFromEnvironment("XDG_DATA_HOME")) return *data / "korvane";
  return HomeFolder() / ".local" / "share" / "korvane";
}

std::filesystem::path ApplicationData::DefaultTemporaryFolderPath() {
  if (const char* home = std::getenv("KORVANE_HOME"); home && *home) return std::filesystem::absolute(home) / "temp";
  if (auto cache = AbsolutePathFromEnvironment("XDG_CACHE_HOME")) return *cache / "korvane";
  return HomeFolder() / ".cache" / "korvane";
}

std::filesystem::path ApplicationData::LocalFolder() const { return Created(_localFolder); }

std::filesystem::path ApplicationData::TemporaryFolder() const { return Created(_temporaryFolder); }

std::shared_ptr<SettingsStore> ApplicationData::Store() {
  std::lock_guard lock(_mutex);
  if (!_store) {
    _store = std::make_shared<SettingsStore>(LocalFolder() / kSettingsFileName);
    _localSettings = std::make_shared<ApplicationDataContainer>(_store, "");
  }
  return _store;
}

std::shared_ptr<ApplicationDataContainer> ApplicationData::LocalSettings() {
  Store();
  std::lock_guard lock(_mutex);
  return _localSettings;
}

Task<void> ApplicationData::ClearAsync() {
  try {
    Store()->ClearAll();
    const std::set<std::string> kept = {kSettingsFileName, std::string(kSettingsFileName) + "-wal",
                                        std::string(kSettingsFileName) + "-shm", kProtectionKeyFileName};
    for (const auto& folder : {LocalFolder(), TemporaryFolder()}) {
      for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        if (folder == _localFolder && kept.count(entry.path().filename().string())) continue;
        // The temporary folder may sit inside the local folder; it is emptied, not removed.
        if (entry.path() == _temporaryFolder) continue;
        std::filesystem::remove_all(entry.path());
      }
    }
  } catch (...) {
    return Task<void>::FromException(std::current_exception());
  }
  return Task<void>::CompletedTask();
}

}  // namespace Korvane::Platform::AppModel
