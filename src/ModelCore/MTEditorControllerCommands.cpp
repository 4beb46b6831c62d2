// The editor controller's commands: what the command store performs on the open design, what its
// enabled rules read, and the view toggles kept with the model editor's view state.
#include <algorithm>
#include <set>

#include "ModelCore/MTCommandStore.h"
#include "ModelCore/MTDebugLogger.h"
#include "ModelCore/MTEditorController.h"
#include "ModelCore/MTToolsController.h"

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
  store->SetConditionsSource([weak] {
    auto self = weak.lock();
    return self ? self->CommandConditions() : MTCommandConditions{};
  });

  // The view state is the one truth of hidden edges and zebra stripes: a flip of their toggle sets
  // it, and a change of it, from wherever, is the toggle's state.
  const auto setting = [&](CommandType command) {
    const MTCommandRow* row = store->Table().Find(command);
    return row ? row->Action.Setting : std::string();
  };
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
  if (touched.empty()) {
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
