/*
 * Builds XCAF documents of known structure, writes them as STEP or IGES, reads such files back and
 * sums up their content as counts or text. A typical round trip goes from a Make function through
 * a Write and a Read function to a query such as Structure, with Close for the documents involved.
 * Documents are created and opened through one shared application. The translator options are
 * global to the process, so the writers and readers set the ones they depend on before they start.
 */
#include "TestSupport/CadFixtures.h"

#include "TestSupport/StepText.h"

#include <cstdlib>
#include <fstream>
#include <functional>
#include <sstream>

#include <BRepAdaptor_Surface.hxx>
#include <BRepGProp.hxx>
#include <BRepPrimAPI_MakeBox.hxx>
#include <BRepPrimAPI_MakeCylinder.hxx>
#include <BRep_Builder.hxx>
#include <BinXCAFDrivers.hxx>
#include <IGESCAFControl_Reader.hxx>
#include <IGESCAFControl_Writer.hxx>
#include <IGESControl_Controller.hxx>
#include <Interface_Static.hxx>
#include <Message.hxx>
#include <Message_Messenger.hxx>
#include <Message_PrinterOStream.hxx>
#include <STEPCAFControl_Controller.hxx>
#include <STEPCAFControl_Reader.hxx>
#include <STEPCAFControl_Writer.hxx>
#include <STEPControl_Writer.hxx>
#include <TCollection_AsciiString.hxx>
#include <TCollection_ExtendedString.hxx>
#include <TDF_ChildIterator.hxx>
#include <TDF_LabelSequence.hxx>
#include <TDataStd_Name.hxx>
#include <TDataStd_NamedData.hxx>
#include <TopExp_Explorer.hxx>
#include <TopLoc_Location.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Compound.hxx>
#include <XCAFApp_Application.hxx>
#include <XCAFDoc_DocumentTool.hxx>
#include <XCAFDoc_ShapeTool.hxx>
#include <XCAFPrs.hxx>
#include <XCAFPrs_IndexedDataMapOfShapeStyle.hxx>
#include <XmlXCAFDrivers.hxx>
#include <GProp_GProps.hxx>
#include <gp_Trsf.hxx>

