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
#include "ModelCore/MTDebugLogger.h"
#include "ModelCore/MTEditorSession.h"
#include "Platform/AppModel/CryptographicBuffer.h"

namespace ModelCore {

namespace {

// Below the document's main label, after the tags XCAF uses for itself.
constexpr Standard_Integer kPicturesTag = 100;

// Millimetres per unit: the design keeps its geometry in millimetres.
double MillimetresPer(Unit unit) {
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
  static Handle(Poly_Triangulation) Read(const std::string& path) {
    std::ifstream stream(path, std::ios::binary);
    if (!stream) return {};
    stream.seekg(0, std::ios::end);
    const std::streamoff size = stream.tellg();
    stream.seekg(0);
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
    if (!read || !reader->_finite || reader->_triangles.empty()) return {};
    Handle(Poly_Triangulation) mesh = new Poly_Triangulation(static_cast<Standard_Integer>(reader->_nodes.size()),
                                                             static_cast<Standard_Integer>(reader->_triangles.size()),
                                                             Standard_False);
    for (std::size_t i = 0; i < reader->_nodes.size(); ++i)
      mesh->SetNode(static_cast<Standard_Integer>(i + 1), reader->_nodes[i]);
    for (std::size_t i = 0; i < reader->_triangles.size(); ++i)
      mesh->SetTriangle(static_cast<Standard_Integer>(i + 1), reader->_triangles[i]);
    return mesh;
  }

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

class STLImportTool : public IMTSTLImportToolController, public std::enable_shared_from_this<STLImportTool> {
public:
  STLImportTool(std::weak_ptr<MTEditorSession> session, std::string path)
      : _session(std::move(session)), _path(std::move(path)) {}

  void SetUnit(Unit unit) override { _unit = unit; }

  void AdvanceTool() override {
    const auto session = _session.lock();
    if (!session || _phase != STLImportToolPhase::UnitSelection) return;
    SetPhase(STLImportToolPhase::Importing);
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
      BRep_Builder().MakeFace(face, mesh);
      return !XCAFDoc_DocumentTool::ShapeTool(document->Main())->AddShape(face, Standard_False).IsNull();
    });
  }

  std::weak_ptr<MTEditorSession> _session;
  std::string _path;
  Unit _unit = Unit::Millimeter;
  STLImportToolPhase _phase = STLImportToolPhase::UnitSelection;
};

class ImageTool : public IMTImageToolController {
public:
  void SetImageAlpha(double alpha) override { _alpha = std::clamp(alpha, 0.0, 1.0); }
  void SetFinalImageAlpha(double alpha) override { _alpha = std::clamp(alpha, 0.0, 1.0); }

private:
  double _alpha = 1.0;
};

std::uint32_t BigEndian32(const std::vector<std::uint8_t>& bytes, std::size_t at) {
  return (std::uint32_t{bytes[at]} << 24) | (std::uint32_t{bytes[at + 1]} << 16) |
         (std::uint32_t{bytes[at + 2]} << 8) | std::uint32_t{bytes[at + 3]};
}

bool SizeWithin(std::int32_t width, std::int32_t height) {
  return width > 0 && height > 0 && width <= MTDesignPictures::kMaxSide && height <= MTDesignPictures::kMaxSide;
}

}  // namespace

// ---- pictures ----

std::optional<std::pair<std::int32_t, std::int32_t>> MTDesignPictures::PngSize(const std::vector<std::uint8_t>& bytes) {
  static constexpr std::uint8_t kSignature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
  // The signature, then the IHDR chunk: length 13, type, width, height.
  if (bytes.size() < 33 || !std::equal(std::begin(kSignature), std::end(kSignature), bytes.begin())) return std::nullopt;
  if (BigEndian32(bytes, 8) != 13 || bytes[12] != 'I' || bytes[13] != 'H' || bytes[14] != 'D' || bytes[15] != 'R')
    return std::nullopt;
  const std::uint32_t width = BigEndian32(bytes, 16), height = BigEndian32(bytes, 20);
  if (width == 0 || height == 0 || width > INT32_MAX || height > INT32_MAX) return std::nullopt;
  return std::pair{static_cast<std::int32_t>(width), static_cast<std::int32_t>(height)};
}

