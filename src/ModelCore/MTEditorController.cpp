#include "ModelCore/MTEditorController.h"

#include <cmath>
#include <fstream>
#include <optional>
#include <system_error>

#include <Message_ProgressIndicator.hxx>
#include <Message_ProgressScope.hxx>
#include <TDF_LabelSequence.hxx>
#include <XCAFDoc_DocumentTool.hxx>
#include <XCAFDoc_Editor.hxx>
#include <XCAFDoc_ShapeTool.hxx>

#include "CadReading/CadFormat.h"
#include "CadReading/Guarded.h"
#include "CadReading/XcafReaders.h"
#include "ModelCore/MTAssemblyReader.h"
#include "ModelCore/Localization.h"
#include "ModelCore/MTDesignDocument.h"
#include "ModelCore/MTEditorSession.h"
#include "ModelCore/MTImportTools.h"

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
public:
  explicit CountingProgress(std::function<void(std::int32_t current)> report) : _report(std::move(report)) {}

  void Show(const Message_ProgressScope&, const Standard_Boolean) override {
    const auto current = static_cast<std::int32_t>(std::lround(std::clamp(GetPosition(), 0.0, 1.0) * kTotal));
    if (current == _last) return;
    _last = current;
    _report(current);
  }

  static constexpr std::int32_t kTotal = 100;

private:
  std::function<void(std::int32_t)> _report;
  std::int32_t _last = -1;
};

// What reading a design or model file came to: the document, or the failure to report.
struct ReadModel {
  Handle(TDocStd_Document) document;
  std::optional<CompatibilityError> compatibility;
};

