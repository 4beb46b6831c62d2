#pragma once
// A sketch: points, curves and the constraints between them, in the coordinates of its plane
// (millimetres along the plane's X and Y directions). A curve holds its points by their index;
// each end of a curve is a point of its own, joined to others by coincident constraints, so that a
// curve can be moved, trimmed or deleted alone.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <Geom2d_Curve.hxx>
#include <TDocStd_Document.hxx>
#include <TopoDS_Edge.hxx>
#include <TopoDS_Shape.hxx>
#include <gp_Ax3.hxx>
#include <gp_Pnt.hxx>
#include <gp_Dir2d.hxx>
#include <gp_Pnt2d.hxx>

namespace ModelCore {

enum class MTSketchEntityKind : std::int32_t {
  Point = 0,
  Line = 1,
  Circle = 2,
  Arc = 3,
  Ellipse = 4,
  ControlSpline = 5,  // a B-spline of its poles (cubic, or of lower degree for fewer poles)
  FitSpline = 6,      // the spline through its points
};

// Line: start, end. Circle: centre (its radius beside). Arc: centre, start, end, counter-clockwise
// about the plane's normal, the end on the start's radius. Ellipse: centre and the end of one of
// its axes; the other semi-axis beside (as Radius), whichever of the two is the longer. Splines:
// their first and last point, and all of their points, in order, as Poles.
struct MTSketchEntity {
  MTSketchEntity() = default;
  MTSketchEntity(MTSketchEntityKind kind, std::array<std::int32_t, 3> points, double radius = 0, bool construction = false,
                 std::vector<std::int32_t> poles = {})
      : Kind(kind), Points(points), Radius(radius), Construction(construction), Poles(std::move(poles)) {}
  MTSketchEntityKind Kind = MTSketchEntityKind::Line;
  std::array<std::int32_t, 3> Points{-1, -1, -1};
  double Radius = 0;
  bool Construction = false;
  std::vector<std::int32_t> Poles;
  friend bool operator==(const MTSketchEntity&, const MTSketchEntity&) = default;
};

enum class MTSketchConstraintKind : std::int32_t {
  Coincident = 0,     // two points
  Horizontal = 1,     // a line
  Vertical = 2,       // a line
  Parallel = 3,       // two lines
  Perpendicular = 4,  // two lines
  Distance = 5,       // two points, or a line's length (Value, mm)
  Radius = 6,         // a circle or an arc (Value, mm)
  Fixed = 7,          // a point stays where it is
  Equal = 8,          // two lines of one length
  Concentric = 9,     // two circles, arcs or ellipses about one centre
  Midpoint = 10,      // a point at the middle of a line
  Tangent = 11,       // a line and an arc, or two arcs, tangent where their ends meet
  Symmetric = 12,     // two points mirrored in a line (the entity)
};
inline constexpr MTSketchConstraintKind kLastSketchConstraintKind = MTSketchConstraintKind::Symmetric;

struct MTSketchConstraint {
  MTSketchConstraintKind Kind = MTSketchConstraintKind::Coincident;
  std::array<std::int32_t, 2> Points{-1, -1};
  std::array<std::int32_t, 2> Entities{-1, -1};
  double Value = 0;
  friend bool operator==(const MTSketchConstraint&, const MTSketchConstraint&) = default;
};

class MTSketch {
public:
  // Shorter lines and smaller radii are degenerate and refused.
  static constexpr double kMinLength = 1e-6;
  static constexpr std::size_t kMaxSplinePoints = 1000;

  MTSketch() = default;
  explicit MTSketch(const gp_Ax3& plane) : _plane(plane) {}

  const gp_Ax3& Plane() const { return _plane; }
  const std::vector<gp_Pnt2d>& Points() const { return _points; }
  const std::vector<MTSketchEntity>& Entities() const { return _entities; }
  const std::vector<MTSketchConstraint>& Constraints() const { return _constraints; }

  // Each answers the new entity's index, or none for a degenerate curve (nothing is added).
  std::optional<std::int32_t> AddPoint(const gp_Pnt2d& at, bool construction = false);
  std::optional<std::int32_t> AddLine(const gp_Pnt2d& start, const gp_Pnt2d& end, bool construction = false);
  std::optional<std::int32_t> AddCircle(const gp_Pnt2d& centre, double radius, bool construction = false);
  // The arc from `start` through `through` to `end`.
  std::optional<std::int32_t> AddArcThroughPoints(const gp_Pnt2d& start, const gp_Pnt2d& through, const gp_Pnt2d& end,
                                                  bool construction = false);
  // The ellipse about `centre` with one axis ending at `axisEnd` and the other semi-axis `otherRadius`.
  std::optional<std::int32_t> AddEllipse(const gp_Pnt2d& centre, const gp_Pnt2d& axisEnd, double otherRadius,
                                         bool construction = false);
  // A spline of `points` (at least two, no two in a row together): of its control points or
  // through them.
  std::optional<std::int32_t> AddSpline(const std::vector<gp_Pnt2d>& points, bool throughPoints, bool construction = false);
  // The ellipse's axes: its centre frame with X along the major axis, and both semi-axes; none for
  // an entity that is no ellipse or a degenerate one.
  struct EllipseAxes {
    gp_Pnt2d centre;
    gp_Dir2d major;
    double majorRadius = 0, minorRadius = 0;
  };
  std::optional<EllipseAxes> AxesOf(const MTSketchEntity& ellipse) const;
  // A spline's curve in the plane's coordinates; null for another entity or a degenerate spline.
  Handle(Geom2d_Curve) SplineCurveOf(const MTSketchEntity& spline) const;
  // A closed polygon of lines through `corners`, each corner joined by a coincident constraint.
  // None when a side is degenerate.
  std::optional<std::vector<std::int32_t>> AddPolygon(const std::vector<gp_Pnt2d>& corners, bool construction = false);
  // An axis-aligned rectangle with opposite corners `a` and `b`: four lines, four coincident, two
  // horizontal and two vertical constraints.
  std::optional<std::vector<std::int32_t>> AddRectangle(const gp_Pnt2d& a, const gp_Pnt2d& b, bool construction = false);

