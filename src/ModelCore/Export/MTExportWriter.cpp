/*
 * Writes a design to one file in the chosen format, inside a new folder of its own, and reports
 * the path and triangle count or a localized message. Write refuses formats without an extension
 * here, sends DXF and SVG to the sketch writer and the rest through WriteOne. STL and 3MF take
 * bare triangles from MeshBodies, OBJ and glTF a MeshedCopy with names and colours, and STEP and
 * IGES the design's own shapes. Output goes to a partial file that gets its final name once it is
 * complete and flushed; a failure removes the folder.
 */
#include "ModelCore/Export/MTExportWriter.h"

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <optional>
#include <system_error>
#include <vector>

#include <BRepBndLib.hxx>
#include <BRepBuilderAPI_Copy.hxx>
#include <BRepMesh_IncrementalMesh.hxx>
#include <BRep_Tool.hxx>
#include <Bnd_Box.hxx>
#include <IGESCAFControl_Writer.hxx>
#include <IGESControl_Controller.hxx>
#include <Interface_Static.hxx>
#include <Message.hxx>
#include <Message_Messenger.hxx>
#include <Message_PrinterOStream.hxx>
#include <OSD_Path.hxx>
#include <Poly_Triangulation.hxx>
#include <Quantity_ColorRGBA.hxx>
#include <RWGltf_CafWriter.hxx>
#include <RWMesh_FaceIterator.hxx>
#include <RWObj_CafWriter.hxx>
#include <RWStl.hxx>
#include <STEPCAFControl_Controller.hxx>
#include <STEPCAFControl_Writer.hxx>
#include <TDF_LabelSequence.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Compound.hxx>
#include <TopoDS_Face.hxx>
#include <BRep_Builder.hxx>
#include <XCAFDoc_ColorTool.hxx>
#include <XCAFDoc_DocumentTool.hxx>
#include <XCAFDoc_ShapeTool.hxx>

#include <TColStd_IndexedDataMapOfStringString.hxx>
#include <TDataStd_Name.hxx>
#include <TCollection_AsciiString.hxx>
#include <XCAFPrs_Style.hxx>
#include <fmt/format.h>
#include <fstream>
#include <lib3mf/Model/COM/NMR_DLLInterfaces.h>
#include <zip.h>

#include "CadReading/Guarded.h"
#include "CadReading/XcafReaders.h"
#include "ModelCore/Export/MTSketchFileWriter.h"
#include "ModelCore/Localization.h"
#include "ModelCore/MTDesignDocument.h"

