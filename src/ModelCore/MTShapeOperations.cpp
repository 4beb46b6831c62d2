/*
 * Computes modelling operations on the design's bodies and writes their results into the document
 * as two separate steps. ComputeOperation looks up the picked bodies through DesignBodies, runs
 * the Compute overload for the input's type and answers a status with the bodies replaced, added
 * and removed. ApplyDesignChange takes such a change, finds the bodies again by id and rewrites
 * the parts holding them, so the ids must still name the same bodies by then. Shapes in a change
 * stand where the design places them, and the second step moves the replaced ones back into their
 * part's own coordinates.
 */
#include "ModelCore/MTShapeOperations.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <set>

#include <BOPAlgo_Alerts.hxx>
#include <BRepAdaptor_Curve.hxx>
#include <BRepAdaptor_Surface.hxx>
#include <BRepAlgoAPI_Common.hxx>
#include <BRepAlgoAPI_Cut.hxx>
#include <BRepAlgoAPI_Defeaturing.hxx>
#include <BRepAlgoAPI_Fuse.hxx>
#include <BRepAlgoAPI_Splitter.hxx>
#include <BRepBuilderAPI_GTransform.hxx>
#include <BRepBuilderAPI_MakeEdge.hxx>
#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRepBuilderAPI_MakeWire.hxx>
#include <BRepBuilderAPI_Transform.hxx>
#include <BRepCheck_Analyzer.hxx>
#include <BRepClass_FaceClassifier.hxx>
#include <BRepExtrema_DistShapeShape.hxx>
#include <BRepFilletAPI_MakeChamfer.hxx>
#include <BRepFilletAPI_MakeFillet.hxx>
#include <BRepGProp.hxx>
#include <BRepOffsetAPI_MakeOffset.hxx>
#include <BRepOffsetAPI_MakePipe.hxx>
#include <BRepOffsetAPI_MakeThickSolid.hxx>
#include <BRepOffsetAPI_ThruSections.hxx>
#include <BRepPrimAPI_MakePrism.hxx>
#include <BRepPrimAPI_MakeRevol.hxx>
#include <BRepTools.hxx>
#include <BRep_Builder.hxx>
#include <BRep_Tool.hxx>
#include <GCPnts_AbscissaPoint.hxx>
#include <GCPnts_QuasiUniformDeflection.hxx>
#include <GProp_GProps.hxx>
#include <GeomProjLib.hxx>
#include <Geom_Plane.hxx>
#include <Precision.hxx>
#include <Standard_Failure.hxx>
#include <TDF_LabelSequence.hxx>
#include <TDF_Tool.hxx>
#include <TDataStd_Name.hxx>
#include <TDataStd_TreeNode.hxx>
#include <TopExp.hxx>
#include <TopExp_Explorer.hxx>
#include <TopTools_IndexedDataMapOfShapeListOfShape.hxx>
#include <TopTools_IndexedMapOfShape.hxx>
#include <TopTools_ListOfShape.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Compound.hxx>
#include <TopoDS_Iterator.hxx>
#include <XCAFDoc.hxx>
#include <Quantity_ColorRGBA.hxx>
#include <XCAFDoc_ColorTool.hxx>
#include <XCAFDoc_DocumentTool.hxx>
#include <XCAFDoc_ShapeTool.hxx>
#include <gp_GTrsf.hxx>
#include <gp_Trsf.hxx>

#include <deque>

#include "ModelCore/MTConstructionGeometry.h"
#include "ModelCore/MTDesignBodies.h"
#include "ModelCore/Sketch/MTSketch.h"

namespace ModelCore {

namespace {

constexpr const char* kFailed = "ErrorMessages.Operation.failed";
constexpr const char* kInvalidValue = "ErrorMessages.Operation.invalidValue";
constexpr const char* kInvalidPick = "ErrorMessages.Operation.invalidPick";
constexpr const char* kEmpty = "ErrorMessages.Operation.emptyResult";
constexpr const char* kInvalidResult = "ErrorMessages.Operation.invalidResult";
constexpr double kPi = 3.14159265358979323846;

// Where a body of the design lives: the part whose shape holds it, and how the design places it.
struct BodyPlace {
  // The free shape's entry, a slash and a count from 0, as in 0:1:1:2/1 for its second body.
  // Sketches and construction items use ids of their own.
  MTBodyId id;
  TopoDS_Shape placed;  // as ForEachDesignBody visits it
  // Left null, like the labels below, for a sketch or a construction item; the operations that
  // need a body held by a part test part for null.
  TDF_Label freeShape;
  TDF_Label part;  // a label of a simple shape
  // The component that places `part`, when one does; none for a free part.
  TDF_Label component;
  // The part's shape, GetShape(part), moved by `placement`, is where the design places it.
  TopLoc_Location placement;
  TopoDS_Shape inPart;  // the body as the part's shape holds it
};

std::string EntryOf(const TDF_Label& label) {
  TCollection_AsciiString entry;
  TDF_Tool::Entry(label, entry);
  return entry.ToCString();
}

// The bodies of the design, with BodiesOfDocument's ids. Those of one free shape are placed when
// first asked for, so that finding a body does not walk the whole design; All walks it.
class DesignBodies {
public:
  // Copies the document handle, which keeps the document alive for as long as the places are used.
  // A null document leaves the shape tool null and every lookup empty.
  explicit DesignBodies(const Handle(TDocStd_Document)& document) : _document(document) {
    if (!document.IsNull()) _shapes = XCAFDoc_DocumentTool::ShapeTool(document->Main());
  }

  // Every body, in ForEachDesignBody's order.
  const std::vector<BodyPlace>& All() const {
    if (_all || _document.IsNull()) return _bodies;
    _all = true;
    // Each part's placements, as the labels place them, by the free shape placing them.
    std::map<std::string, std::vector<PartPlacement>> placements;
    // Counts per free shape, from 0 in the order of the visit. OfFreeShape counts the same way,
    // which is what makes an id from here findable there.
    std::map<std::string, int> counts;
    ForEachDesignBody(_document, [&](const TDF_Label& freeShape, const TopoDS_Shape& body) {
      const std::string entry = EntryOf(freeShape);
      auto [at, fresh] = placements.try_emplace(entry);
      // Several bodies of one free shape share its placements, so they are worked out at the first
      // and reused.
      if (fresh) Place(freeShape, TDF_Label(), TopLoc_Location(), 0, at->second);
      _bodies.push_back(Placed(entry + "/" + std::to_string(counts[entry]++), freeShape, body, at->second));
    });
    return _bodies;
  }

  // A sketch's id finds its regions, as faces of a body that no part holds.
  const BodyPlace* Find(const MTBodyId& id) const {
    // Tries the three forms of id in turn: a body of a free shape, a construction item, a sketch.
    // The pointer answered stays good as long as this object, and the same id gives the same
    // pointer again, which ByBody and Bodies count on when they compare pointers.
    if (const std::vector<BodyPlace>* bodies = OfFreeShape(id))
      for (const BodyPlace& body : *bodies)
        if (body.id == id) return &body;
    if (const auto item = MTDesignConstruction::IndexOf(id)) return FindConstruction(id, *item);
    const auto sketch = MTDesignSketches::IndexOf(id);
    if (!sketch || _document.IsNull()) return nullptr;
    for (const BodyPlace& body : _sketches)
      if (body.id == id) return &body;
    const auto read = MTDesignSketches::Read(_document, *sketch);
    if (!read) return nullptr;
    BodyPlace place;
    place.id = id;
    // The part labels stay null here, so Bodies refuses a sketch as a body to move or cut, while
    // its regions can still be picked as profiles.
    place.placed = read->Shape();
    return &_sketches.emplace_back(std::move(place));
  }
  const Handle(XCAFDoc_ShapeTool)& Shapes() const { return _shapes; }

private:
  // A construction axis's or plane's id finds its shape, an edge or a face that no part holds.
  const BodyPlace* FindConstruction(const MTBodyId& id, std::int32_t index) const {
    if (_document.IsNull()) return nullptr;
    for (const BodyPlace& body : _sketches)
      if (body.id == id) return &body;
    const auto read = MTDesignConstruction::Read(_document, index);
    if (!read) return nullptr;
    BodyPlace place;
    place.id = id;
    place.placed = read->Shape();
    return &_sketches.emplace_back(std::move(place));
  }

  // One way down the assembly tree to a simple part: the part, the component that places it last,
  // and the product of the moves on the way.
  struct PartPlacement {
    TDF_Label part, component;
    TopLoc_Location placement;
  };

  static void Place(const TDF_Label& label, const TDF_Label& component,
                    const TopLoc_Location& placement, int depth, std::vector<PartPlacement>& placements) {
    // Bounds the recursion; what lies deeper gets no placement, and Placed then finds no part for
    // its bodies.
    if (depth > kMaxDesignDepth) return;
    if (XCAFDoc_ShapeTool::IsAssembly(label)) {
      TDF_LabelSequence components;
      XCAFDoc_ShapeTool::GetComponents(label, components);
      for (const TDF_Label& child : components) {
        TDF_Label referred;
        if (!XCAFDoc_ShapeTool::GetReferredShape(child, referred)) continue;
        // The shape read at the component has the referred shape's own location folded in. Taking
        // that out leaves the component's own move, which is chained to those of its parents: a
        // part moved by 10 inside an assembly moved by 100 along the same axis gets 110.
        const TopLoc_Location at = placement * XCAFDoc_ShapeTool::GetShape(child).Location() *
                                   XCAFDoc_ShapeTool::GetShape(referred).Location().Inverted();
        Place(referred, child, at, depth + 1, placements);
      }
      return;
    }
    placements.push_back({label, component, placement});
  }

