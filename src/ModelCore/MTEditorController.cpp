#include "ModelCore/MTEditorController.h"

#include "ModelCore/MTDesignDrawings.h"
#include "ModelCore/MTDesignItems.h"

#include <stdlib.h>

#include <cmath>
#include <fstream>
#include <optional>
#include <system_error>

#include <Message_ProgressIndicator.hxx>
#include <Message_ProgressScope.hxx>
#include <TDF_ChildIterator.hxx>
#include <TDF_LabelSequence.hxx>
#include <TDataStd_DataMapOfStringString.hxx>
#include <TDataStd_Name.hxx>
#include <TDataStd_NamedData.hxx>
#include <XCAFDoc_DocumentTool.hxx>
#include <XCAFDoc_Editor.hxx>
#include <XCAFDoc_ShapeTool.hxx>

#include "CadReading/CadFormat.h"
#include "Core/Memory.h"
#include "CadReading/Guarded.h"
#include "CadReading/XcafReaders.h"
#include "ModelCore/Export/MTExportWriter.h"
#include "ModelCore/MTAssemblyReader.h"
#include "ModelCore/MTAssemblyRequest.h"
#include "ModelCore/MTDebugLogger.h"
#include "ModelCore/Localization.h"
#include "ModelCore/MTHelperProcess.h"
#include "ModelCore/MTDesignDocument.h"
#include "ModelCore/MTEditorSession.h"
#include "ModelCore/MTImportTools.h"
#include "ModelCore/MTToolsController.h"
#include "ModelCore/Sketch/MTSketchEditor.h"
#include "Platform/AppModel/ApplicationData.h"

namespace ModelCore {

namespace {

namespace fs = std::filesystem;

// The prepare's text when the reader itself fails.
std::string AssemblyReadFailure() { return Localization::LocalizedString("AssemblyLoader.Error.notAnAssembly"); }

ProgressIndicatorState Working(ProgressIndicatorPhase phase, std::int32_t total = 0, std::int32_t current = 0) {
  return {ProgressIndicatorStatus::Working, phase, total, current, std::nullopt};
}

ProgressIndicatorState Completed() { return {ProgressIndicatorStatus::Completed, {}, 0, 0, std::nullopt}; }

ProgressIndicatorState Failed(std::optional<CompatibilityError> compatibility = std::nullopt) {
  return {ProgressIndicatorStatus::Failed, {}, 0, 0, compatibility};
}

std::optional<CompatibilityError> ToCompatibilityError(ProjectCompatibility compatibility) {
  switch (compatibility) {
    case ProjectCompatibility::OlderThanSupported: return CompatibilityError::OlderThanSupported;
    case ProjectCompatibility::NewerThanSupported: return CompatibilityError::NewerThanSupported;
    case ProjectCompatibility::UnsupportedBeta: return CompatibilityError::UnsupportedBeta;
    default: return std::nullopt;
  }
}

// Counts OpenCASCADE's progress in hundredths; reports a count only when it changes.
class CountingProgress : public Message_ProgressIndicator {
  DEFINE_STANDARD_RTTI_INLINE(CountingProgress, Message_ProgressIndicator)

public:
  explicit CountingProgress(std::function<void(std::int32_t current)> report) : _report(std::move(report)) {}

  void Show(const Message_ProgressScope&, const Standard_Boolean) override {
    const auto current = static_cast<std::int32_t>(std::lround(std::clamp(GetPosition(), 0.0, 1.0) * kTotal));
    if (current == _last) return;
    _last = current;
    _report(current);
  }

