// The editor controller's commands: what the command store performs on the open design, what its
// enabled rules read, and the view toggles kept with the model editor's view state.
#include <algorithm>
#include <set>

#include "ModelCore/Localization.h"
#include "ModelCore/MTCommandStore.h"
#include "ModelCore/Items/MTItemStore.h"
#include "ModelCore/MTConstructionGeometry.h"
#include "ModelCore/MTDebugLogger.h"
#include "ModelCore/MTEditorController.h"
#include "ModelCore/MTEditorSession.h"
#include "ModelCore/MTToolsController.h"
#include "ModelCore/Preferences.h"
#include "ModelCore/Sketch/MTSketchEditor.h"

namespace ModelCore {

void MTEditorController::ConnectCommandStore(const std::shared_ptr<MTCommandStore>& store) {
  _commandSubscriptions.clear();
  if (!store) return;
  const std::weak_ptr<MTEditorController> weak = weak_from_this();
  auto on = [weak](void (*perform)(MTEditorController&)) {
    return [weak, perform](const MTCommandContext&) {
      if (auto self = weak.lock()) perform(*self);
    };
  };
  store->SetCommandHandler(CommandType::CommandType_Undo, on([](MTEditorController& c) { c.Undo(); }));
  store->SetCommandHandler(CommandType::CommandType_Redo, on([](MTEditorController& c) { c.Redo(); }));
  store->SetCommandHandler(CommandType::CommandType_Delete, on([](MTEditorController& c) { c.DeleteSelection(); }));
  store->SetCommandHandler(CommandType::CommandType_DeselectAll,
                           on([](MTEditorController& c) { c._modelEditor->GetSelection()->Clear(); }));
  store->SetCommandHandler(CommandType::CommandType_IsolateSelection,
                           on([](MTEditorController& c) { c._modelEditor->IsolateSelection(); }));
  store->SetCommandHandler(CommandType::CommandType_ExitIsolation,
                           on([](MTEditorController& c) { c._modelEditor->ExitIsolation(); }));
  store->SetCommandHandler(CommandType::CommandType_ToggleMeasurements,
                           on([](MTEditorController& c) { c._modelEditor->ToggleMeasurementPanel(); }));
  // The sketch's commands act on the selected parts of the sketch being drawn.
  auto onSketch = [weak](void (*perform)(MTSketchEditor&, const std::vector<MTSelectedPart>&)) {
    return [weak, perform](const MTCommandContext&) {
      if (auto self = weak.lock()) perform(*self->_sketches, self->_modelEditor->GetSelection()->Parts());
    };
  };
  using Parts = const std::vector<MTSelectedPart>&;
  const std::pair<CommandType, ConstraintTypeFlags> constraints[] = {
      {CommandType::CommandType_ConstraintCoincident, ConstraintTypeFlags::Coincident},
      {CommandType::CommandType_ConstraintHorizontalVertical, ConstraintTypeFlags::HorizontalVertical},
      {CommandType::CommandType_ConstraintParallel, ConstraintTypeFlags::Parallel},
      {CommandType::CommandType_ConstraintPerpendicular, ConstraintTypeFlags::Perpendicular},
      {CommandType::CommandType_ConstraintEqual, ConstraintTypeFlags::Equal},
      {CommandType::CommandType_ConstraintConcentric, ConstraintTypeFlags::Concentric},
      {CommandType::CommandType_ConstraintMidpoint, ConstraintTypeFlags::Midpoint},
      {CommandType::CommandType_ConstraintTangent, ConstraintTypeFlags::Tangent},
  };
  for (const auto& [command, kind] : constraints)
    store->SetCommandHandler(command, [weak, kind](const MTCommandContext&) {
      if (auto self = weak.lock()) self->_sketches->AddConstraintOfKind(kind, self->_modelEditor->GetSelection()->Parts());
    });
  // Symmetry mirrors the selected parts in a line picked next: its tool waits for that line.
  store->SetCommandHandler(CommandType::CommandType_ConstraintSymmetry, on([](MTEditorController& c) {
    if (c._sketches->IsSketching()) c._tools->BeginTool({MTToolKind::Symmetry}, std::nullopt);
  }));
  store->SetCommandHandler(CommandType::CommandType_ConstraintLock, onSketch([](MTSketchEditor& s, Parts p) { s.Lock(p, true); }));
  store->SetCommandHandler(CommandType::CommandType_ConstraintUnlock, onSketch([](MTSketchEditor& s, Parts p) { s.Lock(p, false); }));
  store->SetCommandHandler(CommandType::CommandType_ConstraintToggleLock, onSketch([](MTSketchEditor& s, Parts p) {
    s.Lock(p, HasFlag(s.ApplicableActions(p), SketchPlaneActionTypeFlags::Lock));
  }));
  store->SetCommandHandler(CommandType::CommandType_ConstraintDisconnect, onSketch([](MTSketchEditor& s, Parts p) { s.Disconnect(p); }));
  store->SetCommandHandler(CommandType::CommandType_DeleteConstraints, onSketch([](MTSketchEditor& s, Parts p) {
    s.DeleteConstraints(s.SelectedConstraints(p));
  }));
  store->SetCommandHandler(CommandType::CommandType_MakeConstructionSketch, onSketch([](MTSketchEditor& s, Parts p) {
    s.SetConstruction(s.SelectedEntities(p), true);
  }));
  // The sketch command too: outside sketching it begins, on the one face selected when there is one.
  store->SetCommandHandler(CommandType::CommandType_MakeRegularSketch, onSketch([](MTSketchEditor& s, Parts p) {
    if (s.IsSketching()) return s.SetConstruction(s.SelectedEntities(p), false);
    s.BeginSketching();
    if (p.size() == 1 && p.front().Kind == MTBodyPartKind::Face && !MTDesignSketches::IndexOf(p.front().BodyId))
      s.SketchOnFace(p.front());
  }));
  store->SetCommandHandler(CommandType::CommandType_ExitSketching, on([](MTEditorController& c) {
    c._sketches->StopSketching();
    c._tools->BeginDefaultTool(std::nullopt);
    if (const auto tool = std::dynamic_pointer_cast<IMTDefaultToolController>(c._tools->MainTool())) tool->SwitchPenTo(std::nullopt);
  }));
  // Stopping puts the pen down only: sketching goes on, on the same plane.
  store->SetCommandHandler(CommandType::CommandType_StopSketching, on([](MTEditorController& c) {
    if (const auto tool = std::dynamic_pointer_cast<IMTDefaultToolController>(c._tools->MainTool())) tool->SwitchPenTo(std::nullopt);
    else c._sketches->SetPen(std::nullopt);
  }));
  // The snapping switches are the model editor's kernel preferences.
  const std::pair<CommandType, Preference> switches[] = {
      {CommandType::CommandType_ToggleSnappingSnapToGrid, Preference::SnappingSnapToGrid},
      {CommandType::CommandType_ToggleSnappingSnapToSketchGuidelines, Preference::SnappingSnapToSketchGuidelines},
      {CommandType::CommandType_ToggleSnappingSnapToSketchGuidepoints, Preference::SnappingSnapToSketchGuidepoints},
      {CommandType::CommandType_ToggleSnappingSnapTo3dGuidepoints, Preference::SnappingSnapTo3dGuidepoints},
      {CommandType::CommandType_ToggleSnappingShowGuidepoints, Preference::SnappingShowGuidepoints},
      {CommandType::CommandType_ToggleSnappingShowSnappingHints, Preference::SnappingShowSnappingHints},
      {CommandType::CommandType_ToggleAutoConstraints, Preference::AutoConstraints},
  };
  // Their toggles show the preference, which is what they flip.
  const auto setting = [&](CommandType command) {
    const MTCommandRow* row = store->Table().Find(command);
    return row ? row->Action.Setting : std::string();
  };
  for (const auto& [command, preference] : switches) {
    store->SetCommandHandler(command, [weak, preference](const MTCommandContext&) {
      if (auto self = weak.lock()) self->_modelEditor->ToggleKernelPreference(preference);
    });
    store->SetToggleSource(setting(command), [weak, preference] {
      const auto self = weak.lock();
      return self ? self->_modelEditor->IsKernelPreferenceEnabled(preference) : Preferences::DefaultValue(preference);
    });
  }
  // Every constraint's glyph, or those of the selection: each command sets one of the two.
  for (const auto& [command, all] : {std::pair{CommandType::CommandType_ShowAllConstraints, true},
                                     std::pair{CommandType::CommandType_ShowSelectionBasedConstraints, false}})
    store->SetCommandHandler(command, [weak, all](const MTCommandContext&) {
      auto self = weak.lock();
      if (self && self->_modelEditor->IsKernelPreferenceEnabled(Preference::ShowAllConstraints) != all)
        self->_modelEditor->ToggleKernelPreference(Preference::ShowAllConstraints);
    });
  store->SetConditionsSource([weak] {
    auto self = weak.lock();
    return self ? self->CommandConditions() : MTCommandConditions{};
  });

  // The view state is the one truth of hidden edges and zebra stripes: a flip of their toggle sets
  // it, and a change of it, from wherever, is the toggle's state.
  const std::string hiddenEdges = setting(CommandType::CommandType_ToggleShowHiddenEdges);
  const std::string zebra = setting(CommandType::CommandType_ToggleShowZebra);
  const std::shared_ptr<MTViewState> view = _modelEditor->ViewState();
  const std::weak_ptr<MTCommandStore> weakStore = store;
  store->SetToggleState(hiddenEdges, view->HiddenEdgesVisibility());
  store->SetToggleState(zebra, view->IsCurvatureVisualizationEnabled());
  _commandSubscriptions.push_back(store->ToggleChanged.Subscribe([view, hiddenEdges, zebra](const std::string& toggled, bool on) {
    if (toggled == hiddenEdges) view->SetHiddenEdgesVisibility(on);
    if (toggled == zebra) view->SetCurvatureVisualization(on, view->IsCurvatureVisualizationHorizontal());
  }));
  _commandSubscriptions.push_back(view->HiddenEdgesVisibilityChanged.Subscribe([weakStore, hiddenEdges](bool visible) {
    if (auto alive = weakStore.lock()) alive->SetToggleState(hiddenEdges, visible);
  }));
  _commandSubscriptions.push_back(view->CurvatureVisualizationChanged.Subscribe([weakStore, zebra](bool enabled, bool) {
    if (auto alive = weakStore.lock()) alive->SetToggleState(zebra, enabled);
  }));
}

MTCommandConditions MTEditorController::CommandConditions() const {
  const auto sketch = _modelEditor->GetSketchStateHandler();
  return {
      .DesignOpen = _designOpen,
      .HasSelection = !_modelEditor->GetSelection()->IsEmpty(),
      .CanUndo = _canUndo,
      .CanRedo = _canRedo,
      .ToolRunning = _tools->IsToolRunning(),
      .Sketching = sketch && sketch->IsSketching(),
      .InDrawings = _activeEditor == EditorType::Drawings,
  };
}

void MTEditorController::DeleteConstruction(std::vector<std::int32_t> indices) {
  _session->worker->Post([weak = weak_from_this(), indices = std::move(indices)] {
    const auto self = weak.lock();
    if (!self || !self->_session->design) return;
    const bool done = self->_session->ChangeAndSave([&](const Handle(TDocStd_Document)& document) {
      for (std::int32_t index : indices)
        if (!MTItemStore::Delete(document, MTDesignConstruction::IdOf(index))) return false;
      return true;
    });
    if (done) self->_session->FeedDesign();
    self->_session->worker->Reply([weak, done] {
      const auto alive = weak.lock();
      if (!alive) return;
      // The change or its save failed (a full disk): the design is as it was, and says so.
      if (!done) return alive->ErrorOccurred.Raise(Localization::LocalizedString("ErrorMessages.Operation.failed"));
      // The later items are numbered anew: none of the construction picks names what it did.
      const std::shared_ptr<MTSelection> selection = alive->_modelEditor->GetSelection();
      std::vector<MTSelectedPart> kept = selection->Parts();
      std::erase_if(kept, [](const MTSelectedPart& part) { return MTDesignConstruction::IndexOf(part.BodyId).has_value(); });
      if (kept.size() != selection->Parts().size()) selection->Select(std::move(kept));
    });
  });
}

void MTEditorController::DeleteSelection() {
  const std::shared_ptr<MTSelection> selection = _modelEditor->GetSelection();
  MTDeleteInput input;
  std::set<std::string> touched;
  for (const MTSelectedPart& part : selection->PartsOfKind(MTBodyPartKind::Body)) {
    input.bodies.push_back(part.BodyId);
    touched.insert(part.BodyId);
  }
  // A face of a body that goes whole goes with it.
  for (const MTSelectedPart& part : selection->PartsOfKind(MTBodyPartKind::Face)) {
    if (std::find(input.bodies.begin(), input.bodies.end(), part.BodyId) != input.bodies.end()) continue;
    input.faces.push_back({part.BodyId, TopAbs_FACE, part.Index});
    touched.insert(part.BodyId);
  }
  // The sketch's own parts are deleted from the sketch, in one step; a sketch's regions are not the body's.
  const std::vector<std::int32_t> entities = _sketches->SelectedEntities(selection->Parts());
  const std::vector<std::int32_t> constraints = _sketches->PickedConstraints(selection->Parts());
  _sketches->DeleteParts(entities, constraints);
  // A construction axis or plane, picked by its edge or face, goes whole.
  std::set<std::int32_t> construction;
  for (const MTSelectedPart& part : selection->Parts())
    if (const auto index = MTDesignConstruction::IndexOf(part.BodyId)) construction.insert(*index);
  if (!construction.empty()) DeleteConstruction({construction.rbegin(), construction.rend()});
  // Nor is a construction axis or plane a body.
  const auto notBody = [](const MTBodyId& id) {
    return MTDesignSketches::IndexOf(id).has_value() || MTDesignConstruction::IndexOf(id).has_value();
  };
  std::erase_if(input.bodies, notBody);
  std::erase_if(input.faces, [&](const MTShapePick& face) { return notBody(face.body); });
  for (auto it = touched.begin(); it != touched.end();) it = notBody(*it) ? touched.erase(it) : std::next(it);
  if (touched.empty()) {
    if (!entities.empty() || !constraints.empty() || !construction.empty()) return;
    MTDebugLogger::Logger()->info("Delete: the selection holds no body and no face");
    return;
  }
  ConfirmOperation(std::move(input), nullptr,
                   [weak = weak_from_this(), touched = std::move(touched)](const MTOperationOutcome& outcome) {
                     auto self = weak.lock();
                     if (!self || !outcome.Done()) return;
                     // The bodies it changed number their parts anew: none of theirs is selected now.
                     const std::shared_ptr<MTSelection> selection = self->_modelEditor->GetSelection();
                     std::vector<MTSelectedPart> kept;
                     for (const MTSelectedPart& part : selection->Parts())
                       if (!touched.contains(part.BodyId)) kept.push_back(part);
                     selection->Select(std::move(kept));
                   });
}

}  // namespace ModelCore
