#include <gtest/gtest.h>

#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRepMesh_IncrementalMesh.hxx>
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
#include <gp_Pln.hxx>
#include <gp_Trsf.hxx>

#include <cmath>
#include <functional>
#include <set>
#include <vector>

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

// A box, and an assembly placing one pin twice, side by side.
struct BoxAndTwoPins {
  BoxAndTwoPins() {
    XCAFApp_Application::GetApplication()->NewDocument("BinXCAF", document);
    shapes = XCAFDoc_DocumentTool::ShapeTool(document->Main());
    colors = XCAFDoc_DocumentTool::ColorTool(document->Main());
    box = shapes->AddShape(BRepPrimAPI_MakeBox(10, 10, 10).Shape(), false);
    pin = shapes->AddShape(BRepPrimAPI_MakeCylinder(2, 8).Shape(), false);
    const TDF_Label assembly = shapes->NewShape();
    for (double x : {20.0, 30.0}) {
      gp_Trsf place;
      place.SetTranslation(gp_Vec(x, 0, 0));
      secondPin = shapes->AddComponent(assembly, pin, TopLoc_Location(place));
    }
    shapes->UpdateAssemblies();
  }
  ~BoxAndTwoPins() { XCAFApp_Application::GetApplication()->Close(document); }

  Handle(TDocStd_Document) document;
  Handle(XCAFDoc_ShapeTool) shapes;
  Handle(XCAFDoc_ColorTool) colors;
  TDF_Label box, pin, secondPin;  // secondPin: the assembly's second component
};

TEST(DocumentBodies, EverySolidPlacedColouredAndMeshed) {
  BoxAndTwoPins design;
  design.colors->SetColor(design.box, Quantity_Color(1, 0, 0, Quantity_TOC_sRGB), XCAFDoc_ColorSurf);

  const auto bodies = BodiesOfDocument(design.document);
  ASSERT_EQ(bodies.size(), 3u);
  EXPECT_NEAR(bodies[0].Red, 1.0, 1e-6);
  EXPECT_NEAR(bodies[0].Green, 0.0, 1e-6);
  EXPECT_NE(bodies[1].Id, bodies[2].Id);
  for (const auto& body : bodies) EXPECT_TRUE(Meshed(body.Shape)) << body.Id;
  // The two pins stand where the assembly put them.
  EXPECT_FALSE(bodies[1].Shape.Location().IsEqual(bodies[2].Shape.Location()));

  EXPECT_TRUE(BodiesOfDocument(Handle(TDocStd_Document)()).empty());
}

// Colours set on a part, on one placement of it and on single faces reach the bodies, each face
// of the body's own copy carrying its colour: the most specific setting holds.
TEST(DocumentBodies, FaceAndPlacementColoursReachTheBodies) {
  Handle(TDocStd_Document) document;
  XCAFApp_Application::GetApplication()->NewDocument("BinXCAF", document);
  Handle(XCAFDoc_ShapeTool) shapes = XCAFDoc_DocumentTool::ShapeTool(document->Main());
  Handle(XCAFDoc_ColorTool) colors = XCAFDoc_DocumentTool::ColorTool(document->Main());
  const Quantity_Color blue(0, 0, 1, Quantity_TOC_sRGB), red(1, 0, 0, Quantity_TOC_sRGB), green(0, 1, 0, Quantity_TOC_sRGB);

  const TopoDS_Shape box = BRepPrimAPI_MakeBox(10, 10, 10).Shape();
  const TDF_Label part = shapes->AddShape(box, false);
  colors->SetColor(part, blue, XCAFDoc_ColorSurf);
  const TopoDS_Shape top = TopExp_Explorer(box, TopAbs_FACE).Current();
  colors->SetColor(shapes->AddSubShape(part, top), red, XCAFDoc_ColorSurf);
  const TDF_Label assembly = shapes->NewShape();
  TDF_Label second;
  for (double x : {0.0, 20.0}) {
    gp_Trsf place;
    place.SetTranslation(gp_Vec(x, 0, 0));
    second = shapes->AddComponent(assembly, part, TopLoc_Location(place));
  }
  colors->SetColor(second, green, XCAFDoc_ColorSurf);
  shapes->UpdateAssemblies();

  const auto bodies = BodiesOfDocument(document);
  ASSERT_EQ(bodies.size(), 2u);
  // Rounded: the colour went through OpenCASCADE's linear RGB and back.
  const auto rgb = [](const auto& c) {
    return std::vector<long>{std::lround(c.Red * 100), std::lround(c.Green * 100), std::lround(c.Blue * 100)};
  };
  EXPECT_EQ(rgb(bodies[0]), (std::vector<long>{0, 0, 100})) << "the part's colour";
  EXPECT_EQ(rgb(bodies[1]), (std::vector<long>{0, 100, 0})) << "the placement's colour";
  for (const auto& body : bodies) {
    ASSERT_EQ(body.FaceColors.size(), 1u) << body.Id;
    EXPECT_EQ(rgb(body.FaceColors[0]), (std::vector<long>{100, 0, 0})) << body.Id;
    // The face is the body's first, as the panel finds it exploring the body's own shape.
    EXPECT_TRUE(body.FaceColors[0].Face.IsEqual(TopExp_Explorer(body.Shape, TopAbs_FACE).Current())) << body.Id;
  }
  XCAFApp_Application::GetApplication()->Close(document);
}

