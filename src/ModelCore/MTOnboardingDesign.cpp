/*
 * Carries out tutorial steps on the open design and reports back what the user did there.
 * Subscribe turns the editor's camera, selection, tool and sketch events into ViewChanged,
 * SketchExtruded and VisualizationBegan. SketchExtruded is reached in two ways: BeginExtrude waits
 * for a pick, finishes the tool and raises it once the commit is stored and the tool has ended,
 * while Extrude runs the operation directly and raises it from the outcome. The controller is held
 * weakly, so calls made after it is gone change nothing in the editor.
 */
#include "ModelCore/MTOnboardingDesign.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <numbers>
#include <set>

#include <TopExp.hxx>
#include <TopTools_IndexedMapOfShape.hxx>
#include <gp.hxx>
#include <gp_Ax1.hxx>
#include <gp_Ax3.hxx>
#include <gp_Trsf.hxx>
#include <gp_Vec.hxx>

#include "ModelCore/MTEditorController.h"
#include "ModelCore/MTToolsController.h"
#include "ModelCore/Sketch/MTSketch.h"
#include "ModelCore/Sketch/MTSketchEditor.h"

namespace ModelCore {

namespace {

// Solved sketches put joined ends together far closer than this, in millimetres.
constexpr double kSamePoint = 1e-6;
constexpr double kRightAngle = 1e-6;  // |cos| of the angle between two sides

// A straight line by its two ends, in sketch coordinates; which end is `a` depends only on how it
// was drawn.
struct Side {
  gp_Pnt2d a, b;
};

// Scaling the tolerance by both lengths tests the cosine without dividing. Sides of 60 and 40 may
// have a dot product of up to 0.0024, and a zero-length side passes against any other.
bool Perpendicular(const Side& s, const Side& t) {
  const gp_Vec2d u(s.a, s.b), v(t.a, t.b);
  return std::abs(u.Dot(v)) <= kRightAngle * u.Magnitude() * v.Magnitude();
}

// The end of `side` that is not at `from`; none when neither end is there.
std::optional<gp_Pnt2d> OtherEnd(const Side& side, const gp_Pnt2d& from) {
  if (side.a.Distance(from) <= kSamePoint) return side.b;
  if (side.b.Distance(from) <= kSamePoint) return side.a;
  return std::nullopt;
}

// Four sides, each joined end to end with the next at a right angle, back to where they began.
bool HasRectangle(const std::vector<Side>& sides) {
  const std::size_t n = sides.size();
  // Each side is tried as the start, so a rectangle is found among unrelated lines too. Walking
  // from `b` alone is enough, because a closed loop passes through both ends of its first side.
  for (std::size_t first = 0; first < n; ++first) {
    // Walks from the first side's end; `used` holds the sides walked.
    std::function<bool(std::size_t, const gp_Pnt2d&, std::vector<std::size_t>&)> walk =
        [&](std::size_t last, const gp_Pnt2d& at, std::vector<std::size_t>& used) {
          // The fourth side has to come back to the first side's free end and meet it at a right
          // angle, which closes the loop and checks the last corner.
          if (used.size() == 4) return at.Distance(sides[first].a) <= kSamePoint && Perpendicular(sides[last], sides[first]);
          for (std::size_t next = 0; next < n; ++next) {
            if (std::find(used.begin(), used.end(), next) != used.end() || !Perpendicular(sides[last], sides[next])) continue;
            const auto end = OtherEnd(sides[next], at);
            if (!end) continue;
            used.push_back(next);
            if (walk(next, *end, used)) return true;
            // Dead end: the side is freed again so that another branch can use it.
            used.pop_back();
          }
          return false;
        };
    std::vector<std::size_t> used{first};
    if (walk(first, sides[first].b, used)) return true;
  }
  return false;
}

}  // namespace

// The order of the tests decides: a rectangle wins even with a circle beside it, then any regular
// curve that is not a line makes the sketch Other, and only sketches of lines alone go on to the
// region test.
MTSketchShape ShapeOfSketch(const MTSketch& sketch) {
  std::vector<Side> sides;
  bool other = false;
  for (const MTSketchEntity& entity : sketch.Entities()) {
    // Construction geometry and loose points bound no region, so they neither make nor spoil the
    // rectangle.
    if (entity.Construction || entity.Kind == MTSketchEntityKind::Point) continue;
    if (entity.Kind != MTSketchEntityKind::Line) {
      other = true;
      continue;
    }
    sides.push_back({sketch.Points()[entity.Points[0]], sketch.Points()[entity.Points[1]]});
  }
  if (HasRectangle(sides)) return MTSketchShape::Rectangle;
  if (other) return MTSketchShape::Other;
  if (sides.empty()) return MTSketchShape::Nothing;
  // Lines that close a shape of their own (a triangle, a rectangle turned by its drawing) are not
  // the rectangle; open ones may become it.
  TopTools_IndexedMapOfShape regions;
  TopExp::MapShapes(sketch.Regions(), TopAbs_FACE, regions);
  return regions.IsEmpty() ? MTSketchShape::Unfinished : MTSketchShape::Other;
}

// Shared ownership from the start is what lets Extrude call weak_from_this. The constructor is
// private, so std::make_shared cannot be used here.
std::shared_ptr<MTOnboardingDesign> MTOnboardingDesign::Create(const std::shared_ptr<MTEditorController>& controller) {
  std::shared_ptr<MTOnboardingDesign> design(new MTOnboardingDesign(controller));
  design->Subscribe();
  return design;
}

// The handlers capture a bare `this`; their subscriptions are kept in the last member, which is
// destroyed before the state the handlers use.
void MTOnboardingDesign::Subscribe() {
  const auto controller = _controller.lock();
  if (!controller) return;
  const auto model = std::dynamic_pointer_cast<MTModelEditor>(controller->GetModelEditor());
  if (model)
    _subscriptions.push_back(model->CameraController()->CameraStateChanged.Subscribe([this] { ViewChanged.Raise(); }));
  if (model && model->GetSelection())
    _subscriptions.push_back(model->GetSelection()->Changed.Subscribe([this] { OnSelectionChanged(); }));
  if (const auto tools = std::dynamic_pointer_cast<MTToolsController>(controller->ToolsController()))
    _subscriptions.push_back(tools->ToolsChanged.Subscribe([this] { OnToolsChanged(); }));
  _subscriptions.push_back(controller->ToolCommitStored.Subscribe([this](const MTToolCommit& commit) {
    // Commits of other tools, or without picks, cannot be the extrusion waited for.
    if (commit.Request.Kind != MTToolKind::Extrude || commit.Picks.empty()) return;
    for (const MTSelectedPart& pick : commit.Picks.front()) {
      const auto sketch = pick.Kind == MTBodyPartKind::Face ? MTDesignSketches::IndexOf(pick.BodyId) : std::nullopt;
      if (!sketch) continue;
      // Cleared before anything else is told, so that a later change of selection does not try to
      // finish the tool again.
      _extruding.reset();
      _extruded = sketch;
      // The tool may have ended inside the store; otherwise its end follows.
      OnToolsChanged();
      return;
    }
  }));
  // Remembers the plane while the sketch is active, because BeginExtrude needs it after the sketch
  // has been closed. Each change overwrites the entry, so the latest plane is kept.
  _subscriptions.push_back(controller->SketchEditor()->SketchChanged.Subscribe([this] {
    const auto alive = _controller.lock();
    const auto& sketches = alive ? alive->SketchEditor() : nullptr;
    if (!sketches || !sketches->ActiveSketch() || !sketches->Sketch()) return;
    const gp_Ax3& plane = sketches->Sketch()->Plane();
    const gp_Pnt& at = plane.Location();
    const gp_Dir &normal = plane.Direction(), &x = plane.XDirection();
    _planes[*sketches->ActiveSketch()] = {at.X(), at.Y(), at.Z(), normal.X(), normal.Y(), normal.Z(), x.X(), x.Y(), x.Z()};
  }));
  _subscriptions.push_back(controller->SketchEditor()->SketchStateChanged.Subscribe([this](SketchState state) {
    // States other than On leave the wish standing. On takes it back before drawing, so one
    // request draws one rectangle.
    if (state != SketchState::On || !std::exchange(_rectangleWanted, false)) return;
    DrawRectangle();
  }));
}

std::optional<std::array<double, 3>> MTOnboardingDesign::ViewDirection() const {
  const auto controller = _controller.lock();
  const auto model = controller ? std::dynamic_pointer_cast<MTModelEditor>(controller->GetModelEditor()) : nullptr;
  const auto camera = model ? model->CameraController()->CameraState() : std::nullopt;
  if (!camera) return std::nullopt;
  gp_Vec sight(gp_Pnt(camera->Centre[0], camera->Centre[1], camera->Centre[2]),
               gp_Pnt(camera->Eye[0], camera->Eye[1], camera->Eye[2]));
  // An eye lying on the centre has no direction, and a zero vector cannot be normalised.
  if (sight.Magnitude() <= 0) return std::nullopt;
  sight.Normalize();
  return std::array<double, 3>{sight.X(), sight.Y(), sight.Z()};
}

void MTOnboardingDesign::ResetView() {
  const auto controller = _controller.lock();
  if (const auto model = controller ? std::dynamic_pointer_cast<MTModelEditor>(controller->GetModelEditor()) : nullptr)
    model->ResetToDefaultView();
}

void MTOnboardingDesign::TurnView(double degrees) {
  const auto controller = _controller.lock();
  const auto model = controller ? std::dynamic_pointer_cast<MTModelEditor>(controller->GetModelEditor()) : nullptr;
  const auto camera = model ? model->CameraController()->CameraState() : std::nullopt;
  if (!camera) return;
  // Round the design's vertical through the camera's centre, as an orbit across the view does.
  gp_Trsf turn;
  // With the centre at the origin, 90 degrees takes an eye at (100, 0, 50) to (0, 100, 50): its
  // height and distance stay the same.
  turn.SetRotation(gp_Ax1(gp_Pnt(camera->Centre[0], camera->Centre[1], camera->Centre[2]), gp::DZ()),
                   degrees * std::numbers::pi / 180);
  const gp_Pnt eye = gp_Pnt(camera->Eye[0], camera->Eye[1], camera->Eye[2]).Transformed(turn);
  // The up vector turns along with the eye; left as it was, the view would roll or lose its
  // upright.
  const gp_Vec up = gp_Vec(camera->Up[0], camera->Up[1], camera->Up[2]).Transformed(turn);
  // Starting from a copy keeps the centre and whatever else the state holds.
  MTCameraState turned = *camera;
  turned.Eye = {eye.X(), eye.Y(), eye.Z()};
  turned.Up = {up.X(), up.Y(), up.Z()};
  model->CameraController()->LoadSerialization(turned.ToText(), nullptr);
}

MTSketchShape MTOnboardingDesign::ActiveSketchShape() const {
  const auto controller = _controller.lock();
  const auto& sketch = controller ? controller->SketchEditor()->Sketch() : std::nullopt;
  return sketch ? ShapeOfSketch(*sketch) : MTSketchShape::Nothing;
}

std::optional<std::int32_t> MTOnboardingDesign::ActiveSketch() const {
  const auto controller = _controller.lock();
  return controller ? controller->SketchEditor()->ActiveSketch() : std::nullopt;
}

void MTOnboardingDesign::DrawRectangle() {
  const auto controller = _controller.lock();
  if (!controller) return;
  const auto& sketches = controller->SketchEditor();
  // Without a sketch on a plane the work is split in two: the wish is noted, a sketch is asked
  // for, and the SketchStateChanged handler calls back here once the state is On. The wish is set
  // before the request, so a state change raised during the call finds it.
  if (sketches->State() != SketchState::On || !sketches->Sketch()) {
    // Drawn once the new sketch is on its plane.
    _rectangleWanted = true;
    return sketches->SketchOnTopOfDesign();
  }
  sketches->Edit([](MTSketch& sketch) {
    return sketch
        .AddRectangle(gp_Pnt2d(-kRectangleHalfWidth, -kRectangleHalfHeight), gp_Pnt2d(kRectangleHalfWidth, kRectangleHalfHeight))
        .has_value();
  });
}

void MTOnboardingDesign::StopSketching() {
  // A rectangle still waiting for its plane is dropped, or it would turn up in the next sketch the
  // user opens.
  _rectangleWanted = false;
  const auto controller = _controller.lock();
  // The button also starts a sketch when none is open, hence the check first.
  if (controller && controller->SketchEditor()->IsSketching()) controller->SketchEditor()->OnSketchButtonPressed();
}

void MTOnboardingDesign::BeginExtrude(std::int32_t sketch) {
  const auto controller = _controller.lock();
  if (!controller) return;
  // Set before the tool begins, so that a pick made as soon as it runs is recognised; an extrusion
  // left over from an earlier run is forgotten.
  _extruding = sketch;
  _extruded.reset();
  // A sketch whose plane was not recorded still gets the tool, only without the turn of the view.
  if (const auto found = _planes.find(sketch); found != _planes.end()) {
    const auto& p = found->second;
    controller->SketchEditor()->ViewToPlaneRequested.Raise(
        gp_Ax3(gp_Pnt(p[0], p[1], p[2]), gp_Dir(p[3], p[4], p[5]), gp_Dir(p[6], p[7], p[8])));
  }
  controller->ToolsController()->BeginTool({MTToolKind::Extrude}, std::nullopt);
}

void MTOnboardingDesign::Extrude(std::int32_t sketch) {
  const auto controller = _controller.lock();
  if (!controller) return;
  // Also clears `_extruding`, so selection changes during the operation are not taken for the
  // user's pick.
  DismissTool();
  MTFaceMoveInput extrusion{MTFaceMoveKind::Extrude, {{MTDesignSketches::IdOf(sketch), TopAbs_FACE, 1}}, kExtrusion};
  // The outcome may come after this object is gone, hence the weak pointer. An operation that did
  // not succeed raises nothing.
  controller->ConfirmOperation(std::move(extrusion), nullptr,
                               [weak = weak_from_this(), sketch](const MTOperationOutcome& outcome) {
                                 const auto self = weak.lock();
                                 if (self && outcome.Done()) self->SketchExtruded.Raise(sketch);
                               });
}

void MTOnboardingDesign::DismissTool() {
  // Comes before the dismissal, so that a selection change caused by it cannot finish the tool and
  // extrude after all.
  _extruding.reset();
  const auto controller = _controller.lock();
  if (!controller) return;
  const auto tools = std::dynamic_pointer_cast<MTToolsController>(controller->ToolsController());
  if (tools && tools->IsToolRunning()) tools->DismissToolBasedOnModality(ToolModality::Modal);
}

void MTOnboardingDesign::BeginVisualization() {
  if (const auto controller = _controller.lock()) controller->GoToVisualization();
}

void MTOnboardingDesign::MarkUndo() {
  if (const auto controller = _controller.lock()) _undoMark = controller->MarkUndo();
}

void MTOnboardingDesign::UndoToMark() {
  // Otherwise a rectangle asked for in the step being undone could still be drawn afterwards.
  _rectangleWanted = false;
  if (const auto controller = _controller.lock()) controller->UndoTo(_undoMark);
}

void MTOnboardingDesign::OnSelectionChanged() {
  if (!_extruding) return;
  const auto controller = _controller.lock();
  const auto model = controller ? controller->GetModelEditor() : nullptr;
  const auto selection = model ? model->GetSelection() : nullptr;
  // The empty case has to leave here: all_of is true for no parts, and clearing the selection
  // would then finish the tool.
  if (!selection || selection->Parts().empty()) return;
  const std::string id = MTDesignSketches::IdOf(*_extruding);
  // One part from elsewhere is enough to leave the tool running and waiting.
  const bool regions = std::all_of(selection->Parts().begin(), selection->Parts().end(), [&](const MTSelectedPart& part) {
    return part.Kind == MTBodyPartKind::Face && part.BodyId == id;
  });
  // The tool has taken the pick already (it hears the selection first): a tap extrudes.
  if (regions) controller->ToolsController()->FinishToolBasedOnModality(ToolModality::Modal);
}

void MTOnboardingDesign::OnToolsChanged() {
  const auto controller = _controller.lock();
  const auto tools = controller ? std::dynamic_pointer_cast<MTToolsController>(controller->ToolsController()) : nullptr;
  if (!tools) return;
  // Both conditions are needed since the commit and the tool's end may come in either order;
  // whichever is last gets through.
  if (_extruded && !tools->IsToolRunning()) {
    // The region picked is gone into the body: nothing is left selected.
    if (const auto selection = controller->GetModelEditor()->GetSelection()) selection->Clear();
    // The value is taken out before the event is raised, so a tool change caused by a listener
    // does not announce the same extrusion twice.
    SketchExtruded.Raise(*std::exchange(_extruded, std::nullopt));
  }
  const bool visualizing = tools->MainTool() && tools->MainTool()->Request().Kind == MTToolKind::Visualization;
  // Raises on the change from not visualizing to visualizing only. Further tool changes find the
  // flag already true, and it falls back once the main tool is another or none, so the next start
  // is announced again.
  if (visualizing && !std::exchange(_visualizing, true)) VisualizationBegan.Raise();
  if (!visualizing) _visualizing = false;
}

}  // namespace ModelCore