namespace CadFixtures {

namespace {

// The initialiser runs once, on the first call. It silences console output and registers the
// binary and XML formats, without which ReadTransmit could not open such documents.
Handle(TDocStd_Application) App() {
  static Handle(TDocStd_Application) app = [] {
    Message::DefaultMessenger()->RemovePrinters(STANDARD_TYPE(Message_PrinterOStream));
    Handle(TDocStd_Application) a = XCAFApp_Application::GetApplication();
    BinXCAFDrivers::DefineFormat(a);
    XmlXCAFDrivers::DefineFormat(a);
    return a;
  }();
  return app;
}

Handle(TDocStd_Document) NewDoc() {
  Handle(TDocStd_Document) doc;
  App()->NewDocument("MDTV-XCAF", doc);
  return doc;
}

Handle(XCAFDoc_ShapeTool) Shapes(const Handle(TDocStd_Document)& doc) {
  return XCAFDoc_DocumentTool::ShapeTool(doc->Main());
}

void Name(const TDF_Label& label, const std::string& name) {
  // Standard_True reads the bytes as UTF-8, so names outside ASCII survive; NameOf converts back
  // the same way.
  TDataStd_Name::Set(label, TCollection_ExtendedString(name.c_str(), Standard_True));
}

TopLoc_Location Moved(double x, double y, double z) {
  gp_Trsf trsf;
  trsf.SetTranslation(gp_Vec(x, y, z));
  return TopLoc_Location(trsf);
}

TDF_Label AddPart(const Handle(XCAFDoc_ShapeTool)& shapes, const TopoDS_Shape& shape, const std::string& name) {
  // Standard_False keeps a compound as one part. The plate in MakeAssembly needs this, or its two
  // solids could become components.
  TDF_Label label = shapes->AddShape(shape, Standard_False);
  Name(label, name);
  return label;
}

// The label starts empty and turns into an assembly once AddComponent is called on it.
TDF_Label NewAssembly(const Handle(XCAFDoc_ShapeTool)& shapes, const std::string& name) {
  TDF_Label label = shapes->NewShape();
  Name(label, name);
  return label;
}

}  // namespace

// Two placements of a bolt and one of a two-solid plate. CountSolids gives 1 + 1 + 2 = 4, and
// CountFaces gives 3 + 3 + 6 + 6 = 18, as a cylinder has three faces.
Handle(TDocStd_Document) MakeAssembly() {
  Handle(TDocStd_Document) doc = NewDoc();
  Handle(XCAFDoc_ShapeTool) shapes = Shapes(doc);
  const TDF_Label bolt = AddPart(shapes, BRepPrimAPI_MakeCylinder(2.0, 10.0).Shape(), "Bolt");

  TopoDS_Compound plateShape;
  BRep_Builder builder;
  builder.MakeCompound(plateShape);
  const TopoDS_Shape solidA = BRepPrimAPI_MakeBox(20.0, 10.0, 2.0).Shape();
  // Spans z = 5 to 7 while the first box spans 0 to 2, so the two solids stay separate.
  const TopoDS_Shape solidB = BRepPrimAPI_MakeBox(gp_Pnt(0, 0, 5), 20.0, 10.0, 2.0).Shape();
  builder.Add(plateShape, solidA);
  builder.Add(plateShape, solidB);
  const TDF_Label plate = AddPart(shapes, plateShape, "Plate");
  // AddSubShape looks the shape up inside the part, so it has to be the same solid that went into
  // the compound, not an equal box built anew.
  Name(shapes->AddSubShape(plate, solidA), "PlateSolidA");
  Name(shapes->AddSubShape(plate, solidB), "PlateSolidB");

  const TDF_Label assembly = NewAssembly(shapes, "Assembly");
  Name(shapes->AddComponent(assembly, bolt, Moved(5, 5, 0)), "Bolt-1");
  // The one component not named here; the other two get Bolt-1 and Plate-1.
  shapes->AddComponent(assembly, bolt, Moved(15, 5, 0));
  // The shift by -2 puts the first solid at z = -2 to 0, directly below the start of the bolts,
  // and the second at 3 to 5.
  Name(shapes->AddComponent(assembly, plate, Moved(0, 0, -2)), "Plate-1");
  // Rebuilds the assembly compounds from their components. The counting functions read those
  // compounds, so this comes after the last AddComponent.
  shapes->UpdateAssemblies();
  return doc;
}

Handle(TDocStd_Document) MakeSinglePart() {
  Handle(TDocStd_Document) doc = NewDoc();
  AddPart(Shapes(doc), BRepPrimAPI_MakeBox(10.0, 10.0, 10.0).Shape(), "Block");
  return doc;
}

Handle(TDocStd_Document) MakeRoundPart() {
  Handle(TDocStd_Document) doc = NewDoc();
  AddPart(Shapes(doc), BRepPrimAPI_MakeCylinder(6.0, 10.0).Shape(), "Knob");
  return doc;
}

// Two free shapes with no assembly above them, so no UpdateAssemblies is needed. Left ends at x =
// 10 and Right starts at 20.
Handle(TDocStd_Document) MakeTwoRoots() {
  Handle(TDocStd_Document) doc = NewDoc();
  Handle(XCAFDoc_ShapeTool) shapes = Shapes(doc);
  AddPart(shapes, BRepPrimAPI_MakeBox(10.0, 10.0, 10.0).Shape(), "Left");
  AddPart(shapes, BRepPrimAPI_MakeBox(gp_Pnt(20, 0, 0), 10.0, 10.0, 10.0).Shape(), "Right");
  return doc;
}

// Makes groups * perGroup placements from just three part definitions. With 2 groups of 4, a group
// holds Cube, Pin, Slab and Cube again, and CountSolids gives 8.
Handle(TDocStd_Document) MakeLargeAssembly(int groups, int perGroup) {
  Handle(TDocStd_Document) doc = NewDoc();
  Handle(XCAFDoc_ShapeTool) shapes = Shapes(doc);
  const TDF_Label parts[] = {
      AddPart(shapes, BRepPrimAPI_MakeBox(1.0, 1.0, 1.0).Shape(), "Cube"),
      AddPart(shapes, BRepPrimAPI_MakeCylinder(0.5, 2.0).Shape(), "Pin"),
      AddPart(shapes, BRepPrimAPI_MakeBox(2.0, 1.0, 0.5).Shape(), "Slab"),
  };
  const TDF_Label top = NewAssembly(shapes, "Plant");
  for (int g = 0; g < groups; ++g) {
    const TDF_Label group = NewAssembly(shapes, "Group" + std::to_string(g));
    // The index modulo 3 cycles through the parts. A step of 3 in x exceeds the widest part, 2, so
    // neighbours do not touch.
    for (int i = 0; i < perGroup; ++i)
      shapes->AddComponent(group, parts[i % 3], Moved(3.0 * i, 0, 0));
    shapes->AddComponent(top, group, Moved(0, 5.0 * g, 0));
  }
  shapes->UpdateAssemblies();
  return doc;
}

// Each level places the one below fanOut times, so the tree has fanOut to the power of depth
// leaves but only depth + 1 definitions. Depth 3 and fan-out 2 give 8 leaves from 4 definitions;
// depth 0 gives the bare leaf.
Handle(TDocStd_Document) MakeSharedTree(int depth, int fanOut) {
  Handle(TDocStd_Document) doc = NewDoc();
  Handle(XCAFDoc_ShapeTool) shapes = Shapes(doc);
  TDF_Label below = AddPart(shapes, BRepPrimAPI_MakeBox(1.0, 1.0, 1.0).Shape(), "Leaf");
  for (int level = 1; level <= depth; ++level) {
    const TDF_Label assembly = NewAssembly(shapes, "Level" + std::to_string(level));
    // The spacing grows with the level: the second copy is moved by 2 at level 1 and by 4 at level
    // 2.
    for (int i = 0; i < fanOut; ++i) shapes->AddComponent(assembly, below, Moved(2.0 * i * level, 0, 0));
    // The finished assembly becomes the child of the next level, and the last one is the single
    // root.
    below = assembly;
  }
  shapes->UpdateAssemblies();
  return doc;
}

namespace {

void WriteText(const std::filesystem::path& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary);
  out << text;
  if (!out) throw std::runtime_error("could not write " + path.string());
}

}  // namespace

