/*
 * Runs the modelling tools as tables of phases: a phase asks for parts to pick, a value to type,
 * or both. StartTool settles the mode, builds the tool object for the kind and returns it with a
 * closure that tells the delegate of the begin and then raises the first state. From there
 * selections, values, modes and Next or Done change the run, which announces itself through the
 * host, and the tool's RaiseState turns the run into the event its controller interface declares.
 * Once the minimum picks of the phases are met, a confirm hands the run to the host, which is held
 * weakly throughout. Separately, SelectionBasedToolsFor works out which tools to offer for what is
 * selected.
 */
#include "ModelCore/MTModellingTools.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

#include "ModelCore/MTDebugLogger.h"
#include "ModelCore/MTKorvaAppConfig.h"
#include "ModelCore/Localization.h"
#include "ModelCore/MTDrawingSheets.h"
#include "ModelCore/Sketch/MTSketchEditor.h"
#include "ModelCore/Sketch/MTTextOutlines.h"

namespace ModelCore {

namespace {

// Fills the slot of a phase that has no value, so the values stay parallel to the phases. NaN is
// not equal to itself, which is why SameCommit compares values with its own rule.
constexpr double kNoValue = std::numeric_limits<double>::quiet_NaN();

using K = MTBodyPartKind;
const std::vector<K> kBodies{K::Body};
const std::vector<K> kFaces{K::Face};
const std::vector<K> kEdges{K::Edge};
const std::vector<K> kVertices{K::Vertex};
// A sketch's curves, or a whole sketch picked as a body.
const std::vector<K> kSketchParts{K::Body, K::Edge};

// The value given here is the default: Start copies it into the run, so a tool can be confirmed
// before anything was typed.
MTToolValue Length(std::string_view name, double value) { return {name, MTToolValueUnit::Millimeter, value}; }
MTToolValue Angle(std::string_view name, double value) { return {name, MTToolValueUnit::Degree, value}; }

// A maximum of 0 means no limit, and a minimum of 0 makes the phase complete with nothing picked.
// A value given here can be edited while parts are still being picked.
MTToolPhase Pick(std::vector<K> kinds, std::int32_t min, std::int32_t max = 0, std::optional<MTToolValue> value = {},
                 std::int32_t code = 0) {
  return {std::move(kinds), min, max, std::move(value), code};
}
// With no kinds listed, SetSelection drops whatever is selected during this phase, and with a
// minimum of 0 the phase is complete from the start.
MTToolPhase Adjust(std::optional<MTToolValue> value = {}, std::int32_t code = 0) {
  return {{}, 0, 0, std::move(value), code};
}

// The mode comes back as the plain number the request carries; the tools cast it back to their own
// enum. Kinds without a case here, construction geometry among them, get 0.
std::int32_t RecentMode(MTToolKind kind) {
  const auto recent = MTKorvaAppConfig::GetInstance()->GetRecentToolModeHandler();
  switch (kind) {
    case MTToolKind::FilletChamfer: return static_cast<std::int32_t>(recent->GetRecentFilletChamferSubtype());
    case MTToolKind::Offset: return static_cast<std::int32_t>(recent->GetRecentOffsetMode());
    case MTToolKind::Pattern: return static_cast<std::int32_t>(recent->GetRecentPatternMode());
    case MTToolKind::Scale: return static_cast<std::int32_t>(recent->GetRecentScaleMode());
    case MTToolKind::Project: return static_cast<std::int32_t>(recent->GetRecentProjectResultType());
    case MTToolKind::Measure: return static_cast<std::int32_t>(recent->GetRecentMeasureMode());
    default: return 0;
  }
}

using CGType = ConstructionGeometryToolType;
using CGPhase = ConstructionGeometryToolPhase;
// The construction state names its phase by enumerator, and the types differ in their phases, so
// the index into the table would not tell them apart. The code travels in the phase and
// StartTool's state function reads it back.
std::int32_t Code(CGPhase phase) { return static_cast<std::int32_t>(phase); }

// Gives the phases for one way of making an axis or a plane. Every phase carries its code, since
// the application shows the step by that code and not by its place in the table.
std::vector<MTToolPhase> ConstructionPhases(CGType type) {
  switch (type) {
    case CGType::AxisWithEdge: return {Pick(kEdges, 1, 1, {}, Code(CGPhase::AxisWithEdge))};
    case CGType::AxisWithFaceAndPoint:
      return {Pick(kFaces, 1, 1, {}, Code(CGPhase::AxisWithFaceAndPointSelectingFace)),
              // Without a point the axis stands on the face's centre.
              Pick(kVertices, 0, 1, {}, Code(CGPhase::AxisWithFaceAndPointAddingPoint)),
              Adjust({}, Code(CGPhase::AxisWithFaceAndPointAdjustingPoint))};
    case CGType::AxisWithRevolvedFace: return {Pick(kFaces, 1, 1, {}, Code(CGPhase::AxisWithRevolvedFace))};
    // Minimum and maximum are both 2, so one vertex leaves the phase incomplete and a third in the
    // selection is left out.
    case CGType::AxisWithTwoPoints: return {Pick(kVertices, 2, 2, {}, Code(CGPhase::AxisWithTwoPoints))};
    case CGType::AxisWithTwoFaces: return {Pick(kFaces, 2, 2, {}, Code(CGPhase::AxisWithTwoFaces))};
    // The curve, and where on it: the point of it nearest a picked vertex, or its middle.
    case CGType::PlaneWithCurveAndPoint:
      // The limits count edges and vertices together: a curve alone completes the phase, and a
      // vertex beside it fills the second place.
      return {Pick({K::Edge, K::Vertex}, 1, 2, {}, Code(CGPhase::PlaneWithCurveAndPoint))};
    case CGType::PlaneWithEdgeAndPoint:
      return {Pick(kEdges, 1, 1, {}, Code(CGPhase::PlaneWithEdgeAndPointSelectingEdge)),
              Pick(kVertices, 1, 1, {}, Code(CGPhase::PlaneWithEdgeAndPointAddingPoint))};
    case CGType::PlaneWithFaceAndPoint:
      return {Pick(kFaces, 1, 1, {}, Code(CGPhase::PlaneWithFaceAndPointSelectingFace)),
              Pick(kVertices, 1, 1, {}, Code(CGPhase::PlaneWithFaceAndPointAddingPoint))};
    case CGType::PlaneWithFaceOffset:
      // Picking the face is enough to confirm with the default offset of 10, because CanConfirm
      // looks at picks and the adjusting phase needs none. Next leads to the second phase for
      // typing another offset.
      return {Pick(kFaces, 1, 1, {}, Code(CGPhase::PlaneWithFaceOffsetSelectingFace)),
              Adjust(Length("offset", 10), Code(CGPhase::PlaneWithFaceOffsetAdjustingOffsetValue))};
    case CGType::PlaneWithLineAngle:
      return {Pick(kEdges, 1, 1, {}, Code(CGPhase::PlaneWithLineAngleSelectingEdge)),
              Adjust(Angle("angle", 90), Code(CGPhase::PlaneWithLineAngleAdjustingAngleValue))};
    case CGType::PlaneWithMidPlane: return {Pick(kFaces, 2, 2, {}, Code(CGPhase::PlaneWithMidPlane))};
    case CGType::PlaneWithThreePoints: return {Pick(kVertices, 3, 3, {}, Code(CGPhase::PlaneWithThreePoints))};
  }
  // PhasesOfTool casts a plain number to the type. A number that has no case above gets a single
  // edge pick with code 0, so the table is not empty.
  return {Pick(kEdges, 1, 1)};
}

}  // namespace

// A count must be a whole number from 2 up, so 3 passes while 1 and 2.5 do not. Lengths, angles
// and factors must be above zero with no upper limit: 0.5 passes, 0 and -5 do not. NaN and
// infinities are refused first, as an infinity would otherwise pass as a length.
bool MTToolValue::Accepts(double value) const {
  if (!std::isfinite(value)) return false;
  if (Unit == MTToolValueUnit::Count) return value >= 2 && value == std::floor(value);
  return value > 0;
}

// The constructor and SetMode both take the table from here. The order of the phases in a row is
// part of the contract with StartTool: its state functions cast the index to the tool's phase enum
// or ask for the picks of phase 0 or 1, so moving a phase means changing them too.
std::vector<MTToolPhase> PhasesOfTool(const MTToolRequest& request) {
  const std::vector<K> anyPart{K::Body, K::Face, K::Edge, K::Vertex};
  switch (request.Kind) {
    // The minimum of 0 leaves the phase complete with nothing selected, and there is no limit
    // above.
    case MTToolKind::Default: return {Pick(anyPart, 0)};
    // With one face picked, the first phase is complete and the second needs no picks, so Next and
    // Done are both on offer; Done then uses the default distance of 10.
    case MTToolKind::Extrude: return {Pick(kFaces, 1), Adjust(Length("distance", 10))};
    case MTToolKind::FaceOffset: return {Pick(kFaces, 1), Adjust(Length("distance", 10))};
    // Here the adjusting phase comes third, so faces alone offer Next but not Done: the axis edge
    // of the second phase is still lacking.
    case MTToolKind::Revolve: return {Pick(kFaces, 1), Pick(kEdges, 1, 1), Adjust(Angle("angle", 90))};
    case MTToolKind::Sweep: return {Pick(kFaces, 1), Pick(kEdges, 1), Adjust()};
    case MTToolKind::Loft: return {Pick(kFaces, 2), Adjust()};
    case MTToolKind::Shell: return {Pick(kFaces, 1), Adjust(Length("thickness", 1))};
    case MTToolKind::FilletChamfer:
      // The mode changes what the value is called, not its default of 2 nor the kinds picked.
      // SetMode still rebuilds the table, so a typed radius goes back to 2 when the subtype
      // changes.
      return {Pick({K::Edge, K::Face, K::Body}, 1),
              Adjust(Length(request.Mode == static_cast<std::int32_t>(FilletChamferToolSubtype::TwoDistanceChamfer)
                                ? "distance"
                                : "radius",
                            2))};
    // Picks and value share one phase, so there is no Next: the distance can be typed before,
    // between or after the picks, and Done appears with the first of them.
    case MTToolKind::Offset: return {Pick({K::Edge, K::Face}, 1, 0, Length("distance", 10))};
    case MTToolKind::Rotate: return {Pick(kBodies, 1), Pick(kEdges, 1, 1), Adjust(Angle("angle", 90))};
    // The two faces are picked in separate phases so that it stays known which came first.
    // SetSelection keeps a face taken by the first of them out of the second.
    case MTToolKind::Align: return {Pick(kBodies, 1), Pick(kFaces, 1, 1), Pick(kFaces, 1, 1), Adjust()};
    case MTToolKind::Mirror: return {Pick(kBodies, 1), Pick(kFaces, 1, 1)};
    case MTToolKind::Split: return {Pick(kBodies, 1), Pick(kFaces, 1, 1)};
    // One phase is enough because the bodies play the same part. Subtract and intersection below
    // split them in two phases, so the commit holds the target apart from the others.
    case MTToolKind::BooleanUnion: return {Pick(kBodies, 2)};
    case MTToolKind::BooleanSubtract:
    case MTToolKind::BooleanIntersection: return {Pick(kBodies, 1), Pick(kBodies, 1)};
    case MTToolKind::ReplaceFace: return {Pick(kFaces, 1), Pick(kFaces, 1, 1)};
    case MTToolKind::Pattern:
      // On a sketch: its curves (or the whole sketch), copied along the plane's X or turned about its origin.
      if (request.OnSketch)
        return {Pick(kSketchParts, 1), Adjust({{"count", MTToolValueUnit::Count, 3}}),
                Adjust(request.Mode == static_cast<std::int32_t>(PatternMode::Circular) ? Angle("angle", 360)
                                                                                         : Length("spacing", 10))};
      // Away from a sketch the mode does not alter the phases: the last value is a spacing of 10
      // in each mode, while on a sketch the circular mode asks for an angle, 360 by default.
      return {Pick(kBodies, 1), Adjust({{"count", MTToolValueUnit::Count, 3}}), Adjust(Length("spacing", 10))};
    // The factor belongs to the picking phase, so one body is enough to confirm at twice the size.
    case MTToolKind::Scale: return {Pick(kBodies, 1, 0, MTToolValue{"factor", MTToolValueUnit::Factor, 2})};
    case MTToolKind::Transform:
      if (request.OnSketch) return {Pick(kSketchParts, 1, 0, Length("distance", 10))};
      return {Pick(kBodies, 1, 0, Length("distance", 10))};
    case MTToolKind::Translate: return {Pick(kBodies, 1), Pick(kVertices, 2, 2)};
    case MTToolKind::Project: return {Pick({K::Edge, K::Face}, 1), Pick(kFaces, 1, 1)};
    case MTToolKind::ConstructionGeometry: return ConstructionPhases(static_cast<CGType>(request.Mode));
    case MTToolKind::Measure:
      // Minimum and maximum agree: three vertices for the three-point angle, two for the other
      // modes. Done therefore appears exactly when the measure has the points it needs.
      return {Pick(kVertices, request.Mode == static_cast<std::int32_t>(MeasureMode::ThreePointAngle) ? 3 : 2,
                   request.Mode == static_cast<std::int32_t>(MeasureMode::ThreePointAngle) ? 3 : 2)};
    case MTToolKind::HistoryStepTopolPicker: return {Pick({K::Face, K::Edge, K::Vertex}, 1)};
    case MTToolKind::DrawingExport: return {Pick(kBodies, 1)};
    case MTToolKind::Visualization: return {Pick(kBodies, 0)};
    // The sketch's parts to mirror, then the axis: the last line picked.
    case MTToolKind::Symmetry: return {Pick({K::Edge, K::Vertex}, 2)};
    case MTToolKind::Trim: return {Pick(kEdges, 1)};
    // Nothing is picked, so the table alone would let the tool confirm at once; TextTool holds
    // that back through ReadyToConfirm.
    case MTToolKind::Text: return {Adjust()};
  }
  // Reached by a kind number without a case above. One adjusting phase keeps the run's index
  // valid.
  return {Adjust()};
}

// A coarser filter than the kinds in the phases: it tells the application which whole items a tool
// takes, while SetSelection still checks the kind of each pick. A kind not listed, such as the
// ones that work on faces and edges, answers None, so a new tool for whole bodies needs a case
// here.
SelectableItemTypeFlags SelectableItemTypesOfTool(MTToolKind kind) {
  switch (kind) {
    case MTToolKind::Default: return SelectableItemTypeFlags::All;
    case MTToolKind::Visualization:
    case MTToolKind::DrawingExport:
    case MTToolKind::BooleanUnion:
    case MTToolKind::BooleanSubtract:
    case MTToolKind::BooleanIntersection:
    case MTToolKind::Mirror:
    case MTToolKind::Split: return SelectableItemTypeFlags::SolidBodies;
    case MTToolKind::Transform:
    case MTToolKind::Translate:
    case MTToolKind::Rotate:
    case MTToolKind::Align:
    case MTToolKind::Scale:
    case MTToolKind::Pattern: return SelectableItemTypeFlags::Bodies | SelectableItemTypeFlags::SketchPlanes;
    default: return SelectableItemTypeFlags::None;
  }
}

// ---- the run ----

MTToolRun::MTToolRun(MTToolRequest request, std::vector<MTToolPhase> phases, std::weak_ptr<IMTToolHost> host)
    : _host(std::move(host)), _request(request) {
  // Start raises no state. During construction weak_from_this is still empty, so an announcement
  // from here would reach nobody; the first one comes from the closure that Started builds.
  Start(std::move(phases));
}

// Puts the run at the first phase of a new table, with empty picks and default values, one entry
// per phase in both lists. The options and the confirmed mark are left as they are, so a switch
// such as keeping the originals outlives a change of mode.
void MTToolRun::Start(std::vector<MTToolPhase> phases) {
  _phases = std::move(phases);
  // The methods below index the phases with the current one unchecked, so there must be at least
  // one.
  if (_phases.empty()) _phases.push_back(Adjust());
  _picks.assign(_phases.size(), {});
  _values.clear();
  for (const auto& phase : _phases) _values.push_back(phase.Value ? phase.Value->Default : kNoValue);
  _phase = 0;
}

// Gives the current phase's value, or NaN if it has none. SetValue looks further ahead: while a
// fillet's edges are being picked this is NaN, though a typed radius is already stored for the
// next phase.
double MTToolRun::Value() const { return _values.at(_phase); }

// Looks at the whole table and not just the current phase, so the answer stays the same while the
// run moves through its phases.
bool MTToolRun::HasValueLabel() const {
  return std::any_of(_phases.begin(), _phases.end(), [](const MTToolPhase& phase) { return phase.Value.has_value(); });
}

// Two NaN values count as equal here. A mirror has no values, so its commit holds NaN twice and
// would differ from itself under plain comparison. The sizes are compared before the values
// because std::equal reads as many from the second list as the first one has.
bool SameCommit(const MTToolCommit& a, const MTToolCommit& b) {
  auto same = [](double x, double y) { return x == y || (std::isnan(x) && std::isnan(y)); };
  return a.Request == b.Request && a.Picks == b.Picks && a.Options == b.Options && a.Values.size() == b.Values.size() &&
         std::equal(a.Values.begin(), a.Values.end(), b.Values.begin(), same);
}

// Tests the minimum alone; the maximum is kept by SetSelection, which takes no more than that.
bool MTToolRun::PhaseComplete() const {
  return static_cast<std::int32_t>(_picks[_phase].size()) >= _phases[_phase].MinPicks;
}

// Looks at every phase, not just the current one, so a run may be confirmed early when what
// follows needs no picks. A rotation with one body picked fails, as its axis phase still wants an
// edge. ReadyToConfirm lets a tool add a condition of its own, as the text tool does.
bool MTToolRun::CanConfirm() const {
  if (!ReadyToConfirm()) return false;
  for (std::size_t i = 0; i < _phases.size(); ++i)
    if (static_cast<std::int32_t>(_picks[i].size()) < _phases[i].MinPicks) return false;
  return true;
}

// The kinds whose mode or subtype the user picks while the tool runs.
static bool OffersModeSelection(MTToolKind kind) {
  // Subtract is listed although its tool object changes no mode: what it lets the user choose is
  // the strategy for keeping the originals, which is an option of the run.
  switch (kind) {
    case MTToolKind::FilletChamfer:
    case MTToolKind::Offset:
    case MTToolKind::Pattern:
    case MTToolKind::Scale:
    case MTToolKind::Project:
    case MTToolKind::Measure:
    case MTToolKind::BooleanSubtract: return true;
    default: return false;
  }
}

// Works out the menu afresh from the run. For a shell with one face picked that is Cancel, Next
// and Done; with no face, Cancel alone. Once confirmed Cancel alone remains, until ConfirmFailed
// opens the run again.
ModalToolActionFlags MTToolRun::Flags() const {
  ModalToolActionFlags flags = ModalToolActionFlags::Cancel;
  if (_confirmed) return flags;
  if (OffersModeSelection(_request.Kind)) flags = flags | ModalToolActionFlags::SelectMode;
  // The projection's menu has no Next: its Done takes the picks to project, then projects them.
  const bool next = PhaseComplete() && HasNextPhase();
  // Done here means going on, not confirming, so ProjectTool's ConcludeTool has to make the same
  // test to tell the two apart.
  if (next) flags = flags | (_request.Kind == MTToolKind::Project ? ModalToolActionFlags::Done : ModalToolActionFlags::Next);
  if (CanConfirm()) flags = flags | ModalToolActionFlags::Done;
  return flags;
}

// Takes the whole selection and rebuilds the current phase's picks from it, so a part no longer
// selected drops out. Picks of earlier phases stay as they were, even when their parts are
// deselected. Parts of a kind the phase does not ask for are passed over without ending the
// search.
void MTToolRun::SetSelection(const std::vector<MTSelectedPart>& selection) {
  if (_confirmed) return;
  const MTToolPhase& phase = _phases[_phase];
  std::vector<MTSelectedPart> picks;
  auto pickedBefore = [&](const MTSelectedPart& part) {
    for (std::size_t i = 0; i < _phase; ++i)
      if (std::find(_picks[i].begin(), _picks[i].end(), part) != _picks[i].end()) return true;
    return false;
  };
  for (const MTSelectedPart& pick : selection) {
    if (std::find(phase.Picks.begin(), phase.Picks.end(), pick.Kind) == phase.Picks.end()) continue;
    // A part an earlier phase took stays that phase's (a subtract's target is not its tool too).
    if (pickedBefore(pick)) continue;
    // Checked after the filters, so passed-over parts use up no places. With a limit of 1 and the
    // selection body, face F, face G, an align phase takes F and stops at G.
    if (phase.MaxPicks > 0 && static_cast<std::int32_t>(picks.size()) >= phase.MaxPicks) break;
    picks.push_back(pick);
  }
  // The same picks in the same order raise nothing. That keeps a tool which sets its own selection
  // while raising its state, as SymmetryTool does, from going round in circles.
  if (picks == _picks[_phase]) return;
  _picks[_phase] = std::move(picks);
  Changed();
}

// Returns true when the value was taken, also when it was the same as before, and false when it
// was refused or no phase from here on has one. The first phase with a value decides: in a
// pattern's first phase a typed 4 becomes the count, and 2.5 is refused rather than tried as the
// spacing.
bool MTToolRun::SetValue(double value) {
  // The label shows the current phase's value, or the coming one while parts are picked (a
  // fillet's radius beside its edges).
  for (std::size_t i = _phase; i < _phases.size(); ++i) {
    if (!_phases[i].Value) continue;
    if (_confirmed || !_phases[i].Value->Accepts(value)) return false;
    if (_values[i] != value) {
      _values[i] = value;
      Changed();
    }
    return true;
  }
  return false;
}

// Moves one phase on, or confirms in the last one. For a mirror, the first call after picking
// bodies leads to the face phase and the second, with a face picked, confirms. An incomplete phase
// is not left.
void MTToolRun::Advance() {
  if (_confirmed || !PhaseComplete()) return;
  if (HasNextPhase()) {
    ++_phase;
    Changed();
  } else if (CanConfirm()) {
    // Besides the minimum of this last phase, the tool's own condition must hold, which
    // PhaseComplete does not look at.
    Confirm();
  }
}

// Confirms from whichever phase the run is in, if the needed picks are there: an extrusion in its
// first phase skips the adjusting and uses its default distance.
void MTToolRun::Conclude() {
  if (!_confirmed && CanConfirm()) Confirm();
}

// Like Conclude, but tells the caller how it ended. A run already confirmed answers true and is
// not handed to the host a second time.
bool MTToolRun::Finish() {
  if (_confirmed) return true;
  if (!CanConfirm()) return false;
  Confirm();
  return true;
}

// The same mode does nothing, so picks and typed values survive it. Another mode goes back to the
// first phase, and typed values return to the new table's defaults.
void MTToolRun::SetMode(std::int32_t mode) {
  if (_confirmed || mode == _request.Mode) return;
  _request.Mode = mode;
  // The picks a mode needs can differ (a construction type's, a measure's point count): the run
  // starts over in the new mode's table, keeping what was picked first where it still fits.
  std::vector<MTSelectedPart> first = _picks.front();
  // The request must hold the new mode by now, since the table is made from it, and the first
  // picks must have been copied, since Start empties them.
  Start(PhasesOfTool(_request));
  // The new table filters the old picks by kind and number. Going from a three-point angle to a
  // two-point measure keeps the first two vertices; going the other way keeps both and waits for a
  // third.
  SetSelection(first);
  // Needed even though SetSelection may have announced already: with no picks to carry over it
  // stays silent, and the new mode would not be told.
  Changed();
}

// The mark is set before the host is called, so a call that comes back into the run from there
// finds it confirmed and cannot confirm it twice.
void MTToolRun::Confirm() {
  _confirmed = true;
  if (const auto host = _host.lock()) host->Confirm(*this);
}

// Opens the run again with its picks, values and phase untouched, so the user can change one thing
// and try once more. The announcement brings Next and Done back to the menu.
void MTToolRun::ConfirmFailed() {
  _confirmed = false;
  _stored = false;
  Changed();
}

// Picks and values are listed by phase, so entry 1 of each belongs to the second phase; a phase
// without a value shows as NaN.
MTToolCommit MTToolRun::Commit() const { return {_request, _picks, _values, _options}; }

// The state is made when the announcement runs, not when it is asked for, so several quick changes
// may each report the latest state. The weak pointer lets a tool that ended in between stay
// silent; it also means the run must be owned by a shared_ptr to be heard at all.
void MTToolRun::Changed() {
  const auto host = _host.lock();
  if (!host) return;
  host->Announce([weak = weak_from_this()] {
    if (const auto run = weak.lock()) run->RaiseState();
  });
}

// ---- one object per kind ----

namespace {

// Joins the controller interface the application sees with the run that does the work. What is
// left to the classes derived from it is RaiseState, which gives the event its form, and the
// setters for their options and modes.
template <class Interface>
class PhaseTool : public Interface, public MTToolRun, public IMTKernelToolControllerWithZoomToSelectionButton {
public:
  PhaseTool(const MTToolRequest& request, std::weak_ptr<IMTToolHost> host)
      : MTToolRun(request, PhasesOfTool(request), std::move(host)) {}

