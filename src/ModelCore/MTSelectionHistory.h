#pragma once

#include <BRepTools_History.hxx>
#include <TopoDS_Shape.hxx>

#include <optional>
#include <string>
#include <vector>

#include "ModelCore/MTSelection.h"

namespace ModelCore {

// The sub-shape of `body` a part names (the body itself for a whole body); null when the body has
// no such part.
TopoDS_Shape ShapeOfPart(const TopoDS_Shape& body, const MTSelectedPart& part);
// The part `subShape` is of `body` (a face, an edge, a vertex or the body itself); none when it is
// not in it.
std::optional<MTSelectedPart> PartOfShape(const std::string& bodyId, const TopoDS_Shape& body, const TopoDS_Shape& subShape);

// What a change did to one body: it became `After` (named `ResultBodyId`), or went when
// `ResultBodyId` is empty. `History` says what became of its parts (the operation's Modified,
// Generated, IsRemoved); without one, a part lives on where `After` still holds the same shape.
struct MTBodyChange {
  std::string BodyId;
  TopoDS_Shape Before;
  std::string ResultBodyId;
  TopoDS_Shape After;
  Handle(BRepTools_History) History;
};

// The parts `parts` become after `changes`: a part of a changed body follows to what its shape was
// modified into, else to the same shape where the result keeps it, else to what it generated; a
// part with none of these, or of a body that went, drops. Parts of other bodies stay. In order,
// each part once. Pure: runs where the shapes live (the editor's worker).
std::vector<MTSelectedPart> FollowChanges(const std::vector<MTSelectedPart>& parts, const std::vector<MTBodyChange>& changes);

}  // namespace ModelCore
