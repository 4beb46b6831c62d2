// The editor controller's construction axes and planes: made from a tool's picks on the worker,
// each one undo step.
#include <BRepBuilderAPI_Copy.hxx>

#include <utility>
#include <variant>

#include "CadReading/Guarded.h"
#include "ModelCore/Localization.h"
#include "ModelCore/MTConstructionGeometry.h"
#include "ModelCore/MTEditorController.h"
#include "ModelCore/MTEditorSession.h"

namespace ModelCore {

namespace {

using Made = std::variant<MTConstructionItem, MTToolOperationRefused>;

// Both ways of failing end in one variant: a refusal that ConstructionOfTool returns itself, and
// the fallback handed to Guarded. Callers therefore have only MTToolOperationRefused to check for.
Made Construction(const Handle(TDocStd_Document)& document, const MTToolCommit& commit) {
  return CadReading::Guarded(Made(MTToolOperationRefused{"ErrorMessages.Operation.failed"}),
                             [&] { return ConstructionOfTool(document, commit); });
}

}  // namespace

void MTEditorController::AddConstruction(MTToolCommit commit, std::function<void(bool)> stored) {
  _session->worker->Post([this, commit = std::move(commit), stored = std::move(stored)] {
    // The key doubles as state. It stays at noDesign when no design is open, takes the refusal's
    // own key when the picks are refused, and is null once an item has been made. A null key with
    // added still false therefore means that storing or saving failed, and a refusal's more
    // precise key is not overwritten.
    const char* refused = "ErrorMessages.Operation.noDesign";
    bool added = false;
    if (_session->design) {
      added = _session->ChangeAndSave([&](const Handle(TDocStd_Document)& document) {
        const Made made = Construction(document, commit);
        if (const auto* no = std::get_if<MTToolOperationRefused>(&made)) {
          refused = no->errorKey;
          return false;
        }
        refused = nullptr;
        return MTDesignConstruction::Add(document, std::get<MTConstructionItem>(made)) >= 0;
      });
      if (added) _session->FeedDesign();
      else if (!refused) refused = "ErrorMessages.Operation.failed";  // the save failed
    }
    _session->worker->Reply([this, stored, refused, added] {
      if (refused) ErrorOccurred.Raise(Localization::LocalizedString(refused));
      stored(added);
    });
  });
}

// Works on the open document without ChangeAndSave, so it leaves no undo step. A refusal raises no
// error here: the caller just gets false with a null shape.
void MTEditorController::PreviewConstruction(MTToolCommit commit, std::function<void(bool, TopoDS_Shape)> previewed) {
  _session->worker->Post([this, commit = std::move(commit), previewed = std::move(previewed)] {
    TopoDS_Shape shape;
    if (_session->design) {
      const Made made = Construction(_session->design->document, commit);
      if (const auto* item = std::get_if<MTConstructionItem>(&made)) {
        // The flags copy the geometry but no triangulation, so the mesh made next belongs to the
        // copy alone.
        shape = BRepBuilderAPI_Copy(item->Shape(), Standard_True, Standard_False).Shape();
        MeshForShowing(shape);
      }
    }
    _session->worker->Reply([previewed, shape] { previewed(!shape.IsNull(), shape); });
  });
}

}  // namespace ModelCore