bool MTDesignPictures::Add(const Handle(TDocStd_Document)& document, Kind kind, const std::vector<std::uint8_t>& bytes,
                           std::int32_t width, std::int32_t height) {
  if (bytes.empty()) return false;
  const TDF_Label pictures = document->Main().FindChild(kPicturesTag, Standard_True);
  const TDF_Label picture = pictures.NewChild();
  Handle(TColStd_HArray1OfByte) data = new TColStd_HArray1OfByte(0, static_cast<Standard_Integer>(bytes.size()) - 1);
  std::copy(bytes.begin(), bytes.end(), &data->ChangeFirst());
  TDataStd_ByteArray::Set(picture, 0, static_cast<Standard_Integer>(bytes.size()) - 1)->ChangeArray(data, Standard_False);
  TDataStd_Integer::Set(picture, static_cast<Standard_Integer>(kind));
  Handle(TDataStd_IntegerArray) size = TDataStd_IntegerArray::Set(picture, 0, 1);
  size->SetValue(0, width);
  size->SetValue(1, height);
  return true;
}

int MTDesignPictures::Count(const Handle(TDocStd_Document)& document) {
  TDF_Label pictures = document->Main().FindChild(kPicturesTag, Standard_False);
  if (pictures.IsNull()) return 0;
  int count = 0;
  for (TDF_ChildIterator it(pictures); it.More(); it.Next())
    if (it.Value().IsAttribute(TDataStd_ByteArray::GetID())) ++count;
  return count;
}

// ---- tools ----

void MTToolsController::Announce(std::function<void()> raise) {
  if (_announceAtOnce) return raise();
  if (const auto session = _session.lock()) session->worker->Reply(std::move(raise));
}

void MTToolsController::Begin(std::function<void(IToolsHandlerDelegate&)> announce) {
  if (!_session.lock()) return;
  // An import tool takes the main slot from a running modelling tool (its controller is replaced).
  if (_side) EndModellingTool(ToolModality::NonModal);
  _main.reset();
  _endMainWhenStored = false;
  _mainToolActive = true;
  Announce([delegate = _delegate, announce = std::move(announce)] {
    if (const auto handler = delegate.lock()) announce(*handler);
  });
}

void MTToolsController::BeginDrawingImportTool(std::string, std::string) {
  auto tool = std::make_shared<DrawingImportTool>();
  Begin([tool](IToolsHandlerDelegate& delegate) {
    delegate.DidBeginDrawingImportTool(tool);
    tool->StateChanged.Raise(DrawingImportToolState{DrawingImportToolPhase::ImportFailed}, ModalToolActionFlags::None);
  });
}

void MTToolsController::BeginSTLImportTool(std::string path) {
  auto tool = std::make_shared<STLImportTool>(_session, std::move(path));
  Begin([tool](IToolsHandlerDelegate& delegate) { delegate.DidBeginSTLImportTool(tool); });
}

void MTToolsController::BeginImageTool(std::string pngBase64, std::int32_t width, std::int32_t height) {
  std::optional<std::vector<std::uint8_t>> png =
      Korvane::Platform::AppModel::CryptographicBuffer::DecodeFromBase64String(pngBase64);
  const auto size = png ? MTDesignPictures::PngSize(*png) : std::nullopt;
  const bool valid = size && SizeWithin(width, height) && size->first == width && size->second == height;
  auto tool = std::make_shared<ImageTool>();
  _picture.reset();
  if (valid) _picture = PendingPicture{std::move(*png), width, height};
  Begin([tool, valid](IToolsHandlerDelegate& delegate) {
    delegate.DidBeginImageTool(tool);
    tool->StateChanged.Raise(valid ? ImageToolControllerPhase::PresentInstructionsAndSlider
                                   : ImageToolControllerPhase::Dismiss,
                             valid ? ModalToolActionFlags::Done | ModalToolActionFlags::Cancel
                                   : ModalToolActionFlags::None);
  });
}

