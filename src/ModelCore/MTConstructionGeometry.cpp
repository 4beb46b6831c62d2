/*
 * Turns the parts picked in a construction tool into an axis or a plane, and keeps such items in
 * the design as flat lists of numbers. ConstructionOfTool runs the whole path: PicksOf looks the
 * commit's parts up in the design's bodies, ConstructionOf tries Axes and then Planes, and
 * SizeAround replaces the default size. Picks that give no geometry travel as an empty optional
 * until ConstructionOfTool turns them into a refusal. MTDesignConstruction hands Encode's numbers
 * to MTDesignLists, and Read passes them back through Decode.
 */
#include "ModelCore/MTConstructionGeometry.h"

#include "ModelCore/MTDesignLists.h"

#include <algorithm>
#include <cmath>

#include <BRepAdaptor_Curve.hxx>
#include <BRepAdaptor_Surface.hxx>
#include <BRepBndLib.hxx>
#include <BRepBuilderAPI_MakeEdge.hxx>
#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRepGProp.hxx>
#include <BRep_Tool.hxx>
#include <Bnd_Box.hxx>
#include <GProp_GProps.hxx>
#include <Precision.hxx>
#include <ShapeAnalysis_Curve.hxx>
#include <TopExp.hxx>
#include <TopExp_Explorer.hxx>
#include <TopTools_IndexedMapOfShape.hxx>
#include <TopoDS.hxx>
#include <gp_Lin.hxx>

#include "ModelCore/MTShapeOperations.h"

