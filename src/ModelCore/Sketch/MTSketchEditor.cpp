/*
 * Runs sketching on a design as a small state machine: off, waiting for a plane, or on, with one
 * active sketch known by its index. Clicks gather in a list until the current pen has enough of
 * them, and then become a change to the sketch. Changes to the active sketch go through Edit,
 * which runs on the session's worker, applies them to the stored sketch, solves it, writes it back
 * and replies with the new copy. That copy, _sketch, is what the selection queries read, so part
 * numbers in a selection are resolved against it. Work in flight holds weak references, and
 * replies compare the active index before they replace the copy.
 */
#include "ModelCore/Sketch/MTSketchEditor.h"

#include <BRepAdaptor_Surface.hxx>
#include <BRepBndLib.hxx>
#include <Bnd_Box.hxx>
#include <gp.hxx>
#include <BRep_Builder.hxx>
#include <BRepGProp.hxx>
#include <GProp_GProps.hxx>
#include <TopExp.hxx>
#include <TopTools_IndexedMapOfShape.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Compound.hxx>

#include <algorithm>
#include <array>
#include <cmath>
#include <numeric>
#include <set>

#include "ModelCore/Localization.h"
#include "ModelCore/MTDebugLogger.h"
#include "ModelCore/MTDesignBodies.h"
#include "ModelCore/MTEditorSession.h"
#include "ModelCore/MTShapeOperations.h"
#include "ModelCore/Sketch/MTSketchTools.h"