void MTToolsController::EndMainTool(bool finished) {
  if (!_mainToolActive) return;
  _mainToolActive = false;
  std::optional<PendingPicture> picture = std::exchange(_picture, std::nullopt);
  const auto session = _session.lock();
  if (finished && picture && session) {
    session->worker->Post([weak = _session, picture = std::move(*picture)] {
      const auto session = weak.lock();
      if (!session) return;
      session->ChangeAndSave([&](const Handle(TDocStd_Document)& document) {
        return MTDesignPictures::Add(document, MTDesignPictures::Kind::Png, picture.png, picture.width,
                                     picture.height);
      });
      session->FeedDesign();
    });
  }
  if (const auto delegate = _delegate.lock()) delegate->DidEndMainTool();
  BeginDefaultTool(std::nullopt);
}

// ---- modelling tools ----

namespace {

std::optional<SelectionBasedToolType> FlagOfKind(MTToolKind kind) {
  using T = SelectionBasedToolType;
  switch (kind) {
    case MTToolKind::FaceOffset: return T::FaceOffset;
    case MTToolKind::FilletChamfer: return T::FilletChamfer;
    case MTToolKind::Text: return T::Text;
    case MTToolKind::Align: return T::Align;
    case MTToolKind::Mirror: return T::Mirror;
    case MTToolKind::Pattern: return T::Pattern;
    case MTToolKind::Rotate: return T::Rotate;
    case MTToolKind::Scale: return T::Scale;
    case MTToolKind::Transform: return T::Transform;
    case MTToolKind::Translate: return T::Translate;
    case MTToolKind::BooleanIntersection: return T::Intersect;
    case MTToolKind::BooleanSubtract: return T::Subtract;
    case MTToolKind::BooleanUnion: return T::Union;
    case MTToolKind::Extrude: return T::Extrude;
    case MTToolKind::Loft: return T::Loft;
    case MTToolKind::Offset: return T::EdgeOffset;
    case MTToolKind::Project: return T::Project;
    case MTToolKind::ReplaceFace: return T::ReplaceFace;
    case MTToolKind::Revolve: return T::Revolve;
    case MTToolKind::Shell: return T::Shell;
    case MTToolKind::Split: return T::Split;
    case MTToolKind::Sweep: return T::Sweep;
    case MTToolKind::Visualization: return T::Visualization;
    case MTToolKind::DrawingExport: return T::DrawingExport;
    default: return std::nullopt;
  }
}

// The kinds whose confirmation changes no geometry here: they end as soon as they are confirmed.
bool KeepsStatesOnly(MTToolKind kind) {
  switch (kind) {
    case MTToolKind::ReplaceFace:
    case MTToolKind::HistoryStepTopolPicker:
    case MTToolKind::Visualization:
    case MTToolKind::DrawingExport:
    case MTToolKind::Measure:
    case MTToolKind::Text:
    case MTToolKind::Symmetry:
    case MTToolKind::Trim: return true;
    default: return false;
  }
}

std::string_view KindName(MTToolKind kind) {
  for (const auto& member : Korvane::EnumInfo<MTToolKind>::Members)
    if (member.value == kind) return member.name;
  return "unknown";
}

class MTGroupsTool : public IMTGroupsToolController {
public:
  void ExitIsolation() override {}
};

}  // namespace

void MTToolsController::SetSBIHandlerDelegate(std::weak_ptr<ISBIHandlerDelegate> delegate) {
  _sbiDelegate = std::move(delegate);
  UpdateSelectionBasedTools();
}

void MTToolsController::BeginDefaultTool(std::optional<SketchPen> pen) {
  if (!_session.lock()) return;
  if (_side) EndModellingTool(ToolModality::NonModal);
  if (_main && _main->Request().Kind == MTToolKind::Default && !_mainToolActive) {
    if (const auto tool = std::dynamic_pointer_cast<IMTDefaultToolController>(_main); tool && pen) tool->SwitchPenTo(pen);
    return;
  }
  StartRun({MTToolKind::Default});
  if (pen)
    if (const auto tool = std::dynamic_pointer_cast<IMTDefaultToolController>(_main)) tool->SwitchPenTo(pen);
}

