#pragma once
// CAD fixtures made by OpenCASCADE, and readers that look at converted files with OpenCASCADE.

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include <TDF_Label.hxx>
#include <TDocStd_Document.hxx>
#include <TopoDS_Face.hxx>
#include <TopoDS_Shape.hxx>

#include "TestSupport/TemporaryFolder.h"

namespace CadFixtures {

// "Assembly" with three components: "Bolt" twice (one shared prototype; the first component is
// named "Bolt-1", the second has no name of its own) and "Plate" once (named "Plate-1").
// "Plate" is one part of two solids, named "PlateSolidA" and "PlateSolidB".
Handle(TDocStd_Document) MakeAssembly();
// One part "Block" of one solid, no assembly.
Handle(TDocStd_Document) MakeSinglePart();
// One part "Knob": an upright cylinder, whose round face shades from light to dark in any view.
Handle(TDocStd_Document) MakeRoundPart();
// Two free parts "Left" and "Right".
Handle(TDocStd_Document) MakeTwoRoots();
// An assembly of `groups` sub-assemblies with `perGroup` components each over a few shared parts.
Handle(TDocStd_Document) MakeLargeAssembly(int groups, int perGroup);
// Depth `depth`, fan-out `fanOut`: every level's components share one prototype.
Handle(TDocStd_Document) MakeSharedTree(int depth, int fanOut);

// The STEP texts of StepText.h as files: a chain of nested assemblies (closed: one that contains
// itself), and one entity with `count` nested parentheses.
void WriteDeepChainStep(const std::filesystem::path& path, int depth, bool closed = false);
void WriteNestedParenthesesStep(const std::filesystem::path& path, int count);

// schema: "AP203", "AP214IS" or "AP242DIS".
void WriteStep(const Handle(TDocStd_Document)& doc, const std::filesystem::path& path, const std::string& schema = "AP214IS");
void WriteIges(const Handle(TDocStd_Document)& doc, const std::filesystem::path& path);

Handle(TDocStd_Document) ReadStep(const std::filesystem::path& path);
Handle(TDocStd_Document) ReadIges(const std::filesystem::path& path);
// The transmit file: an XCAF document in OpenCASCADE's XML or binary form.
Handle(TDocStd_Document) ReadTransmit(const std::filesystem::path& path);
void Close(const Handle(TDocStd_Document)& doc);

std::optional<std::string> NameOf(const TDF_Label& label);
// A string attribute kept on the label, by its full key ("H3DX_BRIDGE_PART_NAME").
std::optional<std::string> StringAttribute(const TDF_Label& label, const std::string& key);

int CountSolids(const Handle(TDocStd_Document)& doc);
// Faces of the free shapes, each placement of a part counted.
int CountFaces(const Handle(TDocStd_Document)& doc);
// Of those, the faces with a surface colour of their own, as OpenCASCADE's presentation finds them.
int CountColouredFaces(const Handle(TDocStd_Document)& doc);
// The plane face looking up (+z) whose centre stands highest among the shapes; null when none looks up.
TopoDS_Face HighestFaceLookingUp(const std::vector<TopoDS_Shape>& shapes);

// The assembly as text: each free shape, then its components indented, each as
// "component name -> definition name", parts with their solid count: "Assembly{Bolt-1->Bolt[1] ...}".
std::string Structure(const Handle(TDocStd_Document)& doc);

// Every label of the document holding the string attribute `key`, as "name=value".
std::vector<std::string> LabelsWithAttribute(const Handle(TDocStd_Document)& doc, const std::string& key);

// The FILE_SCHEMA line of a STEP file.
std::string FileSchemaLine(const std::filesystem::path& path);

// A fresh folder below the system's temporary folder, removed with its contents by the destructor.
using TempFolder = Korvane::Testing::TemporaryFolder;

}  // namespace CadFixtures
