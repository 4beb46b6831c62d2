// The editor controller's editor side: the active editor with the meshing of the open design,
// the change reports, the busy reports and the sync snapshots.
#include <algorithm>
#include <optional>
#include <system_error>
#include <utility>
#include <vector>

#include <BRepBndLib.hxx>
#include <BRepMesh_IncrementalMesh.hxx>
#include <Bnd_Box.hxx>
#include <BRep_Tool.hxx>
#include <TDF_LabelSequence.hxx>
#include <TopExp_Explorer.hxx>
#include <TopLoc_Location.hxx>
#include <TopoDS.hxx>
#include <XCAFDoc_DocumentTool.hxx>
#include <XCAFDoc_ShapeTool.hxx>

#include "CadReading/Guarded.h"
#include "Core/Guid.h"
#include "ModelCore/MTBodyMeshing.h"
#include "ModelCore/MTEditorController.h"
#include "ModelCore/MTEditorSession.h"
#include "ModelCore/MTOnboardingDesign.h"
#include "ModelCore/Localization.h"
#include "ModelCore/MTToolOperations.h"
#include "ModelCore/Preferences.h"
#include "ModelCore/MTToolsController.h"
#include "ModelCore/Sketch/MTSketchEditor.h"
#include "ModelCore/Sketch/MTTextOutlines.h"
#include "Platform/AppModel/ApplicationData.h"