// The bodies go to the UI thread while the document stays on its worker: they share no face, and
// no mesh, with it, so meshing the document again leaves them as they were.
TEST(DocumentBodies, AreCopiesThatShareNothingWithTheDocument) {
  Handle(TDocStd_Document) document;
  XCAFApp_Application::GetApplication()->NewDocument("BinXCAF", document);
  Handle(XCAFDoc_ShapeTool) shapes = XCAFDoc_DocumentTool::ShapeTool(document->Main());
  const TDF_Label box = shapes->AddShape(BRepPrimAPI_MakeBox(10, 10, 10).Shape(), false);
  // A loose face too (as an STL import is): a body of its own.
  shapes->AddShape(BRepBuilderAPI_MakeFace(gp_Pln(gp::Origin(), gp::DZ()), 0, 5, 0, 5).Face(), false);

  const auto bodies = BodiesOfDocument(document);
  ASSERT_EQ(bodies.size(), 2u);
  const TopoDS_Shape original = XCAFDoc_ShapeTool::GetShape(box);
  std::set<const void*> documentFaces, documentMeshes;
  for (TopExp_Explorer face(original, TopAbs_FACE); face.More(); face.Next()) {
    TopLoc_Location location;
    documentFaces.insert(face.Current().TShape().get());
    documentMeshes.insert(BRep_Tool::Triangulation(TopoDS::Face(face.Current()), location).get());
  }
  std::vector<const void*> kept;
  for (TopExp_Explorer face(bodies[0].Shape, TopAbs_FACE); face.More(); face.Next()) {
    TopLoc_Location location;
    const auto mesh = BRep_Tool::Triangulation(TopoDS::Face(face.Current()), location);
    ASSERT_FALSE(mesh.IsNull());
    EXPECT_FALSE(documentFaces.count(face.Current().TShape().get()));
    EXPECT_FALSE(documentMeshes.count(mesh.get()));
    kept.push_back(mesh.get());
  }
  EXPECT_EQ(kept.size(), 6u);
  EXPECT_TRUE(Meshed(bodies[1].Shape));

  BRepMesh_IncrementalMesh(original, 0.01);  // finer: the document's faces get new meshes
  std::size_t i = 0;
  for (TopExp_Explorer face(bodies[0].Shape, TopAbs_FACE); face.More(); face.Next(), ++i) {
    TopLoc_Location location;
    EXPECT_EQ(BRep_Tool::Triangulation(TopoDS::Face(face.Current()), location).get(), kept[i]);
  }
  XCAFApp_Application::GetApplication()->Close(document);
}