// Reads a design file under the compatibility of `mode`.
ReadModel ReadDesign(const fs::path& file, ProjectMode mode, const Message_ProgressRange& progress) {
  ReadModel model;
  ProjectCompatibility compatibility = ProjectCompatibility::Compatible;
  const DesignReadResult read = MTDesignDocument::Read(
      file,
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

}  // namespace

// ---- jobs on the worker ----

class MTEditorJobs {
public:
  MTEditorJobs(MTEditorSession& session, std::function<void(const ProgressIndicatorState&)> report)
      : _session(session), _report(std::move(report)) {}

  ProgressIndicatorState Open(const fs::path& projectFolder, ProjectMode mode) {
    _session.CloseDesign();
    _report(Working(ProgressIndicatorPhase::Load_ReadingWorkspaceObjects));
    ReadModel read = ReadDesign(projectFolder / MTProjectVersion::kDocumentFileName, mode,
                                Counted(ProgressIndicatorPhase::Load_ReadingWorkspaceObjects));
    if (read.document.IsNull()) return Failed(read.compatibility);
    _session.OpenDesign(MTOpenDesign{read.document, projectFolder, mode});
    return Completed();
  }

  ProgressIndicatorState Convert(const fs::path& projectFolder, const fs::path& workspaceFile, ProjectMode mode) {
    _session.CloseDesign();
    _report(Working(ProgressIndicatorPhase::Load_ConvertingWorkspaceObjects));
    ReadModel read = ReadDesign(workspaceFile, mode, Counted(ProgressIndicatorPhase::Load_ConvertingWorkspaceObjects));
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
  // document. STEP and IGES are read straight into it, so names and structure are as
  // OpenCASCADE reads them; a design file or an XCAF document of the converter's is read whole
  // and its shapes added. On failure `target` is null and the answer is the compatibility error
  // of a design file newer or older than this build, if that was the cause; a target given may
  // then hold part of the model, and the caller drops it.
  std::optional<CompatibilityError> ReadModelInto(const fs::path& file, ProjectMode mode,
                                                  Handle(TDocStd_Document)& target) {
    const std::string head = Head(file);
    const CadReading::CadFormat format = CadReading::DetectFormat(head);
    if (format != CadReading::CadFormat::Unknown) {
      CadReading::ReadOptions options;
      options.refuseExternalReferences = true;
      const bool isNew = target.IsNull();
      if (isNew) target = CadReading::NewXcafDocument();
      const Message_ProgressRange progress = Counted(ProgressIndicatorPhase::Import_2_TransferringToPK);
      const CadReading::ReadOutcome outcome = format == CadReading::CadFormat::Step
                                                  ? CadReading::ReadStep(file.string(), options, target, progress)
                                                  : CadReading::ReadIges(file.string(), options, target, progress);
      if (outcome != CadReading::ReadOutcome::Done) {
        if (isNew) CadReading::CloseDocument(target);
        target.Nullify();
      }
      return std::nullopt;
    }
    ReadModel read;
    if (MTDesignDocument::HasDesignHeader(head)) {
      read = ReadDesign(file, mode, Message_ProgressRange());
    } else if (head.starts_with("BINFILE") || head.starts_with("<?xml")) {
      read.document = MTDesignDocument::ReadXcafFile(file);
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

  // A progress range whose counts are reported as Working states of `phase`. The indicator lives
  // until the next call or the end of the job.
  Message_ProgressRange Counted(ProgressIndicatorPhase phase) {
    _indicator = new CountingProgress([this, phase](std::int32_t current) {
      _report(Working(phase, CountingProgress::kTotal, current));
    });
    return _indicator->Start();
  }

  MTEditorSession& _session;
  std::function<void(const ProgressIndicatorState&)> _report;
  Handle(Message_ProgressIndicator) _indicator;
};

// ---- the controller ----

MTEditorController::MTEditorController(std::shared_ptr<Korvane::IDispatcher> ui)
    : _session(std::make_shared<MTEditorSession>(std::move(ui))),
      _tools(std::make_shared<MTToolsController>(_session)),
      _drawings(std::make_shared<MTDrawingsEditor>(_session)) {
  InitEditorSide();
}

MTEditorController::~MTEditorController() { _session->worker->Stop(); }

void MTEditorController::Report(const ProgressIndicatorState& state) {
  _session->worker->Reply([this, state] { ProjectLoadingProgressChanged.Raise(state); });
}

void MTEditorController::PostLoad(std::function<ProgressIndicatorState(MTEditorJobs&)> body) {
  _session->worker->Post([this, body = std::move(body)] {
    MTEditorJobs jobs(*_session, [this](const ProgressIndicatorState& state) { Report(state); });
    // An exception is the load's failure; the outcome is reported once either way.
    const ProgressIndicatorState outcome = CadReading::Guarded(Failed(), [&] { return body(jobs); });
    if (outcome.status == ProgressIndicatorStatus::Completed)
      _session->worker->Reply([this] { WorkspaceLoaded.Raise(); });
    else
      _session->FeedDesign();  // a failed load may have closed the design or read it again
    Report(outcome);
  });
}

void MTEditorController::OpenProject(fs::path projectFolder, ProjectMode mode) {
  PostLoad([projectFolder = std::move(projectFolder), mode](MTEditorJobs& jobs) {
    return jobs.Open(projectFolder, mode);
  });
}

void MTEditorController::CreateProjectFromWorkspaceFile(fs::path projectFolder, fs::path workspaceFile,
                                                        ProjectMode mode) {
  PostLoad([projectFolder = std::move(projectFolder), workspaceFile = std::move(workspaceFile),
            mode](MTEditorJobs& jobs) { return jobs.Convert(projectFolder, workspaceFile, mode); });
}

void MTEditorController::CreateProject(fs::path projectFolder, ProjectMode mode) {
  _session->worker->Post([this, projectFolder = std::move(projectFolder), mode] {
    MTEditorJobs jobs(*_session, [this](const ProgressIndicatorState& state) { Report(state); });
    if (CadReading::Guarded(false, [&] { return jobs.Create(projectFolder, mode); })) {
      _session->worker->Reply([this] {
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
  PostLoad([projectFolder = std::move(projectFolder), copyPath = std::move(copyPath), mode](MTEditorJobs& jobs) {
    return jobs.CreateByImporting(projectFolder, copyPath, mode);
  });
}

void MTEditorController::ImportIntoCurrentProject(fs::path copyPath, std::string) {
  PostLoad([copyPath = std::move(copyPath)](MTEditorJobs& jobs) { return jobs.ImportIntoOpen(copyPath); });
}

void MTEditorController::PrepareAssembly(std::shared_ptr<MTAssemblyImport> assembly, PrepareAssemblyCompletedDelegate completed) {
  // The worker reads a copy; the caller's record stays the UI thread's.
  auto record = assembly ? std::make_shared<MTAssemblyImport>(assembly->Clone()) : nullptr;
  _session->worker->Post([this, record = std::move(record), completed = std::move(completed)] {
    MTAssemblyReader::PrepareResult result;
    if (record) {
      result = CadReading::Guarded(MTAssemblyReader::PrepareResult{nullptr, AssemblyReadFailure()},
                                   [&] { return MTAssemblyReader::Prepare(*record); });
    } else {
      result.ErrorText = AssemblyReadFailure();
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
    const bool imported = _session->ChangeAndSave([&](const Handle(TDocStd_Document)& document) {
      return MTAssemblyReader::ImportChosenParts(*record, document).empty();
    });
    return imported ? Completed() : Failed();
  });
}

void MTEditorController::CloseProject(ProjectClosedDelegate closed) {
  _session->worker->Post([this, closed = std::move(closed)] {
    CadReading::Guarded(0, [&] {
      _session->CloseDesign();
      return 0;
    });
    _session->FeedDesign();
    _session->worker->Reply([this, closed] {
      // The observation of changes belongs to the design that closed.
      _uiStateChanged.Reset();
      _bodiesChanged.Reset();
      if (closed) closed();
    });
  });
}

void MTEditorController::IsWorkspaceEmpty(IsWorkspaceEmptyDelegate answer) {
  _session->worker->Post([this, answer = std::move(answer)] {
    const bool empty = CadReading::Guarded(true, [&] {
      return !_session->design || (!HasFreeShapes(_session->design->document) &&
                                   MTDesignPictures::Count(_session->design->document) == 0);
    });
    _session->worker->Reply([answer, empty] {
      if (answer) answer(empty);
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