  static constexpr std::int32_t kTotal = 100;
  std::int32_t Last() const { return _last; }

private:
  std::function<void(std::int32_t)> _report;
  std::int32_t _last = -1;
};

// What reading a design or model file came to: the document, or the failure to report.
struct ReadModel {
  Handle(TDocStd_Document) document;
  std::optional<CompatibilityError> compatibility;
};

// Reads a design file under the compatibility of `mode`, through the design reader.
ReadModel ReadDesign(MTHelperProcess& helpers, const fs::path& file, ProjectMode mode,
                     const Message_ProgressRange& progress) {
  ReadModel model;
  ProjectCompatibility compatibility = ProjectCompatibility::Compatible;
  const DesignReadResult read = MTDesignDocument::ReadChecked(
      helpers, file,
      [&](std::int64_t rawVersion) {
        compatibility = MTProjectVersion::GetCompatibilityWithRawProjectVersion(rawVersion, mode);
        return compatibility == ProjectCompatibility::Compatible;
      },
      progress);
  if (read.status == DesignReadStatus::Done) model.document = read.document;
  model.compatibility = ToCompatibilityError(compatibility);
  return model;
}

std::string Head(const fs::path& file) {
  std::ifstream stream(file, std::ios::binary);
  std::string head(CadReading::kFormatHeadSize, '\0');
  stream.read(head.data(), static_cast<std::streamsize>(head.size()));
  head.resize(stream ? head.size() : static_cast<std::size_t>(std::max<std::streamsize>(stream.gcount(), 0)));
  return head;
}

bool HasFreeShapes(const Handle(TDocStd_Document)& doc) {
  TDF_LabelSequence shapes;
  XCAFDoc_DocumentTool::ShapeTool(doc->Main())->GetFreeShapes(shapes);
  return !shapes.IsEmpty();
}

// Adds the free shapes of `source`, with their names, colours and layers, to `target`.
bool Merge(const Handle(TDocStd_Document)& source, const Handle(TDocStd_Document)& target) {
  TDF_LabelSequence shapes;
  XCAFDoc_DocumentTool::ShapeTool(source->Main())->GetFreeShapes(shapes);
  if (shapes.IsEmpty()) return false;
  return XCAFDoc_Editor::Extract(shapes, target->Main(), Standard_True);
}

// The converter gives every named part and body its name twice: as the label's name and as a
// bridged attribute for the modelling kernel. The bridged attribute's name is the one kept; the
// bridged attributes themselves go, so that a design holds what OpenCASCADE's readers give.
void TakeBridgedAttributes(const Handle(TDocStd_Document)& doc) {
  static const TCollection_ExtendedString kPrefix("H3DX_BRIDGE_");
  static const TCollection_ExtendedString kPartName("H3DX_BRIDGE_PART_NAME");
  for (TDF_ChildIterator it(doc->Main(), Standard_True); it.More(); it.Next()) {
    const TDF_Label label = it.Value();
    Handle(TDataStd_NamedData) data;
    if (!label.FindAttribute(TDataStd_NamedData::GetID(), data)) continue;
    data->LoadDeferredData();
    if (!data->HasStrings()) continue;
    TDataStd_DataMapOfStringString kept;
    for (TDataStd_DataMapIteratorOfDataMapOfStringString entry(data->GetStringsContainer()); entry.More();
         entry.Next()) {
      if (entry.Key().Search(kPrefix) != 1) {
        kept.Bind(entry.Key(), entry.Value());
      } else if (entry.Key() == kPartName) {
        TDataStd_Name::Set(label, entry.Value());
      }
    }
    if (kept.IsEmpty() && !data->HasIntegers() && !data->HasReals() && !data->HasBytes() &&
        !data->HasArraysOfIntegers() && !data->HasArraysOfReals()) {
      label.ForgetAttribute(data);
    } else {
      data->ChangeStrings(kept);
    }
  }
}

// The assembly reader's prepared record for `record`; none when it fails, crashes or cannot be
// started. The link texts are ours to give.
std::optional<MTAssemblyImport> PrepareApart(MTHelperProcess& helpers, const MTAssemblyImport& record) {
  const MTHelperFolder folder;
  if (folder.Path().empty()) return std::nullopt;
  const fs::path request = folder.Path() / "request.json";
  const fs::path answer = folder.Path() / "prepared.json";
  if (!MTAssemblyRequest::WriteFile(request, record) || !helpers.ReadAssembly("-prepare", request, answer).Succeeded())
    return std::nullopt;
  std::optional<MTAssemblyImport> prepared = MTAssemblyRequest::ReadFile(answer);
  if (prepared && prepared->XRefs)
    for (const auto& reference : *prepared->XRefs)
      if (reference->Link) reference->Link->ErrorMessage = MTAssemblyReader::LinkErrorMessage(reference->Link->Error);
  return prepared;
}

// The assembly with its chosen parts as the assembly reader reads it; null when it fails, crashes
// or cannot be started.
Handle(TDocStd_Document) ImportApart(MTHelperProcess& helpers, const MTAssemblyImport& record) {
  const MTHelperFolder folder;
  if (folder.Path().empty()) return {};
  const fs::path request = folder.Path() / "request.json";
  const fs::path answer = folder.Path() / "assembly.xbf";
  if (!MTAssemblyRequest::WriteFile(request, record) || !helpers.ReadAssembly("-import", request, answer).Succeeded())
    return {};
  return MTDesignDocument::ReadXcafFile(answer);
}

// Worker thread: the open design's drawings as the list shows them.
IMTDrawingItemsHandler::DrawingItems DrawingItemsOf(const std::optional<MTOpenDesign>& design) {
  IMTDrawingItemsHandler::DrawingItems items;
  if (!design) return items;
  for (const MTDrawingRecord& record : MTDesignDrawings::Of(design->document)) {
    const auto light = MTDesignDrawings::ThumbnailPath(design->projectFolder, record.PersistentId, false);
    const auto dark = MTDesignDrawings::ThumbnailPath(design->projectFolder, record.PersistentId, true);
    items.push_back(std::make_shared<MTDrawingItem>(MTDrawingID{record.Tag, record.PersistentId}, record.Title,
                                                    light.string(), dark.string()));
  }
  return items;
}

// One change of the drawings on the worker, then the list is told.
void PostDrawingsChange(const std::shared_ptr<MTEditorSession>& session,
                        std::function<bool(const Handle(TDocStd_Document)&)> change) {
  session->worker->Post([weak = std::weak_ptr<MTEditorSession>(session), change = std::move(change)] {
    const auto open = weak.lock();
    if (!open) return;
    open->ChangeAndSave(change);
    open->FeedDesign();
  });
}

// The design's unit, notations and grid lock, as integers on the document's main label; what is
// missing or out of range reads as the default.
constexpr const char* kDesignUnitKey = "korvane.design.unit";
constexpr const char* kDesignImperialFormatKey = "korvane.design.imperialFormat";
constexpr const char* kDesignDegreeFormatKey = "korvane.design.degreeFormat";
constexpr const char* kDesignGridLockedKey = "korvane.design.gridLocked";

MTDesignUnits ReadDesignUnits(const Handle(TDocStd_Document)& document) {
  MTDesignUnits units;
  Handle(TDataStd_NamedData) data;
  if (document.IsNull() || !document->Main().FindAttribute(TDataStd_NamedData::GetID(), data)) return units;
  data->LoadDeferredData();
  auto read = [&](const char* key, int low, int high, int fallback) {
    const TCollection_ExtendedString name(key);
    if (!data->HasInteger(name)) return fallback;
    const int value = data->GetInteger(name);
    return value < low || value > high ? fallback : value;
  };
  const MTDesignUnits fallback;
  units.unit = static_cast<Unit>(read(kDesignUnitKey, 0, 4, static_cast<int>(fallback.unit)));
  units.imperialFormat = static_cast<ImperialFormatType>(read(kDesignImperialFormatKey, 0, 2, static_cast<int>(fallback.imperialFormat)));
  units.degreeFormat = static_cast<DegreeFormatType>(read(kDesignDegreeFormatKey, 0, 1, static_cast<int>(fallback.degreeFormat)));
  units.gridLocked = read(kDesignGridLockedKey, 0, 1, fallback.gridLocked ? 1 : 0) == 1;
  return units;
}

// Outside the undo history: choosing a unit is no modelling step.
void WriteDesignUnits(const Handle(TDocStd_Document)& document, const MTDesignUnits& units) {
  Handle(TDataStd_NamedData) data = TDataStd_NamedData::Set(document->Main());
  data->SetInteger(kDesignUnitKey, static_cast<int>(units.unit));
  data->SetInteger(kDesignImperialFormatKey, static_cast<int>(units.imperialFormat));
  data->SetInteger(kDesignDegreeFormatKey, static_cast<int>(units.degreeFormat));
  data->SetInteger(kDesignGridLockedKey, units.gridLocked ? 1 : 0);
}

}  // namespace

// ---- jobs on the worker ----

class MTEditorJobs {
public:
  MTEditorJobs(MTEditorSession& session, MTHelperProcess& helpers,
               std::function<void(const ProgressIndicatorState&)> report)
      : _session(session), _helpers(helpers), _report(std::move(report)) {}