// No document is built here: the text goes to the file as it is, so the file can have a structure
// the Make functions do not produce.
void WriteDeepChainStep(const std::filesystem::path& path, int depth, bool closed) {
  WriteText(path, DeepChainStep(depth, closed));
}

void WriteNestedParenthesesStep(const std::filesystem::path& path, int count) {
  WriteText(path, NestedParenthesesStep(count));
}

void WriteStep(const Handle(TDocStd_Document)& doc, const std::filesystem::path& path, const std::string& schema) {
  App();
  // Init defines the STEP parameters. It must come before the Set calls, which have no effect on a
  // parameter not yet defined.
  STEPCAFControl_Controller::Init();
  Interface_Static::SetCVal("write.step.schema", schema.c_str());
  // Names of sub-shapes are not written by default, so PlateSolidA and PlateSolidB would be lost.
  Interface_Static::SetIVal("write.stepcaf.subshapes.name", 1);
  STEPCAFControl_Writer writer;
  // Starts a new model; a changed schema parameter takes effect only on a model created after it
  // was set.
  writer.ChangeWriter().Model(Standard_True);
  writer.SetNameMode(Standard_True);
  if (!writer.Transfer(doc, STEPControl_AsIs) || writer.Write(path.c_str()) != IFSelect_RetDone)
    throw std::runtime_error("could not write the STEP fixture");
}

void WriteIges(const Handle(TDocStd_Document)& doc, const std::filesystem::path& path) {
  App();
  IGESControl_Controller::Init();
  // Mode 1 writes solids as boundary representation entities. The default mode writes loose
  // trimmed faces, and the solids would be gone after reading back.
  Interface_Static::SetIVal("write.iges.brep.mode", 1);
  IGESCAFControl_Writer writer;
  writer.SetNameMode(Standard_True);
  if (!writer.Transfer(doc) || !writer.Write(path.c_str())) throw std::runtime_error("could not write the IGES fixture");
}

Handle(TDocStd_Document) ReadStep(const std::filesystem::path& path) {
  Handle(TDocStd_Document) doc = NewDoc();
  STEPCAFControl_Controller::Init();
  // The reading side of the sub-shape name option in WriteStep; both are needed for such names to
  // survive a round trip.
  Interface_Static::SetIVal("read.stepcaf.subshapes.name", 1);
  STEPCAFControl_Reader reader;
  reader.SetNameMode(Standard_True);
  // ReadFile only loads the file; Transfer then fills the document, so the order is fixed and
  // either step can fail.
  if (reader.ReadFile(path.c_str()) != IFSelect_RetDone || !reader.Transfer(doc))
    throw std::runtime_error("could not read STEP " + path.string());
  return doc;
}

