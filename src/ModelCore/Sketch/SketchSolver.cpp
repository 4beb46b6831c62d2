/*
 * Solves a sketch's constraints with libslvs. The sketch is copied into flat lists of parameters,
 * entities and constraints that refer to each other by handle, the solver changes the parameters
 * in place, and the new points and radii are read back by the same handles. The sketch itself is
 * written only at the very end, once the solver has succeeded and no curve has collapsed;
 * otherwise it keeps its old geometry and the caller gets the status. The lists belong to the
 * thread, so a second system built on it overwrites the first.
 */
#include "ModelCore/Sketch/SketchSolver.h"

#include <slvs.h>

#include <algorithm>
#include <array>

namespace ModelCore {

namespace {

using Kind = MTSketchEntityKind;
using CKind = MTSketchConstraintKind;

// Slvs_Solve is asked for the sketch group alone, so the parameters in the plane's group stay
// constant while the sketch's move.
constexpr Slvs_hGroup kPlaneGroup = 1;
constexpr Slvs_hGroup kSketchGroup = 2;

// The lists a system is built in, kept by each thread from one solve to the next: a large sketch's
// drag solves again and again, and fresh lists each time cost the kernel their pages anew.
struct SystemLists {
  // In this list and the next two, the item with handle h sits at index h - 1, so nothing may be
  // removed or reordered while a system is in use.
  std::vector<Slvs_Param> params;
  std::vector<Slvs_Entity> entities;
  std::vector<Slvs_Constraint> constraints;
  std::vector<Slvs_hConstraint> failed;
  std::vector<Slvs_hEntity> points;        // by the sketch's point index
  std::vector<Slvs_hParam> pointParams;    // u; v follows it
  std::vector<Slvs_hEntity> sketchEntities;  // by the sketch's entity index
  std::vector<Slvs_hParam> radiusParams;   // by the sketch's entity index; 0 for none
  std::vector<std::int32_t> ours;          // the sketch's constraint of each (handle - 1); -1 for a hold
};

SystemLists& ThreadLists() {
  thread_local SystemLists lists;
  return lists;
}

// The system libslvs solves, built from a sketch: the plane (fixed, group 1) and the sketch's points,
// curves and constraints (group 2). Handles count from 1 in each list. One at a time per thread.
class System {
public:
  // Builds in the order plane, points, curves, constraints, because each step looks up handles
  // made by the ones before. Indices in the sketch's entities and constraints are used unchecked,
  // apart from negative ones in a constraint, so they must be valid.
  explicit System(const MTSketch& sketch) {
    // Clearing keeps the capacity, which is what makes the next solve on this thread cheap.
    _params.clear();
    _slvsEntities.clear();
    _constraints.clear();
    _ours.clear();
    _points.clear();
    _pointParams.clear();
    _entities.clear();
    const std::size_t points = sketch.Points().size(), entities = sketch.Entities().size();
    // Seven parameters belong to the plane (three for the origin, four for the normal), then two
    // per point and at most one radius per entity: two points and a circle need at most 7 + 4 + 1
    // = 12.
    _params.reserve(7 + 2 * points + entities);
    // Three entities make the plane, and a circle needs two, its radius distance and itself. The
    // constraints get one spare place for a hold.
    _slvsEntities.reserve(3 + points + 2 * entities);
    _constraints.reserve(sketch.Constraints().size() + 1);
    _ours.reserve(sketch.Constraints().size() + 1);
    _points.reserve(points);
    _pointParams.reserve(points);
    _entities.reserve(entities);
    // Zeroed for each system, as only circles fill their slot and a handle left from the last
    // sketch would read as a radius.
    _radiusParams.assign(entities, 0);
    // The sketch is solved in its own coordinates: the plane is the solver's XY plane.
    const Slvs_hEntity origin = AddEntity(Slvs_MakePoint3d(0, kPlaneGroup, AddParam(0, kPlaneGroup),
                                                           AddParam(0, kPlaneGroup), AddParam(0, kPlaneGroup)));
    // The quaternion (1, 0, 0, 0) is no rotation, so the normal points along Z. Every circle and
    // arc shares it.
    _normal = AddEntity(Slvs_MakeNormal3d(0, kPlaneGroup, AddParam(1, kPlaneGroup), AddParam(0, kPlaneGroup),
                                          AddParam(0, kPlaneGroup), AddParam(0, kPlaneGroup)));
    _plane = AddEntity(Slvs_MakeWorkplane(0, kPlaneGroup, origin, _normal));
    for (const gp_Pnt2d& point : sketch.Points()) {
      // v has to be added directly after u: both the point made below and Point() find it as u +
      // 1. With the plane's seven parameters in front, the first point gets handles 8 and 9.
      const Slvs_hParam u = AddParam(point.X(), kSketchGroup);
      AddParam(point.Y(), kSketchGroup);
      _pointParams.push_back(u);
      _points.push_back(AddEntity(Slvs_MakePoint2d(0, kSketchGroup, _plane, u, u + 1)));
    }
    for (const MTSketchEntity& entity : sketch.Entities()) {
      const auto& p = entity.Points;
      switch (entity.Kind) {
        // Reuses the handle of the sketch's point, so a constraint on this entity acts on the
        // point itself. Each case pushes exactly one handle, which keeps this list in step with
        // the sketch's entity indices.
        case Kind::Point: _entities.push_back(_points[p[0]]); break;
        case Kind::Line:
          _entities.push_back(AddEntity(Slvs_MakeLineSegment(0, kSketchGroup, _plane, _points[p[0]], _points[p[1]])));
          break;
        case Kind::Circle: {
          // The radius is an unknown of its own, so the solver may change it. The size of the list
          // is still this entity's index, as its handle is pushed last.
          const Slvs_hParam radius = AddParam(entity.Radius, kSketchGroup);
          _radiusParams[_entities.size()] = radius;
          const Slvs_hEntity distance = AddEntity(Slvs_MakeDistance(0, kSketchGroup, _plane, radius));
          _entities.push_back(AddEntity(Slvs_MakeCircle(0, kSketchGroup, _plane, _points[p[0]], _normal, distance)));
          break;
        }
        // libslvs has no ellipses or splines: their points move freely.
        case Kind::Ellipse:
        case Kind::ControlSpline:
        case Kind::FitSpline: _entities.push_back(0); break;
        case Kind::Arc:
          // The points are centre, start and end. The solver itself keeps both ends equally far
          // from the centre, so an arc has no radius parameter and its slot stays 0.
          _entities.push_back(AddEntity(
              Slvs_MakeArcOfCircle(0, kSketchGroup, _plane, _normal, _points[p[0]], _points[p[1]], _points[p[2]])));
          break;
      }
    }
    for (std::size_t i = 0; i < sketch.Constraints().size(); ++i) {
      const MTSketchConstraint& c = sketch.Constraints()[i];
      // A negative index marks an unused slot and becomes handle 0, which libslvs reads as none.
      const Slvs_hEntity a = c.Points[0] >= 0 ? _points[c.Points[0]] : 0;
      const Slvs_hEntity b = c.Points[1] >= 0 ? _points[c.Points[1]] : 0;
      const Slvs_hEntity ea = c.Entities[0] >= 0 ? _entities[c.Entities[0]] : 0;
      const Slvs_hEntity eb = c.Entities[1] >= 0 ? _entities[c.Entities[1]] : 0;
      switch (c.Kind) {
        case CKind::Coincident: AddConstraint(i, SLVS_C_POINTS_COINCIDENT, 0, a, b, 0, 0); break;
        case CKind::Horizontal: AddConstraint(i, SLVS_C_HORIZONTAL, 0, 0, 0, ea, 0); break;
        case CKind::Vertical: AddConstraint(i, SLVS_C_VERTICAL, 0, 0, 0, ea, 0); break;
        case CKind::Parallel: AddConstraint(i, SLVS_C_PARALLEL, 0, 0, 0, ea, eb); break;
        case CKind::Perpendicular: AddConstraint(i, SLVS_C_PERPENDICULAR, 0, 0, 0, ea, eb); break;
        case CKind::Equal: AddConstraint(i, SLVS_C_EQUAL_LENGTH_LINES, 0, 0, 0, ea, eb); break;
        case CKind::Distance:
          if (ea) {
            // A line's length: the distance of its ends.
            const auto& ends = sketch.Entities()[c.Entities[0]].Points;
            AddConstraint(i, SLVS_C_PT_PT_DISTANCE, c.Value, _points[ends[0]], _points[ends[1]], 0, 0);
          } else {
            AddConstraint(i, SLVS_C_PT_PT_DISTANCE, c.Value, a, b, 0, 0);
          }
          break;
        // libslvs measures the diameter, so a radius of 5 goes in as 10.
        case CKind::Radius: AddConstraint(i, SLVS_C_DIAMETER, 2 * c.Value, 0, 0, ea, 0); break;
        // Locks the point at the coordinates it has in the sketch now.
        case CKind::Fixed: AddConstraint(i, SLVS_C_WHERE_DRAGGED, 0, a, 0, 0, 0); break;
        case CKind::Concentric: {
          // Centres are looked up through the sketch's entities and not through ea and eb, so a
          // curve whose handle is 0 needs no case of its own.
          const Slvs_hEntity centre0 = _points[sketch.Entities()[c.Entities[0]].Points[0]];
          const Slvs_hEntity centre1 = _points[sketch.Entities()[c.Entities[1]].Points[0]];
          AddConstraint(i, SLVS_C_POINTS_COINCIDENT, 0, centre0, centre1, 0, 0);
          break;
        }
        case CKind::Midpoint: AddConstraint(i, SLVS_C_AT_MIDPOINT, 0, a, 0, ea, 0); break;
        case CKind::Tangent: AddTangent(i, sketch, c); break;
        case CKind::Symmetric: AddConstraint(i, SLVS_C_SYMMETRIC_LINE, 0, a, b, ea, 0); break;
      }
    }
  }

