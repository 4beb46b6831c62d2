#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "Core/Task.h"
#include "ModelCore/IMTSnapshot.h"
#include "ModelCore/MTProjectID.h"
#include "ModelCore/MTProjectStorage.h"
#include "ModelCore/MTProjectVersion.h"
#include "Platform/AppModel/BitmapSize.h"

namespace Korvane::Workspace {

// The bridge between design storage and the design open in the native editor: the open
// design's access token, the project mode, its version and thumbnails, and closing it.
class WorkspaceKernelInterop {
public:
  using CompletionCallback = std::function<void()>;
  // Closes the open design and then calls the completion (from any thread).
  using CloseProjectAction = std::function<void(CompletionCallback)>;

  static std::shared_ptr<ModelCore::IMTProjectAccessToken> CurrentAccessToken();
  static void SetCurrentAccessToken(std::shared_ptr<ModelCore::IMTProjectAccessToken> token);
  // Beta when design history was on when this class was first used; fixed for the process.
  static ModelCore::ProjectMode ProjectMode();

  static std::optional<ModelCore::MTProjectID> CurrentProjectID();
  static bool SetActiveProject(const std::optional<ModelCore::MTProjectID>& id);
  static void ClearActiveProject();
  static void ChangeAccessToReadOnlyForCurrentProject();
  static void UpdateProjectVersionForCurrentWorkspace();
  static ModelCore::ProjectCompatibility IsProjectCompatible(std::int64_t version);
  // From the design's "project" folder, else from its single "workspace" file.
  static std::optional<std::int64_t> GetProjectVersionForWorkspace(const ModelCore::MTProjectID& id);

  static Task<void> UpdateCurrentThumbnails(std::shared_ptr<ModelCore::IMTSnapshot> light,
                                            std::shared_ptr<ModelCore::IMTSnapshot> dark,
                                            Platform::AppModel::BitmapSize size);
  static Task<void> UpdateCurrentDrawingThumbnails(std::shared_ptr<ModelCore::IMTSnapshot> light,
                                                   std::shared_ptr<ModelCore::IMTSnapshot> dark, std::string lightPath,
                                                   std::string darkPath, Platform::AppModel::BitmapSize size,
                                                   std::function<void()> success);
  static Task<void> CleanUpTempFiles(std::optional<std::filesystem::path> light,
                                     std::optional<std::filesystem::path> dark);

  static void SetCloseProjectAction(CloseProjectAction action);
  // Runs the close action and completes once it reports the design closed; blocks no thread.
  static Task<void> CloseCurrentWorkspace();

#if KORVANE_INTERNAL_BUILD
  static void ResetForTesting();
#endif
};

}  // namespace Korvane::Workspace
