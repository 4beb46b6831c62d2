#pragma once

#include <filesystem>
#include <functional>
#include <string>

#include "Core/Event.h"
#include "ModelCore/MTProjectVersion.h"
#include "ModelCore/ProgressIndicatorState.h"

namespace ModelCore {

// How the application opens, creates and imports designs in the editor. UI thread only; every
// load ends with one Completed or Failed progress state.
class IMTEditorController {
public:
  using ProjectClosedDelegate = std::function<void()>;
  using IsWorkspaceEmptyDelegate = std::function<void(bool isEmpty)>;

  virtual ~IMTEditorController() = default;

  virtual void OpenProject(std::filesystem::path projectFolder, ProjectMode mode) = 0;
  // Converts the legacy workspace file into the folder, then opens it.
  virtual void CreateProjectFromWorkspaceFile(std::filesystem::path projectFolder,
                                              std::filesystem::path workspaceFile, ProjectMode mode) = 0;
  // Creates and opens an empty design; raises NewWorkspaceCreated, no progress end before it.
  virtual void CreateProject(std::filesystem::path projectFolder, ProjectMode mode) = 0;
  // `fileName` is the user's own name of the file; `copyPath` the copy the component reads.
  virtual void CreateProjectByImportingFile(std::filesystem::path projectFolder, std::filesystem::path copyPath,
                                            std::string fileName, ProjectMode mode) = 0;
  virtual void ImportIntoCurrentProject(std::filesystem::path copyPath, std::string fileName) = 0;
  // Calls `closed` once when the open design is closed.
  virtual void CloseProject(ProjectClosedDelegate closed) = 0;
  // Calls `answer` once.
  virtual void IsWorkspaceEmpty(IsWorkspaceEmptyDelegate answer) = 0;

  Korvane::Event<const ProgressIndicatorState&> ProjectLoadingProgressChanged;
  Korvane::Event<> NewWorkspaceCreated;
  Korvane::Event<> WorkspaceLoaded;
};

}  // namespace ModelCore