  ProgressIndicatorState Open(const fs::path& projectFolder, ProjectMode mode) {
    _session.CloseDesign();
    _report(Working(ProgressIndicatorPhase::Load_ReadingWorkspaceObjects));
    ReadModel read = ReadDesign(_helpers, projectFolder / MTProjectVersion::kDocumentFileName, mode,
                                Counted(ProgressIndicatorPhase::Load_ReadingWorkspaceObjects));
    if (read.document.IsNull()) return Failed(read.compatibility);
    _session.OpenDesign(MTOpenDesign{read.document, projectFolder, mode});
    return Completed();
  }

  ProgressIndicatorState Convert(const fs::path& projectFolder, const fs::path& workspaceFile, ProjectMode mode) {
    _session.CloseDesign();
    _report(Working(ProgressIndicatorPhase::Load_ConvertingWorkspaceObjects));
    ReadModel read = ReadDesign(_helpers, workspaceFile, mode, Counted(ProgressIndicatorPhase::Load_ConvertingWorkspaceObjects));
    if (read.document.IsNull()) return Failed(read.compatibility);
    std::error_code error;
    fs::create_directories(projectFolder, error);
    _session.OpenDesign(MTOpenDesign{read.document, projectFolder, mode});
    if (error || !_session.Save()) {
      _session.CloseDesign();
      return Failed();
    }
    // The legacy file stays, under a name no open converts again; were it left, a later open
    // would convert it over the edits made since.
    fs::path kept = workspaceFile;
    kept += MTEditorController::kConvertedWorkspaceSuffix;
    fs::rename(workspaceFile, kept, error);
    if (error) {
      fs::remove(_session.DocumentPath(), error);
      _session.CloseDesign();
      return Failed();
    }
    return Completed();
  }

