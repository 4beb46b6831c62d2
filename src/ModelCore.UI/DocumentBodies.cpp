#include "ModelCore.UI/DocumentBodies.h"

#include <BRepMesh_IncrementalMesh.hxx>
#include <BRep_Builder.hxx>
#include <BRep_Tool.hxx>
#include <Quantity_Color.hxx>
#include <TDF_LabelSequence.hxx>
#include <TDF_Tool.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Compound.hxx>
#include <XCAFDoc_ColorTool.hxx>
#include <XCAFDoc_DocumentTool.hxx>
#include <XCAFDoc_ShapeTool.hxx>

#include <string>

namespace ModelCore {
namespace {

bool HasTriangulation(const TopoDS_Shape& shape) {
  for (TopExp_Explorer face(shape, TopAbs_FACE); face.More(); face.Next()) {
    TopLoc_Location location;
    if (BRep_Tool::Triangulation(TopoDS::Face(face.Current()), location).IsNull()) return false;
  }
  return true;
}

}  // namespace

std::vector<RenderBody> BodiesOfDocument(const Handle(TDocStd_Document)& document, double deflection) {
  std::vector<RenderBody> bodies;
  if (document.IsNull()) return bodies;
  Handle(XCAFDoc_ShapeTool) shapes = XCAFDoc_DocumentTool::ShapeTool(document->Main());
  Handle(XCAFDoc_ColorTool) colors = XCAFDoc_DocumentTool::ColorTool(document->Main());
  TDF_LabelSequence free;
  shapes->GetFreeShapes(free);

  TopoDS_Compound unmeshed;
  BRep_Builder builder;
  builder.MakeCompound(unmeshed);
  bool anyUnmeshed = false;
  for (const TDF_Label& label : free) {
    TCollection_AsciiString entry;
    TDF_Tool::Entry(label, entry);
    Quantity_Color ofShape;
    const bool shapeColoured = colors->GetColor(label, XCAFDoc_ColorSurf, ofShape) ||
                               colors->GetColor(label, XCAFDoc_ColorGen, ofShape);
    int index = 0;
    for (TopExp_Explorer solid(XCAFDoc_ShapeTool::GetShape(label), TopAbs_SOLID); solid.More(); solid.Next(), ++index) {
      RenderBody body;
      body.Id = std::string(entry.ToCString()) + "/" + std::to_string(index);
      body.Shape = solid.Current();
      Quantity_Color color = ofShape;
      if (colors->GetColor(body.Shape, XCAFDoc_ColorSurf, color) || colors->GetColor(body.Shape, XCAFDoc_ColorGen, color) ||
          shapeColoured) {
        double r, g, b;
        color.Values(r, g, b, Quantity_TOC_sRGB);
        body.Red = r, body.Green = g, body.Blue = b;
      }
      if (!HasTriangulation(body.Shape)) {
        builder.Add(unmeshed, body.Shape);
        anyUnmeshed = true;
      }
      bodies.push_back(std::move(body));
    }
  }
  // The panel draws what it is given: what came without a mesh gets one now, all bodies at once.
  if (anyUnmeshed) BRepMesh_IncrementalMesh(unmeshed, deflection, false, 0.5, true);
  return bodies;
}

}  // namespace ModelCore