  // Tangency holds where the curves' ends meet: the ends nearest each other, as they lie now.
  void AddTangent(std::size_t i, const MTSketch& sketch, const MTSketchConstraint& c) {
    // The first entity has to be the arc; the second may be an arc or a line.
    const MTSketchEntity& arc = sketch.Entities()[c.Entities[0]];
    const MTSketchEntity& other = sketch.Entities()[c.Entities[1]];
    const auto at = [&](std::int32_t point) { return sketch.Points()[point]; };
    // An arc's ends are its points 1 and 2, a line's its points 0 and 1.
    const bool otherIsArc = other.Kind == Kind::Arc;
    const std::array<std::int32_t, 2> arcEnds{arc.Points[1], arc.Points[2]};
    const std::array<std::int32_t, 2> otherEnds =
        otherIsArc ? std::array<std::int32_t, 2>{other.Points[1], other.Points[2]}
                   : std::array<std::int32_t, 2>{other.Points[0], other.Points[1]};
    // Starts from the first pair and moves only to a strictly nearer one, so a tie keeps the
    // earlier. For arc ends (0,0), (10,0) and a line from (10,0) to (20,0), the distance falls
    // from 10 to 0 and the choice is arcEnd 1, otherEnd 0.
    int arcEnd = 0, otherEnd = 0;
    double nearest = at(arcEnds[0]).Distance(at(otherEnds[0]));
    for (int k = 0; k < 2; ++k)
      for (int m = 0; m < 2; ++m)
        if (const double d = at(arcEnds[k]).Distance(at(otherEnds[m])); d < nearest) {
          nearest = d;
          arcEnd = k;
          otherEnd = m;
        }
    const Slvs_hEntity ea = _entities[c.Entities[0]], eb = _entities[c.Entities[1]];
    if (otherIsArc) {
      AddConstraint(i, SLVS_C_CURVE_CURVE_TANGENT, 0, 0, 0, ea, eb);
      // Slvs_MakeConstraint takes no end flags, so they are set on the constraint just added. For
      // an arc, 0 means its start and 1 its end, the same order as arcEnds.
      _constraints.back().other = arcEnd;
      _constraints.back().other2 = otherEnd;
    } else {
      AddConstraint(i, SLVS_C_ARC_LINE_TANGENT, 0, 0, 0, ea, eb);
      // The line gives only its direction, so its chosen end is not passed on.
      _constraints.back().other = arcEnd;
    }
  }

