#include "ModelCore/Sketch/MTSketchTools.h"

#include <BRepAdaptor_Curve.hxx>
#include <BRepBndLib.hxx>
#include <BRepBuilderAPI_MakeEdge.hxx>
#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRepBuilderAPI_MakeVertex.hxx>
#include <BRepBuilderAPI_MakeWire.hxx>
#include <BRepExtrema_DistShapeShape.hxx>
#include <BRepOffsetAPI_MakeOffset.hxx>
#include <BRep_Tool.hxx>
#include <Bnd_Box.hxx>
#include <ShapeAnalysis_FreeBounds.hxx>
#include <Standard_Failure.hxx>
#include <TopExp_Explorer.hxx>
#include <TopTools_HSequenceOfShape.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Wire.hxx>
#include <GeomAPI.hxx>
#include <Geom_Curve.hxx>
#include <gp_Circ.hxx>
#include <gp_Elips.hxx>
#include <gp_Pln.hxx>
#include <gp_Trsf2d.hxx>

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <optional>
#include <set>

namespace ModelCore {

namespace {

using Kind = MTSketchEntityKind;
using CKind = MTSketchConstraintKind;

// Ends closer than this are one point of the result.
constexpr double kJoinTolerance = 1e-7;

bool IsEntityOf(const MTSketch& sketch, std::int32_t e) {
  return e >= 0 && e < static_cast<std::int32_t>(sketch.Entities().size());
}

std::vector<std::int32_t> Unique(std::vector<std::int32_t> items) {
  std::sort(items.begin(), items.end());
  items.erase(std::unique(items.begin(), items.end()), items.end());
  return items;
}

gp_Pnt2d Mirrored(const gp_Pnt2d& p, const gp_Pnt2d& a, const gp_Pnt2d& b) {
  return p.Mirrored(gp_Ax2d(a, gp_Dir2d(gp_Vec2d(a, b))));
}

// The points of a curve that a mirror maps onto the other's: ends (an arc's start and end swap
// under a mirror) and centres.
std::vector<std::int32_t> MirroredPoints(const MTSketchEntity& e) {
  switch (e.Kind) {
    case Kind::Point:
    case Kind::Circle: return {e.Points[0]};
    case Kind::Line: return {e.Points[0], e.Points[1]};
    case Kind::Arc: return {e.Points[0], e.Points[2], e.Points[1]};
    // An ellipse by its centre and axis end (its other radius is its own); a spline by its points.
    case Kind::Ellipse: return {e.Points[0], e.Points[1]};
    case Kind::ControlSpline:
    case Kind::FitSpline: return e.Poles;
  }
  return {};
}

}  // namespace

bool MakeSymmetric(MTSketch& sketch, const std::vector<std::int32_t>& entities, const std::vector<std::int32_t>& points,
                   std::int32_t axis) {
  if (!IsEntityOf(sketch, axis) || sketch.Entities()[axis].Kind != Kind::Line) return false;
  const auto& axisEnds = sketch.Entities()[axis].Points;
  const gp_Pnt2d a = sketch.Points()[axisEnds[0]], b = sketch.Points()[axisEnds[1]];
  std::vector<std::pair<std::int32_t, std::int32_t>> pairs;
  for (std::size_t i = 0; i < entities.size(); i += 2) {
    if (!IsEntityOf(sketch, entities[i]) || entities[i] == axis) return false;
    const MTSketchEntity& first = sketch.Entities()[entities[i]];
    if (i + 1 == entities.size()) {
      // A line alone is made symmetric in itself: its ends mirror each other; a spline's points
      // likewise, from both ends inwards (a middle one is left where it is).
      if (first.Kind == Kind::Line) {
        pairs.push_back({first.Points[0], first.Points[1]});
      } else if (first.Kind == Kind::ControlSpline || first.Kind == Kind::FitSpline) {
        for (std::size_t k = 0; k < first.Poles.size() / 2; ++k) pairs.push_back({first.Poles[k], first.Poles[first.Poles.size() - 1 - k]});
      } else {
        return false;
      }
      break;
    }
    if (!IsEntityOf(sketch, entities[i + 1]) || entities[i + 1] == axis || entities[i + 1] == entities[i]) return false;
    const MTSketchEntity& second = sketch.Entities()[entities[i + 1]];
    // A point and a circle pair by the circle's centre; other curves only with their own kind.
    const auto pointLike = [](Kind k) { return k == Kind::Point || k == Kind::Circle; };
    if (first.Kind != second.Kind && !(pointLike(first.Kind) && pointLike(second.Kind))) return false;
    std::vector<std::int32_t> from = MirroredPoints(first), to = MirroredPoints(second);
    if (from.empty()) return false;
    if (first.Kind == Kind::Arc) {
      to = {second.Points[0], second.Points[1], second.Points[2]};
    } else if (first.Kind == Kind::Line || first.Kind == Kind::ControlSpline || first.Kind == Kind::FitSpline) {
      // The pairing that moves the points least: the first's start on the mirror of the second's
      // start or of its end (a spline's points in order, or in reverse: two of one count only).
      if (from.size() != to.size()) return false;
      const auto far = [&](const std::vector<std::int32_t>& other) {
        double moved = 0;
        for (std::size_t k = 0; k < from.size(); ++k) moved += Mirrored(sketch.Points()[from[k]], a, b).Distance(sketch.Points()[other[k]]);
        return moved;
      };
      const std::vector<std::int32_t> reversed(to.rbegin(), to.rend());
      if (far(to) > far(reversed)) to = reversed;
    }
    for (std::size_t k = 0; k < from.size(); ++k) pairs.push_back({from[k], to[k]});
  }
  if (points.size() % 2 != 0) return false;
  for (std::size_t i = 0; i < points.size(); i += 2) pairs.push_back({points[i], points[i + 1]});
  if (pairs.empty()) return false;
  for (const auto& [p, q] : pairs)
    if (p == axisEnds[0] || p == axisEnds[1] || q == axisEnds[0] || q == axisEnds[1]) return false;
  MTSketch changed = sketch;
  for (const auto& [p, q] : pairs)
    if (!changed.AddConstraint({CKind::Symmetric, {p, q}, {axis, -1}, 0})) return false;
  sketch = std::move(changed);
  return true;
}

namespace {

// A curve as an edge in the sketch's own coordinates (the XY plane, at z 0).
std::optional<TopoDS_Edge> FlatEdge(const MTSketch& sketch, const MTSketchEntity& e) {
  auto at = [&](std::int32_t p) { return gp_Pnt(sketch.Points()[p].X(), sketch.Points()[p].Y(), 0); };
  switch (e.Kind) {
    case Kind::Point: return std::nullopt;
    case Kind::Line: {
      BRepBuilderAPI_MakeEdge edge(at(e.Points[0]), at(e.Points[1]));
      if (edge.IsDone()) return edge.Edge();
      return std::nullopt;
    }
    case Kind::Circle: {
      BRepBuilderAPI_MakeEdge edge(gp_Circ(gp_Ax2(at(e.Points[0]), gp::DZ()), e.Radius));
      if (edge.IsDone()) return edge.Edge();
      return std::nullopt;
    }
    case Kind::Arc: {
      const double radius = at(e.Points[0]).Distance(at(e.Points[1]));
      BRepBuilderAPI_MakeEdge edge(gp_Circ(gp_Ax2(at(e.Points[0]), gp::DZ()), radius), at(e.Points[1]), at(e.Points[2]));
      if (edge.IsDone()) return edge.Edge();
      return std::nullopt;
    }
    case Kind::Ellipse: {
      const auto axes = sketch.AxesOf(e);
      if (!axes) return std::nullopt;
      const gp_Ax2 frame(gp_Pnt(axes->centre.X(), axes->centre.Y(), 0), gp::DZ(), gp_Dir(axes->major.X(), axes->major.Y(), 0));
      BRepBuilderAPI_MakeEdge edge(gp_Elips(frame, axes->majorRadius, axes->minorRadius));
      if (edge.IsDone()) return edge.Edge();
      return std::nullopt;
    }
    case Kind::ControlSpline:
    case Kind::FitSpline: {
      const Handle(Geom2d_Curve) curve = sketch.SplineCurveOf(e);
      if (curve.IsNull()) return std::nullopt;
      BRepBuilderAPI_MakeEdge edge(GeomAPI::To3d(curve, gp_Pln(gp::XOY())));
      if (edge.IsDone()) return edge.Edge();
      return std::nullopt;
    }
  }
  return std::nullopt;
}

// The offset in the XY plane. Its side follows the wire's direction, whatever the distance's sign:
// the caller turns the wire round for the other side.
std::optional<TopoDS_Shape> Offset(const TopoDS_Wire& wire, double distance, bool open) {
  try {
    BRepOffsetAPI_MakeOffset offset;
    // The plane is given: a wire of one straight line spans none of its own.
    offset.Init(BRepBuilderAPI_MakeFace(gp_Pln(gp::XOY())).Face(), GeomAbs_Arc, open);
    offset.AddWire(wire);
    offset.Perform(std::abs(distance));
    if (!offset.IsDone() || offset.Shape().IsNull()) return std::nullopt;
    return offset.Shape();
  } catch (const Standard_Failure&) {
    return std::nullopt;
  }
}

double Diagonal(const TopoDS_Shape& shape) {
  Bnd_Box box;
  BRepBndLib::Add(shape, box);
  return box.IsVoid() ? 0 : std::sqrt(box.SquareExtent());
}

double DistanceTo(const TopoDS_Shape& shape, const gp_Pnt& point) {
  BRepExtrema_DistShapeShape distance(shape, BRepBuilderAPI_MakeVertex(point).Vertex());
  return distance.IsDone() ? distance.Value() : RealLast();
}

// The offset of one wire, on the side the distance's sign names.
std::optional<TopoDS_Shape> OffsetOnSide(const TopoDS_Wire& wire, double distance) {
  const bool closed = BRep_Tool::IsClosed(wire);
  const auto result = Offset(wire, distance, !closed);
  if (!result) return std::nullopt;
  bool wrongSide = false;
  if (closed) {
    wrongSide = (Diagonal(*result) > Diagonal(wire)) != (distance > 0);
  } else {
    // Left of the first edge's middle, seen along the plane's normal.
    TopExp_Explorer first(wire, TopAbs_EDGE);
    BRepAdaptor_Curve curve(TopoDS::Edge(first.Current()));
    gp_Pnt middle;
    gp_Vec along;
    curve.D1((curve.FirstParameter() + curve.LastParameter()) / 2, middle, along);
    if (first.Current().Orientation() == TopAbs_REVERSED) along.Reverse();
    const gp_Vec left = gp_Vec(gp::DZ()).Crossed(along).Normalized() * distance;
    wrongSide = DistanceTo(*result, middle.Translated(left)) > DistanceTo(*result, middle.Translated(-left));
  }
  if (!wrongSide) return result;
  return Offset(TopoDS::Wire(wire.Reversed()), distance, !closed);
}

// Adds the edges of `shape` to the sketch as lines, arcs and circles; false for another curve.
bool AddEdges(MTSketch& sketch, const TopoDS_Shape& shape, std::vector<std::int32_t>& added) {
  for (TopExp_Explorer it(shape, TopAbs_EDGE); it.More(); it.Next()) {
    BRepAdaptor_Curve curve(TopoDS::Edge(it.Current()));
    const double first = curve.FirstParameter(), last = curve.LastParameter();
    auto flat = [&](double t) {
      const gp_Pnt p = curve.Value(t);
      return gp_Pnt2d(p.X(), p.Y());
    };
    std::optional<std::int32_t> entity;
    switch (curve.GetType()) {
      case GeomAbs_Line:
        if (flat(first).Distance(flat(last)) < MTSketch::kMinLength) continue;
        entity = sketch.AddLine(flat(first), flat(last));
        break;
      case GeomAbs_Circle: {
        const gp_Circ circle = curve.Circle();
        const gp_Pnt2d centre(circle.Location().X(), circle.Location().Y());
        if (std::abs(last - first - 2 * M_PI) < 1e-9) entity = sketch.AddCircle(centre, circle.Radius());
        else if (circle.Radius() * (last - first) < MTSketch::kMinLength) continue;
        else entity = sketch.AddArcThroughPoints(flat(first), flat((first + last) / 2), flat(last));
        break;
      }
      default: {
        // Any other curve (an ellipse's or a spline's offset) comes back as a spline through points
        // along it, closed where it closes.
        constexpr int kSamples = 32;
        std::vector<gp_Pnt2d> points;
        for (int k = 0; k <= kSamples; ++k) points.push_back(flat(first + (last - first) * k / kSamples));
        entity = sketch.AddSpline(points, true);
        break;
      }
    }
    if (!entity) return false;
    added.push_back(*entity);
  }
  return true;
}

}  // namespace

bool OffsetCurves(MTSketch& sketch, const std::vector<std::int32_t>& entities, double distance, bool asLoop) {
  if (!(std::abs(distance) >= MTSketch::kMinLength) || !std::isfinite(distance)) return false;
  Handle(TopTools_HSequenceOfShape) edges = new TopTools_HSequenceOfShape;
  for (std::int32_t e : Unique(entities)) {
    if (!IsEntityOf(sketch, e)) return false;
    if (const auto edge = FlatEdge(sketch, sketch.Entities()[e])) edges->Append(*edge);
  }
  if (edges->IsEmpty()) return false;
  std::vector<TopoDS_Wire> wires;
  if (asLoop) {
    Handle(TopTools_HSequenceOfShape) connected;
    ShapeAnalysis_FreeBounds::ConnectEdgesToWires(edges, kJoinTolerance, Standard_False, connected);
    for (int i = 1; i <= connected->Length(); ++i) wires.push_back(TopoDS::Wire(connected->Value(i)));
  } else {
    for (int i = 1; i <= edges->Length(); ++i) wires.push_back(BRepBuilderAPI_MakeWire(TopoDS::Edge(edges->Value(i))).Wire());
  }
  MTSketch changed = sketch;
  std::vector<std::int32_t> added;
  for (const TopoDS_Wire& wire : wires) {
    const auto result = OffsetOnSide(wire, distance);
    if (!result || !AddEdges(changed, *result, added)) return false;
  }
  if (added.empty()) return false;
  // The pieces of one result meet at their ends: joined, as a drawn chain is.
  std::vector<std::int32_t> ends;
  for (std::int32_t e : added) {
    const MTSketchEntity& entity = changed.Entities()[e];
    if (entity.Kind == Kind::Line) ends.insert(ends.end(), {entity.Points[0], entity.Points[1]});
    if (entity.Kind == Kind::Arc) ends.insert(ends.end(), {entity.Points[1], entity.Points[2]});
    if (entity.Kind == Kind::FitSpline) ends.insert(ends.end(), {entity.Points[0], entity.Points[1]});
  }
  std::set<std::int32_t> joined;
  for (std::size_t i = 0; i < ends.size(); ++i) {
    if (joined.contains(ends[i])) continue;
    for (std::size_t j = i + 1; j < ends.size(); ++j)
      if (!joined.contains(ends[j]) && changed.Points()[ends[i]].Distance(changed.Points()[ends[j]]) < kJoinTolerance) {
        changed.AddConstraint({CKind::Coincident, {ends[i], ends[j]}, {-1, -1}, 0});
        joined.insert(ends[j]);
      }
  }
  sketch = std::move(changed);
  return true;
}

namespace {

// Adds a copy of the entities moved by `move`, with the constraints among them that `move` keeps
// (horizontal and vertical ones only when `straight`: the move turns nothing).
bool AddCopy(MTSketch& sketch, const std::vector<std::int32_t>& entities, const gp_Trsf2d& move, bool straight) {
  const MTSketch before = sketch;
  std::map<std::int32_t, std::int32_t> entityAt, pointAt;
  for (std::int32_t e : entities) {
    const MTSketchEntity& entity = before.Entities()[e];
    auto at = [&](int k) { return before.Points()[entity.Points[k]].Transformed(move); };
    std::optional<std::int32_t> copy;
    switch (entity.Kind) {
      case Kind::Point: copy = sketch.AddPoint(at(0), entity.Construction); break;
      case Kind::Line: copy = sketch.AddLine(at(0), at(1), entity.Construction); break;
      case Kind::Circle: copy = sketch.AddCircle(at(0), entity.Radius, entity.Construction); break;
      case Kind::Arc: {
        // Through the arc's middle: counter-clockwise from start to end.
        const gp_Pnt2d centre = before.Points()[entity.Points[0]];
        const gp_Vec2d from(centre, before.Points()[entity.Points[1]]), to(centre, before.Points()[entity.Points[2]]);
        double sweep = from.Angle(to);
        if (sweep <= 0) sweep += 2 * M_PI;
        const gp_Pnt2d middle = centre.Translated(from.Rotated(sweep / 2)).Transformed(move);
        copy = sketch.AddArcThroughPoints(at(1), middle, at(2), entity.Construction);
        break;
      }
      case Kind::Ellipse: {
        // The other semi-axis keeps its length: the move turns and shifts, it does not stretch.
        copy = sketch.AddEllipse(at(0), at(1), entity.Radius, entity.Construction);
        break;
      }
      case Kind::ControlSpline:
      case Kind::FitSpline: {
        std::vector<gp_Pnt2d> points;
        for (std::int32_t p : entity.Poles) points.push_back(before.Points()[p].Transformed(move));
        copy = sketch.AddSpline(points, entity.Kind == Kind::FitSpline, entity.Construction);
        break;
      }
    }
    if (!copy) return false;
    entityAt[e] = *copy;
    for (int k = 0; k < 3; ++k)
      if (entity.Points[k] >= 0) pointAt[entity.Points[k]] = sketch.Entities()[*copy].Points[k];
    for (std::size_t k = 0; k < entity.Poles.size(); ++k) pointAt[entity.Poles[k]] = sketch.Entities()[*copy].Poles[k];
  }
  for (MTSketchConstraint c : before.Constraints()) {
    if (c.Kind == CKind::Fixed || (!straight && (c.Kind == CKind::Horizontal || c.Kind == CKind::Vertical))) continue;
    bool inside = true;
    for (std::int32_t& p : c.Points)
      if (p >= 0) inside = inside && pointAt.contains(p) && ((p = pointAt[p]), true);
    for (std::int32_t& e : c.Entities)
      if (e >= 0) inside = inside && entityAt.contains(e) && ((e = entityAt[e]), true);
    if (inside) sketch.AddConstraint(c);
  }
  return true;
}

bool Pattern(MTSketch& sketch, const std::vector<std::int32_t>& entities, std::int32_t count,
             const std::function<gp_Trsf2d(std::int32_t)>& moveOf, bool straight) {
  const auto picked = Unique(entities);
  if (count < 2 || picked.empty()) return false;
  for (std::int32_t e : picked)
    if (!IsEntityOf(sketch, e)) return false;
  MTSketch changed = sketch;
  for (std::int32_t i = 1; i < count; ++i)
    if (!AddCopy(changed, picked, moveOf(i), straight)) return false;
  sketch = std::move(changed);
  return true;
}

}  // namespace

bool PatternLinear(MTSketch& sketch, const std::vector<std::int32_t>& entities, std::int32_t count, double spacing) {
  if (!(std::abs(spacing) >= MTSketch::kMinLength) || !std::isfinite(spacing)) return false;
  return Pattern(
      sketch, entities, count,
      [spacing](std::int32_t i) {
        gp_Trsf2d move;
        move.SetTranslation(gp_Vec2d(spacing * i, 0));
        return move;
      },
      true);
}

bool PatternCircular(MTSketch& sketch, const std::vector<std::int32_t>& entities, std::int32_t count, double angle) {
  if (!(std::abs(angle) > 0) || !std::isfinite(angle) || count < 2) return false;
  // A full turn spreads the copies evenly without one on the original; a part of a turn ends on it.
  const double step = (std::abs(angle) >= 360 ? 360.0 * (angle > 0 ? 1 : -1) / count : angle / (count - 1)) * M_PI / 180;
  return Pattern(
      sketch, entities, count,
      [step](std::int32_t i) {
        gp_Trsf2d move;
        move.SetRotation(gp::Origin2d(), step * i);
        return move;
      },
      false);
}

bool MoveEntities(MTSketch& sketch, const std::vector<std::int32_t>& entities, const gp_Vec2d& by) {
  std::set<std::int32_t> points;
  for (std::int32_t e : entities) {
    if (!IsEntityOf(sketch, e)) return false;
    for (std::int32_t p : sketch.Entities()[e].Points)
      if (p >= 0) points.insert(p);
    for (std::int32_t p : sketch.Entities()[e].Poles) points.insert(p);
  }
  if (points.empty() || !(by.Magnitude() >= MTSketch::kMinLength) || !std::isfinite(by.Magnitude())) return false;
  std::vector<gp_Pnt2d> moved = sketch.Points();
  for (std::int32_t p : points) moved[p].Translate(by);
  std::vector<double> radii;
  for (const MTSketchEntity& e : sketch.Entities()) radii.push_back(e.Radius);
  sketch.SetGeometry(std::move(moved), radii);
  return true;
}

}  // namespace ModelCore
