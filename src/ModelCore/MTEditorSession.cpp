#include "ModelCore/MTEditorSession.h"

#include "CadReading/Guarded.h"
#include "CadReading/XcafReaders.h"
#include "ModelCore/MTDesignDocument.h"

namespace ModelCore {

MTEditorSession::MTEditorSession(std::shared_ptr<Korvane::IDispatcher> ui)
    : worker(std::make_shared<MTDesignWorker>(std::move(ui))) {}

MTEditorSession::~MTEditorSession() {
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
  if (CadReading::Guarded(false, [&] { return change(document) && Save(); })) return true;
  // The document on disk is the design as it was: read it again in place of the changed one.
  const MTOpenDesign previous = *design;
  CloseDesign();
  const DesignReadResult read = MTDesignDocument::Read(previous.projectFolder / MTProjectVersion::kDocumentFileName,
                                                       nullptr);
  if (read.status == DesignReadStatus::Done) design = MTOpenDesign{read.document, previous.projectFolder, previous.mode};
  return false;
}

void MTEditorSession::CloseDesign() {
  if (design) CadReading::CloseDocument(design->document);
  design.reset();
}

}  // namespace ModelCore
