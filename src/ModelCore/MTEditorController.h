#pragma once

#include <atomic>
#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Core/Dispatcher.h"
#include "ModelCore/Export/IMTEditorExport.h"
#include "ModelCore/IMTEditorController.h"
#include "ModelCore/IMTDrawingsEditor.h"
#include "ModelCore/IMTToolsController.h"
#include "ModelCore/MTDesignBodies.h"
#include "ModelCore/MTModelEditor.h"
#include "ModelCore/MTModellingTools.h"
#include "ModelCore/MTShapeOperations.h"
#include "ModelCore/IMTProjectSnapshot.h"

namespace ModelCore {

class MTCommandStore;
struct MTCommandConditions;
class MTHelperProcess;
class MTDrawingsEditor;
class MTEditorJobs;
class MTEditorSession;
class MTToolsController;
class MTSketchEditor;

// The stand-in's editor controller. Every read and write of a design runs on one worker thread,
// a job at a time in the order called; the UI thread hears of it through the UI dispatcher, after
// the call has returned: Working states with a phase and counts, then exactly one Completed or
// Failed per load (CreateProject: NewWorkspaceCreated instead). A design is the file
// "workspace" in its project folder (MTDesignDocument.h); it is written before Completed.
//
// Imports read STEP and IGES files by their content, design files of our own form (".korva"), and
// the XCAF documents the converter writes in place of Parasolid transmit files; anything else, a
// STEP file whose parts live in other files included, fails. STEP and IGES are read by the
// converter (MTHelperProcess.h), in a process of its own: a reader that crashes on a malformed
// file fails that import, and the application and its open design stay as they were.
class MTEditorController : public IMTEditorController,
                           public IMTEditorExport,
                           public std::enable_shared_from_this<MTEditorController> {
public:
  explicit MTEditorController(std::shared_ptr<Korvane::IDispatcher> ui = Korvane::Dispatcher::Current());
  // Ends a conversion under way and waits for the running job; what is queued behind it is
  // dropped, and nothing more is raised.
  ~MTEditorController() override;
  MTEditorController(const MTEditorController&) = delete;
  MTEditorController& operator=(const MTEditorController&) = delete;

  // UI thread, as the application quits: kills the helper under way, drops what is queued and
  // waits for the running job up to `patience`. Nothing is raised or run after it. False when the
  // job still runs (the process must then end without static destruction, std::_Exit).
  bool Shutdown(std::chrono::milliseconds patience);
  // Any thread: the import or open under way ends Failed at once, its helper killed and nothing of
  // it kept; the design open before it stays as it was.
  void CancelLoading() override;

  void OpenProject(std::filesystem::path projectFolder, ProjectMode mode) override;
  void CreateProjectFromWorkspaceFile(std::filesystem::path projectFolder, std::filesystem::path workspaceFile,
                                      ProjectMode mode) override;
  void CreateProject(std::filesystem::path projectFolder, ProjectMode mode) override;
  void CreateProjectByImportingFile(std::filesystem::path projectFolder, std::filesystem::path copyPath,
                                    std::string fileName, ProjectMode mode) override;
  void ImportIntoCurrentProject(std::filesystem::path copyPath, std::string fileName) override;
  // Assemblies, through MTAssemblyReader on the worker, over a copy of the caller's record.
  void PrepareAssembly(std::shared_ptr<MTAssemblyImport> assembly, PrepareAssemblyCompletedDelegate completed) override;
  void ImportAssemblyIntoCurrentWorkspace(std::shared_ptr<MTAssemblyImport> assembly) override;
  void CloseProject(ProjectClosedDelegate closed) override;
  // True when the open design holds no body and no picture, or no design is open.
  void IsWorkspaceEmpty(IsWorkspaceEmptyDelegate answer) override;
  // On the worker (MTExportWriter.h); the answer after the call has returned. The design is left
  // as it was.
  void Export(std::filesystem::path directoryPath, MTExportOptions options, ExportCompletedDelegate completed) override;
  // The web view's files (MTEditorControllerWebExport.cpp), on the worker likewise. The model
  // goes through the same writer as Export and takes its name in the folder only once complete:
  // no design open, a format other than glTF, a design without bodies and a write that fails
  // each answer their error and leave no file. A drawing is an SVG sheet with its frame and title
  // (its views are not drawn yet); one the design does not have gives no file.
  void ExportModelForWeb(std::filesystem::path directoryPath, MTExportOptions exportOptions,
                         ExportForWebCompletedDelegate completed) override;
  void ExportDrawingForWeb(const MTDrawingID& drawing, std::filesystem::path exportDirectoryPath,
                           PaperspaceExportEndedDelegate ended) override;

  // Whoever draws the open design: `feed` runs on the worker, at once and after every change of
  // the design (a load, an import, a tool's change, a close; a load that completes once its
  // bodies are meshed), and its answer runs on the UI thread. Null ends the feed.
  void SetDesignFeed(MTDesignFeed feed);
  // Any thread: the open design's counts as its last change left them; none open counts nothing.
  MTDesignComplexity DesignComplexity() const;

  // The import tools and the drawing, over the same worker and design.
  std::shared_ptr<IMTToolsController> ToolsController() const;
  // Sketching in the open design; the model editor's sketch state handler.
  const std::shared_ptr<MTSketchEditor>& SketchEditor() const { return _sketches; }
  std::shared_ptr<IMTDrawingsEditor> DrawingsEditor() const;

  // The editor side (MTEditorControllerEditor.cpp). SetActiveEditor answers every request, the
  // active editor's too: the model editor of an open design first reports IndeterminateLoading,
  // meshes the bodies not meshed yet as one job on the worker (in parallel while the kernel
  // preference MultiThreadedTessellation is on), then reports Ready; any other request reports
  // Ready. Each load that completes activates the model editor so. A snapshot is a copy of the design's folder in a temporary folder, removed when the
  // snapshot is released; a request cancelled before its answer arrives is answered Cancelled.
  std::shared_ptr<IMTModelEditor> GetModelEditor() override { return _modelEditor; }
  std::shared_ptr<IMTDrawingsEditor> GetDrawingsEditor() override;
  void SetActiveEditor(EditorType editor) override;
  void GoToModelSpace() override;
  void GoToVisualization() override;
  void CreateNewDrawing() override;
  void CreateAndOpenPaperspaceFromDrawing(const MTDrawingID& drawing, PaperspaceErrorDelegate failed) override;
  // The design's drawings (MTDesignDrawings.h): each change is one undo step, saved with the
  // design; the list follows through the model editor's DrawingItemsChanged.
  void DuplicateDrawing(const MTDrawingID& drawing, DrawingDuplicatedDelegate duplicated) override;
  void SetDrawingTitle(const MTDrawingID& drawing, std::string title) override;
  void DeleteDrawing(const MTDrawingID& drawing, bool deletedManually) override;
  // Bodies that change report Model, the camera and the section view UIState; until the design closes.
  void ObserveCurrentProjectChanged() override;
  void CreateSnapshot(std::shared_ptr<IMTCancellationToken> cancelToken, bool isIterative, bool isForceBlocking,
                      ProjectSnapshotDelegate answer) override;

  // The tools' results (MTShapeOperations.h), computed on the worker in the order called; `done`
  // runs on the UI thread with the outcome, its shapes copies that share nothing with the design.
  // Confirm applies a result that is done as one undo step, saved with the design (ChangeAndSave);
  // any other outcome changes nothing and raises ErrorOccurred with its text. `cancel` (may be
  // null) is polled by the operation's progress user break. Preview only computes.
  void ConfirmOperation(MTOperationInput input, std::shared_ptr<IMTCancellationToken> cancel,
                        std::function<void(const MTOperationOutcome&)> done);
  void PreviewOperation(MTOperationInput input, std::shared_ptr<IMTCancellationToken> cancel,
                        std::function<void(const MTOperationOutcome&)> done);
  void MeasureSelection(MTMeasureInput input, std::function<void(const MTMeasurement&)> done);
  // A projection's sketch (ProjectionSketch) added to the design as one undo step; `stored` says
  // whether it was. One that gives no sketch raises ErrorOccurred.
  void AddProjectionSketch(MTToolCommit commit, std::function<void(bool)> stored);
  // A construction tool's axis or plane (ConstructionOfTool) added to the design as one undo
  // step; `stored` says whether it was. Picks that give none raise ErrorOccurred. The preview
  // shows its shape where it would go.
  void AddConstruction(MTToolCommit commit, std::function<void(bool)> stored);
  void PreviewConstruction(MTToolCommit commit, std::function<void(bool, TopoDS_Shape)> previewed);
  // A tool's commit as its operation (MTToolOperations.h), read against the design on the worker,
  // then previewed or confirmed as above; a commit no operation computes is refused. A confirm
  // whose commit names a preview (MTToolCommit::Preview) takes that preview's result when the
  // design has not changed since it was computed.
  void ConfirmToolCommit(MTToolCommit commit, std::function<void(const MTOperationOutcome&)> done);
  // A preview's shapes come meshed.
  void PreviewToolCommit(MTToolCommit commit, std::function<void(const MTOperationOutcome&)> done);
  // Steps back or forward through the design's changes, on the worker; each step is saved with the
  // design like any change. The model editor raises UndoRedoStateChanged after each change.
  void Undo();
  void Redo();
  // The design's steps to undo as they stand once the changes called so far are made (worker);
  // UndoTo takes back every step made after the mark, as Undo does one.
  using UndoMark = std::shared_ptr<std::atomic<int>>;
  UndoMark MarkUndo();
  void UndoTo(const UndoMark& mark);

  // The commands of the open design (MTEditorControllerCommands.cpp), UI thread. The store performs
  // Undo, Redo, Delete and DeselectAll here and reads its enabled rules' conditions from here; its
  // hidden-edges and zebra toggles set the model editor's view state, and a change made there
  // reaches the toggles too. Until another controller connects to the store; once this one has
  // ended, nothing is performed here and no design counts as open.
  void ConnectCommandStore(const std::shared_ptr<MTCommandStore>& store);
  // The open design as the UI thread last heard of it, the selection and the active editor.
  MTCommandConditions CommandConditions() const;
  // Deletes the selected bodies and faces (a face with its body healed over) as one step; their
  // parts leave the selection once it is done. Edges and vertices cannot be deleted and stay.
  void DeleteSelection();
  // Takes the construction items away whole, in one step (their numbers from the last down).
  void DeleteConstruction(std::vector<std::int32_t> indices);

  // The text of a change that failed, already localized; the application interface passes it on.
  Korvane::Event<const std::string&> ErrorOccurred;
  // What the measure tool measured when it was confirmed.
  Korvane::Event<const MTMeasurement&> MeasurementsUpdated;
  // A modelling tool's commit the design took (UI thread, after its tool heard so).
  Korvane::Event<const MTToolCommit&> ToolCommitStored;

  // The legacy file's name once converted: kept, and never converted again.
  static constexpr const char* kConvertedWorkspaceSuffix = ".converted";

#if KORVANE_INTERNAL_BUILD
  // Replies wait until released instead of reaching the UI dispatcher.
  void HoldRepliesForTesting(bool hold);
  // Waits until the worker has finished every job called so far.
  void WaitIdleForTesting();
  // Bodies meshed by SetActiveEditor so far, and bodies of the open design left without a mesh
  // by the last one (worker results; read after WaitIdleForTesting).
  int BodiesMeshedForTesting() const { return _bodiesMeshed; }
  int BodiesLeftUnmeshedForTesting() const { return _bodiesLeftUnmeshed; }
  // Confirms that took their tool preview's result rather than computing it again.
  int PreviewsReusedForTesting() const { return _previewsReused; }
#endif

protected:
  const std::shared_ptr<MTEditorSession>& Session() const { return _session; }

private:
  void Report(const ProgressIndicatorState& state);
  // The open design's unit, notations and grid lock (worker); kept with the design on each change.
  MTDesignUnits OpenedDesignUnits() const;
  void StoreDesignUnits();
  // Runs a load on the worker; its answer (Failed when it throws) is the load's one outcome.
  void PostLoad(std::function<ProgressIndicatorState(MTEditorJobs&)> body);

  void InitEditorSide();
  // The camera kept with the open design (MTEditorControllerUIState.cpp). UI thread: keeps
  // `camera` with the design open now, raising UIStateChanged when it changed.
  void KeepDesignCamera(const MTCameraState& camera);
  // Worker thread: a design was opened (its folder), made anew (none), or closed (none); the
  // camera starts from what it kept, or frames it.
  void DesignCameraOpened(const std::optional<std::filesystem::path>& keptIn);
  // Worker thread: applies what `compute` answers as one step (ChangeAndSave), then answers `done`
  // on the UI thread, raising ErrorOccurred for an outcome that is not done. `selected` is the
  // selection when the change was asked for: a done change moves it to what its parts became.
  void ConfirmComputed(const std::function<MTOperationOutcome()>& compute, std::vector<MTSelectedPart> selected,
                       std::function<void(const MTOperationOutcome&)> done);
  // Undo or Redo of the session on the worker, the selection kept where the step left its bodies alone.
  void Step(bool (MTEditorSession::*step)());
  // UI thread: the selection's parts, to follow through a change computed on the worker.
  std::vector<MTSelectedPart> SelectedParts() const;
  // UI thread: `followed` becomes the selection, unless the user changed it since `selected`.
  void FollowSelection(const std::vector<MTSelectedPart>& selected, std::vector<MTSelectedPart> followed);
  // Worker thread: the outcome of a tool's commit over the open design.
  MTOperationOutcome ComputeToolCommit(const MTToolCommit& commit);
  // Worker thread: meshes every body of the open design that has no mesh; answers how many it meshed.
  int MeshBodies(bool parallel);

  std::shared_ptr<MTEditorSession> _session;
  std::shared_ptr<MTHelperProcess> _helpers;
  std::shared_ptr<MTToolsController> _tools;
  std::shared_ptr<MTDrawingsEditor> _drawings;
  std::shared_ptr<MTSketchEditor> _sketches;
  Korvane::Subscription _sketchPlanePicked;
  Korvane::Subscription _sketchBegun;
  Korvane::Subscription _sketchConstraintsChanged;
  std::size_t _sketchConstraintCount = 0;
  std::shared_ptr<MTModelEditor> _modelEditor = std::make_shared<MTModelEditor>();
  Korvane::Subscription _activateOnLoad;
  Korvane::Subscription _defaultToolOnLoad;
  Korvane::Subscription _uiStateChanged;
  Korvane::Subscription _bodiesChanged;
  Korvane::Subscription _activeEditorChanged;
  std::vector<Korvane::Subscription> _designUnitsChanged;
  std::vector<Korvane::Subscription> _commandSubscriptions;
  // UI thread: the open design as the worker last told of it, and the editor last made active.
  bool _designOpen = false;
  bool _canUndo = false;
  bool _canRedo = false;
  EditorType _activeEditor = EditorType::None;
  // Counts the designs opened and closed, so that a camera is kept only with the design it showed:
  // the worker's count, and the one whose camera the UI thread shows.
  std::uint64_t _designOpenings = 0;
  std::uint64_t _designOpeningShown = 0;
  std::atomic<int> _bodiesMeshed{0};
  std::atomic<int> _bodiesLeftUnmeshed{0};
  // Worker thread: the last tool preview's result, for the confirm of the same commit.
  struct KeptPreview {
    std::uint64_t id = 0;
    std::uint64_t revision = 0;
    MTOperationOutcome outcome;
  };
  std::optional<KeptPreview> _keptPreview;
  // Triangulates a shape as the design's bodies are, for the render panel.
  static void MeshForShowing(const TopoDS_Shape& shape);
  std::atomic<int> _previewsReused{0};
};

}  // namespace ModelCore
