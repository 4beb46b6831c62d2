/*
 * Turns a design's sketches into DXF or SVG text and writes that text to disk. Sketches are first
 * read from the document and grouped by the plane they lie in; an SVG picture then takes one such
 * group, while a DXF takes a list of sketches and keeps each at its place in space. Lengths stay
 * in millimetres until they are put out, where DXF coordinates are scaled to the export unit and
 * SVG coordinates to picture units set by the DPI. Both writers build the complete text in memory
 * before the file is opened, and both leave out construction geometry and lone points. A false
 * result means there was nothing to draw or the file could not be written.
 */
#include "ModelCore/Export/MTSketchFileWriter.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <limits>
#include <numbers>
#include <string>

#include <fmt/format.h>

#include <GCPnts_QuasiUniformDeflection.hxx>
#include <Geom2dAdaptor_Curve.hxx>

namespace ModelCore {

namespace fs = std::filesystem;
using Kind = MTSketchEntityKind;

namespace {

// Divide a length in millimetres by this to get it in `unit`: 50.8 mm over 25.4 is 2 inches.
double MillimetresPer(Unit unit) {
  switch (unit) {
    case Unit::Millimeter: return 1.0;
    case Unit::Centimeter: return 10.0;
    case Unit::Meter: return 1000.0;
    case Unit::Inch: return 25.4;
    case Unit::Foot: return 304.8;
  }
  // A value outside the enumeration counts as millimetres. DxfUnitCode falls back to the
  // millimetre code for the same reason: the declared unit and the scaled coordinates have to
  // agree.
  return 1.0;
}

// The unit codes of a DXF header's $INSUNITS.
int DxfUnitCode(Unit unit) {
  switch (unit) {
    case Unit::Millimeter: return 4;
    case Unit::Centimeter: return 5;
    case Unit::Meter: return 6;
    case Unit::Inch: return 1;
    case Unit::Foot: return 2;
  }
  return 4;
}

// IsParallel also accepts opposite directions, so two sketches facing each other's way share a
// plane. The second test measures how far b's origin lies from a's plane along a's normal, so
// origins may differ freely within the plane. Callers that mix such sketches must convert
// coordinates and mind the turning direction of arcs, as WriteSvg does.
bool SamePlane(const gp_Ax3& a, const gp_Ax3& b) {
  constexpr double kTolerance = 1e-7;
  return a.Direction().IsParallel(b.Direction(), kTolerance) &&
         std::abs(gp_Vec(a.Location(), b.Location()).Dot(gp_Vec(a.Direction()))) < kTolerance;
}

// A spline as points in its plane at most a hair off it; none for a degenerate one.
std::vector<gp_Pnt2d> SplinePoints(const MTSketch& sketch, const MTSketchEntity& spline) {
  const Handle(Geom2d_Curve) curve = sketch.SplineCurveOf(spline);
  if (curve.IsNull()) return {};
  Geom2dAdaptor_Curve adaptor(curve);
  // The deflection is in millimetres and is applied before any scaling, so the sampling does not
  // depend on the export unit.
  GCPnts_QuasiUniformDeflection samples(adaptor, 1e-3);
  if (!samples.IsDone()) return {};
  std::vector<gp_Pnt2d> points;
  // OpenCASCADE numbers the samples from 1 to NbPoints inclusive.
  for (Standard_Integer i = 1; i <= samples.NbPoints(); ++i) points.push_back(adaptor.Value(samples.Parameter(i)));
  return points;
}

// The one test of what reaches a file. SketchesByPlane, DxfCurves and WriteSvg share it, so that a
// sketch kept in a group has at least one entity the writers will try to draw.
bool Drawn(const MTSketchEntity& entity) { return !entity.Construction && entity.Kind != Kind::Point; }

bool Write(const fs::path& file, const std::string& text) {
  // Binary mode keeps the "\n" line ends as they are on every platform.
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  if (!out) return false;
  out.write(text.data(), static_cast<std::streamsize>(text.size()));
  // Closing flushes the buffer, so an error that shows only then, such as a full disk, still
  // reaches the good() check below.
  out.close();
  return out.good();
}

// A DXF file: pairs of a group code and its value, a line each.
class Dxf {
public:
  void Pair(int code, std::string_view value) { fmt::format_to(std::back_inserter(_text), "{}\n{}\n", code, value); }
  void Pair(int code, double value) { fmt::format_to(std::back_inserter(_text), "{}\n{:.10g}\n", code, value); }
  void Pair(int code, int value) { fmt::format_to(std::back_inserter(_text), "{}\n{}\n", code, value); }
  // A point takes three codes ten apart: code 10 gives 10, 20 and 30, code 11 gives 11, 21 and 31,
  // and the normal's 210 gives 210, 220 and 230.
  void Point(int code, const gp_XYZ& p) {
    Pair(code, p.X());
    Pair(code + 10, p.Y());
    Pair(code + 20, p.Z());
  }
  const std::string& Text() const { return _text; }

private:
  std::string _text;
};

// The object coordinate system DXF gives a plane of normal `n` (its arbitrary axis algorithm).
struct ObjectCoordinates {
  gp_Dir x, y, n;
  explicit ObjectCoordinates(const gp_Dir& normal) : n(normal) {
    // Below this limit in both x and y the normal counts as near world Z, and world Y takes over
    // as the helper axis, because crossing Z with a nearly parallel normal would be ill-defined.
    // The threshold is part of the DXF rule: a reader rebuilds the same axes from the normal
    // alone, so another value would move the geometry.
    constexpr double kNearPole = 1.0 / 64.0;
    const gp_Dir world = (std::abs(n.X()) < kNearPole && std::abs(n.Y()) < kNearPole) ? gp_Dir(0, 1, 0) : gp_Dir(0, 0, 1);
    // For the normal (0, 0, 1) this gives world X, and y becomes world Y, so object and world
    // coordinates agree. For (0, 0, -1) it gives -X with y still world Y, so the point (5, 3, 0)
    // is written as (-5, 3, 0).
    x = world.Crossed(n);
    y = n.Crossed(x);
  }
  gp_XYZ Of(const gp_Pnt& p) const { return {p.XYZ().Dot(x.XYZ()), p.XYZ().Dot(y.XYZ()), p.XYZ().Dot(n.XYZ())}; }
  // Takes a direction, not a position, so the origin plays no part. The angle lies between -180
  // and 180 degrees, measured from x towards y.
  double DegreesOf(const gp_Vec& v) const {
    return std::atan2(v.Dot(gp_Vec(y)), v.Dot(gp_Vec(x))) * 180.0 / std::numbers::pi;
  }
};

constexpr const char* kAnnotationLayer = "ANNOTATIONS";

std::string Figure(double value) { return fmt::format("{:.4g}", value); }

// Lines and polylines are written in world coordinates, whereas circles and arcs go through
// ObjectCoordinates and carry the plane's normal. Mixing the two up shows only on planes other
// than world XY.
void DxfCurves(Dxf& dxf, const MTSketch& sketch, double scale) {
  const ObjectCoordinates ocs(sketch.Plane().Direction());
  // Placed puts the point in space first and the scale follows, so distances from the world origin
  // are scaled along with the shape.
  auto placed = [&](std::int32_t point) { return gp_Pnt(sketch.Placed(sketch.Points()[point]).XYZ() * scale); };
  // The extrusion direction is left out when it is world Z, which is the default a DXF reader
  // assumes. It has to follow every circle and arc, whose coordinates mean nothing without it.
  auto normal = [&] {
    if (ocs.n.IsEqual(gp_Dir(0, 0, 1), 1e-12)) return;
    dxf.Point(210, ocs.n.XYZ());
  };
  // Each vertex is an entity of its own after the POLYLINE header, and SEQEND ends the run. The
  // header's point is a placeholder at the origin; the positions come from the vertices.
  auto polyline = [&](const std::vector<gp_Pnt2d>& points, bool closed) {
    dxf.Pair(0, "POLYLINE");
    dxf.Pair(8, "0");
    dxf.Pair(66, 1);
    dxf.Point(10, gp_XYZ(0, 0, 0));
    dxf.Pair(70, closed ? 9 : 8);  // 3D, and closed or not
    for (const gp_Pnt2d& at : points) {
      dxf.Pair(0, "VERTEX");
      dxf.Pair(8, "0");
      dxf.Point(10, gp_XYZ(sketch.Placed(at).XYZ() * scale));
      // Marks the vertex as belonging to a 3D polyline, in keeping with the 8 in the header's
      // flags.
      dxf.Pair(70, 32);
    }
    dxf.Pair(0, "SEQEND");
    dxf.Pair(8, "0");
  };
  for (const MTSketchEntity& entity : sketch.Entities()) {
    if (!Drawn(entity)) continue;
    const auto& p = entity.Points;
    switch (entity.Kind) {
      case Kind::Line:
        dxf.Pair(0, "LINE");
        dxf.Pair(8, "0");
        dxf.Point(10, placed(p[0]).XYZ());
        dxf.Point(11, placed(p[1]).XYZ());
        break;
      case Kind::Circle:
        dxf.Pair(0, "CIRCLE");
        dxf.Pair(8, "0");
        dxf.Point(10, ocs.Of(placed(p[0])));
        dxf.Pair(40, entity.Radius * scale);
        normal();
        break;
      case Kind::Arc: {
        // Points holds the centre, the start and the end. The radius is taken from centre to
        // start, both already scaled, so it needs no factor of its own.
        const gp_Pnt centre = placed(p[0]);
        // Counter-clockwise about the plane's normal, as DXF's arcs run about their extrusion.
        dxf.Pair(0, "ARC");
        dxf.Pair(8, "0");
        dxf.Point(10, ocs.Of(centre));
        dxf.Pair(40, centre.Distance(placed(p[1])));
        dxf.Pair(50, ocs.DegreesOf(gp_Vec(centre, placed(p[1]))));
        dxf.Pair(51, ocs.DegreesOf(gp_Vec(centre, placed(p[2]))));
        normal();
        break;
      }
      case Kind::Ellipse: {
        // DXF R12 has no ellipse: a closed 3D polyline through points at most a hair off it.
        const auto axes = sketch.AxesOf(entity);
        // Without usable axes the ellipse is skipped and the rest of the sketch is still written.
        if (!axes) break;
        constexpr int kVertices = 256;
        // The minor direction is the major one turned a quarter counter-clockwise within the
        // sketch plane.
        const gp_Vec2d major(axes->major), minor(-axes->major.Y(), axes->major.X());
        std::vector<gp_Pnt2d> points;
        // Stops short of the full turn, since the closed flag joins the last vertex to the first.
        // Vertex 0 is the major axis's end and vertex 64, at a quarter turn, the minor one's.
        for (int i = 0; i < kVertices; ++i) {
          const double t = 2 * std::numbers::pi * i / kVertices;
          points.push_back(axes->centre.Translated(major * (axes->majorRadius * std::cos(t)) +
                                                   minor * (axes->minorRadius * std::sin(t))));
        }
        polyline(points, true);
        break;
      }
      case Kind::ControlSpline:
      case Kind::FitSpline:
        // Nor a spline: an open polyline as near to it.
        if (const auto points = SplinePoints(sketch, entity); points.size() >= 2) polyline(points, false);
        break;
      case Kind::Point: break;
    }
  }
}

// A constraint's length (in millimetres) as the export's unit and imperial format write it.
std::string LengthText(double millimetres, const MTDXFExportOptions& options) {
  if (Units::IsImperialUnit(options.ExportUnitType) &&
      options.ImperialLengthFormat != DrawingImperialLengthFormat::Decimal)
    return Units::ImperialText(std::abs(millimetres) / 25.4,
                               options.ImperialLengthFormat == DrawingImperialLengthFormat::Architectural);
  // Imperial units set to decimal also end here: 50.8 mm exported in inches reads "2".
  return Figure(millimetres / MillimetresPer(options.ExportUnitType));
}

// The distance and radius constraints: a text of the value in the unit, a distance's line beside.
void DxfAnnotations(Dxf& dxf, const MTSketch& sketch, const MTDXFExportOptions& options) {
  const double scale = 1.0 / MillimetresPer(options.ExportUnitType);
  const ObjectCoordinates ocs(sketch.Plane().Direction());
  auto placed = [&](std::int32_t point) { return gp_Pnt(sketch.Placed(sketch.Points()[point]).XYZ() * scale); };
  // Text is placed in object coordinates like circles and arcs, so it needs the same normal after
  // it to lie in the sketch's plane.
  auto text = [&](const gp_Pnt& at, const std::string& value) {
    dxf.Pair(0, "TEXT");
    dxf.Pair(8, kAnnotationLayer);
    dxf.Point(10, ocs.Of(at));
    dxf.Pair(40, 2.5 * scale);  // 2.5 mm high
    dxf.Pair(1, value);
    if (!ocs.n.IsEqual(gp_Dir(0, 0, 1), 1e-12)) dxf.Point(210, ocs.n.XYZ());
  };
  for (const MTSketchConstraint& constraint : sketch.Constraints()) {
    if (constraint.Kind == MTSketchConstraintKind::Distance) {
      // Negative indices stand for "not set". A constraint on an entity takes that entity's first
      // two points; otherwise its own two points are used, and it is skipped when either is
      // absent.
      std::int32_t a = constraint.Points[0], b = constraint.Points[1];
      if (constraint.Entities[0] >= 0) {
        const auto& line = sketch.Entities()[constraint.Entities[0]];
        a = line.Points[0], b = line.Points[1];
      }
      if (a < 0 || b < 0) continue;
      dxf.Pair(0, "LINE");
      dxf.Pair(8, kAnnotationLayer);
      dxf.Point(10, placed(a).XYZ());
      dxf.Point(11, placed(b).XYZ());
      // The text sits at the middle of the line and shows the constraint's stored value, not a
      // length measured between the points.
      text(gp_Pnt((placed(a).XYZ() + placed(b).XYZ()) / 2), LengthText(constraint.Value, options));
    } else if (constraint.Kind == MTSketchConstraintKind::Radius && constraint.Entities[0] >= 0) {
      const auto& curve = sketch.Entities()[constraint.Entities[0]];
      text(placed(curve.Points[0]), "R" + LengthText(constraint.Value, options));
    }
  }
}

}  // namespace

// Groups follow the order in which their planes first turn up in the document. No group is ever
// empty, which is what makes front() valid here; each newcomer is compared with that first sketch
// only.
std::vector<std::vector<MTSketch>> MTSketchFileWriter::SketchesByPlane(const Handle(TDocStd_Document)& document) {
  std::vector<std::vector<MTSketch>> planes;
  const std::int32_t count = MTDesignSketches::Count(document);
  for (std::int32_t i = 0; i < count; ++i) {
    auto sketch = MTDesignSketches::Read(document, i);
    // Sketches that cannot be read, or that hold only construction geometry and points, are passed
    // over, so they never open a plane of their own.
    if (!sketch || std::none_of(sketch->Entities().begin(), sketch->Entities().end(), Drawn)) continue;
    auto plane = std::find_if(planes.begin(), planes.end(),
                              [&](const auto& group) { return SamePlane(group.front().Plane(), sketch->Plane()); });
    if (plane == planes.end())
      planes.push_back({std::move(*sketch)});
    else
      plane->push_back(std::move(*sketch));
  }
  return planes;
}

// The sections go out in a fixed order: header, tables, entities. An empty list still gives a
// file, with no entities in it.
bool MTSketchFileWriter::WriteDxf(const std::vector<MTSketch>& sketches, const MTDXFExportOptions& options,
                                  const fs::path& file) {
  // Must come from the same unit as $INSUNITS below, or a reader would take the drawing at the
  // wrong size.
  const double scale = 1.0 / MillimetresPer(options.ExportUnitType);
  Dxf dxf;
  dxf.Pair(0, "SECTION");
  dxf.Pair(2, "HEADER");
  dxf.Pair(9, "$ACADVER");
  // The code for DXF R12, which is why DxfCurves writes ellipses and splines as polylines.
  dxf.Pair(1, "AC1009");
  dxf.Pair(9, "$INSUNITS");
  dxf.Pair(70, DxfUnitCode(options.ExportUnitType));
  dxf.Pair(0, "ENDSEC");
  dxf.Pair(0, "SECTION");
  dxf.Pair(2, "TABLES");
  dxf.Pair(0, "TABLE");
  dxf.Pair(2, "LAYER");
  // The number of layers in the loop below; change both together. The annotation layer is declared
  // even when no annotations are written.
  dxf.Pair(70, 2);
  for (const auto& [layer, colour] : {std::pair{"0", 7}, std::pair{kAnnotationLayer, 1}}) {
    dxf.Pair(0, "LAYER");
    dxf.Pair(2, layer);
    dxf.Pair(70, 0);
    dxf.Pair(62, colour);
    dxf.Pair(6, "CONTINUOUS");
  }
  dxf.Pair(0, "ENDTAB");
  dxf.Pair(0, "ENDSEC");
  dxf.Pair(0, "SECTION");
  dxf.Pair(2, "ENTITIES");
  for (const MTSketch& sketch : sketches) {
    DxfCurves(dxf, sketch, scale);
    if (options.IncludeAnnotations) DxfAnnotations(dxf, sketch, options);
  }
  dxf.Pair(0, "ENDSEC");
  dxf.Pair(0, "EOF");
  return Write(file, dxf.Text());
}

// Works in two passes: the first collects the shapes in common coordinates and grows their
// bounding box, the second writes them. The box must be complete first, because every picture
// coordinate is measured from its left and top edges.
bool MTSketchFileWriter::WriteSvg(const std::vector<MTSketch>& plane, const MTSVGExportOptions& options,
                                  const fs::path& file) {
  if (plane.empty()) return false;
  // Everything in the first sketch's plane coordinates, in millimetres.
  const MTSketch& reference = plane.front();
  // Arcs run counter-clockwise about their own sketch's normal; seen in the first sketch's plane
  // coordinates that is counter-clockwise only where that normal points the way of x × y there.
  const gp_Dir referenceNormal = reference.Plane().XDirection().Crossed(reference.Plane().YDirection());
  struct Segment {
    gp_Pnt2d a, b;
  };
  struct Round {
    gp_Pnt2d centre, start, end;  // start == end for a circle
    double radius;
    bool circle;
    bool counterClockwise;  // in the first sketch's plane coordinates
  };
  struct Oval {
    gp_Pnt2d centre;
    gp_Vec2d axis;  // the centre to one axis's end
    double otherRadius;
  };
  std::vector<Segment> lines;
  std::vector<Round> rounds;
  std::vector<Oval> ovals;
  std::vector<std::vector<gp_Pnt2d>> splines;
  // Starts inside out, so the first point passed to grow sets all four bounds.
  double minX = std::numeric_limits<double>::max(), minY = minX, maxX = -minX, maxY = -minX;
  auto grow = [&](const gp_Pnt2d& p) {
    minX = std::min(minX, p.X()), maxX = std::max(maxX, p.X());
    minY = std::min(minY, p.Y()), maxY = std::max(maxY, p.Y());
  };
  for (const MTSketch& sketch : plane) {
    // Goes from the sketch's own plane to space and from there to the first sketch's plane, which
    // lines up sketches of differing origin, rotation or facing.
    auto at = [&](std::int32_t point) { return reference.OnPlane(sketch.Placed(sketch.Points()[point])); };
    // Grouped planes are parallel or opposite, so the product is close to 1 or -1 and its sign
    // settles the matter.
    const bool counterClockwise = sketch.Plane().Direction().Dot(referenceNormal) > 0;
    for (const MTSketchEntity& entity : sketch.Entities()) {
      if (!Drawn(entity)) continue;
      const auto& p = entity.Points;
      if (entity.Kind == Kind::Line) {
        lines.push_back({at(p[0]), at(p[1])});
        grow(lines.back().a), grow(lines.back().b);
        continue;
      }
      if (entity.Kind == Kind::ControlSpline || entity.Kind == Kind::FitSpline) {
        std::vector<gp_Pnt2d> points;
        for (const gp_Pnt2d& own : SplinePoints(sketch, entity)) {
          points.push_back(reference.OnPlane(sketch.Placed(own)));
          grow(points.back());
        }
        if (points.size() >= 2) splines.push_back(std::move(points));
        continue;
      }
      if (entity.Kind == Kind::Ellipse) {
        // Points holds the centre and one axis's end, while Radius is the other half-axis. Either
        // one may be the longer.
        const Oval oval{at(p[0]), gp_Vec2d(at(p[0]), at(p[1])), entity.Radius};
        ovals.push_back(oval);
        // Its box: the reach along x and y of a turned ellipse.
        const double a = oval.axis.Magnitude(), b = oval.otherRadius, turn = std::atan2(oval.axis.Y(), oval.axis.X());
        // With half-axes 5 and 3, an unturned ellipse reaches 5 along x and 3 along y, one turned
        // by 90 degrees 3 and 5, and one turned by 45 degrees about 4.12 both ways.
        const double reachX = std::hypot(a * std::cos(turn), b * std::sin(turn));
        const double reachY = std::hypot(a * std::sin(turn), b * std::cos(turn));
        grow(oval.centre.Translated(gp_Vec2d(reachX, reachY)));
        grow(oval.centre.Translated(gp_Vec2d(-reachX, -reachY)));
        continue;
      }
      Round round{at(p[0]), {}, {}, 0, entity.Kind == Kind::Circle, counterClockwise};
      round.radius = round.circle ? entity.Radius : round.centre.Distance(at(p[1]));
      // A circle has no ends; its centre fills both fields, and the output branch for circles does
      // not read them.
      round.start = round.circle ? round.centre : at(p[1]);
      round.end = round.circle ? round.centre : at(p[2]);
      // The arc's bounds: its ends and the quarter points it passes (counter-clockwise about the normal).
      if (round.circle) {
        grow(round.centre.Translated(gp_Vec2d(round.radius, round.radius)));
        grow(round.centre.Translated(gp_Vec2d(-round.radius, -round.radius)));
      } else {
        grow(round.start), grow(round.end);
        double from = std::atan2(round.start.Y() - round.centre.Y(), round.start.X() - round.centre.X());
        double to = std::atan2(round.end.Y() - round.centre.Y(), round.end.X() - round.centre.X());
        // Swapping the ends of a clockwise arc lets the rest treat it as counter-clockwise. The
        // loop then lifts `to` above `from`: 170 and -170 degrees become 170 and 190, so the
        // quarter point at 180 is found and the box reaches the arc's leftmost point.
        if (!round.counterClockwise) std::swap(from, to);
        while (to <= from) to += 2 * std::numbers::pi;
        // `from` lies within half a turn of zero and `to` at most one turn beyond it, so two turns
        // either way cover every quarter point that can matter.
        for (int quarter = -8; quarter <= 8; ++quarter) {
          const double angle = quarter * std::numbers::pi / 2;
          if (angle > from && angle < to)
            grow(round.centre.Translated(gp_Vec2d(std::cos(angle), std::sin(angle)) * round.radius));
        }
      }
      rounds.push_back(round);
    }
  }
  // Can happen even for a group from SketchesByPlane, when its only curves are splines that gave
  // fewer than two points.
  if (lines.empty() && rounds.empty() && ovals.empty() && splines.empty()) return false;

  // Picture units per millimetre: 96 DPI gives about 3.78. The clamp keeps a zero or negative DPI
  // from collapsing or mirroring the picture.
  const double unitsPerMm = std::clamp(options.DPI, 1.0, 10000.0) / 25.4;
  // A lone horizontal or vertical line has no extent one way; the minimum keeps the viewBox from
  // having a zero side, which would stop it from being shown.
  const double width = std::max(maxX - minX, 1e-3), height = std::max(maxY - minY, 1e-3);
  // Picture coordinates: y runs down.
  auto x = [&](const gp_Pnt2d& p) { return (p.X() - minX) * unitsPerMm; };
  auto y = [&](const gp_Pnt2d& p) { return (maxY - p.Y()) * unitsPerMm; };
  std::string svg;
  // The name and sizeFactor below choose by the same cases and must stay in step. A drawing 25.4
  // mm wide, exported in inches at 96 DPI, gets a width of "1in" over a viewBox 96 wide, so the
  // DPI alters the coordinates but not the printed size.
  const char* unitName = options.ExportUnitType == Unit::Inch         ? "in"
                         : options.ExportUnitType == Unit::Centimeter ? "cm"
                                                                      : "mm";
  // SVG knows no metre or foot: those sizes are given in millimetres.
  const double sizeFactor = options.ExportUnitType == Unit::Inch         ? 1.0 / 25.4
                            : options.ExportUnitType == Unit::Centimeter ? 0.1
                                                                         : 1.0;
  fmt::format_to(std::back_inserter(svg),
                 "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                 "<svg xmlns=\"http://www.w3.org/2000/svg\" version=\"1.1\" width=\"{:.6g}{}\" height=\"{:.6g}{}\" "
                 "viewBox=\"0 0 {:.6g} {:.6g}\">\n"
                 "<g fill=\"none\" stroke=\"black\" stroke-width=\"{:.4g}\" stroke-linecap=\"round\">\n",
                 width * sizeFactor, unitName, height * sizeFactor, unitName, width * unitsPerMm, height * unitsPerMm,
                 0.25 * unitsPerMm);

  std::vector<bool> used(lines.size(), false);
  if (options.JoinSegments) {
    // In millimetres, as the lines are still in plane coordinates here.
    constexpr double kJoin = 1e-6;
    // Each unused line starts a chain that takes in lines touching either end, so every line ends
    // up in exactly one polyline. Where several lines meet at a point, the one found first
    // continues the chain.
    for (std::size_t first = 0; first < lines.size(); ++first) {
      if (used[first]) continue;
      used[first] = true;
      std::vector<gp_Pnt2d> chain{lines[first].a, lines[first].b};
      // Passes repeat until one adds nothing, since a line may fit only after a later one has
      // joined. With 0–1, 2–3 and 1–2 along an axis, the first pass adds only the third line and
      // the second pass picks up 2–3.
      for (bool grew = true; grew;) {
        grew = false;
        for (std::size_t i = 0; i < lines.size(); ++i) {
          if (used[i]) continue;
          const Segment& s = lines[i];
          // The end that touches is already in the chain, so only the segment's other end is
          // added, whichever way the segment was drawn.
          if (s.a.Distance(chain.back()) < kJoin) chain.push_back(s.b);
          else if (s.b.Distance(chain.back()) < kJoin) chain.push_back(s.a);
          else if (s.b.Distance(chain.front()) < kJoin) chain.insert(chain.begin(), s.a);
          else if (s.a.Distance(chain.front()) < kJoin) chain.insert(chain.begin(), s.b);
          else continue;
          used[i] = grew = true;
        }
      }
      svg += "<polyline points=\"";
      for (std::size_t i = 0; i < chain.size(); ++i)
        fmt::format_to(std::back_inserter(svg), "{}{:.6g},{:.6g}", i ? " " : "", x(chain[i]), y(chain[i]));
      svg += "\"/>\n";
    }
  } else {
    for (const Segment& s : lines)
      fmt::format_to(std::back_inserter(svg), "<line x1=\"{:.6g}\" y1=\"{:.6g}\" x2=\"{:.6g}\" y2=\"{:.6g}\"/>\n", x(s.a),
                     y(s.a), x(s.b), y(s.b));
  }
  for (const Round& r : rounds) {
    if (r.circle) {
      fmt::format_to(std::back_inserter(svg), "<circle cx=\"{:.6g}\" cy=\"{:.6g}\" r=\"{:.6g}\"/>\n", x(r.centre), y(r.centre),
                     r.radius * unitsPerMm);
      continue;
    }
    // Counter-clockwise in the plane coordinates is counter-clockwise on the picture too, which
    // SVG's flipped y calls a sweep of 0.
    double sweep = std::atan2(r.end.Y() - r.centre.Y(), r.end.X() - r.centre.X()) -
                   std::atan2(r.start.Y() - r.centre.Y(), r.start.X() - r.centre.X());
    // Brings the turn into the range above zero up to a full turn, measured the way the arc runs.
    // From 0 to 90 degrees, a counter-clockwise arc sweeps 90 and is the small one, while a
    // clockwise arc sweeps 270 and sets SVG's large-arc flag.
    if (!r.counterClockwise) sweep = -sweep;
    while (sweep <= 0) sweep += 2 * std::numbers::pi;
    fmt::format_to(std::back_inserter(svg), "<path d=\"M {:.6g} {:.6g} A {:.6g} {:.6g} 0 {} {} {:.6g} {:.6g}\"/>\n", x(r.start),
                   y(r.start), r.radius * unitsPerMm, r.radius * unitsPerMm, sweep > std::numbers::pi ? 1 : 0, r.counterClockwise ? 0 : 1,
                   x(r.end), y(r.end));
  }
  // Sampled splines remain polylines of their own; JoinSegments concerns straight lines only.
  for (const auto& spline : splines) {
    svg += "<polyline points=\"";
    for (std::size_t i = 0; i < spline.size(); ++i)
      fmt::format_to(std::back_inserter(svg), "{}{:.6g},{:.6g}", i ? " " : "", x(spline[i]), y(spline[i]));
    svg += "\"/>\n";
  }
  for (const Oval& o : ovals) {
    // The picture's y runs down, so its angles turn the other way.
    const double degrees = -std::atan2(o.axis.Y(), o.axis.X()) * 180.0 / std::numbers::pi;
    // The ellipse is written unturned and then rotated about its own centre, so cx and cy stay
    // true. An axis pointing up to the right at 45 degrees gives -45, which SVG turns
    // counter-clockwise on the picture.
    fmt::format_to(std::back_inserter(svg),
                   "<ellipse cx=\"{:.6g}\" cy=\"{:.6g}\" rx=\"{:.6g}\" ry=\"{:.6g}\" transform=\"rotate({:.6g} {:.6g} {:.6g})\"/>\n",
                   x(o.centre), y(o.centre), o.axis.Magnitude() * unitsPerMm, o.otherRadius * unitsPerMm, degrees, x(o.centre),
                   y(o.centre));
  }
  svg += "</g>\n</svg>\n";
  return Write(file, svg);
}

}  // namespace ModelCore