Handle(TDocStd_Document) ReadIges(const std::filesystem::path& path) {
  Handle(TDocStd_Document) doc = NewDoc();
  IGESControl_Controller::Init();
  IGESCAFControl_Reader reader;
  reader.SetNameMode(Standard_True);
  if (reader.ReadFile(path.c_str()) != IFSelect_RetDone || !reader.Transfer(doc))
    throw std::runtime_error("could not read IGES " + path.string());
  return doc;
}

Handle(TDocStd_Document) ReadTransmit(const std::filesystem::path& path) {
  Handle(TDocStd_Document) doc;
  std::ifstream stream(path, std::ios::binary);
  // Open creates the document itself and picks the driver from the stream's content, so binary and
  // XML documents both work here.
  if (!stream || App()->Open(stream, doc) != PCDM_RS_OK)
    throw std::runtime_error("could not open document " + path.string());
  return doc;
}

void Close(const Handle(TDocStd_Document)& doc) {
  // Null and already closed documents are ignored, so closing twice does no harm.
  if (doc.IsNull() || !doc->IsOpened()) return;
  // Unlinks the layer graph nodes, which hold each other, so that closing frees them.
  doc->Main().Root().ForgetAllAttributes(Standard_True);
  App()->Close(doc);
}

// Gives nullopt for a null label or one without a name attribute, which differs from a name that
// is present but empty.
std::optional<std::string> NameOf(const TDF_Label& label) {
  Handle(TDataStd_Name) name;
  if (label.IsNull() || !label.FindAttribute(TDataStd_Name::GetID(), name)) return std::nullopt;
  return std::string(TCollection_AsciiString(name->Get()).ToCString());
}

std::optional<std::string> StringAttribute(const TDF_Label& label, const std::string& key) {
  Handle(TDataStd_NamedData) data;
  if (label.IsNull() || !label.FindAttribute(TDataStd_NamedData::GetID(), data)) return std::nullopt;
  const TCollection_ExtendedString k(key.c_str(), Standard_True);
  // A key stored with another type, such as an integer, does not count and gives nullopt.
  if (!data->HasString(k)) return std::nullopt;
  return std::string(TCollection_AsciiString(data->GetString(k)).ToCString());
}

// Counts placements, not definitions: the explorer enters a shared part again for each place it is
// used, so MakeSharedTree(3, 2) gives 8.
int CountSolids(const Handle(TDocStd_Document)& doc) {
  TDF_LabelSequence roots;
  Shapes(doc)->GetFreeShapes(roots);
  int count = 0;
  for (const TDF_Label& root : roots)
    for (TopExp_Explorer it(XCAFDoc_ShapeTool::GetShape(root), TopAbs_SOLID); it.More(); it.Next()) ++count;
  return count;
}

// A face shared by two solids is visited from both and counts twice.
int CountFaces(const Handle(TDocStd_Document)& doc) {
  TDF_LabelSequence roots;
  Shapes(doc)->GetFreeShapes(roots);
  int count = 0;
  for (const TDF_Label& root : roots)
    for (TopExp_Explorer it(XCAFDoc_ShapeTool::GetShape(root), TopAbs_FACE); it.More(); it.Next()) ++count;
  return count;
}

// Finds the planar face with the highest centre whose outer side points up along z. The result is
// a null face when there is none, so callers have to check for that.
TopoDS_Face HighestFaceLookingUp(const std::vector<TopoDS_Shape>& shapes) {
  TopoDS_Face highest;
  double highestZ = 0;
  for (const TopoDS_Shape& shape : shapes)
    for (TopExp_Explorer it(shape, TopAbs_FACE); it.More(); it.Next()) {
      const TopoDS_Face& face = TopoDS::Face(it.Current());
      const BRepAdaptor_Surface surface(face);
      if (surface.GetType() != GeomAbs_Plane) continue;
      gp_Dir normal = surface.Plane().Axis().Direction();
      // The plane's axis ignores the face's orientation. A reversed face looks the other way, as
      // the bottom of a box does compared with its plane.
      if (face.Orientation() == TopAbs_REVERSED) normal.Reverse();
      // 0.999 is the cosine of about 2.6 degrees, so slightly tilted faces still pass.
      if (normal.Z() < 0.999) continue;
      GProp_GProps props;
      BRepGProp::SurfaceProperties(face, props);
      // The null test lets the first candidate in whatever its height, so the starting 0 does not
      // shut out faces below z = 0. On equal heights the face found first stays.
      if (!highest.IsNull() && props.CentreOfMass().Z() <= highestZ) continue;
      highest = face;
      highestZ = props.CentreOfMass().Z();
    }
  return highest;
}

