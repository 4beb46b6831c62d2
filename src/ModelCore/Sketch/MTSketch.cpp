/*
 * Holds a plane sketch as lists of points, entities and constraints that refer to each other by
 * number, and turns it into OpenCASCADE edges and faces. The adding methods check their input,
 * give each new curve points of its own and tie a polygon's sides together with Coincident
 * constraints. Removing renumbers what stays, so numbers a caller got earlier do not outlast it.
 * Curves reach space through EdgeOf, on which the edges, regions and picking methods build, while
 * trimming works in the plane's own coordinates. Encode and Decode turn the whole into one list of
 * numbers, which the design stores.
 */
#include "ModelCore/Sketch/MTSketch.h"

#include "ModelCore/MTDesignLists.h"

#include <BRepAlgoAPI_Splitter.hxx>
#include <BRepBndLib.hxx>
#include <BRepBuilderAPI_MakeEdge.hxx>
#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRep_Builder.hxx>
#include <Bnd_Box.hxx>
#include <Bnd_Box2d.hxx>
#include <GC_MakeArcOfCircle.hxx>
#include <BRep_Tool.hxx>
#include <TopExp.hxx>
#include <TopExp_Explorer.hxx>
#include <TopTools_IndexedMapOfShape.hxx>
#include <TopTools_ListOfShape.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Compound.hxx>
#include <ElCLib.hxx>
#include <GCE2d_MakeSegment.hxx>
#include <Geom2dAPI_InterCurveCurve.hxx>
#include <Geom2d_Circle.hxx>
#include <Standard_Failure.hxx>
#include <TColStd_Array1OfReal.hxx>
#include <TColStd_Array1OfInteger.hxx>
#include <TColgp_HArray1OfPnt2d.hxx>
#include <TColgp_Array1OfPnt2d.hxx>
#include <GeomAPI.hxx>
#include <Geom2d_BSplineCurve.hxx>
#include <Geom2dAPI_Interpolate.hxx>
#include <Geom2d_Ellipse.hxx>
#include <Geom2d_TrimmedCurve.hxx>
#include <gce_MakeCirc2d.hxx>
#include <gp_Circ.hxx>
#include <gp_Elips.hxx>
#include <gp_Pln.hxx>

#include <algorithm>
#include <cmath>
#include <map>