namespace ModelCore {

namespace {

namespace fs = std::filesystem;

// How far a mesh may stray from the surface, in millimetres, and the angle between neighbouring
// mesh normals, in radians: fine enough to draw, coarse enough to mesh a large import in seconds.
constexpr double kLinearDeflectionMm = 0.1;
constexpr double kAngularDeflection = 0.5;

bool HasMesh(const TopoDS_Shape& body) {
  bool anyFace = false;
  for (TopExp_Explorer face(body, TopAbs_FACE); face.More(); face.Next()) {
    anyFace = true;
    TopLoc_Location location;
    if (BRep_Tool::Triangulation(TopoDS::Face(face.Current()), location).IsNull()) return false;
  }
  return anyFace;
}

bool HasFaces(const TopoDS_Shape& body) {
  TopExp_Explorer face(body, TopAbs_FACE);
  return face.More();
}

// A copy of a design's folder; the copy goes with the snapshot.
class MTProjectSnapshot : public IMTProjectSnapshot {
public:
  explicit MTProjectSnapshot(fs::path folder) : _folder(std::move(folder)) {}
  ~MTProjectSnapshot() override {
    std::error_code ignored;
    fs::remove_all(_folder, ignored);
  }
  fs::path Folder() const override { return _folder; }

private:
  fs::path _folder;
};

}  // namespace

void MTEditorController::InitEditorSide() {
  _modelEditor->SetToolsController(_tools);
  // The unit, the notations and the grid lock are the design's: each change is kept with it.
  _designUnitsChanged.push_back(_modelEditor->WorkspaceUnitChanged.Subscribe([this](Unit) { StoreDesignUnits(); }));
  _designUnitsChanged.push_back(_modelEditor->ImperialFormatChanged.Subscribe([this](ImperialFormatType) { StoreDesignUnits(); }));
  _designUnitsChanged.push_back(_modelEditor->DegreeFormatChanged.Subscribe([this](DegreeFormatType) { StoreDesignUnits(); }));
  _designUnitsChanged.push_back(_modelEditor->GridLockChanged.Subscribe([this](bool) { StoreDesignUnits(); }));
  _modelEditor->SetSketchStateHandler(_sketches);
  // The tutorial reads and changes the design through this controller (cleared as it goes).
  _modelEditor->OnboardingHandler()->SetDesignSource([this] { return MTOnboardingDesign::Create(shared_from_this()); });
  _tools->SetSketchEditor(_sketches);
  _sketches->SetPreferenceSource([editor = std::weak_ptr<MTModelEditor>(_modelEditor)](Preference preference) {
    const auto alive = editor.lock();
    return alive ? alive->IsKernelPreferenceEnabled(preference) : Preferences::DefaultValue(preference);
  });
  // Constraints renumber when one goes: a glyph picked before names another one after.
  _sketchConstraintsChanged = _sketches->SketchChanged.Subscribe([this] {
    const std::size_t count = _sketches->Sketch() ? _sketches->Sketch()->Constraints().size() : 0;
    if (std::exchange(_sketchConstraintCount, count) == count) return;
    const std::shared_ptr<MTSelection> selection = _modelEditor->GetSelection();
    std::vector<MTSelectedPart> kept = selection->Parts();
    std::erase_if(kept, [](const MTSelectedPart& part) { return part.Kind == MTBodyPartKind::Constraint; });
    if (kept.size() != selection->Parts().size()) selection->Select(std::move(kept));
  });
  _tools->SetModelEditor(_modelEditor);
  _sketches->SetErrorReport([this](const char* key, std::vector<std::int32_t> failed) {
    std::string message = Localization::LocalizedString(key);
    // The constraints in conflict, by their number in the sketch.
    for (std::size_t i = 0; i < failed.size(); ++i)
      message += (i == 0 ? " (" : ", ") + std::to_string(failed[i] + 1) + (i + 1 == failed.size() ? ")" : "");
    ErrorOccurred.Raise(message);
  });
  // While a plane is awaited, a planar face picked is the sketch's plane; one picked before
  // sketching began is taken as well.
  const auto sketchOnPickedFace = [this] {
    const std::shared_ptr<MTSelection> selection = _modelEditor->GetSelection();
    if (_sketches->State() != SketchState::WaitingForPlane || selection->Parts().size() != 1) return;
    const MTSelectedPart picked = selection->Parts().front();
    if (picked.Kind != MTBodyPartKind::Face || MTDesignSketches::IndexOf(picked.BodyId)) return;
    _sketches->SketchOnFace(picked);
    selection->Clear();
  };
  _sketchPlanePicked = _modelEditor->GetSelection()->Changed.Subscribe(sketchOnPickedFace);
  _sketchBegun = _sketches->SketchStateChanged.Subscribe([sketchOnPickedFace](SketchState) { sketchOnPickedFace(); });
  // The selection's values for the info bar are measured where the design lives.
  _modelEditor->SetSelectionMeasurer([this](std::vector<MTSelectedPart> parts,
                                            std::function<void(std::vector<MTMeasuredValue>)> answer) {
    _session->worker->Post([this, parts = std::move(parts), answer = std::move(answer)] {
      std::vector<MTMeasuredValue> values;
      if (_session->design)
        values = CadReading::Guarded(std::vector<MTMeasuredValue>{},
                                     [&] { return MeasureSelectedParts(_session->design->document, parts); });
      _session->worker->Reply([values = std::move(values), answer] { answer(values); });
    });
  });
  // The tools pick from the design's one selection, and a confirmed tool changes the design.
  _tools->SetSelection(_modelEditor->GetSelection());
  _tools->SetOperation([this](MTToolCommit commit, std::function<void(bool)> stored) {
    // Trim cuts the picked lines of the sketch being drawn.
    if (commit.Request.Kind == MTToolKind::Trim && !commit.Picks.empty() && _sketches->TrimPicked(commit.Picks.front()))
      return stored(true);
    // Symmetry, and offset, pattern and transform on the sketch, change the sketch being drawn.
    if (_sketches->ApplyTool(commit, stored)) return;
    // A text's outlines go into the sketch being drawn, or make a sketch of their own.
    if (commit.Request.Kind == MTToolKind::Text) {
      auto outlines = commit.Options.Text ? TextOutlines(*commit.Options.Text) : std::nullopt;
      if (!outlines) return stored(false);
      return _sketches->AddText(std::move(*outlines), stored);
    }
    // A projection as sketch lines makes a sketch on the target face's plane.
    if (commit.Request.Kind == MTToolKind::Project &&
        commit.Request.Mode == static_cast<std::int32_t>(ProjectToolResultType::Sketches))
      return AddProjectionSketch(std::move(commit), std::move(stored));
    if (commit.Request.Kind == MTToolKind::ConstructionGeometry) return AddConstruction(std::move(commit), std::move(stored));
    if (commit.Request.Kind == MTToolKind::Measure)
      return MeasureSelection(MeasureOfTool(commit), [this, stored](const MTMeasurement& measured) {
        MeasurementsUpdated.Raise(measured);
        stored(true);
      });
    ConfirmToolCommit(commit, [this, commit, stored](const MTOperationOutcome& outcome) {
      stored(outcome.Done());
      if (outcome.Done()) ToolCommitStored.Raise(commit);
    });
  });
  _tools->SetErrorReport([this](const char* key) { ErrorOccurred.Raise(Localization::LocalizedString(key)); });
  _tools->SetPreview([this](MTToolCommit commit, std::function<void(bool, MTToolPreviewShapes)> previewed) {
    // A text shows its outlines where they would go, as it is typed.
    if (commit.Request.Kind == MTToolKind::Text) {
      const auto outlines = commit.Options.Text ? TextOutlines(*commit.Options.Text) : std::nullopt;
      if (!outlines) return previewed(false, {});
      return previewed(true, {0, {}, {_sketches->TextShape(*outlines)}});
    }
    if (commit.Request.Kind == MTToolKind::ConstructionGeometry)
      return PreviewConstruction(std::move(commit), [previewed](bool done, TopoDS_Shape shape) {
        previewed(done, done ? MTToolPreviewShapes{0, {}, {shape}} : MTToolPreviewShapes{});
      });
    // The sketch tools show the active sketch as they would leave it, in place of the sketch.
    if (_sketches->PreviewTool(commit, [this, previewed](bool done, TopoDS_Shape curves) {
          const auto active = _sketches->ActiveSketch();
          previewed(done, {0, {active ? MTDesignSketches::IdOf(*active) : std::string()}, {curves}});
        }))
      return;
    PreviewToolCommit(std::move(commit), [previewed](const MTOperationOutcome& outcome) {
      MTToolPreviewShapes shapes;
      for (const auto& replaced : outcome.change.replaced) {
        shapes.Hidden.push_back(replaced.body);
        shapes.Shapes.push_back(replaced.shape);
      }
      for (const auto& added : outcome.change.added) shapes.Shapes.push_back(added.shape);
      for (const MTBodyId& removed : outcome.change.removed) shapes.Hidden.push_back(removed);
      previewed(outcome.Done(), std::move(shapes));
    });
  });
  // A drawing's sheet is scaled to the extent of its bodies, measured where the design lives.
  _tools->SetExtentMeasurer([this](std::vector<MTBodyId> ids, std::function<void(std::optional<std::array<double, 3>>)> answer) {
    _session->worker->Post([this, ids = std::move(ids), answer = std::move(answer)] {
      std::optional<std::array<double, 3>> extent;
      if (_session->design && !ids.empty())
        extent = CadReading::Guarded(std::optional<std::array<double, 3>>{}, [&]() -> std::optional<std::array<double, 3>> {
          Bnd_Box box;
          for (const TopoDS_Shape& body : FindDesignBodies(_session->design->document, ids))
            if (!body.IsNull()) BRepBndLib::Add(body, box);
          if (box.IsVoid()) return std::nullopt;
          double x0, y0, z0, x1, y1, z1;
          box.Get(x0, y0, z0, x1, y1, z1);
          return std::array<double, 3>{x1 - x0, y1 - y0, z1 - z0};
        });
      _session->worker->Reply([extent, answer] { answer(extent); });
    });
  });
  // A design that has loaded, or taken an import, is shown in the model editor, meshed.
  _activateOnLoad = WorkspaceLoaded.Subscribe([this] { SetActiveEditor(EditorType::Model); });
  // Each design opens under the default tool: selecting.
  _defaultToolOnLoad = WorkspaceLoaded.Subscribe([this] { _tools->BeginDefaultTool(std::nullopt); });
  // The editor hears of each change of what can be undone and redone; the commands' conditions
  // hold it, and whether a design is open, before the editor raises it.
  _session->worker->Post([this] {
    _session->SetUndoRedoObserver([this, lastOpen = std::optional<bool>(), last = std::optional<std::pair<bool, bool>>()](
                                      bool canUndo, bool canRedo) mutable {
      const bool open = _session->design.has_value();
      const bool raise = last != std::pair(canUndo, canRedo);
      if (!raise && lastOpen == open) return;
      lastOpen = open;
      last = std::pair(canUndo, canRedo);
      _session->worker->Reply([this, open, canUndo, canRedo, raise] {
        _designOpen = open;
        _canUndo = canUndo;
        _canRedo = canRedo;
        if (raise) _modelEditor->UndoRedoStateChanged.Raise(canUndo, canRedo);
      });
    });
  });
  _activeEditorChanged = ActiveEditorStateChanged.Subscribe([this](EditorType editor, LoadingState state) {
    if (state == LoadingState::Ready) _activeEditor = editor;
  });
}

void MTEditorController::MeshForShowing(const TopoDS_Shape& shape) {
  if (!shape.IsNull()) BRepMesh_IncrementalMesh(shape, kLinearDeflectionMm, Standard_False, kAngularDeflection, Standard_False);
}

int MTEditorController::MeshBodies(bool parallel) {
  if (!_session->design) return 0;
  TDF_LabelSequence labels;
  XCAFDoc_DocumentTool::ShapeTool(_session->design->document->Main())->GetFreeShapes(labels);
  std::vector<TopoDS_Shape> bodies;
  for (Standard_Integer i = 1; i <= labels.Length(); ++i) {
    const TopoDS_Shape body = XCAFDoc_ShapeTool::GetShape(labels.Value(i));
    if (!body.IsNull() && HasFaces(body) && !HasMesh(body)) bodies.push_back(body);
  }
  if (parallel) MeshSolidsSideBySide(bodies, kLinearDeflectionMm, kAngularDeflection);
  int meshed = 0, left = 0;
  for (const TopoDS_Shape& body : bodies) {
    // What the solids left, if anything: faces outside a solid, solids sharing parts.
    if (!HasMesh(body)) {
      BRepMesh_IncrementalMesh mesher(body, kLinearDeflectionMm, Standard_False, kAngularDeflection, parallel);
    }
    if (HasMesh(body))
      ++meshed;
    else
      ++left;
  }
  _bodiesMeshed += meshed;
  _bodiesLeftUnmeshed = left;
  return meshed;
}

void MTEditorController::SetActiveEditor(EditorType editor) {
  // Leaving the editor keeps the design's camera where the view was left: the design may stay
  // open behind the dashboard until the application ends.
  if (const auto camera = _modelEditor->CameraController()->CameraState(); camera && editor == EditorType::None)
    KeepDesignCamera(*camera);
  const bool parallel = _modelEditor->IsKernelPreferenceEnabled(Preference::MultiThreadedTessellation);
  _session->worker->Post([this, editor, parallel] {
    if (editor == EditorType::Model && _session->design) {
      _session->worker->Reply([this] { ActiveEditorStateChanged.Raise(EditorType::Model, LoadingState::IndeterminateLoading); });
      // A body that cannot be meshed is drawn without one; the editor opens either way.
      if (CadReading::Guarded(0, [&] { return MeshBodies(parallel); }) > 0) _session->DesignChanged();
    }
    // The design drawn once meshed: the panel never meshes.
    _session->FeedDesign();
    _session->worker->Reply([this, editor] { ActiveEditorStateChanged.Raise(editor, LoadingState::Ready); });
  });
}

// Back in the model a tool begins, once the model editor is reported active: the default tool,
// or the visualization tool.
void MTEditorController::GoToModelSpace() {
  SetActiveEditor(EditorType::Model);
  _session->worker->Post([this] { _session->worker->Reply([this] { _tools->BeginDefaultTool(std::nullopt); }); });
}

void MTEditorController::GoToVisualization() {
  SetActiveEditor(EditorType::Model);
  _session->worker->Post([this] { _session->worker->Reply([this] { _tools->BeginTool({MTToolKind::Visualization}, std::nullopt); }); });
}

void MTEditorController::CreateNewDrawing() { _tools->BeginDrawingExportTool(std::nullopt); }

// The stand-in has no drawings space to show a drawing in: it says so, and of a drawing that is
// not the design's, that it is not.
void MTEditorController::CreateAndOpenPaperspaceFromDrawing(const MTDrawingID& drawing, PaperspaceErrorDelegate failed) {
  _modelEditor->GetDrawingItemsHandler()->GetDrawingItems(
      [drawing, failed = std::move(failed)](const IMTDrawingItemsHandler::DrawingItems& items) {
        const bool known = std::any_of(items.begin(), items.end(), [&](const auto& item) { return item->GetDrawingID() == drawing; });
        if (failed) failed(Localization::LocalizedString(known ? "Drawings.Open.notAvailable" : "Drawings.Open.notInDesign"));
      });
}

void MTEditorController::ObserveCurrentProjectChanged() {
  _uiStateChanged = _modelEditor->UIStateChanged.Subscribe([this](ProjectChangeFlags flags) { ProjectHasChanged.Raise(flags); });
  // Each load that completes from now on is an import into the open design: its bodies changed.
  // Closing the design ends the observation.
  _bodiesChanged = WorkspaceLoaded.Subscribe([this] { ProjectHasChanged.Raise(ProjectChangeFlags::Model); });
}

void MTEditorController::CreateSnapshot(std::shared_ptr<IMTCancellationToken> cancelToken, bool, bool,
                                        ProjectSnapshotDelegate answer) {
  const fs::path temporary = Korvane::Platform::AppModel::ApplicationData::Current()->TemporaryFolder();
  _session->worker->Reply([this] { IsKernelBusyChanged.Raise(true); });
  _session->worker->Post([this, cancelToken, answer = std::move(answer), temporary] {
    auto cancelled = [cancelToken] { return cancelToken && cancelToken->IsCancelled(); };
    std::shared_ptr<IMTProjectSnapshot> snapshot;
    ProjectSnapshotError error = ProjectSnapshotError::None;
    if (cancelled()) {
      error = ProjectSnapshotError::Cancelled;
    } else if (!_session->design) {
      error = ProjectSnapshotError::NotOpenInKernel;
    } else {
      const fs::path copy = temporary / ("snapshot-" + Korvane::NewGuidString());
      std::error_code failed;
      fs::create_directories(copy, failed);
      if (!failed) fs::copy(_session->design->projectFolder, copy, fs::copy_options::recursive, failed);
      snapshot = std::make_shared<MTProjectSnapshot>(copy);  // removes a partial copy too
      if (failed) {
        snapshot = nullptr;
        error = ProjectSnapshotError::IOError;
      }
    }
    _session->worker->Reply([this, answer, snapshot, error, cancelled]() mutable {
      IsKernelBusyChanged.Raise(false);
      // Cancelled while the answer waited: the copy goes.
      if (error == ProjectSnapshotError::None && cancelled()) {
        snapshot = nullptr;
        error = ProjectSnapshotError::Cancelled;
      }
      if (answer) answer(std::move(snapshot), error);
    });
  });
}

}  // namespace ModelCore
