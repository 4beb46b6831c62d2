#pragma once
// The model tree's changes of the open design: visibility, names, picture opacity, folders,
// order, deletion and isolation. Called on the UI thread; each change of the design is one undo
// step run on the design worker and saved, after which the design is fed again (the tree and the
// render panel follow). Each callback is called once, on the UI thread after the call returned,
// whether the change was made or refused. An item that left the design is inert.

#include <functional>
#include <memory>
#include <string>

#include <TDocStd_Document.hxx>

#include "ModelCore/IMTToolControllers.h"

namespace ModelCore {

class MTEditorSession;
class MTModelEditor;
class MTSketchEditor;

class MTGroupsTool : public IMTGroupsToolController {
public:
  MTGroupsTool(std::weak_ptr<MTEditorSession> session, std::weak_ptr<MTModelEditor> editor,
               std::weak_ptr<MTSketchEditor> sketching)
      : _session(std::move(session)), _editor(std::move(editor)), _sketching(std::move(sketching)) {}

  // The callback says true when the item hidden is, or holds, the sketch being edited.
  void ToggleVisibilityOnItem(std::shared_ptr<IMTItem> item, std::function<void(bool shouldExitSketching)> callback) override;
  // A name of blanks only, or empty, changes nothing.
  void SetNameOfItem(std::shared_ptr<IMTItem> item, std::string name) override;
  void SetAlphaTo(std::uint64_t parentFolderID, std::uint32_t indexInParentFolder, float alpha, bool isFinal) override;
  // Answers the new folder's id, 0 when refused. A new folder in the one folder given takes no items.
  void CreateFolderFromItems(MTItems items, std::uint64_t targetFolderID, std::uint32_t indexInTargetFolder, bool select,
                             MTItemFilter itemFilter, std::function<void(std::uint64_t)> callback) override;
  // A folder into itself or below it is refused.
  void MoveItems(MTItems items, std::uint64_t targetFolderID, std::function<void()> callback) override;
  void MoveItemsBeforeIndex(MTItems items, std::uint64_t targetFolderID, std::uint32_t indexInTargetFolder,
                            std::function<void()> callback) override;
  // A sketch is not deleted while sketching: the sketch editor keeps its sketch by its place.
  void DeleteItem(std::shared_ptr<IMTItem> item) override;
  // The model editor's isolation of the selected parts; the callback counts what it isolated.
  void IsolateSelection(std::function<void(MTIsolationInfo)> callback) override;
  void ExitIsolation() override;

private:
  using Change = std::function<bool(const Handle(TDocStd_Document)&)>;
  // Runs `change` as one step and feeds the design; `done` hears on the UI thread whether it was made.
  void Run(Change change, std::function<void(bool)> done);
  // `answer` on the UI thread, after the call returns.
  void Later(std::function<void()> answer) const;
  // The current items' keys; none when one is not an item of the design now.
  std::optional<std::vector<std::string>> KeysOf(const MTItems& items) const;

  std::weak_ptr<MTEditorSession> _session;
  std::weak_ptr<MTModelEditor> _editor;
  std::weak_ptr<MTSketchEditor> _sketching;
};

}  // namespace ModelCore