namespace ModelCore {

namespace fs = std::filesystem;

namespace {

// Shares its name with OpenCASCADE's Message class. A name before "::" is looked up among types
// and namespaces only, so Message::DefaultMessenger() below still reaches the class.
std::string Message(std::string_view key) { return Localization::LocalizedString(key); }

// A name passed by the caller wins over the table, as with "binary DXF", where the format as such
// is available but a variant is not.
std::string FormatNotAvailable(ExportFormat format, const char* name = "") {
  std::string text = Message("Export.Failure.formatNotAvailable");
  static constexpr std::pair<ExportFormat, const char*> kNames[] = {
      {ExportFormat::Parasolid, "Parasolid"}, {ExportFormat::OBJ, "OBJ"},   {ExportFormat::DWG, "DWG"},
      {ExportFormat::DXF, "DXF"},             {ExportFormat::SVG, "SVG"},   {ExportFormat::PDF, "PDF"},
      {ExportFormat::PNG, "PNG"},             {ExportFormat::JPEG, "JPEG"}, {ExportFormat::USDZ, "USDZ"},
      {ExportFormat::GLTF, "glTF"}};
  for (const auto& [f, n] : kNames)
    if (f == format && !*name) name = n;
  // The translated text holds the placeholder wherever its grammar wants it; a text without one is
  // returned unchanged.
  const auto at = text.find("{0}");
  if (at != std::string::npos) text.replace(at, 3, name);
  return text;
}

// OpenCASCADE's writers talk on the console unless told not to.
void QuietWriters() {
  // The static's initializer runs once, even with several threads, so later exports skip the work.
  // It changes the process-wide messenger, so other OpenCASCADE code using it goes quiet on the
  // console as well.
  static const bool quiet = [] {
    Message::DefaultMessenger()->RemovePrinters(STANDARD_TYPE(Message_PrinterOStream));
    return true;
  }();
  (void)quiet;
}

// The free shapes to write: hidden ones only when asked for.
TDF_LabelSequence ShapesToWrite(const Handle(TDocStd_Document)& document, bool includeHidden) {
  TDF_LabelSequence free, shown;
  XCAFDoc_DocumentTool::ShapeTool(document->Main())->GetFreeShapes(free);
  const Handle(XCAFDoc_ColorTool) colors = XCAFDoc_DocumentTool::ColorTool(document->Main());
  // Visibility is asked of the top-level label alone; the parts within an assembly are not looked
  // at one by one.
  for (const TDF_Label& label : free)
    if (includeHidden || colors->IsVisible(label)) shown.Append(label);
  return shown;
}

double MetresPerUnit(Unit unit) {
  switch (unit) {
    case Unit::Millimeter: return 0.001;
    case Unit::Centimeter: return 0.01;
    case Unit::Meter: return 1.0;
    case Unit::Inch: return 0.0254;
    case Unit::Foot: return 0.3048;
  }
  // A number outside the enum counts as millimetres.
  return 0.001;
}

// One body's triangles in the chosen unit.
struct BodyMesh {
  std::vector<gp_Pnt> nodes;
  std::vector<std::array<int, 3>> triangles;  // 0-based
};

double DesignMetres(const Handle(TDocStd_Document)& document) {
  double designMetres = 0.001;
  // A document without a length unit, or with one that is zero or negative, counts as millimetres.
  // The result is used as a divisor and a scale, so it must stay positive.
  if (!XCAFDoc_DocumentTool::GetLengthUnit(document, designMetres) || designMetres <= 0) designMetres = 0.001;
  return designMetres;
}

// The mesher's deflection and angle for the resolution; the presets' deflection follows the size
// of `whole`.
struct MeshParameters {
  double deflection = 0, angle = 0;
};
// A 100 mm cube has a diagonal of about 173, so Low allows a deviation of about 0.35 mm and High
// about 0.035 mm. Taking the size of the whole export, not of one body, gives bodies of different
// sizes the same deviation.
MeshParameters MeshParametersFor(const TopoDS_Shape& whole, double designMetres, const ExportTessellationResolution& resolution) {
  Bnd_Box box;
  BRepBndLib::Add(whole, box);
  // Shapes without geometry have a void box, which has no size; 1.0 keeps the deflection above
  // zero.
  const double diagonal = box.IsVoid() ? 1.0 : std::sqrt(box.SquareExtent());
  switch (resolution.Preset) {
    case ExportTessellationResolutionPresetType::Low: return {0.002 * diagonal, 0.5};
    case ExportTessellationResolutionPresetType::High: return {0.0002 * diagonal, 0.2};
    case ExportTessellationResolutionPresetType::Custom:
      // The tolerance is divided by the design unit's length in metres: 0.0001 in a millimetre
      // design gives 0.1. The lower bounds, a 100000th of the diagonal and 0.01 radians, keep a
      // zero or tiny tolerance from asking for an endless number of triangles.
      return {std::max(resolution.DeviationTolerance / designMetres, 0.00001 * diagonal), std::max(resolution.AngleTolerance, 0.01)};
  }
  return {0.002 * diagonal, 0.5};
}

// The constructor does the meshing and stores the triangles in the shape's faces, so the object
// itself can be dropped. The deflection is absolute, not relative to edge length, and the faces
// are meshed in parallel.
void Mesh(const TopoDS_Shape& shape, const MeshParameters& parameters) {
  BRepMesh_IncrementalMesh mesher(shape, parameters.deflection, Standard_False, parameters.angle, Standard_True);
}

// The compound refers to the design's own shapes without copying them, so meshing it directly
// would change the design's triangulation.
TopoDS_Compound CompoundOf(const TDF_LabelSequence& labels) {
  BRep_Builder builder;
  TopoDS_Compound all;
  builder.MakeCompound(all);
  for (const TDF_Label& label : labels) builder.Add(all, XCAFDoc_ShapeTool::GetShape(label));
  return all;
}

// Meshes a copy of the shapes (the design keeps its own triangulation) at the resolution, and
// scales it from the design's unit to `unit`. A body per solid; faces outside any solid make one more.
std::vector<BodyMesh> MeshBodies(const Handle(TDocStd_Document)& document, const TDF_LabelSequence& labels,
                                 const ExportTessellationResolution& resolution, Unit unit) {
  // The geometry is copied but not an existing triangulation, so the mesher starts afresh and a
  // mesh left from the display cannot stand in for the requested resolution.
  const TopoDS_Shape copy = BRepBuilderAPI_Copy(CompoundOf(labels), Standard_True, Standard_False).Shape();
  const double designMetres = DesignMetres(document);
  Mesh(copy, MeshParametersFor(copy, designMetres, resolution));
  // From a millimetre design to inches this is 0.001 / 0.0254, about 0.03937, so a length of 25.4
  // becomes 1.
  const double scale = designMetres / MetresPerUnit(unit);

  std::vector<BodyMesh> bodies;
  auto addFaces = [&](const TopoDS_Shape& shape, BodyMesh& body) {
    for (TopExp_Explorer faces(shape, TopAbs_FACE); faces.More(); faces.Next()) {
      const TopoDS_Face& face = TopoDS::Face(faces.Current());
      TopLoc_Location location;
      const Handle(Poly_Triangulation) mesh = BRep_Tool::Triangulation(face, location);
      // A face the mesher could not triangulate is left out and the rest of the body is still
      // written.
      if (mesh.IsNull()) continue;
      // Nodes are numbered per face, so the body's count so far is the offset: with 8 nodes
      // already there, triangle 1, 2, 3 becomes 8, 9, 10. Nodes on an edge shared by two faces
      // appear once for each face.
      const int first = static_cast<int>(body.nodes.size());
      const gp_Trsf place = location.Transformation();
      for (int i = 1; i <= mesh->NbNodes(); ++i) {
        // The triangulation is stored in the face's own coordinates; without the location, moved
        // or repeated parts would pile up at their original place.
        const gp_Pnt p = mesh->Node(i).Transformed(place);
        body.nodes.emplace_back(p.X() * scale, p.Y() * scale, p.Z() * scale);
      }
      const bool reversed = face.Orientation() == TopAbs_REVERSED;
      for (int i = 1; i <= mesh->NbTriangles(); ++i) {
        int a = 0, b = 0, c = 0;
        mesh->Triangle(i).Get(a, b, c);
        // Triangles follow the underlying surface, and a reversed face uses the surface's other
        // side. Swapping two corners turns the triangle so that its normal points out of the body.
        if (reversed) std::swap(b, c);
        body.triangles.push_back({first + a - 1, first + b - 1, first + c - 1});
      }
    }
  };
  for (TopExp_Explorer solids(copy, TopAbs_SOLID); solids.More(); solids.Next()) {
    BodyMesh body;
    addFaces(solids.Current(), body);
    // A solid without triangles makes no body, so the 3MF writer is not handed an empty mesh.
    if (!body.triangles.empty()) bodies.push_back(std::move(body));
  }
  BodyMesh loose;
  // The third argument makes the explorer skip everything inside a solid, so the faces already
  // taken above do not come a second time.
  for (TopExp_Explorer faces(copy, TopAbs_FACE, TopAbs_SOLID); faces.More(); faces.Next()) addFaces(faces.Current(), loose);
  if (!loose.triangles.empty()) bodies.push_back(std::move(loose));
  return bodies;
}

std::uint64_t TriangleCount(const std::vector<BodyMesh>& bodies) {
  std::uint64_t count = 0;
  for (const auto& body : bodies) count += body.triangles.size();
  return count;
}

// STL knows no bodies, so they are merged into one triangulation. Its size is fixed when it is
// made, which is why nodes and triangles are counted first.
bool WriteStl(const std::vector<BodyMesh>& bodies, bool binary, const fs::path& file) {
  int nodes = 0, triangles = 0;
  for (const auto& body : bodies) nodes += static_cast<int>(body.nodes.size()), triangles += static_cast<int>(body.triangles.size());
  // An export without triangles counts as a failure instead of leaving an empty file.
  if (triangles == 0) return false;
  Handle(Poly_Triangulation) merged = new Poly_Triangulation(nodes, triangles, Standard_False);
  int node = 0, triangle = 0;
  for (const auto& body : bodies) {
    const int first = node;
    for (const gp_Pnt& p : body.nodes) merged->SetNode(++node, p);
    // Body indices start at 0 and OpenCASCADE's at 1. If 8 nodes came before this body, its index
    // 0 becomes 8 + 0 + 1 = 9.
    for (const auto& t : body.triangles)
      merged->SetTriangle(++triangle, Poly_Triangle(first + t[0] + 1, first + t[1] + 1, first + t[2] + 1));
  }
  const OSD_Path path(file.c_str());
  return binary ? RWStl::WriteBinary(merged, path) : RWStl::WriteAscii(merged, path);
}

// The numbers are lib3mf's unit constants, so they follow that library and not the order of Unit.
unsigned ThreeMFUnit(Unit unit) {
  switch (unit) {
    case Unit::Millimeter: return 1;
    case Unit::Centimeter: return 2;
    case Unit::Inch: return 3;
    case Unit::Foot: return 4;
    case Unit::Meter: return 5;
  }
  return 1;
}

// A lib3mf object released with its scope.
struct Released {
  // Starts as null and is filled through its address by lib3mf's create and query calls; if such a
  // call fails and leaves it null, there is nothing to release. The early returns below rely on
  // this.
  NMR::PLib3MFBase* object = nullptr;
  ~Released() {
    if (object) NMR::lib3mf_release(object);
  }
};

bool WriteThreeMF(const std::vector<BodyMesh>& bodies, Unit unit, const fs::path& file) {
  using namespace NMR;
  if (bodies.empty()) return false;
  Released model;
  if (lib3mf_createmodel(reinterpret_cast<PLib3MFModel**>(&model.object)) != LIB3MF_OK) return false;
  auto* m = static_cast<PLib3MFModel*>(model.object);
  if (lib3mf_model_setunit(m, ThreeMFUnit(unit)) != LIB3MF_OK) return false;
  for (const auto& body : bodies) {
    // Dropping this reference at the end of the round is fine, since the model holds the mesh
    // object itself.
    Released object;
    if (lib3mf_model_addmeshobject(m, reinterpret_cast<PLib3MFModelMeshObject**>(&object.object)) != LIB3MF_OK)
      return false;
    std::vector<MODELMESHVERTEX> vertices;
    vertices.reserve(body.nodes.size());
    for (const gp_Pnt& p : body.nodes)
      vertices.push_back({{static_cast<FLOAT>(p.X()), static_cast<FLOAT>(p.Y()), static_cast<FLOAT>(p.Z())}});
    std::vector<MODELMESHTRIANGLE> triangles;
    triangles.reserve(body.triangles.size());
    for (const auto& t : body.triangles)
      triangles.push_back({{static_cast<DWORD>(t[0]), static_cast<DWORD>(t[1]), static_cast<DWORD>(t[2])}});
    // Coordinates go in as single precision and indices as 0-based, which is how BodyMesh already
    // holds them.
    if (lib3mf_meshobject_setgeometry(object.object, vertices.data(), static_cast<DWORD>(vertices.size()),
                                      triangles.data(), static_cast<DWORD>(triangles.size())) != LIB3MF_OK)
      return false;
    Released item;
    // A mesh object is only a resource in a 3MF model; the build item is what places it in the
    // print. The null transform leaves it where the design has it.
    if (lib3mf_model_addbuilditem(m, object.object, nullptr, reinterpret_cast<PLib3MFModelBuildItem**>(&item.object)) !=
        LIB3MF_OK)
      return false;
  }
  Released writer;
  if (lib3mf_model_querywriter(m, "3mf", reinterpret_cast<PLib3MFModelWriter**>(&writer.object)) != LIB3MF_OK)
    return false;
  // Declared after the model, the writer is released before it.
  return lib3mf_writer_writetofileutf8(writer.object, file.c_str()) == LIB3MF_OK;
}

bool WriteStep(const TDF_LabelSequence& labels, STEPFileFormat schema, const fs::path& file) {
  // Registers the STEP parameters; setting them before this would find no such parameter and have
  // no effect.
  STEPCAFControl_Controller::Init();
  // A schema other than AP203 and AP242 is written as AP214.
  const char* name = schema == STEPFileFormat::AP203 ? "AP203" : schema == STEPFileFormat::AP242 ? "AP242DIS" : "AP214IS";
  // These settings are process-wide and outlive the call, so the schema is set for every export
  // instead of relying on what the last one left.
  Interface_Static::SetCVal("write.step.schema", name);
  Interface_Static::SetIVal("write.stepcaf.subshapes.name", 1);
  STEPCAFControl_Writer writer;
  // A new model is begun after the schema was set, because the schema takes effect when the model
  // is made.
  writer.ChangeWriter().Model(Standard_True);
  writer.SetNameMode(Standard_True);
  writer.SetColorMode(Standard_True);
  writer.SetLayerMode(Standard_True);
  return writer.Transfer(labels, STEPControl_AsIs) && writer.Write(file.c_str()) == IFSelect_RetDone;
}

bool WriteIges(const TDF_LabelSequence& labels, const fs::path& file) {
  IGESControl_Controller::Init();
  // Mode 1 writes solids as IGES B-Rep entities; with 0 they would be broken up into separate
  // trimmed faces.
  Interface_Static::SetIVal("write.iges.brep.mode", 1);
  IGESCAFControl_Writer writer;
  writer.SetNameMode(Standard_True);
  writer.SetColorMode(Standard_True);
  return writer.Transfer(labels) && writer.Write(file.c_str());
}

// An unnamed shape is called "Export", so callers get a usable name; several unnamed shapes share
// it, and the archive code in Write tells them apart.
std::string LabelName(const TDF_Label& label) {
  Handle(TDataStd_Name) name;
  if (!label.FindAttribute(TDataStd_Name::GetID(), name)) return "Export";
  return TCollection_AsciiString(name->Get()).ToCString();
}

// The files as entries of one archive.
bool WriteZip(const std::vector<std::pair<std::string, fs::path>>& entries, const fs::path& file) {
  int error = 0;
  zip_t* archive = zip_open(file.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
  if (!archive) return false;
  for (const auto& [name, path] : entries) {
    zip_source_t* source = zip_source_file(archive, path.c_str(), 0, -1);
    if (!source || zip_file_add(archive, name.c_str(), source, ZIP_FL_OVERWRITE | ZIP_FL_ENC_UTF_8) < 0) {
      // The archive owns a source only once it was added, so after a failed add it is still freed
      // here. Discarding then drops the archive without writing it.
      if (source) zip_source_free(source);
      zip_discard(archive);
      return false;
    }
  }
  return zip_close(archive) == 0;
}

// A name on an OBJ object line: one word of printable characters.
std::string SafeObjName(const std::string& name) {
  std::string safe;
  // Bytes from 0x80 up are kept, so UTF-8 names pass through whole: "Part 1" becomes "Part_1",
  // while accented letters stay.
  for (unsigned char c : name) safe += (c <= 0x20 || c == 0x7f) ? '_' : static_cast<char>(c);
  return safe.empty() ? "Body" : safe;
}

// The grey a body without a colour of its own shows in the view.
constexpr double kUncolouredFace = 0.8;

// A document of its own holding a meshed copy of each shape with its name and colour: the mesh
// writers read the faces' triangulation, and the design keeps its own. Closed with its scope.
class MeshedCopy {
public:
  MeshedCopy(const Handle(TDocStd_Document)& document, const TDF_LabelSequence& labels,
             const ExportTessellationResolution& resolution)
      : _document(CadReading::NewXcafDocument()) {
    const double designMetres = DesignMetres(document);
    XCAFDoc_DocumentTool::SetLengthUnit(_document, designMetres);
    // Worked out once for all shapes together, so each copy below is meshed to the same deviation
    // although they are meshed one at a time.
    const MeshParameters parameters = MeshParametersFor(CompoundOf(labels), designMetres, resolution);
    const Handle(XCAFDoc_ColorTool) colors = XCAFDoc_DocumentTool::ColorTool(document->Main());
    const Handle(XCAFDoc_ShapeTool) shapes = XCAFDoc_DocumentTool::ShapeTool(_document->Main());
    const Handle(XCAFDoc_ColorTool) copiedColors = XCAFDoc_DocumentTool::ColorTool(_document->Main());
    for (const TDF_Label& label : labels) {
      const TopoDS_Shape copy = BRepBuilderAPI_Copy(XCAFDoc_ShapeTool::GetShape(label), Standard_True, Standard_False).Shape();
      Mesh(copy, parameters);
      // False keeps a compound as one shape; expanding it into an assembly would split it into
      // components, and the name and colour set below would belong to the assembly.
      const TDF_Label copied = shapes->AddShape(copy, Standard_False);
      Handle(TDataStd_Name) name;
      if (label.FindAttribute(TDataStd_Name::GetID(), name)) TDataStd_Name::Set(copied, name->Get());
      // A body without a colour of its own gets the grey it shows in, so that its material exists.
      Quantity_ColorRGBA color(Quantity_Color(kUncolouredFace, kUncolouredFace, kUncolouredFace, Quantity_TOC_sRGB));
      // The surface colour is preferred and the general one is the fallback. A lookup that finds
      // nothing leaves the grey in place.
      if (!colors->GetColor(label, XCAFDoc_ColorSurf, color)) colors->GetColor(label, XCAFDoc_ColorGen, color);
      copiedColors->SetColor(copied, color, XCAFDoc_ColorSurf);
    }
    // Read back from the new document, so the labels handed out belong to the copy and not to the
    // design.
    shapes->GetFreeShapes(_labels);
  }
  ~MeshedCopy() { CadReading::CloseDocument(_document); }
  MeshedCopy(const MeshedCopy&) = delete;
  MeshedCopy& operator=(const MeshedCopy&) = delete;

  const Handle(TDocStd_Document)& Document() const { return _document; }
  const TDF_LabelSequence& Labels() const { return _labels; }

  // The faces of one shape with the colour each shows.
  template <typename Visit>
  void ForEachFace(const TDF_Label& label, Visit visit) const {
    // The shape's colour is the starting style, which a face without a colour of its own takes
    // over.
    XCAFPrs_Style style;
    Quantity_ColorRGBA color;
    if (XCAFDoc_DocumentTool::ColorTool(_document->Main())->GetColor(label, XCAFDoc_ColorSurf, color))
      style.SetColorSurf(color);
    for (RWMesh_FaceIterator face(label, TopLoc_Location(), Standard_True, style); face.More(); face.Next())
      if (!face.IsEmptyMesh()) visit(face);
  }

  // Goes through the same face visits as the OBJ writer, so the count reported for an export
  // matches the faces written.
  std::uint64_t TriangleCount() const {
    std::uint64_t count = 0;
    for (const TDF_Label& label : _labels) ForEachFace(label, [&](const RWMesh_FaceIterator& face) { count += face.NbTriangles(); });
    return count;
  }

private:
  Handle(TDocStd_Document) _document;
  TDF_LabelSequence _labels;
};

// One .obj: an object per body, "v x y z" or "v x y z r g b" with the face's colour, in the
// design's unit. Written by hand since OpenCASCADE's writer knows no vertex colours.
bool WriteObj(const MeshedCopy& meshed, bool vertexColors, const fs::path& file) {
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  if (!out) return false;
  std::string text;
  std::uint64_t written = 0, triangles = 0;
  for (const TDF_Label& label : meshed.Labels()) {
    fmt::format_to(std::back_inserter(text), "o {}\n", SafeObjName(LabelName(label)));
    meshed.ForEachFace(label, [&](const RWMesh_FaceIterator& face) {
      double r = kUncolouredFace, g = kUncolouredFace, b = kUncolouredFace;
      // The values are taken as sRGB, the space the grey default is given in, so both kinds of
      // vertex colour are on the same scale.
      if (face.HasFaceColor()) face.FaceColor().GetRGB().Values(r, g, b, Quantity_TOC_sRGB);
      for (int i = face.NodeLower(); i <= face.NodeUpper(); ++i) {
        const gp_Pnt p = face.NodeTransformed(i);
        if (vertexColors)
          fmt::format_to(std::back_inserter(text), "v {} {} {} {:.4f} {:.4f} {:.4f}\n", p.X(), p.Y(), p.Z(), r, g, b);
        else
          fmt::format_to(std::back_inserter(text), "v {} {} {}\n", p.X(), p.Y(), p.Z());
      }
      // OBJ numbers vertices from 1 across the whole file, not per object. With 4 vertices written
      // and faces numbered from 1, first is 4 + 1 - 1 = 4, so the face's node 1 becomes 5. The
      // count is raised only after the face's triangles are out.
      const std::uint64_t first = written + 1 - face.NodeLower();
      for (int i = face.ElemLower(); i <= face.ElemUpper(); ++i) {
        const Poly_Triangle t = face.TriangleOriented(i);
        fmt::format_to(std::back_inserter(text), "f {} {} {}\n", first + t.Value(1), first + t.Value(2), first + t.Value(3));
      }
      written += face.NbNodes();
      triangles += face.NbTriangles();
      // Text is handed to the file once it passes 1 MiB, which bounds the memory used for large
      // meshes; what remains goes out after the loop.
      if (text.size() > (1 << 20)) out.write(text.data(), static_cast<std::streamsize>(text.size())), text.clear();
    });
  }
  out.write(text.data(), static_cast<std::streamsize>(text.size()));
  out.close();
  // Closing first pushes out the stream's buffer, so a full disk shows up in good(). A file
  // without a face counts as failed.
  return out.good() && triangles > 0;
}

// An .obj with its .mtl, by OpenCASCADE's writer, as one archive.
bool WriteObjWithMaterials(const MeshedCopy& meshed, const fs::path& parts, const std::string& name, const fs::path& file) {
  fs::create_directories(parts);
  // The .obj refers to its .mtl by file name, so both entries keep the names they were written
  // under.
  const fs::path obj = parts / (name + ".obj");
  const TColStd_IndexedDataMapOfStringString info;
  RWObj_CafWriter writer(obj.c_str());
  if (!writer.Perform(meshed.Document(), info, Message_ProgressRange())) return false;
  std::vector<std::pair<std::string, fs::path>> entries{{name + ".obj", obj}};
  const fs::path mtl = parts / (name + ".mtl");
  // The material file is there only if the writer had materials to write.
  if (fs::exists(mtl)) entries.emplace_back(name + ".mtl", mtl);
  const bool zipped = WriteZip(entries, file);
  std::error_code ignored;
  // Removed only now, since the archive reads these files when it is closed. A failure to remove
  // them does not fail the export.
  fs::remove_all(parts, ignored);
  return zipped;
}

// One binary glTF: metres, Y up, the bodies' names and colours.
bool WriteGlb(const MeshedCopy& meshed, double designMetres, const fs::path& file) {
  RWGltf_CafWriter writer(file.c_str(), Standard_True);
  RWMesh_CoordinateSystemConverter& system = writer.ChangeCoordinateSystemConverter();
  // Units and axes are both converted: a millimetre design has 0.001 here, so 1000 along its Z
  // axis becomes 1 along Y in the file.
  system.SetInputLengthUnit(designMetres);
  system.SetInputCoordinateSystem(RWMesh_CoordinateSystem_Zup);
  system.SetOutputLengthUnit(1.0);
  system.SetOutputCoordinateSystem(RWMesh_CoordinateSystem_glTF);
  const TColStd_IndexedDataMapOfStringString info;
  // Perform is not reached when no shape has a triangle, so such an export fails without writing.
  return meshed.TriangleCount() > 0 && writer.Perform(meshed.Document(), info, Message_ProgressRange());
}

// One file of the format holding `labels`.
bool WriteOne(const Handle(TDocStd_Document)& document, std::int64_t rawVersion, const TDF_LabelSequence& labels,
              const MTExportOptions& options, const fs::path& file, std::uint64_t& meshFacetCount) {
  switch (options.FileType) {
    // The native format takes the whole document and does not look at labels, so the hidden-shapes
    // choice has no effect on it.
    case ExportFormat::Korva: return MTDesignDocument::Write(file, document, rawVersion);
    case ExportFormat::STEP: {
      const auto* step = std::get_if<MTSTEPExportOptions>(&options.FormatSpecific);
      // The options may hold another format's settings or none; the format's defaults then apply,
      // as in the cases below.
      return !labels.IsEmpty() && WriteStep(labels, step ? step->OutputFormat : STEPFileFormat::AP214, file);
    }
    case ExportFormat::IGES: return !labels.IsEmpty() && WriteIges(labels, file);
    case ExportFormat::STL: {
      const MTSTLExportOptions stl = std::holds_alternative<MTSTLExportOptions>(options.FormatSpecific)
                                         ? std::get<MTSTLExportOptions>(options.FormatSpecific)
                                         : MTSTLExportOptions{};
      const auto bodies = MeshBodies(document, labels, stl.TessellationResolution, stl.ExportUnitType);
      // Set before writing, so it may be nonzero even when the writer fails; Write puts it back to
      // 0 then.
      meshFacetCount = TriangleCount(bodies);
      return WriteStl(bodies, stl.OutputFormat == STLOutputFormat::Binary, file);
    }
    case ExportFormat::ThreeMF: {
      const MTThreeMFExportOptions threeMF = std::holds_alternative<MTThreeMFExportOptions>(options.FormatSpecific)
                                                 ? std::get<MTThreeMFExportOptions>(options.FormatSpecific)
                                                 : MTThreeMFExportOptions{};
      // The coordinates are scaled to millimetres and the file is marked as millimetres; changing
      // only one of the two would change the size of the print.
      const auto bodies = MeshBodies(document, labels, threeMF.TessellationResolution, Unit::Millimeter);
      meshFacetCount = TriangleCount(bodies);
      return WriteThreeMF(bodies, Unit::Millimeter, file);
    }
    case ExportFormat::OBJ: {
      const auto* obj = std::get_if<MTOBJExportOptions>(&options.FormatSpecific);
      const OBJColorExportMode mode = obj ? obj->ColorExportMode : OBJColorExportMode::AsPerVertexColors;
      if (labels.IsEmpty()) return false;
      // OBJ and glTF have no resolution among the options read here, so the default resolution is
      // used.
      const MeshedCopy meshed(document, labels, {});
      meshFacetCount = meshed.TriangleCount();
      if (mode == OBJColorExportMode::AsMaterials)
        return WriteObjWithMaterials(meshed, file.parent_path() / ".obj-parts", MTExportWriter::SafeFileName(options.FileName), file);
      return WriteObj(meshed, mode == OBJColorExportMode::AsPerVertexColors, file);
    }
    case ExportFormat::GLTF: {
      if (labels.IsEmpty()) return false;
      const MeshedCopy meshed(document, labels, {});
      meshFacetCount = meshed.TriangleCount();
      return WriteGlb(meshed, DesignMetres(document), file);
    }
    // DXF and SVG do not come here either; Write sends them to WriteSketches.
    default: return false;
  }
}

// Makes the file whole on disk before it takes its name.
bool Flush(const fs::path& file) {
  const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  // The result is kept so that the descriptor is closed even when syncing failed; either failure
  // makes the flush fail.
  const bool ok = ::fsync(fd) == 0;
  return ::close(fd) == 0 && ok;
}

// Doubles as the list of formats that can be written: null makes Write answer that the format is
// not available. A new format needs an extension here as well as its case in WriteOne.
const char* ExtensionOf(ExportFormat format) {
  switch (format) {
    case ExportFormat::Korva: return ".korva";
    case ExportFormat::STEP: return ".step";
    case ExportFormat::IGES: return ".iges";
    case ExportFormat::STL: return ".stl";
    case ExportFormat::ThreeMF: return ".3mf";
    case ExportFormat::OBJ: return ".obj";
    case ExportFormat::GLTF: return ".glb";
    case ExportFormat::DXF: return ".dxf";
    case ExportFormat::SVG: return ".svg";
    default: return nullptr;
  }
}

// The sketches as one file, or a file per plane in one archive when `apart`.
bool WriteSketches(const std::vector<std::vector<MTSketch>>& planes, const MTExportOptions& options, bool apart,
                   const fs::path& folder, const fs::path& file) {
  auto writeOne = [&](const std::vector<MTSketch>& sketches, const fs::path& to) {
    if (options.FileType == ExportFormat::SVG) {
      const auto* svg = std::get_if<MTSVGExportOptions>(&options.FormatSpecific);
      return MTSketchFileWriter::WriteSvg(sketches, svg ? *svg : MTSVGExportOptions{}, to);
    }
    const auto* dxf = std::get_if<MTDXFExportOptions>(&options.FormatSpecific);
    return MTSketchFileWriter::WriteDxf(sketches, dxf ? *dxf : MTDXFExportOptions{}, to);
  };
  if (!apart) {
    std::vector<MTSketch> all;
    // Planes are joined in their given order into one list, so the single file holds the sketches
    // of them all.
    for (const auto& plane : planes) all.insert(all.end(), plane.begin(), plane.end());
    return writeOne(all, file);
  }
  const std::string extension = ExtensionOf(options.FileType);
  const fs::path parts = folder / ".parts";
  fs::create_directories(parts);
  std::vector<std::pair<std::string, fs::path>> entries;
  bool written = true;
  for (const auto& plane : planes) {
    // Parts are numbered on disk and get their readable names only as archive entries: the first
    // is 0.dxf and appears as "Design 1.dxf" for the file name "Design".
    const fs::path part = parts / (std::to_string(entries.size()) + extension);
    if (!(written = writeOne(plane, part))) break;
    entries.emplace_back(MTExportWriter::SafeFileName(options.FileName) + " " + std::to_string(entries.size() + 1) + extension, part);
  }
  // After a failed part no archive is attempted, but the parts are still cleared away below.
  written = written && WriteZip(entries, file);
  std::error_code ignored;
  fs::remove_all(parts, ignored);
  return written;
}

}  // namespace

// Replaces control characters and those that Windows or a path gives a meaning, so "a/b" becomes
// "a_b" and cannot name a subfolder. UTF-8 bytes are left as they are.
std::string MTExportWriter::SafeFileName(const std::string& name) {
  std::string safe;
  for (unsigned char c : name)
    safe += (c < 0x20 || c == 0x7f || std::string_view("/\\:*?\"<>|").find(static_cast<char>(c)) != std::string_view::npos)
                ? '_'
                : static_cast<char>(c);
  // Covers an empty name as well as "." and "..", which would name a folder instead of a file.
  if (safe.find_first_not_of('.') == std::string::npos) return "Export";
  return safe;
}

MTExportResult MTExportWriter::Write(const Handle(TDocStd_Document)& document, std::int64_t rawVersion,
                                     const fs::path& directory, const MTExportOptions& options) {
  MTExportResult result;
  const char* known = ExtensionOf(options.FileType);
  if (!known) {
    result.errorMessage = FormatNotAvailable(options.FileType);
    return result;
  }
  // The options variant is looked at only together with the file type, since it may still hold
  // settings of a format other than the one being written.
  if (const auto* dxf = std::get_if<MTDXFExportOptions>(&options.FormatSpecific);
      options.FileType == ExportFormat::DXF && dxf && dxf->OutputFormat == DXFOutputFormat::Binary) {
    result.errorMessage = FormatNotAvailable(options.FileType, "binary DXF");
    return result;
  }
  const std::string failed = Message("Export.Failure.writeFailed");
  if (document.IsNull()) {
    result.errorMessage = failed;
    return result;
  }
  // The sketch formats draw the sketches, not the bodies; a file per plane goes into an archive
  // (SVG always draws one plane a file).
  const bool ofSketches = options.FileType == ExportFormat::DXF || options.FileType == ExportFormat::SVG;
  std::vector<std::vector<MTSketch>> planes;
  if (ofSketches) {
    planes = CadReading::Guarded(std::vector<std::vector<MTSketch>>{},
                                 [&] { return MTSketchFileWriter::SketchesByPlane(document); });
    if (planes.empty()) {
      result.errorMessage = Message("Export.Failure.noSketches");
      return result;
    }
  }
  // With one plane there is a single plain file even if separate files were asked for. Three
  // planes give an archive of three for SVG, and for DXF only when asked.
  const bool sketchesApart =
      ofSketches && planes.size() > 1 && (options.FileType == ExportFormat::SVG || options.EachGroupIntoSeparateFile);
  // mkdtemp replaces the six X's in the string itself, so it needs a writable buffer. The new
  // folder lets the file keep the wanted name without colliding with an earlier export.
  std::string folderTemplate = (directory / "export-XXXXXX").string();
  if (!::mkdtemp(folderTemplate.data())) {
    result.errorMessage = failed;
    return result;
  }
  const fs::path folder = folderTemplate;
  std::string extension = known;
  // An OBJ with materials is two files, handed out together in one archive.
  if (const auto* obj = std::get_if<MTOBJExportOptions>(&options.FormatSpecific);
      options.FileType == ExportFormat::OBJ && obj && obj->ColorExportMode == OBJColorExportMode::AsMaterials)
    extension = ".zip";
  if (sketchesApart) extension = ".zip";
  fs::path file = folder / (SafeFileName(options.FileName) + extension);
  // In the same folder as the final name, so the rename stays on one file system and puts the file
  // in place in one step.
  const fs::path partial = folder / ".writing";
  QuietWriters();

  const bool written = CadReading::Guarded(false, [&] {
    if (ofSketches) return WriteSketches(planes, options, sketchesApart, folder, partial);
    const TDF_LabelSequence labels = ShapesToWrite(document, options.IncludeHiddenShapes);
    // A file per first-level item, together in one archive; a design file is always one file.
    if (!options.EachGroupIntoSeparateFile || options.FileType == ExportFormat::Korva)
      return WriteOne(document, rawVersion, labels, options, partial, result.meshFacetCount);
    const fs::path parts = folder / ".parts";
    fs::create_directories(parts);
    std::vector<std::pair<std::string, fs::path>> entries;
    for (const TDF_Label& label : labels) {
      TDF_LabelSequence one;
      one.Append(label);
      std::string name = SafeFileName(LabelName(label));
      // Entry names have to differ, so a second "Body" becomes "Body (2)" and a third "Body (3)".
      // The name is rebuilt from the label each round, so the suffixes do not add up.
      for (int n = 2; std::any_of(entries.begin(), entries.end(), [&](const auto& e) { return e.first == name + extension; });
           ++n)
        name = SafeFileName(LabelName(label)) + " (" + std::to_string(n) + ")";
      const fs::path part = parts / (std::to_string(entries.size()) + extension);
      // Counted apart and added afterwards, because WriteOne overwrites the count it is given.
      std::uint64_t facets = 0;
      if (!WriteOne(document, rawVersion, one, options, part, facets)) return false;
      result.meshFacetCount += facets;
      entries.emplace_back(name + extension, part);
    }
    // With nothing to write, libzip would leave no file behind when closing, so an empty list is
    // already a failure here.
    const bool zipped = !entries.empty() && WriteZip(entries, partial);
    std::error_code ignored;
    fs::remove_all(parts, ignored);
    return zipped;
  });
  // Switched only after the writing: the entries inside the archive are named with the format's
  // own extension, which the code above reads from the same variable.
  if (options.EachGroupIntoSeparateFile && options.FileType != ExportFormat::Korva && !ofSketches) {
    extension = ".zip";
    file = folder / (SafeFileName(options.FileName) + extension);
  }

  std::error_code error;
  // The order matters: the data is flushed to disk before the rename, so the final name does not
  // appear on a file whose contents are still unwritten.
  if (written && Flush(partial) && ::rename(partial.c_str(), file.c_str()) == 0) {
    result.file = file;
    return result;
  }
  // Takes the partial file and leftover parts with it, whichever step failed. The count is cleared
  // because a writer may have set it before failing.
  fs::remove_all(folder, error);
  result.meshFacetCount = 0;
  result.errorMessage = failed;
  return result;
}

}  // namespace ModelCore
