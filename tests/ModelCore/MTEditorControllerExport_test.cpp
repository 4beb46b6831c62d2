/*
 * Exports a design to the formats it can be written in and judges the written files by reading
 * them back with other code. Most tests go through an editor controller working on a copy of a
 * packaged design: the copy is measured first, then opened, exported and compared with those
 * measurements. The answer to an export arrives later through a callback, so the controller and
 * its dispatcher have to settle before a result is looked at. The last tests skip the controller
 * and call the writer and the format list directly.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include <BRepBndLib.hxx>
#include <BRepGProp.hxx>
#include <Bnd_Box.hxx>
#include <GProp_GProps.hxx>
#include <Message_ProgressRange.hxx>
#include <RWGltf_CafReader.hxx>
#include <RWMesh_FaceIterator.hxx>
#include <TDF_LabelSequence.hxx>
#include <XCAFDoc_DocumentTool.hxx>
#include <XCAFDoc_ShapeTool.hxx>
#include <lib3mf/Model/COM/NMR_DLLInterfaces.h>
#include <zip.h>

#include <nlohmann/json.hpp>

#include "CadReading/XcafReaders.h"
#include "ModelCore/Export/MTExport.h"
#include "ModelCore/Export/MTExportWriter.h"
#include "ModelCore/MTDesignDocument.h"
#include "ModelCore/MTEditorController.h"
#include "TestSupport/CadFixtures.h"
#include "tests/ModelCore/ModelCoreTestEnvironment.h"

namespace fs = std::filesystem;
using ModelCore::ExportFormat;
using ModelCore::MTExportOptions;

namespace {

// Binary mode keeps the bytes as they are on disk, which the offsets into STL and glTF files rely
// on. A file that cannot be opened gives an empty string, not an error.
std::string ReadBytes(const fs::path& file) {
  std::ifstream stream(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(stream), std::istreambuf_iterator<char>()};
}

// Adds up the volumes of the free shapes, which are the document's roots. A part inside an
// assembly is counted through its root, once for each placement, and not again by itself.
double Volume(const Handle(TDocStd_Document)& doc) {
  TDF_LabelSequence shapes;
  XCAFDoc_DocumentTool::ShapeTool(doc->Main())->GetFreeShapes(shapes);
  double volume = 0;
  for (const TDF_Label& label : shapes) {
    GProp_GProps props;
    BRepGProp::VolumeProperties(XCAFDoc_ShapeTool::GetShape(label), props);
    volume += props.Mass();
  }
  return volume;
}

// A 3MF file's triangles over all its mesh objects, and its unit; none when lib3mf cannot read it.
struct ThreeMFContents {
  unsigned long triangles = 0;
  // The unit by lib3mf's own number; the export test expects 1 for millimetres.
  unsigned unit = 0;
};
std::optional<ThreeMFContents> ReadThreeMF(const fs::path& file) {
  using namespace NMR;
  PLib3MFModel* model = nullptr;
  if (lib3mf_createmodel(&model) != LIB3MF_OK) return std::nullopt;
  std::optional<ThreeMFContents> contents;
  PLib3MFModelReader* reader = nullptr;
  PLib3MFModelResourceIterator* objects = nullptr;
  DWORD unit = 0;
  // The four steps stop at the first that fails, and the contents are made only after all have
  // passed. A file that opens but holds no mesh therefore gives 0 triangles, while an unreadable
  // one gives no contents at all.
  if (lib3mf_model_queryreader(model, "3mf", &reader) == LIB3MF_OK &&
      lib3mf_reader_readfromfileutf8(reader, file.c_str()) == LIB3MF_OK &&
      lib3mf_model_getunit(model, &unit) == LIB3MF_OK && lib3mf_model_getmeshobjects(model, &objects) == LIB3MF_OK) {
    contents.emplace();
    contents->unit = unit;
    BOOL more = false;
    while (lib3mf_resourceiterator_movenext(objects, &more) == LIB3MF_OK && more) {
      PLib3MFModelResource* object = nullptr;
      // Starts at 0, so an object whose count cannot be read adds nothing to the sum.
      DWORD count = 0;
      if (lib3mf_resourceiterator_getcurrent(objects, &object) == LIB3MF_OK) {
        lib3mf_meshobject_gettrianglecount(object, &count);
        // The iterator hands out a reference of its own for each object, which has to be given
        // back inside the loop.
        lib3mf_release(object);
      }
      contents->triangles += count;
    }
  }
  // These two are still null when an earlier step failed, hence the checks. The model they came
  // from is released last.
  if (objects) lib3mf_release(objects);
  if (reader) lib3mf_release(reader);
  lib3mf_release(model);
  return contents;
}

// One answer of the controller, with the number of times the callback ran so that a missing or a
// repeated answer shows.
struct Exported {
  std::string path;
  std::uint64_t facets = 0;
  std::string error;
  int calls = 0;
};

}  // namespace

// The packaged Bracket design open in a real controller; its exports land below the local folder.
class EditorControllerExportTest : public ModelCoreTest {
protected:
  void SetUp() override {
    ModelCoreTest::SetUp();
    ModelCore::Localization::LoadLocalizedStrings(ModelCore::LocalizationAdminOption::None);
    _controller = std::make_shared<ModelCore::MTEditorController>(_dispatcher);
    const fs::path packaged = fs::path(KORVANE_SOURCE_ASSETS_DIR) / "TestWorkspaces" / "Bracket";
    // The tests open a copy below the home folder, so nothing they do can reach the packaged
    // design in the source tree.
    _design = _home->Path() / "workspaces" / "Bracket";
    fs::create_directories(_design);
    fs::copy(packaged, _design, fs::copy_options::recursive);
    _exports = _home->Path() / "export";
    fs::create_directories(_exports);
    // The reference numbers come straight from the file, without the controller under test, and
    // the document is closed again before any test opens the design.
    const auto read = ModelCore::MTDesignDocument::Read(DocumentFile(), nullptr);
    ASSERT_EQ(read.status, ModelCore::DesignReadStatus::Done);
    _solids = CadFixtures::CountSolids(read.document);
    _faces = CadFixtures::CountFaces(read.document);
    _volume = Volume(read.document);
    CadReading::CloseDocument(read.document);
    // With no solids in the reference, comparing counts and volumes would pass for empty exports
    // too.
    ASSERT_GT(_solids, 0);
  }
  void TearDown() override {
    _controller.reset();
    // The limit is set through a static function and so outlives the fixture. Lifting it here
    // keeps a test that stopped early from failing the writes of the next one.
    ModelCore::MTDesignDocument::SetWriteLimitForTesting(std::nullopt);
    ModelCoreTest::TearDown();
  }

  fs::path DocumentFile() const { return _design / "project" / "workspace"; }

  // Not part of SetUp, because the failure test first needs a controller with no design open.
  void Open() {
    _controller->OpenProject(_design / "project", ModelCore::ProjectMode::Stable);
    Settle();
  }
  // The order matters: the controller's work has to finish before the dispatcher runs what that
  // work queued for it. The other way round, the dispatcher could find nothing to run and the
  // answer would still be pending.
  void Settle() {
    _controller->WaitIdleForTesting();
    _dispatcher->RunUntilIdle();
  }

  Exported Export(const MTExportOptions& options, const fs::path& folder) {
    Exported exported;
    // The callback writes into a local by reference, so Settle must have delivered the answer
    // before this method returns.
    _controller->Export(folder, options, [&exported](std::string path, std::uint64_t facets, std::string error) {
      // The right side is built completely before it is assigned, so the count read here is still
      // the old one: the first answer makes it 1, a second would make it 2.
      exported = {std::move(path), facets, std::move(error), exported.calls + 1};
    });
    EXPECT_EQ(exported.calls, 0) << "the answer comes after the call returns";
    Settle();
    EXPECT_EQ(exported.calls, 1) << "one answer";
    return exported;
  }
  Exported Export(const MTExportOptions& options) { return Export(options, _exports); }

  // Everything below the export folder, to show a failure left nothing.
  std::vector<fs::path> ExportFolderContents() const {
    std::vector<fs::path> found;
    for (const auto& entry : fs::recursive_directory_iterator(_exports)) found.push_back(entry.path());
    return found;
  }

  std::shared_ptr<ModelCore::MTEditorController> _controller;
  fs::path _design;
  fs::path _exports;
  // Measured in SetUp from the copied design; files read back are compared with these three.
  int _solids = 0;
  int _faces = 0;
  double _volume = 0;
};

// Each written file read back by an independent reader holds the design; the design's own file is
// untouched by any of them.
TEST_F(EditorControllerExportTest, EachFormatIsWrittenIntoAFreshFolderAndReadsBack) {
  Open();
  // Taken after the design was opened, so that only changes made by the exports can show in the
  // comparison at the end.
  const std::string designBytes = ReadBytes(DocumentFile());
  using ModelCore::MTSTEPExportOptions;
  using ModelCore::MTSTLExportOptions;
  using ModelCore::STEPFileFormat;
  struct Case {
    const char* name;
    ExportFormat format;
    // Has to match the format of its row: the checks below take the STEP or STL options out with
    // std::get, which throws when another alternative is held.
    ModelCore::MTFormatSpecificExportOptions specific;
    const char* extension;
  };
  MTSTLExportOptions ascii;
  ascii.OutputFormat = ModelCore::STLOutputFormat::ASCII;
  const Case cases[] = {
      {"design file", ExportFormat::Korva, {}, ".korva"},
      {"STEP AP203", ExportFormat::STEP, MTSTEPExportOptions{STEPFileFormat::AP203}, ".step"},
      {"STEP AP214", ExportFormat::STEP, MTSTEPExportOptions{STEPFileFormat::AP214}, ".step"},
      {"STEP AP242", ExportFormat::STEP, MTSTEPExportOptions{STEPFileFormat::AP242}, ".step"},
      {"IGES", ExportFormat::IGES, {}, ".iges"},
      {"STL binary", ExportFormat::STL, MTSTLExportOptions{}, ".stl"},
      {"STL ASCII", ExportFormat::STL, ascii, ".stl"},
      {"3MF", ExportFormat::ThreeMF, ModelCore::MTThreeMFExportOptions{}, ".3mf"},
  };
  std::vector<fs::path> folders;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each row exports under the same name, so two files with the same extension, such as the
    // three STEP rows, can only coexist because each export gets its own folder.
    MTExportOptions options(c.format, "Bracket");
    options.FormatSpecific = c.specific;
    const auto exported = Export(options);
    ASSERT_EQ(exported.error, "");
    const fs::path file = exported.path;
    EXPECT_EQ(file.filename(), std::string("Bracket") + c.extension);
    // Two levels up is the chosen folder, so the fresh folder lies directly in it and the file
    // directly in the fresh one.
    EXPECT_EQ(file.parent_path().parent_path(), _exports);
    folders.push_back(file.parent_path());
    // Counts the entries of the fresh folder; a temporary file left beside the result would make
    // it 2.
    EXPECT_EQ(std::distance(fs::directory_iterator(file.parent_path()), fs::directory_iterator()), 1)
        << "only the finished file";
    switch (c.format) {
      case ExportFormat::Korva: {
        const auto read = ModelCore::MTDesignDocument::Read(file, nullptr);
        ASSERT_EQ(read.status, ModelCore::DesignReadStatus::Done);
        EXPECT_EQ(CadFixtures::CountSolids(read.document), _solids);
        CadReading::CloseDocument(read.document);
        break;
      }
      case ExportFormat::STEP: {
        // The schema named in the file header tells the three STEP variants apart, since all of
        // them share one extension. For AP242 a part of the name is enough.
        const std::string schema = std::get<MTSTEPExportOptions>(c.specific).OutputFormat == STEPFileFormat::AP203
                                       ? "CONFIG_CONTROL_DESIGN"
                                   : std::get<MTSTEPExportOptions>(c.specific).OutputFormat == STEPFileFormat::AP214
                                       ? "AUTOMOTIVE_DESIGN"
                                       : "AP242";
        EXPECT_NE(CadFixtures::FileSchemaLine(file).find(schema), std::string::npos) << CadFixtures::FileSchemaLine(file);
        const auto doc = CadFixtures::ReadStep(file);
        EXPECT_EQ(CadFixtures::CountSolids(doc), _solids);
        EXPECT_EQ(CadFixtures::CountFaces(doc), _faces);
        // The tolerance is relative, a millionth of the volume, so it fits whatever size the
        // packaged design has.
        EXPECT_NEAR(Volume(doc), _volume, 1e-6 * _volume);
        CadFixtures::Close(doc);
        break;
      }
      case ExportFormat::IGES: {
        const auto doc = CadFixtures::ReadIges(file);
        // Solids and volume are compared here, but not the face count that the STEP case checks as
        // well.
        EXPECT_EQ(CadFixtures::CountSolids(doc), _solids);
        EXPECT_NEAR(Volume(doc), _volume, 1e-6 * _volume);
        CadFixtures::Close(doc);
        break;
      }
      case ExportFormat::STL: {
        ASSERT_GT(exported.facets, 0u);
        // Binary STL has an 80-byte header and a 4-byte count, then 50 bytes for each triangle:
        // twelve floats and two more bytes. Two facets would give 84 + 100 = 184 bytes. The text
        // form is known by its first word, and rfind with position 0 accepts it only at the very
        // start.
        if (std::get<MTSTLExportOptions>(c.specific).OutputFormat == ModelCore::STLOutputFormat::Binary)
          EXPECT_EQ(fs::file_size(file), 84 + 50 * exported.facets);
        else
          EXPECT_EQ(ReadBytes(file).rfind("solid", 0), 0u);
        break;
      }
      case ExportFormat::ThreeMF: {
        const auto contents = ReadThreeMF(file);
        // Stops here when the file could not be read, because the next lines look into the
        // contents.
        ASSERT_TRUE(contents);
        EXPECT_EQ(contents->triangles, exported.facets);
        EXPECT_EQ(contents->unit, 1u) << "millimetres";
        break;
      }
      default: break;
    }
  }
  // std::unique compares neighbours only, so equal folders have to be sorted next to each other
  // first. It returns the end just when it found no duplicate.
  std::sort(folders.begin(), folders.end());
  EXPECT_EQ(std::unique(folders.begin(), folders.end()), folders.end()) << "a fresh folder each";
  EXPECT_EQ(ReadBytes(DocumentFile()), designBytes) << "an export never changes the design";
}

// The mesh follows the chosen resolution and unit: finer presets give more triangles, inches
// shrink every coordinate by 25.4.
TEST_F(EditorControllerExportTest, MeshFormatsFollowResolutionAndUnit) {
  Open();
  using ModelCore::ExportTessellationResolutionPresetType;
  // Both tolerances are handed over with each preset. Low and high get the same values, so a
  // difference between their facet counts can only come from the preset itself.
  auto stl = [&](ExportTessellationResolutionPresetType preset, ModelCore::Unit unit) {
    MTExportOptions options(ExportFormat::STL, "Bracket");
    ModelCore::MTSTLExportOptions specific;
    specific.TessellationResolution.Preset = preset;
    specific.TessellationResolution.DeviationTolerance = 0.00001;  // metres
    specific.TessellationResolution.AngleTolerance = 0.05;
    specific.ExportUnitType = unit;
    options.FormatSpecific = specific;
    return Export(options);
  };
  const auto low = stl(ExportTessellationResolutionPresetType::Low, ModelCore::Unit::Millimeter);
  const auto high = stl(ExportTessellationResolutionPresetType::High, ModelCore::Unit::Millimeter);
  const auto custom = stl(ExportTessellationResolutionPresetType::Custom, ModelCore::Unit::Millimeter);
  EXPECT_LT(low.facets, high.facets);
  EXPECT_LT(high.facets, custom.facets);

  const auto inches = stl(ExportTessellationResolutionPresetType::Low, ModelCore::Unit::Inch);
  // The unit may scale the mesh but not change it. Only with equal facet counts does it make sense
  // to compare the first triangle of both files.
  ASSERT_EQ(inches.facets, low.facets);
  auto firstX = [](const std::string& path) {
    const std::string bytes = ReadBytes(path);
    float x = 0;
    // The first x lies at byte 96: 84 bytes before the triangles, then 12 for the normal's three
    // floats. It is copied out because the address need not be aligned for a float.
    std::memcpy(&x, bytes.data() + 84 + 12, sizeof x);  // after the normal of the first triangle
    return x;
  };
  // An x of 2 inches must be 50.8 in the millimetre file. The margin of 0.001 takes up the
  // rounding of single-precision floats.
  EXPECT_NEAR(firstX(inches.path) * 25.4f, firstX(low.path), 1e-3);
}

// The mesh files other programs open hold the design's triangles: OBJ with or without vertex
// colours, OBJ with materials as an archive of .obj and .mtl, and binary glTF in metres with Y up.
TEST_F(EditorControllerExportTest, MeshFilesForOtherProgramsHoldTheDesignsTriangles) {
  Open();
  using ModelCore::OBJColorExportMode;
  struct Case {
    const char* name;
    OBJColorExportMode mode;
    // Words on a vertex line, the leading "v" included: 1 + 3 coordinates = 4, and with three
    // colour values 7.
    std::size_t vertexFields;
  };
  const Case objCases[] = {{"no colours", OBJColorExportMode::None, 4},
                           {"vertex colours", OBJColorExportMode::AsPerVertexColors, 7}};
  for (const Case& c : objCases) {
    SCOPED_TRACE(c.name);
    MTExportOptions options(ExportFormat::OBJ, "Bracket");
    options.FormatSpecific = ModelCore::MTOBJExportOptions{c.mode};
    const auto exported = Export(options);
    ASSERT_EQ(exported.error, "");
    EXPECT_EQ(fs::path(exported.path).filename(), "Bracket.obj");
    std::ifstream obj(exported.path);
    std::uint64_t faces = 0, vertices = 0, badVertices = 0, outOfRange = 0;
    std::vector<std::array<std::uint64_t, 3>> triangles;
    for (std::string line; std::getline(obj, line);) {
      std::istringstream words(line);
      std::string kind;
      words >> kind;
      if (kind == "v") {
        ++vertices;
        // Starts at 1 for the keyword already read; the loop then counts numbers until the line
        // ends or something is not a number.
        std::size_t fields = 1;
        for (double value; words >> value;) ++fields;
        if (fields != c.vertexFields) ++badVertices;
      } else if (kind == "f") {
        // Starts as zeros, so a face with an index missing or not a plain number keeps a 0.
        // Indices count from 1, and the range check below therefore reports it.
        std::array<std::uint64_t, 3> t{};
        words >> t[0] >> t[1] >> t[2];
        triangles.push_back(t);
      }
    }
    faces = triangles.size();
    // Runs after the whole file was read, when the number of vertices is final. Each index outside
    // 1 to that number adds one.
    for (const auto& t : triangles)
      for (auto index : t) outOfRange += (index < 1 || index > vertices);
    EXPECT_GT(faces, 0u);
    EXPECT_EQ(faces, exported.facets);
    EXPECT_EQ(badVertices, 0u);
    EXPECT_EQ(outOfRange, 0u) << "faces name vertices of the file, counted from 1";
  }

  MTExportOptions materials(ExportFormat::OBJ, "Bracket");
  materials.FormatSpecific = ModelCore::MTOBJExportOptions{OBJColorExportMode::AsMaterials};
  const auto zipped = Export(materials);
  ASSERT_EQ(zipped.error, "");
  EXPECT_EQ(fs::path(zipped.path).filename(), "Bracket.zip");
  EXPECT_EQ(std::distance(fs::directory_iterator(fs::path(zipped.path).parent_path()), fs::directory_iterator()), 1)
      << "only the archive";
  int error = 0;
  zip_t* archive = zip_open(zipped.path.c_str(), ZIP_RDONLY, &error);
  ASSERT_TRUE(archive);
  std::vector<std::string> names;
  // The names belong to the archive, so they are copied into strings before it is closed.
  for (zip_int64_t i = 0; i < zip_get_num_entries(archive, 0); ++i) names.push_back(zip_get_name(archive, i, 0));
  zip_close(archive);
  // Compares the order of the entries too, not just which ones there are.
  EXPECT_EQ(names, (std::vector<std::string>{"Bracket.obj", "Bracket.mtl"}));

  const auto glb = Export(MTExportOptions(ExportFormat::GLTF, "Bracket"));
  ASSERT_EQ(glb.error, "");
  EXPECT_EQ(fs::path(glb.path).filename(), "Bracket.glb");
  const std::string bytes = ReadBytes(glb.path);
  // A binary glTF begins with a 12-byte header and the 8-byte head of its first chunk, so the JSON
  // starts at byte 20. Smaller files would make the reads below run past the end.
  ASSERT_GT(bytes.size(), 20u);
  EXPECT_EQ(bytes.substr(0, 4), "glTF");
  std::uint32_t jsonLength = 0;
  // The chunk's length is at byte 12 and its type at byte 16. With a length of 1000 the JSON fills
  // bytes 20 to 1019.
  std::memcpy(&jsonLength, bytes.data() + 12, 4);
  ASSERT_EQ(bytes.substr(16, 4), "JSON");
  const auto json = nlohmann::json::parse(bytes.substr(20, jsonLength));
  // Where the positions reach, over every mesh: the design's height along Z becomes glTF's Y, in metres.
  double low = 1e300, high = -1e300;
  for (const auto& mesh : json.at("meshes"))
    for (const auto& primitive : mesh.at("primitives")) {
      // A primitive names its position accessor by index, and the accessor carries the least and
      // greatest values. Element 1 of each is Y. This gives the height without decoding the binary
      // chunk.
      const auto& accessor = json.at("accessors").at(primitive.at("attributes").at("POSITION").get<int>());
      low = std::min(low, accessor.at("min").at(1).get<double>());
      high = std::max(high, accessor.at("max").at(1).get<double>());
    }
  const auto design = ModelCore::MTDesignDocument::Read(DocumentFile(), nullptr);
  TDF_LabelSequence shapes;
  XCAFDoc_DocumentTool::ShapeTool(design.document->Main())->GetFreeShapes(shapes);
  Bnd_Box box;
  // The box is taken from the exact geometry and not from a triangulation, so the expected height
  // does not depend on any mesh.
  for (const TDF_Label& label : shapes) BRepBndLib::AddOptimal(XCAFDoc_ShapeTool::GetShape(label), box, Standard_False);
  double xMin, yMin, zMin, xMax, yMax, zMax;
  box.Get(xMin, yMin, zMin, xMax, yMax, zMax);
  CadReading::CloseDocument(design.document);
  // Millimetres times 0.001 give metres, with one percent allowed: a design 50 high must reach
  // 0.05, give or take 0.0005. Using the difference of the limits leaves the position along the
  // axis out of it.
  EXPECT_NEAR(high - low, (zMax - zMin) * 0.001, 0.01 * (zMax - zMin) * 0.001);

  // OpenCASCADE's own reader finds the same triangles.
  const Handle(TDocStd_Document) read = CadReading::NewXcafDocument();
  RWGltf_CafReader reader;
  // The reader fills the document it is given, so this has to come before Perform.
  reader.SetDocument(read);
  ASSERT_TRUE(reader.Perform(glb.path.c_str(), Message_ProgressRange()));
  TDF_LabelSequence readShapes;
  XCAFDoc_DocumentTool::ShapeTool(read->Main())->GetFreeShapes(readShapes);
  std::uint64_t readTriangles = 0;
  // Walks the faces below each root and adds their triangles, to be compared with the count the
  // export answered.
  for (const TDF_Label& label : readShapes)
    for (RWMesh_FaceIterator face(label, TopLoc_Location()); face.More(); face.Next()) readTriangles += face.NbTriangles();
  CadReading::CloseDocument(read);
  EXPECT_EQ(readTriangles, glb.facets);
}

// Where nothing can be written the answer says so, and no folder or part of a file stays behind
// that could pass for an export.
TEST_F(EditorControllerExportTest, FailuresAnswerAMessageAndLeaveNothing) {
  MTExportOptions step(ExportFormat::STEP, "Bracket");
  // Runs before Open on purpose: the controller has no design yet and must still answer, with a
  // message and no path.
  const auto closed = Export(step);
  EXPECT_EQ(closed.path, "");
  EXPECT_EQ(closed.error, "The file could not be written.") << "no design open";

  Open();
  const fs::path aFile = _home->Path() / "plain-file";
  // The unnamed stream is closed at the end of the statement, so the file exists with its content
  // before it is used as a folder.
  std::ofstream(aFile) << "x";
  struct Case {
    const char* name;
    fs::path folder;
  };
  // Each row fails when the fresh folder is to be made. /proc takes no new folders even from root,
  // so that row does not depend on who runs the tests.
  const Case folders[] = {
      {"folder missing", _home->Path() / "missing"},
      {"a file where the folder should be", aFile},
      {"below a file", aFile / "below"},
      {"a folder nobody may write to", "/proc"},
  };
  for (const Case& c : folders) {
    const auto exported = Export(step, c.folder);
    EXPECT_EQ(exported.path, "") << c.name;
    EXPECT_EQ(exported.error, "The file could not be written.") << c.name;
  }

  // A format that cannot be written has a message of its own, even though the folder is good.
  const auto parasolid = Export(MTExportOptions(ExportFormat::Parasolid, "Bracket"));
  EXPECT_EQ(parasolid.path, "");
  EXPECT_EQ(parasolid.error, "This build cannot write Parasolid files");

  ModelCore::MTDesignDocument::SetWriteLimitForTesting(100);  // a full disk
  // The design's own format is used because the limit belongs to MTDesignDocument's writing.
  const auto full = Export(MTExportOptions(ExportFormat::Korva, "Bracket"));
  EXPECT_EQ(full.path, "");
  EXPECT_EQ(full.error, "The file could not be written.");
  ModelCore::MTDesignDocument::SetWriteLimitForTesting(std::nullopt);
  // Covers the exports aimed at the usual folder: with no design open, to Parasolid and with the
  // limit set. The folder itself still has to exist, or listing it would throw.
  EXPECT_EQ(ExportFolderContents(), std::vector<fs::path>{});
}

// The name given becomes one file name in the fresh folder, whatever it holds.
TEST(MTExportWriterTest, FileNameIsOnePathComponent) {
  struct Case {
    const char* given;
    const char* safe;
  };
  // A separator or reserved character becomes one underscore each, so "A/B:C" gives "A_B_C" and a
  // tab counts as one too. Names that are empty or only "." or ".." are replaced as a whole, since
  // they name no file, while "../x" keeps its dots, harmless once the slash is gone. Spaces,
  // brackets and letters outside ASCII stay.
  const Case cases[] = {
      {"Bracket", "Bracket"},        {"A/B:C", "A_B_C"},     {"../x", ".._x"},   {"", "Export"},
      {".", "Export"},              {"..", "Export"},       {"a\\b|c?*", "a_b_c__"}, {"tab\there", "tab_here"},
      {"Träger 2 (neu)", "Träger 2 (neu)"},
  };
  for (const Case& c : cases) EXPECT_EQ(ModelCore::MTExportWriter::SafeFileName(c.given), c.safe) << c.given;
}

// Every format is listed somewhere, with a name in the current language and patterns the export
// flow can split; the dialog's recommended and other formats together list each format once.
TEST_F(ModelCoreTest, ExportFormatGroupsListEveryFormat) {
  using ModelCore::ExportFormatGroup;
  ModelCore::Localization::LoadLocalizedStrings(ModelCore::LocalizationAdminOption::None);
  std::vector<ExportFormat> allTab;
  for (ExportFormatGroup group : {ExportFormatGroup::AllFormats_Recommended, ExportFormatGroup::AllFormats_EverythingElse})
    for (const auto& info : ModelCore::MTExport::GetExportFormatsInGroup(group)) allTab.push_back(info.Format);
  std::sort(allTab.begin(), allTab.end());
  // Sorted first, so a format listed in both groups would sit next to itself and be found here.
  EXPECT_EQ(std::unique(allTab.begin(), allTab.end()), allTab.end());
  EXPECT_EQ(allTab.size(), 15u);
  // Counts through the enumeration by number, which needs its values to run from 0 without gaps
  // and Images to be the last. A group added after Images would not be visited.
  for (int g = 0; g <= static_cast<int>(ExportFormatGroup::Images); ++g) {
    const auto group = static_cast<ExportFormatGroup>(g);
    // A text that still begins with "Export." is the key itself and not a translation.
    EXPECT_FALSE(ModelCore::MTExport::GetLocalizedExportFormatGroup(group).starts_with("Export.")) << g;
    for (const auto& info : ModelCore::MTExport::GetExportFormatsInGroup(group)) {
      EXPECT_FALSE(info.LocalizedFormatName.starts_with("Export.")) << info.LocalizedFormatName;
      EXPECT_TRUE(info.Extension.starts_with("*.")) << info.Extension;
      // Either there is no comma, and both searches find nothing, or the first comma is followed
      // by a space. In "*.step, *.stp" both give 6; without the space the second would find
      // nothing and differ.
      EXPECT_EQ(info.Extension.find(','), info.Extension.find(", ")) << info.Extension;
    }
  }
  const auto model = ModelCore::MTExport::GetExportFormatsInGroup(ExportFormatGroup::Model3D);
  ASSERT_GE(model.size(), 2u);
  EXPECT_EQ(model[1].Format, ExportFormat::STEP);
  EXPECT_EQ(model[1].Extension, "*.step, *.stp");
}

// A file per first-level item: one archive whose entries are named after the items, each a file
// of the format holding that item alone.
TEST_F(ModelCoreTest, EachFirstLevelItemIntoItsOwnFileInOneArchive) {
  ModelCore::Localization::LoadLocalizedStrings(ModelCore::LocalizationAdminOption::None);
  const auto doc = CadFixtures::MakeTwoRoots();
  const fs::path folder = _home->Path() / "export";
  fs::create_directories(folder);
  MTExportOptions options(ExportFormat::STEP, "Parts");
  options.EachGroupIntoSeparateFile = true;
  // Called directly, so the result is there on return and the document can be closed right after.
  const auto result = ModelCore::MTExportWriter::Write(doc, 5, folder, options);
  CadFixtures::Close(doc);
  ASSERT_EQ(result.errorMessage, "");
  EXPECT_EQ(result.file.filename(), "Parts.zip");
  EXPECT_EQ(std::distance(fs::directory_iterator(result.file.parent_path()), fs::directory_iterator()), 1)
      << "the parts are gone once archived";
  int error = 0;
  zip_t* archive = zip_open(result.file.c_str(), ZIP_RDONLY, &error);
  ASSERT_TRUE(archive);
  std::vector<std::string> names;
  for (zip_int64_t i = 0; i < zip_get_num_entries(archive, 0); ++i) names.push_back(zip_get_name(archive, i, 0));
  // The entries follow the order of the items in the document; entry 0, read below, is therefore
  // the left one.
  EXPECT_EQ(names, (std::vector<std::string>{"Left.step", "Right.step"}));
  zip_stat_t stat;
  ASSERT_EQ(zip_stat_index(archive, 0, 0, &stat), 0);
  // The size reported is that of the unpacked entry, so one read has to fill the buffer exactly.
  std::string entry(stat.size, '\0');
  zip_file_t* left = zip_fopen_index(archive, 0, 0);
  ASSERT_TRUE(left);
  EXPECT_EQ(zip_fread(left, entry.data(), entry.size()), static_cast<zip_int64_t>(entry.size()));
  zip_fclose(left);
  zip_close(archive);
  const fs::path leftFile = _home->Path() / "left.step";
  // The STEP reader wants a file, so the entry is written out first. The unnamed stream closes at
  // the end of the statement, which puts all the bytes on disk before the read.
  std::ofstream(leftFile, std::ios::binary) << entry;
  const auto read = CadFixtures::ReadStep(leftFile);
  // Both checks are needed: the name shows that the other item's label is absent, the count that
  // its solid did not come along unnamed.
  EXPECT_EQ(CadFixtures::Structure(read).find("Right"), std::string::npos) << CadFixtures::Structure(read);
  EXPECT_EQ(CadFixtures::CountSolids(read), 1);
  CadFixtures::Close(read);
}
