/*
 * Keeps the import dialogs in step with a prepared assembly record and decides whether its import
 * may go ahead. A record enters through UpdateFromModel, which matches its references to rows and
 * puts each row in the group of its link quality. The rows write choices and supplied files into
 * that same record, and setting a choice calls back here to recompute CanBeImported. Browsing for
 * a folder or replacing a file ends in a callback to the owner, whose re-prepared record comes
 * back through UpdateFromModel and clears IsLoading.
 */
#include "AppLogic/ImportExport/ImportAssemblyViewModel.h"

#include <stdexcept>
#include <utility>

#include "AppLogic/Dialogs/HelpCenter.h"
#include "Core/Async.h"
#include "Platform/AppModel/Launcher.h"

namespace Korvane::ImportExport {

namespace fs = std::filesystem;
using ModelCore::XRefLinkQuality;

namespace {
FireAndForget Launch(std::string uri) { co_await Platform::AppModel::Launcher::LaunchUriAsync(uri); }
}  // namespace

ImportAssemblyViewModel::ImportAssemblyViewModel(std::shared_ptr<ImportFolder> importFolder,
                                                 std::shared_ptr<IImportFolderPicker> folderPicker,
                                                 std::shared_ptr<IImportFilePicker> filePicker,
                                                 ReplaceCallback onFolderReplace, ReplaceCallback onFileReplace,
                                                 ContinueCallback onContinue, CancelCallback onCancel,
                                                 bool deselectUnverified)
    : _deselectUnverified(deselectUnverified),
      _importFolder(std::move(importFolder)),
      _folderPicker(std::move(folderPicker)),
      _filePicker(std::move(filePicker)),
      _onFolderReplace(std::move(onFolderReplace)),
      _onFileReplace(std::move(onFileReplace)),
      _onContinue(std::move(onContinue)),
      _onCancel(std::move(onCancel)) {}

ImportAssemblyViewModel::Row ImportAssemblyViewModel::CreateRow() {
  // The rows are owned here and own these callbacks, so a strong capture would form a cycle and
  // keep both alive. Once the view model is gone the callbacks do nothing.
  std::weak_ptr<ImportAssemblyViewModel> weak = weak_from_this();
  return std::make_shared<ImportAssemblyXRefViewModel>(
      _importFolder, _filePicker,
      [weak] {
        if (auto self = weak.lock()) self->SetIsLoading(true);
      },
      [weak] {
        if (auto self = weak.lock(); self && self->_onFileReplace) self->_onFileReplace(self, self->_model);
      },
      [weak] {
        if (auto self = weak.lock()) self->UpdateCanBeImported();
      });
}

void ImportAssemblyViewModel::UpdateFromModel(std::shared_ptr<ModelCore::MTAssemblyImport> record) {
  if (!record) return;
  SetIsLoading(false);
  _model = std::move(record);
  _originalRootFolder = ImportAssemblyXRefViewModel::FolderPart(_model->OriginalPath);
  _userRootFolder = ImportAssemblyXRefViewModel::FolderPart(_model->UserPath);
  SetRootAssemblyName(ImportAssemblyXRefViewModel::FileNamePart(_model->UserPath));
  if (!_model->XRefs) return;
  for (const auto& reference : *_model->XRefs) {
    if (!reference) continue;
    Row row;
    for (const auto& known : _xrefs)
      if (known->IsViewModelOf(*reference)) {
        row = known;
        break;
      }
    if (row && row->LinkQuality() == reference->LinkQuality) {
      row->UpdateFromModel(reference);
    } else if (row) {
      // The row must leave its old group before it is updated, because the update overwrites the
      // LinkQuality that names that group. A row going from Unreliable to Verified is removed from
      // _unreliableXRefs, then inserted at the top of _verifiedXRefs.
      GetXRefCollectionByLinkQuality(row->LinkQuality()).Remove(row);
      row->UpdateFromModel(reference);
      GetXRefCollectionByLinkQuality(row->LinkQuality()).InsertAt(0, row);
    } else {
      row = CreateRow();
      row->UpdateFromModel(reference);
      GetXRefCollectionByLinkQuality(row->LinkQuality()).InsertAt(0, row);
      _xrefs.push_back(row);
      // Only a new row is deselected here; with a later record, a known row starts from that
      // record's own WantImported.
      if (_deselectUnverified && row->LinkQuality() != XRefLinkQuality::Verified) row->SetWantImported(false);
    }
  }
}

ImportAssemblyViewModel::RowCollection& ImportAssemblyViewModel::GetXRefCollectionByLinkQuality(XRefLinkQuality quality) {
  switch (quality) {
    case XRefLinkQuality::Missing: return _missingXRefs;
    case XRefLinkQuality::Unreliable: return _unreliableXRefs;
    case XRefLinkQuality::Verified: return _verifiedXRefs;
    case XRefLinkQuality::Mismatched: return _mismatchedXRefs;
  }
  throw std::invalid_argument("Unknown XRefLinkQuality " + std::to_string(static_cast<std::int32_t>(quality)));
}

Task<bool> ImportAssemblyViewModel::BrowseAsync() {
  auto self = shared_from_this();
  const auto folder = co_await _folderPicker->PickSingleFolderAsync();
  if (!folder) co_return false;
  SetIsLoading(true);
  SetAssemblyPartFolder(folder->string());
  co_await ScanAssemblyPartFolderAsync(*folder);
  // The re-prepare runs even when nothing was found; its result clears IsLoading.
  if (_onFolderReplace) _onFolderReplace(self, _model);
  co_return true;
}

Task<void> ImportAssemblyViewModel::ScanAssemblyPartFolderAsync(fs::path folder) {
  auto self = shared_from_this();
  // The walk is made outside the awaited expression: a lambda temporary there does not survive it.
  auto walk = [folder] { return AssemblyPartFolderIndex::Build(folder); };
  auto walked = RunOnThreadPool(std::move(walk));
  const auto index = co_await walked;
  // Copied because the loop awaits: a record arriving meanwhile may add to _xrefs and invalidate
  // its iterators.
  const std::vector<Row> rows = _xrefs;
  for (const auto& row : rows) {
    if (row->HasReplacement()) continue;
    if (auto file = row->FindFile(index, _originalRootFolder, _userRootFolder)) co_await row->UpdateXRefLinkAsync(*file);
  }
}

void ImportAssemblyViewModel::ContinueWithSelected() {
  // Holds the view model through both steps, since the callback or a Close handler may drop the
  // last other reference to it.
  auto self = shared_from_this();
  if (_onContinue) _onContinue(_model);
  Close.Raise();
}

void ImportAssemblyViewModel::Cancel() {
  auto self = shared_from_this();
  if (_onCancel) _onCancel();
  Close.Raise();
}

void ImportAssemblyViewModel::LearnMore() {
  Launch(Dialogs::HelpCenter::ArticleUri(Dialogs::HelpCenter::kImportAssemblyArticle));
}

bool ImportAssemblyViewModel::CanImportXref(const ModelCore::MTXRef& reference) {
  // Linking a file does not lift this by itself: the quality stays Missing until a re-prepared
  // record brings another.
  if (reference.LinkQuality == XRefLinkQuality::Missing) return false;
  if (!reference.Link) return false;
  return reference.Link->Error == 0;
}

// One wanted reference that cannot be imported blocks the whole assembly, while deselected ones
// are ignored. With one good and one missing part, both wanted, the answer is false; deselect the
// missing part and it is true; deselect both and it is false again.
bool ImportAssemblyViewModel::CanImportAssembly(const ModelCore::MTAssemblyImport& record) {
  if (!record.XRefs) return true;
  bool anyImportable = false;
  for (const auto& reference : *record.XRefs) {
    if (!reference || !reference->WantImported) continue;
    if (!CanImportXref(*reference)) return false;
    anyImportable = true;
  }
  return anyImportable;
}

void ImportAssemblyViewModel::UpdateCanBeImported() { SetCanBeImported(_model && CanImportAssembly(*_model)); }

}  // namespace Korvane::ImportExport