  // False when the constraint names a point or entity of the wrong kind, or one the sketch has not.
  bool AddConstraint(const MTSketchConstraint& constraint);
  // Removes the entities, their points, and the constraints on either.
  void RemoveEntities(std::vector<std::int32_t> entities);
  void RemoveConstraints(std::vector<std::int32_t> constraints);
  void SetConstruction(const std::vector<std::int32_t>& entities, bool construction);
  // Cuts a line at its crossings with the sketch's other curves and removes the piece `near` is
  // nearest; a line no curve crosses goes whole. The pieces left keep the line's horizontal or
  // vertical constraint and the joins of its ends. False for an entity that is no line.
  bool Trim(std::int32_t line, const gp_Pnt2d& near);
  // Moved points and radii, as a solve answers them (sizes must match).
  void SetGeometry(std::vector<gp_Pnt2d> points, const std::vector<double>& radii);

  // A point of the plane in the design's space, and back.
  gp_Pnt Placed(const gp_Pnt2d& point) const;
  gp_Pnt2d OnPlane(const gp_Pnt& point) const;

  // The regular curves as edges in the design's space; with `construction`, the construction ones instead.
  std::vector<TopoDS_Edge> Edges(bool construction = false) const;
  // The edge of one curve; null for a point.
  TopoDS_Edge EdgeOf(const MTSketchEntity& entity) const;
  // The bounded pieces of the plane the regular curves enclose, as faces facing along the plane's
  // normal (the plane split by the curves, less the unbounded piece); a compound, empty when no
  // curve closes.
  TopoDS_Shape Regions() const;
  // What is drawn and picked of the sketch: a compound of one edge per curve, in the order of the
  // entities (construction ones too; points have none), then the regions. Its edge n is the curve
  // EntityOfEdge(n), its face n region n, as TopExp::MapShapes numbers them.
  TopoDS_Shape Shape() const;
  std::optional<std::int32_t> EntityOfEdge(std::int32_t edge) const;
  // The point at Shape's vertex n, of the curves' ends (the first of points that lie together).
  std::optional<std::int32_t> PointOfVertex(std::int32_t vertex) const;

  friend bool operator==(const MTSketch& a, const MTSketch& b) {
    return a._points.size() == b._points.size() && a._entities == b._entities && a._constraints == b._constraints &&
           SamePoints(a, b) && a._plane.Location().IsEqual(b._plane.Location(), 1e-12) &&
           a._plane.Direction().IsEqual(b._plane.Direction(), 1e-12) &&
           a._plane.XDirection().IsEqual(b._plane.XDirection(), 1e-12);
  }

  // The sketch as a flat list of numbers, and back; none when `data` is not one this form wrote
  // (a wrong count, an index out of range, a value not finite).
  std::vector<double> Encode() const;
  static std::optional<MTSketch> Decode(const std::vector<double>& data);

private:
  static bool SamePoints(const MTSketch& a, const MTSketch& b);
  std::int32_t NewPoint(const gp_Pnt2d& at);
  bool IsPoint(std::int32_t point) const { return point >= 0 && point < static_cast<std::int32_t>(_points.size()); }
  bool IsEntity(std::int32_t entity, std::initializer_list<MTSketchEntityKind> kinds) const;

  gp_Ax3 _plane;
  std::vector<gp_Pnt2d> _points;
  std::vector<MTSketchEntity> _entities;
  std::vector<MTSketchConstraint> _constraints;
};

// The design's sketches, under their own label of the main label, each a plain attribute (worker
// thread). A design without them opens as before.
struct MTDesignSketches {
  static constexpr std::int32_t kTag = 101;
  static constexpr const char* kIdPrefix = "sketch:";

  // Answers the new sketch's index.
  static std::int32_t Add(const Handle(TDocStd_Document)& document, const MTSketch& sketch);
  static bool Write(const Handle(TDocStd_Document)& document, std::int32_t index, const MTSketch& sketch);
  // None for an index the design has not, or a sketch that does not read.
  static std::optional<MTSketch> Read(const Handle(TDocStd_Document)& document, std::int32_t index);
  static std::int32_t Count(const Handle(TDocStd_Document)& document);

  // The id under which a sketch's regions are picked and taken by the tools as a body's faces are
  // ("sketch:<index>"), and the index it names.
  static std::string IdOf(std::int32_t index);
  static std::optional<std::int32_t> IndexOf(const std::string& id);
};

}  // namespace ModelCore
