#include "ModelCore/MTEditorSession.h"

#include "CadReading/Guarded.h"
#include "CadReading/XcafReaders.h"
#include "ModelCore/MTDesignDocument.h"
#include "ModelCore/MTHelperProcess.h"

namespace ModelCore {

MTEditorSession::MTEditorSession(std::shared_ptr<Korvane::IDispatcher> ui)
    : worker(std::make_shared<MTDesignWorker>(std::move(ui))), helpers(std::make_shared<MTHelperProcess>(true)) {}

MTEditorSession::~MTEditorSession() {
  helpers->Cancel();
  worker->Stop();
  CloseDesign();
}

std::filesystem::path MTEditorSession::DocumentPath() const {
  return design ? design->projectFolder / MTProjectVersion::kDocumentFileName : std::filesystem::path();
}

bool MTEditorSession::Save() {
  if (!design) return false;
  return MTDesignDocument::Write(DocumentPath(), design->document,
                                 MTProjectVersion::GetRawProjectVersionOfProjectLoadedInMode(design->mode));
}

bool MTEditorSession::ChangeAndSave(const std::function<bool(const Handle(TDocStd_Document)&)>& change) {
  if (!design) return false;
  const Handle(TDocStd_Document) document = design->document;
  if (CadReading::Guarded(false, [&] { return change(document) && Save(); })) {
    DesignChanged();
    return true;
  }
  // The document on disk is the design as it was: read it again in place of the changed one.
  const MTOpenDesign previous = *design;
  CloseDesign();
  const DesignReadResult read =
      MTDesignDocument::ReadChecked(*helpers, previous.projectFolder / MTProjectVersion::kDocumentFileName, nullptr);
  if (read.status == DesignReadStatus::Done) OpenDesign(MTOpenDesign{read.document, previous.projectFolder, previous.mode});
  return false;
}

void MTEditorSession::CloseDesign() {
  if (!design) return;
  CadReading::CloseDocument(design->document);
  design.reset();
  DesignChanged();
}

void MTEditorSession::OpenDesign(MTOpenDesign opened) {
  CloseDesign();
  design = std::move(opened);
  DesignChanged();
}

void MTEditorSession::DesignChanged() {
  const MTDesignComplexity counts =
      design ? CadReading::Guarded(MTDesignComplexity{}, [&] { return CountDesign(design->document); }) : MTDesignComplexity{};
  {
    std::lock_guard lock(_complexityMutex);
    _complexity = counts;
  }
  _feedPending = true;
}

void MTEditorSession::FeedDesign() {
  if (!_feed || !_feedPending) return;
  _feedPending = false;
  const Handle(TDocStd_Document) document = design ? design->document : Handle(TDocStd_Document)();
  // A design the feed cannot take is drawn as it was.
  std::function<void()> onUi = CadReading::Guarded(std::function<void()>(), [&] { return _feed(document); });
  if (onUi) worker->Reply(std::move(onUi));
}

void MTEditorSession::SetFeed(MTDesignFeed feed) {
  _feed = std::move(feed);
  _feedPending = true;
  FeedDesign();
}

MTDesignComplexity MTEditorSession::Complexity() const {
  std::lock_guard lock(_complexityMutex);
  return _complexity;
}

}  // namespace ModelCore