  // Pins a point for this solve only, without adding a constraint to the sketch. It has to come
  // before Solve(), and it is entered without a sketch index so that it cannot appear among the
  // failed constraints.
  void Hold(std::int32_t point) { AddConstraint(std::nullopt, SLVS_C_WHERE_DRAGGED, 0, _points[point], 0, 0, 0); }

  // Hands the lists to libslvs by pointer, so nothing may be added to them during the call. The
  // solved values come back in _params, where Point() and Radius() read them.
  SketchSolveResult Solve() {
    std::vector<Slvs_hConstraint>& failed = _lists.failed;
    // One place more than there are constraints, so the buffer is not empty even for a sketch
    // without any.
    failed.assign(_constraints.size() + 1, 0);
    Slvs_System system{};
    system.param = _params.data();
    system.params = static_cast<int>(_params.size());
    system.entity = _slvsEntities.data();
    system.entities = static_cast<int>(_slvsEntities.size());
    system.constraint = _constraints.data();
    system.constraints = static_cast<int>(_constraints.size());
    // Asks the solver to look for the constraints to blame when it fails; their handles come back
    // in failed and their number in faileds.
    system.calculateFaileds = 1;
    system.failed = failed.data();
    system.faileds = static_cast<int>(failed.size());
    Slvs_Solve(&system, kSketchGroup);
    SketchSolveResult result;
    result.Freedom = system.dof;
    switch (system.result) {
      case SLVS_RESULT_OKAY: result.Status = SketchSolveStatus::Okay; break;
      case SLVS_RESULT_INCONSISTENT: result.Status = SketchSolveStatus::Inconsistent; break;
      case SLVS_RESULT_DIDNT_CONVERGE: result.Status = SketchSolveStatus::DidNotConverge; break;
      default: result.Status = SketchSolveStatus::TooManyUnknowns; break;
    }
    // The returned number is checked against the buffer's size as well. Handle 3 stands for
    // _ours[2], and a hold's -1 is skipped, so the caller sees only indices of its own
    // constraints.
    if (!result.Okay())
      for (int i = 0; i < system.faileds && i < static_cast<int>(failed.size()); ++i)
        if (failed[i] >= 1 && failed[i] <= _ours.size() && _ours[failed[i] - 1] >= 0)
          result.Failed.push_back(_ours[failed[i] - 1]);
    return result;
  }