int CountColouredFaces(const Handle(TDocStd_Document)& doc) {
  TDF_LabelSequence roots;
  Shapes(doc)->GetFreeShapes(roots);
  int count = 0;
  for (const TDF_Label& root : roots) {
    XCAFPrs_IndexedDataMapOfShapeStyle styles;
    XCAFPrs::CollectStyleSettings(root, TopLoc_Location(), styles);
    // Counts map entries that are faces with a surface colour. An entry for a whole solid, or a
    // face with just a curve colour, adds nothing.
    for (XCAFPrs_IndexedDataMapOfShapeStyle::Iterator it(styles); it.More(); it.Next())
      if (it.Key().ShapeType() == TopAbs_FACE && it.Value().IsSetColorSurf()) ++count;
  }
  return count;
}

// Writes the tree as one line that tests can compare. A root A with a component P-1 that refers to
// a part P of two solids gives A{P-1->P[2]}; a missing name shows as a question mark.
std::string Structure(const Handle(TDocStd_Document)& doc) {
  std::ostringstream out;
  // A std::function, because the lambda has to call itself by name.
  const std::function<void(const TDF_Label&)> definition = [&](const TDF_Label& label) {
    out << NameOf(label).value_or("?");
    if (XCAFDoc_ShapeTool::IsAssembly(label)) {
      TDF_LabelSequence components;
      // Standard_False asks for direct components only; the deeper levels come from the recursion.
      XCAFDoc_ShapeTool::GetComponents(label, components, Standard_False);
      out << "{";
      // OpenCASCADE sequences are numbered from 1, so the last index is Length() itself.
      for (int i = 1; i <= components.Length(); ++i) {
        if (i > 1) out << " ";
        out << NameOf(components(i)).value_or("?") << "->";
        TDF_Label referred;
        // A shared definition is written out in full at each reference, so the text grows with the
        // number of placements.
        if (XCAFDoc_ShapeTool::GetReferredShape(components(i), referred)) definition(referred);
      }
      out << "}";
    } else {
      int solids = 0;
      for (TopExp_Explorer it(XCAFDoc_ShapeTool::GetShape(label), TopAbs_SOLID); it.More(); it.Next()) ++solids;
      out << "[" << solids << "]";
    }
  };
  TDF_LabelSequence roots;
  Shapes(doc)->GetFreeShapes(roots);
  for (int i = 1; i <= roots.Length(); ++i) {
    if (i > 1) out << " ";
    definition(roots(i));
  }
  return out.str();
}

std::vector<std::string> LabelsWithAttribute(const Handle(TDocStd_Document)& doc, const std::string& key) {
  std::vector<std::string> found;
  // Standard_True walks all levels below the main label, so attributes on parts, components and
  // sub-shapes are found, in tree order, as name=value.
  for (TDF_ChildIterator it(doc->Main(), Standard_True); it.More(); it.Next()) {
    if (const auto value = StringAttribute(it.Value(), key))
      found.push_back(NameOf(it.Value()).value_or("?") + "=" + *value);
  }
  return found;
}

std::string FileSchemaLine(const std::filesystem::path& path) {
  std::ifstream in(path);
  std::string line;
  while (std::getline(in, line)) {
    // rfind with position 0 matches at the start of the line only, so the word further along a
    // line is passed over.
    if (line.rfind("FILE_SCHEMA", 0) != 0) continue;
    // The writer may break the entry over several lines; it ends at its semicolon.
    std::string entry = line;
    while (entry.find(';') == std::string::npos && std::getline(in, line)) entry += line;
    // Continuation lines are joined without a separator. If the file ends before a semicolon, what
    // was gathered so far is returned.
    return entry;
  }
  // An empty string means that no line starts with the entry, or that the file could not be
  // opened.
  return {};
}

}  // namespace CadFixtures