namespace ModelCore {

namespace {

using CKind = MTSketchConstraintKind;

// The plane of a planar face of the design, facing out of its body, through the face's middle.
std::optional<gp_Ax3> PlaneOfFace(const Handle(TDocStd_Document)& document, const MTSelectedPart& face) {
  if (face.Kind != MTBodyPartKind::Face) return std::nullopt;
  const TopoDS_Shape body = FindDesignBody(document, face.BodyId);
  if (body.IsNull()) return std::nullopt;
  TopTools_IndexedMapOfShape faces;
  TopExp::MapShapes(body, TopAbs_FACE, faces);
  // Face numbers start at 1, as in the indexed map. The body is looked up afresh, so a number
  // beyond its present faces is turned down here rather than passed to FindKey, which throws for
  // it.
  if (face.Index < 1 || face.Index > faces.Extent()) return std::nullopt;
  const TopoDS_Face picked = TopoDS::Face(faces.FindKey(face.Index));
  BRepAdaptor_Surface surface(picked);
  if (surface.GetType() != GeomAbs_Plane) return std::nullopt;
  gp_Ax3 plane = surface.Plane().Position();
  // The surface knows nothing of the face's orientation, so a reversed face needs its normal
  // turned to point out of the body. The X direction is kept, and the Y direction turns with the
  // normal.
  if (picked.Orientation() == TopAbs_REVERSED) plane = gp_Ax3(plane.Location(), plane.Direction().Reversed(), plane.XDirection());
  GProp_GProps props;
  BRepGProp::SurfaceProperties(picked, props);
  const gp_Vec off(plane.Location(), props.CentreOfMass());
  // Takes the part along the normal out of the step to the centre of mass, so the origin slides
  // within the plane. With normal (0, 0, 1) and a step of (3, 4, 0.5), the origin moves by (3, 4,
  // 0).
  plane.SetLocation(plane.Location().Translated(off - gp_Vec(plane.Direction()) * off.Dot(gp_Vec(plane.Direction()))));
  return plane;
}

}  // namespace

// Leaving On takes back the off-normal hint and the drawing tip before the state change is raised,
// so listeners to that event find both already gone. Setting the present state again raises
// nothing.
void MTSketchEditor::SetState(SketchState state) {
  if (state == _state) return;
  _state = state;
  if (state != SketchState::On) {
    SetOffNormal(false);
    HideDrawingTip();
  }
  SketchStateChanged.Raise(state);
}

void MTSketchEditor::PointerMoved(Korvane::Platform::AppModel::Point at) {
  // Line pens draw from their last click to the pointer.
  if (_state != SketchState::On || !_pen || !PenChains(*_pen) || _clicks.empty()) return HideDrawingTip();
  // Remembers that a tip is out, so that HideDrawingTip raises its empty position once per showing
  // and not on every later pointer move.
  _drawingTipShown = true;
  DrawingTipMoved.Raise(at);
}

void MTSketchEditor::HideDrawingTip() {
  if (!std::exchange(_drawingTipShown, false)) return;
  DrawingTipMoved.Raise(std::nullopt);
}

// Drops the clicks of the unfinished drawing but keeps the pen, so the next click starts a new
// one.
void MTSketchEditor::CancelDrawing() {
  _clicks.clear();
  HideDrawingTip();
}

// Raises the event on a change only, which lets OnViewDirectionChanged call this for every step of
// a turning view.
void MTSketchEditor::SetOffNormal(bool off) {
  if (off == _offNormal) return;
  _offNormal = off;
  NormalToSketchVisibilityChanged.Raise(off);
}

void MTSketchEditor::NormalToSketch() {
  if (_state == SketchState::On && _sketch) ViewToPlaneRequested.Raise(_sketch->Plane());
}

void MTSketchEditor::OnViewDirectionChanged(const gp_Dir& direction) {
  if (_state != SketchState::On || !_sketch) return SetOffNormal(false);
  // Straight at the plane is looking against its normal; from behind it is off as well.
  const double angle = direction.Angle(_sketch->Plane().Direction().Reversed());
  // Angle gives radians from 0 to π whichever way the view tilts, so one comparison covers all
  // tilts. For a plane with normal (0, 0, 1), a view along (0, 0, -1) gives 0 and one along (0, 0,
  // 1) gives π.
  SetOffNormal(angle > kOffNormalDegrees * M_PI / 180.0);
}

void MTSketchEditor::SetActive(std::optional<std::int32_t> active) {
  if (active == _active) return;
  _active = active;
  ActiveSketchPlaneNameChanged.Raise(ActiveSketchPlaneName());
}

// The index counts from 0 and the shown number from 1, so active sketch 0 puts "1" in place of the
// three characters "{0}". A localized text without that placeholder is returned unchanged, and no
// active sketch gives an empty name.
std::string MTSketchEditor::ActiveSketchPlaneName() const {
  if (!_active) return {};
  std::string name = Localization::LocalizedString(kPlaneNameKey);
  const auto at = name.find("{0}");
  return at == std::string::npos ? name : name.replace(at, 3, std::to_string(*_active + 1));
}

void MTSketchEditor::GetActiveSketchPlaneName(std::function<void(const std::string&)> callback) {
  if (callback) callback(ActiveSketchPlaneName());
}

// Waiting for a plane counts as sketching here, so a second press before a plane is chosen cancels
// the wait.
void MTSketchEditor::OnSketchButtonPressed() {
  if (_state == SketchState::Off) BeginSketching();
  else StopSketching();
}

void MTSketchEditor::BeginSketching() {
  if (_state == SketchState::Off) SetState(SketchState::WaitingForPlane);
}

// The pen, clicks and sketch are cleared before the events go out, so listeners find nothing left
// of the old sketch. An edit already posted carries its own index and may still be stored, but its
// reply no longer matches _active and does not bring _sketch back.
void MTSketchEditor::StopSketching() {
  _clicks.clear();
  HideDrawingTip();
  _pen.reset();
  _sketch.reset();
  SetActive(std::nullopt);
  SetState(SketchState::Off);
}

// A new pen discards the clicks made with the old one, because they would count towards a
// different shape. Choosing a pen while sketching is off also starts the wait for a plane.
// Clearing the pen leaves the state as it is.
void MTSketchEditor::SetPen(std::optional<SketchPen> pen) {
  if (pen == _pen) return;
  _pen = pen;
  _clicks.clear();
  HideDrawingTip();
  if (pen) BeginSketching();
}

// The face is captured by value and turned into a plane on the worker, against the document as it
// is when the job runs.
void MTSketchEditor::SketchOnFace(const MTSelectedPart& face) {
  Begin([face](const Handle(TDocStd_Document)& document) { return PlaneOfFace(document, face); });
}

void MTSketchEditor::SketchOnPlane(const gp_Ax3& plane) {
  Begin([plane](const Handle(TDocStd_Document)&) { return std::optional<gp_Ax3>(plane); });
}

// Puts the plane level on the top of the box around all bodies, centred over it. Bodies filling 0
// to 10, 0 to 20 and 0 to 5 give the origin (5, 10, 5), apart from the small tolerance the box
// carries. With no bodies the box is void and the default XY plane at the origin is used.
void MTSketchEditor::SketchOnTopOfDesign() {
  Begin([](const Handle(TDocStd_Document)& document) {
    Bnd_Box box;
    ForEachDesignBody(document, [&](const TDF_Label&, const TopoDS_Shape& body) { BRepBndLib::Add(body, box); });
    if (box.IsVoid()) return std::optional<gp_Ax3>(gp_Ax3());
    double x0, y0, z0, x1, y1, z1;
    box.Get(x0, y0, z0, x1, y1, z1);
    return std::optional<gp_Ax3>(gp_Ax3(gp_Pnt((x0 + x1) / 2, (y0 + y1) / 2, z1), gp::DZ(), gp::DX()));
  });
}

// Shared path of the three ways to start a sketch. The plane function runs on the worker inside
// the document change, and an empty result means there is no plane to draw on. The new sketch
// becomes the active one only in the reply.
void MTSketchEditor::Begin(std::function<std::optional<gp_Ax3>(const Handle(TDocStd_Document)&)> plane) {
  const auto session = _session.lock();
  if (!session) return;
  session->worker->Post([weak = weak_from_this(), session = _session, plane = std::move(plane)] {
    const auto open = session.lock();
    if (!open || !open->design) return;
    std::optional<std::int32_t> index;
    std::optional<MTSketch> sketch;
    bool planar = true;
    open->ChangeAndSave([&](const Handle(TDocStd_Document)& document) {
      const auto at = plane(document);
      // The assignment does two things: it records why nothing was added, for the reply to report,
      // and it returns false as the outcome of the change.
      if (!at) return planar = false;
      sketch = MTSketch(*at);
      index = MTDesignSketches::Add(document, *sketch);
      return true;
    });
    open->FeedDesign();
    open->worker->Reply([weak, index, sketch = std::move(sketch), planar] {
      const auto self = weak.lock();
      if (!self) return;
      if (!planar) return self->Report(kNotPlanarKey);
      if (!index) return;
      // The copy is put in place before any event is raised, so that handlers of the plane name,
      // state or view events can already read it.
      self->_sketch = sketch;
      self->SetActive(index);
      self->_clicks.clear();
      self->SetState(SketchState::On);
      // Raised even when the state was On before: SetState stays silent then, and this is what
      // tells listeners that another sketch has replaced the shown one.
      self->SketchChanged.Raise();
      if (sketch) self->ViewToPlaneRequested.Raise(sketch->Plane());
    });
  });
}

void MTSketchEditor::Click(const gp_Pnt& point) {
  if (_state != SketchState::On || !_pen || !_sketch) return;
  const gp_Pnt2d onPlane = _sketch->OnPlane(point);
  // A point that does not project to finite coordinates would put NaN or infinity into the sketch,
  // so the click is ignored.
  if (!std::isfinite(onPlane.X()) || !std::isfinite(onPlane.Y())) return;
  const auto needed = ClicksOfPen(*_pen);
  if (IsSplinePen(*_pen)) {
    // A click on the last point again ends the spline there.
    if (_clicks.empty() || _clicks.back().Distance(onPlane) > _penOptions.SnapRadius) return _clicks.push_back(onPlane);
    FinishDrawing();
    return;
  }
  if (!needed) {
    MTDebugLogger::Logger()->info("sketch: this pen draws nothing here");
    return;
  }
  _clicks.push_back(onPlane);
  if (static_cast<std::int32_t>(_clicks.size()) < *needed) return;
  // The list is emptied before the edit is posted, so the next click starts afresh whether or not
  // this drawing succeeds.
  std::vector<gp_Pnt2d> clicks = std::exchange(_clicks, {});
  // A chaining pen keeps its last click as the start of the next piece. With a pen of two clicks,
  // A, B, C draws A to B and then B to C.
  if (PenChains(*_pen)) _clicks.push_back(clicks.back());
  Edit([pen = *_pen, clicks, options = PenOptions()](MTSketch& sketch) { return DrawWithPen(sketch, pen, clicks, options); });
}

// The preference is read anew for each drawing, so switching it takes effect on the next shape.
// Without a preference callback the stored option stands.
MTPenOptions MTSketchEditor::PenOptions() const {
  MTPenOptions options = _penOptions;
  if (_preference) options.AutoConstraints = _preference(Preference::AutoConstraints);
  return options;
}

// Returns true when a spline was in progress and has been ended, even if nothing is drawn: a
// single point makes no spline and is dropped without an edit.
bool MTSketchEditor::FinishDrawing() {
  if (_state != SketchState::On || !_pen || !IsSplinePen(*_pen) || _clicks.empty()) return false;
  std::vector<gp_Pnt2d> clicks = std::exchange(_clicks, {});
  if (clicks.size() >= 2)
    Edit([pen = *_pen, clicks, options = PenOptions()](MTSketch& sketch) { return DrawWithPen(sketch, pen, clicks, options); });
  return true;
}

// Keeps the last click for TrimPicked, which needs to know which piece of a line was meant. This
// works without a pen, and a click that does not project to finite coordinates leaves the earlier
// one in place.
void MTSketchEditor::NoteClick(const gp_Pnt& point) {
  if (!_sketch) return;
  const gp_Pnt2d onPlane = _sketch->OnPlane(point);
  if (std::isfinite(onPlane.X()) && std::isfinite(onPlane.Y())) _lastClick = onPlane;
}

// True means that a trim was posted, not that it cut anything; the outcome is known once the
// worker has run it. Entities other than lines are passed over, and false is returned if none are
// left.
bool MTSketchEditor::TrimPicked(const std::vector<MTSelectedPart>& picks) {
  const auto entities = SelectedEntities(picks);
  if (entities.empty() || !_sketch) return false;
  // The piece to cut away: where the pointer clicked, else each line's middle.
  std::vector<std::pair<std::int32_t, gp_Pnt2d>> cuts;
  for (std::int32_t e : entities) {
    const MTSketchEntity& entity = _sketch->Entities()[e];
    if (entity.Kind != MTSketchEntityKind::Line) continue;
    const gp_Pnt2d a = _sketch->Points()[entity.Points[0]], b = _sketch->Points()[entity.Points[1]];
    cuts.push_back({e, _lastClick.value_or(gp_Pnt2d((a.X() + b.X()) / 2, (a.Y() + b.Y()) / 2))});
  }
  if (cuts.empty()) return false;
  Edit([cuts](MTSketch& sketch) {
    // The last entity first: a trim renumbers those after the one it cuts.
    bool trimmed = false;
    // Trim stands left of the || so that it runs for every cut, even after an earlier one has
    // succeeded.
    for (auto it = cuts.rbegin(); it != cuts.rend(); ++it) trimmed = sketch.Trim(it->first, it->second) || trimmed;
    return trimmed;
  });
  return true;
}

// Turns a tool commit into one of three answers: not a sketch tool, a sketch tool refused with a
// message key, or a change to run. ApplyTool and PreviewTool share it, so both accept the same
// input. The change captures its inputs by value because it runs later, on the worker, on another
// copy of the sketch.
MTSketchEditor::ToolChange MTSketchEditor::ChangeOfTool(const MTToolCommit& commit) const {
  const MTToolKind kind = commit.Request.Kind;
  const bool sketchForm = commit.Request.OnSketch &&
                          (kind == MTToolKind::Offset || kind == MTToolKind::Pattern || kind == MTToolKind::Transform);
  // Symmetry belongs to sketches whatever the request says. Offset, pattern and transform count as
  // sketch tools only when the request says they act on one.
  if (kind != MTToolKind::Symmetry && !sketchForm) return {};
  ToolChange tool;
  tool.IsSketchTool = true;
  auto refuse = [&](const char* key) {
    tool.Refusal = key;
    return tool;
  };
  const std::vector<MTSelectedPart> picks = commit.Picks.empty() ? std::vector<MTSelectedPart>{} : commit.Picks.front();
  std::vector<std::int32_t> entities = SelectedEntities(picks);
  // The active sketch picked whole stands for all its entities.
  const bool whole = _active && std::any_of(picks.begin(), picks.end(), [&](const MTSelectedPart& part) {
    return part.Kind == MTBodyPartKind::Body && part.BodyId == MTDesignSketches::IdOf(*_active);
  });
  if (whole && _sketch && kind != MTToolKind::Symmetry) {
    // Replaces the picks by every entity number, so a sketch of four entities gives 0, 1, 2, 3.
    // Symmetry is left out because it depends on which line was picked last.
    entities.resize(_sketch->Entities().size());
    std::iota(entities.begin(), entities.end(), 0);
  }
  if (!_active || !_sketch || (entities.empty() && kind != MTToolKind::Symmetry)) return refuse(kInvalidPickKey);
  // A value that was not given reads as 0, which the length and count checks below then refuse.
  auto value = [&](std::size_t phase) { return phase < commit.Values.size() ? commit.Values[phase] : 0.0; };
  switch (kind) {
    case MTToolKind::Symmetry: {
      // The axis is the last line picked; the other parts are mirrored in it.
      const auto axis = std::find_if(entities.rbegin(), entities.rend(), [&](std::int32_t e) {
        return _sketch->Entities()[e].Kind == MTSketchEntityKind::Line;
      });
      if (axis == entities.rend()) return refuse(kInvalidPickKey);
      const std::int32_t line = *axis;
      // Turns the reverse iterator into a forward one on the same element, so just the axis is
      // removed. From {4, 7, 2} with 7 as the last line, {4, 2} is left to be mirrored.
      entities.erase(std::next(axis).base());
      std::vector<std::int32_t> points = SelectedPoints(picks);
      // The symmetry is tried on a copy first, so picks that cannot be mirrored are refused at
      // once instead of after a trip to the worker.
      MTSketch trial = *_sketch;
      if (!MakeSymmetric(trial, entities, points, line)) return refuse(kInvalidPickKey);
      tool.Change = [entities, points, line](MTSketch& sketch) { return MakeSymmetric(sketch, entities, points, line); };
      break;
    }
    case MTToolKind::Offset: {
      const double distance = value(0);
      // The size is checked without its sign, so a negative distance is accepted and handed on as
      // it is.
      if (!std::isfinite(distance) || std::abs(distance) < MTSketch::kMinLength) return refuse(kInvalidValueKey);
      const bool loop = commit.Request.Mode == static_cast<std::int32_t>(OffsetToolMode::Loop);
      tool.Change = [entities, distance, loop](MTSketch& sketch) { return OffsetCurves(sketch, entities, distance, loop); };
      break;
    }
    case MTToolKind::Pattern: {
      const double count = value(1), spacing = value(2);
      // The count arrives as a double and must be a whole number from 2 to 1000: 3 passes, while
      // 1, 2.5 and 1001 are refused. Checking this first also keeps the cast to an integer below
      // within range.
      if (!std::isfinite(count) || count < 2 || count != std::floor(count) || count > 1000 || !std::isfinite(spacing) ||
          std::abs(spacing) < MTSketch::kMinLength)
        return refuse(kInvalidValueKey);
      const bool circular = commit.Request.Mode == static_cast<std::int32_t>(PatternMode::Circular);
      const auto copies = static_cast<std::int32_t>(count);
      tool.Change = [entities, copies, spacing, circular](MTSketch& sketch) {
        return circular ? PatternCircular(sketch, entities, copies, spacing)
                        : PatternLinear(sketch, entities, copies, spacing);
      };
      break;
    }
    case MTToolKind::Transform: {
      const double distance = value(0);
      if (!std::isfinite(distance) || std::abs(distance) < MTSketch::kMinLength) return refuse(kInvalidValueKey);
      // Along the manipulator's last drag as it lies in the plane (the design's x before one), as
      // bodies move; along the plane's X when that drag is across the plane.
      const auto& [x, y, z] = commit.Options.MoveDirection;
      const gp_Vec drag(x, y, z);
      gp_Vec2d along(drag.Dot(gp_Vec(_sketch->Plane().XDirection())), drag.Dot(gp_Vec(_sketch->Plane().YDirection())));
      // Only the direction of the drag counts, since the length comes from the typed distance. On
      // the XY plane a drag of (0, 3, 4) becomes (0, 1), and a distance of 5 then moves by (0, 5).
      // A drag of (0, 0, 2) leaves nothing in the plane and falls back to (1, 0). The length test
      // comes first because normalizing a zero vector throws.
      along = along.Magnitude() > 1e-9 && std::isfinite(along.Magnitude()) ? along.Normalized() : gp_Vec2d(1, 0);
      const gp_Vec2d by = along * distance;
      tool.Change = [entities, by](MTSketch& sketch) { return MoveEntities(sketch, entities, by); };
      break;
    }
    default: return {};
  }
  return tool;
}

// The return value says whether the commit was a sketch tool's, not whether it worked: on false
// the callback is not called and the commit is left to the caller. The outcome goes to the
// callback, at once for a refusal and otherwise after the edit.
bool MTSketchEditor::ApplyTool(const MTToolCommit& commit, std::function<void(bool)> stored) {
  ToolChange tool = ChangeOfTool(commit);
  if (!tool.IsSketchTool) return false;
  if (tool.Refusal) {
    Report(tool.Refusal);
    stored(false);
    return true;
  }
  // A change that made nothing (an offset that came back empty) is the picks' fault; a solve that
  // failed is reported by Edit with its conflicts.
  const auto made = std::make_shared<bool>(false);
  Edit([change = std::move(tool.Change), made](MTSketch& sketch) { return *made = change(sketch); }, std::nullopt,
       [weak = weak_from_this(), made, stored = std::move(stored)](bool done) {
         if (!done && !*made)
           if (const auto self = weak.lock()) self->Report(kInvalidPickKey);
         stored(done);
       });
  return true;
}

// Shows what the tool would make without touching the document or _sketch. A refused commit
// answers with an empty shape and no error report, so half-typed values stay quiet. As in
// ApplyTool, false means that the commit is not a sketch tool's.
bool MTSketchEditor::PreviewTool(const MTToolCommit& commit, std::function<void(bool, TopoDS_Shape)> previewed) const {
  ToolChange tool = ChangeOfTool(commit);
  if (!tool.IsSketchTool) return false;
  const auto session = _session.lock();
  if (tool.Refusal || !_sketch || !session) {
    previewed(false, {});
    return true;
  }
  // A large sketch takes a while to solve: a copy of it is changed and solved on the worker, so that
  // typing a value never stalls the window; the answer comes back on the UI thread.
  session->worker->Post([session = _session, sketch = *_sketch, change = std::move(tool.Change),
                         previewed = std::move(previewed)]() mutable {
    const auto open = session.lock();
    if (!open) return;
    // Follows the same rule as Edit: a sketch without constraints needs no solving, and one that
    // cannot be solved is not shown.
    const bool shown = change(sketch) && (sketch.Constraints().empty() || SketchSolver::Solve(sketch).Okay());
    TopoDS_Compound curves;
    if (shown) {
      BRep_Builder builder;
      builder.MakeCompound(curves);
      // Regular edges go in first and construction edges after them, both in one compound.
      for (const bool construction : {false, true})
        for (const TopoDS_Edge& edge : sketch.Edges(construction)) builder.Add(curves, edge);
    }
    open->worker->Reply([shown, curves, previewed = std::move(previewed)] { previewed(shown, shown ? TopoDS_Shape(curves) : TopoDS_Shape()); });
  });
  return true;
}

// The solver runs after the constraint is added, so one that conflicts with the rest is reported
// and not stored.
void MTSketchEditor::AddConstraint(MTSketchConstraint constraint) {
  Edit([constraint](MTSketch& sketch) { return sketch.AddConstraint(constraint); });
}

void MTSketchEditor::DeleteEntities(std::vector<std::int32_t> entities) {
  if (entities.empty()) return;
  Edit([entities = std::move(entities)](MTSketch& sketch) {
    sketch.RemoveEntities(entities);
    return true;
  });
}

// Both removals share one edit, so the sketch is solved and saved once and no state in between is
// stored.
void MTSketchEditor::DeleteParts(std::vector<std::int32_t> entities, std::vector<std::int32_t> constraints) {
  if (entities.empty() && constraints.empty()) return;
  // The constraints first, while their numbers still hold.
  Edit([entities = std::move(entities), constraints = std::move(constraints)](MTSketch& sketch) {
    sketch.RemoveConstraints(constraints);
    sketch.RemoveEntities(entities);
    return true;
  });
}

void MTSketchEditor::DeleteConstraints(std::vector<std::int32_t> constraints) {
  if (constraints.empty()) return;
  Edit([constraints = std::move(constraints)](MTSketch& sketch) {
    sketch.RemoveConstraints(constraints);
    return true;
  });
}

void MTSketchEditor::SetConstruction(std::vector<std::int32_t> entities, bool construction) {
  if (entities.empty()) return;
  Edit([entities = std::move(entities), construction](MTSketch& sketch) {
    sketch.SetConstruction(entities, construction);
    return true;
  });
}

// Applies a change on the worker to the sketch as stored, not to _sketch, so edits posted in quick
// succession build on each other. If the change returns false, or the solve or the write fails,
// nothing is handed back as changed. The callback may be empty; otherwise it gets the outcome
// through a reply, or at once when there is no session or active sketch.
void MTSketchEditor::Edit(std::function<bool(MTSketch&)> change, std::optional<std::int32_t> dragged,
                          std::function<void(bool)> done) {
  const auto session = _session.lock();
  if (!session || !_active) {
    if (done) done(false);
    return;
  }
  session->worker->Post([weak = weak_from_this(), session = _session, index = *_active, change = std::move(change), dragged,
                         done = std::move(done)] {
    const auto open = session.lock();
    if (!open || !open->design) {
      // The reply needs the session's worker, so once the session itself is gone the callback is
      // not called.
      if (done && open) open->worker->Reply([done] { done(false); });
      return;
    }
    std::optional<MTSketch> changed;
    std::optional<SketchSolveResult> failed;
    open->ChangeAndSave([&](const Handle(TDocStd_Document)& document) {
      auto sketch = MTDesignSketches::Read(document, index);
      if (!sketch || !change(*sketch)) return false;
      if (!sketch->Constraints().empty()) {
        const SketchSolveResult solved = SketchSolver::Solve(*sketch, dragged);
        if (!solved.Okay()) {
          failed = solved;
          return false;
        }
      }
      if (!MTDesignSketches::Write(document, index, *sketch)) return false;
      // Set only after the write has succeeded, so its presence tells the code below that the edit
      // was stored.
      changed = std::move(sketch);
      return true;
    });
    if (changed) open->FeedDesign();
    open->worker->Reply([weak, index, changed = std::move(changed), failed = std::move(failed), done] {
      // Called before the editor is looked up, so the caller hears the outcome even if the editor
      // has been destroyed meanwhile.
      if (done) done(changed.has_value());
      const auto self = weak.lock();
      if (!self) return;
      if (failed) return self->Report(kUnsolvableKey, failed->Failed);
      // If the user stopped or went on to another sketch while the worker was busy, the result
      // stays in the document but must not replace the copy shown now. An edit of sketch 0 that
      // returns while sketch 1 is active ends here.
      if (!changed || self->_active != index) return;
      self->_sketch = changed;
      self->SketchChanged.Raise();
    });
  });
}

namespace {

// Each side of each outline a line of its own: the outlines are drawn, not constrained.
bool AddOutlines(MTSketch& sketch, const std::vector<MTTextOutline>& outlines) {
  bool added = false;
  // The modulo closes each outline: four points give the sides 0-1, 1-2, 2-3 and 3-0. AddLine
  // stands left of the || so that every side is tried, and the result is true if at least one line
  // was added.
  for (const MTTextOutline& outline : outlines)
    for (std::size_t i = 0; i < outline.size(); ++i)
      added = sketch.AddLine(outline[i], outline[(i + 1) % outline.size()]).has_value() || added;
  return added;
}

}  // namespace

// Builds the text's edges in a scratch sketch and stores nothing. It lies on the active sketch's
// plane while sketching and on the default XY plane otherwise, as text placed by AddText does.
TopoDS_Shape MTSketchEditor::TextShape(const std::vector<MTTextOutline>& outlines) const {
  MTSketch sketch(_state == SketchState::On && _sketch ? _sketch->Plane() : gp_Ax3());
  AddOutlines(sketch, outlines);
  TopoDS_Compound lines;
  BRep_Builder builder;
  builder.MakeCompound(lines);
  for (const TopoDS_Edge& edge : sketch.Edges()) builder.Add(lines, edge);
  return lines;
}

// Adds the text to the active sketch while sketching, and otherwise stores it as a new sketch on
// the default plane, which does not become active. In the second case the callback is called
// without a check and must not be empty.
void MTSketchEditor::AddText(std::vector<MTTextOutline> outlines, std::function<void(bool)> done) {
  if (_state == SketchState::On && _active)
    return Edit([outlines = std::move(outlines)](MTSketch& sketch) { return AddOutlines(sketch, outlines); },
                std::nullopt, std::move(done));
  const auto session = _session.lock();
  if (!session) return done(false);
  session->worker->Post([session = _session, outlines = std::move(outlines), done = std::move(done)] {
    const auto open = session.lock();
    if (!open) return;
    bool added = false;
    if (open->design) {
      added = open->ChangeAndSave([&](const Handle(TDocStd_Document)& document) {
        MTSketch sketch{gp_Ax3()};
        // Outlines that yield no line end the change here, before an empty sketch is added to the
        // design.
        if (!AddOutlines(sketch, outlines)) return false;
        MTDesignSketches::Add(document, sketch);
        return true;
      });
      if (added) open->FeedDesign();
    }
    open->worker->Reply([done, added] { done(added); });
  });
}

// Reads the active sketch again from the document, for when it was changed other than through
// Edit. The index is compared again in the reply, since another sketch may have become active in
// the meantime.
void MTSketchEditor::Refresh() {
  const auto session = _session.lock();
  if (!session || !_active) return;
  session->worker->Post([weak = weak_from_this(), session = _session, index = *_active] {
    const auto open = session.lock();
    if (!open) return;
    std::optional<MTSketch> sketch = open->design ? MTDesignSketches::Read(open->design->document, index) : std::nullopt;
    open->worker->Reply([weak, index, sketch = std::move(sketch)] {
      const auto self = weak.lock();
      if (!self || self->_active != index) return;
      self->_sketch = sketch;
      if (!sketch) {
        // The sketch itself was taken back: a plane is chosen again.
        self->SetActive(std::nullopt);
        // The clicks belonged to the sketch that is gone, so they are dropped, while the pen is
        // kept for the plane chosen next.
        self->_clicks.clear();
        if (self->_state == SketchState::On) self->SetState(SketchState::WaitingForPlane);
      }
      self->SketchChanged.Raise();
    });
  });
}

void MTSketchEditor::Report(const char* key, std::vector<std::int32_t> failed) {
  if (_reportError) _reportError(key, std::move(failed));
}

// ---- the selection

std::vector<std::int32_t> MTSketchEditor::SelectedEntities(const std::vector<MTSelectedPart>& selection) const {
  std::vector<std::int32_t> entities;
  if (!_active || !_sketch) return entities;
  const std::string id = MTDesignSketches::IdOf(*_active);
  // The order of the picks is kept, and ChangeOfTool relies on it to take the last line picked as
  // the axis. Parts of other bodies are skipped, as are edges that belong to no entity.
  for (const MTSelectedPart& part : selection)
    if (part.BodyId == id && part.Kind == MTBodyPartKind::Edge)
      if (const auto entity = _sketch->EntityOfEdge(part.Index)) entities.push_back(*entity);
  return entities;
}

std::vector<std::int32_t> MTSketchEditor::SelectedPoints(const std::vector<MTSelectedPart>& selection) const {
  std::vector<std::int32_t> points;
  if (!_active || !_sketch) return points;
  const std::string id = MTDesignSketches::IdOf(*_active);
  for (const MTSelectedPart& part : selection)
    if (part.BodyId == id && part.Kind == MTBodyPartKind::Vertex)
      if (const auto point = _sketch->PointOfVertex(part.Index)) points.push_back(*point);
  return points;
}

// A picked constraint carries its own number, which may be out of date after an edit, so it is
// checked against the present count. With three constraints, 0 to 2 are kept and 3 is dropped.
std::vector<std::int32_t> MTSketchEditor::PickedConstraints(const std::vector<MTSelectedPart>& selection) const {
  std::vector<std::int32_t> constraints;
  if (!_active || !_sketch) return constraints;
  const std::string id = MTDesignSketches::IdOf(*_active);
  const auto count = static_cast<std::int32_t>(_sketch->Constraints().size());
  for (const MTSelectedPart& part : selection)
    if (part.BodyId == id && part.Kind == MTBodyPartKind::Constraint && part.Index >= 0 && part.Index < count)
      constraints.push_back(part.Index);
  return constraints;
}

// Constraints picked directly win over those that merely touch the selected curves and points,
// which are used only when none was picked.
std::vector<std::int32_t> MTSketchEditor::SelectedConstraints(const std::vector<MTSelectedPart>& selection) const {
  if (auto picked = PickedConstraints(selection); !picked.empty()) return picked;
  return ConstraintsOn(selection);
}

std::vector<MTConstraintGlyph> MTSketchEditor::ShownConstraintGlyphs(const std::vector<MTSelectedPart>& selection,
                                                                     Unit unit) const {
  if (_state != SketchState::On || !_sketch) return {};
  std::vector<MTConstraintGlyph> glyphs = ConstraintGlyphsOf(*_sketch, unit);
  // Unless all are shown, those of the selection: on its curves and points, or picked themselves.
  if (_preference && _preference(Preference::ShowAllConstraints)) return glyphs;
  // Here the two sources are joined, unlike in SelectedConstraints, where the picked ones hide the
  // others. The set keeps one entry for a constraint found both ways.
  std::set<std::int32_t> shown;
  for (std::int32_t c : ConstraintsOn(selection)) shown.insert(c);
  for (std::int32_t c : PickedConstraints(selection)) shown.insert(c);
  std::erase_if(glyphs, [&](const MTConstraintGlyph& glyph) { return !shown.contains(glyph.Constraint); });
  return glyphs;
}

std::vector<std::int32_t> MTSketchEditor::ConstraintsOn(const std::vector<MTSelectedPart>& selection) const {
  std::vector<std::int32_t> constraints;
  if (!_sketch) return constraints;
  const auto entities = SelectedEntities(selection);
  std::set<std::int32_t> points;
  for (std::int32_t p : SelectedPoints(selection)) points.insert(p);
  // Selecting a curve also brings in constraints on its points. Unused slots hold -1 and must stay
  // out of the set: constraints without points hold -1 there too, and would all seem to match.
  for (std::int32_t e : entities)
    for (std::int32_t p : _sketch->Entities()[e].Points)
      if (p >= 0) points.insert(p);
  for (std::size_t c = 0; c < _sketch->Constraints().size(); ++c) {
    const MTSketchConstraint& constraint = _sketch->Constraints()[c];
    const bool on = points.contains(constraint.Points[0]) || points.contains(constraint.Points[1]) ||
                    std::find(entities.begin(), entities.end(), constraint.Entities[0]) != entities.end() ||
                    std::find(entities.begin(), entities.end(), constraint.Entities[1]) != entities.end();
    if (on) constraints.push_back(static_cast<std::int32_t>(c));
  }
  return constraints;
}

// Takes away just the coincident constraints at the selected points and leaves the points
// themselves. False means there was nothing to separate and no edit was posted.
bool MTSketchEditor::Disconnect(const std::vector<MTSelectedPart>& selection) {
  const auto points = SelectedPoints(selection);
  if (points.empty() || !_sketch) return false;
  std::vector<std::int32_t> joins;
  for (std::size_t c = 0; c < _sketch->Constraints().size(); ++c) {
    const MTSketchConstraint& constraint = _sketch->Constraints()[c];
    if (constraint.Kind != CKind::Coincident) continue;
    for (std::int32_t p : points)
      if (constraint.Points[0] == p || constraint.Points[1] == p) {
        joins.push_back(static_cast<std::int32_t>(c));
        // One match is enough; without the break, a constraint between two selected points would
        // be listed twice.
        break;
      }
  }
  if (joins.empty()) return false;
  DeleteConstraints(std::move(joins));
  return true;
}

// Decides by the number and kinds of the selected parts what can be offered. AddConstraintOfKind
// checks against this answer before it indexes the same lists, so a flag returned here promises
// that the parts it needs are there.
ConstraintTypeFlags MTSketchEditor::ApplicableConstraints(const std::vector<MTSelectedPart>& selection) const {
  const auto entities = SelectedEntities(selection);
  const auto points = SelectedPoints(selection);
  if (!_sketch) return ConstraintTypeFlags::None;
  const auto lines = std::count_if(entities.begin(), entities.end(), [&](std::int32_t e) {
    return _sketch->Entities()[e].Kind == MTSketchEntityKind::Line;
  });
  const auto kind = [&](std::int32_t e) { return _sketch->Entities()[e].Kind; };
  // What can be mirrored in a line picked next: two points, a line or spline in itself, two curves
  // of one kind (two splines of as many points).
  const auto spline = [&](std::int32_t e) {
    return kind(e) == MTSketchEntityKind::ControlSpline || kind(e) == MTSketchEntityKind::FitSpline;
  };
  const auto pair = [&] {
    const MTSketchEntity &a = _sketch->Entities()[entities[0]], &b = _sketch->Entities()[entities[1]];
    // Testing the first entity for a spline is enough, because the kinds have already been found
    // equal.
    return a.Kind == b.Kind && a.Kind != MTSketchEntityKind::Point && (!spline(entities[0]) || a.Poles.size() == b.Poles.size());
  };
  const bool mirrors = (entities.empty() && points.size() == 2) ||
                       (points.empty() && entities.size() == 1 && (lines == 1 || spline(entities[0]))) ||
                       (points.empty() && entities.size() == 2 && pair());
  const ConstraintTypeFlags symmetry = mirrors ? ConstraintTypeFlags::Symmetry : ConstraintTypeFlags::None;
  if (entities.empty() && points.size() == 2) return ConstraintTypeFlags::Coincident | symmetry;
  if (points.size() == 1 && lines == 1 && entities.size() == 1) {
    // The line's own end cannot be its middle.
    const auto& ends = _sketch->Entities()[entities[0]].Points;
    const gp_Pnt2d& point = _sketch->Points()[points[0]];
    // Compares positions, not point numbers, so a separate point lying on the line's end is ruled
    // out as well.
    const bool atEnd = point.Distance(_sketch->Points()[ends[0]]) < 1e-6 || point.Distance(_sketch->Points()[ends[1]]) < 1e-6;
    return atEnd ? ConstraintTypeFlags::None : ConstraintTypeFlags::Midpoint;
  }
  if (points.empty() && lines == 1 && entities.size() == 1) return ConstraintTypeFlags::HorizontalVertical | symmetry;
  if (points.empty() && lines == 2 && entities.size() == 2)
    return ConstraintTypeFlags::Parallel | ConstraintTypeFlags::Perpendicular | ConstraintTypeFlags::Equal | symmetry;
  // With a point among the picks symmetry is already None here, so mixed selections get nothing.
  // Past this line there are exactly two entities, not both lines.
  if (!points.empty() || entities.size() != 2) return symmetry;
  const auto centred = [&](std::int32_t e) {
    return kind(e) == MTSketchEntityKind::Circle || kind(e) == MTSketchEntityKind::Arc || kind(e) == MTSketchEntityKind::Ellipse;
  };
  ConstraintTypeFlags flags = centred(entities[0]) && centred(entities[1]) ? ConstraintTypeFlags::Concentric | symmetry : symmetry;
  if (TangentPair(entities)) flags = flags | ConstraintTypeFlags::Tangent;
  return flags;
}

// Finds the arc and its neighbour for a tangent constraint, arc first whatever the order of the
// picks. They must already meet at an end; two curves that merely pass near each other do not
// qualify.
std::optional<std::pair<std::int32_t, std::int32_t>> MTSketchEditor::TangentPair(const std::vector<std::int32_t>& entities) const {
  if (!_sketch || entities.size() != 2) return std::nullopt;
  const auto& all = _sketch->Entities();
  // The arc first; a line or an arc beside it, one of whose ends lies on one of the arc's.
  std::int32_t arc = entities[0], other = entities[1];
  if (all[arc].Kind != MTSketchEntityKind::Arc) std::swap(arc, other);
  if (all[arc].Kind != MTSketchEntityKind::Arc ||
      (all[other].Kind != MTSketchEntityKind::Line && all[other].Kind != MTSketchEntityKind::Arc))
    return std::nullopt;
  // An arc keeps its ends in slots 1 and 2, a line in 0 and 1. A line with points {0, 1} and an
  // arc with {5, 1, 3} share point 1, so their distance there is 0 and the pair is found.
  const auto ends = [&](std::int32_t e) {
    const auto& p = all[e].Points;
    return all[e].Kind == MTSketchEntityKind::Arc ? std::array<std::int32_t, 2>{p[1], p[2]}
                                                   : std::array<std::int32_t, 2>{p[0], p[1]};
  };
  for (std::int32_t a : ends(arc))
    for (std::int32_t b : ends(other))
      if (_sketch->Points()[a].Distance(_sketch->Points()[b]) < 1e-6) return std::pair{arc, other};
  return std::nullopt;
}

// The actions of all selected parts are added together, so a mixed selection can offer opposites:
// one locked and one free point give both Unlock and Lock.
SketchPlaneActionTypeFlags MTSketchEditor::ApplicableActions(const std::vector<MTSelectedPart>& selection) const {
  SketchPlaneActionTypeFlags actions = SketchPlaneActionTypeFlags::None;
  if (!_sketch) return actions;
  for (std::int32_t e : SelectedEntities(selection))
    actions = actions | (_sketch->Entities()[e].Construction ? SketchPlaneActionTypeFlags::MakeRegular
                                                              : SketchPlaneActionTypeFlags::MakeConstruction);
  for (std::int32_t p : SelectedPoints(selection)) {
    bool locked = false, joined = false;
    for (const MTSketchConstraint& c : _sketch->Constraints()) {
      locked = locked || (c.Kind == CKind::Fixed && c.Points[0] == p);
      joined = joined || (c.Kind == CKind::Coincident && (c.Points[0] == p || c.Points[1] == p));
    }
    actions = actions | (locked ? SketchPlaneActionTypeFlags::Unlock : SketchPlaneActionTypeFlags::Lock);
    if (joined) actions = actions | SketchPlaneActionTypeFlags::Disconnect;
  }
  return actions;
}

// Expects a single flag, since the switch matches no combination. True means the constraint was
// posted; whether it can be solved shows later, in Edit.
bool MTSketchEditor::AddConstraintOfKind(ConstraintTypeFlags kind, const std::vector<MTSelectedPart>& selection) {
  if (!_sketch || !HasFlag(ApplicableConstraints(selection), kind)) return false;
  const auto entities = SelectedEntities(selection);
  const auto points = SelectedPoints(selection);
  MTSketchConstraint constraint;
  switch (kind) {
    case ConstraintTypeFlags::Coincident: constraint = {CKind::Coincident, {points[0], points[1]}, {-1, -1}, 0}; break;
    case ConstraintTypeFlags::HorizontalVertical: {
      const auto& ends = _sketch->Entities()[entities[0]].Points;
      const gp_Vec2d along(_sketch->Points()[ends[0]], _sketch->Points()[ends[1]]);
      // Takes the axis the line is already closer to, so the solver has the least to turn. A line
      // running (5, 2) becomes horizontal, one running (1, 4) vertical, and an exact diagonal
      // horizontal because of the >=.
      constraint = {std::abs(along.X()) >= std::abs(along.Y()) ? CKind::Horizontal : CKind::Vertical, {-1, -1},
                    {entities[0], -1}, 0};
      break;
    }
    case ConstraintTypeFlags::Parallel: constraint = {CKind::Parallel, {-1, -1}, {entities[0], entities[1]}, 0}; break;
    case ConstraintTypeFlags::Perpendicular:
      constraint = {CKind::Perpendicular, {-1, -1}, {entities[0], entities[1]}, 0};
      break;
    case ConstraintTypeFlags::Equal: constraint = {CKind::Equal, {-1, -1}, {entities[0], entities[1]}, 0}; break;
    case ConstraintTypeFlags::Concentric:
      constraint = {CKind::Concentric, {-1, -1}, {entities[0], entities[1]}, 0};
      break;
    case ConstraintTypeFlags::Midpoint: constraint = {CKind::Midpoint, {points[0], -1}, {entities[0], -1}, 0}; break;
    case ConstraintTypeFlags::Tangent: {
      // The pair exists here: ApplicableConstraints offers Tangent only after this same search has
      // succeeded on the same entities.
      const auto pair = TangentPair(entities);
      constraint = {CKind::Tangent, {-1, -1}, {pair->first, pair->second}, 0};
      break;
    }
    // Symmetry ends here although it can be applicable, because it needs an axis line picked as
    // well; ChangeOfTool builds it.
    default: return false;
  }
  AddConstraint(constraint);
  return true;
}

// Fixes or frees the selected points in one edit. The existing locks are looked up in the stored
// sketch on the worker, so their numbers are right at the moment they are removed.
bool MTSketchEditor::Lock(const std::vector<MTSelectedPart>& selection, bool lock) {
  const auto points = SelectedPoints(selection);
  if (points.empty()) return false;
  Edit([points, lock](MTSketch& sketch) {
    std::vector<std::int32_t> unlocked;
    std::set<std::int32_t> fixed;
    for (std::size_t c = 0; c < sketch.Constraints().size(); ++c) {
      const MTSketchConstraint& constraint = sketch.Constraints()[c];
      if (constraint.Kind != CKind::Fixed) continue;
      fixed.insert(constraint.Points[0]);
      if (std::find(points.begin(), points.end(), constraint.Points[0]) != points.end())
        unlocked.push_back(static_cast<std::int32_t>(c));
    }
    if (!lock) {
      sketch.RemoveConstraints(unlocked);
      return !unlocked.empty();
    }
    bool added = false;
    // Points already fixed are skipped: with a lock on 2, locking 2 and 5 adds one for 5 alone. If
    // all were locked before, the change returns false and nothing is written.
    for (std::int32_t p : points)
      if (!fixed.contains(p)) added = sketch.AddConstraint({CKind::Fixed, {p, -1}, {-1, -1}, 0}) || added;
    return added;
  });
  return true;
}

}  // namespace ModelCore

namespace ModelCore {

// Counts construction curves too and leaves out point entities: two lines, a circle and a lone
// point give 3.
std::size_t MTSketchEditor::ActiveSketchCurveCount() const {
  if (!_sketch) return 0;
  std::size_t curves = 0;
  for (const MTSketchEntity& entity : _sketch->Entities())
    if (entity.Kind != MTSketchEntityKind::Point) ++curves;
  return curves;
}

}  // namespace ModelCore
