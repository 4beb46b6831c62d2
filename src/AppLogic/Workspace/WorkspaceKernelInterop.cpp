/*
 * Keeps one process-wide state: the open design's access token, the project mode and the action
 * that closes the design. SetActiveProject and ClearActiveProject invalidate the old token before
 * letting go of it, and CurrentProjectID derives the open design from that token for the version
 * and thumbnail updates. Pictures are written to temporary files first, then handed over, and what
 * is left of them is deleted. CloseCurrentWorkspace needs a close action set beforehand and clears
 * the active design once that action calls back.
 */
#include "AppLogic/Workspace/WorkspaceKernelInterop.h"

#include <system_error>

#include "AppLogic/Analytics/AnalyticsHelper.h"
#include "AppLogic/Preferences/UserPreferences.h"
#include "AppLogic/Workspace/LegacyWorkspaceHandling.h"
#include "AppLogic/Workspace/WorkspaceStorage.h"
#include "Core/Dispatcher.h"
#include "Core/Guid.h"
#include "Platform/AppModel/ApplicationData.h"

namespace Korvane::Workspace {

namespace fs = std::filesystem;
using Analytics::AnalyticsHelper;
using ModelCore::IMTProjectAccessToken;
using ModelCore::MTProjectID;

namespace {

struct InteropState {
  WorkspaceKernelInterop::CloseProjectAction closeProject;
  std::shared_ptr<IMTProjectAccessToken> currentAccessToken;
  // Empty until ProjectMode() is first asked; from then on it holds that answer, whatever becomes
  // of the preference.
  std::optional<ModelCore::ProjectMode> projectMode;
};

InteropState& S() {
  static InteropState state;
  return state;
}

// A new file name in the temporary folder; the snapshot writes the format its extension names.
fs::path NewTemporaryPngPath() {
  return Platform::AppModel::ApplicationData::Current()->TemporaryFolder() / (NewGuidString() + ".png");
}

// The error_code overload reports failures instead of throwing, so a file that is already gone or
// still locked does not disturb the caller.
void RemoveQuietly(const std::optional<fs::path>& file) {
  std::error_code ignored;
  if (file) fs::remove(*file, ignored);
}

}  // namespace

std::shared_ptr<IMTProjectAccessToken> WorkspaceKernelInterop::CurrentAccessToken() { return S().currentAccessToken; }

// Swaps the token without invalidating the previous one, unlike SetActiveProject.
void WorkspaceKernelInterop::SetCurrentAccessToken(std::shared_ptr<IMTProjectAccessToken> token) {
  S().currentAccessToken = std::move(token);
}

ModelCore::ProjectMode WorkspaceKernelInterop::ProjectMode() {
  auto& mode = S().projectMode;
  if (!mode) mode = Preferences::UserPreferences::DesignHistoryEnabled() ? ModelCore::ProjectMode::Beta : ModelCore::ProjectMode::Stable;
  return *mode;
}

std::optional<MTProjectID> WorkspaceKernelInterop::CurrentProjectID() {
  const auto& token = S().currentAccessToken;
  return token ? std::optional(token->ProjectID()) : std::nullopt;
}

// True when the wanted design is held or none was wanted. False means LockProject gave no token;
// the previous design is not restored then, because its token has already been invalidated.
bool WorkspaceKernelInterop::SetActiveProject(const std::optional<MTProjectID>& id) {
  auto& token = S().currentAccessToken;
  if (token) {
    // Only a writable, valid token for the same design is kept. A read-only one falls through and
    // the design is locked anew.
    if (id && *id == token->ProjectID() && !token->IsReadOnly() && token->IsValid()) return true;
    token->Invalidate();
  }
  if (!id) {
    token = nullptr;
    return true;
  }
  token = WorkspaceStorage::LockProject(*id);
  // A failed lock reports no design instead of the one that was asked for.
  AnalyticsHelper::UpdateWorkspaceID(token ? id : std::nullopt);
  return token != nullptr;
}

void WorkspaceKernelInterop::ClearActiveProject() {
  if (auto& token = S().currentAccessToken) token->Invalidate();
  S().currentAccessToken = nullptr;
  AnalyticsHelper::UpdateWorkspaceID(std::nullopt);
}

void WorkspaceKernelInterop::ChangeAccessToReadOnlyForCurrentProject() {
  if (auto& token = S().currentAccessToken; token && !token->IsReadOnly()) token->RelaxAccessModeToReadOnly();
}

// The version written follows from the project mode alone, not from what the design holds. Without
// an open design or a storage nothing is written.
void WorkspaceKernelInterop::UpdateProjectVersionForCurrentWorkspace() {
  auto id = CurrentProjectID();
  auto storage = ModelCore::MTProjectStorage::Instance();
  if (id && storage)
    storage->SetProjectVersion(*id, ModelCore::MTProjectVersion::GetRawProjectVersionOfProjectLoadedInMode(ProjectMode()));
}

ModelCore::ProjectCompatibility WorkspaceKernelInterop::IsProjectCompatible(std::int64_t version) {
  return ModelCore::MTProjectVersion::GetCompatibilityWithRawProjectVersion(version, ProjectMode());
}

std::optional<std::int64_t> WorkspaceKernelInterop::GetProjectVersionForWorkspace(const MTProjectID& id) {
  auto version =
      ModelCore::MTProjectVersion::GetRawProjectVersionForProjectFolder(LegacyWorkspaceHandling::GetProjectFolderPath(id));
  if (!version)
    version = ModelCore::MTProjectVersion::GetRawProjectVersionForLegacyWorkspaceFile(
        LegacyWorkspaceHandling::GetLegacyWorkspaceFilePath(id));
  return version;
}

Task<void> WorkspaceKernelInterop::UpdateCurrentThumbnails(std::shared_ptr<ModelCore::IMTSnapshot> light,
                                                           std::shared_ptr<ModelCore::IMTSnapshot> dark,
                                                           Platform::AppModel::BitmapSize size) {
  // Both pictures are needed: if either is missing or empty, the stored thumbnails stay as they
  // are.
  if (!light || !dark || light->IsEmpty() || dark->IsEmpty()) co_return;
  // Taken before the first co_await, since another design may become active while the files are
  // being saved and the pictures belong to this one.
  auto id = CurrentProjectID();
  if (!id) co_return;
  std::optional<fs::path> lightFile, darkFile;
  try {
    // The path is recorded before the save starts, so a save that fails halfway still gets its
    // file deleted below.
    lightFile = NewTemporaryPngPath();
    co_await light->SaveToFileAsync(*lightFile, size);
    darkFile = NewTemporaryPngPath();
    co_await dark->SaveToFileAsync(*darkFile, size);
    // The storage keeps copies of its own; the temporary files go next.
    if (auto storage = ModelCore::MTProjectStorage::Instance())
      storage->SetThumbnails(*id, lightFile->string(), darkFile->string());
  } catch (...) {
  }
  // Stands after the try block because C++ allows no co_await inside a catch handler; success and
  // failure both pass here.
  co_await CleanUpTempFiles(lightFile, darkFile);
}

Task<void> WorkspaceKernelInterop::UpdateCurrentDrawingThumbnails(std::shared_ptr<ModelCore::IMTSnapshot> light,
                                                                  std::shared_ptr<ModelCore::IMTSnapshot> dark,
                                                                  std::string lightPath, std::string darkPath,
                                                                  Platform::AppModel::BitmapSize size,
                                                                  std::function<void()> success) {
  if (!light || !dark || light->IsEmpty() || dark->IsEmpty() || lightPath.empty() || darkPath.empty()) co_return;
  std::optional<fs::path> lightFile, darkFile;
  bool written = false;
  try {
    lightFile = NewTemporaryPngPath();
    co_await light->SaveToFileAsync(*lightFile, size);
    darkFile = NewTemporaryPngPath();
    co_await dark->SaveToFileAsync(*darkFile, size);
    // Each picture goes to its own path.
    for (auto [file, path] : {std::pair{&lightFile, fs::path(lightPath)}, std::pair{&darkFile, fs::path(darkPath)}}) {
      std::error_code error;
      fs::rename(**file, path, error);
      // A rename cannot cross volumes, so the picture is copied instead. The source then still
      // exists and stays recorded for the clean-up.
      if (error == std::errc::cross_device_link) {
        fs::copy_file(**file, path, fs::copy_options::overwrite_existing);
        error.clear();
      }
      // Leaves the loop at the first failure: if the light picture cannot be moved, the dark one
      // is not tried and both temporary files go to the clean-up.
      if (error) throw fs::filesystem_error("cannot move the thumbnail", **file, path, error);
      if (!fs::exists(**file)) file->reset();  // moved: nothing left to clean up
    }
    written = true;
  } catch (...) {
  }
  co_await CleanUpTempFiles(lightFile, darkFile);
  // Runs outside the try block, so an exception from the callback reaches the awaiting code
  // instead of being swallowed.
  if (written && success) success();
}

Task<void> WorkspaceKernelInterop::CleanUpTempFiles(std::optional<fs::path> light, std::optional<fs::path> dark) {
  RemoveQuietly(light);
  RemoveQuietly(dark);
  co_return;
}

void WorkspaceKernelInterop::SetCloseProjectAction(CloseProjectAction action) { S().closeProject = std::move(action); }

Task<void> WorkspaceKernelInterop::CloseCurrentWorkspace() {
  auto action = S().closeProject;
  // Without a close action the task completes at once and the active design stays as it is.
  if (!action) co_return;
  TaskCompletionSource<void> closed;
  // Taken on the thread that asks for the close, so the completion can be posted back to it.
  auto dispatcher = Dispatcher::Current();
  action([closed, dispatcher]() mutable {
    // The native side may call back from any thread; the active design is UI state.
    auto finish = [closed]() mutable {
      // Cleared before the task completes, so whoever awaits the close already finds no active
      // design.
      ClearActiveProject();
      closed.TrySetResult();
    };
    if (dispatcher && !dispatcher->HasThreadAccess())
      dispatcher->Post(std::move(finish));
    else
      finish();
  });
  co_await closed.Task();
}

#if KORVANE_INTERNAL_BUILD
void WorkspaceKernelInterop::ResetForTesting() { S() = InteropState(); }
#endif

}  // namespace Korvane::Workspace
