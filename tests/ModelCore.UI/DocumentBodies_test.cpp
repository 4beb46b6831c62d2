#include <gtest/gtest.h>

#include <BRepPrimAPI_MakeBox.hxx>
#include <BRepPrimAPI_MakeCylinder.hxx>
#include <BRep_Tool.hxx>
#include <Quantity_Color.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>
#include <XCAFApp_Application.hxx>
#include <XCAFDoc_ColorTool.hxx>
#include <XCAFDoc_DocumentTool.hxx>
#include <XCAFDoc_ShapeTool.hxx>
#include <gp_Trsf.hxx>

#include "ModelCore.UI/DocumentBodies.h"

namespace {

using ModelCore::BodiesOfDocument;

bool Meshed(const TopoDS_Shape& shape) {
  for (TopExp_Explorer face(shape, TopAbs_FACE); face.More(); face.Next()) {
    TopLoc_Location location;
    if (BRep_Tool::Triangulation(TopoDS::Face(face.Current()), location).IsNull()) return false;
  }
  return true;
}

TEST(DocumentBodies, EverySolidPlacedColouredAndMeshed) {
  Handle(TDocStd_Document) document;
  XCAFApp_Application::GetApplication()->NewDocument("BinXCAF", document);
  Handle(XCAFDoc_ShapeTool) shapes = XCAFDoc_DocumentTool::ShapeTool(document->Main());
  Handle(XCAFDoc_ColorTool) colors = XCAFDoc_DocumentTool::ColorTool(document->Main());

  const TDF_Label box = shapes->AddShape(BRepPrimAPI_MakeBox(10, 10, 10).Shape(), false);
  colors->SetColor(box, Quantity_Color(1, 0, 0, Quantity_TOC_sRGB), XCAFDoc_ColorSurf);
  // An assembly with one part twice, side by side.
  const TDF_Label pin = shapes->AddShape(BRepPrimAPI_MakeCylinder(2, 8).Shape(), false);
  const TDF_Label assembly = shapes->NewShape();
  for (double x : {20.0, 30.0}) {
    gp_Trsf place;
    place.SetTranslation(gp_Vec(x, 0, 0));
    shapes->AddComponent(assembly, pin, TopLoc_Location(place));
  }
  shapes->UpdateAssemblies();

  const auto bodies = BodiesOfDocument(document);
  ASSERT_EQ(bodies.size(), 3u);
  EXPECT_NEAR(bodies[0].Red, 1.0, 1e-6);
  EXPECT_NEAR(bodies[0].Green, 0.0, 1e-6);
  EXPECT_NE(bodies[1].Id, bodies[2].Id);
  for (const auto& body : bodies) EXPECT_TRUE(Meshed(body.Shape)) << body.Id;
  // The two pins stand where the assembly put them.
  EXPECT_FALSE(bodies[1].Shape.Location().IsEqual(bodies[2].Shape.Location()));

  EXPECT_TRUE(BodiesOfDocument(Handle(TDocStd_Document)()).empty());
  XCAFApp_Application::GetApplication()->Close(document);
}

}  // namespace