namespace ModelCore {

namespace {

using Kind = MTSketchEntityKind;
using CKind = MTSketchConstraintKind;

// Encode writes it first and Decode refuses a list that starts with another number, so a change of
// the layout needs a new value here.
constexpr double kFormVersion = 1;
// The most points, entities or constraints one sketch holds when read back.
constexpr double kMaxItems = 1 << 20;

}  // namespace

// Adds a point even where another already stands. Curves that meet therefore have separate points,
// held together by a constraint and not by a shared number.
std::int32_t MTSketch::NewPoint(const gp_Pnt2d& at) {
  _points.push_back(at);
  return static_cast<std::int32_t>(_points.size()) - 1;
}

// Checks the range too, so callers may pass -1 or a number read from outside.
bool MTSketch::IsEntity(std::int32_t entity, std::initializer_list<MTSketchEntityKind> kinds) const {
  if (entity < 0 || entity >= static_cast<std::int32_t>(_entities.size())) return false;
  return std::find(kinds.begin(), kinds.end(), _entities[entity].Kind) != kinds.end();
}

// The loop runs over a's points, so b must have at least as many. Two sketches count as the same
// when each pair lies within 1e-12.
bool MTSketch::SamePoints(const MTSketch& a, const MTSketch& b) {
  for (std::size_t i = 0; i < a._points.size(); ++i)
    if (!a._points[i].IsEqual(b._points[i], 1e-12)) return false;
  return true;
}

// Answers the entity's number, which differs from the point's: after one line, with points 0 and 1
// and entity 0, a new point is point 2 and entity 1.
std::optional<std::int32_t> MTSketch::AddPoint(const gp_Pnt2d& at, bool construction) {
  if (!std::isfinite(at.X()) || !std::isfinite(at.Y())) return std::nullopt;
  _entities.push_back({Kind::Point, {NewPoint(at), -1, -1}, 0, construction});
  return static_cast<std::int32_t>(_entities.size()) - 1;
}

std::optional<std::int32_t> MTSketch::AddLine(const gp_Pnt2d& start, const gp_Pnt2d& end, bool construction) {
  // Written as a negated comparison so that NaN coordinates are refused along with ends too close
  // together.
  if (!(start.Distance(end) >= kMinLength) || !std::isfinite(start.Distance(end))) return std::nullopt;
  const std::int32_t a = NewPoint(start), b = NewPoint(end);
  _entities.push_back({Kind::Line, {a, b, -1}, 0, construction});
  return static_cast<std::int32_t>(_entities.size()) - 1;
}

std::optional<std::int32_t> MTSketch::AddCircle(const gp_Pnt2d& centre, double radius, bool construction) {
  // The radius lives in the entity itself; a circle has no point on its rim that a constraint
  // could hold.
  if (!(radius >= kMinLength) || !std::isfinite(radius) || !std::isfinite(centre.X()) || !std::isfinite(centre.Y()))
    return std::nullopt;
  _entities.push_back({Kind::Circle, {NewPoint(centre), -1, -1}, radius, construction});
  return static_cast<std::int32_t>(_entities.size()) - 1;
}

// The second point gives the direction and length of one half axis, otherRadius the length of the
// half axis across it. Either may be the longer; AxesOf sorts them when the curve is built.
std::optional<std::int32_t> MTSketch::AddEllipse(const gp_Pnt2d& centre, const gp_Pnt2d& axisEnd, double otherRadius,
                                                 bool construction) {
  const double radius = centre.Distance(axisEnd);
  if (!(radius >= kMinLength) || !std::isfinite(radius) || !(otherRadius >= kMinLength) || !std::isfinite(otherRadius))
    return std::nullopt;
  const std::int32_t c = NewPoint(centre), a = NewPoint(axisEnd);
  _entities.push_back({Kind::Ellipse, {c, a, -1}, otherRadius, construction});
  return static_cast<std::int32_t>(_entities.size()) - 1;
}

std::optional<std::int32_t> MTSketch::AddSpline(const std::vector<gp_Pnt2d>& points, bool throughPoints, bool construction) {
  if (points.size() < 2 || points.size() > kMaxSplinePoints) return std::nullopt;
  for (std::size_t i = 0; i < points.size(); ++i) {
    if (!std::isfinite(points[i].X()) || !std::isfinite(points[i].Y())) return std::nullopt;
    // Neighbours must lie apart because SplineCurveOf refuses a curve with two successive points
    // in one place.
    if (i > 0 && !(points[i].Distance(points[i - 1]) >= kMinLength)) return std::nullopt;
  }
  MTSketchEntity spline{throughPoints ? Kind::FitSpline : Kind::ControlSpline, {-1, -1, -1}, 0, construction, {}};
  for (const gp_Pnt2d& point : points) spline.Poles.push_back(NewPoint(point));
  // The first and last pole are repeated as the entity's points, as a line's ends are, and Decode
  // insists that the two agree.
  spline.Points = {spline.Poles.front(), spline.Poles.back(), -1};
  _entities.push_back(std::move(spline));
  // The curve can be tried out only once its points are in the sketch. On failure the entity and
  // exactly the points added for it, the last ones in the list, are taken out again.
  if (SplineCurveOf(_entities.back()).IsNull()) {
    _entities.pop_back();
    _points.resize(_points.size() - points.size());
    return std::nullopt;
  }
  return static_cast<std::int32_t>(_entities.size()) - 1;
}

// Answers the axes with the major one first. An axis end 2 away along X and another radius of 5
// give the major direction (0, 1) with radii 5 and 2. None for other kinds or for an ellipse
// shrunk below kMinLength.
std::optional<MTSketch::EllipseAxes> MTSketch::AxesOf(const MTSketchEntity& ellipse) const {
  if (ellipse.Kind != Kind::Ellipse || !IsPoint(ellipse.Points[0]) || !IsPoint(ellipse.Points[1])) return std::nullopt;
  const gp_Pnt2d centre = _points[ellipse.Points[0]];
  const gp_Vec2d axis(centre, _points[ellipse.Points[1]]);
  const double radius = axis.Magnitude();
  if (!(radius >= kMinLength) || !(ellipse.Radius >= kMinLength)) return std::nullopt;
  const gp_Dir2d along(axis);
  // OpenCASCADE's ellipses run their X axis along the major one.
  if (radius >= ellipse.Radius) return EllipseAxes{centre, along, radius, ellipse.Radius};
  return EllipseAxes{centre, gp_Dir2d(-along.Y(), along.X()), ellipse.Radius, radius};
}

std::optional<std::int32_t> MTSketch::AddArcThroughPoints(const gp_Pnt2d& start, const gp_Pnt2d& through,
                                                          const gp_Pnt2d& end, bool construction) {
  if (start.Distance(through) < kMinLength || through.Distance(end) < kMinLength || start.Distance(end) < kMinLength)
    return std::nullopt;
  // Three points in a row have no circle (and OpenCASCADE's maker leaves its status unset for them).
  const double side = gp_Vec2d(start, end).Crossed(gp_Vec2d(start, through));
  // The cross product is the chord's length times the height of `through` over it, so this asks
  // for a height of at least kMinLength. NaN coordinates, which pass the comparisons above, stop
  // here.
  if (!std::isfinite(side) || std::abs(side) < kMinLength * start.Distance(end)) return std::nullopt;
  gce_MakeCirc2d circle(start, through, end);
  if (!circle.IsDone() || !(circle.Value().Radius() >= kMinLength) || !std::isfinite(circle.Value().Radius()))
    return std::nullopt;
  const gp_Pnt2d centre = circle.Value().Location();
  // Counter-clockwise from start to end when `through` lies right of the chord.
  const gp_Pnt2d from = side > 0 ? end : start;
  const gp_Pnt2d to = side > 0 ? start : end;
  // An arc is stored as centre, start and end, running counter-clockwise, so the caller's start
  // may become its end. From (1, 0) through (0, 1) to (-1, 0) side is -2 and the order stays; with
  // the ends exchanged side is 2 and the same arc is stored.
  const std::int32_t c = NewPoint(centre), a = NewPoint(from), b = NewPoint(to);
  // The radius stays 0: an arc's radius is the distance from its centre to its start.
  _entities.push_back({Kind::Arc, {c, a, b}, 0, construction});
  return static_cast<std::int32_t>(_entities.size()) - 1;
}

std::optional<std::vector<std::int32_t>> MTSketch::AddPolygon(const std::vector<gp_Pnt2d>& corners, bool construction) {
  if (corners.size() < 3) return std::nullopt;
  // Every side, the closing one included, is measured before the first is added, so a side that is
  // too short leaves the sketch as it was.
  for (std::size_t i = 0; i < corners.size(); ++i)
    if (!(corners[i].Distance(corners[(i + 1) % corners.size()]) >= kMinLength)) return std::nullopt;
  std::vector<std::int32_t> lines;
  for (std::size_t i = 0; i < corners.size(); ++i)
    lines.push_back(*AddLine(corners[i], corners[(i + 1) % corners.size()], construction));
  // Joins each side's end to the next side's start, the last to the first. A square has 8 points,
  // two for each side, and 4 of these constraints.
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const std::int32_t end = _entities[lines[i]].Points[1];
    const std::int32_t next = _entities[lines[(i + 1) % lines.size()]].Points[0];
    _constraints.push_back({CKind::Coincident, {end, next}, {-1, -1}, 0});
  }
  return lines;
}