  bool Create(const fs::path& projectFolder, ProjectMode mode) {
    _session.CloseDesign();
    std::error_code error;
    fs::create_directories(projectFolder, error);
    if (error) return false;
    _session.OpenDesign(MTOpenDesign{CadReading::NewXcafDocument(), projectFolder, mode});
    if (_session.Save()) return true;
    _session.CloseDesign();
    return false;
  }

  ProgressIndicatorState CreateByImporting(const fs::path& projectFolder, const fs::path& copy, ProjectMode mode) {
    _session.CloseDesign();
    _report(Working(ProgressIndicatorPhase::Import_1_ProcessingSourceFile));
    Handle(TDocStd_Document) document;
    const std::optional<CompatibilityError> compatibility = ReadModelInto(copy, mode, document);
    if (document.IsNull()) return Failed(compatibility);
    std::error_code error;
    fs::create_directories(projectFolder, error);
    _session.OpenDesign(MTOpenDesign{document, projectFolder, mode});
    if (error || !_session.Save()) {
      _session.CloseDesign();
      return Failed();
    }
    return Completed();
  }

  ProgressIndicatorState ImportIntoOpen(const fs::path& copy) {
    if (!_session.design) return Failed();
    _report(Working(ProgressIndicatorPhase::Import_1_ProcessingSourceFile));
    std::optional<CompatibilityError> compatibility;
    const bool imported = _session.ChangeAndSave([&](const Handle(TDocStd_Document)& open) {
      Handle(TDocStd_Document) target = open;
      compatibility = ReadModelInto(copy, _session.design->mode, target);
      return !target.IsNull();
    });
    return imported ? Completed() : Failed(compatibility);
  }

private:
  // Reads the model in a file, by its content, into `target`; a null target becomes a new
  // document. STEP and IGES go through the converter, in a process of its own, as XCAF documents;
  // a design file or an XCAF document of the converter's is read whole. Its shapes are added to a
  // target given. On failure `target` is null and the answer is the compatibility error of a
  // design file newer or older than this build, if that was the cause; a target given may then
  // hold part of the model, and the caller drops it.
  std::optional<CompatibilityError> ReadModelInto(const fs::path& file, ProjectMode mode,
                                                  Handle(TDocStd_Document)& target) {
    const std::string head = Head(file);
    ReadModel read;
    if (CadReading::DetectFormat(head) != CadReading::CadFormat::Unknown) {
      read.document = Convert(file);
    } else if (MTDesignDocument::HasDesignHeader(head)) {
      read = ReadDesign(_helpers, file, mode, Message_ProgressRange());
    } else if (head.starts_with("BINFILE") || head.starts_with("<?xml")) {
      read.document = MTDesignDocument::ReadXcafFileChecked(_helpers, file);
      if (!read.document.IsNull()) TakeBridgedAttributes(read.document);
    }
    if (!read.document.IsNull() && !HasFreeShapes(read.document)) {
      CadReading::CloseDocument(read.document);
      read.document.Nullify();
    }
    if (read.document.IsNull()) {
      target.Nullify();
      return read.compatibility;
    }
    if (target.IsNull()) {
      target = read.document;
      return std::nullopt;
    }
    const bool merged = Merge(read.document, target);
    CadReading::CloseDocument(read.document);
    if (!merged) target.Nullify();
    return std::nullopt;
  }

