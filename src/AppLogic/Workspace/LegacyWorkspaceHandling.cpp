/*
 * Works on designs stored as one folder per project ID below a common folder in the application's
 * local folder. It lists them, reads their metadata, fills gaps from the file system or the
 * kernel, measures their size, adds project folders and deletes the whole store.
 * GetLegacyProjectIDs supplies names that GetLegacyWorkspaces can turn into full records, reading
 * each one through GetLegacyMetadata. The path methods only build paths and do not check that
 * anything exists.
 */
#include "AppLogic/Workspace/LegacyWorkspaceHandling.h"

#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <stdexcept>
#include <system_error>

#include "AppLogic/Foundation/StorageHelper.h"
#include "AppLogic/Workspace/WorkspaceKernelInterop.h"
#include "AppLogic/Workspace/WorkspaceStorage.h"
#include "ModelCore/Assets.h"
#include "Platform/AppModel/ApplicationData.h"

namespace Korvane::Workspace {

namespace fs = std::filesystem;
using ModelCore::MTProjectID;

namespace {

fs::path LocalFolder() { return Platform::AppModel::ApplicationData::Current()->LocalFolder(); }

// The error code overload keeps a path that cannot be examined from throwing; it counts as absent.
std::optional<fs::path> FileIfPresent(const fs::path& path) {
  std::error_code error;
  return fs::is_regular_file(path, error) ? std::optional(path) : std::nullopt;
}

// A JSON string or null into `field`; any other type makes the whole file unreadable, as the
// metadata reader always treated it.
bool ReadOptionalString(const nlohmann::json& object, const char* key, std::optional<std::string>& field) {
  // A missing key and an explicit null are the same: `field` keeps its value and the read
  // succeeds.
  auto value = object.find(key);
  if (value == object.end() || value->is_null()) return true;
  if (!value->is_string()) return false;
  field = value->get<std::string>();
  return true;
}

}  // namespace

fs::path LegacyWorkspaceHandling::WorkspacesRootFolderPath() { return LocalFolder() / kWorkspacesFolderName; }

fs::path LegacyWorkspaceHandling::GetWorkspaceFolderPath(const MTProjectID& id) {
  return WorkspacesRootFolderPath() / id.Value;
}

fs::path LegacyWorkspaceHandling::GetProjectFolderPath(const MTProjectID& id) {
  return GetWorkspaceFolderPath(id) / kProjectFolderName;
}

fs::path LegacyWorkspaceHandling::GetLegacyWorkspaceFilePath(const MTProjectID& id) {
  return GetWorkspaceFolderPath(id) / kWorkspaceFileName;
}

fs::path LegacyWorkspaceHandling::GetLegacyMetadataFilePath(const MTProjectID& id) {
  return GetWorkspaceFolderPath(id) / kMetadataFileName;
}

// Plain files are passed over, and the names are returned as found, without a check that they are
// well-formed IDs.
std::set<std::string> LegacyWorkspaceHandling::GetLegacyProjectIDs() {
  std::set<std::string> ids;
  for (const auto& entry : fs::directory_iterator(WorkspacesRootFolderPath()))  // throws when it cannot be listed
    if (entry.is_directory()) ids.insert(entry.path().filename().string());
  return ids;
}

// All or nothing: a missing file, broken JSON or a single field of the wrong type gives no
// metadata at all, even if the other fields are readable.
std::optional<PersistedMetadata> LegacyWorkspaceHandling::GetLegacyMetadata(const MTProjectID& id) {
  std::ifstream file(GetLegacyMetadataFilePath(id), std::ios::binary);
  if (!file) return std::nullopt;
  std::stringstream text;
  text << file.rdbuf();
  // With exceptions off, broken JSON comes back as a discarded value, which is not an object and
  // so fails the next check.
  auto object = nlohmann::json::parse(text.str(), nullptr, /*allow_exceptions=*/false);
  if (!object.is_object()) return std::nullopt;
  PersistedMetadata metadata;
  std::optional<std::string> date;
  if (!ReadOptionalString(object, "Name", metadata.Name) || !ReadOptionalString(object, "OwnerID", metadata.OwnerID) ||
      !ReadOptionalString(object, "DateModified", date))
    return std::nullopt;
  if (date) {
    // A date that is present but cannot be parsed rejects the file, whereas an absent one is left
    // for the caller to replace.
    metadata.DateModified = DateTimeOffset::Parse(*date);
    if (!metadata.DateModified) return std::nullopt;
  }
  if (auto version = object.find("ProjectVersion"); version != object.end() && !version->is_null()) {
    // A number written with a fraction, such as 3.0, is not an integer here and rejects the file.
    if (!version->is_number_integer()) return std::nullopt;
    // The parser keeps non-negative integers as unsigned 64-bit values, so one above INT64_MAX
    // would turn negative in the conversion below.
    if (version->is_number_unsigned() && version->get<std::uint64_t>() > static_cast<std::uint64_t>(INT64_MAX))
      return std::nullopt;
    metadata.ProjectVersion = version->get<std::int64_t>();
  }
  return metadata;
}

// Every ID yields a record, in the set's order. Unreadable metadata is treated as empty, so a
// damaged design still appears, with an empty title and substitutes for the rest.
std::vector<LegacyWorkspace> LegacyWorkspaceHandling::GetLegacyWorkspaces(const std::set<std::string>& ids,
                                                                          const std::string& userID) {
  std::vector<LegacyWorkspace> workspaces;
  for (const auto& name : ids) {
    MTProjectID id{name};
    auto metadata = GetLegacyMetadata(id).value_or(PersistedMetadata{});
    LegacyWorkspace workspace;
    workspace.Path = GetWorkspaceFolderPath(id);
    workspace.ProjectID = id;
    workspace.Title = metadata.Name.value_or(std::string());
    // A design that names no owner is assigned to the given user.
    workspace.OwnerID = metadata.OwnerID ? metadata.OwnerID : std::optional(userID);
    if (metadata.DateModified) {
      workspace.DateModified = *metadata.DateModified;
    } else {
      std::error_code error;
      // The folder's own write time stands in for a missing date, and the Unix epoch if that
      // cannot be read either.
      auto written = fs::last_write_time(workspace.Path, error);
      auto utc = error ? std::chrono::sys_time<std::chrono::milliseconds>{}
                       : std::chrono::floor<std::chrono::milliseconds>(std::chrono::file_clock::to_sys(written));
      // The offset is looked up for that very instant, so daylight saving time follows the date of
      // the design and not today's.
      workspace.DateModified = DateTimeOffset{utc, LocalOffsetAt(utc)};
    }
    // The kernel is asked only when the metadata holds no version.
    workspace.ProjectVersion =
        metadata.ProjectVersion ? metadata.ProjectVersion : WorkspaceKernelInterop::GetProjectVersionForWorkspace(id);
    workspace.LightThumbnailPath = FileIfPresent(workspace.Path / kLightThumbnailFileName);
    workspace.DarkThumbnailPath = FileIfPresent(workspace.Path / kDarkThumbnailFileName);
    workspaces.push_back(std::move(workspace));
  }
  return workspaces;
}

// The design folder has to exist already, since only the last level is created.
Task<void> LegacyWorkspaceHandling::CreateProjectFolder(MTProjectID id) {
  auto folder = GetWorkspaceFolderPath(id);
  std::error_code error;
  if (!fs::is_directory(folder, error)) throw std::runtime_error("the design folder " + folder.string() + " is missing");
  // create_directory returns false, without throwing, for a directory that already exists.
  // Treating that as a failure keeps an existing project from being taken for a new one.
  if (!fs::create_directory(folder / kProjectFolderName))  // throws on failure
    throw std::runtime_error("the design folder " + folder.string() + " already has a project");
  co_return;
}

Task<std::optional<MTProjectID>> LegacyWorkspaceHandling::CopyOnboardingWorkspace() {
  // The new project comes first because its ID determines the destination folder. Failure here
  // returns no ID, while a folder that cannot be opened later throws.
  auto id = WorkspaceStorage::CreateProject(false, true);
  if (!id) co_return std::nullopt;
  const auto sourcePath = ModelCore::AssetsFolder() / kOnboardingWorkspaceAssetPath;
  const auto destinationPath = GetWorkspaceFolderPath(*id);
  auto source = co_await Foundation::StorageHelper::FolderFromPathAsync(sourcePath);
  auto destination = co_await Foundation::StorageHelper::FolderFromPathAsync(destinationPath);
  if (!source || !destination) throw std::runtime_error("the tutorial design cannot be copied");
  co_await Foundation::StorageHelper::CopyAndReplaceFolderContentAsync(*source, *destination);
  co_return id;
}

// Prefers the total of all regular files in the project folder and turns to the single legacy file
// if that folder is absent or could not be read through. An empty project folder counts as 0; no
// value means that neither source gave a size.
std::optional<std::int64_t> LegacyWorkspaceHandling::WorkspaceSize(const MTProjectID& id) {
  std::error_code error;
  auto project = GetProjectFolderPath(id);
  if (fs::is_directory(project, error)) {
    std::int64_t total = 0;
    bool complete = true;
    for (fs::recursive_directory_iterator it(project, error), end; !error && it != end; it.increment(error)) {
      if (!it->is_regular_file(error)) continue;
      auto size = it->file_size(error);
      // Leaving at once preserves the error, which a successful increment would clear, letting a
      // partial total pass as complete.
      if (error) break;
      total += static_cast<std::int64_t>(size);
    }
    if (error) complete = false;
    if (complete) return total;
  }
  error.clear();
  auto file = GetLegacyWorkspaceFilePath(id);
  if (fs::is_regular_file(file, error)) {
    auto size = fs::file_size(file, error);
    if (!error) return static_cast<std::int64_t>(size);
  }
  return std::nullopt;
}

// Measures just the one file inside the project folder. Unlike WorkspaceSize it returns 0 on
// failure, so a missing file and an empty one look the same.
std::int64_t LegacyWorkspaceHandling::GetWorkspaceFileSize(const MTProjectID& id) {
  std::error_code error;
  auto size = fs::file_size(GetProjectFolderPath(id) / kWorkspaceFileName, error);
  return error ? 0 : static_cast<std::int64_t>(size);
}

// Deletes the designs and the named support folder with everything in them. A name that fails the
// check below is skipped without an error.
Task<void> LegacyWorkspaceHandling::WipeStorage(std::string supportFolderName) {
  auto local = LocalFolder();
  for (const auto& name : {std::string(kWorkspacesFolderName), supportFolderName}) {
    // A folder directly below the local folder, never the local folder itself or outside it.
    if (name.empty() || name == "." || name == ".." || name.find('/') != std::string::npos) continue;
    std::error_code ignored;
    // A folder that is already gone is no error, and a failure on the first does not stop the
    // second from being tried. The caller is not told of either.
    fs::remove_all(local / name, ignored);
  }
  co_return;
}

}  // namespace Korvane::Workspace