std::optional<std::vector<std::int32_t>> MTSketch::AddRectangle(const gp_Pnt2d& a, const gp_Pnt2d& b, bool construction) {
  // Sorting the coordinates lets the caller give either pair of opposite corners: (4, 3) and (1,
  // 1) make the corners (1, 1), (4, 1), (4, 3), (1, 3).
  const double x0 = std::min(a.X(), b.X()), x1 = std::max(a.X(), b.X());
  const double y0 = std::min(a.Y(), b.Y()), y1 = std::max(a.Y(), b.Y());
  auto lines = AddPolygon({{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}}, construction);
  if (!lines) return std::nullopt;
  // Sides 0 and 2 run along X and sides 1 and 3 along Y, in the order the corners were given to
  // AddPolygon.
  _constraints.push_back({CKind::Horizontal, {-1, -1}, {(*lines)[0], -1}, 0});
  _constraints.push_back({CKind::Vertical, {-1, -1}, {(*lines)[1], -1}, 0});
  _constraints.push_back({CKind::Horizontal, {-1, -1}, {(*lines)[2], -1}, 0});
  _constraints.push_back({CKind::Vertical, {-1, -1}, {(*lines)[3], -1}, 0});
  return lines;
}

// Adds the constraint if its points and entities are what its kind calls for, and answers whether
// it did. Slots a kind does not use must be negative, and two operands of the same sort must
// differ. Decode relies on this check for stored constraints.
bool MTSketch::AddConstraint(const MTSketchConstraint& c) {
  const auto& [p0, p1] = c.Points;
  const auto& [e0, e1] = c.Entities;
  const bool noPoints = p0 < 0 && p1 < 0, noEntities = e0 < 0 && e1 < 0;
  bool fits = false;
  switch (c.Kind) {
    case CKind::Coincident: fits = IsPoint(p0) && IsPoint(p1) && p0 != p1 && noEntities; break;
    case CKind::Horizontal:
    case CKind::Vertical: fits = noPoints && IsEntity(e0, {Kind::Line}) && e1 < 0; break;
    case CKind::Parallel:
    case CKind::Perpendicular:
    case CKind::Equal: fits = noPoints && IsEntity(e0, {Kind::Line}) && IsEntity(e1, {Kind::Line}) && e0 != e1; break;
    case CKind::Distance:
      // Either two points or one line, but not both at once; the value must be finite and at least
      // kMinLength.
      fits = c.Value >= MTSketch::kMinLength && std::isfinite(c.Value) &&
             ((IsPoint(p0) && IsPoint(p1) && p0 != p1 && noEntities) || (noPoints && IsEntity(e0, {Kind::Line}) && e1 < 0));
      break;
    case CKind::Radius:
      fits = c.Value >= MTSketch::kMinLength && std::isfinite(c.Value) && noPoints &&
             IsEntity(e0, {Kind::Circle, Kind::Arc}) && e1 < 0;
      break;
    case CKind::Fixed: fits = IsPoint(p0) && p1 < 0 && noEntities; break;
    case CKind::Concentric:
      fits = noPoints && IsEntity(e0, {Kind::Circle, Kind::Arc, Kind::Ellipse}) &&
             IsEntity(e1, {Kind::Circle, Kind::Arc, Kind::Ellipse}) && e0 != e1;
      break;
    case CKind::Midpoint: fits = IsPoint(p0) && p1 < 0 && IsEntity(e0, {Kind::Line}) && e1 < 0; break;
    case CKind::Tangent:
      // The order matters: the arc comes first, and the second may be a line or another arc.
      fits = noPoints && IsEntity(e0, {Kind::Arc}) && IsEntity(e1, {Kind::Line, Kind::Arc}) && e0 != e1;
      break;
    case CKind::Symmetric:
      fits = IsPoint(p0) && IsPoint(p1) && p0 != p1 && IsEntity(e0, {Kind::Line}) && e1 < 0;
      break;
  }
  if (fits) _constraints.push_back(c);
  return fits;
}

void MTSketch::RemoveConstraints(std::vector<std::int32_t> constraints) {
  // Sorted, without duplicates and taken from the back, each removal leaves the numbers still to
  // come valid. For {3, 1, 3}, constraint 3 goes first and then 1; a second 3 would have hit
  // whatever had moved into its place.
  std::sort(constraints.begin(), constraints.end());
  constraints.erase(std::unique(constraints.begin(), constraints.end()), constraints.end());
  for (auto it = constraints.rbegin(); it != constraints.rend(); ++it)
    if (*it >= 0 && *it < static_cast<std::int32_t>(_constraints.size())) _constraints.erase(_constraints.begin() + *it);
}

// Removes entities together with the points no other entity holds and the constraints that named
// any of them. What stays keeps its order but is renumbered: with two lines, removing the first
// turns entity 1 into 0 and points 2 and 3 into 0 and 1. Numbers out of range are ignored.
void MTSketch::RemoveEntities(std::vector<std::int32_t> entities) {
  std::vector<bool> goes(_entities.size(), false);
  for (std::int32_t e : entities)
    if (e >= 0 && e < static_cast<std::int32_t>(_entities.size())) goes[e] = true;
  // What stays, renumbered: the entities kept and the points they hold.
  std::vector<std::int32_t> entityAt(_entities.size(), -1), pointAt(_points.size(), -1);
  std::vector<MTSketchEntity> keptEntities;
  std::vector<gp_Pnt2d> keptPoints;
  for (std::size_t e = 0; e < _entities.size(); ++e) {
    if (goes[e]) continue;
    MTSketchEntity entity = _entities[e];
    const auto keep = [&](std::int32_t& p) {
      if (p < 0) return;
      // A point gets its new number at first sight and keeps it after that, so a spline's end has
      // the same number in Points and in Poles.
      if (pointAt[p] < 0) {
        pointAt[p] = static_cast<std::int32_t>(keptPoints.size());
        keptPoints.push_back(_points[p]);
      }
      p = pointAt[p];
    };
    for (std::int32_t& p : entity.Points) keep(p);
    for (std::int32_t& p : entity.Poles) keep(p);
    entityAt[e] = static_cast<std::int32_t>(keptEntities.size());
    keptEntities.push_back(entity);
  }
  std::vector<MTSketchConstraint> keptConstraints;
  for (MTSketchConstraint c : _constraints) {
    // A constraint stays only if everything it names stays. Once one operand is gone the others
    // are no longer renumbered, which does no harm because the constraint is dropped.
    bool keeps = true;
    for (std::int32_t& p : c.Points)
      if (p >= 0) keeps = keeps && (p = pointAt[p]) >= 0;
    for (std::int32_t& e : c.Entities)
      if (e >= 0) keeps = keeps && (e = entityAt[e]) >= 0;
    if (keeps) keptConstraints.push_back(c);
  }
  _entities = std::move(keptEntities);
  _points = std::move(keptPoints);
  _constraints = std::move(keptConstraints);
}