  // A STEP or IGES file as the converter writes it for the modelling kernel, read back; null when
  // the converter fails, crashes or writes nothing. Reading the converter's document counts as
  // the transfer into the kernel.
  Handle(TDocStd_Document) Convert(const fs::path& file) {
    const MTHelperFolder folder;
    if (folder.Path().empty()) return {};
    const fs::path converted = folder.Path() / "model.x_b";
    const MTKernelErrorCode error = _helpers.Convert(file, converted).ConverterError();
    if (error != MTKernelErrorCode::NoError) {
      MTDebugLogger::Logger()->info("the converter failed with error {}", static_cast<std::int32_t>(error));
      return {};
    }
    constexpr ProgressIndicatorPhase kPhase = ProgressIndicatorPhase::Import_2_TransferringToPK;
    const Handle(TDocStd_Document) document = ReadConverted(converted, Counted(kPhase));
    // The reader need not count its last step.
    if (!document.IsNull() && _indicator->Last() != CountingProgress::kTotal)
      _report(Working(kPhase, CountingProgress::kTotal, CountingProgress::kTotal));
    return document;
  }

  static Handle(TDocStd_Document) ReadConverted(const fs::path& file, const Message_ProgressRange& progress) {
    const Handle(TDocStd_Document) document = MTDesignDocument::ReadXcafFile(file, progress);
    if (!document.IsNull()) TakeBridgedAttributes(document);
    return document;
  }

  // A progress range whose counts are reported as Working states of `phase`. The indicator lives
  // until the next call or the end of the job.
  Message_ProgressRange Counted(ProgressIndicatorPhase phase) {
    _indicator = new CountingProgress([this, phase](std::int32_t current) {
      _report(Working(phase, CountingProgress::kTotal, current));
    });
    return _indicator->Start();
  }

