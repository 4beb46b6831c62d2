/*
 * Runs the open design's tools in two slots and turns their starts, confirmations and ends into
 * delegate calls and events. An import tool is only a flag, _mainToolActive, with _main kept null;
 * a modelling tool is an MTToolRun in _main, or in _side when it starts beside the default tool. A
 * confirmed run goes through Confirm to the operation set from outside, whose answer may come
 * later and counts only if the run still holds a slot. Previews are numbered so that late answers
 * fall away. Document changes are posted to the session's worker, and announcements come back
 * through its Reply.
 */
#include "ModelCore/MTToolsController.h"

#include <cmath>
#include <utility>
#include <vector>

#include "ModelCore/Items/MTGroupsTool.h"
#include "ModelCore/MTDebugLogger.h"
#include "ModelCore/MTDesignDrawings.h"
#include "ModelCore/MTEditorSession.h"
#include "ModelCore/MTImportTools.h"
#include "ModelCore/Sketch/MTSketchEditor.h"
#include "Platform/AppModel/CryptographicBuffer.h"

namespace ModelCore {

// ---- tools ----

void MTToolsController::Announce(std::function<void()> raise) {
  // Every change of a tool comes here first: a new phase picks other kinds.
  UpdateSelectableKinds();
  // The controller is held weakly because the callback may run after it is gone; raise still runs
  // then, but ToolsChanged does not. Raising ToolsChanged last lets its listeners find the
  // delegate already told.
  auto then = [raise = std::move(raise), weak = weak_from_this()] {
    raise();
    if (const auto self = weak.lock()) self->ToolsChanged.Raise();
  };
  if (_announceAtOnce) return then();
  // With the session gone there is no worker to reply through, so the announcement is dropped.
  if (const auto session = _session.lock()) session->worker->Reply(std::move(then));
}

// Shared start of the import tools. They have no MTToolRun, so the slot is marked by the flag
// alone, and the caller's function tells the delegate which tool it is.
void MTToolsController::Begin(std::function<void(IToolsHandlerDelegate&)> announce) {
  if (!_session.lock()) return;
  // An import tool takes the main slot from a running modelling tool (its controller is replaced).
  if (_side) EndModellingTool(ToolModality::NonModal);
  // _main must be null while _mainToolActive is set: Finish, Dismiss and CloseTools test the flag
  // first and take the import path. StartRun keeps the same rule by clearing the flag before it
  // fills _main.
  _main.reset();
  _endMainWhenStored = false;
  _mainToolActive = true;
  Announce([delegate = _delegate, announce = std::move(announce)] {
    if (const auto handler = delegate.lock()) announce(*handler);
  });
  UpdateAnnotationOnScreen();
}

void MTToolsController::BeginDrawingImportTool(std::string, std::string) {
  auto tool = MakeDrawingImportTool();
  // The failed state is raised in the same callback as the begin, after it, so the delegate has
  // the tool before its state changes.
  Begin([tool](IToolsHandlerDelegate& delegate) {
    delegate.DidBeginDrawingImportTool(tool);
    tool->StateChanged.Raise(DrawingImportToolState{DrawingImportToolPhase::ImportFailed}, ModalToolActionFlags::None);
  });
}

void MTToolsController::BeginSTLImportTool(std::string path) {
  auto tool = MakeSTLImportTool(_session, std::move(path));
  Begin([tool](IToolsHandlerDelegate& delegate) { delegate.DidBeginSTLImportTool(tool); });
}

void MTToolsController::BeginImageTool(std::string pngBase64, std::int32_t width, std::int32_t height) {
  std::optional<std::vector<std::uint8_t>> png =
      Korvane::Platform::AppModel::CryptographicBuffer::DecodeFromBase64String(pngBase64);
  // Text that does not decode gives no size, so the check below covers it too. A header that says
  // 800 × 600 is refused when the caller passes 600 × 800.
  const auto size = png ? MTDesignPictures::PngSize(*png) : std::nullopt;
  const bool valid =
      size && MTDesignPictures::FitsSize(width, height) && size->first == width && size->second == height;
  // The tool and the pending picture share this number, so the opacity last set in the tool is
  // what EndMainTool stores with the picture.
  auto alpha = std::make_shared<double>(1.0);
  auto tool = MakeImageTool(alpha);
  _picture.reset();
  // Moving the bytes out needs no further check, since valid implies that png holds a value. Input
  // that fails leaves _picture empty, and finishing then adds nothing.
  if (valid) _picture = PendingPicture{std::move(*png), width, height, alpha};
  Begin([tool, valid](IToolsHandlerDelegate& delegate) {
    delegate.DidBeginImageTool(tool);
    // SelectMode: the opacity is the tool's one option.
    tool->StateChanged.Raise(valid ? ImageToolControllerPhase::PresentInstructionsAndSlider
                                   : ImageToolControllerPhase::Dismiss,
                             valid ? ModalToolActionFlags::Done | ModalToolActionFlags::SelectMode |
                                         ModalToolActionFlags::Cancel
                                   : ModalToolActionFlags::None);
  });
}

// Ends an import tool. The picture is taken out of the member whether or not the tool was
// finished, so a dismissed one is dropped here.
void MTToolsController::EndMainTool(bool finished) {
  if (!_mainToolActive) return;
  // Cleared before the delegate is called, so a finish or dismiss made from inside DidEndMainTool
  // does not end the tool twice. BeginDefaultTool below also needs it cleared.
  _mainToolActive = false;
  std::optional<PendingPicture> picture = std::exchange(_picture, std::nullopt);
  const auto session = _session.lock();
  if (finished && picture && session) {
    // The change runs later on the worker, so it owns the picture and looks the session up again:
    // a design closed meanwhile takes no picture.
    session->worker->Post([weak = _session, picture = std::move(*picture)] {
      const auto session = weak.lock();
      if (!session) return;
      session->ChangeAndSave([&](const Handle(TDocStd_Document)& document) {
        return MTDesignPictures::Add(document, MTDesignPictures::Kind::Png, picture.png, picture.width,
                                     picture.height, picture.alpha ? *picture.alpha : 1.0);
      });
      session->FeedDesign();
    });
  }
  if (const auto delegate = _delegate.lock()) delegate->DidEndMainTool();
  BeginDefaultTool(std::nullopt);
  // The empty function still has an effect: Announce updates the selectable kinds and raises
  // ToolsChanged.
  Announce([] {});
}

// ---- modelling tools ----

namespace {

// Maps a tool kind to its flag in the selection-based tools. A kind without a flag, such as the
// default tool, gives nullopt: BeginTool then never moves it to the side slot, and it is not
// reported as active.
std::optional<SelectionBasedToolType> FlagOfKind(MTToolKind kind) {
  using T = SelectionBasedToolType;
  switch (kind) {
    case MTToolKind::FaceOffset: return T::FaceOffset;
    case MTToolKind::FilletChamfer: return T::FilletChamfer;
    case MTToolKind::Text: return T::Text;
    case MTToolKind::Align: return T::Align;
    case MTToolKind::Mirror: return T::Mirror;
    case MTToolKind::Pattern: return T::Pattern;
    case MTToolKind::Rotate: return T::Rotate;
    case MTToolKind::Scale: return T::Scale;
    case MTToolKind::Transform: return T::Transform;
    case MTToolKind::Translate: return T::Translate;
    case MTToolKind::BooleanIntersection: return T::Intersect;
    case MTToolKind::BooleanSubtract: return T::Subtract;
    case MTToolKind::BooleanUnion: return T::Union;
    case MTToolKind::Extrude: return T::Extrude;
    case MTToolKind::Loft: return T::Loft;
    case MTToolKind::Offset: return T::EdgeOffset;
    case MTToolKind::Project: return T::Project;
    case MTToolKind::ReplaceFace: return T::ReplaceFace;
    case MTToolKind::Revolve: return T::Revolve;
    case MTToolKind::Shell: return T::Shell;
    case MTToolKind::Split: return T::Split;
    case MTToolKind::Sweep: return T::Sweep;
    case MTToolKind::Visualization: return T::Visualization;
    case MTToolKind::DrawingExport: return T::DrawingExport;
    default: return std::nullopt;
  }
}

// The kinds whose confirmation changes no geometry here: they end as soon as they are confirmed.
bool KeepsStatesOnly(MTToolKind kind) {
  // Confirm answers these kinds with success at once and does not call _operation, so a kind
  // listed here by mistake would end without its result being computed.
  switch (kind) {
    case MTToolKind::ReplaceFace:
    case MTToolKind::HistoryStepTopolPicker:
    case MTToolKind::Visualization:
    case MTToolKind::DrawingExport: return true;
    default: return false;
  }
}

std::string_view KindName(MTToolKind kind) {
  for (const auto& member : Korvane::EnumInfo<MTToolKind>::Members)
    if (member.value == kind) return member.name;
  return "unknown";
}

}  // namespace

void MTToolsController::SetSBIHandlerDelegate(std::weak_ptr<ISBIHandlerDelegate> delegate) {
  _sbiDelegate = std::move(delegate);
  // A new delegate is told the current state straight away; otherwise it would wait for the next
  // change of selection or tool.
  UpdateSelectionBasedTools();
}

void MTToolsController::BeginDefaultTool(std::optional<SketchPen> pen) {
  if (!_session.lock()) return;
  if (_side) EndModellingTool(ToolModality::NonModal);
  // A default tool that already runs is kept and at most changes its pen, so asking again does not
  // restart it. No pen means the present one stays.
  if (_main && _main->Request().Kind == MTToolKind::Default && !_mainToolActive) {
    if (const auto tool = std::dynamic_pointer_cast<IMTDefaultToolController>(_main); tool && pen) tool->SwitchPenTo(pen);
    return;
  }
  StartRun({MTToolKind::Default});
  if (pen)
    if (const auto tool = std::dynamic_pointer_cast<IMTDefaultToolController>(_main)) tool->SwitchPenTo(pen);
}

void MTToolsController::BeginDrawingExportTool(std::optional<CommandOpenFrom>) {
  // Until the drawings space can lay out views, a new drawing is an empty sheet, kept with the
  // design as one undo step.
  if (const auto session = _session.lock())
    session->worker->Post([weak = _session] {
      const auto open = weak.lock();
      if (!open) return;
      open->ChangeAndSave([](const Handle(TDocStd_Document)& document) {
        MTDesignDrawings::AddNext(document);
        return true;
      });
      open->FeedDesign();
    });
  BeginTool({MTToolKind::DrawingExport}, std::nullopt);
}

// Settles which slot the request gets. Under the default tool, a modal request for a kind among
// the selection's primary side tools goes to the side slot. With Extrude in the main slot, a
// non-modal request becomes modal and replaces Extrude, because a side tool needs the default tool
// next to it.
void MTToolsController::BeginTool(const MTToolRequest& request, std::optional<MTCommandContext>) {
  if (!_session.lock()) return;
  MTToolRequest begun = request;
  const bool underDefault = _main && _main->Request().Kind == MTToolKind::Default && !_mainToolActive;
  if (const auto flag = FlagOfKind(request.Kind); flag && underDefault && request.Modality == ToolModality::Modal &&
                                                   (SelectionBasedToolsFor(_selection).PrimarySideTools & *flag) == *flag)
    begun.Modality = ToolModality::NonModal;
  if (begun.Modality == ToolModality::NonModal && !underDefault) begun.Modality = ToolModality::Modal;
  StartRun(begun);
}

void MTToolsController::StartRun(const MTToolRequest& request) {
  // The tool gets the controller as a weak host, so the run held in a slot does not keep its own
  // owner alive.
  MTStartedTool started = StartTool(request, weak_from_this());
  if (request.Modality == ToolModality::NonModal) {
    _side = started.Run;
    _endSideWhenStored = false;
  } else {
    // The new main tool replaces the running one (its controller is replaced too) and any side tool.
    if (_side) EndModellingTool(ToolModality::NonModal);
    _mainToolActive = false;
    _picture.reset();
    _main = started.Run;
    _endMainWhenStored = false;
  }
  // SelectionChanged passes on changes only, so a tool begun over an existing selection must be
  // given those parts here.
  if (request.Kind != MTToolKind::Default) started.Run->SetSelection(_selection);
  Announce([delegate = _delegate, announce = std::move(started.Announce)] {
    if (const auto handler = delegate.lock()) announce(*handler);
  });
  UpdateSelectionBasedTools();
  UpdateAnnotationOnScreen();
}

std::shared_ptr<IMTGroupsToolController> MTToolsController::MakeGroupsTool() {
  return std::make_shared<MTGroupsTool>(_session, _modelEditor, _sketching);
}

// Hands the run's commit to the operation and decides what its answer does. The callback holds
// both controller and run weakly, so a long computation keeps neither alive.
void MTToolsController::Confirm(MTToolRun& tool) {
  const std::shared_ptr<MTToolRun> run = tool.shared_from_this();
  std::function<void(bool)> stored = [weakSelf = weak_from_this(), weakRun = std::weak_ptr<MTToolRun>(run)](bool ok) {
    const auto self = weakSelf.lock();
    const auto run = weakRun.lock();
    if (!self || !run) return;
    // The slot is looked up when the answer comes, not when the tool was confirmed, since the run
    // may have been dismissed or replaced in between.
    const bool main = run == self->_main;
    if (!main && run != self->_side) return;  // dismissed meanwhile: the result is dropped
    if (!ok) {
      // A finish asked for before the failure is forgotten, so a later successful confirm does not
      // close the tool unless it is finished again.
      if (main) self->_endMainWhenStored = false;
      else self->_endSideWhenStored = false;
      run->ConfirmFailed();
      return;
    }
    run->SetStored();
    if (main ? self->_endMainWhenStored : self->_endSideWhenStored)
      self->EndModellingTool(main ? ToolModality::Modal : ToolModality::NonModal);
    else
      run->Changed();
  };
#if KORVANE_INTERNAL_BUILD
  if (std::exchange(_failNext, false)) return stored(false);
  if (_holdResults) {
    // Holding is tested when the result arrives, not at confirm time: a result that comes after
    // the hold was let go passes straight through.
    stored = [weakSelf = weak_from_this(), inner = std::move(stored)](bool ok) {
      if (const auto alive = weakSelf.lock(); alive && alive->_holdResults)
        alive->_heldResults.push_back([inner, ok] { inner(ok); });
      else
        inner(ok);
    };
  }
#endif
  if (KeepsStatesOnly(run->Request().Kind)) return stored(true);
  if (!_operation) {
    MTDebugLogger::Logger()->info("tools: no operation computes the {} tool's result; nothing changes",
                                  KindName(run->Request().Kind));
    return stored(false);
  }
  MTToolCommit commit = run->Commit();
  // The number is passed on only if the latest preview was done, belongs to this run and was
  // computed for the same commit. If preview 4 was shown and a new value then asked for 5,
  // _previewShown is 0 until 5 arrives, and a confirm in between does not name a preview.
  if (_previewShown != 0 && _previewShown == _previewAsked && _previewRun.lock() == run &&
      SameCommit(commit, _previewCommit))
    commit.Preview = _previewShown;
  _operation(std::move(commit), std::move(stored));
}

#if KORVANE_INTERNAL_BUILD
void MTToolsController::HoldResultsForTesting(bool hold) {
  _holdResults = hold;
  if (hold) return;
  // The list is emptied before delivery starts, so a delivery that confirms another tool cannot
  // alter the vector being walked.
  for (auto& deliver : std::exchange(_heldResults, {})) deliver();
}
#endif

// Ends a run in either slot. The slot is cleared before the delegate is told, so a delegate that
// asks which tool runs no longer sees this one. Ending the main tool goes on to begin the default
// tool; ending the side tool leaves the main slot as it is.
void MTToolsController::EndModellingTool(ToolModality modality) {
  const auto delegate = _delegate.lock();
  if (modality == ToolModality::NonModal) {
    if (!_side) return;
    _side.reset();
    _endSideWhenStored = false;
    if (delegate) delegate->DidEndSideTool();
    UpdateSelectableKinds();
    UpdateAnnotationOnScreen();
  } else {
    if (!_main) return;
    _main.reset();
    _endMainWhenStored = false;
    if (delegate) delegate->DidEndMainTool();
    BeginDefaultTool(std::nullopt);
  }
  UpdateSelectionBasedTools();
  Announce([] {});
}

// Finishes the tool of the given slot. An import tool ends at once, the default tool cannot be
// finished, and a run whose result is already stored just ends. Otherwise the end waits for the
// answer that Confirm receives.
void MTToolsController::FinishToolBasedOnModality(ToolModality modality) {
  if (modality == ToolModality::Modal && _mainToolActive) return EndMainTool(true);
  // This copy keeps the run alive through the call: if the result is stored during Finish,
  // EndModellingTool resets the slot that owned it.
  const std::shared_ptr<MTToolRun> run = modality == ToolModality::Modal ? _main : _side;
  if (!run || run->Request().Kind == MTToolKind::Default) return;
  if (run->Stored()) return EndModellingTool(modality);
  bool& endWhenStored = modality == ToolModality::Modal ? _endMainWhenStored : _endSideWhenStored;
  // Set before Finish because a confirm made inside it may be answered before it returns, as the
  // kinds in KeepsStatesOnly are. Set afterwards, that answer would miss the request and the tool
  // would stay open.
  endWhenStored = true;
  if (!run->Finish()) {
    endWhenStored = false;
    MTDebugLogger::Logger()->info("tools: the {} tool cannot be finished before its picks are made",
                                  KindName(run->Request().Kind));
  }
}

void MTToolsController::DismissToolBasedOnModality(ToolModality modality) {
  if (modality == ToolModality::Modal && _mainToolActive) return EndMainTool(false);
  const std::shared_ptr<MTToolRun> run = modality == ToolModality::Modal ? _main : _side;
  if (!run || run->Request().Kind == MTToolKind::Default) return;
  // A result still being computed is not cancelled here; its answer finds the run in neither slot
  // and is ignored.
  EndModellingTool(modality);
}

// Clears the slots directly rather than through EndModellingTool or EndMainTool, since both would
// begin the default tool again. DidEndMainTool is raised here for the default tool too.
void MTToolsController::CloseTools() {
  const auto delegate = _delegate.lock();
  if (_side) {
    _side.reset();
    if (delegate) delegate->DidEndSideTool();
  }
  if (_mainToolActive) {
    _mainToolActive = false;
    _picture.reset();
    if (delegate) delegate->DidEndMainTool();
  } else if (_main) {
    _main.reset();
    if (delegate) delegate->DidEndMainTool();
  }
  _endMainWhenStored = _endSideWhenStored = false;
  Announce([] {});
  UpdateAnnotationOnScreen();
}

bool MTToolsController::IsToolRunning() const {
  return _mainToolActive || _side || (_main && _main->Request().Kind != MTToolKind::Default);
}

void MTToolsController::SelectionChanged(std::vector<MTSelectedPart> selection) {
  // An unchanged selection stops here, so the tool is not given the same parts twice and the
  // delegate is not told again.
  if (selection == _selection) return;
  _selection = std::move(selection);
  if (_side) _side->SetSelection(_selection);
  else if (_main && !_mainToolActive) _main->SetSelection(_selection);
  UpdateSelectionBasedTools();
}

// Splits a drag into a unit direction and a length. (3, 4, 0) gives length 5 and direction (0.6,
// 0.8, 0), and 5 becomes the tool's value.
bool MTToolsController::UpdateSelectedMove(double x, double y, double z) {
  const std::shared_ptr<MTToolRun> run = _side ? _side : (_mainToolActive ? nullptr : _main);
  if (!run || run->Request().Kind != MTToolKind::Transform || run->Confirmed()) return false;
  const double length = std::sqrt(x * x + y * y + z * z);
  // Written as a negation so that NaN is refused along with 0. The second test refuses infinity,
  // which squaring a coordinate such as 1e200 already produces.
  if (!(length > 0) || !std::isfinite(length)) return false;
  // The direction is set before the value, because setting the value asks for the preview and its
  // commit must carry both.
  run->ChangeOptions().MoveDirection = {x / length, y / length, z / length};
  return UpdateSelectedAnnotation(length);
}

bool MTToolsController::UpdateSelectedAnnotation(double value) {
  const std::shared_ptr<MTToolRun> run = _side ? _side : (_mainToolActive ? nullptr : _main);
  if (!run) return false;
  if (!run->SetValue(value)) {
    // A value the tool's operation cannot take (a radius of 0, a count of 1) changes nothing.
    if (run->HasValueLabel() && !run->Confirmed() && _reportError) _reportError("ErrorMessages.Operation.invalidValue");
    return false;
  }
  if (run == _side)
    if (const auto delegate = _delegate.lock()) delegate->NotifyUIOfToolChangesMade(true);
  // Asked for after the value was accepted, so the commit taken for the preview already holds it.
  RequestPreview(run);
  return true;
}

// Asks for a preview of the run's present commit. A run that cannot be confirmed yet is skipped
// unless unconfirmable is set, as ShowPreview does.
void MTToolsController::RequestPreview(const std::shared_ptr<MTToolRun>& run, bool unconfirmable) {
  if (!_preview || (!unconfirmable && !run->CanConfirm())) return;
  MTToolCommit commit = run->Commit();
  // Numbers start at 1, which leaves 0 to mean that no preview is shown. The members are filled in
  // before _preview is called, so an answer given inside that call finds them ready.
  commit.Preview = ++_previewAsked;
  _previewShown = 0;
  _previewCommit = commit;
  _previewRun = run;
  _preview(std::move(commit), [weakSelf = weak_from_this(), id = _previewAsked](bool done, MTToolPreviewShapes shapes) {
    const auto self = weakSelf.lock();
    // A newer preview was asked for meanwhile: this one is stale.
    if (!self || id != self->_previewAsked) return;
    self->_previewShown = done ? id : 0;
    // The former shapes stay until this answer, so they can still be drawn while a new value is
    // computed. A preview that failed leaves none.
    self->_previewShapes.reset();
    if (done) {
      shapes.Number = id;
      self->_previewShapes = std::move(shapes);
    }
    self->PreviewShown.Raise(self->_previewCommit, done);
    self->ToolsChanged.Raise();
  });
}

const MTToolPreviewShapes* MTToolsController::ShownPreviewShapes() const {
  const std::shared_ptr<MTToolRun> run = _previewRun.lock();
  // The run must still hold a slot: a tool that ended may be kept alive elsewhere, and its preview
  // must not be drawn over the design.
  if (!_previewShapes || !run || (run != _main && run != _side)) return nullptr;
  const MTToolCommit now = run->Commit();
  // The value is left out of the comparison on purpose: going from 5 to 8 keeps the shapes for 5
  // until those for 8 arrive, while other picks or options hide them at once.
  const bool same = now.Picks == _previewCommit.Picks && now.Request == _previewCommit.Request &&
                    now.Options == _previewCommit.Options;
  return same ? &*_previewShapes : nullptr;
}

void MTToolsController::SetAnnotationOnScreen(bool onScreen) {
  // Every tool start calls this with true, so without the test listeners would hear of changes
  // that did not happen.
  if (onScreen == _annotationOnScreen) return;
  _annotationOnScreen = onScreen;
  Announce([weakSelf = weak_from_this(), onScreen] {
    if (const auto self = weakSelf.lock()) self->IsAnnotationOnScreenChanged.Raise(onScreen);
  });
}

// The application's side menu confirms the main tool; a tool beside the default one has no menu
// of its own there, so the component confirms or drops it itself.
void MTToolsController::ReturnPressed() {
  // The side tool comes first, then a drawing in progress, then the UI delegate; the first that
  // takes the key ends the search. The main tool is finished directly only when there is no UI
  // delegate.
  if (_side) return FinishToolBasedOnModality(ToolModality::NonModal);
  // A spline being drawn ends with Return, before any tool hears it.
  if (_sketching && _sketching->FinishDrawing()) return;
  if (const auto delegate = _uiDelegate.lock()) return delegate->DidHitReturn();
  FinishToolBasedOnModality(ToolModality::Modal);
}

void MTToolsController::EscapePressed() {
  if (_side) return DismissToolBasedOnModality(ToolModality::NonModal);
  if (const auto delegate = _uiDelegate.lock()) return delegate->DidHitEscape();
  DismissToolBasedOnModality(ToolModality::Modal);
}

// Null means that no tool directs the picking, and PickKinds and UpdateSelectableKinds then fall
// back to their defaults.
const MTToolRun* MTToolsController::PickingRun() const {
  if (_side) return _side.get();
  if (_main && !_mainToolActive && _main->Request().Kind != MTToolKind::Default) return _main.get();
  return nullptr;
}

std::vector<MTBodyPartKind> MTToolsController::PickKinds() const {
  const MTToolRun* run = PickingRun();
  return run ? run->PickKinds() : MTSelection::DefaultSelectableKinds();
}

void MTToolsController::SetSelection(std::shared_ptr<MTSelection> selection) {
  // The old subscription goes first: its handler reads _designSelection when it runs, so a change
  // in the old selection would otherwise be answered with the new one's parts.
  _designSelectionChanged.Reset();
  _designSelection = std::move(selection);
  if (!_designSelection) return;
  _designSelectionChanged = _designSelection->Changed.Subscribe([this] { SelectionChanged(_designSelection->Parts()); });
  // Changes made before the subscription were not heard, so the present parts are read once here.
  SelectionChanged(_designSelection->Parts());
  UpdateSelectableKinds();
}

void MTToolsController::ClearSelection() {
  if (_designSelection) _designSelection->Clear();
}

void MTToolsController::UpdateSelectableKinds() {
  if (!_designSelection) return;
  _designSelection->SetSelectableKinds(PickKinds());
  const MTToolRun* run = PickingRun();
  // How many picks a click keeps follows the running tool; with no picking tool it is 1.
  _designSelection->SetClickKeeps(run ? run->ClickKeeps() : 1);
}

void MTToolsController::UpdateSelectionBasedTools() {
  if (!_sbiDelegate.lock()) return;
  const bool underDefault = _main && _main->Request().Kind == MTToolKind::Default && !_mainToolActive;
  // Outside the default tool an empty set is sent rather than nothing, so that offers made earlier
  // are withdrawn.
  SelectionBasedTools tools = underDefault ? SelectionBasedToolsFor(_selection) : SelectionBasedTools{};
  ActiveTools active;
  if (_main && !underDefault) active.ActiveMainTool = FlagOfKind(_main->Request().Kind);
  if (_side) active.ActiveSideTool = FlagOfKind(_side->Request().Kind);
  // Both values are copied into the callback: the delegate gets the state as it was at this call,
  // even if the tool changes before the callback runs.
  Announce([delegate = _sbiDelegate, tools, active] {
    if (const auto handler = delegate.lock()) handler->UpdateSelectionBasedAndActiveTools(tools, active);
  });
}

}  // namespace ModelCore
