/*
 * Keeps the open design's document and its file in step. An edit runs as one document command, is
 * committed, then written to the project folder; if the write fails, the step is taken back, and
 * if that fails too, the design is closed and read again from its file. Each change raises the
 * revision, tells the undo observer and marks both feeds pending, and FeedDesign later hands them
 * the document. All of it belongs to the worker thread except Complexity, which copies the counts
 * under a mutex.
 */
#include "ModelCore/MTEditorSession.h"

#include "CadReading/Guarded.h"
#include "CadReading/XcafReaders.h"
#include "ModelCore/MTDesignDocument.h"
#include "ModelCore/MTHelperProcess.h"

namespace ModelCore {

MTEditorSession::MTEditorSession(std::shared_ptr<Korvane::IDispatcher> ui)
    : worker(std::make_shared<MTDesignWorker>(std::move(ui))), helpers(std::make_shared<MTHelperProcess>(true)) {}

MTEditorSession::~MTEditorSession() {
  // Kills a helper that a worker job may be waiting on, so that run ends now and not at the
  // helper's time limit.
  helpers->Cancel();
  worker->Stop();
  // Dropped before CloseDesign, whose DesignChanged would otherwise call the observer while the
  // session is being destroyed.
  _undoRedoObserver = nullptr;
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

bool MTEditorSession::ChangeAndSave(const std::function<bool(const Handle(TDocStd_Document)&)>& change,
                                   const std::function<void()>& beforeSave) {
  if (!design) return false;
  const Handle(TDocStd_Document) document = design->document;
  document->OpenCommand();
  const bool changed = CadReading::Guarded(false, [&] { return change(document); });
  // Runs only when the change answered true; a commit that throws takes the same way back as a
  // refused change.
  const bool committed = changed && CadReading::Guarded(false, [&] {
    document->CommitCommand();
    return true;
  });
  if (!committed) {
    if (CadReading::Guarded(false, [&] {
          // A failed commit may already have closed the command, so the abort asks first.
          if (document->HasOpenCommand()) document->AbortCommand();
          return true;
        })) {
      DesignChanged();
      return false;
    }
    // What the abort could not put back is read again from the file, which holds the design as it was.
    ReadAgain();
    return false;
  }
  // The result is shown first: the counts only go with the usage statistics, the change is what
  // the user waits for.
  MarkDesignChanged();
  // The feeds are already marked pending here, so a FeedDesign called from `beforeSave` shows the
  // change.
  if (beforeSave) beforeSave();
  CountDesign();
  if (CadReading::Guarded(false, [&] { return Save(); })) return true;
  // The file is the design as it was: so is the document once the step is taken back, and no
  // step is left to redo it.
  if (!CadReading::Guarded(false, [&] {
        if (!document->Undo()) return false;
        document->ClearRedos();
        return true;
      }))
    ReadAgain();
  // `beforeSave` may have shown the change, so the feeds are marked again to show the design
  // without it.
  DesignChanged();
  return false;
}

bool MTEditorSession::Undo() { return Step(true); }
bool MTEditorSession::Redo() { return Step(false); }

// With three steps to undo and none to redo, Step(true) leaves two and one; if the save then
// fails, Redo brings back three and none.
bool MTEditorSession::Step(bool back) {
  if (!design) return false;
  const Handle(TDocStd_Document) document = design->document;
  const bool stepped = CadReading::Guarded(false, [&] {
    if ((back ? document->GetAvailableUndos() : document->GetAvailableRedos()) <= 0) return false;
    return back ? document->Undo() : document->Redo();
  });
  if (!stepped) return false;
  if (CadReading::Guarded(false, [&] { return Save(); })) {
    DesignChanged();
    return true;
  }
  if (!CadReading::Guarded(false, [&] { return back ? document->Redo() : document->Undo(); })) ReadAgain();
  DesignChanged();
  return false;
}

void MTEditorSession::ReadAgain() {
  // Copied because CloseDesign resets `design`, while the folder and mode are still needed to open
  // it again.
  const MTOpenDesign previous = *design;
  CloseDesign();
  const DesignReadResult read =
      MTDesignDocument::ReadChecked(*helpers, previous.projectFolder / MTProjectVersion::kDocumentFileName, nullptr);
  // If the read does not succeed, no design is open afterwards, so callers must not rely on
  // `design` after ReadAgain.
  if (read.status == DesignReadStatus::Done) OpenDesign(MTOpenDesign{read.document, previous.projectFolder, previous.mode});
  helpers->StartWantedAhead();
}

void MTEditorSession::CloseDesign() {
  if (!design) return;
  CadReading::CloseDocument(design->document);
  // Reset before DesignChanged, so the observer hears false for both and the counts fall back to
  // their defaults.
  design.reset();
  DesignChanged();
}

void MTEditorSession::OpenDesign(MTOpenDesign opened) {
  // Replacing an open design counts as two changes: revision 4 becomes 5 with the close and 6 with
  // the opening.
  CloseDesign();
  design = std::move(opened);
  // The history starts with the design's opening: it is not saved.
  if (!design->document.IsNull()) {
    design->document->ClearUndos();
    design->document->ClearRedos();
    // An OpenCASCADE document records no undo steps until it is given a limit above zero.
    design->document->SetUndoLimit(kUndoLimit);
  }
  DesignChanged();
}

void MTEditorSession::DesignChanged() {
  MarkDesignChanged();
  CountDesign();
}

void MTEditorSession::CountDesign() {
  const MTDesignComplexity counts =
      design ? CadReading::Guarded(MTDesignComplexity{}, [&] { return _counts.Count(design->document); }) : MTDesignComplexity{};
  if (!design) _counts = MTDesignCounts();
  // Locked only for the copy, so a thread asking for Complexity does not wait while the design is
  // counted.
  std::lock_guard lock(_complexityMutex);
  _complexity = counts;
}

void MTEditorSession::MarkDesignChanged() {
  ++revision;
  _feedPending = true;
  _itemsFeedPending = true;
  if (_undoRedoObserver) {
    const bool canUndo = design && design->document->GetAvailableUndos() > 0;
    const bool canRedo = design && design->document->GetAvailableRedos() > 0;
    _undoRedoObserver(canUndo, canRedo);
  }
}

void MTEditorSession::SetUndoRedoObserver(std::function<void(bool canUndo, bool canRedo)> observer) {
  _undoRedoObserver = std::move(observer);
}

void MTEditorSession::FeedDesign() {
  // With no design open the feeds get a null handle, which is how they learn that it closed.
  const Handle(TDocStd_Document) document = design ? design->document : Handle(TDocStd_Document)();
  auto feed = [&](const MTDesignFeed& f, bool& pending) {
    if (!f || !pending) return;
    // Cleared before the call, so a feed that throws is not tried again until the next change.
    pending = false;
    // A design the feed cannot take is shown as it was.
    std::function<void()> onUi = CadReading::Guarded(std::function<void()>(), [&] { return f(document); });
    if (onUi) worker->Reply(std::move(onUi));
  };
  feed(_feed, _feedPending);
  feed(_itemsFeed, _itemsFeedPending);
}

void MTEditorSession::SetFeed(MTDesignFeed feed) {
  _feed = std::move(feed);
  // Marked even if the design has not changed, since the new feed has seen nothing yet; the items
  // feed runs too only if it is pending.
  _feedPending = true;
  FeedDesign();
}

void MTEditorSession::SetItemsFeed(MTDesignFeed feed) {
  _itemsFeed = std::move(feed);
  _itemsFeedPending = true;
  FeedDesign();
}

MTDesignComplexity MTEditorSession::Complexity() const {
  std::lock_guard lock(_complexityMutex);
  return _complexity;
}

}  // namespace ModelCore