  // The types depend on the kind alone, not on the phase, and are worked out before the
  // announcement, so the closure does not need the tool to be alive. Without a host there is no
  // answer.
  void GetSelectableItemTypes(std::function<void(SelectableItemTypeFlags)> callback) override {
    const auto host = _host.lock();
    if (!host || !callback) return;
    host->Announce([callback = std::move(callback), types = SelectableItemTypesOfTool(Request().Kind)] {
      callback(types);
    });
  }
  // Nothing is kept pending between the calls of the application: every call takes effect at once.
  void FinishEditing() {}
  // No override is written because the interface is a template argument: where it declares these
  // as virtual they override it, elsewhere they are plain extra methods.
  void AdvanceTool() { Advance(); }
  void ConcludeTool() { Conclude(); }
  // Frames every part picked in any phase so far.
  void ZoomToSelection() override {
    const auto host = _host.lock();
    if (!host) return;
    std::vector<MTSelectedPart> parts;
    // Goes through the phases in order, so a rotation's axis edge is framed along with its bodies.
    // With nothing picked, the view is left alone.
    for (std::size_t phase = 0; phase < Phases().size(); ++phase)
      for (const MTSelectedPart& part : PicksOf(phase)) parts.push_back(part);
    if (!parts.empty()) host->ZoomToParts(parts);
  }
};

// The tools whose state is a record raised with the confirm actions: `state` makes it.
template <class Interface, class State>
class StateTool : public PhaseTool<Interface> {
public:
  using MakeState = State (*)(const MTToolRun&);
  // The state maker is a plain function pointer, so a lambda given here can capture nothing:
  // whatever the state shows must be read from the run.
  StateTool(const MTToolRequest& request, std::weak_ptr<IMTToolHost> host, MakeState state)
      : PhaseTool<Interface>(request, std::move(host)), _state(state) {}

protected:
  // State and flags are made together from the same moment of the run, so the menu matches the
  // phase shown. The names are qualified because both bases depend on template arguments.
  void RaiseState() override { Interface::StateChanged.Raise(_state(*this), this->Flags()); }

private:
  MakeState _state;
};

// Casts the index in the phase table, so the enumerators must be numbered in the order of that
// tool's row in PhasesOfTool. Nothing checks this when either one changes.
template <class Phase>
Phase PhaseOf(const MTToolRun& run) {
  return static_cast<Phase>(run.Phase());
}
// True from the first part on, whereas PhaseComplete waits for the phase's minimum.
bool Picked(const MTToolRun& run, std::size_t phase) { return !run.PicksOf(phase).empty(); }

// The using sits in the private section, yet inherited constructors keep the access they have in
// the base, so Make can still build the object. The same holds for the short classes below.
class ExtrudeTool : public StateTool<IMTExtrudeToolController, MTExtrudeToolState> {
  using StateTool::StateTool;
};
class RevolveTool : public StateTool<IMTRevolveToolController, MTRevolveToolState> {
  using StateTool::StateTool;
};
class SweepTool : public StateTool<IMTSweepToolController, MTSweepToolState> {
  using StateTool::StateTool;
};
class LoftTool : public StateTool<IMTLoftToolController, MTLoftToolState> {
  using StateTool::StateTool;
};
class ShellTool : public StateTool<IMTShellToolController, MTShellToolState> {
  using StateTool::StateTool;
};
class FaceOffsetTool : public StateTool<IMTFaceOffsetToolController, MTFaceOffsetToolState> {
  using StateTool::StateTool;
};
class RotateTool : public StateTool<IMTRotateToolController, MTRotateToolState> {
  using StateTool::StateTool;
};
class AlignTool : public StateTool<IMTAlignToolController, MTAlignToolState> {
  using StateTool::StateTool;
};
class HistoryPickerTool : public StateTool<IMTHistoryStepTopolPickerToolController, MTDidFinishToolState> {
  using StateTool::StateTool;
};
// Typing streams the text; the text ended with is placed once its outlines were drawn, or the
// failure is told with the way back to typing.
class TextTool : public PhaseTool<IMTTextToolController> {
public:
  using PhaseTool::PhaseTool;
  // Going back to glyph generation makes ReadyToConfirm false, so Done leaves the menu while text
  // is being typed.
  void BeginSettingAttributedText() override { SetPhase(TextToolPhase::GlyphGeneration); }
  // Keeps the text and refreshes the preview, but raises no state, as typing changes neither the
  // phase nor the menu.
  void SetAttributedText(const MTAttributedText& text) override {
    if (Confirmed()) return;
    ChangeOptions().Text = text;
    if (const auto host = _host.lock()) host->ShowPreview(*this);
  }
  void EndSettingAttributedText(const MTAttributedText& text) override {
    if (Confirmed()) return;
    ChangeOptions().Text = text;
    // The outlines decide the phase: with them the text can be confirmed, without them the state
    // carries the error. The text was stored before this, so the preview below shows the new one.
    SetPhase(TextOutlines(text) ? TextToolPhase::TextAdjustment : TextToolPhase::GlyphGenerationFailed);
    if (const auto host = _host.lock()) host->ShowPreview(*this);
  }
  // Acts in the failed phase alone, so a late call does not throw text that is ready to be placed
  // back into typing.
  void ResetAfterFailure() override {
    if (_phase == TextToolPhase::GlyphGenerationFailed) SetPhase(TextToolPhase::GlyphGeneration);
  }

protected:
  // The text row needs no picks, so without this the empty tool would offer Done from the start.
  bool ReadyToConfirm() const override { return _phase == TextToolPhase::TextAdjustment; }
  void RaiseState() override {
    MTTextToolState state{_phase, {}, {}, Stored()};
    // Outside the failed phase both strings stay empty.
    if (_phase == TextToolPhase::GlyphGenerationFailed) {
      state.errorMessage = Localization::LocalizedString("ErrorMessages.Text.noOutlines");
      state.defaultActionOnError = Localization::LocalizedString("Tools.Text.editText");
    }
    StateChanged.Raise(state, Flags());
  }

private:
  // Announces even when the phase stays the same, so ending the typing twice tells the state
  // twice.
  void SetPhase(TextToolPhase phase) {
    _phase = phase;
    Changed();
  }
  // Hides the run's own _phase, the index into the phase table. That index stays at 0 here, as the
  // text tool's table has a single phase, and what the application sees as the phase is this one.
  TextToolPhase _phase = TextToolPhase::GlyphGeneration;
};

class UnionTool : public StateTool<IMTBooleanUnionToolController, MTBooleanUnionToolState> {
public:
  using StateTool::StateTool;
  // Options reach the host through Commit, beside the picks and values. Start does not reset them.
  void SetKeepOriginals(bool keep) override { ChangeOptions().KeepOriginals = keep; }
};
class IntersectTool : public StateTool<IMTBooleanIntersectionToolController, MTDidFinishToolState> {
public:
  using StateTool::StateTool;
  void SetKeepOriginals(bool keep) override { ChangeOptions().KeepOriginals = keep; }
};
class SubtractTool : public StateTool<IMTBooleanSubtractToolController, MTDidFinishToolState> {
public:
  using StateTool::StateTool;
  void SetKeepOriginalsStrategy(SubtractKeepOriginalsStrategy strategy) override {
    ChangeOptions().SubtractStrategy = strategy;
  }
};
class MirrorTool : public StateTool<IMTMirrorToolController, MTDidFinishToolState> {
public:
  using StateTool::StateTool;
  void SetKeepOriginals(bool keep) override { ChangeOptions().KeepOriginals = keep; }
};
class SplitTool : public StateTool<IMTSplitToolController, MTDidFinishToolState> {
public:
  using StateTool::StateTool;
  void SetKeepOriginals(bool keep) override { ChangeOptions().KeepOriginals = keep; }
};
class ReplaceFaceTool : public StateTool<IMTReplaceFaceToolController, MTDidFinishToolState> {
public:
  using StateTool::StateTool;
  void SetShouldReverseOrientation(bool reverse) override { ChangeOptions().ReverseOrientation = reverse; }
};

class FilletChamferTool : public StateTool<IMTFilletChamferToolController, MTFilletChamferToolState> {
public:
  using StateTool::StateTool;
  // Goes through the run's restart: the picked edges and faces stay, the run returns to its first
  // phase and the value to its default.
  void SetSubtype(FilletChamferToolSubtype subtype) override { SetMode(static_cast<std::int32_t>(subtype)); }
};
class OffsetTool : public StateTool<IMTOffsetToolController, MTOffsetToolState> {
public:
  using StateTool::StateTool;
  // The qualifier is needed because this SetMode hides the run's, which takes the plain number.
  // The pattern, scale and measure tools do the same.
  void SetMode(OffsetToolMode mode) override { MTToolRun::SetMode(static_cast<std::int32_t>(mode)); }
};
class PatternTool : public StateTool<IMTPatternToolController, MTPatternToolState> {
public:
  using StateTool::StateTool;
  void SetMode(PatternMode mode) override { MTToolRun::SetMode(static_cast<std::int32_t>(mode)); }
};
class ScaleTool : public StateTool<IMTScaleToolController, MTScaleToolState> {
public:
  using StateTool::StateTool;
  void SetMode(ScaleToolMode mode) override { MTToolRun::SetMode(static_cast<std::int32_t>(mode)); }
};
class ProjectTool : public StateTool<IMTProjectToolController, MTProjectToolState> {
public:
  using StateTool::StateTool;
  // Another result type brings the run back to its first phase: the parts to project stay picked,
  // while a target face already chosen has to be picked again.
  void SetResultType(ProjectToolResultType type) override { SetMode(static_cast<std::int32_t>(type)); }
  // Done on the picks to project goes on to the target face.
  void ConcludeTool() override {
    // Mirrors the test in Flags. With edges picked in the first phase Done moves to the target
    // face; in the last phase there is no next one, so it confirms.
    if (PhaseComplete() && HasNextPhase()) return Advance();
    Conclude();
  }
};
class ConstructionTool : public StateTool<IMTConstructionGeometryToolController, MTConstructionGeometryToolState> {
public:
  using StateTool::StateTool;
  // Picks survive if the new type begins with the same kind: an edge picked for AxisWithEdge stays
  // for PlaneWithLineAngle, but is dropped for PlaneWithFaceOffset, which begins with a face.
  void ChangeToolType(ConstructionGeometryToolType type) override { SetMode(static_cast<std::int32_t>(type)); }
};
class TranslateTool : public StateTool<IMTTranslateToolController, MTTranslateToolState> {
public:
  using StateTool::StateTool;
  void SetShouldCopy(bool copy) override { ChangeOptions().Copy = copy; }
};
class MeasureTool : public StateTool<IMTMeasureToolController, MTMeasureToolState> {
public:
  using StateTool::StateTool;
  void SetMode(MeasureMode mode) override { MTToolRun::SetMode(static_cast<std::int32_t>(mode)); }
};

class TransformTool : public PhaseTool<IMTTransformToolController> {
public:
  using PhaseTool::PhaseTool;
  void SetShouldAutoAlign(bool autoAlign) override { ChangeOptions().AutoAlign = autoAlign; }

protected:
  void RaiseState() override { StateChanged.Raise(Picked(*this, 0), Flags()); }
};

// Its menus offer Cancel only: the tool confirms itself once a part is picked after the ones it
// began with (those are mirrored; the new one is the axis), and finishes when that is stored.
class SymmetryTool : public PhaseTool<IMTSymmetryToolController> {
public:
  using PhaseTool::PhaseTool;

protected:
  // Begun with A and B, a click on C may leave just C selected. The union A, B, C differs from the
  // picks, so it is set as the selection, which announces the state again. On that second pass the
  // union equals the picks and the tool confirms, with C last as the axis.
  void RaiseState() override {
    if (Stored()) return Finished.Raise();
    const std::vector<MTSelectedPart> picks = PicksOf(0);
    // The first state just records what was picked at the start. Even with two parts or more it
    // confirms nothing, since the axis has not been picked yet.
    if (!_begunWith) {
      _begunWith = picks;
      return;
    }
    // A click that replaced the selection still mirrors the parts the tool began with.
    std::vector<MTSelectedPart> all = *_begunWith;
    for (const MTSelectedPart& part : picks)
      if (std::find(all.begin(), all.end(), part) == all.end()) all.push_back(part);
    // Nothing was added, for instance when a part was only deselected, so the tool keeps waiting.
    if (all.size() == _begunWith->size()) return;
    if (all != picks) return SetSelection(all);
    // A confirm that failed raises the state again: the same picks are not confirmed twice.
    if (picks != _confirmedWith && CanConfirm()) {
      // Recorded before the confirm, so that a state raised by its failure already finds these
      // picks marked as tried.
      _confirmedWith = picks;
      Conclude();
    }
  }

private:
  // An empty optional means no state was raised yet, which is not the same as having begun with no
  // parts.
  std::optional<std::vector<MTSelectedPart>> _begunWith;
  std::vector<MTSelectedPart> _confirmedWith;
};

class TrimTool : public PhaseTool<IMTTrimToolController> {
public:
  using PhaseTool::PhaseTool;

protected:
  // Changes of the picks raise no event for this tool; advancing and concluding work as in the
  // base.
  void RaiseState() override {}
};

class VisualizationTool : public PhaseTool<IMTVisualizationToolController> {
public:
  using PhaseTool::PhaseTool;
  void DeselectAll() override {
    // Leaves the run's own picks alone: they change when SetSelection is next called with what
    // remains selected.
    if (auto host = _host.lock()) host->ClearSelection();
  }

protected:
  void RaiseState() override { StateChanged.Raise(MTVisualizationToolState{{}, Picked(*this, 0)}); }
};

class DrawingExportTool : public StateTool<IMTDrawingExportToolController, MTDrawingExportToolState> {
public:
  using StateTool::StateTool;
  // The flag makes no difference. The table has a single phase, so advancing confirms as soon as a
  // body is picked.
  void AdvanceTool(bool) override { Advance(); }
  void CancelChangeBodies() override {}
  // An A4 sheet lying down, with the base views, at full size; the application names it.
  void GetDefaultOptions(std::function<void(MTDrawingExportOptions)> callback) override {
    MTDrawingExportOptions options;
    options.IncludeBaseViews = true;
    options.SheetSize = DrawingSheetSize::ISO_A4;
    options.SheetOrientation = DrawingOrientation::Landscape;
    Reply([callback = std::move(callback), options] { callback(options); });
  }
  // The largest scale at which the picked bodies' base views fit the sheet.
  void GetOptimalSheetScale(DrawingSheetSize size, DrawingOrientation orientation,
                            std::function<void(std::optional<DrawingScale>)> callback) override {
    const auto host = _host.lock();
    if (!host || !callback) return;
    // The picks are the bodies of the one phase; their ids are gathered now, so later changes to
    // the selection do not affect this answer.
    std::vector<std::string> bodies;
    for (const MTSelectedPart& part : PicksOf(0)) bodies.push_back(part.BodyId);
    // The closure captures the sheet and the callback but not the tool, so the answer still
    // arrives if the tool ends during the measuring. An extent that could not be had is answered
    // with no scale.
    host->MeasureExtent(std::move(bodies), [size, orientation, callback = std::move(callback)](
                                               std::optional<std::array<double, 3>> extent) {
      callback(extent ? MTDrawingSheets::OptimalScale(size, orientation, *extent) : std::nullopt);
    });
  }
  // There are no drawings in the stand-in: an export is refused.
  void StartExportingAdvancedDrawing(MTDrawingExportOptions, std::function<void(bool)> callback) override {
    MTDebugLogger::Logger()->info("tools: drawings are not made here; the export is refused");
    Reply([callback = std::move(callback)] { callback(false); });
  }
  void ReopenDrawing() override {}

private:
  // Answers go through the host's announcements like the states do. Once the host is gone the
  // reply is dropped.
  void Reply(std::function<void()> reply) {
    if (const auto host = _host.lock(); host && reply) host->Announce(std::move(reply));
  }
};

class DefaultTool : public PhaseTool<IMTDefaultToolController> {
public:
  DefaultTool(const MTToolRequest& request, std::weak_ptr<IMTToolHost> host) : PhaseTool(request, std::move(host)) {
    // What the selection can take follows the sketch too.
    if (const auto sketching = Sketching()) {
      // The callbacks hold a bare this, so the subscriptions are kept as members of the tool.
      _sketchChanged = sketching->SketchChanged.Subscribe([this] { Changed(); });
      // The line's tooltip stands at the tip of the line being drawn.
      _tipMoved = sketching->DrawingTipMoved.Subscribe(
          [this](std::optional<Korvane::Platform::AppModel::Point> at) { TooltipLocationChanged.Raise(at); });
    }
  }
  // The sketch editor is told first, and even when the pen equals the one in the state, as the
  // editor may have moved on since. A state is raised for a real change only.
  void SwitchPenTo(std::optional<SketchPen> pen) override {
    if (const auto sketching = Sketching()) sketching->SetPen(pen);
    if (pen == _state.Pen) return;
    _state.Pen = pen;
    Changed();
  }
  // Ends the sketching first and then puts the pen away, which also clears it in the editor and
  // tells the application if one was in use.
  void StopSketching() override {
    if (const auto sketching = Sketching()) sketching->StopSketching();
    SwitchPenTo(std::nullopt);
  }
  void CancelSketchingIfInProgress() override {
    if (const auto sketching = Sketching()) sketching->CancelDrawing();
  }
  void DeleteSelectedConstraints() override {
    if (const auto sketching = Sketching()) sketching->DeleteConstraints(sketching->SelectedConstraints(PicksOf(0)));
  }
  // Entities and the constraints picked beside them go to the editor in one call, not as two
  // deletions.
  void DeleteSelectedEntities() override {
    if (const auto sketching = Sketching())
      sketching->DeleteParts(sketching->SelectedEntities(PicksOf(0)), sketching->PickedConstraints(PicksOf(0)));
  }
  void UpdateWithEmptySelection(bool) override {}
  // Answers from the last state raised, so a selection changed just now shows here once its
  // announcement has run. The same goes for the actions.
  ConstraintTypeFlags CurrentConstraints() const override { return _state.ApplicableConstraints; }
  SketchPlaneActionTypeFlags CurrentActions() const override { return _state.ApplicableActions; }

protected:
  // The picks are asked about anew each time, because the sketch can change while they stay the
  // same. Without a sketch editor the constraints and actions of the last state remain.
  void RaiseState() override {
    if (const auto sketching = Sketching()) {
      _state.ApplicableConstraints = sketching->ApplicableConstraints(PicksOf(0));
      _state.ApplicableActions = sketching->ApplicableActions(PicksOf(0));
    }
    DefaultToolStateChanged.Raise(_state);
  }

private:
  // Looked up on each use and not stored, as the host can go. Callers must expect null, both for a
  // missing host and for one without a sketch editor.
  std::shared_ptr<MTSketchEditor> Sketching() const {
    const auto host = _host.lock();
    return host ? host->Sketching() : nullptr;
  }

