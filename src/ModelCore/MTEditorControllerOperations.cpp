// The editor controller's tool results: operations computed and applied on the worker, one undo
// step each, and the steps back and forward.
#include <BRepBuilderAPI_Copy.hxx>
#include <Message_ProgressIndicator.hxx>
#include <Message_ProgressScope.hxx>

#include <algorithm>
#include <optional>
#include <utility>
#include <variant>

#include "CadReading/Guarded.h"
#include "ModelCore/Items/MTItemStore.h"
#include "ModelCore/Localization.h"
#include "ModelCore/MTEditorController.h"
#include "ModelCore/MTEditorSession.h"
#include "ModelCore/MTSelectionHistory.h"
#include "ModelCore/MTToolOperations.h"
#include "ModelCore/Sketch/MTSketchEditor.h"

namespace ModelCore {

namespace {

// OpenCASCADE's user break, answered by the caller's token.
class CancellableProgress : public Message_ProgressIndicator {
  DEFINE_STANDARD_RTTI_INLINE(CancellableProgress, Message_ProgressIndicator)

public:
  explicit CancellableProgress(std::shared_ptr<IMTCancellationToken> cancel) : _cancel(std::move(cancel)) {}
  // OpenCASCADE's algorithms poll this while they run on the worker, so the token is read during
  // the computation. A null token means the operation cannot be cancelled.
  Standard_Boolean UserBreak() override { return _cancel && _cancel->IsCancelled(); }
  // The base class declares this pure virtual, so the empty body is needed although no progress is
  // shown.
  void Show(const Message_ProgressScope&, const Standard_Boolean) override {}

private:
  std::shared_ptr<IMTCancellationToken> _cancel;
};

// The outcome as it may leave the worker: its shapes copied, so that nothing the UI thread meshes
// or draws is shared with the design.
MTOperationOutcome Detached(MTOperationOutcome outcome) {
  auto copy = [](const TopoDS_Shape& shape) {
    // Geometry is copied and triangulation is not, so a detached shape arrives without a mesh.
    // Null shapes pass through as they are.
    return shape.IsNull() ? shape : BRepBuilderAPI_Copy(shape, Standard_True, Standard_False).Shape();
  };
  for (auto& replaced : outcome.change.replaced) {
    replaced.shape = copy(replaced.shape);
    // The history speaks of the shapes before copying, so it would not fit the copy. Whoever needs
    // it must read it before detaching, as ConfirmComputed does for the selection.
    replaced.history.Nullify();
  }
  for (auto& added : outcome.change.added) added.shape = copy(added.shape);
  return outcome;
}

MTOperationOutcome Compute(const std::optional<MTOpenDesign>& design, const MTOperationInput& input,
                           const std::shared_ptr<IMTCancellationToken>& cancel) {
  if (!design) return {MTOperationStatus::Refused, {}, "ErrorMessages.Operation.noDesign"};
  // The handle keeps the indicator alive for the whole computation, since the range that Start
  // returns refers back to it.
  Handle(CancellableProgress) progress = new CancellableProgress(cancel);
  return CadReading::Guarded(MTOperationOutcome{MTOperationStatus::Failed, {}, "ErrorMessages.Operation.failed"},
                             [&] { return ComputeOperation(design->document, input, progress->Start()); });
}

}  // namespace

void MTEditorController::ConfirmOperation(MTOperationInput input, std::shared_ptr<IMTCancellationToken> cancel,
                                          std::function<void(const MTOperationOutcome&)> done) {
  // SelectedParts is evaluated here, on the calling thread, and not when the worker gets to the
  // task. The selection that is followed later is the one held when the operation was confirmed.
  _session->worker->Post([this, input = std::move(input), cancel = std::move(cancel), selected = SelectedParts(),
                          done = std::move(done)] {
    // Capturing by reference is enough because ConfirmComputed calls the function before it
    // returns and does not keep it.
    ConfirmComputed([&] { return Compute(_session->design, input, cancel); }, selected, done);
  });
}

std::vector<MTSelectedPart> MTEditorController::SelectedParts() const {
  const auto selection = _modelEditor->GetSelection();
  return selection ? selection->Parts() : std::vector<MTSelectedPart>{};
}

// Moves the selection on only if it is still the one the operation started from. If A was selected
// at the confirm and the user has picked B before the reply arrives, B stays. An unchanged result
// is not selected again.
void MTEditorController::FollowSelection(const std::vector<MTSelectedPart>& selected, std::vector<MTSelectedPart> followed) {
  const auto selection = _modelEditor->GetSelection();
  if (!selection || selection->Parts() != selected || followed == selected) return;
  selection->Select(std::move(followed));
}

// Runs on the worker and is shared by both kinds of confirm. The computation happens inside
// ChangeAndSave, so computing, applying and saving form one step; the selection is then worked out
// from the shapes before and after, and the reply carries detached copies.
void MTEditorController::ConfirmComputed(const std::function<MTOperationOutcome()>& compute,
                                         std::vector<MTSelectedPart> selected,
                                         std::function<void(const MTOperationOutcome&)> done) {
  MTOperationOutcome outcome;
  std::vector<MTBodyChange> bodyChanges;
  const bool changed = _session->design && _session->ChangeAndSave([&](const Handle(TDocStd_Document)& document) {
    outcome = compute();
    // Returning false stores nothing, while outcome keeps the status and error key for the reply.
    if (!outcome.Done()) return false;
    // The selection names parts by their place in the bodies as they were: those of the selected
    // bodies are found before the change, in one walk of the design.
    std::vector<const MTDesignChange::Replaced*> selectedBodies;
    // Runs parallel to selectedBodies: entry i of both, and of the shapes found below, concerns
    // the same body. selectedBodies points into outcome.change.replaced, so that list must stay
    // untouched until bodyChanges is filled.
    std::vector<MTBodyId> ids;
    for (const auto& replaced : outcome.change.replaced)
      if (std::any_of(selected.begin(), selected.end(), [&](const MTSelectedPart& part) { return part.BodyId == replaced.body; })) {
        selectedBodies.push_back(&replaced);
        ids.push_back(replaced.body);
      }
    const std::vector<TopoDS_Shape> before = FindDesignBodies(document, ids);
    // A replaced body keeps its id, so the same id stands on both sides and only the shape
    // differs. The history is what links old parts to new ones.
    for (std::size_t i = 0; i < selectedBodies.size(); ++i)
      bodyChanges.push_back({selectedBodies[i]->body, before[i], selectedBodies[i]->body, selectedBodies[i]->shape,
                             selectedBodies[i]->history});
    // A removed body has nothing on the after side and no history. Removed bodies are listed
    // whether or not they are selected.
    for (const auto& removed : outcome.change.removed) bodyChanges.push_back({removed, {}, {}, {}, nullptr});
    if (MTItemStore::ApplyChange(document, outcome.change)) return true;
    outcome = {MTOperationStatus::Failed, {}, "ErrorMessages.Operation.failed"};
    return false;
  }, [this] { _session->FeedDesign(); });  // the result is shown ahead of its save
  // Without a design the computation never ran and outcome is still default-constructed, so the
  // refusal is filled in here.
  if (!_session->design) outcome = {MTOperationStatus::Refused, {}, "ErrorMessages.Operation.noDesign"};
  // A save that failed took the step back: the design is shown as it is again.
  _session->FeedDesign();
  // Done, but the save failed: nothing changed.
  if (!changed && outcome.Done()) outcome = {MTOperationStatus::Failed, {}, "ErrorMessages.Operation.failed"};
  // If following fails after a completed operation, the fallback is an empty selection: the old
  // parts could name different places in the new bodies. An operation that did not complete leaves
  // the selection alone.
  std::vector<MTSelectedPart> followed = outcome.Done()
      ? CadReading::Guarded(std::vector<MTSelectedPart>{}, [&] { return FollowChanges(selected, bodyChanges); })
      : selected;
  // Copied only now, because the steps above need the design's own shapes and histories.
  outcome = Detached(std::move(outcome));
  _session->worker->Reply([this, outcome = std::move(outcome), selected = std::move(selected), followed = std::move(followed),
                           done = std::move(done)] {
    // A cancel is the user's own doing, not an error.
    if (!outcome.Done() && outcome.status != MTOperationStatus::Cancelled) ErrorOccurred.Raise(Localization::LocalizedString(outcome.errorKey));
    // Done before the callback, so that done already sees the selection on the new bodies.
    if (outcome.Done()) FollowSelection(selected, followed);
    if (done) done(outcome);
  });
}

// Computes as a confirm does but applies nothing, so there is no undo step. Refusals and failures
// reach the caller only in the outcome; no error is raised.
void MTEditorController::PreviewOperation(MTOperationInput input, std::shared_ptr<IMTCancellationToken> cancel,
                                          std::function<void(const MTOperationOutcome&)> done) {
  _session->worker->Post([this, input = std::move(input), cancel = std::move(cancel), done = std::move(done)] {
    MTOperationOutcome outcome = Detached(Compute(_session->design, input, cancel));
    _session->worker->Reply([outcome = std::move(outcome), done] {
      if (done) done(outcome);
    });
  });
}

// Must run on the worker, as it reads the open document. It works in two stages, first turning the
// picks into an operation and then computing that, and either can end in a refusal or failure with
// its own key. The shapes returned are not detached yet; that is left to the callers.
MTOperationOutcome MTEditorController::ComputeToolCommit(const MTToolCommit& commit) {
  if (!_session->design) return {MTOperationStatus::Refused, {}, "ErrorMessages.Operation.noDesign"};
  const auto operation = CadReading::Guarded(
      std::variant<MTOperationInput, MTToolOperationRefused>(MTToolOperationRefused{"ErrorMessages.Operation.failed"}),
      [&] { return OperationOfTool(_session->design->document, commit); });
  if (const auto* refused = std::get_if<MTToolOperationRefused>(&operation))
    return {MTOperationStatus::Refused, {}, refused->errorKey};
  // No token is passed, so a tool's computation runs to its end.
  return Compute(_session->design, std::get<MTOperationInput>(operation), nullptr);
}

void MTEditorController::ConfirmToolCommit(MTToolCommit commit, std::function<void(const MTOperationOutcome&)> done) {
  _session->worker->Post([this, commit = std::move(commit), selected = SelectedParts(), done = std::move(done)] {
    // Taken out on every confirm, matching or not, so a kept preview serves at most once and its
    // outcome can be moved. Say preview 7 was computed at revision 12: a confirm carrying 7 at
    // revision 12 reuses it, while one at revision 13, or carrying 0, computes afresh.
    std::optional<KeptPreview> kept = std::exchange(_keptPreview, std::nullopt);
    ConfirmComputed([&] {
      // Computed for this very commit and design: the same result again.
      if (kept && commit.Preview != 0 && kept->id == commit.Preview && kept->revision == _session->revision) {
        ++_previewsReused;
        return std::move(kept->outcome);
      }
      return ComputeToolCommit(commit);
    }, selected, done);
  });
}

void MTEditorController::PreviewToolCommit(MTToolCommit commit, std::function<void(const MTOperationOutcome&)> done) {
  _session->worker->Post([this, commit = std::move(commit), done = std::move(done)] {
    MTOperationOutcome outcome = ComputeToolCommit(commit);
    // Kept before detaching, because a confirm that reuses it needs the histories to follow the
    // selection. Each preview replaces the one before, and a refused outcome is kept as well.
    _keptPreview = KeptPreview{commit.Preview, _session->revision, outcome};
    outcome = Detached(std::move(outcome));
    // Meshed here, as the design's bodies are, for the render panel to show.
    if (outcome.Done()) {
      // Meshing has to follow detaching: the copies carry no triangulation, and a mesh made
      // earlier would land on shapes shared with the kept outcome.
      for (const auto& replaced : outcome.change.replaced) MeshForShowing(replaced.shape);
      for (const auto& added : outcome.change.added) MeshForShowing(added.shape);
    }
    _session->worker->Reply([outcome = std::move(outcome), done] {
      if (done) done(outcome);
    });
  });
}

// With no design open, or when measuring fails, done still gets a default MTMeasurement, and no
// error is raised.
void MTEditorController::MeasureSelection(MTMeasureInput input, std::function<void(const MTMeasurement&)> done) {
  _session->worker->Post([this, input = std::move(input), done = std::move(done)] {
    const MTMeasurement measured = _session->design
        ? CadReading::Guarded(MTMeasurement{}, [&] { return Measure(_session->design->document, input); })
        : MTMeasurement{};
    _session->worker->Reply([measured, done] {
      if (done) done(measured);
    });
  });
}

void MTEditorController::AddProjectionSketch(MTToolCommit commit, std::function<void(bool)> stored) {
  _session->worker->Post([this, commit = std::move(commit), stored = std::move(stored)] {
    bool projected = false, added = false;
    if (_session->design) {
      added = _session->ChangeAndSave([&](const Handle(TDocStd_Document)& document) {
        const auto sketch = CadReading::Guarded(std::optional<MTSketch>{}, [&] { return ProjectionSketch(document, commit); });
        // Noted apart from the result of ChangeAndSave, so that the reply can tell a projection
        // that gave nothing from one that could not be stored or saved.
        projected = sketch.has_value();
        return projected && MTDesignSketches::Add(document, *sketch) >= 0;
      });
      if (added) _session->FeedDesign();
    }
    _session->worker->Reply([this, stored, projected, added] {
      // Nothing to project is the picks' fault; a projection that was not kept (the save failed) is said too.
      if (!projected) ErrorOccurred.Raise(Localization::LocalizedString("ErrorMessages.Operation.invalidPick"));
      else if (!added) ErrorOccurred.Raise(Localization::LocalizedString("ErrorMessages.Operation.failed"));
      stored(added);
    });
  });
}

void MTEditorController::Undo() { Step(&MTEditorSession::Undo); }

void MTEditorController::Redo() { Step(&MTEditorSession::Redo); }

// Returns at once with a mark that reads 0 until the worker has filled in the number of undos
// available. It is shared and atomic because the worker writes it while the caller already holds
// it.
MTEditorController::UndoMark MTEditorController::MarkUndo() {
  auto mark = std::make_shared<std::atomic<int>>(0);
  _session->worker->Post([this, mark] {
    if (_session->design)
      mark->store(CadReading::Guarded(0, [&] { return _session->design->document->GetAvailableUndos(); }));
  });
  return mark;
}

// Relies on the worker running its tasks in the order posted, so that the mark is filled by the
// time it is read here. A null mark does nothing.
void MTEditorController::UndoTo(const UndoMark& mark) {
  if (!mark) return;
  _session->worker->Post([this, mark] {
    if (!_session->design) return;
    // Counted anew before each step. With a mark of 3 and 5 undos available, two steps are taken
    // back. A count that fails gives 0, which ends the loop, as does an Undo that returns false.
    const auto undos = [&] { return CadReading::Guarded(0, [&] { return _session->design->document->GetAvailableUndos(); }); };
    bool stepped = false;
    while (_session->design && undos() > mark->load() && _session->Undo()) stepped = true;
    if (!stepped) return;
    _session->FeedDesign();
    _session->worker->Reply([this] {
      // Several steps may have gone at once and no bodies are compared here, so the whole
      // selection is dropped.
      _modelEditor->GetSelection()->Clear();
      _sketches->Refresh();
    });
  });
}

// Undo and Redo differ only in the session method passed in. That method must run between the two
// lookups of the bodies, which are compared to decide what stays selected.
void MTEditorController::Step(bool (MTEditorSession::*step)()) {
  _session->worker->Post([this, step, selected = SelectedParts()] {
    if (!_session->design) return;
    // A step has no history of parts: the parts of the bodies it left as they were stay selected.
    std::vector<MTBodyId> ids;
    // One id per selected part, repeats included, so that index i means the same part in selected,
    // before and after.
    for (const MTSelectedPart& part : selected) ids.push_back(part.BodyId);
    const auto before = CadReading::Guarded(std::vector<TopoDS_Shape>{},
                                            [&] { return FindDesignBodies(_session->design->document, ids); });
    if (!((*_session).*step)()) return;
    _session->FeedDesign();
    const auto after = CadReading::Guarded(std::vector<TopoDS_Shape>{},
                                           [&] { return FindDesignBodies(_session->design->document, ids); });
    std::vector<MTSelectedPart> kept;
    // IsSame holds when both shapes share the same underlying shape and location, whatever their
    // orientation, so a part of a rebuilt body is dropped. The bounds on before and after matter
    // when a lookup fell back to an empty list: nothing is kept then.
    for (std::size_t i = 0; i < selected.size() && i < before.size() && i < after.size(); ++i)
      if (!after[i].IsNull() && after[i].IsSame(before[i])) kept.push_back(selected[i]);
    _session->worker->Reply([this, selected = std::move(selected), kept = std::move(kept)] {
      FollowSelection(selected, kept);
      // The step may have changed the sketch being drawn, or taken it back.
      _sketches->Refresh();
    });
  });
}

}  // namespace ModelCore
