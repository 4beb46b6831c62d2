#pragma once

// Small CAD parts written to and read from STEP, for the render panel's tests and benchmark.
// Header-only: who includes it links OpenCASCADE's modelling, meshing and STEP toolkits.

#include <BRepAlgoAPI_Cut.hxx>
#include <BRepBuilderAPI_Transform.hxx>
#include <BRepFilletAPI_MakeFillet.hxx>
#include <BRepMesh_IncrementalMesh.hxx>
#include <BRepPrimAPI_MakeBox.hxx>
#include <BRepPrimAPI_MakeCylinder.hxx>
#include <BRep_Builder.hxx>
#include <BRep_Tool.hxx>
#include <TopExp.hxx>
#include <IFSelect_ReturnStatus.hxx>
#include <STEPControl_Reader.hxx>
#include <STEPControl_Writer.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Compound.hxx>
#include <gp_Ax2.hxx>
#include <gp_Trsf.hxx>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <stdexcept>
#include <vector>

namespace Korvane::Testing {

// A bracket: a plate with two bolt holes and rounded vertical edges, and a rib standing on it.
inline TopoDS_Shape MakeBracket() {
  TopoDS_Shape plate = BRepPrimAPI_MakeBox(gp_Pnt(-40, -20, 0), 80, 40, 8).Shape();
  BRepFilletAPI_MakeFillet rounded(plate);
  for (TopExp_Explorer edges(plate, TopAbs_EDGE); edges.More(); edges.Next()) {
    const TopoDS_Edge& edge = TopoDS::Edge(edges.Current());
    // The four edges along Z: both ends at the same X and Y.
    TopoDS_Vertex first, last;
    TopExp::Vertices(edge, first, last);
    const gp_Pnt a = BRep_Tool::Pnt(first), b = BRep_Tool::Pnt(last);
    if (std::abs(a.X() - b.X()) < 1e-6 && std::abs(a.Y() - b.Y()) < 1e-6) rounded.Add(6.0, edge);
  }
  TopoDS_Shape body;
  try {
    body = rounded.Shape();
  } catch (...) {
    body = plate;
  }
  for (double x : {-26.0, 26.0})
    body = BRepAlgoAPI_Cut(body, BRepPrimAPI_MakeCylinder(gp_Ax2(gp_Pnt(x, 0, -1), gp_Dir(0, 0, 1)), 5, 10).Shape()).Shape();
  TopoDS_Shape rib = BRepPrimAPI_MakeBox(gp_Pnt(-10, -4, 8), 20, 8, 30).Shape();
  rib = BRepAlgoAPI_Cut(rib, BRepPrimAPI_MakeCylinder(gp_Ax2(gp_Pnt(0, -5, 28), gp_Dir(0, 1, 0)), 4, 10).Shape()).Shape();
  TopoDS_Compound both;
  BRep_Builder builder;
  builder.MakeCompound(both);
  builder.Add(both, body);
  builder.Add(both, rib);
  return both;
}

// A grid of drilled blocks with about `faces` faces in all (each block has 10).
inline TopoDS_Shape MakeBlockGrid(int faces) {
  TopoDS_Shape block = BRepPrimAPI_MakeBox(gp_Pnt(0, 0, 0), 8, 8, 4).Shape();
  block = BRepAlgoAPI_Cut(block, BRepPrimAPI_MakeCylinder(gp_Ax2(gp_Pnt(4, 4, -1), gp_Dir(0, 0, 1)), 2, 6).Shape()).Shape();
  int perBlock = 0;
  for (TopExp_Explorer face(block, TopAbs_FACE); face.More(); face.Next()) ++perBlock;
  const int count = std::max(1, faces / std::max(1, perBlock));
  const int side = int(std::ceil(std::sqrt(double(count))));
  TopoDS_Compound grid;
  BRep_Builder builder;
  builder.MakeCompound(grid);
  for (int i = 0; i < count; ++i) {
    gp_Trsf place;
    place.SetTranslation(gp_Vec(10.0 * (i % side), 10.0 * (i / side), 0));
    builder.Add(grid, BRepBuilderAPI_Transform(block, place, true).Shape());
  }
  return grid;
}

inline void WriteStep(const TopoDS_Shape& shape, const std::filesystem::path& file) {
  STEPControl_Writer writer;
  if (writer.Transfer(shape, STEPControl_AsIs) != IFSelect_RetDone || writer.Write(file.c_str()) != IFSelect_RetDone)
    throw std::runtime_error("cannot write " + file.string());
}

// The solids of a STEP file, meshed (in parallel) as the component would hand them to the panel.
inline std::vector<TopoDS_Shape> ReadStepSolids(const std::filesystem::path& file, double deflection = 0.1) {
  STEPControl_Reader reader;
  if (reader.ReadFile(file.c_str()) != IFSelect_RetDone) throw std::runtime_error("cannot read " + file.string());
  reader.TransferRoots();
  std::vector<TopoDS_Shape> solids;
  for (int i = 1; i <= reader.NbShapes(); ++i)
    for (TopExp_Explorer solid(reader.Shape(i), TopAbs_SOLID); solid.More(); solid.Next()) solids.push_back(solid.Current());
  TopoDS_Compound all;
  BRep_Builder builder;
  builder.MakeCompound(all);
  for (const TopoDS_Shape& solid : solids) builder.Add(all, solid);
  BRepMesh_IncrementalMesh(all, deflection, false, 0.5, true);
  return solids;
}

}  // namespace Korvane::Testing
