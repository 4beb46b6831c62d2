/*
 * Brings STL meshes and pictures into the open design document. An STL import waits for its unit,
 * then runs as a task on the session's worker, which reads the file, scales it to millimetres,
 * checks its extent and adds it as a face. A picture added through the drawings editor is checked
 * for size by the caller and stored on the same worker. Both change the document inside
 * ChangeAndSave and then call FeedDesign. Pictures live as attributes on child labels of one
 * tagged label, which Count and Alphas walk.
 */
#include "ModelCore/MTImportTools.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>
#include <utility>
#include <vector>

#include <BRep_Builder.hxx>
#include <Poly_Triangulation.hxx>
#include <Message_ProgressRange.hxx>
#include <RWStl_Reader.hxx>
#include <Standard_ReadLineBuffer.hxx>
#include <TColStd_HArray1OfByte.hxx>
#include <TDataStd_ByteArray.hxx>
#include <TDataStd_Integer.hxx>
#include <TDataStd_IntegerArray.hxx>
#include <TDataStd_Real.hxx>
#include <TDF_ChildIterator.hxx>
#include <TopoDS_Face.hxx>
#include <XCAFDoc_DocumentTool.hxx>
#include <XCAFDoc_ShapeTool.hxx>

#include "CadReading/Guarded.h"
#include "ModelCore/MTEditorSession.h"

namespace ModelCore {

namespace {

// Below the document's main label, after the tags XCAF uses for itself.
constexpr Standard_Integer kPicturesTag = 100;

// Millimetres per unit: the design keeps its geometry in millimetres.
double MillimetresPer(Unit unit) {
  // A factor to multiply by: a node at x = 2 in an inch file lands at 50.8. Millimetres, and a
  // unit not listed, take the default and stay unscaled.
  switch (unit) {
    case Unit::Centimeter: return 10.0;
    case Unit::Meter: return 1000.0;
    case Unit::Inch: return 25.4;
    case Unit::Foot: return 304.8;
    default: return 1.0;
  }
}

// Past this far from the origin (in millimetres, ten kilometres) a mesh is no design's: such
// coordinates are a damaged file's, and would make the grid and camera useless.
constexpr double kMaxMeshCoordinateMm = 1e7;

// OpenCASCADE's STL reader keeps what it read before a fault (a binary file cut short, a line
// it cannot parse) and takes infinite coordinates as they are: a mesh is taken only when the
// whole file read and every node is a finite point.
class StlMesh : public RWStl_Reader {
public:
  // Answers a null handle for every failure, so the caller has one test to make. The base reader
  // parses the file and hands each point and facet to AddNode and AddTriangle, which collect them
  // until the counts needed to size the triangulation are known.
  static Handle(Poly_Triangulation) Read(const std::string& path) {
    std::ifstream stream(path, std::ios::binary);
    if (!stream) return {};
    stream.seekg(0, std::ios::end);
    const std::streamoff size = stream.tellg();
    stream.seekg(0);
    // tellg gives -1 on failure, so this test covers an unreadable size as well as an empty file.
    if (size <= 0 || !stream) return {};
    Handle(StlMesh) reader = new StlMesh();
    bool read = false;
    const bool ascii = reader->IsAscii(stream, true);
    // The sniff reads up to 512 bytes: on a shorter file it hits the end, and the stream refuses
    // the seek back until it is cleared.
    stream.clear();
    stream.seekg(0);
    if (ascii) {
      Standard_ReadLineBuffer buffer(64 * 1024);
      read = reader->ReadAscii(stream, buffer, size, Message_ProgressRange());
    } else {
      read = reader->ReadBinary(stream, Message_ProgressRange());
    }
    // A file that parses but holds no facets counts as a failure too, so no empty face reaches the
    // design.
    if (!read || !reader->_finite || reader->_triangles.empty()) return {};
    Handle(Poly_Triangulation) mesh = new Poly_Triangulation(static_cast<Standard_Integer>(reader->_nodes.size()),
                                                             static_cast<Standard_Integer>(reader->_triangles.size()),
                                                             Standard_False);
    // The vectors count from 0 and Poly_Triangulation from 1, hence the shift.
    for (std::size_t i = 0; i < reader->_nodes.size(); ++i)
      mesh->SetNode(static_cast<Standard_Integer>(i + 1), reader->_nodes[i]);
    // Only the triangle's own position shifts here; the node numbers inside it already count from
    // 1, as AddNode gave them out.
    for (std::size_t i = 0; i < reader->_triangles.size(); ++i)
      mesh->SetTriangle(static_cast<Standard_Integer>(i + 1), reader->_triangles[i]);
    return mesh;
  }