namespace ModelCore {

namespace {

using Type = ConstructionGeometryToolType;
constexpr const char* kInvalidPick = "ErrorMessages.Operation.invalidPick";
constexpr double kPi = 3.14159265358979323846;
// Directions closer than this (radians) are parallel: two faces meet in no line, three points lie
// in one.
constexpr double kParallel = 1e-9;
// Items further out than this, or larger, are not ones this form wrote.
constexpr double kLargest = 1e7;

// The parts of `kind` a phase picked.
std::vector<MTConstructionPick> PartsOf(const MTConstructionPicks& picks, std::size_t phase, TopAbs_ShapeEnum kind) {
  // Picks of another kind are left out of the result, and a phase past the end gives an empty
  // list. A caller that must refuse stray parts compares the size with CountOf.
  std::vector<MTConstructionPick> parts;
  if (phase >= picks.phases.size()) return parts;
  for (const MTConstructionPick& pick : picks.phases[phase])
    if (!pick.part.IsNull() && pick.part.ShapeType() == kind) parts.push_back(pick);
  return parts;
}
std::size_t CountOf(const MTConstructionPicks& picks, std::size_t phase) {
  // Counts whatever the phase holds, of any kind, null parts included.
  return phase < picks.phases.size() ? picks.phases[phase].size() : 0;
}
double ValueOf(const MTConstructionPicks& picks, std::size_t phase) {
  // NaN stands for a missing value; the callers' std::isfinite test then refuses it together with
  // infinities.
  return phase < picks.values.size() ? picks.values[phase] : std::nan("");
}

gp_Pnt PointOf(const TopoDS_Shape& vertex) { return BRep_Tool::Pnt(TopoDS::Vertex(vertex)); }

// A planar face's plane, its normal facing out of the face's side as the face is oriented.
std::optional<gp_Ax3> PlaneOfFace(const TopoDS_Shape& face) {
  BRepAdaptor_Surface surface(TopoDS::Face(face));
  if (surface.GetType() != GeomAbs_Plane) return std::nullopt;
  gp_Ax3 plane = surface.Plane().Position();
  // The surface knows nothing of the face's orientation, so a reversed face needs its normal
  // turned round. Location and X direction stay, and gp_Ax3 derives Y from the two directions
  // given.
  if (face.Orientation() == TopAbs_REVERSED)
    plane = gp_Ax3(plane.Location(), plane.Direction().Reversed(), plane.XDirection());
  return plane;
}

// The centroid by area. It may lie in a hole of the face, and for a curved face it is generally
// off the surface: a full cylinder's is on its axis.
gp_Pnt CentreOf(const TopoDS_Shape& face) {
  GProp_GProps props;
  BRepGProp::SurfaceProperties(face, props);
  return props.CentreOfMass();
}

// The foot of the perpendicular from the point. The direction has unit length, so the dot product
// is the distance along the line: from the origin along X, (3, 4, 0) gives 3 and lands on (3, 0,
// 0).
gp_Pnt OnLine(const gp_Ax1& line, const gp_Pnt& point) {
  const gp_Vec along(line.Direction());
  return line.Location().Translated(along * gp_Vec(line.Location(), point).Dot(along));
}

// Takes the signed distance from the plane off the point, along the normal: for the plane z = 2
// facing up, a point at z = 5 is 3 away and moves down to z = 2.
gp_Pnt OnPlane(const gp_Ax3& plane, const gp_Pnt& point) {
  const gp_Vec normal(plane.Direction());
  return point.Translated(-normal * gp_Vec(plane.Location(), point).Dot(normal));
}

gp_Pnt Middle(const gp_Pnt& a, const gp_Pnt& b) { return gp_Pnt((a.XYZ() + b.XYZ()) / 2); }

// An edge's line, or its circle's axis through the centre.
std::optional<gp_Ax1> AxisOfEdge(const TopoDS_Shape& edge) {
  BRepAdaptor_Curve curve(TopoDS::Edge(edge));
  switch (curve.GetType()) {
    case GeomAbs_Line: {
      const gp_Ax1 line = curve.Line().Position();
      // The line's own origin may be far from the edge, so the axis is placed at the middle of the
      // edge's parameter range instead.
      return gp_Ax1(curve.Value((curve.FirstParameter() + curve.LastParameter()) / 2), line.Direction());
    }
    case GeomAbs_Circle: return curve.Circle().Axis();
    default: return std::nullopt;
  }
}

// AxisOfEdge also accepts circles; tools that need a straight edge come through here, where a
// circle gives none.
std::optional<gp_Ax1> LineOfEdge(const TopoDS_Shape& edge) {
  if (BRepAdaptor_Curve(TopoDS::Edge(edge)).GetType() != GeomAbs_Line) return std::nullopt;
  return AxisOfEdge(edge);
}

// The axis a face turns round: a cylinder's, a cone's, a torus's, a surface of revolution's.
std::optional<gp_Ax1> AxisOfRevolvedFace(const TopoDS_Shape& face) {
  BRepAdaptor_Surface surface(TopoDS::Face(face));
  switch (surface.GetType()) {
    case GeomAbs_Cylinder: return surface.Cylinder().Axis();
    case GeomAbs_Cone: return surface.Cone().Axis();
    case GeomAbs_Torus: return surface.Torus().Axis();
    case GeomAbs_SurfaceOfRevolution: return surface.AxeOfRevolution();
    default: return std::nullopt;
  }
}

// Opposite directions count as parallel too, so two faces that look at each other are parallel
// here.
bool Parallel(const gp_Dir& a, const gp_Dir& b) { return a.IsParallel(b, kParallel); }

// Where two planes meet, through the point of it nearest `near`; none for parallel planes.
std::optional<gp_Ax1> Meeting(const gp_Ax3& a, const gp_Ax3& b, const gp_Pnt& near) {
  // Has to come first: for parallel normals the cross product below vanishes, and both the
  // division and gp_Dir need it to have a length.
  if (Parallel(a.Direction(), b.Direction())) return std::nullopt;
  const gp_XYZ n1 = a.Direction().XYZ(), n2 = b.Direction().XYZ();
  const gp_XYZ along = n1.Crossed(n2);
  const double h1 = n1.Dot(a.Location().XYZ()), h2 = n2.Dot(b.Location().XYZ()), h3 = along.Dot(near.XYZ());
  // The point common to three planes: the two given, and one through `near` square to their line,
  // which is what makes it the nearest. With z = 2, x = 5 and near (0, 7, 0), along is (0, 1, 0),
  // the heights are 2, 5 and 7, and the sum is (5, 7, 2). The divisor is the triple product of the
  // three normals, here equal to along's squared length.
  const gp_XYZ at = (n2.Crossed(along) * h1 + along.Crossed(n1) * h2 + along * h3) / along.SquareModulus();
  return gp_Ax1(gp_Pnt(at), gp_Dir(along));
}

MTConstructionItem Axis(const gp_Pnt& at, const gp_Dir& along) {
  // gp_Ax3 chooses an X direction by itself, as an axis needs none. The size keeps its default.
  return {MTConstructionKind::Axis, gp_Ax3(at, along)};
}
MTConstructionItem Plane(const gp_Ax3& plane) { return {MTConstructionKind::Plane, plane}; }

// The first planar face of the body that an edge bounds, with the edge as that face runs along it.
std::optional<std::pair<TopoDS_Shape, TopoDS_Shape>> FaceOfEdge(const MTConstructionPick& edge) {
  if (edge.body.IsNull()) return std::nullopt;
  TopTools_IndexedMapOfShape faces;
  TopExp::MapShapes(edge.body, TopAbs_FACE, faces);
  // An edge between two planar faces gets the one that comes first in the map, so the answer
  // depends on the body's face order and not on how the edge was picked.
  for (int i = 1; i <= faces.Extent(); ++i) {
    if (!PlaneOfFace(faces(i))) continue;
    // IsSame ignores orientation, so the picked edge matches however this face uses it. The
    // explorer combines the face's orientation with the edge's, and it is this oriented edge that
    // PlaneWithLineAngle needs.
    for (TopExp_Explorer it(faces(i), TopAbs_EDGE); it.More(); it.Next())
      if (it.Current().IsSame(edge.part)) return std::pair{faces(i), it.Current()};
  }
  return std::nullopt;
}

std::optional<MTConstructionItem> Axes(Type type, const MTConstructionPicks& picks) {
  switch (type) {
    case Type::AxisWithEdge: {
      const auto edges = PartsOf(picks, 0, TopAbs_EDGE);
      // The second test refuses the pick when anything besides the one edge is in the phase.
      if (edges.size() != 1 || CountOf(picks, 0) != 1) return std::nullopt;
      const auto axis = AxisOfEdge(edges.front().part);
      if (!axis) return std::nullopt;
      return Axis(axis->Location(), axis->Direction());
    }
    case Type::AxisWithFaceAndPoint: {
      // Through the picked point, or the face's centre without one.
      const auto faces = PartsOf(picks, 0, TopAbs_FACE), points = PartsOf(picks, 1, TopAbs_VERTEX);
      // The point is optional, but whatever the second phase holds must be a vertex.
      if (faces.size() != 1 || points.size() > 1 || CountOf(picks, 1) != points.size()) return std::nullopt;
      const auto plane = PlaneOfFace(faces.front().part);
      if (!plane) return std::nullopt;
      // Dropping the point onto the plane moves it along the normal, so the axis stays the same
      // line; just its middle shifts to the face's plane.
      const gp_Pnt at = points.empty() ? CentreOf(faces.front().part) : OnPlane(*plane, PointOf(points.front().part));
      return Axis(at, plane->Direction());
    }
    case Type::AxisWithRevolvedFace: {
      const auto faces = PartsOf(picks, 0, TopAbs_FACE);
      if (faces.size() != 1) return std::nullopt;
      const auto axis = AxisOfRevolvedFace(faces.front().part);
      if (!axis) return std::nullopt;
      // The surface may keep its axis origin far from the face. The foot of the centroid puts the
      // middle of the drawn axis beside the face: a full cylinder from z = 0 to z = 40 gives z =
      // 20.
      return Axis(OnLine(*axis, CentreOf(faces.front().part)), axis->Direction());
    }
    case Type::AxisWithTwoPoints: {
      const auto points = PartsOf(picks, 0, TopAbs_VERTEX);
      if (points.size() != 2) return std::nullopt;
      const gp_Pnt a = PointOf(points[0].part), b = PointOf(points[1].part);
      // Points that coincide give no direction, and gp_Dir raises an exception on a zero vector.
      if (a.Distance(b) <= Precision::Confusion()) return std::nullopt;
      // Runs from the first picked point to the second, so the order of picking decides the axis's
      // sense.
      return Axis(Middle(a, b), gp_Dir(gp_Vec(a, b)));
    }
    case Type::AxisWithTwoFaces: {
      const auto faces = PartsOf(picks, 0, TopAbs_FACE);
      if (faces.size() != 2) return std::nullopt;
      const auto a = PlaneOfFace(faces[0].part), b = PlaneOfFace(faces[1].part);
      if (!a || !b) return std::nullopt;
      // The middle between the face centres picks the place along the endless line, so that the
      // axis is centred near the faces.
      const auto line = Meeting(*a, *b, Middle(CentreOf(faces[0].part), CentreOf(faces[1].part)));
      if (!line) return std::nullopt;
      return Axis(line->Location(), line->Direction());
    }
    default: return std::nullopt;
  }
}

std::optional<MTConstructionItem> Planes(Type type, const MTConstructionPicks& picks) {
  switch (type) {
    case Type::PlaneWithCurveAndPoint: {
      // Normal to the curve where it comes nearest the picked point, or at its middle.
      const auto edges = PartsOf(picks, 0, TopAbs_EDGE), points = PartsOf(picks, 0, TopAbs_VERTEX);
      // Edge and point share the first phase here, unlike the other plane tools that take a point,
      // so the phase must hold exactly the edge plus at most one vertex.
      if (edges.size() != 1 || points.size() > 1 || CountOf(picks, 0) != 1 + points.size()) return std::nullopt;
      const BRepAdaptor_Curve curve(TopoDS::Edge(edges.front().part));
      // Stays in force when no point was picked; otherwise Project overwrites it with the
      // parameter of the nearest place.
      double at = (curve.FirstParameter() + curve.LastParameter()) / 2;
      if (!points.empty()) {
        gp_Pnt nearest;
        ShapeAnalysis_Curve().Project(curve, PointOf(points.front().part), Precision::Confusion(), nearest, at);
      }
      gp_Pnt point;
      gp_Vec tangent;
      curve.D1(at, point, tangent);
      // Where the derivative vanishes the curve has no direction to serve as the plane's normal.
      if (tangent.Magnitude() <= Precision::Confusion()) return std::nullopt;
      return Plane(gp_Ax3(point, gp_Dir(tangent)));
    }
    case Type::PlaneWithEdgeAndPoint: {
      const auto edges = PartsOf(picks, 0, TopAbs_EDGE), points = PartsOf(picks, 1, TopAbs_VERTEX);
      if (edges.size() != 1 || points.size() != 1) return std::nullopt;
      const auto line = LineOfEdge(edges.front().part);
      if (!line) return std::nullopt;
      // The edge gives just the normal; the plane is centred on the point, which need not be near
      // the edge.
      return Plane(gp_Ax3(PointOf(points.front().part), line->Direction()));
    }
    case Type::PlaneWithFaceAndPoint: {
      const auto faces = PartsOf(picks, 0, TopAbs_FACE), points = PartsOf(picks, 1, TopAbs_VERTEX);
      if (faces.size() != 1 || points.size() != 1) return std::nullopt;
      const auto plane = PlaneOfFace(faces.front().part);
      if (!plane) return std::nullopt;
      // The face's X direction is kept so that the square lies along the same axes as the face's
      // plane.
      return Plane(gp_Ax3(PointOf(points.front().part), plane->Direction(), plane->XDirection()));
    }
    case Type::PlaneWithFaceOffset: {
      // Out of the face by the offset, round the face's centre.
      const auto faces = PartsOf(picks, 0, TopAbs_FACE);
      const double offset = ValueOf(picks, 1);
      // An offset that was not given arrives as NaN and is refused here.
      if (faces.size() != 1 || !std::isfinite(offset) || std::abs(offset) > kLargest) return std::nullopt;
      const auto plane = PlaneOfFace(faces.front().part);
      if (!plane) return std::nullopt;
      // OnPlane makes the start lie on the plane, so the distance is the offset itself. For a face
      // at z = 10 facing up, 5 gives z = 15 and -5 gives z = 5.
      const gp_Pnt at = OnPlane(*plane, CentreOf(faces.front().part)).Translated(gp_Vec(plane->Direction()) * offset);
      return Plane(gp_Ax3(at, plane->Direction(), plane->XDirection()));
    }
    case Type::PlaneWithLineAngle: {
      // Through the edge, lifted off the first planar face it bounds by the angle: at 0 the
      // face's plane, at 90 square to it, leaning away from the face.
      const auto edges = PartsOf(picks, 0, TopAbs_EDGE);
      const double angle = ValueOf(picks, 1);
      if (edges.size() != 1 || !std::isfinite(angle) || std::abs(angle) > 360) return std::nullopt;
      const auto line = LineOfEdge(edges.front().part);
      // The line is tested first, so a curved edge is refused without a search through the body's
      // faces.
      const auto face = line ? FaceOfEdge(edges.front()) : std::nullopt;
      if (!face) return std::nullopt;
      const gp_Dir normal = PlaneOfFace(face->first)->Direction();
      gp_Dir along = line->Direction();
      // The line's direction ignores the edge's orientation. It has to run as the face uses the
      // edge, or the inward direction below would point out of the face.
      if (face->second.Orientation() == TopAbs_REVERSED) along.Reverse();
      // A face lies to the left of its edges, seen from its normal.
      const gp_Vec inward = gp_Vec(normal).Crossed(gp_Vec(along));
      const double turn = angle * kPi / 180;
      // Turns from inward at 0 degrees to the normal at 90. With normal Z and edge X, inward is Y:
      // at 0 the plane's normal is X cross Y, which is Z, the face's own; at 90 it is X cross Z,
      // which is -Y, pointing away from the face.
      const gp_Vec lifted = inward * std::cos(turn) + gp_Vec(normal) * std::sin(turn);
      return Plane(gp_Ax3(line->Location(), gp_Dir(gp_Vec(along).Crossed(lifted)), along));
    }
    case Type::PlaneWithMidPlane: {
      // Halfway between parallel faces; between faces that meet, the plane that halves the angle
      // their sides make, through the line where they meet.
      const auto faces = PartsOf(picks, 0, TopAbs_FACE);
      if (faces.size() != 2) return std::nullopt;
      const auto a = PlaneOfFace(faces[0].part), b = PlaneOfFace(faces[1].part);
      if (!a || !b) return std::nullopt;
      // For parallel planes this point is halfway whatever the outlines: centres at z = 0 and z =
      // 10 give z = 5.
      const gp_Pnt middle = Middle(CentreOf(faces[0].part), CentreOf(faces[1].part));
      const auto line = Meeting(*a, *b, middle);
      if (!line) return Plane(gp_Ax3(middle, a->Direction(), a->XDirection()));
      // The difference of the normals is square to their sum, so the plane contains the direction
      // midway between them. Normals (1, 0, 0) and (0, 0, 1) give (1, 0, -1), and the plane holds
      // (1, 0, 1). It cannot be zero, as equal normals have already returned as parallel.
      const gp_Vec normal = gp_Vec(a->Direction()) - gp_Vec(b->Direction());
      return Plane(gp_Ax3(line->Location(), gp_Dir(normal), line->Direction()));
    }
    case Type::PlaneWithThreePoints: {
      const auto points = PartsOf(picks, 0, TopAbs_VERTEX);
      if (points.size() != 3) return std::nullopt;
      const gp_Pnt a = PointOf(points[0].part), b = PointOf(points[1].part), c = PointOf(points[2].part);
      const gp_Vec ab(a, b), ac(a, c);
      if (ab.Magnitude() <= Precision::Confusion() || ac.Magnitude() <= Precision::Confusion()) return std::nullopt;
      const gp_Vec normal = ab.Crossed(ac);
      // The cross product's length is both lengths times the sine of the angle, so this tests the
      // angle alone, whatever the triangle's size. It also catches a second and third point that
      // coincide, which the distances above do not compare.
      if (normal.Magnitude() <= kParallel * ab.Magnitude() * ac.Magnitude()) return std::nullopt;
      // Centred on the mean of the points, with the normal's side set by the picking order: (0, 0,
      // 0), (3, 0, 0), (0, 3, 0) give (1, 1, 0) facing +Z, and swapping the last two turns it to
      // -Z.
      return Plane(gp_Ax3(gp_Pnt((a.XYZ() + b.XYZ() + c.XYZ()) / 3), gp_Dir(normal), gp_Dir(ab)));
    }
    default: return std::nullopt;
  }
}

// Picked parts the design holds, by phase; none when one names a part it has not.
std::optional<MTConstructionPicks> PicksOf(const Handle(TDocStd_Document)& document, const MTToolCommit& commit) {
  MTConstructionPicks picks;
  for (const auto& phase : commit.Picks) {
    // Added before its parts are read, so an empty phase keeps its place and phase numbers still
    // match the tool's.
    auto& parts = picks.phases.emplace_back();
    for (const MTSelectedPart& selected : phase) {
      const MTShapePick pick = ShapePickOf(selected);
      const TopoDS_Shape body = FindDesignBody(document, pick.body);
      if (body.IsNull()) return std::nullopt;
      // A solid stands for the whole body, so its index is not looked at.
      if (pick.kind == TopAbs_SOLID) {
        parts.push_back({body, body});
        continue;
      }
      TopTools_IndexedMapOfShape all;
      TopExp::MapShapes(body, pick.kind, all);
      // Indices count from 1 in the order TopExp::MapShapes meets the parts of that kind, so they
      // hold just for a body with the same topology.
      if (pick.index < 1 || pick.index > all.Extent()) return std::nullopt;
      parts.push_back({all.FindKey(pick.index), body});
    }
  }
  picks.values = commit.Values;
  return picks;
}

// Half a square's side, or an axis's length, that reaches round the design's bodies from `at`.
double SizeAround(const Handle(TDocStd_Document)& document, const gp_Pnt& at) {
  Bnd_Box box;
  for (const TopoDS_Shape& body : FindDesignBodies(document, DesignBodyIds(document)))
    if (!body.IsNull()) BRepBndLib::Add(body, box);
  // Without any geometry there is nothing to measure, and reading the bounds of a void box raises
  // an exception.
  if (box.IsVoid()) return MTConstructionItem().size;
  double x0, y0, z0, x1, y1, z1;
  box.Get(x0, y0, z0, x1, y1, z1);
  const gp_Pnt low(x0, y0, z0), high(x1, y1, z1);
  // Half the diagonal covers the box from its middle, and the other tenth is margin. A cube of
  // side 100 has a diagonal of about 173.2, so from its centre the size is about 103.9, and from
  // 200 away about 303.9. The upper limit of 1e6 stays below what Decode accepts.
  return std::clamp(at.Distance(Middle(low, high)) + 0.6 * low.Distance(high), 10.0, kLargest / 10);
}

}  // namespace

TopoDS_Shape MTConstructionItem::Shape() const {
  // Inside the class, Axis() and Plane() are the members, not the helpers of the same names above.
  // Parameters on the line are lengths, so a size of 50 gives an edge 100 long.
  if (kind == MTConstructionKind::Axis) return BRepBuilderAPI_MakeEdge(gp_Lin(Axis()), -size, size).Edge();
  return BRepBuilderAPI_MakeFace(Plane(), -size, size, -size, size).Face();
}

std::vector<double> MTConstructionItem::Encode() const {
  const gp_Pnt& at = position.Location();
  const gp_Dir &main = position.Direction(), &x = position.XDirection();
  // Decode reads these by position, so the two must change together. Y is not stored, because
  // gp_Ax3 derives it. An axis along Z at the origin with X as its X direction and size 50 is 0,
  // 0, 0, 0, 0, 0, 1, 1, 0, 0, 50.
  return {static_cast<double>(kind), at.X(), at.Y(), at.Z(), main.X(), main.Y(), main.Z(), x.X(), x.Y(), x.Z(), size};
}

std::optional<MTConstructionItem> MTConstructionItem::Decode(const std::vector<double>& data) {
  if (data.size() != 11) return std::nullopt;
  for (double value : data)
    if (!std::isfinite(value) || std::abs(value) > kLargest) return std::nullopt;
  // Tested as an exact number before the cast, so that no fraction or unknown kind becomes an enum
  // value.
  if (data[0] != 0 && data[0] != 1) return std::nullopt;
  const gp_XYZ main(data[4], data[5], data[6]), x(data[7], data[8], data[9]);
  // Unit directions, square to each other, as gp_Ax3 keeps them.
  if (std::abs(main.Modulus() - 1) > 1e-6 || std::abs(x.Modulus() - 1) > 1e-6 || std::abs(main.Dot(x)) > 1e-6)
    return std::nullopt;
  if (data[10] <= 0) return std::nullopt;
  MTConstructionItem item;
  item.kind = static_cast<MTConstructionKind>(static_cast<std::int32_t>(data[0]));
  // Relies on the checks above: gp_Dir raises on a zero vector and gp_Ax3 on parallel directions.
  // gp_Dir also normalizes away what the tolerance let through.
  item.position = gp_Ax3(gp_Pnt(data[1], data[2], data[3]), gp_Dir(main), gp_Dir(x));
  item.size = data[10];
  return item;
}

std::optional<MTConstructionItem> ConstructionOf(ConstructionGeometryToolType type, const MTConstructionPicks& picks) {
  // Each type has a case in just one of the two switches; the other answers none by its default. A
  // refused axis type therefore still ends as none after Planes.
  if (auto axis = Axes(type, picks)) return axis;
  return Planes(type, picks);
}

std::variant<MTConstructionItem, MTToolOperationRefused> ConstructionOfTool(const Handle(TDocStd_Document)& document,
                                                                            const MTToolCommit& commit) {
  if (document.IsNull()) return MTToolOperationRefused{"ErrorMessages.Operation.noDesign"};
  const auto picks = PicksOf(document, commit);
  // The mode is cast unchecked; a value that names no tool reaches both defaults and is refused as
  // an invalid pick.
  auto item = picks ? ConstructionOf(static_cast<Type>(commit.Request.Mode), *picks) : std::nullopt;
  if (!item) return MTToolOperationRefused{kInvalidPick};
  // Comes last because the reach is measured from the item's own location.
  item->size = SizeAround(document, item->position.Location());
  return *item;
}

std::int32_t MTDesignConstruction::Add(const Handle(TDocStd_Document)& document, const MTConstructionItem& item) {
  return MTDesignLists::Add(document, kTag, item.Encode());
}

std::optional<MTConstructionItem> MTDesignConstruction::Read(const Handle(TDocStd_Document)& document, std::int32_t index) {
  const auto data = MTDesignLists::Read(document, kTag, index);
  // A missing entry and numbers that Decode refuses look the same to the caller.
  return data ? MTConstructionItem::Decode(*data) : std::nullopt;
}

std::int32_t MTDesignConstruction::Count(const Handle(TDocStd_Document)& document) {
  return MTDesignLists::Count(document, kTag);
}

std::string MTDesignConstruction::IdOf(std::int32_t index) { return MTDesignLists::IdOf(kIdPrefix, index); }

std::optional<std::int32_t> MTDesignConstruction::IndexOf(const std::string& id) {
  return MTDesignLists::IndexOf(kIdPrefix, id);
}

}  // namespace ModelCore
