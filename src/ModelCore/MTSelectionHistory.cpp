/*
 * Translates between a part's index and the shape it stands for, and carries a selection across a
 * modelling change. FollowChanges finds a part's shape in the body as it was with ShapeOfPart,
 * asks the operation's history what that shape became, and looks the answers up in the new body
 * with PartOfShape. Both lookups number parts through TopExp::MapShapes, so an index from one can
 * be read by the other.
 */
#include "ModelCore/MTSelectionHistory.h"

#include <TopExp.hxx>
#include <TopTools_IndexedMapOfShape.hxx>

#include <algorithm>
#include <map>

namespace ModelCore {
namespace {

TopAbs_ShapeEnum ShapeTypeOf(MTBodyPartKind kind) {
  switch (kind) {
    case MTBodyPartKind::Vertex: return TopAbs_VERTEX;
    case MTBodyPartKind::Edge: return TopAbs_EDGE;
    case MTBodyPartKind::Face: return TopAbs_FACE;
    case MTBodyPartKind::Body:
    case MTBodyPartKind::Constraint: break;
  }
  return TopAbs_SHAPE;
}

std::optional<MTBodyPartKind> KindOf(TopAbs_ShapeEnum type) {
  switch (type) {
    case TopAbs_VERTEX: return MTBodyPartKind::Vertex;
    case TopAbs_EDGE: return MTBodyPartKind::Edge;
    case TopAbs_FACE: return MTBodyPartKind::Face;
    default: return std::nullopt;
  }
}

void AddOnce(std::vector<MTSelectedPart>& parts, const MTSelectedPart& part) {
  if (std::find(parts.begin(), parts.end(), part) == parts.end()) parts.push_back(part);
}

}  // namespace

TopoDS_Shape ShapeOfPart(const TopoDS_Shape& body, const MTSelectedPart& part) {
  if (body.IsNull()) return {};
  if (part.Kind == MTBodyPartKind::Body) return part.Index == 0 ? body : TopoDS_Shape();
  const TopAbs_ShapeEnum type = ShapeTypeOf(part.Kind);
  // Constraints have no shape in a body, so they give null here and drop out of FollowChanges when
  // their body changes.
  if (type == TopAbs_SHAPE) return {};
  TopTools_IndexedMapOfShape map;
  TopExp::MapShapes(body, type, map);
  if (part.Index < 1 || part.Index > map.Extent()) return {};
  return map(part.Index);
}

std::optional<MTSelectedPart> PartOfShape(const std::string& bodyId, const TopoDS_Shape& body, const TopoDS_Shape& subShape) {
  if (body.IsNull() || subShape.IsNull()) return std::nullopt;
  // Tested before the type, as KindOf knows no solid or compound and would answer none for the
  // body itself.
  if (subShape.IsSame(body)) return MTSelectedPart{bodyId, MTBodyPartKind::Body, 0};
  const std::optional<MTBodyPartKind> kind = KindOf(subShape.ShapeType());
  if (!kind) return std::nullopt;
  TopTools_IndexedMapOfShape map;
  TopExp::MapShapes(body, subShape.ShapeType(), map);
  // The map compares shape and location but not orientation, so a face or edge seen reversed is
  // still found; 0 means it is not in the body.
  const int index = map.FindIndex(subShape);
  if (index == 0) return std::nullopt;
  return MTSelectedPart{bodyId, *kind, index};
}

std::vector<MTSelectedPart> FollowChanges(const std::vector<MTSelectedPart>& parts, const std::vector<MTBodyChange>& changes) {
  std::map<std::string, const MTBodyChange*> changeOf;
  // If a body is listed twice, the first change counts.
  for (const MTBodyChange& change : changes) changeOf.emplace(change.BodyId, &change);

  std::vector<MTSelectedPart> followed;
  for (const MTSelectedPart& part : parts) {
    const auto found = changeOf.find(part.BodyId);
    if (found == changeOf.end()) {
      AddOnce(followed, part);
      continue;
    }
    const MTBodyChange& change = *found->second;
    if (change.ResultBodyId.empty() || change.After.IsNull()) continue;
    if (part.Kind == MTBodyPartKind::Body) {
      AddOnce(followed, {change.ResultBodyId, MTBodyPartKind::Body, 0});
      continue;
    }
    const TopoDS_Shape shape = ShapeOfPart(change.Before, part);
    if (shape.IsNull()) continue;

    std::vector<TopoDS_Shape> images;
    if (!change.History.IsNull()) {
      for (const TopoDS_Shape& image : change.History->Modified(shape)) images.push_back(image);
    }
    // An empty Modified list can mean untouched or gone; IsRemoved tells the two apart.
    const bool removed = !change.History.IsNull() && change.History->IsRemoved(shape);
    if (images.empty() && !removed) images.push_back(shape);  // kept where the result holds it
    std::vector<MTSelectedPart> next;
    for (const TopoDS_Shape& image : images)
      if (auto moved = PartOfShape(change.ResultBodyId, change.After, image); moved && moved->Kind != MTBodyPartKind::Body)
        AddOnce(next, *moved);
    // Generated shapes count only when nothing else was found. A filleted edge, for instance, is
    // gone from the result but generated the round face, so the selection moves from the edge to
    // that face.
    if (next.empty() && !change.History.IsNull()) {
      for (const TopoDS_Shape& image : change.History->Generated(shape))
        if (auto made = PartOfShape(change.ResultBodyId, change.After, image); made && made->Kind != MTBodyPartKind::Body)
          AddOnce(next, *made);
    }
    for (const MTSelectedPart& moved : next) AddOnce(followed, moved);
  }
  return followed;
}

}  // namespace ModelCore