void MTToolsController::BeginDrawingExportTool(std::optional<CommandOpenFrom>) {
  BeginTool({MTToolKind::DrawingExport}, std::nullopt);
}

void MTToolsController::BeginTool(const MTToolRequest& request, std::optional<MTCommandContext>) {
  if (!_session.lock()) return;
  MTToolRequest begun = request;
  const bool underDefault = _main && _main->Request().Kind == MTToolKind::Default && !_mainToolActive;
  if (const auto flag = FlagOfKind(request.Kind); flag && underDefault && request.Modality == ToolModality::Modal &&
                                                   (SelectionBasedToolsFor(_selection).PrimarySideTools & *flag) == *flag)
    begun.Modality = ToolModality::NonModal;
  if (begun.Modality == ToolModality::NonModal && !underDefault) begun.Modality = ToolModality::Modal;
  StartRun(begun);
}

void MTToolsController::StartRun(const MTToolRequest& request) {
  MTStartedTool started = StartTool(request, weak_from_this());
  if (request.Modality == ToolModality::NonModal) {
    _side = started.Run;
    _endSideWhenStored = false;
  } else {
    // The new main tool replaces the running one (its controller is replaced too) and any side tool.
    if (_side) EndModellingTool(ToolModality::NonModal);
    _mainToolActive = false;
    _picture.reset();
    _main = started.Run;
    _endMainWhenStored = false;
  }
  if (request.Kind != MTToolKind::Default) started.Run->SetSelection(_selection);
  Announce([delegate = _delegate, announce = std::move(started.Announce)] {
    if (const auto handler = delegate.lock()) announce(*handler);
  });
  UpdateSelectionBasedTools();
}

std::shared_ptr<IMTGroupsToolController> MTToolsController::MakeGroupsTool() {
  return std::make_shared<MTGroupsTool>();
}

void MTToolsController::Confirm(MTToolRun& tool) {
  const std::shared_ptr<MTToolRun> run = tool.shared_from_this();
  std::function<void(bool)> stored = [weakSelf = weak_from_this(), weakRun = std::weak_ptr<MTToolRun>(run)](bool ok) {
    const auto self = weakSelf.lock();
    const auto run = weakRun.lock();
    if (!self || !run) return;
    const bool main = run == self->_main;
    if (!main && run != self->_side) return;  // dismissed meanwhile: the result is dropped
    if (!ok) {
      if (main) self->_endMainWhenStored = false;
      else self->_endSideWhenStored = false;
      run->ConfirmFailed();
      return;
    }
    run->SetStored();
    if (main ? self->_endMainWhenStored : self->_endSideWhenStored)
      self->EndModellingTool(main ? ToolModality::Modal : ToolModality::NonModal);
    else
      run->Changed();
  };
#if KORVANE_INTERNAL_BUILD
  if (std::exchange(_failNext, false)) return stored(false);
  if (_holdResults) {
    stored = [weakSelf = weak_from_this(), inner = std::move(stored)](bool ok) {
      if (const auto alive = weakSelf.lock(); alive && alive->_holdResults)
        alive->_heldResults.push_back([inner, ok] { inner(ok); });
      else
        inner(ok);
    };
  }
#endif
  if (KeepsStatesOnly(run->Request().Kind)) return stored(true);
  if (!_operation) {
    MTDebugLogger::Logger()->info("tools: no operation computes the {} tool's result; nothing changes",
                                  KindName(run->Request().Kind));
    return stored(false);
  }
  _operation(run->Commit(), std::move(stored));
}

#if KORVANE_INTERNAL_BUILD
void MTToolsController::HoldResultsForTesting(bool hold) {
  _holdResults = hold;
  if (hold) return;
  for (auto& deliver : std::exchange(_heldResults, {})) deliver();
}
#endif

void MTToolsController::EndModellingTool(ToolModality modality) {
  const auto delegate = _delegate.lock();
  if (modality == ToolModality::NonModal) {
    if (!_side) return;
    _side.reset();
    _endSideWhenStored = false;
    if (delegate) delegate->DidEndSideTool();
  } else {
    if (!_main) return;
    _main.reset();
    _endMainWhenStored = false;
    if (delegate) delegate->DidEndMainTool();
    BeginDefaultTool(std::nullopt);
  }
  UpdateSelectionBasedTools();
}