  // `body` of `freeShape`, with the part that holds it among the free shape's `placements`.
  static BodyPlace Placed(MTBodyId id, const TDF_Label& freeShape, const TopoDS_Shape& body,
                          const std::vector<PartPlacement>& placements) {
    BodyPlace place;
    place.id = std::move(id);
    place.placed = body;
    place.freeShape = freeShape;
    for (const PartPlacement& at : placements) {
      // Searches the part for the piece that, once moved by the placement, is the very body
      // visited. IsSame compares the underlying shape and its location, so two placements of one
      // part are told apart by where they put it.
      const TopoDS_Shape partShape = XCAFDoc_ShapeTool::GetShape(at.part);
      for (TopExp_Explorer it(partShape, body.ShapeType()); it.More(); it.Next()) {
        if (!it.Current().Moved(at.placement).IsSame(body)) continue;
        place.part = at.part;
        place.component = at.component;
        place.placement = at.placement;
        place.inPart = it.Current();
        return place;
      }
    }
    // No part matched: the body keeps its id and shape, but its null part makes Bodies and
    // ApplyDesignChange refuse it.
    return place;
  }

  // The bodies of the free shape that `id` names ("<entry>/<n>"), placed once; null when it names none.
  const std::vector<BodyPlace>* OfFreeShape(const MTBodyId& id) const {
    // Cuts at the last slash: 0:1:1:2/1 gives the entry 0:1:1:2. An id without a slash is no body
    // of a free shape, which sends Find on to the other forms.
    const std::size_t slash = id.rfind('/');
    if (_shapes.IsNull() || slash == std::string::npos) return nullptr;
    const std::string entry = id.substr(0, slash);
    if (const auto found = _ofFreeShape.find(entry); found != _ofFreeShape.end()) return &found->second;
    TDF_Label freeShape;
    TDF_Tool::Label(_document->GetData(), entry.c_str(), freeShape, Standard_False);
    // Checked before anything is stored, so an id of a shape since deleted or taken into an
    // assembly adds no entry to the map.
    if (freeShape.IsNull() || !_shapes->IsTopLevel(freeShape) || !XCAFDoc_ShapeTool::IsFree(freeShape)) return nullptr;
    std::vector<PartPlacement> placements;
    Place(freeShape, TDF_Label(), TopLoc_Location(), 0, placements);
    std::vector<BodyPlace>& bodies = _ofFreeShape[entry];
    int count = 0;
    // The free shape alone is walked, in an order that has to match ForEachDesignBody's for the
    // count to give the same ids.
    ForEachBodyOfFreeShape(freeShape, [&](const TopoDS_Shape& body) {
      bodies.push_back(Placed(entry + "/" + std::to_string(count++), freeShape, body, placements));
    });
    return &bodies;
  }