  // Returns the node's number counted from 1: the first point gets 1, the size after it is stored.
  // One non-finite coordinate turns _finite false for the rest of the read, and Read then refuses
  // the mesh.
  Standard_Integer AddNode(const gp_XYZ& point) override {
    _finite = _finite && std::isfinite(point.X()) && std::isfinite(point.Y()) && std::isfinite(point.Z());
    _nodes.emplace_back(point);
    return static_cast<Standard_Integer>(_nodes.size());
  }

  void AddTriangle(Standard_Integer n1, Standard_Integer n2, Standard_Integer n3) override {
    _triangles.emplace_back(n1, n2, n3);
  }

private:
  std::vector<gp_Pnt> _nodes;
  std::vector<Poly_Triangle> _triangles;
  bool _finite = true;
};

// Expects millimetres, so it runs after scaling: x = 20000 in a metre file becomes 2e7 and is
// refused, while exactly 1e7 passes. NaN would pass these comparisons; StlMesh::Read has already
// ruled it out.
bool WithinDesignBounds(const Handle(Poly_Triangulation)& mesh) {
  for (Standard_Integer i = 1; i <= mesh->NbNodes(); ++i) {
    const gp_Pnt node = mesh->Node(i);
    if (std::abs(node.X()) > kMaxMeshCoordinateMm || std::abs(node.Y()) > kMaxMeshCoordinateMm ||
        std::abs(node.Z()) > kMaxMeshCoordinateMm)
      return false;
  }
  return true;
}

class DrawingImportTool : public IMTDrawingImportToolController {
public:
  void SetUnit(Unit) override {}
  void Import() override {}
};

// Moves one way through its phases: UnitSelection, Importing, then Imported or ImportFailed. It
// must be owned by a shared_ptr, because AdvanceTool calls shared_from_this.
class STLImportTool : public IMTSTLImportToolController, public std::enable_shared_from_this<STLImportTool> {
public:
  STLImportTool(std::weak_ptr<MTEditorSession> session, std::string path)
      : _session(std::move(session)), _path(std::move(path)) {}

  // Counts until AdvanceTool copies the unit into its task; a later call does not alter an import
  // under way.
  void SetUnit(Unit unit) override { _unit = unit; }

  void AdvanceTool() override {
    const auto session = _session.lock();
    // Lets one import start per tool: a second call, or one after a failure, finds another phase
    // and does nothing.
    if (!session || _phase != STLImportToolPhase::UnitSelection) return;
    SetPhase(STLImportToolPhase::Importing);
    // Path and unit are copied so the worker does not read the tool's fields. The session is held
    // weakly, so a waiting import does not keep it alive; the tool is held strongly, so it lasts
    // until its final phase is set.
    session->worker->Post([weak = _session, self = shared_from_this(), path = _path, unit = _unit] {
      const auto session = weak.lock();
      if (!session) return;
      const bool imported = CadReading::Guarded(false, [&] { return Import(*session, path, unit); });
      session->FeedDesign();
      session->worker->Reply([self, imported] {
        self->SetPhase(imported ? STLImportToolPhase::Imported : STLImportToolPhase::ImportFailed);
      });
    });
  }

private:
  void SetPhase(STLImportToolPhase phase) {
    // Stored before the event is raised, so a handler that calls AdvanceTool again is stopped by
    // the phase test.
    _phase = phase;
    StateChanged.Raise(phase);
  }

  // Worker thread: the mesh as one face carrying the triangulation, scaled to millimetres.
  static bool Import(MTEditorSession& session, const std::string& path, Unit unit) {
    if (!session.design) return false;
    Handle(Poly_Triangulation) mesh = StlMesh::Read(path);
    if (mesh.IsNull()) return false;
    const double scale = MillimetresPer(unit);
    if (scale != 1.0)
      for (Standard_Integer i = 1; i <= mesh->NbNodes(); ++i) mesh->SetNode(i, mesh->Node(i).XYZ() * scale);
    if (!WithinDesignBounds(mesh)) return false;
    return session.ChangeAndSave([&](const Handle(TDocStd_Document)& document) {
      TopoDS_Face face;
      // The face has no surface beneath it, just the triangles.
      BRep_Builder().MakeFace(face, mesh);
      // Standard_False adds the face as a plain shape rather than expanding it into an assembly. A
      // null label means it was not added, which makes the change report false.
      return !XCAFDoc_DocumentTool::ShapeTool(document->Main())->AddShape(face, Standard_False).IsNull();
    });
  }