void MTSketch::SetConstruction(const std::vector<std::int32_t>& entities, bool construction) {
  for (std::int32_t e : entities)
    if (e >= 0 && e < static_cast<std::int32_t>(_entities.size())) _entities[e].Construction = construction;
}

// Takes a whole new set of positions, one for each point, and one radius for each entity, of which
// the circles' are used. Lists of another length are ignored. The values are not checked here; the
// curve builders refuse lengths that have become too small.
void MTSketch::SetGeometry(std::vector<gp_Pnt2d> points, const std::vector<double>& radii) {
  if (points.size() != _points.size() || radii.size() != _entities.size()) return;
  _points = std::move(points);
  for (std::size_t e = 0; e < _entities.size(); ++e)
    if (_entities[e].Kind == Kind::Circle) _entities[e].Radius = radii[e];
}

// Builds the spline from the present positions of its poles. The checks made when it was added are
// repeated because SetGeometry may have moved the points since; the answer is null when they no
// longer allow a curve.
Handle(Geom2d_Curve) MTSketch::SplineCurveOf(const MTSketchEntity& spline) const {
  const auto& poles = spline.Poles;
  if ((spline.Kind != Kind::ControlSpline && spline.Kind != Kind::FitSpline) || poles.size() < 2) return nullptr;
  for (std::size_t i = 0; i < poles.size(); ++i) {
    if (!IsPoint(poles[i])) return nullptr;
    if (i > 0 && !(_points[poles[i]].Distance(_points[poles[i - 1]]) >= kMinLength)) return nullptr;
  }
  const auto n = static_cast<Standard_Integer>(poles.size());
  if (spline.Kind == Kind::FitSpline) {
    Handle(TColgp_HArray1OfPnt2d) through = new TColgp_HArray1OfPnt2d(1, n);
    for (Standard_Integer i = 1; i <= n; ++i) through->SetValue(i, _points[poles[i - 1]]);
    try {
      // Not periodic: the curve stays open between its first and last point.
      Geom2dAPI_Interpolate interpolate(through, Standard_False, kMinLength);
      interpolate.Perform();
      if (interpolate.IsDone()) return Handle(Geom2d_Curve)(interpolate.Curve());
    } catch (const Standard_Failure&) {
    }
    return nullptr;
  }
  // Clamped and uniform: it starts at its first pole and ends at its last.
  const Standard_Integer degree = std::min<Standard_Integer>(3, n - 1);
  TColgp_Array1OfPnt2d controls(1, n);
  for (Standard_Integer i = 1; i <= n; ++i) controls.SetValue(i, _points[poles[i - 1]]);
  // The multiplicities must add up to poles + degree + 1. Five poles give degree 3 and 3 knots
  // with multiplicities 4, 1, 4, which is 9; two poles give degree 1 and 2 knots with 2, 2, which
  // is 4.
  const Standard_Integer knots = n - degree + 1;
  TColStd_Array1OfReal values(1, knots);
  TColStd_Array1OfInteger multiplicities(1, knots);
  for (Standard_Integer i = 1; i <= knots; ++i) {
    values.SetValue(i, static_cast<double>(i - 1));
    multiplicities.SetValue(i, i == 1 || i == knots ? degree + 1 : 1);
  }
  try {
    return new Geom2d_BSplineCurve(controls, values, multiplicities, degree);
  } catch (const Standard_Failure&) {
    return nullptr;
  }
}

namespace {

// A curve of the sketch in its plane's coordinates; null for a point.
Handle(Geom2d_Curve) CurveOf(const MTSketch& sketch, const MTSketchEntity& entity) {
  const auto& points = sketch.Points();
  const auto& p = entity.Points;
  switch (entity.Kind) {
    case Kind::Point: return nullptr;
    case Kind::Line: {
      GCE2d_MakeSegment segment(points[p[0]], points[p[1]]);
      return segment.IsDone() ? Handle(Geom2d_Curve)(segment.Value()) : nullptr;
    }
    case Kind::Circle: return new Geom2d_Circle(gp_Ax2d(points[p[0]], gp_Dir2d(1, 0)), entity.Radius);
    case Kind::Ellipse: {
      // Sorted axes are needed because OpenCASCADE refuses a major radius smaller than the minor
      // one.
      const auto axes = sketch.AxesOf(entity);
      if (!axes) return nullptr;
      return new Geom2d_Ellipse(gp_Ax2d(axes->centre, axes->major), axes->majorRadius, axes->minorRadius);
    }
    case Kind::ControlSpline:
    case Kind::FitSpline: return sketch.SplineCurveOf(entity);
    case Kind::Arc: {
      const double radius = points[p[0]].Distance(points[p[1]]);
      if (radius < MTSketch::kMinLength || points[p[0]].Distance(points[p[2]]) < MTSketch::kMinLength) return nullptr;
      Handle(Geom2d_Circle) circle = new Geom2d_Circle(gp_Ax2d(points[p[0]], gp_Dir2d(1, 0)), radius);
      // Only the end's direction from the centre counts, so an end slightly off the radius still
      // gives an arc.
      const double from = ElCLib::Parameter(circle->Circ2d(), points[p[1]]);
      double to = ElCLib::Parameter(circle->Circ2d(), points[p[2]]);
      // Keeps the arc counter-clockwise across the circle's zero angle: from 3π/2 to π/2 becomes
      // from 3π/2 to 5π/2.
      if (to <= from) to += 2 * M_PI;
      return new Geom2d_TrimmedCurve(circle, from, to);
    }
  }
  return nullptr;
}

}  // namespace

