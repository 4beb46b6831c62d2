#pragma once
// Sketching in the open design: the sketch state, the active sketch and its pen, and each change of
// the sketch as one step of the design. UI thread; the sketch is read, changed, solved and
// written on the editor's worker, so that the design's document is touched there only.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <gp_Ax3.hxx>
#include <gp_Pnt.hxx>

#include "ModelCore/IMTSketchStateHandler.h"
#include "ModelCore/MTModellingTools.h"
#include "ModelCore/MTSelection.h"
#include "ModelCore/Preference.h"
#include "ModelCore/SketchPen.h"
#include "Platform/AppModel/Point.h"
#include "ModelCore/Sketch/MTConstraintGlyphs.h"
#include "ModelCore/Sketch/MTSketch.h"
#include "ModelCore/Sketch/MTSketchPens.h"
#include "ModelCore/Sketch/MTTextOutlines.h"
#include "ModelCore/Sketch/SketchSolver.h"

namespace ModelCore {

class MTEditorSession;

class MTSketchEditor : public IMTSketchStateHandler, public std::enable_shared_from_this<MTSketchEditor> {
public:
  explicit MTSketchEditor(std::weak_ptr<MTEditorSession> session) : _session(std::move(session)) {}

  // On or waiting for a plane.
  bool IsSketching() const override { return _state != SketchState::Off; }
  SketchState State() const { return _state; }
  // The sketch button: sketching begins, waiting for a plane; pressed again it stops.
  void OnSketchButtonPressed() override;
  // Waits for a plane unless sketching already.
  void BeginSketching();
  void StopSketching();
  void GetActiveSketchPlaneName(std::function<void(const std::string&)> callback) override;
  // "Sketch 2" for the design's second sketch; empty while no plane is chosen.
  std::string ActiveSketchPlaneName() const;

  // Sketches on a planar face of a body (a new sketch of the design, one step), or on a plane. A
  // face that is not planar, or no face, leaves the state as it is.
  void SketchOnFace(const MTSelectedPart& face);
  void SketchOnPlane(const gp_Ax3& plane);
  // Sketches facing up on the plane level with the top of the design's bodies (the ground plane
  // of an empty design), its origin above their middle.
  void SketchOnTopOfDesign();

  // The active sketch as the last change left it; none while no plane was chosen.
  std::optional<std::int32_t> ActiveSketch() const { return _active; }
  const std::optional<MTSketch>& Sketch() const { return _sketch; }

  // The pen draws with the clicks on the plane: a point of the design's space, taken to the plane.
  // A pen that completes with the click draws (one step); a line pen goes on from its end.
  std::optional<SketchPen> Pen() const { return _pen; }
  void SetPen(std::optional<SketchPen> pen);
  void Click(const gp_Pnt& point);
  // Forgets the clicks of a drawing not yet complete.
  void CancelDrawing();
  // Draws the spline of the clicks so far (Return); false when no spline is being drawn.
  bool FinishDrawing();
  const std::vector<gp_Pnt2d>& PendingClicks() const { return _clicks; }
  void SetPenOptions(MTPenOptions options) { _penOptions = options; }
  // The options the next drawing takes: those set, auto constraints as the preference says.
  MTPenOptions PenOptions() const;
  // Where the pointer last clicked on the plane, pen or not (what trim cuts away is picked there).
  void NoteClick(const gp_Pnt& point);
  // Trims the picked lines of the sketch at the last click; false when the picks hold none.
  bool TrimPicked(const std::vector<MTSelectedPart>& picks);
  // The sketch tools on the picked parts of the active sketch, each one step: symmetry (the last
  // picked line is the axis), and offset, pattern and transform in their sketch form (the move
  // along the manipulator's drag as it lies in the plane). False when
  // `commit` is none of them; a refusal is reported with its key and stored as not done.
  bool ApplyTool(const MTToolCommit& commit, std::function<void(bool)> stored);
  // The curves of the active sketch as such a tool would leave them, solved on the worker (false:
  // `commit` is none of them); `previewed` hears, on the UI thread, false for a commit that would
  // be refused.
  bool PreviewTool(const MTToolCommit& commit, std::function<void(bool, TopoDS_Shape)> previewed) const;

  // Each is one step: the sketch changed, solved, written. A solve that fails changes nothing and
  // is reported with the constraints in conflict.
  void AddConstraint(MTSketchConstraint constraint);
  void DeleteEntities(std::vector<std::int32_t> entities);
  void DeleteConstraints(std::vector<std::int32_t> constraints);
  // Curves and constraints together, one step.
  void DeleteParts(std::vector<std::int32_t> entities, std::vector<std::int32_t> constraints);
  void SetConstruction(std::vector<std::int32_t> entities, bool construction);
  // Any change of the sketch; `dragged` is held where it is in the solve.
  void Edit(std::function<bool(MTSketch&)> change, std::optional<std::int32_t> dragged = std::nullopt,
            std::function<void(bool)> done = nullptr);