// Between feeds, a body the document keeps as it was is handed over as the same copy (the panel
// keeps showing it); a changed one as a new copy; copies of bodies gone are let go.
TEST(DocumentBodies, KeepTheCopiesOfUnchangedBodiesFromOneCallToTheNext) {
  Handle(TDocStd_Document) document;
  XCAFApp_Application::GetApplication()->NewDocument("BinXCAF", document);
  Handle(XCAFDoc_ShapeTool) shapes = XCAFDoc_DocumentTool::ShapeTool(document->Main());
  const TDF_Label left = shapes->AddShape(BRepPrimAPI_MakeBox(10, 10, 10).Shape(), false);
  const TDF_Label right = shapes->AddShape(BRepPrimAPI_MakeBox(gp_Pnt(20, 0, 0), 5, 5, 5).Shape(), false);
  const TDF_Label third = shapes->AddShape(BRepPrimAPI_MakeCylinder(2, 8).Shape(), false);

  ModelCore::DocumentBodyCopies copies;
  const auto first = BodiesOfDocument(document, 0.1, &copies);
  ASSERT_EQ(first.size(), 3u);
  const auto again = BodiesOfDocument(document, 0.1, &copies);
  ASSERT_EQ(again.size(), 3u);
  for (std::size_t i = 0; i < 3; ++i) EXPECT_TRUE(again[i].Shape.IsEqual(first[i].Shape)) << i;

  shapes->SetShape(right, BRepPrimAPI_MakeBox(gp_Pnt(20, 0, 0), 6, 6, 6).Shape());
  shapes->RemoveShape(third);
  const auto changed = BodiesOfDocument(document, 0.1, &copies);
  ASSERT_EQ(changed.size(), 2u);
  EXPECT_TRUE(changed[0].Shape.IsEqual(first[0].Shape));
  EXPECT_FALSE(changed[1].Shape.IsEqual(first[1].Shape));
  EXPECT_TRUE(Meshed(changed[1].Shape));
  EXPECT_EQ(copies.Size(), 2u);
  // Without a store of copies every call copies anew.
  EXPECT_FALSE(BodiesOfDocument(document)[0].Shape.IsEqual(first[0].Shape));
  (void)left;
  XCAFApp_Application::GetApplication()->Close(document);
}

// A part whose shape stays but whose colours change between feeds is handed over in its new
// colours: the part's own colour, a face's, and a component's colour over a shared part's.
TEST(DocumentBodies, ColoursChangedBetweenCallsOnUnchangedShapesAreHandedOver) {
  BoxAndTwoPins design;
  const Handle(TDocStd_Document)& document = design.document;
  const Handle(XCAFDoc_ShapeTool)& shapes = design.shapes;
  const Handle(XCAFDoc_ColorTool)& colors = design.colors;
  const TDF_Label box = design.box, second = design.secondPin;
  ModelCore::DocumentBodyCopies copies;
  const auto first = BodiesOfDocument(document, 0.1, &copies);
  ASSERT_EQ(first.size(), 3u);
  EXPECT_TRUE(first[0].FaceColors.empty());

  const Quantity_Color red(1, 0, 0, Quantity_TOC_sRGB), blue(0, 0, 1, Quantity_TOC_sRGB), green(0, 1, 0, Quantity_TOC_sRGB);
  struct Step {
    const char* what;
    std::function<void()> change;
    std::size_t body;
    Quantity_Color shown;
  };
  TopExp_Explorer top(XCAFDoc_ShapeTool::GetShape(box), TopAbs_FACE);
  const std::vector<Step> steps{
      {"the box's colour", [&] { colors->SetColor(box, red, XCAFDoc_ColorSurf); }, 0, red},
      {"the box's colour again", [&] { colors->SetColor(box, blue, XCAFDoc_ColorSurf); }, 0, blue},
      {"the second pin's component", [&] { colors->SetColor(second, green, XCAFDoc_ColorSurf); }, 2, green},
  };
  for (const Step& step : steps) {
    step.change();
    const auto bodies = BodiesOfDocument(document, 0.1, &copies);
    ASSERT_EQ(bodies.size(), 3u) << step.what;
    Quantity_Color shown(bodies[step.body].Red, bodies[step.body].Green, bodies[step.body].Blue, Quantity_TOC_sRGB);
    EXPECT_TRUE(shown.IsEqual(step.shown)) << step.what;
    // The shapes stay the same copies: only the colours changed.
    for (std::size_t i = 0; i < 3; ++i) EXPECT_TRUE(bodies[i].Shape.IsEqual(first[i].Shape)) << step.what << " " << i;
  }
  // A colour of one face of the box.
  const TDF_Label face = shapes->AddSubShape(box, top.Current());
  ASSERT_FALSE(face.IsNull());
  colors->SetColor(face, green, XCAFDoc_ColorSurf);
  const auto faced = BodiesOfDocument(document, 0.1, &copies);
  ASSERT_EQ(faced[0].FaceColors.size(), 1u);
  EXPECT_NEAR(faced[0].FaceColors[0].Green, 1.0, 1e-6);
  // And the first pin kept the shared part's colour (none): its component was not coloured.
  EXPECT_NEAR(faced[1].Red, first[1].Red, 1e-9);
}

}  // namespace