  Handle(TDocStd_Document) _document;
  Handle(XCAFDoc_ShapeTool) _shapes;
  mutable bool _all = false;
  mutable std::vector<BodyPlace> _bodies;
  // Filled whole once per free shape, so that what Find answers stays where it is.
  mutable std::map<std::string, std::vector<BodyPlace>> _ofFreeShape;
  // A deque, because adding at its end leaves pointers to the earlier elements valid, which a
  // vector would not.
  mutable std::deque<BodyPlace> _sketches;  // read when first asked for
};

// Refused is for input that cannot be worked on, Failure for an algorithm that ended badly or was
// cancelled. Both carry an empty change, so an operation that returns one drops what it had
// gathered for earlier bodies.
MTOperationOutcome Refused(const char* key = kInvalidValue) { return {MTOperationStatus::Refused, {}, key}; }
MTOperationOutcome Failure(MTOperationStatus status, const char* key) { return {status, {}, key}; }

// The picked part of a body, placed as the body is; null when the body has no such part.
TopoDS_Shape PartOf(const BodyPlace& body, const MTShapePick& pick) {
  // A solid with index 0 means the whole body, whatever its shape type is, so a mesh or a compound
  // body comes back too.
  if (pick.kind == TopAbs_SOLID && pick.index == 0) return body.placed;
  TopTools_IndexedMapOfShape parts;
  // Numbers the parts as TopExp::MapShapes meets them, from 1, the same numbering the selection
  // uses. The pick has to come from a body with the same topology, or its index lands on another
  // part.
  TopExp::MapShapes(body.placed, pick.kind, parts);
  if (pick.index < 1 || pick.index > parts.Extent()) return {};
  return parts.FindKey(pick.index);
}

// How an algorithm ended: its shape when done, not empty and valid.
MTOperationStatus Judge(const TopoDS_Shape& shape, const Message_ProgressRange& progress) {
  if (progress.UserBreak()) return MTOperationStatus::Cancelled;
  if (shape.IsNull()) return MTOperationStatus::Failed;
  TopExp_Explorer solid(shape, TopAbs_SOLID);
  // A result without a solid counts as Empty, such as two bodies' common part where they only
  // touch.
  if (!solid.More()) return MTOperationStatus::Empty;
  // The check waits between the tool and its result on the screen: its parts are checked on all cores.
  if (!BRepCheck_Analyzer(shape, Standard_True, Standard_True).IsValid()) return MTOperationStatus::Invalid;
  return MTOperationStatus::Done;
}

const char* KeyOf(MTOperationStatus status) {
  switch (status) {
    case MTOperationStatus::Empty: return kEmpty;
    case MTOperationStatus::Invalid: return kInvalidResult;
    case MTOperationStatus::Refused: return kInvalidValue;
    default: return kFailed;
  }
}

// A result made by `algorithm` from `arguments`, or why there is none.
template <typename Algorithm>
std::pair<MTOperationStatus, TopoDS_Shape> Take(Algorithm& algorithm, const Message_ProgressRange& progress) {
  if (progress.UserBreak()) return {MTOperationStatus::Cancelled, {}};
  // Asked before Shape(), which throws when the algorithm did not finish.
  if (!algorithm.IsDone()) return {MTOperationStatus::Failed, {}};
  const TopoDS_Shape shape = algorithm.Shape();
  return {Judge(shape, progress), shape};
}

template <typename Algorithm>
Handle(BRepTools_History) HistoryOf(const TopoDS_Shape& argument, Algorithm& algorithm) {
  // Reads what the algorithm did to the argument's faces, edges and vertices into a history of its
  // own, which outlives the algorithm. The algorithm must have been built, and the argument has to
  // be the very shape it was given, or its parts are not recognised.
  TopTools_ListOfShape arguments;
  arguments.Append(argument);
  return new BRepTools_History(arguments, algorithm);
}

// Groups picks by their body, in the order the bodies are first picked.
std::vector<std::pair<const BodyPlace*, std::vector<TopoDS_Shape>>> ByBody(const DesignBodies& bodies,
                                                                           const std::vector<MTShapePick>& picks,
                                                                           TopAbs_ShapeEnum kind, bool& ok) {
  std::vector<std::pair<const BodyPlace*, std::vector<TopoDS_Shape>>> grouped;
  // An empty list counts as a bad pick; callers for whom no picks are fine must not call this, as
  // the delete operation shows.
  ok = !picks.empty();
  for (const MTShapePick& pick : picks) {
    const BodyPlace* body = bodies.Find(pick.body);
    // One pick of another kind, or one that cannot be found, spoils the whole list: the caller
    // sees ok false and refuses instead of working on the rest.
    const TopoDS_Shape part = body && pick.kind == kind ? PartOf(*body, pick) : TopoDS_Shape();
    if (part.IsNull()) {
      ok = false;
      return {};
    }
    // Comparing pointers is enough, since Find answers one pointer per id. Grouping lets each body
    // go through its algorithm once with all its picks, so no result is computed from a shape that
    // an earlier pick already changed.
    auto it = std::find_if(grouped.begin(), grouped.end(), [&](const auto& entry) { return entry.first == body; });
    if (it == grouped.end()) it = grouped.insert(grouped.end(), {body, {}});
    it->second.push_back(part);
  }
  return grouped;
}

std::vector<const BodyPlace*> Bodies(const DesignBodies& bodies, const std::vector<MTBodyId>& ids, bool& ok) {
  std::vector<const BodyPlace*> found;
  ok = true;
  for (const MTBodyId& id : ids) {
    const BodyPlace* body = bodies.Find(id);
    // Sketches and construction items have no part and are refused, as there is no part to rewrite
    // for them.
    if (!body || body->part.IsNull()) {
      ok = false;
      return {};
    }
    // A body named twice is taken once, as ApplyDesignChange answers false for a change that
    // touches a body twice.
    if (std::find(found.begin(), found.end(), body) == found.end()) found.push_back(body);
  }
  return found;
}

// ---- Fillet, chamfer

template <typename Make, typename AddEdge>
MTOperationOutcome RoundEdges(const DesignBodies& bodies, const std::vector<MTShapePick>& picks, double value,
                              const Message_ProgressRange& progress, AddEdge add) {
  // Written as a negated comparison so that NaN is refused together with zero and negative values.
  if (!(value > 0) || !std::isfinite(value)) return Refused();
  bool ok = false;
  const auto grouped = ByBody(bodies, picks, TopAbs_EDGE, ok);
  if (!ok) return Refused(kInvalidPick);
  MTOperationOutcome outcome{MTOperationStatus::Done, {}, {}};
  for (const auto& [body, edges] : grouped) {
    if (body->placed.ShapeType() != TopAbs_SOLID) return Refused(kInvalidPick);
    Make make(body->placed);
    for (const TopoDS_Shape& edge : edges) add(make, body->placed, TopoDS::Edge(edge), value);
    make.Build();
    auto [status, shape] = Take(make, progress);
    if (status != MTOperationStatus::Done) return Failure(status, KeyOf(status));
    outcome.change.replaced.push_back({body->id, shape, HistoryOf(body->placed, make)});
  }
  return outcome;
}

MTOperationOutcome Compute(const DesignBodies& bodies, const MTFilletInput& input, const Message_ProgressRange& progress) {
  return RoundEdges<BRepFilletAPI_MakeFillet>(
      bodies, input.edges, input.radius, progress,
      [](BRepFilletAPI_MakeFillet& make, const TopoDS_Shape&, const TopoDS_Edge& edge, double radius) { make.Add(radius, edge); });
}

MTOperationOutcome Compute(const DesignBodies& bodies, const MTChamferInput& input, const Message_ProgressRange& progress) {
  return RoundEdges<BRepFilletAPI_MakeChamfer>(
      bodies, input.edges, input.distance, progress,
      [](BRepFilletAPI_MakeChamfer& make, const TopoDS_Shape&, const TopoDS_Edge& edge, double distance) { make.Add(distance, edge); });
}

// ---- Booleans

enum class Boolean { Fuse, Cut, Common };

std::pair<MTOperationStatus, TopoDS_Shape> RunBoolean(Boolean kind, const TopoDS_Shape& argument,
                                                      const TopTools_ListOfShape& tools, const Message_ProgressRange& progress,
                                                      Handle(BRepTools_History)* history = nullptr) {
  TopTools_ListOfShape arguments;
  arguments.Append(argument);
  auto run = [&](BRepAlgoAPI_BooleanOperation& operation) -> std::pair<MTOperationStatus, TopoDS_Shape> {
    operation.SetArguments(arguments);
    operation.SetTools(tools);
    operation.SetRunParallel(Standard_False);
    operation.Build(progress);
    // A cancel shows either in the progress or as an alert of the operation; both are asked before
    // the error test, which would otherwise report Failed.
    if (progress.UserBreak() || operation.HasError(STANDARD_TYPE(BOPAlgo_AlertUserBreak)))
      return {MTOperationStatus::Cancelled, {}};
    if (!operation.IsDone() || operation.HasErrors()) return {MTOperationStatus::Failed, {}};
    // Merges faces of one surface and edges of one curve that the boolean left split, so a block
    // joined flush to another has no seam. The history is read after this, so that it leads to the
    // merged parts rather than the ones merged away.
    operation.SimplifyResult(Standard_True, Standard_True);
    if (history) *history = operation.History();
    const TopoDS_Shape shape = operation.Shape();
    return {Judge(shape, progress), shape};
  };
  switch (kind) {
    case Boolean::Fuse: {
      BRepAlgoAPI_Fuse fuse;
      return run(fuse);
    }
    case Boolean::Cut: {
      BRepAlgoAPI_Cut cut;
      return run(cut);
    }
    case Boolean::Common: {
      BRepAlgoAPI_Common common;
      return run(common);
    }
  }
  return {MTOperationStatus::Failed, {}};
}

MTOperationOutcome Compute(const DesignBodies& bodies, const MTBooleanInput& input, const Message_ProgressRange& progress) {
  bool ok = false;
  const auto targets = Bodies(bodies, input.targets, ok);
  if (!ok) return Refused(kInvalidPick);
  auto tools = Bodies(bodies, input.tools, ok);
  if (!ok) return Refused(kInvalidPick);
  // A body picked on both sides counts as a target. Left among the tools it would cut itself away,
  // and could be listed both as replaced and as removed.
  for (const BodyPlace* target : targets)
    tools.erase(std::remove(tools.begin(), tools.end(), target), tools.end());
  MTOperationOutcome outcome{MTOperationStatus::Done, {}, {}};

  if (input.kind == MTBooleanKind::Subtract) {
    if (targets.empty() || tools.empty()) return Refused(kInvalidPick);
    // The tools cut together in one boolean per target, so each target has one history from its
    // original shape to its result.
    TopTools_ListOfShape cutters;
    for (const BodyPlace* tool : tools) cutters.Append(tool->placed);
    // Each of the two flags is on for KeepAll and for its own half: KeepModified keeps the cut
    // bodies, KeepRemoved the cutting ones. A kept target stays as it is and the cut result comes
    // beside it as a new body.
    const bool keepTargets = input.strategy == SubtractKeepOriginalsStrategy::KeepAll ||
                             input.strategy == SubtractKeepOriginalsStrategy::KeepModified;
    const bool keepTools = input.strategy == SubtractKeepOriginalsStrategy::KeepAll ||
                           input.strategy == SubtractKeepOriginalsStrategy::KeepRemoved;
    for (const BodyPlace* target : targets) {
      Handle(BRepTools_History) history;
      auto [status, shape] = RunBoolean(Boolean::Cut, target->placed, cutters, progress, &history);
      if (status != MTOperationStatus::Done) return Failure(status, KeyOf(status));
      if (keepTargets)
        outcome.change.added.push_back({target->id, shape});
      else
        outcome.change.replaced.push_back({target->id, shape, history});
    }
    if (!keepTools)
      for (const BodyPlace* tool : tools) outcome.change.removed.push_back(tool->id);
    return outcome;
  }

  // Union and intersect: every body picked, into the first.
  std::vector<const BodyPlace*> all = targets;
  all.insert(all.end(), tools.begin(), tools.end());
  if (all.size() < 2) return Refused(kInvalidPick);
  TopoDS_Shape result = all.front()->placed;
  Handle(BRepTools_History) history;
  if (input.kind == MTBooleanKind::Union) {
    TopTools_ListOfShape rest;
    for (std::size_t i = 1; i < all.size(); ++i) rest.Append(all[i]->placed);
    auto [status, shape] = RunBoolean(Boolean::Fuse, result, rest, progress, &history);
    if (status != MTOperationStatus::Done) return Failure(status, KeyOf(status));
    result = shape;
  } else {
    // What all share: one body after the other.
    for (std::size_t i = 1; i < all.size(); ++i) {
      // Tools given together would keep what the first body shares with any of them. Taking them
      // in turn narrows the result instead: the first with the second, then that with the third.
      // An empty step ends the operation with Empty.
      TopTools_ListOfShape next;
      next.Append(all[i]->placed);
      auto [status, shape] = RunBoolean(Boolean::Common, result, next, progress, i == 1 ? &history : nullptr);
      if (status != MTOperationStatus::Done) return Failure(status, KeyOf(status));
      result = shape;
    }
    // The history describes the first step only. With a third body it would lead to parts of an
    // intermediate shape, so none is given.
    if (all.size() > 2) history.Nullify();
  }
  if (input.keepOriginals) {
    outcome.change.added.push_back({all.front()->id, result});
  } else {
    outcome.change.replaced.push_back({all.front()->id, result, history});
    for (std::size_t i = 1; i < all.size(); ++i) outcome.change.removed.push_back(all[i]->id);
  }
  return outcome;
}

// ---- Transforms, copies, patterns

// A transform keeps the topology: each part of the original became the part at its place in the
// copy. Null when the two do not match.
Handle(BRepTools_History) SamePlaces(const TopoDS_Shape& before, const TopoDS_Shape& after) {
  // Pairs the parts by index, relying on the transform keeping the order in which they are
  // explored. With equal counts face 3 before becomes face 3 after; unequal counts show that the
  // pairing does not hold, and no history is given.
  Handle(BRepTools_History) history = new BRepTools_History;
  for (const TopAbs_ShapeEnum kind : {TopAbs_FACE, TopAbs_EDGE, TopAbs_VERTEX}) {
    TopTools_IndexedMapOfShape from, to;
    TopExp::MapShapes(before, kind, from);
    TopExp::MapShapes(after, kind, to);
    if (from.Extent() != to.Extent()) return nullptr;
    for (int i = 1; i <= from.Extent(); ++i) history->AddModified(from(i), to(i));
  }
  return history;
}

// Moves each body by each of `moves` (one copy per move with `copy`, else one move in place).
MTOperationOutcome Move(const DesignBodies& bodies, const std::vector<MTBodyId>& ids, bool copy,
                        const std::vector<std::function<TopoDS_Shape(const TopoDS_Shape&)>>& moves) {
  // In place, moves must hold a single move, since each adds a replacement of the same body and
  // ApplyDesignChange takes one per body. The patterns, which can have several moves, pass copy as
  // true.
  bool ok = false;
  const auto found = Bodies(bodies, ids, ok);
  if (!ok || found.empty()) return Refused(kInvalidPick);
  MTOperationOutcome outcome{MTOperationStatus::Done, {}, {}};
  for (const BodyPlace* body : found) {
    for (const auto& move : moves) {
      const TopoDS_Shape moved = move(body->placed);
      // The moves report no progress, so an empty range is passed and the status cannot be
      // Cancelled.
      const MTOperationStatus status = Judge(moved, Message_ProgressRange());
      if (status != MTOperationStatus::Done) return Failure(status, KeyOf(status));
      if (copy)
        outcome.change.added.push_back({body->id, moved});
      else
        outcome.change.replaced.push_back({body->id, moved, SamePlaces(body->placed, moved)});
    }
  }
  return outcome;
}

std::function<TopoDS_Shape(const TopoDS_Shape&)> ByTrsf(const gp_Trsf& trsf) {
  return [trsf](const TopoDS_Shape& shape) {
    BRepBuilderAPI_Transform transform(shape, trsf, Standard_True);
    return transform.IsDone() ? transform.Shape() : TopoDS_Shape();
  };
}

bool Finite(const gp_XYZ& xyz) { return std::isfinite(xyz.X()) && std::isfinite(xyz.Y()) && std::isfinite(xyz.Z()); }

MTOperationOutcome Compute(const DesignBodies& bodies, const MTTranslateInput& input, const Message_ProgressRange&) {
  if (!Finite(input.by.XYZ()) || input.by.Magnitude() <= 0) return Refused();
  gp_Trsf trsf;
  trsf.SetTranslation(input.by);
  return Move(bodies, input.bodies, input.copy, {ByTrsf(trsf)});
}

MTOperationOutcome Compute(const DesignBodies& bodies, const MTRotateInput& input, const Message_ProgressRange&) {
  // Whole turns are refused because the body would end where it began: 0, 360 and -720 all leave a
  // remainder of 0.
  if (!std::isfinite(input.angle) || std::fmod(input.angle, 360.0) == 0) return Refused();
  gp_Trsf trsf;
  trsf.SetRotation(input.axis, input.angle * kPi / 180.0);
  return Move(bodies, input.bodies, input.copy, {ByTrsf(trsf)});
}

MTOperationOutcome Compute(const DesignBodies& bodies, const MTMirrorInput& input, const Message_ProgressRange&) {
  gp_Trsf trsf;
  trsf.SetMirror(input.plane);
  return Move(bodies, input.bodies, input.copy, {ByTrsf(trsf)});
}

MTOperationOutcome Compute(const DesignBodies& bodies, const MTScaleInput& input, const Message_ProgressRange&) {
  for (double factor : {input.factorX, input.factorY, input.factorZ})
    if (!(factor > 0) || !std::isfinite(factor)) return Refused();
  // Equal factors go through an ordinary transform, which keeps a cylinder a cylinder. The general
  // transform below turns geometry into splines, so it is used just for unequal factors.
  if (input.factorX == input.factorY && input.factorY == input.factorZ) {
    if (input.factorX == 1) return Refused();
    gp_Trsf trsf;
    trsf.SetScale(input.center, input.factorX);
    return Move(bodies, input.bodies, input.copy, {ByTrsf(trsf)});
  }
  // Along the design's axes about the centre: x' = c + F (x - c).
  gp_GTrsf gtrsf;
  gtrsf.SetValue(1, 1, input.factorX);
  gtrsf.SetValue(2, 2, input.factorY);
  gtrsf.SetValue(3, 3, input.factorZ);
  const gp_XYZ c = input.center.XYZ();
  // The constant part c (1 - F) keeps the centre in place. Centre 10 and factor 2 give -10, so x =
  // 12 goes to 24 - 10 = 14, twice as far from 10 as before.
  gtrsf.SetTranslationPart(gp_XYZ(c.X() * (1 - input.factorX), c.Y() * (1 - input.factorY), c.Z() * (1 - input.factorZ)));
  return Move(bodies, input.bodies, input.copy, {[gtrsf](const TopoDS_Shape& shape) {
                BRepBuilderAPI_GTransform transform(shape, gtrsf, Standard_True);
                return transform.IsDone() ? transform.Shape() : TopoDS_Shape();
              }});
}

// A picked part's point and, for a planar face, its outward normal.
struct Anchor {
  gp_Pnt point;
  std::optional<gp_Dir> normal;
};

// The point used to align by: a vertex itself, an edge's centre of mass, or a planar face's centre
// of area with its normal. Curved faces have no single normal and give none, as do whole bodies.
std::optional<Anchor> AnchorOf(const DesignBodies& bodies, const MTShapePick& pick) {
  const BodyPlace* body = bodies.Find(pick.body);
  if (!body) return std::nullopt;
  const TopoDS_Shape part = PartOf(*body, pick);
  if (part.IsNull()) return std::nullopt;
  GProp_GProps props;
  switch (pick.kind) {
    case TopAbs_VERTEX: return Anchor{BRep_Tool::Pnt(TopoDS::Vertex(part)), std::nullopt};
    case TopAbs_EDGE: BRepGProp::LinearProperties(part, props); return Anchor{props.CentreOfMass(), std::nullopt};
    case TopAbs_FACE: {
      BRepAdaptor_Surface surface(TopoDS::Face(part));
      if (surface.GetType() != GeomAbs_Plane) return std::nullopt;
      gp_Dir normal = surface.Plane().Axis().Direction();
      // A reversed face uses its plane from behind; turning the normal makes it point out of the
      // body.
      if (part.Orientation() == TopAbs_REVERSED) normal.Reverse();
      BRepGProp::SurfaceProperties(part, props);
      return Anchor{props.CentreOfMass(), normal};
    }
    default: return std::nullopt;
  }
}

MTOperationOutcome Compute(const DesignBodies& bodies, const MTAlignInput& input, const Message_ProgressRange&) {
  const auto from = AnchorOf(bodies, input.from);
  const auto to = AnchorOf(bodies, input.to);
  // Both picks have to be faces or both not: a normal on one side alone gives no rotation to work
  // out.
  if (!from || !to || from->normal.has_value() != to->normal.has_value()) return Refused(kInvalidPick);
  gp_Trsf trsf;
  if (from->normal) {
    // The face turned to face the other, then its centre onto the other's.
    trsf.SetDisplacement(gp_Ax3(from->point, *from->normal), gp_Ax3(to->point, to->normal->Reversed()));
  } else {
    trsf.SetTranslation(from->point, to->point);
  }
  if (trsf.Form() == gp_Identity) return Refused(kInvalidPick);
  return Move(bodies, input.bodies, input.copy, {ByTrsf(trsf)});
}

MTOperationOutcome Compute(const DesignBodies& bodies, const MTLinearPatternInput& input, const Message_ProgressRange&) {
  if (input.count < 2 || !std::isfinite(input.distance) || input.distance == 0 || !Finite(input.direction.XYZ()) ||
      input.direction.Magnitude() <= 0)
    return Refused();
  // For a total distance the copies share count - 1 gaps: 30 with a count of 4, the original
  // included, gives steps of 10 and copies at 10, 20 and 30.
  const double step = input.measure == LinearPatternMeasureType::CentralNeighbourDistance
                          ? input.distance
                          : input.distance / (input.count - 1);
  const gp_Vec along = input.direction.Normalized() * step;
  std::vector<std::function<TopoDS_Shape(const TopoDS_Shape&)>> moves;
  for (int i = 1; i < input.count; ++i) {
    gp_Trsf trsf;
    trsf.SetTranslation(along * i);
    moves.push_back(ByTrsf(trsf));
  }
  return Move(bodies, input.bodies, true, moves);
}

MTOperationOutcome Compute(const DesignBodies& bodies, const MTCircularPatternInput& input, const Message_ProgressRange&) {
  if (input.count < 2 || !std::isfinite(input.angle) || input.angle == 0) return Refused();
  double step = input.angle;
  // As a total, 360 with a count of 4 gives steps of 90, since a fifth place would fall on the
  // original; 90 with a count of 4 gives 30, with the last copy at 90.
  if (input.measure == CircularPatternMeasureType::TotalAngle)
    // A whole turn spaces the copies round it; a part of one ends at its sweep's end.
    step = std::abs(std::abs(input.angle) - 360.0) < 1e-9 ? input.angle / input.count : input.angle / (input.count - 1);
  std::vector<std::function<TopoDS_Shape(const TopoDS_Shape&)>> moves;
  for (int i = 1; i < input.count; ++i) {
    gp_Trsf rotation;
    rotation.SetRotation(input.axis, step * i * kPi / 180.0);
    if (input.orientation == CircularPatternOrientation::Rotated) {
      moves.push_back(ByTrsf(rotation));
      continue;
    }
    // Absolute: each copy's centre goes round, the copy itself keeps its turn.
    moves.push_back([rotation](const TopoDS_Shape& shape) {
      GProp_GProps props;
      BRepGProp::VolumeProperties(shape, props);
      gp_Trsf translation;
      translation.SetTranslation(props.CentreOfMass(), props.CentreOfMass().Transformed(rotation));
      return ByTrsf(translation)(shape);
    });
  }
  return Move(bodies, input.bodies, true, moves);
}

// ---- Shell, faces, edges

MTOperationOutcome Compute(const DesignBodies& bodies, const MTShellInput& input, const Message_ProgressRange& progress) {
  if (!(input.thickness > 0) || !std::isfinite(input.thickness)) return Refused();
  const BodyPlace* body = bodies.Find(input.body);
  if (!body || body->placed.ShapeType() != TopAbs_SOLID) return Refused(kInvalidPick);
  TopTools_ListOfShape open;
  for (const MTShapePick& pick : input.openFaces) {
    const TopoDS_Shape face = pick.body == input.body && pick.kind == TopAbs_FACE ? PartOf(*body, pick) : TopoDS_Shape();
    if (face.IsNull()) return Refused(kInvalidPick);
    open.Append(face);
  }
  BRepOffsetAPI_MakeThickSolid make;
  // The negative offset puts the walls inside, so the outer size stays and the thickness is taken
  // from the body's interior. The open faces are left without a wall; 1e-3 is the tolerance for
  // coinciding parts.
  make.MakeThickSolidByJoin(body->placed, open, -input.thickness, 1e-3, BRepOffset_Skin, Standard_False, Standard_False,
                            GeomAbs_Intersection, Standard_False, progress);
  auto [status, shape] = Take(make, progress);
  if (status != MTOperationStatus::Done) return Failure(status, KeyOf(status));
  return {MTOperationStatus::Done, {{{body->id, shape, HistoryOf(body->placed, make)}}, {}, {}}, {}};
}

MTOperationOutcome Compute(const DesignBodies& bodies, const MTFaceMoveInput& input, const Message_ProgressRange& progress) {
  if (!std::isfinite(input.distance) || input.distance == 0) return Refused();
  bool ok = false;
  const auto grouped = ByBody(bodies, input.faces, TopAbs_FACE, ok);
  if (!ok) return Refused(kInvalidPick);
  // A construction plane's square is only where the plane is drawn: nothing to sweep.
  for (const auto& entry : grouped)
    if (MTDesignConstruction::IndexOf(entry.first->id)) return Refused(kInvalidPick);
  // Joining sweeps out of the face, cutting and keeping the common part sweep into the body.
  using enum AnnotationBooleanOption;
  // A distance of 5 joins a prism of 5 outside the face, -5 cuts one of 5 inwards. For an
  // extrusion with an option given, the option alone decides the direction and the sign is not
  // used.
  const AnnotationBooleanOption combine =
      input.kind == MTFaceMoveKind::Extrude && input.combine ? *input.combine : input.distance > 0 ? Union : Subtract;
  const double outward = combine == Union || combine == NewBody ? std::abs(input.distance) : -std::abs(input.distance);
  MTOperationOutcome outcome{MTOperationStatus::Done, {}, {}};
  for (const auto& [body, faces] : grouped) {
    TopTools_ListOfShape sweeps;
    for (const TopoDS_Shape& face : faces) {
      BRepAdaptor_Surface surface(TopoDS::Face(face));
      if (surface.GetType() != GeomAbs_Plane) return Refused(kInvalidPick);
      gp_Dir normal = surface.Plane().Axis().Direction();
      if (face.Orientation() == TopAbs_REVERSED) normal.Reverse();
      BRepPrimAPI_MakePrism prism(face, gp_Vec(normal) * outward);
      if (!prism.IsDone()) return Failure(MTOperationStatus::Failed, kFailed);
      sweeps.Append(prism.Shape());
    }
    // A sketch's regions are no body's faces: what they sweep is a body of its own.
    if (input.kind == MTFaceMoveKind::Extrude && (combine == NewBody || body->part.IsNull())) {
      for (const TopoDS_Shape& sweep : sweeps) {
        const MTOperationStatus status = Judge(sweep, progress);
        if (status != MTOperationStatus::Done) return Failure(status, KeyOf(status));
        outcome.change.added.push_back({body->id, sweep});
      }
      continue;
    }
    Handle(BRepTools_History) history;
    const Boolean kind = combine == Union ? Boolean::Fuse : combine == Intersect ? Boolean::Common : Boolean::Cut;
    auto [status, shape] = RunBoolean(kind, body->placed, sweeps, progress, &history);
    if (status != MTOperationStatus::Done) return Failure(status, KeyOf(status));
    outcome.change.replaced.push_back({body->id, shape, history});
  }
  return outcome;
}

int CountOf(const TopoDS_Shape& shape, TopAbs_ShapeEnum kind) {
  TopTools_IndexedMapOfShape parts;
  TopExp::MapShapes(shape, kind, parts);
  return parts.Extent();
}

// The body with `imprint`'s edges split into its faces, one valid solid as it was; with
// `refuseUnchanged`, an imprint that splits no face (edges along its rim alone) is refused.
MTOperationOutcome Imprinted(const BodyPlace& body, const TopoDS_Shape& imprint, const Message_ProgressRange& progress,
                             bool refuseUnchanged = false) {
  BRepAlgoAPI_Splitter splitter;
  TopTools_ListOfShape arguments, tools;
  arguments.Append(body.placed);
  tools.Append(imprint);
  splitter.SetArguments(arguments);
  splitter.SetTools(tools);
  splitter.SetRunParallel(Standard_False);
  splitter.Build(progress);
  if (progress.UserBreak()) return Failure(MTOperationStatus::Cancelled, kFailed);
  if (!splitter.IsDone() || splitter.HasErrors()) return Failure(MTOperationStatus::Failed, kFailed);
  TopoDS_Shape result = splitter.Shape();
  // One solid in, one solid out: the compound the splitter answers holds it.
  TopExp_Explorer solid(result, TopAbs_SOLID);
  if (solid.More()) {
    const TopoDS_Shape only = solid.Current();
    solid.Next();
    if (!solid.More()) result = only;
  }
  // A cut across a face adds a face and edges, so equal counts of both mean that the imprint fell
  // on edges already there.
  if (refuseUnchanged && CountOf(result, TopAbs_EDGE) == CountOf(body.placed, TopAbs_EDGE) &&
      CountOf(result, TopAbs_FACE) == CountOf(body.placed, TopAbs_FACE))
    return Refused(kInvalidPick);
  const MTOperationStatus status = Judge(result, progress);
  if (status != MTOperationStatus::Done) return Failure(status, KeyOf(status));
  return {MTOperationStatus::Done, {{{body.id, result, splitter.History()}}, {}, {}}, {}};
}

// Whether the offset wire lies inside `face`, judged at its edges' middles.
bool InsideFace(const TopoDS_Shape& wire, const TopoDS_Face& face) {
  bool any = false;
  for (TopExp_Explorer edge(wire, TopAbs_EDGE); edge.More(); edge.Next()) {
    GProp_GProps props;
    BRepGProp::LinearProperties(edge.Current(), props);
    BRepAdaptor_Surface surface(face);
    const gp_Pln plane = surface.Plane();
    const gp_Pnt middle = props.CentreOfMass();
    // A plane's parameters are the distances from its origin along its two axes, so two dot
    // products give the point's place in the face without a projection.
    const gp_Vec fromOrigin(plane.Location(), middle);
    const gp_Pnt2d uv(fromOrigin.Dot(gp_Vec(plane.XAxis().Direction())), fromOrigin.Dot(gp_Vec(plane.YAxis().Direction())));
    BRepClass_FaceClassifier classifier(face, uv, 1e-6);
    // On the rim is not inside, so an offset with a tested point on the face's border is turned
    // down. A wire without edges gives false as well.
    if (classifier.State() != TopAbs_IN) return false;
    any = true;
  }
  return any;
}

MTOperationOutcome Compute(const DesignBodies& bodies, const MTEdgeOffsetInput& input, const Message_ProgressRange& progress) {
  if (!(input.distance > 0) || !std::isfinite(input.distance)) return Refused();
  const BodyPlace* body = bodies.Find(input.face.body);
  const TopoDS_Shape faceShape = body && input.face.kind == TopAbs_FACE ? PartOf(*body, input.face) : TopoDS_Shape();
  if (faceShape.IsNull() || BRepAdaptor_Surface(TopoDS::Face(faceShape)).GetType() != GeomAbs_Plane) return Refused(kInvalidPick);
  const TopoDS_Face face = TopoDS::Face(faceShape);
  TopTools_IndexedMapOfShape faceEdges;
  TopExp::MapShapes(face, TopAbs_EDGE, faceEdges);
  BRepBuilderAPI_MakeWire chain;
  for (const MTShapePick& pick : input.edges) {
    const TopoDS_Shape edge = pick.body == input.face.body && pick.kind == TopAbs_EDGE ? PartOf(*body, pick) : TopoDS_Shape();
    if (edge.IsNull() || !faceEdges.Contains(edge)) return Refused(kInvalidPick);
    // Each edge has to touch the chain built so far, so the picks must come in an order that can
    // be followed. The list used in ChainOf has no such demand.
    chain.Add(TopoDS::Edge(edge));
    if (!chain.IsDone()) return Refused(kInvalidPick);
  }
  // Tested before Wire() is called, as a maker that was given nothing has no wire and throws.
  if (input.edges.empty()) return Refused(kInvalidPick);
  const TopoDS_Wire wire = chain.Wire();
  const bool closed = BRep_Tool::IsClosed(wire);
  // The side that lies in the face: one sign of the offset or the other.
  TopoDS_Shape imprint;
  // Which sign leads into the face depends on the way the wire runs, so both are tried and
  // InsideFace picks. When neither lies inside, as with a distance wider than the face, the
  // operation fails.
  for (double sign : {-1.0, 1.0}) {
    BRepOffsetAPI_MakeOffset offset(wire, GeomAbs_Intersection, !closed);
    offset.Perform(sign * input.distance);
    if (progress.UserBreak()) return Failure(MTOperationStatus::Cancelled, kFailed);
    if (offset.IsDone() && !offset.Shape().IsNull() && InsideFace(offset.Shape(), face)) {
      imprint = offset.Shape();
      break;
    }
  }
  if (imprint.IsNull()) return Failure(MTOperationStatus::Failed, kFailed);
  return Imprinted(*body, imprint, progress);
}

// ---- Revolve, sweep, loft

// The picked profiles, each with its body: planar faces of bodies or a sketch's regions; none when
// a pick is not one.
std::optional<std::vector<std::pair<const BodyPlace*, TopoDS_Face>>> Profiles(const DesignBodies& bodies,
                                                                              const std::vector<MTShapePick>& picks) {
  // Keeps single faces in the order of the picks rather than grouping them by body as ByBody does;
  // the loft takes its sections in this order.
  std::vector<std::pair<const BodyPlace*, TopoDS_Face>> profiles;
  for (const MTShapePick& pick : picks) {
    const BodyPlace* body = bodies.Find(pick.body);
    const TopoDS_Shape part = body && pick.kind == TopAbs_FACE ? PartOf(*body, pick) : TopoDS_Shape();
    if (part.IsNull() || BRepAdaptor_Surface(TopoDS::Face(part)).GetType() != GeomAbs_Plane) return std::nullopt;
    profiles.emplace_back(body, TopoDS::Face(part));
  }
  if (profiles.empty()) return std::nullopt;
  return profiles;
}

// Smaller, a swept solid is a flat one (a loft between faces of one plane).
constexpr double kLeastSweptVolume = 1e-9;

// What a profile swept, judged, as a body of its own beside `from`'s.
MTOperationStatus AddSwept(MTOperationOutcome& outcome, const MTBodyId& from, TopoDS_Shape shape,
                           const Message_ProgressRange& progress) {
  // The shape is added only once it has passed, so the outcome is unchanged for a status other
  // than Done.
  const MTOperationStatus status = Judge(shape, progress);
  if (status != MTOperationStatus::Done) return status;
  GProp_GProps props;
  BRepGProp::VolumeProperties(shape, props);
  // Written so that a volume that is not a number is refused as well. The sign is dropped here,
  // because a solid inside out has a negative volume and is turned round next.
  if (!(std::abs(props.Mass()) > kLeastSweptVolume)) return MTOperationStatus::Invalid;
  // A profile facing against the way it went leaves the solid inside out.
  if (props.Mass() < 0) shape.Reverse();
  outcome.change.added.push_back({from, shape});
  return MTOperationStatus::Done;
}

// Whether `axis` lies in the face's plane with the whole face on one side of it (on it along an
// edge at most): turned about an axis through its inside, a face would sweep through itself.
bool AxisBesideFace(const gp_Ax1& axis, const TopoDS_Face& face) {
  const gp_Pln plane = BRepAdaptor_Surface(face).Plane();
  const gp_Dir normal = plane.Axis().Direction();
  // The axis lies in the plane when it is at right angles to the normal and one of its points is
  // on the plane. Either test alone would admit a parallel axis off the plane, or one that pierces
  // it.
  if (!axis.Direction().IsNormal(normal, 1e-9) || plane.Distance(axis.Location()) > Precision::Confusion()) return false;
  // Points across the axis within the plane, so the dot product with it is a point's signed
  // distance from the axis.
  const gp_Vec across = gp_Vec(normal).Crossed(gp_Vec(axis.Direction()));
  bool below = false, above = false;
  for (TopExp_Explorer edge(face, TopAbs_EDGE); edge.More(); edge.Next()) {
    const BRepAdaptor_Curve curve(TopoDS::Edge(edge.Current()), face);
    // A straight edge is furthest to either side at its ends, so two points settle it; a curve is
    // tried at 65 points.
    const int samples = curve.GetType() == GeomAbs_Line ? 1 : 64;
    const double first = curve.FirstParameter(), last = curve.LastParameter();
    for (int i = 0; i <= samples; ++i) {
      const double side = gp_Vec(axis.Location(), curve.Value(first + (last - first) * i / samples)).Dot(across);
      // Points within the tolerance count for neither side, which is how an edge may lie on the
      // axis.
      below = below || side < -Precision::Confusion();
      above = above || side > Precision::Confusion();
    }
  }
  // Exactly one side may be used. A face from 2 to 5 beside the axis passes, one from -1 to 5 does
  // not.
  return below != above;
}

MTOperationOutcome Compute(const DesignBodies& bodies, const MTRevolveInput& input, const Message_ProgressRange& progress) {
  if (!std::isfinite(input.angle) || input.angle == 0 || std::abs(input.angle) > 360) return Refused();
  const auto profiles = Profiles(bodies, input.faces);
  if (!profiles) return Refused(kInvalidPick);
  MTOperationOutcome outcome{MTOperationStatus::Done, {}, {}};
  for (const auto& [body, face] : *profiles) {
    if (!AxisBesideFace(input.axis, face)) return Refused(kInvalidPick);
    BRepPrimAPI_MakeRevol revolve(face, input.axis, input.angle * kPi / 180.0, Standard_True);
    if (!revolve.IsDone()) return Failure(MTOperationStatus::Failed, kFailed);
    const MTOperationStatus status = AddSwept(outcome, body->id, revolve.Shape(), progress);
    if (status != MTOperationStatus::Done) return Failure(status, KeyOf(status));
  }
  return outcome;
}

// The path's edges as one wire, whatever order they were picked in; null when they are not one
// chain, or it branches.
TopoDS_Wire ChainOf(const std::vector<TopoDS_Shape>& edges) {
  TopTools_IndexedMapOfShape distinct;
  TopTools_ListOfShape list;
  for (const TopoDS_Shape& edge : edges)
    if (distinct.Add(edge) == distinct.Extent()) list.Append(edge);
  if (list.IsEmpty()) return {};
  BRepBuilderAPI_MakeWire make;
  make.Add(list);
  if (!make.IsDone() || make.Error() != BRepBuilderAPI_WireDone) return {};
  const TopoDS_Wire wire = make.Wire();
  TopTools_IndexedMapOfShape inWire;
  TopExp::MapShapes(wire, TopAbs_EDGE, inWire);
  // Counts the edges again in the finished wire, so that one the maker left out does not go
  // unnoticed and shorten the path.
  if (inWire.Extent() != distinct.Extent()) return {};
  TopTools_IndexedDataMapOfShapeListOfShape ends;
  // Lists the edges at each vertex. An inner vertex of a chain has two and an end has one, so a
  // third means a branch.
  TopExp::MapShapesAndUniqueAncestors(wire, TopAbs_VERTEX, TopAbs_EDGE, ends);
  for (int i = 1; i <= ends.Extent(); ++i)
    if (ends(i).Extent() > 2) return {};
  return wire;
}

MTOperationOutcome Compute(const DesignBodies& bodies, const MTSweepInput& input, const Message_ProgressRange& progress) {
  const auto profiles = Profiles(bodies, input.faces);
  if (!profiles) return Refused(kInvalidPick);
  std::vector<TopoDS_Shape> edges;
  for (const MTShapePick& pick : input.path) {
    const BodyPlace* body = bodies.Find(pick.body);
    const TopoDS_Shape edge = body && pick.kind == TopAbs_EDGE ? PartOf(*body, pick) : TopoDS_Shape();
    if (edge.IsNull()) return Refused(kInvalidPick);
    edges.push_back(edge);
  }
  const TopoDS_Wire path = ChainOf(edges);
  if (path.IsNull()) return Refused(kInvalidPick);
  MTOperationOutcome outcome{MTOperationStatus::Done, {}, {}};
  for (const auto& [body, face] : *profiles) {
    BRepOffsetAPI_MakePipe pipe(path, face);
    pipe.Build(progress);
    // A cancelled build need not be done either, so the break is asked for first to report
    // Cancelled rather than Failed.
    if (progress.UserBreak()) return Failure(MTOperationStatus::Cancelled, kFailed);
    if (!pipe.IsDone()) return Failure(MTOperationStatus::Failed, kFailed);
    const MTOperationStatus status = AddSwept(outcome, body->id, pipe.Shape(), progress);
    if (status != MTOperationStatus::Done) return Failure(status, KeyOf(status));
  }
  return outcome;
}

MTOperationOutcome Compute(const DesignBodies& bodies, const MTLoftInput& input, const Message_ProgressRange& progress) {
  const auto profiles = Profiles(bodies, input.faces);
  if (!profiles || profiles->size() < 2) return Refused(kInvalidPick);
  // The first flag asks for a solid, the second for smooth rather than ruled sides.
  BRepOffsetAPI_ThruSections loft(Standard_True, Standard_False);
  // The sections follow the order of the picks and only outer wires are used, so holes in a
  // profile do not pass into the loft.
  for (const auto& [body, face] : *profiles) loft.AddWire(BRepTools::OuterWire(face));
  loft.Build(progress);
  if (progress.UserBreak()) return Failure(MTOperationStatus::Cancelled, kFailed);
  if (!loft.IsDone()) return Failure(MTOperationStatus::Failed, kFailed);
  MTOperationOutcome outcome{MTOperationStatus::Done, {}, {}};
  // The loft is one body. Its source is the first profile's body, whose name and colours
  // ApplyDesignChange copies unless it is a sketch.
  const MTOperationStatus status = AddSwept(outcome, profiles->front().first->id, loft.Shape(), progress);
  if (status != MTOperationStatus::Done) return Failure(status, KeyOf(status));
  return outcome;
}

// ---- Imprinted projections

// Shorter than this on the plane, a projected piece is a point.
constexpr double kLeastImprintLength = 1e-6;

gp_Pnt FootOn(const gp_Pln& plane, const gp_Pnt& point) {
  // Takes away the part of the point that lies along the normal: on the plane z = 2 the point (1,
  // 1, 7) is 5 away and comes to (1, 1, 2).
  const gp_Vec normal(plane.Axis().Direction());
  return point.Translated(-normal * gp_Vec(plane.Location(), point).Dot(normal));
}

// `edge` seen along `plane`'s normal, as edges of the plane: a line as a line, another curve as it
// projects (an ellipse, a spline), or as lines close to it where its projection folds flat.
void ProjectOnto(const TopoDS_Edge& edge, const gp_Pln& plane, std::vector<TopoDS_Edge>& pieces) {
  if (BRep_Tool::Degenerated(edge)) return;
  // Joins the feet of two points, unless they fall together: a line along the normal projects to a
  // point and adds no piece.
  const auto segment = [&](const gp_Pnt& a, const gp_Pnt& b) {
    const gp_Pnt from = FootOn(plane, a), to = FootOn(plane, b);
    if (from.Distance(to) <= kLeastImprintLength) return;
    BRepBuilderAPI_MakeEdge made(from, to);
    if (made.IsDone()) pieces.push_back(made.Edge());
  };
  const BRepAdaptor_Curve curve(edge);
  const double first = curve.FirstParameter(), last = curve.LastParameter();
  // The ends are enough for a line, since its projection is straight too.
  if (curve.GetType() == GeomAbs_Line) return segment(curve.Value(first), curve.Value(last));
  double from = 0, to = 0;
  const Handle(Geom_Curve) placed = BRep_Tool::Curve(edge, from, to);
  if (!placed.IsNull()) {
    try {
      // Keeping the parametrisation is what allows the edge's own range, from and to, to be used
      // on the projected curve below.
      const Handle(Geom_Curve) projected =
          GeomProjLib::ProjectOnPlane(placed, new Geom_Plane(plane), plane.Axis().Direction(), Standard_True);
      BRepBuilderAPI_MakeEdge made(projected, from, to);
      if (made.IsDone() && GCPnts_AbscissaPoint::Length(BRepAdaptor_Curve(made.Edge())) > kLeastImprintLength) {
        pieces.push_back(made.Edge());
        return;
      }
    } catch (const Standard_Failure&) {
      // Seen edge-on, the curve projects onto a line: drawn as lines below.
    }
  }
  // Samples the curve so that the lines stay about 0.05 from it, then projects each pair of
  // neighbours.
  GCPnts_QuasiUniformDeflection points(curve, 0.05);
  if (!points.IsDone()) return;
  for (int i = 2; i <= points.NbPoints(); ++i) segment(points.Value(i - 1), points.Value(i));
}

MTOperationOutcome Compute(const DesignBodies& bodies, const MTImprintInput& input, const Message_ProgressRange& progress) {
  const BodyPlace* body = bodies.Find(input.face.body);
  const TopoDS_Shape target =
      body && !body->part.IsNull() && input.face.kind == TopAbs_FACE ? PartOf(*body, input.face) : TopoDS_Shape();
  if (target.IsNull() || BRepAdaptor_Surface(TopoDS::Face(target)).GetType() != GeomAbs_Plane)
    return Refused(kInvalidPick);
  const gp_Pln plane = BRepAdaptor_Surface(TopoDS::Face(target)).Plane();
  // Edges shared by two picked faces enter the map once, so they are projected once and give no
  // doubled piece.
  TopTools_IndexedMapOfShape edges;
  for (const MTShapePick& pick : input.parts) {
    const BodyPlace* from = bodies.Find(pick.body);
    const bool kind = pick.kind == TopAbs_EDGE || pick.kind == TopAbs_FACE;
    const TopoDS_Shape part = from && kind ? PartOf(*from, pick) : TopoDS_Shape();
    if (part.IsNull()) return Refused(kInvalidPick);
    TopExp::MapShapes(part, TopAbs_EDGE, edges);
  }
  std::vector<TopoDS_Edge> pieces;
  for (int i = 1; i <= edges.Extent(); ++i) ProjectOnto(TopoDS::Edge(edges(i)), plane, pieces);
  if (pieces.empty()) return Refused(kInvalidPick);
  TopoDS_Compound projected;
  BRep_Builder builder;
  builder.MakeCompound(projected);
  for (const TopoDS_Edge& piece : pieces) builder.Add(projected, piece);

  // The pieces as far as they lie on the target face: none of a coplanar neighbour's.
  BRepAlgoAPI_Common onFace;
  TopTools_ListOfShape arguments, tools;
  arguments.Append(projected);
  tools.Append(target);
  onFace.SetArguments(arguments);
  onFace.SetTools(tools);
  onFace.SetRunParallel(Standard_False);
  onFace.Build(progress);
  if (progress.UserBreak()) return Failure(MTOperationStatus::Cancelled, kFailed);
  if (!onFace.IsDone() || onFace.HasErrors()) return Failure(MTOperationStatus::Failed, kFailed);
  if (!TopExp_Explorer(onFace.Shape(), TopAbs_EDGE).More()) return Refused(kInvalidPick);

  return Imprinted(*body, onFace.Shape(), progress, /*refuseUnchanged=*/true);
}

// ---- Split, delete

MTOperationOutcome Compute(const DesignBodies& bodies, const MTSplitInput& input, const Message_ProgressRange& progress) {
  bool ok = false;
  const auto found = Bodies(bodies, input.bodies, ok);
  if (!ok || found.empty()) return Refused(kInvalidPick);
  auto cutters = Bodies(bodies, input.tools, ok);
  // Exactly one kind of cutter is taken: a plane or bodies. The two sides are equal when both are
  // given or neither is, and both cases are refused.
  if (!ok || (cutters.empty() == !input.plane.has_value())) return Refused(kInvalidPick);
  TopTools_ListOfShape tools;
  if (input.plane) {
    // A face of the plane wider than every body.
    BRepBuilderAPI_MakeFace face(*input.plane, -1e6, 1e6, -1e6, 1e6);
    if (!face.IsDone()) return Refused(kInvalidPick);
    tools.Append(face.Face());
  }
  for (const BodyPlace* cutter : cutters) tools.Append(cutter->placed);
  MTOperationOutcome outcome{MTOperationStatus::Done, {}, {}};
  for (const BodyPlace* body : found) {
    if (std::find(cutters.begin(), cutters.end(), body) != cutters.end()) return Refused(kInvalidPick);
    BRepAlgoAPI_Splitter splitter;
    TopTools_ListOfShape arguments;
    arguments.Append(body->placed);
    splitter.SetArguments(arguments);
    splitter.SetTools(tools);
    splitter.SetRunParallel(Standard_False);
    splitter.Build(progress);
    if (progress.UserBreak()) return Failure(MTOperationStatus::Cancelled, kFailed);
    if (!splitter.IsDone() || splitter.HasErrors()) return Failure(MTOperationStatus::Failed, kFailed);
    std::vector<TopoDS_Shape> pieces;
    for (TopExp_Explorer solid(splitter.Shape(), TopAbs_SOLID); solid.More(); solid.Next()) pieces.push_back(solid.Current());
    // A split that cuts nothing changes nothing.
    if (pieces.size() < 2) return Failure(MTOperationStatus::Failed, kInvalidPick);
    for (const TopoDS_Shape& piece : pieces) {
      const MTOperationStatus status = Judge(piece, progress);
      if (status != MTOperationStatus::Done) return Failure(status, KeyOf(status));
    }
    // The first piece keeps the body's place in its part and the history; the others become parts
    // of their own, made from the same body and so named like it.
    outcome.change.replaced.push_back({body->id, pieces.front(), splitter.History()});
    for (std::size_t i = 1; i < pieces.size(); ++i) outcome.change.added.push_back({body->id, pieces[i]});
  }
  return outcome;
}

MTOperationOutcome Compute(const DesignBodies& bodies, const MTDeleteInput& input, const Message_ProgressRange& progress) {
  bool ok = false;
  const auto whole = Bodies(bodies, input.bodies, ok);
  if (!ok) return Refused(kInvalidPick);
  // ByBody counts an empty list as a mistake, but here whole bodies alone are fine, so it is asked
  // only when faces were picked. The empty value needs ByBody's type, which decltype takes without
  // calling it.
  bool facesOk = true;
  const auto grouped = input.faces.empty() ? decltype(ByBody(bodies, input.faces, TopAbs_FACE, facesOk)){}
                                           : ByBody(bodies, input.faces, TopAbs_FACE, facesOk);
  if (!facesOk || (whole.empty() && grouped.empty())) return Refused(kInvalidPick);
  MTOperationOutcome outcome{MTOperationStatus::Done, {}, {}};
  for (const BodyPlace* body : whole) outcome.change.removed.push_back(body->id);
  for (const auto& [body, faces] : grouped) {
    // A face of a body that goes anyway needs no work, and the body must not be listed as replaced
    // and removed at once.
    if (std::find(whole.begin(), whole.end(), body) != whole.end()) continue;
    // Defeaturing takes the faces out and extends their neighbours to close the gap, so removing a
    // hole's wall fills the hole.
    BRepAlgoAPI_Defeaturing defeaturing;
    defeaturing.SetShape(body->placed);
    for (const TopoDS_Shape& face : faces) defeaturing.AddFaceToRemove(face);
    defeaturing.SetRunParallel(Standard_False);
    defeaturing.Build(progress);
    if (progress.UserBreak()) return Failure(MTOperationStatus::Cancelled, kFailed);
    if (!defeaturing.IsDone() || defeaturing.HasErrors()) return Failure(MTOperationStatus::Failed, kFailed);
    const TopoDS_Shape shape = defeaturing.Shape();
    const MTOperationStatus status = Judge(shape, progress);
    if (status != MTOperationStatus::Done) return Failure(status, KeyOf(status));
    outcome.change.replaced.push_back({body->id, shape, defeaturing.History()});
  }
  return outcome;
}

// ---- Writing a change into the design

// `shape` with `old` (one of its parts, as exploring it gives it) put in by `replacement`, or left
// out when that is null; null when nothing is left.
TopoDS_Shape Substitute(const TopoDS_Shape& shape, const TopoDS_Shape& old, const TopoDS_Shape& replacement) {
  if (shape.IsSame(old)) return replacement;
  // Only groups are opened. Below a solid there is no body to look for, and anything else is
  // handed back as it is.
  if (shape.ShapeType() != TopAbs_COMPOUND && shape.ShapeType() != TopAbs_COMPSOLID) return shape;
  TopoDS_Compound rebuilt;
  BRep_Builder builder;
  builder.MakeCompound(rebuilt);
  bool any = false;
  // The iterator adds the group's location and orientation to each child, as exploring the part
  // does, so the comparison with old matches and the rebuilt group needs no location of its own.
  // With A and B in a compound, replacing A gives a new compound of the replacement and B.
  for (TopoDS_Iterator child(shape); child.More(); child.Next()) {
    const TopoDS_Shape next = Substitute(child.Value(), old, replacement);
    if (next.IsNull()) continue;
    builder.Add(rebuilt, next);
    any = true;
  }
  return any ? TopoDS_Shape(rebuilt) : TopoDS_Shape();
}

// A shape as a part holds it: without a location of its own.
TopoDS_Shape Unplaced(const TopoDS_Shape& shape) {
  if (shape.Location().IsIdentity()) return shape;
  TopoDS_Compound holder;
  BRep_Builder builder;
  builder.MakeCompound(holder);
  builder.Add(holder, shape);
  return holder;
}

void CopyNameAndColours(const TDF_Label& from, const TDF_Label& to, const Handle(TDocStd_Document)& document,
                        const std::string& suffix = {}) {
  Handle(TDataStd_Name) name;
  if (from.FindAttribute(TDataStd_Name::GetID(), name)) {
    TCollection_ExtendedString text = name->Get();
    if (!suffix.empty()) text += TCollection_ExtendedString(suffix.c_str(), Standard_True);
    TDataStd_Name::Set(to, text);
  }
  const Handle(XCAFDoc_ColorTool) colours = XCAFDoc_DocumentTool::ColorTool(document->Main());
  // Colours are kept apart by use: general, surface and curve. Each is copied when set on this
  // very label, so colours of single faces are not carried over.
  for (XCAFDoc_ColorType type : {XCAFDoc_ColorGen, XCAFDoc_ColorSurf, XCAFDoc_ColorCurv}) {
    Quantity_ColorRGBA colour;
    if (colours->GetColor(from, type, colour)) colours->SetColor(to, colour, type);
  }
}

// How many places in the design take `part`.
int PlacesOf(const TDF_Label& part) {
  TDF_LabelSequence users;
  return XCAFDoc_ShapeTool::GetUsers(part, users);
}

// The part that names a body: the part itself, or the component that places it where it has a name.
TDF_Label NamingLabel(const BodyPlace& body) { return body.part; }

}  // namespace

MTOperationOutcome ComputeOperation(const Handle(TDocStd_Document)& document, const MTOperationInput& input,
                                    const Message_ProgressRange& progress) {
  if (document.IsNull()) return Refused(kInvalidPick);
  // Lives as long as the call: the overloads hold pointers into it, and the outcome carries ids,
  // shapes and histories instead.
  const DesignBodies bodies(document);
  // The input's type picks the overload, so a new operation needs a record in MTOperationInput and
  // a Compute for it; without the latter this line does not compile.
  return std::visit([&](const auto& record) { return Compute(bodies, record, progress); }, input);
}

bool ApplyDesignChange(const Handle(TDocStd_Document)& document, const MTDesignChange& change,
                       std::vector<std::string>* addedShapes) {
  if (document.IsNull()) return false;
  const DesignBodies bodies(document);
  const Handle(XCAFDoc_ShapeTool)& shapes = bodies.Shapes();
  // Each part's new shape, gathered first: one part may hold several bodies that change.
  struct PartEdit {
    TDF_Label part;
    TDF_Label component;  // the placement that changes when the part splits off
    TopoDS_Shape shape;
    bool splitOff = false;
  };
  std::vector<PartEdit> edits;
  auto editOf = [&](const BodyPlace& body) -> PartEdit& {
    // A part placed more than once is edited per placement, so changing a body at one place leaves
    // the others alone. A free part or one placed once has a single edit that gathers its bodies'
    // changes.
    const bool shared = !body.component.IsNull() && PlacesOf(body.part) > 1;
    for (PartEdit& edit : edits)
      if (edit.part.IsEqual(body.part) && (!shared || edit.component.IsEqual(body.component))) return edit;
    // Starts from the part's present shape; later changes to the same part build on the edited
    // one. The reference answered is good until the next call, which may grow the vector.
    edits.push_back({body.part, body.component, XCAFDoc_ShapeTool::GetShape(body.part), shared});
    return edits.back();
  };
  // A body may be replaced or removed once per change. The next two loops gather edits and write
  // nothing, so a change refused there leaves the document untouched.
  std::set<MTBodyId> touched;
  for (const auto& replaced : change.replaced) {
    const BodyPlace* body = bodies.Find(replaced.body);
    if (!body || body->part.IsNull() || replaced.shape.IsNull() || !touched.insert(replaced.body).second) return false;
    PartEdit& edit = editOf(*body);
    // The new shape stands where the design puts the body, and the part holds it before its
    // placement. With a placement of +100, a shape at 105 goes into the part at 5.
    edit.shape = Substitute(edit.shape, body->inPart, replaced.shape.Moved(body->placement.Inverted()));
  }
  for (const MTBodyId& removed : change.removed) {
    const BodyPlace* body = bodies.Find(removed);
    if (!body || body->part.IsNull() || !touched.insert(removed).second) return false;
    PartEdit& edit = editOf(*body);
    edit.shape = Substitute(edit.shape, body->inPart, TopoDS_Shape());
  }
  // New parts first, while the bodies they come from are where the ids say.
  for (const auto& added : change.added) {
    const BodyPlace* from = bodies.Find(added.from);
    const bool fromSketch = MTDesignSketches::IndexOf(added.from).has_value();
    if (!from || (from->part.IsNull() && !fromSketch) || added.shape.IsNull()) return false;
    // The second argument keeps a compound one part instead of letting it become an assembly of
    // its pieces.
    const TDF_Label part = shapes->AddShape(Unplaced(added.shape), Standard_False);
    // A sketch has no part label to copy from, so its new part gets no name or colours from it.
    if (!fromSketch) CopyNameAndColours(NamingLabel(*from), part, document);
    if (addedShapes) addedShapes->push_back(EntryOf(part));
  }
  for (PartEdit& edit : edits) {
    if (edit.shape.IsNull()) {
      // Nothing left: the placement goes, and the part with it when nothing else places it.
      if (!edit.component.IsNull()) shapes->RemoveComponent(edit.component);
      // Counted after the component is gone. A free part has no component and no users, so it is
      // removed at once.
      if (PlacesOf(edit.part) == 0) shapes->RemoveShape(edit.part, Standard_False);
      continue;
    }
    const TopoDS_Shape partShape = Unplaced(edit.shape);
    if (!edit.splitOff) {
      // Written into the same label, so name, colours and the component that refers to it stay.
      shapes->SetShape(edit.part, partShape);
      continue;
    }
    // The part is placed elsewhere too: this placement takes a part of its own.
    const TDF_Label own = shapes->AddShape(partShape, Standard_False);
    CopyNameAndColours(edit.part, own, document);
    Handle(TDataStd_TreeNode) node;
    // The component points at its part through this tree node, a child of the part's node. Moving
    // the child under the new part's node relinks the component and leaves its location as it was.
    if (!edit.component.FindAttribute(XCAFDoc::ShapeRefGUID(), node)) return false;
    node->Remove();
    TDataStd_TreeNode::Set(own, XCAFDoc::ShapeRefGUID())->Append(node);
  }
  // Assemblies hold compounds built from their components, which still show the old parts until
  // they are rebuilt.
  shapes->UpdateAssemblies();
  return true;
}

std::vector<MTBodyId> DesignBodyIds(const Handle(TDocStd_Document)& document) {
  std::vector<MTBodyId> ids;
  const DesignBodies bodies(document);
  for (const BodyPlace& body : bodies.All()) ids.push_back(body.id);
  return ids;
}

TopoDS_Shape FindDesignBody(const Handle(TDocStd_Document)& document, const MTBodyId& id) {
  const DesignBodies bodies(document);
  const BodyPlace* body = bodies.Find(id);
  return body ? body->placed : TopoDS_Shape();
}

std::vector<TopoDS_Shape> FindDesignBodies(const Handle(TDocStd_Document)& document, const std::vector<MTBodyId>& ids) {
  if (ids.empty()) return {};  // no walk of the design for an undo with nothing selected
  const DesignBodies bodies(document);
  std::vector<TopoDS_Shape> shapes;
  shapes.reserve(ids.size());
  for (const MTBodyId& id : ids) {
    const BodyPlace* body = bodies.Find(id);
    // An unknown id leaves a null shape in its place, so the answer lines up with the ids;
    // MeasureSelectedParts pairs the two by index.
    shapes.push_back(body ? body->placed : TopoDS_Shape());
  }
  return shapes;
}

MTMeasurement Measure(const Handle(TDocStd_Document)& document, const MTMeasureInput& input) {
  MTMeasurement measured;
  const DesignBodies bodies(document);
  std::vector<TopoDS_Shape> parts;
  for (const MTShapePick& pick : input.picks) {
    const BodyPlace* body = bodies.Find(pick.body);
    const TopoDS_Shape part = body ? PartOf(*body, pick) : TopoDS_Shape();
    if (part.IsNull()) return {};
    parts.push_back(part);
  }
  if (parts.size() >= 2) {
    BRepExtrema_DistShapeShape distance(parts[0], parts[1]);
    if (distance.IsDone() && distance.NbSolution() > 0) {
      measured.distance = distance.Value();
      // Several pairs of points can be equally near, as between parallel faces; the first pair
      // found is answered.
      measured.distanceFrom = distance.PointOnShape1(1);
      measured.distanceTo = distance.PointOnShape2(1);
    }
  }
  if (parts.size() == 3 && std::all_of(parts.begin(), parts.end(), [](const TopoDS_Shape& part) {
        return part.ShapeType() == TopAbs_VERTEX;
      })) {
    // The second pick is the corner: (1, 0, 0), (0, 0, 0), (0, 1, 0) gives 90 degrees.
    const gp_Pnt apex = BRep_Tool::Pnt(TopoDS::Vertex(parts[1]));
    const gp_Vec first(apex, BRep_Tool::Pnt(TopoDS::Vertex(parts[0])));
    const gp_Vec third(apex, BRep_Tool::Pnt(TopoDS::Vertex(parts[2])));
    // A point on top of the corner gives a vector of no length, for which an angle is not defined
    // and Angle throws.
    if (first.Magnitude() > Precision::Confusion() && third.Magnitude() > Precision::Confusion())
      measured.angle = first.Angle(third) * 180.0 / kPi;
  }
  // Starts the sum at the first value, so a quantity stays unset when no part has it, which
  // differs from a sum of 0.
  auto add = [](std::optional<double>& sum, double value) { sum = sum.value_or(0) + value; };
  for (const TopoDS_Shape& part : parts) {
    GProp_GProps props;
    switch (part.ShapeType()) {
      case TopAbs_EDGE: BRepGProp::LinearProperties(part, props); add(measured.length, props.Mass()); break;
      case TopAbs_FACE: BRepGProp::SurfaceProperties(part, props); add(measured.area, props.Mass()); break;
      case TopAbs_VERTEX: break;
      // Whole bodies add both a volume and a surface area, the latter to the same sum as picked
      // faces.
      default: {
        BRepGProp::VolumeProperties(part, props);
        add(measured.volume, props.Mass());
        GProp_GProps surface;
        BRepGProp::SurfaceProperties(part, surface);
        add(measured.area, surface.Mass());
      }
    }
  }
  return measured;
}

}  // namespace ModelCore
