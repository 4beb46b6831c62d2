// Makes a packaged design from a STEP file, an empty one, or one of the samples built here: the
// design folder that the in-app tests or the tutorial open, with the document at
// "project/workspace" as the editor saves it, or, for an output ending in ".korva", that document
// alone as a design file to import. Run by scripts/make-test-designs.
//   korvane_make_test_design <input.step>|-empty|-block|-headphones|-airvalve <design folder>|<file.korva>
#include <cstdio>
#include <numbers>
#include <filesystem>
#include <string>
#include <system_error>

#include <BRepAlgoAPI_Fuse.hxx>
#include <BRepPrimAPI_MakeBox.hxx>
#include <BRepPrimAPI_MakeCylinder.hxx>
#include <BRepPrimAPI_MakeTorus.hxx>
#include <TCollection_ExtendedString.hxx>
#include <TDataStd_Name.hxx>
#include <XCAFDoc_DocumentTool.hxx>
#include <XCAFDoc_ShapeTool.hxx>
#include <gp_Ax2.hxx>

#include "CadReading/Guarded.h"
#include "CadReading/XcafReaders.h"
#include "ModelCore/MTDesignDocument.h"
#include "ModelCore/MTProjectVersion.h"

namespace {

void AddPart(const Handle(TDocStd_Document)& document, const TopoDS_Shape& shape, const char* name) {
  const TDF_Label label = XCAFDoc_DocumentTool::ShapeTool(document->Main())->AddShape(shape, Standard_False);
  TDataStd_Name::Set(label, TCollection_ExtendedString(name, Standard_True));
}

// Over-ear headphones, in millimetres: a band over two cups with their cushions, one body each.
void MakeHeadphones(const Handle(TDocStd_Document)& document) {
  // Half a ring from one cup over the top to the other.
  const gp_Ax2 bandAxis(gp_Pnt(0, 0, 0), gp_Dir(0, -1, 0), gp_Dir(1, 0, 0));
  AddPart(document, BRepPrimAPI_MakeTorus(bandAxis, 84, 6, std::numbers::pi).Shape(), "Headband");
  for (double side : {-1.0, 1.0}) {
    const gp_Ax2 cup(gp_Pnt(side * 80, 0, 0), gp_Dir(side, 0, 0));
    AddPart(document, BRepPrimAPI_MakeCylinder(cup, 38, 22).Shape(), side < 0 ? "Left cup" : "Right cup");
    const gp_Ax2 cushion(gp_Pnt(side * 72, 0, 0), gp_Dir(side, 0, 0));
    AddPart(document, BRepPrimAPI_MakeTorus(cushion, 30, 8).Shape(), side < 0 ? "Left cushion" : "Right cushion");
  }
}

// A hand-operated air valve: a body on a through pipe, a stem and its handwheel.
void MakeAirValve(const Handle(TDocStd_Document)& document) {
  const TopoDS_Shape body = BRepPrimAPI_MakeBox(gp_Pnt(-25, -25, -25), 50, 50, 50).Shape();
  const TopoDS_Shape pipe = BRepPrimAPI_MakeCylinder(gp_Ax2(gp_Pnt(-60, 0, 0), gp_Dir(1, 0, 0)), 14, 120).Shape();
  AddPart(document, BRepAlgoAPI_Fuse(body, pipe).Shape(), "Valve body");
  AddPart(document, BRepPrimAPI_MakeCylinder(gp_Ax2(gp_Pnt(0, 0, 25), gp_Dir(0, 0, 1)), 5, 45).Shape(), "Stem");
  AddPart(document, BRepPrimAPI_MakeTorus(gp_Ax2(gp_Pnt(0, 0, 70), gp_Dir(0, 0, 1)), 24, 4).Shape(), "Handwheel");
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fputs("usage: korvane_make_test_design <input.step>|-empty <design folder>\n", stderr);
    return 2;
  }
  const std::filesystem::path output = argv[2];
  const bool designFile = output.extension() == ".korva";
  const std::filesystem::path folder = designFile ? output.parent_path() : output / "project";
  std::error_code error;
  if (!folder.empty()) std::filesystem::create_directories(folder, error);
  if (error) {
    std::fprintf(stderr, "cannot make %s: %s\n", folder.c_str(), error.message().c_str());
    return 1;
  }
  const std::string source = argv[1];
  const Handle(TDocStd_Document) document = CadReading::NewXcafDocument();
  const bool written = CadReading::Guarded(false, [&] {
    if (source == "-headphones")
      MakeHeadphones(document);
    else if (source == "-airvalve")
      MakeAirValve(document);
    else if (source == "-block")  // the tutorial's: a flat top to sketch on
      AddPart(document, BRepPrimAPI_MakeBox(gp_Pnt(-60, -40, 0), 120, 80, 20).Shape(), "Block");
    else if (source != "-empty" && CadReading::ReadStep(source, {}, document) != CadReading::ReadOutcome::Done)
      return false;
    return ModelCore::MTDesignDocument::Write(
        designFile ? output : folder / ModelCore::MTProjectVersion::kDocumentFileName, document,
        ModelCore::MTProjectVersion::GetRawProjectVersionOfProjectLoadedInMode(ModelCore::ProjectMode::Stable));
  });
  CadReading::CloseDocument(document);
  if (!written) {
    std::fprintf(stderr, "cannot make a design of %s\n", argv[1]);
    return 1;
  }
  return 0;
}
