#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "Core/Event.h"
#include "ModelCore/DrawingFileFormat.h"
#include "ModelCore/EditorType.h"
#include "ModelCore/IMTDrawingsEditor.h"
#include "ModelCore/IMTModelEditor.h"
#include "ModelCore/IMTProjectSnapshot.h"
#include "ModelCore/LoadingState.h"
#include "ModelCore/MTExportOptions.h"
#include "ModelCore/MTProjectVersion.h"
#include "ModelCore/ProgressIndicatorState.h"
#include "ModelCore/ProjectChangeFlags.h"
#include "ModelCore/ProjectSnapshotError.h"
#include "ModelCore/WebExportPayloadError.h"

namespace ModelCore {

// The assembly import record (MTAssemblyImport.h).
struct MTAssemblyImport;
// The prepare's answer, once: the prepared record and no error text, or an error text.
using PrepareAssemblyCompletedDelegate =
    std::function<void(std::shared_ptr<MTAssemblyImport> prepared, std::string errorText)>;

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
  // Reads the assembly at the record's LocalPath with its references; calls `completed` once.
  virtual void PrepareAssembly(std::shared_ptr<MTAssemblyImport> assembly,
                               PrepareAssemblyCompletedDelegate completed) = 0;
  // Imports the chosen parts of the record the last prepare answered; ends as OpenProject.
  virtual void ImportAssemblyIntoCurrentWorkspace(std::shared_ptr<MTAssemblyImport> assembly) = 0;
  // Calls `closed` once when the open design is closed.
  virtual void CloseProject(ProjectClosedDelegate closed) = 0;
  // Calls `answer` once.
  virtual void IsWorkspaceEmpty(IsWorkspaceEmptyDelegate answer) = 0;
  // The user gives up the load under way: it ends Failed, nothing of it kept, the design open
  // before it as it was. Too late (the file read already) it ends as it would have.
  virtual void CancelLoading() {}

  // The editor's own objects and state. Narrow fakes that only open designs keep the inert answers.
  using ProjectSnapshotDelegate = std::function<void(std::shared_ptr<IMTProjectSnapshot>, ProjectSnapshotError)>;
  virtual std::shared_ptr<IMTModelEditor> GetModelEditor() { return nullptr; }
  virtual std::shared_ptr<IMTDrawingsEditor> GetDrawingsEditor() { return nullptr; }
  // Answered by ActiveEditorStateChanged, also when `editor` is active already.
  virtual void SetActiveEditor(EditorType) {}
  // The spaces: modelling and visualization are the model editor's, the drawings the drawings
  // editor's. Each switch is answered by ActiveEditorStateChanged (visualization also by its tool).
  virtual void GoToModelSpace() { SetActiveEditor(EditorType::Model); }
  virtual void GoToVisualization() { SetActiveEditor(EditorType::Model); }
  virtual void CreateNewDrawing() {}
  // Opens the drawing in the drawings editor; calls `failed` with the reason, once, after this call
  // has returned, when it cannot.
  using PaperspaceErrorDelegate = std::function<void(const std::string&)>;
  virtual void CreateAndOpenPaperspaceFromDrawing(const MTDrawingID&, PaperspaceErrorDelegate failed) {
    if (failed) MTAsyncQueue::RunOnUIThread([failed = std::move(failed)] { failed(std::string()); });
  }
  // Removes a drawing of the open design; `deletedManually` tells whether the user chose it.
  virtual void DeleteDrawing(const MTDrawingID&, bool /*deletedManually*/) {}
  // Adds a copy of the drawing to the open design; calls `duplicated` once, after this call has
  // returned, with the copy's id (none when there was nothing to copy or the design could not take it).
  using DrawingDuplicatedDelegate = std::function<void(std::optional<MTDrawingID>)>;
  virtual void DuplicateDrawing(const MTDrawingID&, DrawingDuplicatedDelegate duplicated) {
    if (duplicated) MTAsyncQueue::RunOnUIThread([duplicated = std::move(duplicated)] { duplicated(std::nullopt); });
  }
  // The drawing's new title, taken as given.
  virtual void SetDrawingTitle(const MTDrawingID&, std::string /*title*/) {}
  // From now on changes of the open design are reported through ProjectHasChanged.
  virtual void ObserveCurrentProjectChanged() {}
  // Calls `answer` once: a copy of the open design, or why there is none.
  virtual void CreateSnapshot(std::shared_ptr<IMTCancellationToken>, bool /*isIterative*/, bool /*isForceBlocking*/,
                              ProjectSnapshotDelegate answer) {
    if (answer) answer(nullptr, ProjectSnapshotError::NotOpenInKernel);
  }

  // The open design for a web view link. The model: one binary glTF named after the options'
  // FileName, straight in `directoryPath`; the path, or no path and why. One drawing: its file in
  // `exportDirectoryPath`, or an empty path. Each answers once, after the call has returned.
  using ExportForWebCompletedDelegate = std::function<void(std::string exportedFilePath, WebExportPayloadError error)>;
  using PaperspaceExportEndedDelegate = std::function<void(std::string exportedPath)>;
  virtual void ExportModelForWeb(std::filesystem::path /*directoryPath*/, MTExportOptions /*exportOptions*/,
                                 ExportForWebCompletedDelegate completed) {
    if (completed)
      MTAsyncQueue::RunOnUIThread([completed = std::move(completed)] {
        completed(std::string(), WebExportPayloadError::WorkspaceNotOpenExportError);
      });
  }
  virtual void ExportDrawingForWeb(const MTDrawingID&, std::filesystem::path /*exportDirectoryPath*/,
                                   PaperspaceExportEndedDelegate ended) {
    if (ended) MTAsyncQueue::RunOnUIThread([ended = std::move(ended)] { ended(std::string()); });
  }

  // One drawing of the open design as a file of `format` named `fileName` in `directoryPath`;
  // `ended` gets its path, or an empty path when none was written. The stand-in draws no drawing
  // files yet: it always answers an empty path.
  using DrawingExportEndedDelegate = std::function<void(std::string exportedPath)>;
  virtual void ExportDrawing(const MTDrawingID&, DrawingFileFormat /*format*/, std::filesystem::path /*directoryPath*/,
                             std::string /*fileName*/, DrawingExportEndedDelegate ended) {
    if (ended) MTAsyncQueue::RunOnUIThread([ended = std::move(ended)] { ended(std::string()); });
  }

  Korvane::Event<const ProgressIndicatorState&> ProjectLoadingProgressChanged;
  Korvane::Event<EditorType, LoadingState> ActiveEditorStateChanged;
  Korvane::Event<bool> IsKernelBusyChanged;
  Korvane::Event<> ToggleProjectSidebar;
  Korvane::Event<ProjectChangeFlags> ProjectHasChanged;
  Korvane::Event<> NewWorkspaceCreated;
  Korvane::Event<> WorkspaceLoaded;
};

}  // namespace ModelCore
