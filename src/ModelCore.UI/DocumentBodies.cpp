#include "ModelCore.UI/DocumentBodies.h"

#include <BRepBuilderAPI_Copy.hxx>
#include <BRepMesh_IncrementalMesh.hxx>
#include <BRep_Builder.hxx>
#include <BRep_Tool.hxx>
#include <Quantity_Color.hxx>
#include <TDF_Tool.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Compound.hxx>
#include <XCAFDoc_ColorTool.hxx>
#include <XCAFDoc_DocumentTool.hxx>

#include <map>
#include <optional>
#include <string>
#include <unordered_map>

#include "ModelCore/MTDesignBodies.h"

namespace ModelCore {
namespace {

bool HasTriangulation(const TopoDS_Shape& shape) {
  for (TopExp_Explorer face(shape, TopAbs_FACE); face.More(); face.Next()) {
    TopLoc_Location location;
    if (BRep_Tool::Triangulation(TopoDS::Face(face.Current()), location).IsNull()) return false;
  }
  return true;
}

std::optional<Quantity_Color> ColorOf(const Handle(XCAFDoc_ColorTool)& colors, const TDF_Label& label) {
  Quantity_Color color;
  if (colors->GetColor(label, XCAFDoc_ColorSurf, color) || colors->GetColor(label, XCAFDoc_ColorGen, color)) return color;
  return std::nullopt;
}

std::optional<Quantity_Color> ColorOf(const Handle(XCAFDoc_ColorTool)& colors, const TopoDS_Shape& shape) {
  Quantity_Color color;
  if (colors->GetColor(shape, XCAFDoc_ColorSurf, color) || colors->GetColor(shape, XCAFDoc_ColorGen, color)) return color;
  return std::nullopt;
}

}  // namespace

std::vector<RenderBody> BodiesOfDocument(const Handle(TDocStd_Document)& document, double deflection) {
  std::vector<RenderBody> bodies;
  if (document.IsNull()) return bodies;
  Handle(XCAFDoc_ColorTool) colors = XCAFDoc_DocumentTool::ColorTool(document->Main());

  TopoDS_Compound unmeshed;
  BRep_Builder builder;
  builder.MakeCompound(unmeshed);
  bool anyUnmeshed = false;
  std::map<std::string, int> indexOfLabel;  // bodies so far per free shape
  ForEachDesignBody(document, [&](const TDF_Label& label, const TopoDS_Shape& shape) {
    TCollection_AsciiString entry;
    TDF_Tool::Entry(label, entry);
    RenderBody body;
    body.Id = std::string(entry.ToCString()) + "/" + std::to_string(indexOfLabel[entry.ToCString()]++);
    body.Shape = shape;
    std::optional<Quantity_Color> color = ColorOf(colors, shape);
    if (!color) color = ColorOf(colors, label);
    if (color) {
      double r, g, b;
      color->Values(r, g, b, Quantity_TOC_sRGB);
      body.Red = r, body.Green = g, body.Blue = b;
    }
    if (!HasTriangulation(body.Shape)) {
      builder.Add(unmeshed, body.Shape);
      anyUnmeshed = true;
    }
    bodies.push_back(std::move(body));
  });
  // The panel draws what it is given: what came without a mesh gets one now, all bodies at once.
  if (anyUnmeshed) BRepMesh_IncrementalMesh(unmeshed, deflection, false, 0.5, true);

  // The bodies leave for the UI thread while the document stays with its worker: they get their
  // own topology, geometry and mesh, one copy per part however often the design places it.
  std::unordered_map<const TopoDS_TShape*, TopoDS_Shape> copies;
  for (RenderBody& body : bodies) {
    auto [found, fresh] = copies.try_emplace(body.Shape.TShape().get());
    if (fresh)
      found->second = BRepBuilderAPI_Copy(body.Shape.Located(TopLoc_Location()).Oriented(TopAbs_FORWARD), true, true).Shape();
    body.Shape = found->second.Located(body.Shape.Location()).Oriented(body.Shape.Orientation());
  }
  return bodies;
}

}  // namespace ModelCore
