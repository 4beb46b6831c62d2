/*
 * Checks MeshSolidsSideBySide, which meshes the solids of a body apart from one another and
 * returns how many it meshed. One test compares its triangulations, face by face, with those of a
 * single BRepMesh_IncrementalMesh run over an equal body; the other checks which solids and faces
 * it must leave alone. Open CASCADE keeps a triangulation on the shape data that copies share, so
 * the tests can read the result from the shapes they built the body from.
 */
#include <gtest/gtest.h>

#include <BRepAlgoAPI_BuilderAlgo.hxx>
#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRepMesh_IncrementalMesh.hxx>
#include <BRepPrimAPI_MakeBox.hxx>
#include <BRep_Builder.hxx>
#include <BRep_Tool.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Compound.hxx>
#include <gp_Pln.hxx>
#include <gp_Trsf.hxx>

#include <utility>
#include <vector>

#include "ModelCore/MTBodyMeshing.h"
#include "TestSupport/SampleParts.h"

namespace {

using ModelCore::MeshSolidsSideBySide;

// Nodes and triangles of each face, in the order the faces are met; (0, 0) for a face not meshed.
std::vector<std::pair<int, int>> Meshes(const TopoDS_Shape& shape) {
  // The explorer visits a face once for each place it occurs, so the faces of a copy, or a face
  // shared by two solids, appear more than once.
  std::vector<std::pair<int, int>> meshes;
  for (TopExp_Explorer face(shape, TopAbs_FACE); face.More(); face.Next()) {
    TopLoc_Location location;
    const Handle(Poly_Triangulation) mesh = BRep_Tool::Triangulation(TopoDS::Face(face.Current()), location);
    meshes.emplace_back(mesh.IsNull() ? 0 : mesh->NbNodes(), mesh.IsNull() ? 0 : mesh->NbTriangles());
  }
  return meshes;
}

// Blocks, one of them placed a second time (the same solid, moved).
TopoDS_Shape GridWithACopy() {
  const TopoDS_Shape grid = Korvane::Testing::MakeBlockGrid(40);
  TopExp_Explorer first(grid, TopAbs_SOLID);
  gp_Trsf up;
  up.SetTranslation(gp_Vec(0, 0, 50));
  TopoDS_Compound all;
  BRep_Builder builder;
  builder.MakeCompound(all);
  builder.Add(all, grid);
  // Moved gives another location over the same underlying solid, so a mesh made for the first is
  // the mesh of the copy too.
  builder.Add(all, first.Current().Moved(TopLoc_Location(up)));
  return all;
}

TEST(MTBodyMeshing, SolidsMeshedSideBySideAsOneMesherMeshesThemAndACopyOnce) {
  const TopoDS_Shape sideBySide = GridWithACopy();
  const TopoDS_Shape together = GridWithACopy();
  int blocks = 0;
  // Counts a grid without the copy, so the expected result is the number of distinct solids and
  // not one more.
  for (TopExp_Explorer solid(Korvane::Testing::MakeBlockGrid(40), TopAbs_SOLID); solid.More(); solid.Next()) ++blocks;
  ASSERT_GT(blocks, 2);
  EXPECT_EQ(MeshSolidsSideBySide({sideBySide}, 0.1, 0.5), blocks) << "the copy is meshed with its first";
  // The constructor meshes at once and stores the result in the shape, so the object itself can be
  // dropped. Both runs need the same deflection of 0.1 and angle of 0.5, or the counts could not
  // be compared.
  BRepMesh_IncrementalMesh(together, 0.1, Standard_False, 0.5, Standard_True);
  const auto meshes = Meshes(sideBySide);
  EXPECT_EQ(meshes, Meshes(together));
  // Rules out that the two lists agree only because neither body was meshed.
  for (const auto& [nodes, triangles] : meshes) EXPECT_GT(triangles, 0);
}

TEST(MTBodyMeshing, SolidsSharingAFaceAndFacesOutsideSolidsAreLeftToTheWholeBody) {
  // Two touching boxes cut into one another: the face between them belongs to both.
  BRepAlgoAPI_BuilderAlgo fuse;
  TopTools_ListOfShape boxes;
  boxes.Append(BRepPrimAPI_MakeBox(gp_Pnt(0, 0, 0), 10, 10, 10).Shape());
  // Starts at x = 10, where the first box ends, so the result has two solids with one common face.
  boxes.Append(BRepPrimAPI_MakeBox(gp_Pnt(10, 0, 0), 10, 10, 10).Shape());
  fuse.SetArguments(boxes);
  fuse.Build();
  ASSERT_TRUE(fuse.IsDone());
  const TopoDS_Shape lone = BRepPrimAPI_MakeBox(gp_Pnt(40, 0, 0), 5, 5, 5).Shape();
  const TopoDS_Shape sheet = BRepBuilderAPI_MakeFace(gp_Pln(gp_Pnt(0, 0, 30), gp_Dir(0, 0, 1)), 0, 5, 0, 5).Face();
  TopoDS_Compound body;
  BRep_Builder builder;
  builder.MakeCompound(body);
  builder.Add(body, fuse.Shape());
  builder.Add(body, lone);
  builder.Add(body, sheet);

  // Only the lone box counts: the other two share a face, and the sheet belongs to no solid.
  EXPECT_EQ(MeshSolidsSideBySide({body}, 0.1, 0.5), 1);
  EXPECT_GT(Meshes(lone).front().second, 0);
  for (const auto& [nodes, triangles] : Meshes(fuse.Shape())) EXPECT_EQ(triangles, 0);
  EXPECT_EQ(Meshes(sheet).front().second, 0);
}

}  // namespace