// Takes out the stretch of a line between the crossings on either side of `near`. It gathers the
// crossings, notes the constraints worth keeping, removes the line and adds up to two new lines
// for what is left. A false answer leaves the sketch unchanged; after true, earlier entity and
// point numbers no longer hold.
bool MTSketch::Trim(std::int32_t line, const gp_Pnt2d& near) {
  if (!IsEntity(line, {Kind::Line})) return false;
  // Copies, because RemoveEntities below replaces the lists these come from.
  const MTSketchEntity trimmed = _entities[line];
  const gp_Pnt2d start = _points[trimmed.Points[0]], end = _points[trimmed.Points[1]];
  const gp_Vec2d along(start, end);
  const double length = along.Magnitude();
  const Handle(Geom2d_Curve) curve = CurveOf(*this, trimmed);
  // A line whose ends have come together has no curve, so this also keeps its zero length out of
  // the divisions below.
  if (curve.IsNull()) return false;
  // Where the others cross it, as fractions of its length.
  std::vector<double> cuts;
  for (std::size_t e = 0; e < _entities.size(); ++e) {
    if (static_cast<std::int32_t>(e) == line) continue;
    const Handle(Geom2d_Curve) other = CurveOf(*this, _entities[e]);
    // Points do not cut. Construction curves do, as they are not told apart here.
    if (other.IsNull()) continue;
    Geom2dAPI_InterCurveCurve crossing(curve, other, 1e-9);
    for (Standard_Integer i = 1; i <= crossing.NbPoints(); ++i) {
      // The crossing projected onto the line: for a line from (0, 0) to (10, 0) crossed at (4, 0)
      // this is 40 / 100 = 0.4.
      const double at = gp_Vec2d(start, crossing.Point(i)).Dot(along) / (length * length);
      // Crossings at the line's own ends are where its neighbours join it, and would cut off
      // nothing.
      if (at > 1e-9 && at < 1 - 1e-9) cuts.push_back(at);
    }
  }
  std::sort(cuts.begin(), cuts.end());
  // Several curves through one place give one cut.
  cuts.erase(std::unique(cuts.begin(), cuts.end(), [](double a, double b) { return b - a < 1e-9; }), cuts.end());
  // A pick beyond an end counts as a pick at that end.
  const double picked = std::clamp(gp_Vec2d(start, near).Dot(along) / (length * length), 0.0, 1.0);
  // Finds the cuts around the pick: with cuts at 0.3 and 0.6 and a pick at 0.5 the stretch from
  // 0.3 to 0.6 goes. Without cuts it stays 0 to 1 and the whole line goes.
  double from = 0, to = 1;
  for (double cut : cuts) {
    if (cut <= picked) from = cut;
    else {
      to = cut;
      break;
    }
  }
  // What held the line and its ends, for the pieces that stay.
  std::vector<CKind> directions;
  int startJoins = 0, endJoins = 0;
  for (const MTSketchConstraint& c : _constraints) {
    // Horizontal and Vertical hold for any part of the line, so the pieces inherit them. Its other
    // constraints, such as a length, go with it in RemoveEntities.
    if (c.Entities[0] == line && (c.Kind == CKind::Horizontal || c.Kind == CKind::Vertical)) directions.push_back(c.Kind);
    if (c.Kind != CKind::Coincident) continue;
    for (std::int32_t p : c.Points) {
      startJoins += p == trimmed.Points[0];
      endJoins += p == trimmed.Points[1];
    }
  }
  // From here on `line` and the point numbers in `trimmed` are out of date, which is why the joins
  // are found again by position.
  RemoveEntities({line});
  auto at = [&](double t) { return start.Translated(along * t); };
  // A piece keeps the end it starts or ends at: the joins there, found again by where they are.
  auto rejoin = [&](std::int32_t piece, std::int32_t own, const gp_Pnt2d& where, int joins) {
    const auto& mine = _entities[piece].Points;
    for (std::size_t p = 0; p < _points.size() && joins > 0; ++p) {
      const auto point = static_cast<std::int32_t>(p);
      // Skips the piece's own ends, which may stand at the same place, and points elsewhere.
      if (point == mine[0] || point == mine[1] || _points[p].Distance(where) > 1e-9) continue;
      AddConstraint({CKind::Coincident, {point, own}, {-1, -1}, 0});
      // Stops after as many joins as the old end had, so other points at the place are not all
      // tied in.
      --joins;
    }
  };
  std::vector<std::int32_t> pieces;
  // With a length of 10 and a stretch from 0.3 to 0.6, the pieces run from 0 to 3 and from 6 to
  // 10. AddLine refuses one shorter than kMinLength, and that piece is left out.
  if (from > 0)
    if (const auto piece = AddLine(start, at(from), trimmed.Construction)) {
      pieces.push_back(*piece);
      rejoin(*piece, _entities[*piece].Points[0], start, startJoins);
    }
  if (to < 1)
    if (const auto piece = AddLine(at(to), end, trimmed.Construction)) {
      pieces.push_back(*piece);
      rejoin(*piece, _entities[*piece].Points[1], end, endJoins);
    }
  for (std::int32_t piece : pieces)
    for (CKind direction : directions) AddConstraint({direction, {-1, -1}, {piece, -1}, 0});
  return true;
}

// From the sketch's coordinates into space; OnPlane is the way back. On a plane at height 5 with
// the usual axes, (2, 3) becomes (2, 3, 5).
gp_Pnt MTSketch::Placed(const gp_Pnt2d& point) const {
  return _plane.Location().Translated(gp_Vec(_plane.XDirection()) * point.X() + gp_Vec(_plane.YDirection()) * point.Y());
}

// A point off the plane is projected straight onto it: the part along the normal is lost.
gp_Pnt2d MTSketch::OnPlane(const gp_Pnt& point) const {
  const gp_Vec v(_plane.Location(), point);
  return {v.Dot(gp_Vec(_plane.XDirection())), v.Dot(gp_Vec(_plane.YDirection()))};
}

