#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "AppLogic/Account/LoginUser.h"
#include "AppLogic/Analytics/DesignEvents.h"
#include "AppLogic/Workspace/DesignCards.h"
#include "AppLogic/Workspace/FolderPath.h"
#include "Core/Event.h"
#include "Core/Task.h"
#include "ModelCore/MTProjectID.h"
#include "ModelCore/MTProjectStorage.h"
#include "ModelCore/MTSync.h"

namespace Korvane::Workspace {

using ProjectCards = std::unordered_map<ModelCore::MTProjectID, std::shared_ptr<IDesignCard>>;

// The index of the signed-in user's designs over the native project storage, the dashboard's
// folder tree, and the operations on whole designs. UI thread only.
class WorkspaceStorage {
public:
  static constexpr const char* kStorageSupportFolderName = "storage";
  static constexpr const char* kStorageResetMarkerFolderName = "reset-storage";
  static constexpr std::size_t kMigrationBatchSize = 10;
  static constexpr std::int64_t kMigrationBatchPauseMs = 50;

  // The cards are made through `factory`, which outlives the storage's resets; installed before
  // the storage is first used.
  static void SetCardFactory(std::shared_ptr<const ICardFactory> factory);

  // ---- Design index ----

  static const ProjectCards& AllProjects();
  // Newest first; equal times by id, the greater first.
  static std::vector<std::shared_ptr<IDesignCard>> OrderedProjects();
  // The folder cards directly below the current folder, then its designs, newest first.
  static std::vector<std::shared_ptr<ICard>> CurrentFoldersAndProjects();
  static std::optional<std::string> CurrentProjectTitle();
  static bool IsInitialized();
  // The storage could not be opened because its disk has no space left.
  static bool IsDiskFull();

  static Event<> WorkspaceSetChanged;
  static Event<> FolderSetChanged;
  static Event<> CurrentFolderChanged;
  static Event<> LegacyWorkspaceMigrationFailed;

  static Task<void> Init(bool awaitMigration);
  static void StartObservingSyncNotifications();
  static Task<void> Clear(bool shouldWipeStorage);
  static void ReloadWorkspaces();
  static ProjectCards LoadWorkspaces();

  static FireAndForget OnLoginStateChanged(std::shared_ptr<const Account::LoginUser> loginUser);
  static Task<void> HandleLoginStateChanged(bool awaitMigration);
  static void OnStorageChanged(ModelCore::ProjectStorageChangeKind kind, const ModelCore::MTProjectID& id);
  static void OnProjectMetadataChanged(const ModelCore::MTProjectID& id);
  static void OnProjectAccessChanged(const ModelCore::MTProjectID& id, ModelCore::ProjectAccessMode mode, bool flag);
  static void OnSyncProjectStatusChanged(const ModelCore::MTProjectID& id, ModelCore::SyncUIState state,
                                         std::optional<float> progress, bool isCurrentlyAccessedBySync);
  static void OnSyncIsEnabledChanged(bool enabled);

  // ---- Design operations ----

  static std::optional<ModelCore::MTProjectID> CreateProject(bool isOwnerMandatory, bool isTemporary);
  static Task<std::optional<ModelCore::MTProjectID>> CreateWorkspace(
      bool isOwnerMandatory, std::optional<Analytics::DesignCreated::Reason> reason = std::nullopt);
  static Task<std::vector<ModelCore::MTProjectID>> DuplicateWorkspaces(std::vector<ModelCore::MTProjectID> ids);
  static void RenameWorkspace(const ModelCore::MTProjectID& id, const std::optional<std::string>& title);
  static Task<void> DeleteWorkspaces(std::vector<ModelCore::MTProjectID> ids);
  static Task<void> DeleteAllWorkspacesAndProjects();
  static void MarkWorkspaceAsChanged(const ModelCore::MTProjectID& id);
  static std::shared_ptr<ModelCore::IMTProjectAccessToken> LockProject(const ModelCore::MTProjectID& id);
  // "ms-appdata:///local/" + the path relative to the local folder; none for an empty path.
  static std::optional<std::string> ThumbnailToUri(const std::string& path);
  static std::optional<std::string> GetWorkspaceThumbnailURI(const ModelCore::MTProjectID& id, bool isDark);
  static FireAndForget TrackDesignSizes();
  static Task<void> RequestStorageResetOnNextAppLaunch();
  static Task<void> ResetStorageIfNeeded();

  // ---- Legacy migration ----

  // Single flight: a request while one runs for the same user joins it.
  static Task<void> MigrateLegacyWorkspaces();

  // ---- Folder tree ----

  static const Workspace::FolderPath& CurrentFolder();
  static std::shared_ptr<IFolderRow> CurrentNavItemVM();
  static const std::vector<std::shared_ptr<IFolderRow>>& CurrentNavItemVMsInPath();
  static std::vector<std::shared_ptr<IFolderRow>> AllNavItemVMs();
  // The folders in list order, the root first.
  static std::vector<Workspace::FolderPath> AllFolders();

  static bool SetCurrentFolder(const Workspace::FolderPath& folder);
  static bool NavigateTo(const Workspace::FolderPath& folder);
  static std::vector<std::shared_ptr<IFolderRow>> NavItemVMsInPathFor(
      const std::shared_ptr<IFolderRow>& item);
  static Workspace::FolderPath AddLeafFolder(const std::string& path);
  static void RemoveLeafFolder(const std::string& path);
  static Workspace::FolderPath CreateFolder();
  // Answers false (and changes nothing) for an empty name, one holding "/", or the old name.
  static bool RenameFolder(const Workspace::FolderPath& folder, const std::string& newName);
  static void MoveProjects(const std::vector<ModelCore::MTProjectID>& ids, const Workspace::FolderPath& target);
  // Answers false (and changes nothing) unless all share one parent and the target lies outside them.
  static bool MoveFolders(const std::vector<Workspace::FolderPath>& selected, const Workspace::FolderPath& target);
  static void MoveItemsToFolder(const std::vector<std::shared_ptr<ICard>>& items,
                                const Workspace::FolderPath& target);
  static Task<void> DeleteFolders(std::vector<Workspace::FolderPath> folders);

#if KORVANE_INTERNAL_BUILD
  static void ResetForTesting();
#endif
};

}  // namespace Korvane::Workspace