  // The handle u sits at index u - 1 and v right after it, at index u. For the first point, u is 8
  // and the values are at 7 and 8.
  gp_Pnt2d Point(std::size_t index) const {
    const Slvs_hParam u = _pointParams[index];
    return {_params[u - 1].val, _params[u].val};
  }
  // Gives nothing for an entity without a radius parameter, such as an arc or an ellipse, so the
  // caller can fall back on the stored radius.
  std::optional<double> Radius(std::size_t entity) const {
    if (entity >= _radiusParams.size() || _radiusParams[entity] == 0) return std::nullopt;
    return _params[_radiusParams[entity] - 1].val;
  }

private:
  // The handle is taken before the push, so it is one more than the new item's index and 0 stays
  // free to mean none.
  Slvs_hParam AddParam(double value, Slvs_hGroup group) {
    const auto h = static_cast<Slvs_hParam>(_params.size() + 1);
    _params.push_back(Slvs_MakeParam(h, group, value));
    return h;
  }
  Slvs_hEntity AddEntity(Slvs_Entity entity) {
    // Replaces the placeholder 0 that the constructor passes to the Slvs_Make functions.
    entity.h = static_cast<Slvs_hEntity>(_slvsEntities.size() + 1);
    _slvsEntities.push_back(entity);
    return entity.h;
  }
  void AddConstraint(std::optional<std::size_t> ours, int type, double value, Slvs_hEntity a, Slvs_hEntity b,
                     Slvs_hEntity ea, Slvs_hEntity eb) {
    const auto h = static_cast<Slvs_hConstraint>(_constraints.size() + 1);
    _constraints.push_back(Slvs_MakeConstraint(h, kSketchGroup, type, _plane, value, a, b, ea, eb));
    // Grows together with _constraints, which is what lets Solve() turn a failed handle back into
    // the sketch's index.
    _ours.push_back(ours ? static_cast<std::int32_t>(*ours) : -1);
  }