// Makes the entity's edge in space, or a null edge for a point entity and for a curve that cannot
// be built. Callers have to skip null edges, and those that count edges must skip the same ones.
TopoDS_Edge MTSketch::EdgeOf(const MTSketchEntity& entity) const {
  const auto& p = entity.Points;
  switch (entity.Kind) {
    case Kind::Point: break;
    case Kind::Line: {
      BRepBuilderAPI_MakeEdge make(Placed(_points[p[0]]), Placed(_points[p[1]]));
      if (make.IsDone()) return make.Edge();
      break;
    }
    case Kind::Circle: {
      gp_Ax2 axis(Placed(_points[p[0]]), _plane.Direction(), _plane.XDirection());
      BRepBuilderAPI_MakeEdge make(gp_Circ(axis, entity.Radius));
      if (make.IsDone()) return make.Edge();
      break;
    }
    case Kind::ControlSpline:
    case Kind::FitSpline: {
      const Handle(Geom2d_Curve) curve = SplineCurveOf(entity);
      if (curve.IsNull()) break;
      BRepBuilderAPI_MakeEdge make(GeomAPI::To3d(curve, gp_Pln(_plane)));
      if (make.IsDone()) return make.Edge();
      break;
    }
    case Kind::Ellipse: {
      const auto axes = AxesOf(entity);
      if (!axes) break;
      const gp_Vec2d major(axes->major);
      // The major direction is known in the plane's coordinates; the plane's axes weighted with it
      // give the same direction in space.
      const gp_Vec xDir = gp_Vec(_plane.XDirection()) * major.X() + gp_Vec(_plane.YDirection()) * major.Y();
      const gp_Ax2 axis(Placed(axes->centre), _plane.Direction(), gp_Dir(xDir));
      BRepBuilderAPI_MakeEdge make(gp_Elips(axis, axes->majorRadius, axes->minorRadius));
      if (make.IsDone()) return make.Edge();
      break;
    }
    case Kind::Arc: {
      const double radius = _points[p[0]].Distance(_points[p[1]]);
      if (radius < kMinLength) break;
      gp_Ax2 axis(Placed(_points[p[0]]), _plane.Direction(), _plane.XDirection());
      const gp_Circ circle(axis, radius);
      // The end lies on the start's radius, as the solver keeps it.
      const gp_Vec2d toEnd(_points[p[0]], _points[p[2]]);
      if (toEnd.Magnitude() < kMinLength) break;
      // With the centre at (0, 0), the start at (5, 0) and the end at (0, 4.9), the arc ends at
      // (0, 5).
      const gp_Pnt2d end = _points[p[0]].Translated(toEnd.Normalized() * radius);
      // The last argument asks for the arc that runs counter-clockwise about the plane's normal,
      // the same sense as in CurveOf.
      GC_MakeArcOfCircle arc(circle, Placed(_points[p[1]]), Placed(end), Standard_True);
      if (!arc.IsDone()) break;
      BRepBuilderAPI_MakeEdge make(arc.Value());
      if (make.IsDone()) return make.Edge();
      break;
    }
  }
  return {};
}

// Either the construction curves or the others, in entity order. Entities without an edge are
// skipped, so a position in the answer is not an entity number.
std::vector<TopoDS_Edge> MTSketch::Edges(bool construction) const {
  std::vector<TopoDS_Edge> edges;
  for (const MTSketchEntity& entity : _entities) {
    if (entity.Construction != construction) continue;
    const TopoDS_Edge edge = EdgeOf(entity);
    if (!edge.IsNull()) edges.push_back(edge);
  }
  return edges;
}

// The order is relied on: first the edges of all entities, construction included, in entity order,
// then the regions' faces. EntityOfEdge and PointOfVertex count in that order to find what was
// picked.
TopoDS_Shape MTSketch::Shape() const {
  TopoDS_Compound shape;
  BRep_Builder builder;
  builder.MakeCompound(shape);
  for (const MTSketchEntity& entity : _entities) {
    const TopoDS_Edge edge = EdgeOf(entity);
    if (!edge.IsNull()) builder.Add(shape, edge);
  }
  for (TopExp_Explorer it(Regions(), TopAbs_FACE); it.More(); it.Next()) builder.Add(shape, it.Current());
  return shape;
}

std::optional<std::int32_t> MTSketch::EntityOfEdge(std::int32_t edge) const {
  std::int32_t n = 0;
  for (std::size_t e = 0; e < _entities.size(); ++e) {
    if (EdgeOf(_entities[e]).IsNull()) continue;
    // Edges are numbered from 1. With a line, a point and a circle, edge 2 is the circle, entity
    // 2, because the point has no edge.
    if (++n == edge) return static_cast<std::int32_t>(e);
  }
  return std::nullopt;
}

