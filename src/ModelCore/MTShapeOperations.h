#pragma once
// The modelling operations the tools preview and confirm, as functions of the design's bodies to
// their results. Worker thread of the editor controller only: the document and the shapes it
// holds live there. A result never touches the document; ApplyDesignChange writes one into it.
//
// Every operation first refuses bad values (a radius <= 0, a count < 2, a scale <= 0, picks of the
// wrong kind), then runs OpenCASCADE, and answers a result only when it is done, not empty and
// valid by BRepCheck_Analyzer; otherwise nothing at all. Booleans, splits and offsets stop when
// the progress range's user break answers true; fillets and chamfers cannot, and run to their end.

#include <optional>
#include <string>
#include <variant>
#include <vector>

#include <BRepTools_History.hxx>
#include <Message_ProgressRange.hxx>
#include <TDocStd_Document.hxx>
#include <TopAbs_ShapeEnum.hxx>
#include <TopoDS_Shape.hxx>
#include <gp_Ax1.hxx>
#include <gp_Ax2.hxx>
#include <gp_Pln.hxx>
#include <gp_Pnt.hxx>
#include <gp_Vec.hxx>

#include "ModelCore/AnnotationTypes.h"
#include "ModelCore/CircularPatternMeasureType.h"
#include "ModelCore/CircularPatternOrientation.h"
#include "ModelCore/LinearPatternMeasureType.h"
#include "ModelCore/SubtractKeepOriginalsStrategy.h"

