/*
 * Translates a confirmed tool's picks and values into the input of one modelling operation, or a
 * refusal with a text key. OperationOfTool checks the document, wraps it with the commit in a
 * CommitReader and hands that to Operation, which branches on the tool kind. Helpers look picks up
 * in the document when an axis, plane, point or face is needed. ProjectionSketch takes its own
 * path through the same reader and draws into a sketch, and MeasureOfTool only gathers picks.
 */
#include "ModelCore/MTToolOperations.h"

#include <algorithm>
#include <cmath>

#include <BRepAdaptor_Curve.hxx>
#include <BRepAdaptor_Surface.hxx>
#include <BRepBndLib.hxx>
#include <BRep_Tool.hxx>
#include <Bnd_Box.hxx>
#include <ElSLib.hxx>
#include <GCPnts_QuasiUniformDeflection.hxx>
#include <TopExp.hxx>
#include <TopTools_IndexedMapOfShape.hxx>
#include <TopoDS.hxx>

namespace ModelCore {

namespace {

constexpr const char* kInvalidPick = "ErrorMessages.Operation.invalidPick";

TopAbs_ShapeEnum ShapeKindOf(MTBodyPartKind kind) {
  switch (kind) {
    case MTBodyPartKind::Vertex: return TopAbs_VERTEX;
    case MTBodyPartKind::Edge: return TopAbs_EDGE;
    case MTBodyPartKind::Face: return TopAbs_FACE;
    case MTBodyPartKind::Body:
    case MTBodyPartKind::Constraint: break;
  }
  return TopAbs_SOLID;
}

// The commit's picks and values by phase; a phase the table does not have has none.
class CommitReader {
public:
  CommitReader(const Handle(TDocStd_Document)& document, const MTToolCommit& commit)
      : _document(document), _commit(commit) {}

