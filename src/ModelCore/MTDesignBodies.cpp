#include "ModelCore/MTDesignBodies.h"

#include <TDF_LabelSequence.hxx>
#include <TopExp_Explorer.hxx>
#include <XCAFDoc_DocumentTool.hxx>
#include <XCAFDoc_ShapeTool.hxx>

namespace ModelCore {

void ForEachDesignBody(const Handle(TDocStd_Document)& document,
                       const std::function<void(const TDF_Label& freeShape, const TopoDS_Shape& body)>& visit) {
  if (document.IsNull()) return;
  TDF_LabelSequence free;
  XCAFDoc_DocumentTool::ShapeTool(document->Main())->GetFreeShapes(free);
  for (const TDF_Label& label : free) {
    const TopoDS_Shape shape = XCAFDoc_ShapeTool::GetShape(label);
    if (shape.IsNull()) continue;
    for (TopExp_Explorer solid(shape, TopAbs_SOLID); solid.More(); solid.Next()) visit(label, solid.Current());
    for (TopExp_Explorer shell(shape, TopAbs_SHELL, TopAbs_SOLID); shell.More(); shell.Next()) visit(label, shell.Current());
    for (TopExp_Explorer face(shape, TopAbs_FACE, TopAbs_SHELL); face.More(); face.Next()) visit(label, face.Current());
  }
}

MTDesignComplexity CountDesign(const Handle(TDocStd_Document)& document) {
  MTDesignComplexity counts;
  ForEachDesignBody(document, [&](const TDF_Label&, const TopoDS_Shape& body) {
    ++counts.bodyCount;
    for (TopExp_Explorer face(body, TopAbs_FACE); face.More(); face.Next()) ++counts.faceCount;
  });
  return counts;
}

}  // namespace ModelCore