namespace ModelCore {

// A body of the open design by its id as BodiesOfDocument names it ("<free shape's entry>/<n>").
using MTBodyId = std::string;

// A picked part of a body: its kind (TopAbs_VERTEX, TopAbs_EDGE, TopAbs_FACE) and its index,
// from 1, in TopExp::MapShapes of the body for that kind. TopAbs_SOLID with index 0 is the body.
struct MTShapePick {
  MTBodyId body;
  TopAbs_ShapeEnum kind = TopAbs_SOLID;
  int index = 0;
  bool operator==(const MTShapePick&) const = default;
};

// Positions, vectors and lengths are in the design's space (millimetres), as the bodies are
// placed there; angles in degrees.

struct MTFilletInput {
  std::vector<MTShapePick> edges;  // of one body or several
  double radius = 2.0;
};

struct MTChamferInput {
  std::vector<MTShapePick> edges;
  double distance = 2.0;
};

enum class MTBooleanKind { Union, Subtract, Intersect };

// Union: every body of `targets` and `tools` into the first target. Subtract: `tools` out of each
// target, the originals kept as `strategy` says. Intersect: what every body shares, into the first
// target. With `keepOriginals` (union, intersect) the result is a new body beside them.
struct MTBooleanInput {
  MTBooleanKind kind = MTBooleanKind::Union;
  std::vector<MTBodyId> targets;
  std::vector<MTBodyId> tools;
  bool keepOriginals = false;
  SubtractKeepOriginalsStrategy strategy = SubtractKeepOriginalsStrategy::KeepRemoved;
};

// With `copy` the bodies stay and the moved copies are new bodies named after them.
struct MTTranslateInput {
  std::vector<MTBodyId> bodies;
  gp_Vec by;
  bool copy = false;
};

struct MTRotateInput {
  std::vector<MTBodyId> bodies;
  gp_Ax1 axis;
  double angle = 90.0;
  bool copy = false;
};

// Moves the bodies so that `from` lies on `to`: a planar face onto a planar face (facing it,
// centres together), an edge's or a vertex's point onto the other's.
struct MTAlignInput {
  std::vector<MTBodyId> bodies;
  MTShapePick from;
  MTShapePick to;
  bool copy = false;
};

// Mirrors in the plane through `plane`'s location normal to its main direction.
struct MTMirrorInput {
  std::vector<MTBodyId> bodies;
  gp_Ax2 plane;
  bool copy = false;
};

// Uniform when the three factors agree (BRepBuilderAPI_Transform), else along the design's axes
// (BRepBuilderAPI_GTransform).
struct MTScaleInput {
  std::vector<MTBodyId> bodies;
  gp_Pnt center;
  double factorX = 1.0, factorY = 1.0, factorZ = 1.0;
  bool copy = false;
};

// `count` bodies in all, the original first; the copies are new bodies named after it.
struct MTLinearPatternInput {
  std::vector<MTBodyId> bodies;
  gp_Vec direction;
  double distance = 10.0;  // the whole length or between neighbours, as `measure` says
  LinearPatternMeasureType measure = LinearPatternMeasureType::CentralNeighbourDistance;
  int count = 3;
};

struct MTCircularPatternInput {
  std::vector<MTBodyId> bodies;
  gp_Ax1 axis;
  double angle = 360.0;  // the whole sweep or between neighbours, as `measure` says
  CircularPatternMeasureType measure = CircularPatternMeasureType::TotalAngle;
  CircularPatternOrientation orientation = CircularPatternOrientation::Rotated;
  int count = 3;
};

// Hollows a body to a wall of `thickness` inside it, open at `openFaces` (faces of that body).
struct MTShellInput {
  MTBodyId body;
  std::vector<MTShapePick> openFaces;
  double thickness = 1.0;
};

// Planar faces moved along their normals by `distance` (outward > 0): what they sweep is fused to
// their body, or cut from it inward. Extrude with `newBody` makes the sweep a body of its own.
enum class MTFaceMoveKind { Offset, Extrude };
struct MTFaceMoveInput {
  MTFaceMoveKind kind = MTFaceMoveKind::Offset;
  std::vector<MTShapePick> faces;
  double distance = 10.0;
  // An extrusion's meeting with its body: a union or new body sweeps out of the face, subtract and
  // intersect into the body, by the distance's size. None: by its sign, out joins and in cuts. A
  // sketch's regions always become a body of their own.
  std::optional<AnnotationBooleanOption> combine = std::nullopt;
};

// The picked edges (a chain on one planar face) offset by `distance` (> 0) into that face, and the
// offset wire imprinted on the face (BRepAlgoAPI_Splitter), which it splits.
struct MTEdgeOffsetInput {
  std::vector<MTShapePick> edges;
  MTShapePick face;
  double distance = 2.0;
};

// Profiles: planar faces of bodies or a sketch's regions. What a profile sweeps is a body of its
// own, beside the profile's body (the first face's for a loft).

// Each face turned about `axis` by `angle` degrees (0 < |angle| <= 360). The axis lies in the
// face's plane and off the face's inside (it may run along its edge).
struct MTRevolveInput {
  std::vector<MTShapePick> faces;
  gp_Ax1 axis;
  double angle = 90.0;
};

// Each face swept along `path`: edges that make one chain, in any order, without branches.
struct MTSweepInput {
  std::vector<MTShapePick> faces;
  std::vector<MTShapePick> path;
};

// A solid through the outer boundaries of two or more faces, in their order.
struct MTLoftInput {
  std::vector<MTShapePick> faces;
};

// The picked edges (a picked face's, all of its edges) seen along the planar `face`'s normal,
// cut to that face and imprinted on it (BRepAlgoAPI_Splitter): the face splits where they cross
// it. Refused when no projected piece touches the face or the imprint changes nothing.
struct MTImprintInput {
  std::vector<MTShapePick> parts;
  MTShapePick face;
};

// Splits bodies by a plane, or by tool bodies (which stay); the pieces become bodies named after
// their original, the first piece in its place.
struct MTSplitInput {
  std::vector<MTBodyId> bodies;
  std::optional<gp_Pln> plane;
  std::vector<MTBodyId> tools;
};

// Deletes whole bodies, and faces of bodies with the body healed over where they were
// (BRepAlgoAPI_Defeaturing).
struct MTDeleteInput {
  std::vector<MTBodyId> bodies;
  std::vector<MTShapePick> faces;
};

using MTOperationInput =
    std::variant<MTFilletInput, MTChamferInput, MTBooleanInput, MTTranslateInput, MTRotateInput, MTAlignInput,
                 MTMirrorInput, MTScaleInput, MTLinearPatternInput, MTCircularPatternInput, MTShellInput,
                 MTFaceMoveInput, MTEdgeOffsetInput, MTSplitInput, MTDeleteInput, MTRevolveInput, MTSweepInput,
                 MTLoftInput, MTImprintInput>;

enum class MTOperationStatus {
  Done,
  // A value or pick the operation does not take, refused before anything ran; also a body or
  // part that the design does not hold.
  Refused,
  // OpenCASCADE threw or was not done.
  Failed,
  // Nothing was left (a disjoint intersect).
  Empty,
  // The result is not valid by BRepCheck_Analyzer.
  Invalid,
  // The progress range's user break stopped it.
  Cancelled,
};

// What an operation does to the design. Shapes are placed in the design's space.
struct MTDesignChange {
  struct Replaced {
    MTBodyId body;
    TopoDS_Shape shape;
    // The original's parts as they became the result's (Modified, Generated, IsRemoved); may be null.
    Handle(BRepTools_History) history;
  };
  struct Added {
    // The body the new one comes from: its part's name and colour go to the new part.
    MTBodyId from;
    TopoDS_Shape shape;
  };
  std::vector<Replaced> replaced;
  std::vector<Added> added;
  std::vector<MTBodyId> removed;
  bool Empty() const { return replaced.empty() && added.empty() && removed.empty(); }
};

struct MTOperationOutcome {
  MTOperationStatus status = MTOperationStatus::Failed;
  // Done: what to apply.
  MTDesignChange change;
  // Otherwise: the text key of why, for ErrorOccurred.
  std::string errorKey;
  bool Done() const { return status == MTOperationStatus::Done; }
};

// Computes `input` over the bodies of `document`; changes nothing.
MTOperationOutcome ComputeOperation(const Handle(TDocStd_Document)& document, const MTOperationInput& input,
                                    const Message_ProgressRange& progress = Message_ProgressRange());

// Writes `change` into `document`: a replaced body's solid is replaced in its part
// (XCAFDoc_ShapeTool::SetShape, then UpdateAssemblies), the part keeping its name and colour; a
// part placed more than once splits off for the changed placement only. An added body becomes a
// free part of its own named after its original's part, with its colour; a removed one leaves its
// part (a part left empty leaves the design). False, and the document possibly half changed, when
// a body named is not in the design: run it inside a command. With `addedShapes`, the entry of
// each added body's free part, in the order of `change.added`.
bool ApplyDesignChange(const Handle(TDocStd_Document)& document, const MTDesignChange& change,
                       std::vector<std::string>* addedShapes = nullptr);

// What the measure tool shows of a selection: the distance between the first two picks, and the
// sizes of what is picked (edges' length, faces' area, bodies' volume and area), summed.
struct MTMeasureInput {
  std::vector<MTShapePick> picks;
};
struct MTMeasurement {
  std::optional<double> distance;  // between the first two picks (BRepExtrema_DistShapeShape)
  std::optional<gp_Pnt> distanceFrom, distanceTo;
  std::optional<double> length;
  std::optional<double> area;
  std::optional<double> volume;
  // Three points picked: the angle at the second between the first and the third, in degrees
  // (0 to 180); none when the second lies on another.
  std::optional<double> angle;
};
MTMeasurement Measure(const Handle(TDocStd_Document)& document, const MTMeasureInput& input);

// The ids of the design's bodies, in ForEachDesignBody's order.
std::vector<MTBodyId> DesignBodyIds(const Handle(TDocStd_Document)& document);

// The body with `id`, placed; null when the design holds none.
TopoDS_Shape FindDesignBody(const Handle(TDocStd_Document)& document, const MTBodyId& id);
// The bodies with `ids`, placed, in one walk of the design; null for an id it holds none of.
std::vector<TopoDS_Shape> FindDesignBodies(const Handle(TDocStd_Document)& document, const std::vector<MTBodyId>& ids);

}  // namespace ModelCore