  MTEditorSession& _session;
  MTHelperProcess& _helpers;
  std::function<void(const ProgressIndicatorState&)> _report;
  Handle(CountingProgress) _indicator;
};

// ---- the controller ----

MTEditorController::MTEditorController(std::shared_ptr<Korvane::IDispatcher> ui)
    : _session(std::make_shared<MTEditorSession>(std::move(ui))),
      _helpers(_session->helpers),
      _tools(std::make_shared<MTToolsController>(_session)),
      _drawings(std::make_shared<MTDrawingsEditor>(_session)),
      _sketches(std::make_shared<MTSketchEditor>(_session)) {
  InitEditorSide();
  _modelEditor->RestoreUIState();
  _modelEditor->SetDesignCameraKeeper([this](const MTCameraState& camera) { KeepDesignCamera(camera); });
  // The model tree and the drawings list follow the design as the drawing does.
  _session->worker->Post([this, editor = std::weak_ptr<MTModelEditor>(_modelEditor),
                          drawingsEditor = std::weak_ptr<MTDrawingsEditor>(_drawings)] {
    _session->SetItemsFeed([session = std::weak_ptr<MTEditorSession>(_session), editor, drawingsEditor,
                            checks = std::make_shared<MTBodyChecks>()](
                               const Handle(TDocStd_Document)& document) -> std::function<void()> {
      const auto open = session.lock();
      return [editor, drawingsEditor, records = ItemsOfDocument(document, checks.get()),
              drawings = open ? DrawingItemsOf(open->design) : IMTDrawingItemsHandler::DrawingItems()]() mutable {
        auto modelEditor = editor.lock();
        if (!modelEditor) return;
        modelEditor->SetDesignItems(std::move(records));
        if (auto shown = drawingsEditor.lock()) shown->ForgetDrawingUnlessIn(drawings);
        modelEditor->DesignDrawings()->SetDrawings(std::move(drawings));
      };
    });
  });
  // What helpers of a killed run left in the temporary folder goes at the next start.
  _session->worker->Post([temporary = Korvane::Platform::AppModel::ApplicationData::Current()->TemporaryFolder()] {
    MTHelperProcess::RemoveFoldersOfEndedProcesses(temporary);
  });
}

MTEditorController::~MTEditorController() {
  // The model editor may outlive the controller; its selection is measured here no more.
  _modelEditor->SetSelectionMeasurer(nullptr);
  _modelEditor->SetDesignCameraKeeper(nullptr);
  _modelEditor->OnboardingHandler()->SetDesignSource(nullptr);
  // A helper under way (a conversion, an assembly read) ends with the controller, not after it.
  _helpers->Cancel();
  _session->worker->Stop();
}

bool MTEditorController::Shutdown(std::chrono::milliseconds patience) {
  _helpers->Cancel();
  return _session->worker->StopWithin(patience);
}

void MTEditorController::CancelLoading() { _helpers->CancelRunning(); }

void MTEditorController::Report(const ProgressIndicatorState& state) {
  _session->worker->Reply([this, state] { ProjectLoadingProgressChanged.Raise(state); });
}

void MTEditorController::PostLoad(std::function<ProgressIndicatorState(MTEditorJobs&)> body) {
  const bool parallel = _modelEditor->IsKernelPreferenceEnabled(Preference::MultiThreadedTessellation);
  _session->worker->Post([this, body = std::move(body), parallel] {
    MTEditorJobs jobs(*_session, *_helpers, [this](const ProgressIndicatorState& state) { Report(state); });
    // An exception is the load's failure; the outcome is reported once either way.
    const ProgressIndicatorState outcome = CadReading::Guarded(Failed(), [&] { return body(jobs); });
    if (outcome.status == ProgressIndicatorStatus::Completed)
      _session->worker->Reply([this, units = OpenedDesignUnits()] {
        _modelEditor->ApplyDesignUnits(units);
        WorkspaceLoaded.Raise();
      });
    else
      _session->FeedDesign();  // a failed load may have closed the design or read it again
    Report(outcome);
    // A loaded design is shown in the model editor, meshed: the meshing starts now, not once the
    // UI thread has heard of the load and asked for the model editor, which then finds it done.
    if (outcome.status == ProgressIndicatorStatus::Completed && _session->design)
      if (CadReading::Guarded(0, [&] { return MeshBodies(parallel); }) > 0) _session->DesignChanged();
    // What the read freed goes back to the system behind the jobs queued by now (the editor's
    // request for the design, as a rule), not ahead of them.
    _session->worker->Post([] { Korvane::ReturnFreedMemoryToTheSystem(); });
    // The design reader for the next open starts behind them too.
    _session->worker->Post([helpers = _helpers] { helpers->StartWantedAhead(); });
  });
}

void MTEditorController::OpenProject(fs::path projectFolder, ProjectMode mode) {
  PostLoad([this, projectFolder = std::move(projectFolder), mode](MTEditorJobs& jobs) {
    const ProgressIndicatorState outcome = jobs.Open(projectFolder, mode);
    if (outcome.status == ProgressIndicatorStatus::Completed) DesignCameraOpened(projectFolder);
    return outcome;
  });
}

void MTEditorController::CreateProjectFromWorkspaceFile(fs::path projectFolder, fs::path workspaceFile,
                                                        ProjectMode mode) {
  PostLoad([this, projectFolder = std::move(projectFolder), workspaceFile = std::move(workspaceFile),
            mode](MTEditorJobs& jobs) {
    const ProgressIndicatorState outcome = jobs.Convert(projectFolder, workspaceFile, mode);
    if (outcome.status == ProgressIndicatorStatus::Completed) DesignCameraOpened(std::nullopt);
    return outcome;
  });
}

void MTEditorController::CreateProject(fs::path projectFolder, ProjectMode mode) {
  _session->worker->Post([this, projectFolder = std::move(projectFolder), mode] {
    MTEditorJobs jobs(*_session, *_helpers, [this](const ProgressIndicatorState& state) { Report(state); });
    if (CadReading::Guarded(false, [&] { return jobs.Create(projectFolder, mode); })) {
      DesignCameraOpened(std::nullopt);
      _session->worker->Reply([this, units = OpenedDesignUnits()] {
        _modelEditor->ApplyDesignUnits(units);
        WorkspaceLoaded.Raise();
        NewWorkspaceCreated.Raise();
      });
    } else {
      _session->FeedDesign();
      Report(Failed());
    }
  });
}

void MTEditorController::CreateProjectByImportingFile(fs::path projectFolder, fs::path copyPath, std::string,
                                                      ProjectMode mode) {
  PostLoad([this, projectFolder = std::move(projectFolder), copyPath = std::move(copyPath), mode](MTEditorJobs& jobs) {
    const ProgressIndicatorState outcome = jobs.CreateByImporting(projectFolder, copyPath, mode);
    if (outcome.status == ProgressIndicatorStatus::Completed) DesignCameraOpened(std::nullopt);
    return outcome;
  });
}

void MTEditorController::ImportIntoCurrentProject(fs::path copyPath, std::string) {
  PostLoad([copyPath = std::move(copyPath)](MTEditorJobs& jobs) { return jobs.ImportIntoOpen(copyPath); });
}

void MTEditorController::PrepareAssembly(std::shared_ptr<MTAssemblyImport> assembly, PrepareAssemblyCompletedDelegate completed) {
  // The worker reads a copy; the caller's record stays the UI thread's.
  auto record = assembly ? std::make_shared<MTAssemblyImport>(assembly->Clone()) : nullptr;
  _session->worker->Post([this, record = std::move(record), completed = std::move(completed)] {
    MTAssemblyReader::PrepareResult result{nullptr, AssemblyReadFailure()};
    if (record) {
      const auto prepared = CadReading::Guarded(std::optional<MTAssemblyImport>(),
                                                [&] { return PrepareApart(*_helpers, *record); });
      if (prepared) result = {std::make_shared<MTAssemblyImport>(*prepared), {}};
    }
    _session->worker->Reply([completed, result = std::move(result)] {
      if (completed) completed(result.Prepared, result.ErrorText);
    });
  });
}

void MTEditorController::ImportAssemblyIntoCurrentWorkspace(std::shared_ptr<MTAssemblyImport> assembly) {
  auto record = assembly ? std::make_shared<MTAssemblyImport>(assembly->Clone()) : nullptr;
  PostLoad([this, record = std::move(record)](MTEditorJobs&) {
    if (!record || !_session->design) return Failed();
    Report(Working(ProgressIndicatorPhase::Import_1_ProcessingSourceFile));
    const Handle(TDocStd_Document) parts = ImportApart(*_helpers, *record);
    if (parts.IsNull()) return Failed();
    const bool imported = _session->ChangeAndSave(
        [&](const Handle(TDocStd_Document)& document) { return HasFreeShapes(parts) && Merge(parts, document); });
    CadReading::CloseDocument(parts);
    return imported ? Completed() : Failed();
  });
}

void MTEditorController::DuplicateDrawing(const MTDrawingID& drawing, DrawingDuplicatedDelegate duplicated) {
  _session->worker->Post([this, id = drawing.PersistentValue, duplicated = std::move(duplicated)] {
    std::optional<MTDrawingRecord> copy;
    const bool kept = _session->ChangeAndSave([&](const Handle(TDocStd_Document)& document) {
      copy = MTDesignDrawings::Duplicate(document, id);
      return copy.has_value();
    });
    if (!kept) copy.reset();
    // The copy is in the list before its id is told.
    _session->FeedDesign();
    _session->worker->Reply([duplicated, copy] {
      if (duplicated) duplicated(copy ? std::optional(MTDrawingID{copy->Tag, copy->PersistentId}) : std::nullopt);
    });
  });
}

void MTEditorController::SetDrawingTitle(const MTDrawingID& drawing, std::string title) {
  PostDrawingsChange(_session, [id = drawing.PersistentValue, title = std::move(title)](const Handle(TDocStd_Document)& document) {
    return MTDesignDrawings::SetTitle(document, id, title);
  });
}

void MTEditorController::DeleteDrawing(const MTDrawingID& drawing, bool) {
  PostDrawingsChange(_session, [id = drawing.PersistentValue](const Handle(TDocStd_Document)& document) {
    return MTDesignDrawings::Remove(document, id);
  });
}

MTDesignUnits MTEditorController::OpenedDesignUnits() const {
  const Handle(TDocStd_Document) document = _session->design ? _session->design->document : Handle(TDocStd_Document)();
  return CadReading::Guarded(MTDesignUnits{}, [&] { return ReadDesignUnits(document); });
}

void MTEditorController::StoreDesignUnits() {
  _session->worker->Post([this, units = _modelEditor->DesignUnits()] {
    if (!_session->design) return;
    const Handle(TDocStd_Document) document = _session->design->document;
    CadReading::Guarded(false, [&] {
      if (ReadDesignUnits(document) == units) return true;
      WriteDesignUnits(document, units);
      return _session->Save();
    });
  });
}

void MTEditorController::CloseProject(ProjectClosedDelegate closed) {
  // The design reopens where it was left.
  if (const auto camera = _modelEditor->CameraController()->CameraState()) KeepDesignCamera(*camera);
  _session->worker->Post([this, closed = std::move(closed)] {
    CadReading::Guarded(0, [&] {
      _session->CloseDesign();
      return 0;
    });
    DesignCameraOpened(std::nullopt);
    _session->FeedDesign();
    _session->worker->Reply([this, closed] {
      // The observation of changes belongs to the design that closed.
      _uiStateChanged.Reset();
      _bodiesChanged.Reset();
      // Nothing of a closed design stays selected, and the view is kept as it was left.
      _modelEditor->GetSelection()->Clear();
      _modelEditor->SaveUIState();
      if (closed) closed();
    });
  });
}

void MTEditorController::IsWorkspaceEmpty(IsWorkspaceEmptyDelegate answer) {
  _session->worker->Post([this, answer = std::move(answer)] {
    const bool empty = CadReading::Guarded(true, [&] {
      // A design of sketches alone has something to show and to export as drawn lines.
      return !_session->design || (!HasFreeShapes(_session->design->document) &&
                                   MTDesignPictures::Count(_session->design->document) == 0 &&
                                   MTDesignSketches::Count(_session->design->document) == 0);
    });
    _session->worker->Reply([answer, empty] {
      if (answer) answer(empty);
    });
  });
}

void MTEditorController::Export(std::filesystem::path directoryPath, MTExportOptions options,
                                ExportCompletedDelegate completed) {
  _session->worker->Post([this, directoryPath = std::move(directoryPath), options = std::move(options),
                          completed = std::move(completed)] {
    MTExportResult result;
    if (!_session->design)
      result.errorMessage = Localization::LocalizedString("Export.Failure.writeFailed");
    else
      result = MTExportWriter::Write(_session->design->document,
                                     MTProjectVersion::GetRawProjectVersionOfProjectLoadedInMode(_session->design->mode),
                                     directoryPath, options);
    _session->worker->Reply([completed, result] {
      if (completed) completed(result.file.string(), result.meshFacetCount, result.errorMessage);
    });
  });
}

void MTEditorController::SetDesignFeed(MTDesignFeed feed) {
  _session->worker->Post([this, feed = std::move(feed)]() mutable { _session->SetFeed(std::move(feed)); });
}

MTDesignComplexity MTEditorController::DesignComplexity() const { return _session->Complexity(); }

std::shared_ptr<IMTToolsController> MTEditorController::ToolsController() const { return _tools; }
std::shared_ptr<IMTDrawingsEditor> MTEditorController::DrawingsEditor() const { return _drawings; }
std::shared_ptr<IMTDrawingsEditor> MTEditorController::GetDrawingsEditor() { return _drawings; }

#if KORVANE_INTERNAL_BUILD
void MTEditorController::HoldRepliesForTesting(bool hold) { _session->worker->HoldRepliesForTesting(hold); }
void MTEditorController::WaitIdleForTesting() { _session->worker->WaitIdleForTesting(); }
#endif

}  // namespace ModelCore