  MTDefaultToolState _state;
  Korvane::Subscription _sketchChanged;
  Korvane::Subscription _tipMoved;
};

// Keeps the tool under two types: as a run for the caller to drive, and in its own type inside the
// closure, so the delegate gets the right controller interface. The closure shares ownership of
// the tool.
template <class Tool, class Make>
MTStartedTool Started(std::shared_ptr<Tool> tool, Make announce) {
  std::shared_ptr<MTToolRun> run = tool;
  return {std::move(run), [tool = std::move(tool), announce](IToolsHandlerDelegate& delegate) {
            announce(delegate, tool);
            // The first state follows the begin, so the application's controller hears it.
            tool->Changed();
          }};
}

// Callers name both template arguments because a lambda does not let State be deduced; once it is
// named, the lambda converts to the function pointer.
template <class Tool, class State>
std::shared_ptr<Tool> Make(const MTToolRequest& request, std::weak_ptr<IMTToolHost> host,
                           State (*state)(const MTToolRun&)) {
  return std::make_shared<Tool>(request, std::move(host), state);
}

}  // namespace

// One case per kind ties together the tool class, the function that makes its state and the
// delegate's begin call. Nothing is announced until the caller runs the returned closure.
MTStartedTool StartTool(const MTToolRequest& asked, std::weak_ptr<IMTToolHost> host) {
  MTToolRequest request = asked;
  // The marker for the most recent mode is resolved before the tool is built, since the phase
  // table and the states read the mode as an enumerator.
  if (request.Mode == MTToolRequest::kRecentMode) request.Mode = RecentMode(request.Kind);
  // Copied out so the begin closures can capture them by value; they run after this function has
  // returned.
  const ToolModality modality = request.Modality;
  const std::int32_t mode = request.Mode;
  using D = IToolsHandlerDelegate;
  switch (request.Kind) {
    case MTToolKind::Default:
      return Started(std::make_shared<DefaultTool>(request, host),
                     [](D& d, auto tool) { d.DidBeginDefaultTool(tool, SketchState::Off); });
    case MTToolKind::Extrude:
      return Started(Make<ExtrudeTool, MTExtrudeToolState>(
                         request, host, [](const MTToolRun& r) { return MTExtrudeToolState{PhaseOf<ExtrudeToolPhase>(r)}; }),
                     [modality](D& d, auto tool) { d.DidBeginExtrudeTool(tool, modality); });
    case MTToolKind::FaceOffset:
      return Started(Make<FaceOffsetTool, MTFaceOffsetToolState>(request, host,
                                                                 [](const MTToolRun& r) {
                                                                   return MTFaceOffsetToolState{
                                                                       PhaseOf<FaceOffsetToolPhase>(r), r.PhaseComplete()};
                                                                 }),
                     [modality](D& d, auto tool) { d.DidBeginFaceOffsetTool(tool, modality); });
    case MTToolKind::Revolve:
      return Started(Make<RevolveTool, MTRevolveToolState>(
                         request, host,
                         [](const MTToolRun& r) { return MTRevolveToolState{Picked(r, 1), Picked(r, 0)}; }),
                     [modality](D& d, auto tool) { d.DidBeginRevolveTool(tool, modality); });
    case MTToolKind::Sweep:
      return Started(Make<SweepTool, MTSweepToolState>(
                         request, host,
                         [](const MTToolRun& r) { return MTSweepToolState{PhaseOf<SweepToolPhase>(r), r.Stored()}; }),
                     [modality](D& d, auto tool) { d.DidBeginSweepTool(tool, modality); });
    case MTToolKind::Loft:
      return Started(Make<LoftTool, MTLoftToolState>(request, host,
                                                     [](const MTToolRun& r) {
                                                       return MTLoftToolState{PhaseOf<LoftToolPhase>(r),
                                                                              r.PhaseComplete()};
                                                     }),
                     [modality](D& d, auto tool) { d.DidBeginLoftTool(tool, modality); });
    case MTToolKind::Shell:
      return Started(Make<ShellTool, MTShellToolState>(request, host,
                                                       [](const MTToolRun& r) {
                                                         return MTShellToolState{PhaseOf<ShellToolPhase>(r),
                                                                                 r.PhaseComplete()};
                                                       }),
                     [modality](D& d, auto tool) { d.DidBeginShellTool(tool, modality); });
    case MTToolKind::Rotate:
      return Started(Make<RotateTool, MTRotateToolState>(request, host,
                                                         [](const MTToolRun& r) {
                                                           return MTRotateToolState{PhaseOf<RotateToolPhase>(r),
                                                                                    r.PhaseComplete()};
                                                         }),
                     [modality](D& d, auto tool) { d.DidBeginRotateTool(tool, modality); });
    case MTToolKind::Align:
      return Started(Make<AlignTool, MTAlignToolState>(request, host,
                                                       [](const MTToolRun& r) {
                                                         return MTAlignToolState{r.PhaseComplete(),
                                                                                 PhaseOf<AlignToolPhase>(r)};
                                                       }),
                     [](D& d, auto tool) { d.DidBeginAlignTool(tool); });
    case MTToolKind::BooleanUnion:
      return Started(Make<UnionTool, MTBooleanUnionToolState>(
                         request, host,
                         [](const MTToolRun& r) {
                           // The union has one phase, so its index would stay at 0; the step shown
                           // follows from whether the result is stored.
                           return MTBooleanUnionToolState{
                               r.Stored() ? BooleanUnionToolPhase::Uniting : BooleanUnionToolPhase::BodySelection,
                               r.Stored()};
                         }),
                     [](D& d, auto tool) { d.DidBeginBooleanUnionTool(tool); });
    case MTToolKind::BooleanIntersection:
      return Started(Make<IntersectTool, MTDidFinishToolState>(
                         request, host, [](const MTToolRun& r) { return MTDidFinishToolState{r.Stored()}; }),
                     [](D& d, auto tool) { d.DidBeginBooleanIntersectionTool(tool); });
    case MTToolKind::BooleanSubtract:
      return Started(Make<SubtractTool, MTDidFinishToolState>(
                         request, host, [](const MTToolRun& r) { return MTDidFinishToolState{r.Stored()}; }),
                     [](D& d, auto tool) { d.DidBeginBooleanSubtractTool(tool); });
    case MTToolKind::Mirror:
      return Started(Make<MirrorTool, MTDidFinishToolState>(
                         request, host, [](const MTToolRun& r) { return MTDidFinishToolState{r.Stored()}; }),
                     [](D& d, auto tool) { d.DidBeginMirrorTool(tool); });
    case MTToolKind::Split:
      return Started(Make<SplitTool, MTDidFinishToolState>(
                         request, host, [](const MTToolRun& r) { return MTDidFinishToolState{r.Stored()}; }),
                     [](D& d, auto tool) { d.DidBeginSplitTool(tool); });
    case MTToolKind::ReplaceFace:
      return Started(Make<ReplaceFaceTool, MTDidFinishToolState>(
                         request, host, [](const MTToolRun& r) { return MTDidFinishToolState{r.Stored()}; }),
                     [](D& d, auto tool) { d.DidBeginReplaceFaceTool(tool); });
    case MTToolKind::HistoryStepTopolPicker:
      return Started(Make<HistoryPickerTool, MTDidFinishToolState>(
                         request, host, [](const MTToolRun& r) { return MTDidFinishToolState{r.Stored()}; }),
                     [](D& d, auto tool) { d.DidBeginHistoryStepTopolPickerTool(tool); });
    case MTToolKind::Text:
      return Started(std::make_shared<TextTool>(request, host), [](D& d, auto tool) { d.DidBeginTextTool(tool); });
    case MTToolKind::FilletChamfer:
      return Started(Make<FilletChamferTool, MTFilletChamferToolState>(
                         request, host,
                         [](const MTToolRun& r) {
                           return MTFilletChamferToolState{PhaseOf<FilletChamferToolPhase>(r), r.PhaseComplete()};
                         }),
                     [modality, mode](D& d, auto tool) {
                       // The begin call passes the mode settled at the start, so a request for the
                       // recent mode tells the application which one that was.
                       d.DidBeginFilletChamferTool(tool, modality, static_cast<FilletChamferToolSubtype>(mode));
                     });
    case MTToolKind::Offset:
      return Started(Make<OffsetTool, MTOffsetToolState>(
                         request, host,
                         [](const MTToolRun& r) {
                           // Read from the run and not from the mode captured above, so a later
                           // SetMode shows in the state.
                           return MTOffsetToolState{static_cast<OffsetToolMode>(r.Request().Mode), Picked(r, 0)};
                         }),
                     [modality, mode, onSketch = request.OnSketch](D& d, auto tool) {
                       d.DidBeginOffsetTool(tool, onSketch ? OffsetToolControllerKind::Sketch : OffsetToolControllerKind::Full,
                                            modality, static_cast<OffsetToolMode>(mode));
                     });
    case MTToolKind::Pattern:
      return Started(Make<PatternTool, MTPatternToolState>(
                         request, host,
                         [](const MTToolRun& r) { return MTPatternToolState{Picked(r, 0), PhaseOf<PatternPhase>(r)}; }),
                     [modality, mode, onSketch = request.OnSketch](D& d, auto tool) {
                       d.DidBeginPatternTool(tool,
                                             onSketch ? PatternToolControllerKind::Sketch : PatternToolControllerKind::Full,
                                             modality, static_cast<PatternMode>(mode));
                     });
    case MTToolKind::Scale:
      return Started(Make<ScaleTool, MTScaleToolState>(
                         request, host,
                         [](const MTToolRun& r) {
                           return MTScaleToolState{static_cast<ScaleToolMode>(r.Request().Mode), Picked(r, 0)};
                         }),
                     [modality, mode](D& d, auto tool) {
                       d.DidBeginScaleTool(tool, modality, static_cast<ScaleToolMode>(mode));
                     });
    case MTToolKind::Project:
      return Started(Make<ProjectTool, MTProjectToolState>(
                         request, host,
                         [](const MTToolRun& r) {
                           return MTProjectToolState{r.Stored(), static_cast<ProjectToolResultType>(r.Request().Mode),
                                                     true, true};
                         }),
                     [onSketch = request.OnSketch](D& d, auto tool) {
                       d.DidBeginProjectTool(tool, onSketch ? ProjectToolMode::Sketch : ProjectToolMode::Full);
                     });
    case MTToolKind::ConstructionGeometry:
      return Started(Make<ConstructionTool, MTConstructionGeometryToolState>(
                         request, host,
                         [](const MTToolRun& r) {
                           // For PlaneWithFaceOffset in its second phase the three flags are all
                           // true: no picks are needed so it is complete, no phase follows, and an
                           // empty list of kinds marks it as one for adjusting.
                           const MTToolPhase& phase = r.Phases()[r.Phase()];
                           return MTConstructionGeometryToolState{
                               static_cast<ConstructionGeometryToolType>(r.Request().Mode),
                               static_cast<ConstructionGeometryToolPhase>(phase.Code), r.PhaseComplete(),
                               !r.HasNextPhase(), phase.Picks.empty()};
                         }),
                     [modality, mode](D& d, auto tool) {
                       d.DidBeginConstructionGeometryTool(tool, modality, static_cast<ConstructionGeometryToolType>(mode));
                     });
    case MTToolKind::Translate:
      return Started(Make<TranslateTool, MTTranslateToolState>(
                         request, host,
                         [](const MTToolRun& r) {
                           // The second flag turns true in the vertex phase, the last of the two.
                           return MTTranslateToolState{PhaseOf<TranslateToolPhase>(r), !r.HasNextPhase()};
                         }),
                     [modality](D& d, auto tool) { d.DidBeginTranslateTool(tool, modality); });
    case MTToolKind::Measure:
      return Started(Make<MeasureTool, MTMeasureToolState>(
                         request, host,
                         [](const MTToolRun& r) { return MTMeasureToolState{static_cast<MeasureMode>(r.Request().Mode)}; }),
                     [](D& d, auto tool) { d.DidBeginMeasureTool(tool); });
    case MTToolKind::DrawingExport:
      return Started(Make<DrawingExportTool, MTDrawingExportToolState>(
                         request, host, [](const MTToolRun& r) { return MTDrawingExportToolState{r.Stored()}; }),
                     [modality](D& d, auto tool) { d.DidBeginDrawingExportTool(tool, modality, false); });
    case MTToolKind::Transform:
      return Started(std::make_shared<TransformTool>(request, host),
                     [modality, onSketch = request.OnSketch](D& d, auto tool) {
                       d.DidBeginTransformTool(tool, modality, onSketch ? TransformToolMode::Sketch : TransformToolMode::Full);
                     });
    case MTToolKind::Symmetry:
      return Started(std::make_shared<SymmetryTool>(request, host), [](D& d, auto tool) { d.DidBeginSymmetryTool(tool); });
    case MTToolKind::Trim:
      return Started(std::make_shared<TrimTool>(request, host), [](D& d, auto tool) { d.DidBeginTrimTool(tool); });
    case MTToolKind::Visualization:
      return Started(std::make_shared<VisualizationTool>(request, host),
                     [](D& d, auto tool) { d.DidBeginVisualizationTool(tool); });
  }
  // A kind number without a case starts the default tool instead. That kind has a case above, so
  // the call goes one level deep at most.
  return StartTool({MTToolKind::Default}, std::move(host));
}

// ---- what a selection offers ----

SelectionBasedTools SelectionBasedToolsFor(const std::vector<MTSelectedPart>& selection) {
  using T = SelectionBasedToolType;
  // Counts the parts by kind and offers tools by whether they are of one kind. Constraints are
  // taken out of the count first: two faces and a constraint are treated as two faces.
  SelectionBasedTools tools;
  if (selection.empty()) return tools;
  std::int32_t bodies = 0, faces = 0, edges = 0, vertices = 0, constraints = 0;
  for (const MTSelectedPart& pick : selection) {
    switch (pick.Kind) {
      case K::Body: ++bodies; break;
      case K::Face: ++faces; break;
      case K::Edge: ++edges; break;
      case K::Vertex: ++vertices; break;
      case K::Constraint: ++constraints; break;
    }
  }
  tools.DeleteBehavior = DeleteSelectionBehavior::Delete;
  // Constraints alone are only deleted; beside other parts, the tools are those of the others.
  const auto count = static_cast<std::int32_t>(selection.size()) - constraints;
  // Must come before the comparisons below: with a count of 0, no bodies would equal the count and
  // constraints would be offered the tools for bodies.
  if (count == 0) {
    tools.DeleteBehavior = DeleteSelectionBehavior::DeleteConstraints;
    return tools;
  }
  if (bodies == count) {
    tools.PrimarySideTools = T::Transform;
    tools.PrimaryMainTools = T::Scale | T::Translate | T::Rotate | T::Mirror | T::Pattern | T::Align;
    // The boolean tools need two bodies in all, as their phase tables ask, so a single body does
    // not offer them.
    if (bodies >= 2) tools.PrimaryMainTools = tools.PrimaryMainTools | T::Union | T::Subtract | T::Intersect;
    tools.SecondaryMainTools = T::Split | T::FilletChamfer | T::Visualization | T::DrawingExport;
  } else if (faces == count) {
    tools.PrimarySideTools = T::FaceOffset;
    tools.PrimaryMainTools = T::Extrude | T::Shell | T::FilletChamfer | T::Sketch;
    // Matches the loft's first phase, which is complete from two faces on.
    if (faces >= 2) tools.PrimaryMainTools = tools.PrimaryMainTools | T::Loft;
    tools.SecondaryMainTools = T::ReplaceFace | T::Revolve | T::Sweep | T::Project | T::CGPlane | T::CGAxis;
    // Two faces or more give the mid-plane, whose phase takes exactly two: with three selected,
    // the first two are used. One face gives an offset plane. The axis below is chosen the same
    // way.
    tools.NonModalCGPlaneToolType = faces >= 2 ? ConstructionGeometryToolType::PlaneWithMidPlane
                                               : ConstructionGeometryToolType::PlaneWithFaceOffset;
    tools.NonModalCGAxisToolType = faces >= 2 ? ConstructionGeometryToolType::AxisWithTwoFaces
                                              : ConstructionGeometryToolType::AxisWithRevolvedFace;
  } else if (edges == count) {
    tools.PrimarySideTools = T::FilletChamfer;
    tools.PrimaryMainTools = T::EdgeOffset;
    tools.SecondaryMainTools = T::Project | T::CGAxis | T::CGPlane;
    tools.RequiredOffsetToolMode = OffsetToolMode::Single;
    // A single edge completes the phase of either type, so the axis or plane can be made without
    // another pick.
    tools.NonModalCGAxisToolType = ConstructionGeometryToolType::AxisWithEdge;
    tools.NonModalCGPlaneToolType = ConstructionGeometryToolType::PlaneWithCurveAndPoint;
  } else if (vertices == count) {
    // Vertices on their own cannot be deleted. Two offer an axis and three a plane, matching the
    // exact counts those types ask for; one vertex or more than three offer no tool.
    tools.DeleteBehavior = DeleteSelectionBehavior::Disabled;
    if (vertices == 2) {
      tools.SecondaryMainTools = T::CGAxis;
      tools.NonModalCGAxisToolType = ConstructionGeometryToolType::AxisWithTwoPoints;
    } else if (vertices == 3) {
      tools.SecondaryMainTools = T::CGPlane;
      tools.NonModalCGPlaneToolType = ConstructionGeometryToolType::PlaneWithThreePoints;
    }
  } else if (vertices == 0) {
    // Edges, faces and bodies together: what takes all three.
    tools.PrimarySideTools = T::FilletChamfer;
  }
  // A mix that holds a vertex gets here with no tools set, but can still be deleted.
  return tools;
}

}  // namespace ModelCore
