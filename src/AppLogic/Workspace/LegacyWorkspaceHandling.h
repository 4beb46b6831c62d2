#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "Core/DateTimeOffset.h"
#include "Core/Task.h"
#include "ModelCore/MTProjectID.h"

namespace Korvane::Workspace {

// "metadata.json" of a design in the legacy layout (read only).
struct PersistedMetadata {
  std::optional<std::string> Name;
  std::optional<std::string> OwnerID;
  std::optional<DateTimeOffset> DateModified;
  std::optional<std::int64_t> ProjectVersion;
};

// One design found in the legacy layout, with the fallbacks applied.
struct LegacyWorkspace {
  std::filesystem::path Path;
  ModelCore::MTProjectID ProjectID;
  std::string Title;
  std::optional<std::string> OwnerID;
  DateTimeOffset DateModified;
  std::optional<std::int64_t> ProjectVersion;
  std::optional<std::filesystem::path> LightThumbnailPath;
  std::optional<std::filesystem::path> DarkThumbnailPath;
};

// The layout of design folders below the local folder, the legacy one included.
class LegacyWorkspaceHandling {
public:
  static constexpr const char* kWorkspacesFolderName = "workspaces";
  static constexpr const char* kProjectFolderName = "project";
  static constexpr const char* kWorkspaceFileName = "workspace";
  static constexpr const char* kMetadataFileName = "metadata.json";
  static constexpr const char* kLightThumbnailFileName = "thumb.png";
  static constexpr const char* kDarkThumbnailFileName = "dark_thumbnail.png";
  // The packaged tutorial design, below the assets folder.
  static constexpr const char* kOnboardingWorkspaceAssetPath = "OnboardingWorkspaces/IndustrialDesigner";

  static std::filesystem::path WorkspacesRootFolderPath();
  static std::filesystem::path GetWorkspaceFolderPath(const ModelCore::MTProjectID& id);
  static std::filesystem::path GetProjectFolderPath(const ModelCore::MTProjectID& id);
  static std::filesystem::path GetLegacyWorkspaceFilePath(const ModelCore::MTProjectID& id);
  static std::filesystem::path GetLegacyMetadataFilePath(const ModelCore::MTProjectID& id);

  // The names of all folders directly below the projects root; fails when it cannot be listed.
  // These three read files and run on the thread pool.
  static std::set<std::string> GetLegacyProjectIDs();
  static std::vector<LegacyWorkspace> GetLegacyWorkspaces(const std::set<std::string>& ids, const std::string& userID);
  // None when the file is missing, unreadable or not metadata.
  static std::optional<PersistedMetadata> GetLegacyMetadata(const ModelCore::MTProjectID& id);

  // Makes the design's "project" folder; fails when the design folder is missing or already has one.
  static Task<void> CreateProjectFolder(ModelCore::MTProjectID id);
  // A temporary design holding a copy of the packaged tutorial design.
  static Task<std::optional<ModelCore::MTProjectID>> CopyOnboardingWorkspace();
  // Bytes of the design's "project" folder, else of its "workspace" file; none when neither can be read.
  static std::optional<std::int64_t> WorkspaceSize(const ModelCore::MTProjectID& id);
  // Bytes of the design's document "project"/"workspace"; 0 when it cannot be read.
  static std::int64_t GetWorkspaceFileSize(const ModelCore::MTProjectID& id);
  // Deletes "workspaces" and then the support folder; a failure on one does not stop the other.
  static Task<void> WipeStorage(std::string supportFolderName);
};

}  // namespace Korvane::Workspace