// Answers the enclosed areas as a compound of faces, without regard to construction curves. A
// circle inside a rectangle gives two, the disc and the ring round it. The compound is empty, not
// null, when nothing is enclosed or a step fails.
TopoDS_Shape MTSketch::Regions() const {
  TopoDS_Compound regions;
  BRep_Builder builder;
  builder.MakeCompound(regions);
  const std::vector<TopoDS_Edge> edges = Edges(false);
  if (edges.empty()) return regions;
  // A piece of the plane larger than every curve, split by them: the pieces that do not reach its
  // border are the enclosed regions.
  Bnd_Box box;
  for (const TopoDS_Edge& edge : edges) BRepBndLib::Add(edge, box);
  Bnd_Box2d onPlane;
  double xMin, yMin, zMin, xMax, yMax, zMax;
  box.Get(xMin, yMin, zMin, xMax, yMax, zMax);
  // The box is aligned to the axes of space and the plane may be tilted, so all eight corners are
  // projected to find the extent within the plane.
  for (double x : {xMin, xMax})
    for (double y : {yMin, yMax})
      for (double z : {zMin, zMax}) onPlane.Add(OnPlane(gp_Pnt(x, y, z)));
  double uMin, vMin, uMax, vMax;
  onPlane.Get(uMin, vMin, uMax, vMax);
  // For curves 10 wide and 4 high the margin is 1 + 0.1 * 10 = 2 on each side. The fixed part
  // keeps it above zero for very small sketches.
  const double margin = 1.0 + 0.1 * std::max(uMax - uMin, vMax - vMin);
  uMin -= margin, vMin -= margin, uMax += margin, vMax += margin;
  BRepBuilderAPI_MakeFace plane(gp_Pln(_plane), uMin, uMax, vMin, vMax);
  if (!plane.IsDone()) return regions;

  TopTools_ListOfShape arguments, tools;
  // The face is what gets divided; the curves only cut it.
  arguments.Append(plane.Face());
  for (const TopoDS_Edge& edge : edges) tools.Append(edge);
  BRepAlgoAPI_Splitter splitter;
  splitter.SetArguments(arguments);
  splitter.SetTools(tools);
  splitter.SetRunParallel(Standard_False);
  splitter.Build();
  if (!splitter.IsDone() || splitter.HasErrors()) return regions;
  // The face outside the curves reaches the rim, while enclosed ones stay about a margin away from
  // it. Half the margin separates them with room for the slack in bounding boxes.
  const double border = margin / 2;
  for (TopExp_Explorer it(splitter.Shape(), TopAbs_FACE); it.More(); it.Next()) {
    Bnd_Box faceBox;
    BRepBndLib::Add(it.Current(), faceBox);
    Bnd_Box2d faceOnPlane;
    faceBox.Get(xMin, yMin, zMin, xMax, yMax, zMax);
    for (double x : {xMin, xMax})
      for (double y : {yMin, yMax})
        for (double z : {zMin, zMax}) faceOnPlane.Add(OnPlane(gp_Pnt(x, y, z)));
    double fuMin, fvMin, fuMax, fvMax;
    faceOnPlane.Get(fuMin, fvMin, fuMax, fvMax);
    if (fuMin < uMin + border || fvMin < vMin + border || fuMax > uMax - border || fvMax > vMax - border) continue;
    builder.Add(regions, it.Current());
  }
  return regions;
}

std::optional<std::int32_t> MTSketch::PointOfVertex(std::int32_t vertex) const {
  // The curves' edges come first in Shape, and so do their vertices.
  TopoDS_Compound edges;
  BRep_Builder builder;
  builder.MakeCompound(edges);
  for (const MTSketchEntity& entity : _entities) {
    const TopoDS_Edge edge = EdgeOf(entity);
    if (!edge.IsNull()) builder.Add(edges, edge);
  }
  TopTools_IndexedMapOfShape vertices;
  TopExp::MapShapes(edges, TopAbs_VERTEX, vertices);
  // Vertices are numbered from 1, and numbers past the curves' own vertices belong to no sketch
  // point.
  if (vertex < 1 || vertex > vertices.Extent()) return std::nullopt;
  const gp_Pnt2d at = OnPlane(BRep_Tool::Pnt(TopoDS::Vertex(vertices.FindKey(vertex))));
  // Matched by position, so among joined points in one place the lowest number is answered. The
  // vertex where a circle closes usually matches none, as its only point is the centre.
  for (std::size_t p = 0; p < _points.size(); ++p)
    if (_points[p].Distance(at) < 1e-7) return static_cast<std::int32_t>(p);
  return std::nullopt;
}

// ---- the stored form: [version, plane (9), points, entities, constraints], each list its count first

std::vector<double> MTSketch::Encode() const {
  // Lists come in the order in which they refer back: entities name points and constraints name
  // both, so Decode can check each number as it reads. A sketch of a single line takes 1 + 9 + 1 +
  // 4 + 1 + 6 + 1 = 23 numbers.
  std::vector<double> data{kFormVersion};
  for (const gp_Dir& dir : {_plane.Direction(), _plane.XDirection()}) data.insert(data.end(), {dir.X(), dir.Y(), dir.Z()});
  const gp_Pnt& at = _plane.Location();
  data.insert(data.end(), {at.X(), at.Y(), at.Z()});
  data.push_back(static_cast<double>(_points.size()));
  for (const gp_Pnt2d& p : _points) data.insert(data.end(), {p.X(), p.Y()});
  data.push_back(static_cast<double>(_entities.size()));
  for (const MTSketchEntity& e : _entities)
    data.insert(data.end(), {static_cast<double>(e.Kind), static_cast<double>(e.Points[0]), static_cast<double>(e.Points[1]),
                             static_cast<double>(e.Points[2]), e.Radius, e.Construction ? 1.0 : 0.0});
  data.push_back(static_cast<double>(_constraints.size()));
  for (const MTSketchConstraint& c : _constraints)
    data.insert(data.end(), {static_cast<double>(c.Kind), static_cast<double>(c.Points[0]), static_cast<double>(c.Points[1]),
                             static_cast<double>(c.Entities[0]), static_cast<double>(c.Entities[1]), c.Value});
  // Each spline's points after everything else, so that a sketch without splines keeps its form.
  for (const MTSketchEntity& e : _entities) {
    if (e.Kind != Kind::ControlSpline && e.Kind != Kind::FitSpline) continue;
    data.push_back(static_cast<double>(e.Poles.size()));
    for (std::int32_t p : e.Poles) data.push_back(static_cast<double>(p));
  }
  return data;
}