void MTToolsController::FinishToolBasedOnModality(ToolModality modality) {
  if (modality == ToolModality::Modal && _mainToolActive) return EndMainTool(true);
  const std::shared_ptr<MTToolRun> run = modality == ToolModality::Modal ? _main : _side;
  if (!run || run->Request().Kind == MTToolKind::Default) return;
  if (run->Stored()) return EndModellingTool(modality);
  bool& endWhenStored = modality == ToolModality::Modal ? _endMainWhenStored : _endSideWhenStored;
  endWhenStored = true;
  if (!run->Finish()) {
    endWhenStored = false;
    MTDebugLogger::Logger()->info("tools: the {} tool cannot be finished before its picks are made",
                                  KindName(run->Request().Kind));
  }
}

void MTToolsController::DismissToolBasedOnModality(ToolModality modality) {
  if (modality == ToolModality::Modal && _mainToolActive) return EndMainTool(false);
  const std::shared_ptr<MTToolRun> run = modality == ToolModality::Modal ? _main : _side;
  if (!run || run->Request().Kind == MTToolKind::Default) return;
  EndModellingTool(modality);
}

void MTToolsController::CloseTools() {
  const auto delegate = _delegate.lock();
  if (_side) {
    _side.reset();
    if (delegate) delegate->DidEndSideTool();
  }
  if (_mainToolActive) {
    _mainToolActive = false;
    _picture.reset();
    if (delegate) delegate->DidEndMainTool();
  } else if (_main) {
    _main.reset();
    if (delegate) delegate->DidEndMainTool();
  }
  _endMainWhenStored = _endSideWhenStored = false;
}

void MTToolsController::SelectionChanged(std::vector<MTToolPick> selection) {
  if (selection == _selection) return;
  _selection = std::move(selection);
  if (_side) _side->SetSelection(_selection);
  else if (_main && !_mainToolActive) _main->SetSelection(_selection);
  UpdateSelectionBasedTools();
}

bool MTToolsController::UpdateSelectedAnnotation(double value) {
  const std::shared_ptr<MTToolRun> run = _side ? _side : (_mainToolActive ? nullptr : _main);
  if (!run || !run->SetValue(value)) return false;
  if (run == _side)
    if (const auto delegate = _delegate.lock()) delegate->NotifyUIOfToolChangesMade(true);
  return true;
}

void MTToolsController::ReturnPressed() {
  if (const auto delegate = _uiDelegate.lock()) return delegate->DidHitReturn();
  FinishToolBasedOnModality(_side ? ToolModality::NonModal : ToolModality::Modal);
}

void MTToolsController::EscapePressed() {
  if (const auto delegate = _uiDelegate.lock()) return delegate->DidHitEscape();
  DismissToolBasedOnModality(_side ? ToolModality::NonModal : ToolModality::Modal);
}

std::vector<MTPickKind> MTToolsController::PickKinds() const {
  if (_side) return _side->PickKinds();
  if (_main && !_mainToolActive) return _main->PickKinds();
  return {};
}

void MTToolsController::UpdateSelectionBasedTools() {
  if (!_sbiDelegate.lock()) return;
  const bool underDefault = _main && _main->Request().Kind == MTToolKind::Default && !_mainToolActive;
  SelectionBasedTools tools = underDefault ? SelectionBasedToolsFor(_selection) : SelectionBasedTools{};
  ActiveTools active;
  if (_main && !underDefault) active.ActiveMainTool = FlagOfKind(_main->Request().Kind);
  if (_side) active.ActiveSideTool = FlagOfKind(_side->Request().Kind);
  Announce([delegate = _sbiDelegate, tools, active] {
    if (const auto handler = delegate.lock()) handler->UpdateSelectionBasedAndActiveTools(tools, active);
  });
}

void MTDrawingsEditor::AddImage(std::vector<std::uint8_t> pixels, std::int32_t width, std::int32_t height) {
  const auto session = _session.lock();
  if (!session || !SizeWithin(width, height)) return;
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
