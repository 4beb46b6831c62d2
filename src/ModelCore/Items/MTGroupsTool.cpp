/*
 * Turns the model tree's requests into changes of the open design. A method first resolves the
 * items it was given against the editor's current ones on the calling thread, then hands Run a
 * closure holding plain keys and values, which calls MTItemStore on the design worker. Run applies
 * and saves the change, feeds the design again and sends the outcome back through the worker's
 * replies. Requests refused early answer through Later, so those callbacks do not run inside the
 * call either. Isolation goes straight to the model editor and changes no document.
 */
#include "ModelCore/Items/MTGroupsTool.h"

#include <algorithm>
#include <optional>
#include <set>
#include <utility>
#include <vector>

#include "ModelCore/Items/MTItemStore.h"
#include "ModelCore/MTAsyncQueue.h"
#include "ModelCore/MTEditorSession.h"
#include "ModelCore/MTModelEditor.h"
#include "ModelCore/Sketch/MTSketch.h"
#include "ModelCore/Sketch/MTSketchEditor.h"

namespace ModelCore {

// An empty function is dropped here, so callers may pass on a callback that was never set. Without
// a session there is no worker to reply through, and the UI thread's queue takes the answer
// instead.
void MTGroupsTool::Later(std::function<void()> answer) const {
  if (!answer) return;
  // Through the design worker's replies, as the answers of changes made come.
  if (const auto session = _session.lock()) session->worker->Reply(std::move(answer));
  else MTAsyncQueue::RunOnUIThread(std::move(answer));
}

void MTGroupsTool::Run(Change change, std::function<void(bool)> done) {
  const auto session = _session.lock();
  // With no open design the answer is false, as for a change that altered nothing.
  if (!session || !session->design) {
    if (done) Later([done] { done(false); });
    return;
  }
  // The job holds the session weakly, so a queued change does not keep a closed session alive.
  session->worker->Post([weak = _session, change = std::move(change), done = std::move(done)] {
    const auto open = weak.lock();
    if (!open) return;
    const bool changed = open->ChangeAndSave(change);
    open->FeedDesign();
    // After the feed's answer: the tree shows the change when `done` runs.
    if (done) open->worker->Reply([done, changed] { done(changed); });
  });
}

// One stale item voids the whole list, so a request is never carried out for part of its items. An
// empty list gives an empty key list, which differs from none.
std::optional<std::vector<std::string>> MTGroupsTool::KeysOf(const MTItems& items) const {
  const auto editor = _editor.lock();
  if (!editor) return std::nullopt;
  std::vector<std::string> keys;
  for (const auto& item : items) {
    const auto current = editor->DesignItems().Current(item);
    if (!current) return std::nullopt;
    keys.push_back(current->BodyId());
  }
  return keys;
}

void MTGroupsTool::ToggleVisibilityOnItem(std::shared_ptr<IMTItem> item, std::function<void(bool)> callback) {
  const auto editor = _editor.lock();
  const auto current = editor ? editor->DesignItems().Current(item) : nullptr;
  if (!current) {
    Later([callback] { if (callback) callback(false); });
    return;
  }
  // The wanted state is fixed now and not flipped on the worker, so the change does what the user
  // saw when asking.
  const bool hide = !current->IsHidden();
  bool holdsEdited = false;
  // Looks for the edited sketch among the item's leaves, so hiding a folder that contains it
  // counts as well. Showing an item leaves holdsEdited false.
  if (const auto sketching = _sketching.lock(); hide && sketching && sketching->IsSketching() && sketching->ActiveSketch()) {
    const std::string edited = MTDesignSketches::IdOf(*sketching->ActiveSketch());
    for (const auto& leaf : editor->DesignItems().Leaves(current)) holdsEdited = holdsEdited || leaf->BodyId() == edited;
  }
  Run([key = current->BodyId(), hide](const Handle(TDocStd_Document)& document) { return MTItemStore::SetHidden(document, key, hide); },
      [callback, holdsEdited](bool changed) {
        if (callback) callback(changed && holdsEdited);
      });
}

void MTGroupsTool::SetNameOfItem(std::shared_ptr<IMTItem> item, std::string name) {
  // One item in gives one key out, which makes the front() below valid.
  const auto keys = KeysOf({item});
  if (!keys || name.find_first_not_of(" \t\r\n\f\v") == std::string::npos) return;
  Run([key = keys->front(), name = std::move(name)](const Handle(TDocStd_Document)& document) {
    return MTItemStore::SetName(document, key, name);
  }, nullptr);
}

void MTGroupsTool::SetAlphaTo(std::uint64_t parentFolderID, std::uint32_t index, float alpha, bool isFinal) {
  const auto editor = _editor.lock();
  const auto image = editor ? std::dynamic_pointer_cast<MTImageItem>(editor->DesignItems().ItemAt(parentFolderID, index)) : nullptr;
  // Written as a negated range test so that NaN, which fails both comparisons, is refused too.
  if (!image || !(alpha >= 0 && alpha <= 1)) return;
  // A value on its way is the picture's until the design answers with the stored one.
  image->PreviewAlpha(alpha);
  // Intermediate values stop at the preview; the final one alone becomes a change of the document.
  if (!isFinal) return;
  Run([key = image->BodyId(), alpha](const Handle(TDocStd_Document)& document) {
    return MTItemStore::SetAlpha(document, key, alpha);
  }, nullptr);
}

void MTGroupsTool::CreateFolderFromItems(MTItems items, std::uint64_t target, std::uint32_t index, bool select, MTItemFilter,
                                         std::function<void(std::uint64_t)> callback) {
  const auto keys = KeysOf(items);
  if (!keys) {
    Later([callback] { if (callback) callback(0); });
    return;
  }
  // Carries the new id from the worker's closure to the answer on the UI thread. The answer is
  // queued after the change has run, so the two do not touch it at once.
  auto made = std::make_shared<std::uint64_t>(0);
  Run([keys = *keys, target, index, made](const Handle(TDocStd_Document)& document) {
        *made = MTItemStore::CreateFolder(document, keys, target, index).value_or(0);
        return *made != 0;
      },
      [made, select, callback, editor = _editor](bool changed) {
        // By now the feed has gone out, so the new folder can be looked up; an empty one is not
        // selected.
        const std::uint64_t id = changed ? *made : 0;
        if (const auto shown = editor.lock(); shown && select && id != 0)
          if (const auto folder = shown->DesignItems().Folder(id); folder && !shown->DesignItems().Leaves(folder).empty())
            shown->SelectItems({folder}, {}, true, false);
        if (callback) callback(id);
      });
}

void MTGroupsTool::MoveItems(MTItems items, std::uint64_t target, std::function<void()> callback) {
  const auto keys = KeysOf(items);
  if (!keys) {
    Later(std::move(callback));
    return;
  }
  // No index means the end of the target folder.
  Run([keys = *keys, target](const Handle(TDocStd_Document)& document) {
    return MTItemStore::Move(document, keys, target, std::nullopt);
  }, [callback](bool) { if (callback) callback(); });
}

void MTGroupsTool::MoveItemsBeforeIndex(MTItems items, std::uint64_t target, std::uint32_t index, std::function<void()> callback) {
  const auto keys = KeysOf(items);
  if (!keys) {
    Later(std::move(callback));
    return;
  }
  Run([keys = *keys, target, index](const Handle(TDocStd_Document)& document) {
    return MTItemStore::Move(document, keys, target, index);
  }, [callback](bool) { if (callback) callback(); });
}

void MTGroupsTool::DeleteItem(std::shared_ptr<IMTItem> item) {
  const auto editor = _editor.lock();
  const auto current = editor ? editor->DesignItems().Current(item) : nullptr;
  if (!current) return;
  // While sketching, a sketch anywhere below the item blocks the whole deletion, even if another
  // sketch is the one being edited.
  if (const auto sketching = _sketching.lock(); sketching && sketching->IsSketching()) {
    const auto leaves = editor->DesignItems().Leaves(current);
    if (std::any_of(leaves.begin(), leaves.end(), [](const auto& leaf) { return leaf->Type() == MTItemType::SketchPlane; }))
      return;
  }
  Run([key = current->BodyId()](const Handle(TDocStd_Document)& document) { return MTItemStore::Delete(document, key); },
      [editor = _editor](bool changed) {
        // What went leaves the selection.
        const auto shown = editor.lock();
        if (!changed || !shown) return;
        std::set<std::string> keys;
        for (const auto& item : shown->DesignItems().Items({})) keys.insert(std::static_pointer_cast<MTTreeItem>(item)->BodyId());
        std::vector<MTSelectedPart> kept;
        for (const auto& part : shown->GetSelection()->Parts())
          if (keys.contains(part.BodyId)) kept.push_back(part);
        // Equal sizes mean that nothing was dropped, so the selection is left alone.
        if (kept.size() != shown->GetSelection()->Parts().size()) shown->GetSelection()->Select(std::move(kept));
      });
}

void MTGroupsTool::IsolateSelection(std::function<void(MTIsolationInfo)> callback) {
  const auto editor = _editor.lock();
  if (editor) editor->IsolateSelection();
  MTIsolationInfo info;
  if (editor) {
    for (const auto& item : editor->DesignItems().Items({})) {
      const auto tree = std::static_pointer_cast<MTTreeItem>(item);
      // Counted after the editor has isolated, so the figures describe the result: two bodies and
      // one sketch give a total of 3. Without an editor the counts keep their defaults.
      if (!editor->IsolatedBodies().contains(tree->BodyId())) continue;
      ++info.totalItemCount;
      switch (tree->Type()) {
        case MTItemType::Body: ++info.bodyCount; break;
        case MTItemType::SketchPlane: ++info.sketchCount; break;
        case MTItemType::ConstructionGeometry: ++info.cgCount; break;
        case MTItemType::Image: ++info.imageCount; break;
        case MTItemType::Folder: ++info.folderCount; break;
      }
    }
  }
  Later([callback, info] { if (callback) callback(info); });
}

void MTGroupsTool::ExitIsolation() {
  if (const auto editor = _editor.lock()) editor->ExitIsolation();
}

}  // namespace ModelCore