  const std::vector<MTSelectedPart>& Picks(std::size_t phase) const {
    static const std::vector<MTSelectedPart> kNone;
    return phase < _commit.Picks.size() ? _commit.Picks[phase] : kNone;
  }
  double Value(std::size_t phase) const {
    // NaN marks a missing value, which 0 could not, since 0 can be a real one; Pattern tests its
    // count for it.
    return phase < _commit.Values.size() ? _commit.Values[phase] : std::nan("");
  }
  std::vector<MTShapePick> Parts(std::size_t phase, MTBodyPartKind kind) const {
    std::vector<MTShapePick> parts;
    for (const MTSelectedPart& part : Picks(phase))
      if (part.Kind == kind) parts.push_back(ShapePickOf(part));
    return parts;
  }
  // The bodies of a phase's picks, each once, in the order picked.
  std::vector<MTBodyId> Bodies(std::size_t phase) const {
    // Order matters to BooleanUnion, which takes the first body as its target.
    std::vector<MTBodyId> bodies;
    for (const MTSelectedPart& part : Picks(phase))
      if (std::find(bodies.begin(), bodies.end(), part.BodyId) == bodies.end()) bodies.push_back(part.BodyId);
    return bodies;
  }
  // The placed part a pick names; null when the design has none.
  TopoDS_Shape Shape(const MTShapePick& pick) const {
    const TopoDS_Shape body = FindDesignBody(_document, pick.body);
    if (body.IsNull() || (pick.kind == TopAbs_SOLID && pick.index == 0)) return body;
    TopTools_IndexedMapOfShape parts;
    // An index is the part's place in this traversal, counted from 1. In a body with 12 edges, 1
    // to 12 name an edge, and 0 or 13 gives a null shape.
    TopExp::MapShapes(body, pick.kind, parts);
    return pick.index >= 1 && pick.index <= parts.Extent() ? parts.FindKey(pick.index) : TopoDS_Shape();
  }
  const Handle(TDocStd_Document)& Document() const { return _document; }
  const MTToolCommit& Commit() const { return _commit; }

private:
  Handle(TDocStd_Document) _document;
  // A reference, unlike the counted document handle: the commit has to outlive the reader, as it
  // does in both callers.
  const MTToolCommit& _commit;
};

// The edges a fillet rounds: picked edges as they are, a picked face's or body's all of theirs.
std::vector<MTShapePick> EdgesToRound(const CommitReader& read) {
  std::vector<MTShapePick> edges;
  auto add = [&](const MTShapePick& edge) {
    if (std::find(edges.begin(), edges.end(), edge) == edges.end()) edges.push_back(edge);
  };
  for (const MTSelectedPart& part : read.Picks(0)) {
    const MTShapePick pick = ShapePickOf(part);
    if (pick.kind == TopAbs_EDGE) {
      add(pick);
      continue;
    }
    const TopoDS_Shape body = FindDesignBody(read.Document(), pick.body);
    const TopoDS_Shape shape = read.Shape(pick);
    if (body.IsNull() || shape.IsNull()) {
      add(pick);  // refused by the operation, as any pick the design does not hold
      continue;
    }
    // Picks count edges within the body, not within the face, so each edge of the face is looked
    // up in the body's map: the face's edge 1 may be the body's edge 7. Two adjacent faces of a
    // box give 4 + 4 edges less the shared one, 7 in all.
    TopTools_IndexedMapOfShape bodyEdges, shapeEdges;
    TopExp::MapShapes(body, TopAbs_EDGE, bodyEdges);
    TopExp::MapShapes(shape, TopAbs_EDGE, shapeEdges);
    for (int i = 1; i <= shapeEdges.Extent(); ++i)
      if (const int index = bodyEdges.FindIndex(shapeEdges(i)); index > 0) add({pick.body, TopAbs_EDGE, index});
  }
  return edges;
}

// An edge's line, or its circle's axis.
std::optional<gp_Ax1> AxisOf(const TopoDS_Shape& edge) {
  if (edge.IsNull() || edge.ShapeType() != TopAbs_EDGE) return std::nullopt;
  BRepAdaptor_Curve curve(TopoDS::Edge(edge));
  switch (curve.GetType()) {
    case GeomAbs_Line: return curve.Line().Position();
    case GeomAbs_Circle: return curve.Circle().Axis();
    default: return std::nullopt;
  }
}

std::optional<gp_Pln> PlaneOf(const TopoDS_Shape& face) {
  if (face.IsNull() || face.ShapeType() != TopAbs_FACE) return std::nullopt;
  BRepAdaptor_Surface surface(TopoDS::Face(face));
  // The test is on the kind of surface: a flat face built as a spline surface is refused too.
  if (surface.GetType() != GeomAbs_Plane) return std::nullopt;
  return surface.Plane();
}

std::optional<gp_Pnt> PointOf(const TopoDS_Shape& vertex) {
  if (vertex.IsNull() || vertex.ShapeType() != TopAbs_VERTEX) return std::nullopt;
  return BRep_Tool::Pnt(TopoDS::Vertex(vertex));
}

// The planar face of the edges' body that holds all of them: where an edge offset lies when no
// face was picked.
std::optional<MTShapePick> FaceHolding(const CommitReader& read, const std::vector<MTShapePick>& edges) {
  if (edges.empty()) return std::nullopt;
  const TopoDS_Shape body = FindDesignBody(read.Document(), edges.front().body);
  if (body.IsNull()) return std::nullopt;
  TopTools_IndexedMapOfShape faces;
  TopExp::MapShapes(body, TopAbs_FACE, faces);
  // The first match in map order wins: one edge of a box lies in two of its faces, while two
  // adjacent edges leave one.
  for (int i = 1; i <= faces.Extent(); ++i) {
    if (!PlaneOf(faces(i))) continue;
    TopTools_IndexedMapOfShape faceEdges;
    TopExp::MapShapes(faces(i), TopAbs_EDGE, faceEdges);
    const bool holdsAll = std::all_of(edges.begin(), edges.end(), [&](const MTShapePick& edge) {
      return edge.body == edges.front().body && faceEdges.Contains(read.Shape(edge));
    });
    if (holdsAll) return MTShapePick{edges.front().body, TopAbs_FACE, i};
  }
  return std::nullopt;
}

gp_Pnt CentreOfBodies(const CommitReader& read, const std::vector<MTBodyId>& bodies) {
  Bnd_Box box;
  for (const MTBodyId& id : bodies)
    if (const TopoDS_Shape body = FindDesignBody(read.Document(), id); !body.IsNull()) BRepBndLib::Add(body, box);
  // Get throws on a void box, which is what remains when no body is found; the origin is returned
  // instead.
  if (box.IsVoid()) return gp_Pnt();
  double x0, y0, z0, x1, y1, z1;
  box.Get(x0, y0, z0, x1, y1, z1);
  // The middle of the common bounding box, not the centre of mass: bodies spanning x 0 to 10 and
  // 30 to 40 give x = 20.
  return gp_Pnt((x0 + x1) / 2, (y0 + y1) / 2, (z0 + z1) / 2);
}

using Result = std::variant<MTOperationInput, MTToolOperationRefused>;

// The numbers given to Parts, Bodies and Value are phases of the tool's own table, so they have to
// change with it. Revolve, for one, has faces in phase 0, the axis edge in 1 and the value in 2.
Result Operation(const CommitReader& read) {
  const MTToolCommit& commit = read.Commit();
  const MTToolOptions& options = commit.Options;
  using P = MTBodyPartKind;
  switch (commit.Request.Kind) {
    case MTToolKind::FilletChamfer:
      if (commit.Request.Mode == static_cast<std::int32_t>(FilletChamferToolSubtype::TwoDistanceChamfer))
        return MTChamferInput{EdgesToRound(read), read.Value(1)};
      return MTFilletInput{EdgesToRound(read), read.Value(1)};
    case MTToolKind::Extrude:
      return MTFaceMoveInput{MTFaceMoveKind::Extrude, read.Parts(0, P::Face), read.Value(1), options.Combine};
    case MTToolKind::FaceOffset: return MTFaceMoveInput{MTFaceMoveKind::Offset, read.Parts(0, P::Face), read.Value(1)};
    case MTToolKind::Revolve: {
      const auto edges = read.Parts(1, P::Edge);
      const std::optional<gp_Ax1> axis = edges.empty() ? std::nullopt : AxisOf(read.Shape(edges.front()));
      if (!axis) return MTToolOperationRefused{kInvalidPick};
      return MTRevolveInput{read.Parts(0, P::Face), *axis, read.Value(2)};
    }
    case MTToolKind::Sweep: return MTSweepInput{read.Parts(0, P::Face), read.Parts(1, P::Edge)};
    case MTToolKind::Loft: return MTLoftInput{read.Parts(0, P::Face)};
    // The sketch-lines mode returns a refusal with empty braces, which leaves kToolNotComputedKey
    // as its key and tells it from a bad pick.
    case MTToolKind::Project: {
      // As sketch lines it is a sketch, which the editor adds (ProjectionSketch).
      if (commit.Request.Mode == static_cast<std::int32_t>(ProjectToolResultType::Sketches))
        return MTToolOperationRefused{};
      const auto targets = read.Parts(1, P::Face);
      if (targets.size() != 1) return MTToolOperationRefused{kInvalidPick};
      std::vector<MTShapePick> parts;
      for (const MTSelectedPart& part : read.Picks(0)) parts.push_back(ShapePickOf(part));
      return MTImprintInput{parts, targets.front()};
    }
    case MTToolKind::Shell: {
      const std::vector<MTShapePick> faces = read.Parts(0, P::Face);
      // The first face decides the body. With no face, a default id and an empty list go on, with
      // no refusal here.
      return MTShellInput{faces.empty() ? MTBodyId() : faces.front().body, faces, read.Value(1)};
    }
    case MTToolKind::Offset: {
      const std::vector<MTShapePick> edges = read.Parts(0, P::Edge), faces = read.Parts(0, P::Face);
      // Edges, face and distance share phase 0. A picked face wins over the one FaceHolding finds.
      const std::optional<MTShapePick> face = faces.empty() ? FaceHolding(read, edges) : faces.front();
      if (!face) return MTToolOperationRefused{kInvalidPick};
      return MTEdgeOffsetInput{edges, *face, read.Value(0)};
    }
    case MTToolKind::Rotate: {
      const auto edges = read.Parts(1, P::Edge);
      const std::optional<gp_Ax1> axis = edges.empty() ? std::nullopt : AxisOf(read.Shape(edges.front()));
      if (!axis) return MTToolOperationRefused{kInvalidPick};
      return MTRotateInput{read.Bodies(0), *axis, read.Value(2), options.Copy};
    }
    case MTToolKind::Align: {
      const auto from = read.Parts(1, P::Face), to = read.Parts(2, P::Face);
      if (from.empty() || to.empty()) return MTToolOperationRefused{kInvalidPick};
      return MTAlignInput{read.Bodies(0), from.front(), to.front(), options.Copy};
    }
    case MTToolKind::Mirror: {
      const auto faces = read.Parts(1, P::Face);
      const std::optional<gp_Pln> plane = faces.empty() ? std::nullopt : PlaneOf(read.Shape(faces.front()));
      if (!plane) return MTToolOperationRefused{kInvalidPick};
      // gp_Ax3 may be left-handed and gp_Ax2 may not; converting can turn the normal round, but
      // the mirror plane stays the same.
      return MTMirrorInput{read.Bodies(0), plane->Position().Ax2(), options.KeepOriginals};
    }
    case MTToolKind::Split: {
      const auto faces = read.Parts(1, P::Face);
      const std::optional<gp_Pln> plane = faces.empty() ? std::nullopt : PlaneOf(read.Shape(faces.front()));
      if (!plane) return MTToolOperationRefused{kInvalidPick};
      return MTSplitInput{read.Bodies(0), *plane, {}};
    }
    case MTToolKind::BooleanUnion: {
      std::vector<MTBodyId> bodies = read.Bodies(0);
      // Has to come before front(). Picks A, B, C give target A and tools B, C; a single body goes
      // on with no tools.
      if (bodies.empty()) return MTToolOperationRefused{kInvalidPick};
      const MTBodyId target = bodies.front();
      bodies.erase(bodies.begin());
      return MTBooleanInput{MTBooleanKind::Union, {target}, bodies, options.KeepOriginals};
    }
    case MTToolKind::BooleanSubtract:
      return MTBooleanInput{MTBooleanKind::Subtract, read.Bodies(0), read.Bodies(1), false, options.SubtractStrategy};
    case MTToolKind::BooleanIntersection:
      return MTBooleanInput{MTBooleanKind::Intersect, read.Bodies(0), read.Bodies(1), options.KeepOriginals};
    case MTToolKind::Pattern: {
      const double count = read.Value(1);
      // Casting NaN or a number beyond int is undefined, so those give 0 copies; 4.0 gives 4.
      const int copies = std::isfinite(count) && std::abs(count) < 1e6 ? static_cast<int>(count) : 0;
      // No direction or axis is picked: along the design's x axis, or round its z axis.
      if (commit.Request.Mode == static_cast<std::int32_t>(PatternMode::Circular)) {
        MTCircularPatternInput input{read.Bodies(0), gp_Ax1(gp_Pnt(), gp_Dir(0, 0, 1))};
        input.count = copies;
        return input;
      }
      MTLinearPatternInput input{read.Bodies(0), gp_Vec(1, 0, 0), read.Value(2)};
      input.count = copies;
      return input;
    }
    case MTToolKind::Scale: {
      const std::vector<MTBodyId> bodies = read.Bodies(0);
      // One factor on all three axes, about the centre of the box, keeps proportions and leaves
      // that centre where it was.
      const double factor = read.Value(0);
      return MTScaleInput{bodies, CentreOfBodies(read, bodies), factor, factor, factor, options.Copy};
    }
    case MTToolKind::Transform: {
      // The label's distance along the last drag's direction (the design's x axis before one).
      const auto& [x, y, z] = options.MoveDirection;
      // Direction (0, 0, 1) with value 5 moves by (0, 0, 5). The value is the length moved only
      // while the direction has length 1.
      return MTTranslateInput{read.Bodies(0), gp_Vec(x, y, z) * read.Value(0), false};
    }
    case MTToolKind::Translate: {
      const auto points = read.Parts(1, P::Vertex);
      // Exactly two vertices, in the order picked: (1, 2, 3) then (4, 2, 3) moves by (3, 0, 0).
      const std::optional<gp_Pnt> from = points.size() == 2 ? PointOf(read.Shape(points[0])) : std::nullopt;
      const std::optional<gp_Pnt> to = points.size() == 2 ? PointOf(read.Shape(points[1])) : std::nullopt;
      if (!from || !to) return MTToolOperationRefused{kInvalidPick};
      return MTTranslateInput{read.Bodies(0), gp_Vec(*from, *to), options.Copy};
    }
    default: return MTToolOperationRefused{};
  }
}

}  // namespace

MTShapePick ShapePickOf(const MTSelectedPart& part) {
  const TopAbs_ShapeEnum kind = ShapeKindOf(part.Kind);
  // Index 0 is what Shape takes as the whole body, whatever index the pick had.
  return {part.BodyId, kind, kind == TopAbs_SOLID ? 0 : part.Index};
}

std::variant<MTOperationInput, MTToolOperationRefused> OperationOfTool(const Handle(TDocStd_Document)& document,
                                                                       const MTToolCommit& commit) {
  if (document.IsNull()) return MTToolOperationRefused{"ErrorMessages.Operation.noDesign"};
  return Operation(CommitReader(document, commit));
}

MTMeasureInput MeasureOfTool(const MTToolCommit& commit) {
  MTMeasureInput input;
  for (const auto& phase : commit.Picks)
    for (const MTSelectedPart& part : phase) input.picks.push_back(ShapePickOf(part));
  return input;
}

namespace {

// The picked edges of a projection, each once: a picked face gives all of its edges.
std::vector<TopoDS_Edge> EdgesToProject(const CommitReader& read) {
  // The map keeps an edge once, so a face of four edges picked with one of those edges gives 4,
  // not 5. Unlike in EdgesToRound, picks the design lacks are passed over.
  TopTools_IndexedMapOfShape edges;
  for (const MTSelectedPart& part : read.Picks(0))
    if (const TopoDS_Shape shape = read.Shape(ShapePickOf(part)); !shape.IsNull())
      TopExp::MapShapes(shape, TopAbs_EDGE, edges);
  std::vector<TopoDS_Edge> result;
  for (int i = 1; i <= edges.Extent(); ++i) result.push_back(TopoDS::Edge(edges(i)));
  return result;
}

// Shorter than this on the plane, a projected piece is a point.
constexpr double kLeastProjectedLength = 1e-6;

void ProjectEdge(const TopoDS_Edge& edge, const gp_Pln& plane, MTSketch& sketch, bool& added) {
  // A degenerated edge, such as the one at a sphere's pole, has no 3D curve to project.
  if (BRep_Tool::Degenerated(edge)) return;
  BRepAdaptor_Curve curve(edge);
  const auto onPlane = [&](const gp_Pnt& point) {
    double u = 0, v = 0;
    // u and v are measured in the plane's own axes and the distance along the normal is dropped.
    // ProjectionSketch builds the sketch on the same position, so they serve as sketch coordinates
    // unchanged.
    ElSLib::Parameters(plane, point, u, v);
    return gp_Pnt2d(u, v);
  };
  const auto line = [&](const gp_Pnt2d& a, const gp_Pnt2d& b) {
    // The call stands left of the or: with added first, short-circuiting would skip every line
    // after the first success.
    if (a.Distance(b) > kLeastProjectedLength) added = sketch.AddLine(a, b).has_value() || added;
  };
  const double first = curve.FirstParameter(), last = curve.LastParameter();
  if (curve.GetType() == GeomAbs_Line) return line(onPlane(curve.Value(first)), onPlane(curve.Value(last)));
  // Parallel and opposite axes both pass. A tilted circle would not stay a circle on the plane, so
  // it falls to the sampling below.
  if (curve.GetType() == GeomAbs_Circle && curve.Circle().Axis().IsParallel(plane.Axis(), 1e-9)) {
    const gp_Circ circle = curve.Circle();
    if (curve.IsClosed()) {
      added = sketch.AddCircle(onPlane(circle.Location()), circle.Radius()).has_value() || added;
      return;
    }
    // The ends alone fit two arcs; the point at the middle parameter settles which. For 0 to pi/2
    // it is at pi/4.
    added = sketch.AddArcThroughPoints(onPlane(curve.Value(first)), onPlane(curve.Value((first + last) / 2)),
                                       onPlane(curve.Value(last)))
                .has_value() ||
            added;
    return;
  }
  // Projecting along the normal never lengthens a distance, so the 0.05 deflection asked for in
  // space serves on the plane as well.
  GCPnts_QuasiUniformDeflection points(curve, 0.05);
  if (!points.IsDone()) return;
  // Points count from 1, so 5 points give 4 lines.
  for (int i = 2; i <= points.NbPoints(); ++i) line(onPlane(points.Value(i - 1)), onPlane(points.Value(i)));
}

}  // namespace

std::optional<MTSketch> ProjectionSketch(const Handle(TDocStd_Document)& document, const MTToolCommit& commit) {
  const CommitReader read(document, commit);
  const auto targets = read.Parts(1, MTBodyPartKind::Face);
  if (targets.size() != 1) return std::nullopt;
  const auto plane = PlaneOf(read.Shape(targets.front()));
  if (!plane) return std::nullopt;
  MTSketch sketch(plane->Position());
  bool added = false;
  for (const TopoDS_Edge& edge : EdgesToProject(read)) ProjectEdge(edge, *plane, sketch, added);
  // Every edge may have shrunk to a point, as a straight one along the normal does; then there is
  // no sketch rather than an empty one.
  if (!added) return std::nullopt;
  return sketch;
}

}  // namespace ModelCore