  std::weak_ptr<MTEditorSession> _session;
  std::string _path;
  Unit _unit = Unit::Millimeter;
  STLImportToolPhase _phase = STLImportToolPhase::UnitSelection;
};

// The picture is not drawn while it is placed, so only the opacity it is let go at counts.
class ImageTool : public IMTImageToolController {
public:
  explicit ImageTool(std::shared_ptr<double> finalAlpha) : _finalAlpha(std::move(finalAlpha)) {}

  void SetImageAlpha(double) override {}
  // NaN and infinities leave the last value in place, since clamp would let NaN through; 1.5 is
  // stored as 1.0.
  void SetFinalImageAlpha(double alpha) override {
    if (_finalAlpha && std::isfinite(alpha)) *_finalAlpha = std::clamp(alpha, 0.0, 1.0);
  }

private:
  std::shared_ptr<double> _finalAlpha;
};

// The caller must make sure that at + 3 is within the vector. Bytes 00 00 01 02 give 258. Widening
// before the shift keeps a high first byte out of a signed int's sign bit.
std::uint32_t BigEndian32(const std::vector<std::uint8_t>& bytes, std::size_t at) {
  return (std::uint32_t{bytes[at]} << 24) | (std::uint32_t{bytes[at + 1]} << 16) |
         (std::uint32_t{bytes[at + 2]} << 8) | std::uint32_t{bytes[at + 3]};
}

}  // namespace

// ---- import tools ----

std::shared_ptr<IMTDrawingImportToolController> MakeDrawingImportTool() { return std::make_shared<DrawingImportTool>(); }

std::shared_ptr<IMTSTLImportToolController> MakeSTLImportTool(std::weak_ptr<MTEditorSession> session, std::string path) {
  return std::make_shared<STLImportTool>(std::move(session), std::move(path));
}

std::shared_ptr<IMTImageToolController> MakeImageTool(std::shared_ptr<double> finalAlpha) {
  return std::make_shared<ImageTool>(std::move(finalAlpha));
}

// ---- pictures ----

bool MTDesignPictures::FitsSize(std::int32_t width, std::int32_t height) {
  // With sides up to 16384, an RGBA picture takes at most 1,073,741,824 bytes, so its byte count
  // still fits the 32-bit integers Add casts to.
  return width > 0 && height > 0 && width <= kMaxSide && height <= kMaxSide;
}

// Looks at the header alone, so a size here does not mean the image data can be decoded. The 33
// bytes asked for are 8 of signature and 25 of IHDR: length 4, type 4, data 13, checksum 4.
std::optional<std::pair<std::int32_t, std::int32_t>> MTDesignPictures::PngSize(const std::vector<std::uint8_t>& bytes) {
  static constexpr std::uint8_t kSignature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
  // The signature, then the IHDR chunk: length 13, type, width, height.
  if (bytes.size() < 33 || !std::equal(std::begin(kSignature), std::end(kSignature), bytes.begin())) return std::nullopt;
  if (BigEndian32(bytes, 8) != 13 || bytes[12] != 'I' || bytes[13] != 'H' || bytes[14] != 'D' || bytes[15] != 'R')
    return std::nullopt;
  const std::uint32_t width = BigEndian32(bytes, 16), height = BigEndian32(bytes, 20);
  // Values above INT32_MAX would turn negative in the casts below. The kMaxSide limit is not
  // applied here; that is FitsSize's test.
  if (width == 0 || height == 0 || width > INT32_MAX || height > INT32_MAX) return std::nullopt;
  return std::pair{static_cast<std::int32_t>(width), static_cast<std::int32_t>(height)};
}

// Stores the values as given: matching width and height to the bytes is the caller's part. Empty
// input is turned away before any label is made.
bool MTDesignPictures::Add(const Handle(TDocStd_Document)& document, Kind kind, const std::vector<std::uint8_t>& bytes,
                           std::int32_t width, std::int32_t height, double alpha) {
  if (bytes.empty()) return false;
  const TDF_Label pictures = document->Main().FindChild(kPicturesTag, Standard_True);
  const TDF_Label picture = pictures.NewChild();
  Handle(TColStd_HArray1OfByte) data = new TColStd_HArray1OfByte(0, static_cast<Standard_Integer>(bytes.size()) - 1);
  std::copy(bytes.begin(), bytes.end(), &data->ChangeFirst());
  // Puts the filled array in place of the one Set allocated; Standard_False skips comparing the
  // old and new contents.
  TDataStd_ByteArray::Set(picture, 0, static_cast<Standard_Integer>(bytes.size()) - 1)->ChangeArray(data, Standard_False);
  // A label holds one attribute of each type ID, so kind, size, opacity and bytes can share this
  // label without replacing one another.
  TDataStd_Integer::Set(picture, static_cast<Standard_Integer>(kind));
  Handle(TDataStd_IntegerArray) size = TDataStd_IntegerArray::Set(picture, 0, 1);
  size->SetValue(0, width);
  size->SetValue(1, height);
  TDataStd_Real::Set(picture, std::clamp(alpha, 0.0, 1.0));
  return true;
}

std::vector<double> MTDesignPictures::Alphas(const Handle(TDocStd_Document)& document) {
  std::vector<double> alphas;
  TDF_Label pictures = document->Main().FindChild(kPicturesTag, Standard_False);
  if (pictures.IsNull()) return alphas;
  for (TDF_ChildIterator it(pictures); it.More(); it.Next()) {
    // The same test as in Count, so the list has one entry for each picture counted.
    if (!it.Value().IsAttribute(TDataStd_ByteArray::GetID())) continue;
    Handle(TDataStd_Real) alpha;
    // Pictures stored before opacity was kept are opaque.
    alphas.push_back(it.Value().FindAttribute(TDataStd_Real::GetID(), alpha) ? alpha->Get() : 1.0);
  }
  return alphas;
}

int MTDesignPictures::Count(const Handle(TDocStd_Document)& document) {
  // Standard_False looks the label up without creating it, so counting leaves a document without
  // pictures unchanged.
  TDF_Label pictures = document->Main().FindChild(kPicturesTag, Standard_False);
  if (pictures.IsNull()) return 0;
  int count = 0;
  for (TDF_ChildIterator it(pictures); it.More(); it.Next())
    if (it.Value().IsAttribute(TDataStd_ByteArray::GetID())) ++count;
  return count;
}

void MTDrawingsEditor::GetDrawingID(DrawingIDDelegate answer) {
  // The open drawing is copied now, so the answer reflects the moment of the call and does not
  // need the editor to be alive later. With no drawing open it receives an empty optional.
  if (answer) MTAsyncQueue::RunOnUIThread([answer = std::move(answer), open = _openDrawing] { answer(open); });
}

void MTDrawingsEditor::ForgetDrawingUnlessIn(const std::vector<std::shared_ptr<MTDrawingItem>>& drawings) {
  // An empty list matches nothing, so it also forgets the open drawing.
  if (_openDrawing && std::none_of(drawings.begin(), drawings.end(),
                                   [&](const auto& drawing) { return drawing->GetDrawingID() == *_openDrawing; }))
    _openDrawing.reset();
}

void MTDrawingsEditor::AddImage(std::vector<std::uint8_t> pixels, std::int32_t width, std::int32_t height) {
  const auto session = _session.lock();
  if (!session || !MTDesignPictures::FitsSize(width, height)) return;
  // FitsSize has already ruled out negative sides, so the unsigned casts keep their values. A 2 ×
  // 3 picture must bring exactly 24 bytes.
  if (pixels.size() != std::uint64_t{static_cast<std::uint32_t>(width)} * static_cast<std::uint32_t>(height) * 4u)
    return;
  session->worker->Post([weak = _session, pixels = std::move(pixels), width, height] {
    const auto session = weak.lock();
    if (!session) return;
    session->ChangeAndSave([&](const Handle(TDocStd_Document)& document) {
      return MTDesignPictures::Add(document, MTDesignPictures::Kind::Rgba, pixels, width, height);
    });
    session->FeedDesign();
  });
}

}  // namespace ModelCore
