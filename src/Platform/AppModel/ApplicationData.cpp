/*
 * Settles where the application's data lives, creates those folders closed to other users and
 * opens the settings database in the local one on first use. An instance's paths are fixed when it
 * is built, but the folders are made or checked again on each call that returns them. The
 * process-wide instance is guarded by g_currentMutex, the store and its root container by the
 * instance's own _mutex. Clearing empties the settings through the open store first, then deletes
 * the files around it.
 */
#include "Platform/AppModel/ApplicationData.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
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

// Falls back to the user database when HOME is unset, empty or relative, and to the system's
// temporary folder when there is no entry.
std::filesystem::path HomeFolder() {
  if (auto home = AbsolutePathFromEnvironment("HOME")) return *home;
  if (const passwd* entry = getpwuid(getuid()); entry && entry->pw_dir) return entry->pw_dir;
  return std::filesystem::temp_directory_path();
}

[[noreturn]] void ThrowCannotCreate(const std::filesystem::path& folder, const std::string& reason) {
  throw LocalFolderException("The folder " + folder.string() + " cannot be created: " + reason);
}

}  // namespace

// Walks the normalized path from the root, making one level at a time: for /a/b it tries /a, then
// /a/b. The result is the caller's own argument, so a reference to a temporary must be copied
// before the statement ends.
const std::filesystem::path& ApplicationData::CreatePrivateFolder(const std::filesystem::path& folder) {
  std::filesystem::path partial;
  for (const auto& part : folder.lexically_normal()) {
    partial /= part;
    // A trailing slash yields an empty last part, and the root is not ours to make.
    if (part.empty() || partial == partial.root_path()) continue;
    // Only what we make here is made private; parents that exist are not ours to change.
    if (mkdir(partial.c_str(), 0700) == 0) {
      chmod(partial.c_str(), 0700);  // the umask may have taken the owner's bits
      continue;
    }
    if (errno != EEXIST) ThrowCannotCreate(folder, std::strerror(errno));
    // EEXIST also comes back for a file or a link; stat follows links, so a link to a folder is
    // accepted.
    struct stat info {};
    if (stat(partial.c_str(), &info) != 0) ThrowCannotCreate(folder, std::strerror(errno));
    if (!S_ISDIR(info.st_mode)) ThrowCannotCreate(folder, partial.string() + " is not a folder");
  }
  struct stat info {};
  if (stat(folder.c_str(), &info) == 0 && info.st_uid == geteuid() && !(info.st_mode & S_ISVTX) && (info.st_mode & 077))
    chmod(folder.c_str(), info.st_mode & 0700);
  return folder;
}

bool ApplicationData::TryCreatePrivateFolder(const std::filesystem::path& folder) noexcept {
  try {
    CreatePrivateFolder(folder);
    return true;
  } catch (...) {
    return false;
  }
}

ApplicationData::ApplicationData(std::filesystem::path localFolder, std::filesystem::path temporaryFolder)
    : _localFolder(std::move(localFolder)), _temporaryFolder(std::move(temporaryFolder)) {}

std::shared_ptr<ApplicationData> ApplicationData::Current() {
  std::lock_guard lock(g_currentMutex);
  if (!g_current) g_current = std::make_shared<ApplicationData>(DefaultLocalFolderPath(), DefaultTemporaryFolderPath());
  return g_current;
}

void ApplicationData::SetCurrent(std::shared_ptr<ApplicationData> data) {
  // Declared before the lock so that it is destroyed after it: the old instance is then torn down
  // with the mutex already released.
  std::shared_ptr<ApplicationData> previous;
  std::lock_guard lock(g_currentMutex);
  previous = std::exchange(g_current, std::move(data));
}

std::filesystem::path ApplicationData::DefaultLocalFolderPath() {
  // Unlike the XDG variables, a relative value is accepted here and resolved against the working
  // directory at the time of the call.
  if (const char* home = std::getenv("KORVANE_HOME"); home && *home) return std::filesystem::absolute(home);
  if (auto data = AbsolutePathFromEnvironment("XDG_DATA_HOME")) return *data / "korvane";
  return HomeFolder() / ".local" / "share" / "korvane";
}

std::filesystem::path ApplicationData::DefaultTemporaryFolderPath() {
  if (const char* home = std::getenv("KORVANE_HOME"); home && *home) return std::filesystem::absolute(home) / "temp";
  if (auto cache = AbsolutePathFromEnvironment("XDG_CACHE_HOME")) return *cache / "korvane";
  return HomeFolder() / ".cache" / "korvane";
}

std::filesystem::path ApplicationData::LocalFolder() const { return CreatePrivateFolder(_localFolder); }

std::filesystem::path ApplicationData::TemporaryFolder() const { return CreatePrivateFolder(_temporaryFolder); }

std::shared_ptr<SettingsStore> ApplicationData::Store() {
  std::lock_guard lock(_mutex);
  if (!_store) {
    // When the folder cannot be had this throws with _store still null, so the next call tries
    // again.
    _store = std::make_shared<SettingsStore>(LocalFolder() / kSettingsFileName);
    _localSettings = std::make_shared<ApplicationDataContainer>(_store, "");
  }
  return _store;
}

std::shared_ptr<ApplicationDataContainer> ApplicationData::LocalSettings() {
  // Must come before the lock: Store() takes the same mutex, which is not recursive.
  Store();
  std::lock_guard lock(_mutex);
  return _localSettings;
}

Task<void> ApplicationData::ClearAsync() {
  try {
    Store()->ClearAll();
    // The -wal and -shm files belong to the database, which is still open here; deleting them
    // would pull them from under it.
    const std::set<std::string> kept = {kSettingsFileName, std::string(kSettingsFileName) + "-wal",
                                        std::string(kSettingsFileName) + "-shm", kProtectionKeyFileName};
    for (const auto& folder : {LocalFolder(), TemporaryFolder()}) {
      for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        // The names are spared in the local folder; in a separate temporary folder a file called
        // settings.db goes like the rest.
        if (folder == _localFolder && kept.count(entry.path().filename().string())) continue;
        // The temporary folder may sit inside the local folder; it is emptied, not removed.
        if (entry.path() == _temporaryFolder) continue;
        std::filesystem::remove_all(entry.path());
      }
    }
  } catch (...) {
    // A failure reaches the caller through the task; what was deleted before it stays deleted.
    return Task<void>::FromException(std::current_exception());
  }
  return Task<void>::CompletedTask();
}

}  // namespace Korvane::Platform::AppModel
