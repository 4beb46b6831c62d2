#pragma once

#include <TDocStd_Document.hxx>

#include <TopoDS_Shape.hxx>
#include <TopoDS_TShape.hxx>

#include <memory>
#include <unordered_map>
#include <vector>

#include "ModelCore.UI/RenderBodies.h"

namespace ModelCore {

// The bodies of an XCAF document as the render panel draws them (ForEachDesignBody: solids,
// then loose shells and faces), with their surface colours, meshed here, in parallel, where no
// triangulation came with them. Runs where the document lives (the editor's worker); the bodies
// answered are copies that share nothing with the document, free to go to another thread.
//
// With `copies`, a body the document still holds as the last call saw it is answered as the same
// copy, so that whoever shows it sees it unchanged; only new and changed bodies are copied. A free
// shape whose shape and styles are as the last call saw them is not walked again: its bodies are
// answered as they were.
class DocumentBodyCopies {
public:
  DocumentBodyCopies();
  ~DocumentBodyCopies();
  std::size_t Size() const { return _copies.size(); }

private:
  friend std::vector<RenderBody> BodiesOfDocument(const Handle(TDocStd_Document)&, double, DocumentBodyCopies*);
  struct Copy {
    Handle(TopoDS_TShape) original;  // held, so that its address names no other shape
    TopoDS_Shape copy;
  };
  struct FreeShapes;
  std::unordered_map<const TopoDS_TShape*, Copy> _copies;
  std::unique_ptr<FreeShapes> _freeShapes;
};

std::vector<RenderBody> BodiesOfDocument(const Handle(TDocStd_Document)& document, double deflection = 0.1,
                                         DocumentBodyCopies* copies = nullptr);

}  // namespace ModelCore