  // Has to stay the first member, since the references below are bound from it in order of
  // declaration.
  SystemLists& _lists = ThreadLists();
  std::vector<Slvs_Param>& _params = _lists.params;
  std::vector<Slvs_Entity>& _slvsEntities = _lists.entities;
  std::vector<Slvs_Constraint>& _constraints = _lists.constraints;
  Slvs_hEntity _normal = 0, _plane = 0;
  std::vector<Slvs_hEntity>& _points = _lists.points;
  std::vector<Slvs_hParam>& _pointParams = _lists.pointParams;
  std::vector<Slvs_hEntity>& _entities = _lists.sketchEntities;
  std::vector<Slvs_hParam>& _radiusParams = _lists.radiusParams;
  std::vector<std::int32_t>& _ours = _lists.ours;
};

}  // namespace

SketchSolveResult SketchSolver::Solve(MTSketch& sketch, std::optional<std::int32_t> dragged) {
  // Starts from the sketch's present coordinates, which are the solver's first guess.
  System system(sketch);
  // A fixed point is held already; holding it twice would be a conflict of its own.
  const bool fixed = dragged && std::any_of(sketch.Constraints().begin(), sketch.Constraints().end(),
                                            [&](const MTSketchConstraint& c) {
                                              return c.Kind == MTSketchConstraintKind::Fixed && c.Points[0] == *dragged;
                                            });
  // An index outside the sketch's points is ignored, and the solve goes on without a hold.
  if (dragged && !fixed && *dragged >= 0 && *dragged < static_cast<std::int32_t>(sketch.Points().size()))
    system.Hold(*dragged);
  SketchSolveResult result = system.Solve();
  if (!result.Okay()) return result;
  // The result is gathered apart from the sketch, so it can be checked whole and still be dropped.
  std::vector<gp_Pnt2d> points;
  points.reserve(sketch.Points().size());
  for (std::size_t i = 0; i < sketch.Points().size(); ++i) points.push_back(system.Point(i));
  std::vector<double> radii;
  radii.reserve(sketch.Entities().size());
  for (std::size_t e = 0; e < sketch.Entities().size(); ++e)
    radii.push_back(system.Radius(e).value_or(sketch.Entities()[e].Radius));
  for (std::size_t e = 0; e < sketch.Entities().size(); ++e) {
    const MTSketchEntity& entity = sketch.Entities()[e];
    const auto& p = entity.Points;
    // Measured on the solved positions. The circle's test is negated so that a NaN radius counts
    // as shrunk, as a negative one does; an arc needs both a radius and a distance between its
    // ends.
    const bool shrunk =
        (entity.Kind == Kind::Line && points[p[0]].Distance(points[p[1]]) < MTSketch::kMinLength) ||
        (entity.Kind == Kind::Circle && !(radii[e] >= MTSketch::kMinLength)) ||
        (entity.Kind == Kind::Ellipse && points[p[0]].Distance(points[p[1]]) < MTSketch::kMinLength) ||
        (entity.Kind == Kind::Arc && (points[p[0]].Distance(points[p[1]]) < MTSketch::kMinLength ||
                                      points[p[1]].Distance(points[p[2]]) < MTSketch::kMinLength));
    const auto& poles = entity.Poles;
    // Looks for two neighbouring poles that have fallen together; an entity with fewer than two
    // poles passes.
    const bool splineShrunk = std::adjacent_find(poles.begin(), poles.end(), [&](std::int32_t a, std::int32_t b) {
                                return points[a].Distance(points[b]) < MTSketch::kMinLength;
                              }) != poles.end();
    // One collapsed curve rejects the whole solve, even though the solver found it consistent. No
    // constraint is named as failed, but the freedom is still reported.
    if (shrunk || splineShrunk) return {SketchSolveStatus::Degenerate, {}, result.Freedom};
  }
  sketch.SetGeometry(std::move(points), radii);
  return result;
}

}  // namespace ModelCore
