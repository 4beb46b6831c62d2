/*
 * Writes small STEP files with OpenCASCADE and then edits their text to get variants. The writers
 * build a document, add named shapes, transfer it to a file and close it. The rewriting functions
 * load the whole file, substitute strings and write it back in place, so they need a file that has
 * already been written. Writing problems are thrown as std::runtime_error. Writing an assembly
 * changes the working folder of the process for a while, so it must not run beside code that uses
 * relative paths.
 */
#include "TestSupport/AssemblyFixtures.h"

#include <unistd.h>

#include <fstream>
#include <regex>
#include <sstream>
#include <stdexcept>

#include <BRepPrimAPI_MakeBox.hxx>
#include <BRepPrimAPI_MakeCylinder.hxx>
#include <Message.hxx>
#include <Message_Messenger.hxx>
#include <Message_PrinterOStream.hxx>
#include <STEPCAFControl_Writer.hxx>
#include <TDataStd_Name.hxx>
#include <TopExp_Explorer.hxx>
#include <XCAFApp_Application.hxx>
#include <XCAFDoc_DocumentTool.hxx>
#include <XCAFDoc_ShapeTool.hxx>
#include <gp_Trsf.hxx>

namespace Korvane::Testing::AssemblyFixtures {
namespace {

// A file that cannot be opened reads as empty text with no error; RewriteReference then throws
// because it finds no reference.
std::string ReadText(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

void WriteText(const std::filesystem::path& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << text;
  if (!out) throw std::runtime_error("cannot write " + path.string());
}

// STEP strings are delimited by single quotes and double any quote inside, so O'Neil becomes
// O''Neil.
std::string Quoted(const std::string& text) { return std::regex_replace(text, std::regex("'"), "''"); }

TopLoc_Location Moved(double x, double y, double z) {
  gp_Trsf move;
  move.SetTranslation(gp_Vec(x, y, z));
  return TopLoc_Location(move);
}

TDF_Label AddPart(const Handle(XCAFDoc_ShapeTool)& shapes, const TopoDS_Shape& shape, const char* name) {
  // The false keeps the shape as one part; true would let a compound be broken up into an
  // assembly.
  const TDF_Label label = shapes->AddShape(shape, false);
  TDataStd_Name::Set(label, name);
  return label;
}

// The multi-file writer puts the part files in the working folder; the assembly goes where the
// path says.
void WriteMultiFile(const Handle(TDocStd_Document)& document, const std::filesystem::path& folder, const char* name) {
  // Stops OpenCASCADE printing to the console. The messenger is shared, so this lasts for the rest
  // of the process.
  Message::DefaultMessenger()->RemovePrinters(STANDARD_TYPE(Message_PrinterOStream));
  const auto previous = std::filesystem::current_path();
  std::filesystem::current_path(folder);
  STEPCAFControl_Writer writer;
  // Passing a non-null third argument is what selects separate part files; WritePart leaves it out
  // and gets a single file. The relative name puts the assembly in the same folder.
  const bool written = writer.Transfer(document, STEPControl_AsIs, "") && writer.Write(name) == IFSelect_RetDone;
  // Restored before the result is tested, so that a failed write does not leave the process in the
  // other folder.
  std::filesystem::current_path(previous);
  if (!written) throw std::runtime_error("cannot write the assembly");
}

}  // namespace

// The application keeps the document in its session until it is closed, so the caller has to call
// Close on it.
Handle(TDocStd_Document) NewDocument() {
  Handle(TDocStd_Document) document;
  XCAFApp_Application::GetApplication()->NewDocument("MDTV-XCAF", document);
  return document;
}

std::filesystem::path WriteBracket(const std::filesystem::path& folder, const std::string& headerName) {
  Handle(TDocStd_Document) document = NewDocument();
  const Handle(XCAFDoc_ShapeTool) shapes = XCAFDoc_DocumentTool::ShapeTool(document->Main());
  const TDF_Label plate = AddPart(shapes, BRepPrimAPI_MakeBox(20, 10, 2).Shape(), "Plate");
  const TDF_Label pin = AddPart(shapes, BRepPrimAPI_MakeCylinder(1, 8).Shape(), "Pin");
  // An empty label, which becomes an assembly as components are added to it.
  const TDF_Label bracket = shapes->NewShape();
  TDataStd_Name::Set(bracket, "Bracket");
  shapes->AddComponent(bracket, plate, TopLoc_Location());
  // Both pins refer to the one Pin definition, so a single part file serves two placements. The
  // plate is 2 thick, so z = 2 stands them on its top.
  shapes->AddComponent(bracket, pin, Moved(5, 5, 2));
  shapes->AddComponent(bracket, pin, Moved(15, 5, 2));
  // Rebuilds the assembly's compound from its components; the shape would otherwise not reflect
  // what was added.
  shapes->UpdateAssemblies();
  WriteMultiFile(document, folder, "bracket.stp");
  document->Close();
  const auto assembly = folder / "bracket.stp";
  if (!headerName.empty()) {
    // Replaces the name the writer puts in the header by default. A text without that entry would
    // be written back unchanged.
    WriteText(assembly, std::regex_replace(ReadText(assembly), std::regex("FILE_NAME\\('Open CASCADE Shape Model'"),
                                           "FILE_NAME('" + Quoted(headerName) + "'"));
  }
  return assembly;
}

void WritePart(const std::filesystem::path& path, const std::string& productName, bool round) {
  Handle(TDocStd_Document) document = NewDocument();
  const Handle(XCAFDoc_ShapeTool) shapes = XCAFDoc_DocumentTool::ShapeTool(document->Main());
  AddPart(shapes, round ? BRepPrimAPI_MakeCylinder(1, 8).Shape() : BRepPrimAPI_MakeBox(4, 4, 4).Shape(),
          productName.c_str());
  Message::DefaultMessenger()->RemovePrinters(STANDARD_TYPE(Message_PrinterOStream));
  STEPCAFControl_Writer writer;
  if (!writer.Transfer(document, STEPControl_AsIs) || writer.Write(path.string().c_str()) != IFSelect_RetDone)
    throw std::runtime_error("cannot write the part");
  document->Close();
}

void WritePlainStep(const std::filesystem::path& path) { WritePart(path, "Block"); }

void RewriteReference(const std::filesystem::path& assembly, const std::string& from, const std::string& to) {
  // The name stands in the document file and in its external identification, each as one string.
  std::string text = ReadText(assembly);
  // The quotes are part of the search, so a whole string has to match: Pin.stp does not match
  // inside 'BigPin.stp'.
  const std::string needle = "'" + Quoted(from) + "'";
  const std::string replacement = "'" + Quoted(to) + "'";
  int replaced = 0;
  // The search goes on behind the inserted text. Otherwise a `to` equal to `from` would be found
  // again for ever.
  for (auto at = text.find(needle); at != std::string::npos; at = text.find(needle, at + replacement.size())) {
    text.replace(at, needle.size(), replacement);
    ++replaced;
  }
  // A name that does not occur is an error, so a test cannot go on with an unchanged file.
  if (replaced == 0) throw std::runtime_error("no reference " + from);
  WriteText(assembly, text);
}

// Matches just Plate and Pin, the parts WriteBracket creates, and keeps the first field as it was.
void ClearReferencedProductNames(const std::filesystem::path& assembly) {
  // PRODUCT('Plate','Plate',... → PRODUCT('Plate','',...: the reader takes the name, the second field.
  WriteText(assembly, std::regex_replace(ReadText(assembly), std::regex("PRODUCT\\('(Plate|Pin)','(Plate|Pin)'"),
                                         "PRODUCT('$1',''"));
}

int CountSolids(const Handle(TDocStd_Document)& document) {
  const Handle(XCAFDoc_ShapeTool) shapes = XCAFDoc_DocumentTool::ShapeTool(document->Main());
  TDF_LabelSequence free;
  shapes->GetFreeShapes(free);
  int count = 0;
  // The explorer visits a shared solid once per placement, so the bracket counts 1 plate + 2 pins
  // = 3.
  for (const TDF_Label& label : free)
    for (TopExp_Explorer it(XCAFDoc_ShapeTool::GetShape(label), TopAbs_SOLID); it.More(); it.Next()) ++count;
  return count;
}

}  // namespace Korvane::Testing::AssemblyFixtures