// Reads a list written by Encode, all or nothing: a missing, non-finite or ill-fitting number
// gives none. The helpers below share the position `at`, which moves on with each number taken.
std::optional<MTSketch> MTSketch::Decode(const std::vector<double>& data) {
  std::size_t at = 0;
  auto take = [&](double& value) {
    if (at >= data.size() || !std::isfinite(data[at])) return false;
    value = data[at++];
    return true;
  };
  auto count = [&](std::size_t& n, std::size_t width) {
    double value = 0;
    if (!take(value) || value < 0 || value > kMaxItems || value != std::floor(value)) return false;
    n = static_cast<std::size_t>(value);
    // Refuses a count that the rest of the list cannot hold before anything is read: 3 points of
    // width 2 need 6 more numbers.
    return data.size() - at >= n * width;
  };
  // Accepts -1, which stands for an unused slot, up to limit - 1.
  auto index = [&](std::int32_t& i, std::size_t limit) {
    double value = 0;
    if (!take(value) || value != std::floor(value) || value < -1 || value >= static_cast<double>(limit)) return false;
    i = static_cast<std::int32_t>(value);
    return true;
  };
  double version = 0, v[9];
  if (!take(version) || version != kFormVersion) return std::nullopt;
  for (double& x : v)
    if (!take(x)) return std::nullopt;
  const gp_Vec normal(v[0], v[1], v[2]), xDir(v[3], v[4], v[5]);
  // Two directions that are zero or parallel span no plane, and OpenCASCADE would throw on them.
  if (normal.Magnitude() < 1e-9 || xDir.Magnitude() < 1e-9 || normal.IsParallel(xDir, 1e-6)) return std::nullopt;
  MTSketch sketch(gp_Ax3(gp_Pnt(v[6], v[7], v[8]), gp_Dir(normal), gp_Dir(xDir)));
  std::size_t n = 0;
  if (!count(n, 2)) return std::nullopt;
  for (std::size_t i = 0; i < n; ++i) {
    double x = 0, y = 0;
    if (!take(x) || !take(y)) return std::nullopt;
    sketch._points.emplace_back(x, y);
  }
  const std::size_t points = sketch._points.size();
  if (!count(n, 6)) return std::nullopt;
  for (std::size_t i = 0; i < n; ++i) {
    double kind = 0, construction = 0;
    MTSketchEntity e;
    // FitSpline is the upper bound, so a kind with a higher number is refused until this line
    // changes.
    if (!take(kind) || kind < 0 || kind > static_cast<double>(Kind::FitSpline) || kind != std::floor(kind)) return std::nullopt;
    e.Kind = static_cast<Kind>(kind);
    for (std::int32_t& p : e.Points)
      if (!index(p, points)) return std::nullopt;
    if (!take(e.Radius) || !take(construction)) return std::nullopt;
    e.Construction = construction != 0;
    // An arc uses three points, a point or circle one, and lines, ellipses and splines two. The
    // loop then asks for exactly those slots to be filled and the rest to be -1.
    const int used = e.Kind == Kind::Arc ? 3 : e.Kind == Kind::Point || e.Kind == Kind::Circle ? 1 : 2;
    for (int k = 0; k < 3; ++k)
      if ((k < used) != (e.Points[k] >= 0)) return std::nullopt;
    if ((e.Kind == Kind::Circle || e.Kind == Kind::Ellipse) && !(e.Radius >= kMinLength && std::isfinite(e.Radius)))
      return std::nullopt;
    if (e.Kind == Kind::Ellipse && !(sketch._points[e.Points[0]].Distance(sketch._points[e.Points[1]]) >= kMinLength))
      return std::nullopt;
    const bool spline = e.Kind == Kind::ControlSpline || e.Kind == Kind::FitSpline;
    // The curve itself is checked further down, once the poles have been read.
    if (spline && (e.Radius != 0 || e.Points[0] == e.Points[1])) return std::nullopt;
    sketch._entities.push_back(e);
  }
  if (!count(n, 6)) return std::nullopt;
  for (std::size_t i = 0; i < n; ++i) {
    double kind = 0;
    MTSketchConstraint c;
    if (!take(kind) || kind < 0 || kind > static_cast<double>(kLastSketchConstraintKind) || kind != std::floor(kind)) return std::nullopt;
    c.Kind = static_cast<CKind>(kind);
    for (std::int32_t& p : c.Points)
      if (!index(p, points)) return std::nullopt;
    for (std::int32_t& e : c.Entities)
      if (!index(e, sketch._entities.size())) return std::nullopt;
    if (!take(c.Value)) return std::nullopt;
    // Only constraints that fit their points and entities are kept, as AddConstraint keeps them.
    if (!sketch.AddConstraint(c)) return std::nullopt;
  }
  // A second pass in entity order, the order Encode wrote them in. Until then the splines have no
  // poles; the constraints read before this need only their kinds and end points.
  for (MTSketchEntity& e : sketch._entities) {
    if (e.Kind != Kind::ControlSpline && e.Kind != Kind::FitSpline) continue;
    if (!count(n, 1) || n < 2 || n > kMaxSplinePoints) return std::nullopt;
    e.Poles.resize(n);
    for (std::int32_t& p : e.Poles)
      if (!index(p, points) || p < 0) return std::nullopt;
    // The ends must match the entity's points, and the poles must give a curve, as AddSpline
    // demands.
    if (e.Poles.front() != e.Points[0] || e.Poles.back() != e.Points[1] || sketch.SplineCurveOf(e).IsNull()) return std::nullopt;
  }
  // Numbers left over mean that the list is not what Encode would have written.
  if (at != data.size()) return std::nullopt;
  return sketch;
}

// ---- in the design

std::int32_t MTDesignSketches::Add(const Handle(TDocStd_Document)& document, const MTSketch& sketch) {
  // A sketch is stored whole, as one encoded list under kTag; Write passes a complete new list as
  // well.
  return MTDesignLists::Add(document, kTag, sketch.Encode());
}

bool MTDesignSketches::Write(const Handle(TDocStd_Document)& document, std::int32_t index, const MTSketch& sketch) {
  return MTDesignLists::Write(document, kTag, index, sketch.Encode());
}

std::optional<MTSketch> MTDesignSketches::Read(const Handle(TDocStd_Document)& document, std::int32_t index) {
  const auto data = MTDesignLists::Read(document, kTag, index);
  // None both when there is no list to read and when Decode refuses it.
  return data ? MTSketch::Decode(*data) : std::nullopt;
}

std::int32_t MTDesignSketches::Count(const Handle(TDocStd_Document)& document) { return MTDesignLists::Count(document, kTag); }

std::string MTDesignSketches::IdOf(std::int32_t index) { return MTDesignLists::IdOf(kIdPrefix, index); }

std::optional<std::int32_t> MTDesignSketches::IndexOf(const std::string& id) { return MTDesignLists::IndexOf(kIdPrefix, id); }

}  // namespace ModelCore