  // The sketch's parts among `selection`: its curves and points, as MTSketch::Shape numbers its
  // edges and vertices, of the active sketch.
  std::vector<std::int32_t> SelectedEntities(const std::vector<MTSelectedPart>& selection) const;
  std::vector<std::int32_t> SelectedPoints(const std::vector<MTSelectedPart>& selection) const;
  // The constraints picked by their glyphs; without any, those on the selected entities and points.
  std::vector<std::int32_t> SelectedConstraints(const std::vector<MTSelectedPart>& selection) const;
  std::vector<std::int32_t> PickedConstraints(const std::vector<MTSelectedPart>& selection) const;
  std::vector<std::int32_t> ConstraintsOn(const std::vector<MTSelectedPart>& selection) const;
  // The glyphs the active sketch shows while it is drawn: all of them while the ShowAllConstraints
  // preference is on, else those of the selection; none while not sketching.
  std::vector<MTConstraintGlyph> ShownConstraintGlyphs(const std::vector<MTSelectedPart>& selection, Unit unit) const;
  // The component's preferences (AutoConstraints, ShowAllConstraints), read when they matter.
  void SetPreferenceSource(std::function<bool(Preference)> preference) { _preference = std::move(preference); }
  // Removes the coincident constraints of the selected points.
  bool Disconnect(const std::vector<MTSelectedPart>& selection);
  // The constraints a selection of the active sketch can take, and its actions.
  ConstraintTypeFlags ApplicableConstraints(const std::vector<MTSelectedPart>& selection) const;
  SketchPlaneActionTypeFlags ApplicableActions(const std::vector<MTSelectedPart>& selection) const;
  // The constraint a command adds between the selected parts (coincident, horizontal or vertical,
  // parallel, perpendicular, equal), or a lock; false when the selection takes none.
  bool AddConstraintOfKind(ConstraintTypeFlags kind, const std::vector<MTSelectedPart>& selection);
  bool Lock(const std::vector<MTSelectedPart>& selection, bool lock);
  // Of two selected entities, the arc and the line or arc whose ends meet one of its ends.
  std::optional<std::pair<std::int32_t, std::int32_t>> TangentPair(const std::vector<std::int32_t>& entities) const;

  // A text's outlines as lines, one step: into the active sketch, or, while not sketching, a new
  // sketch of the design on its ground plane. `done` hears whether the design took them.
  void AddText(std::vector<MTTextOutline> outlines, std::function<void(bool)> done);
  // The outlines' lines in the design's space, where AddText would put them.
  TopoDS_Shape TextShape(const std::vector<MTTextOutline>& outlines) const;

  // The design changed under the sketch (an undo, a redo): the active sketch is read again.
  void Refresh();

  // Says why a change was not made: a text key and the constraints in conflict.
  void SetErrorReport(std::function<void(const char* key, std::vector<std::int32_t> failed)> report) {
    _reportError = std::move(report);
  }
  std::size_t ActiveSketchCurveCount() const override;

  // The pointer moved to `at` in the render panel: while a line is drawn from a click, the tip of
  // the line stands there (DrawingTipMoved); once no line is drawn, it is gone (none).
  void PointerMoved(Korvane::Platform::AppModel::Point at);
  Korvane::Event<std::optional<Korvane::Platform::AppModel::Point>> DrawingTipMoved;

  // Turns the view to look straight at the active sketch's plane, as it does when a sketch begins.
  void NormalToSketch();
  // The view looks along `direction` (the render panel tells it after a frame): more than a degree
  // off the sketch's normal, the way back to it is offered (NormalToSketchVisibilityChanged).
  void OnViewDirectionChanged(const gp_Dir& direction);
  bool IsOffNormal() const { return _offNormal; }
  // The view is to look straight at this plane, from the side it faces.
  Korvane::Event<const gp_Ax3&> ViewToPlaneRequested;
  static constexpr double kOffNormalDegrees = 1.0;

  static constexpr const char* kUnsolvableKey = "ErrorMessages.Sketch.unsolvable";
  static constexpr const char* kNotPlanarKey = "ErrorMessages.Sketch.notPlanar";
  static constexpr const char* kPlaneNameKey = "Sketch.PlaneName.numbered";
  static constexpr const char* kInvalidPickKey = "ErrorMessages.Operation.invalidPick";
  static constexpr const char* kInvalidValueKey = "ErrorMessages.Operation.invalidValue";

private:
  // What a sketch tool's commit changes, or the key it is refused with.
  struct ToolChange {
    bool IsSketchTool = false;
    const char* Refusal = nullptr;
    std::function<bool(MTSketch&)> Change;
  };
  ToolChange ChangeOfTool(const MTToolCommit& commit) const;
  void SetState(SketchState state);
  void SetActive(std::optional<std::int32_t> active);
  void SetOffNormal(bool off);
  void HideDrawingTip();
  void Begin(std::function<std::optional<gp_Ax3>(const Handle(TDocStd_Document)&)> plane);
  void Report(const char* key, std::vector<std::int32_t> failed = {});

  std::weak_ptr<MTEditorSession> _session;
  SketchState _state = SketchState::Off;
  std::optional<std::int32_t> _active;
  std::optional<MTSketch> _sketch;
  std::optional<SketchPen> _pen;
  std::vector<gp_Pnt2d> _clicks;
  std::optional<gp_Pnt2d> _lastClick;
  bool _offNormal = false;
  bool _drawingTipShown = false;
  MTPenOptions _penOptions;
  std::function<bool(Preference)> _preference;
  std::function<void(const char*, std::vector<std::int32_t>)> _reportError;
};

}  // namespace ModelCore
