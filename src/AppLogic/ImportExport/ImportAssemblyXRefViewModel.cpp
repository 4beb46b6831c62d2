/*
 * Mirrors one native reference as a dialog row and writes the user's choice and any replacement
 * file back into it. UpdateFromModel loads the row and has to run first, as searching and display
 * work from the paths it stores. A file found by a folder scan or picked by hand goes through
 * UpdateXRefLinkAsync, which copies it and attaches a link; for a hand pick, the owner's callbacks
 * run before and after that step.
 */
#include "AppLogic/ImportExport/ImportAssemblyXRefViewModel.h"

#include <utility>
#include <vector>

#include "AppLogic/ImportExport/FilePickerExtensions.h"
#include "ModelCore/Localization.h"

namespace Korvane::ImportExport {

namespace fs = std::filesystem;

namespace {

std::size_t LastSeparator(const std::string& path) { return path.find_last_of("/\\"); }

std::string ReplacedAll(std::string text, const std::string& from, const std::string& to) {
  // An empty pattern would match at every position and the loop would not end. Searching on from
  // behind the inserted text likewise keeps a replacement that contains the pattern from being
  // replaced again.
  if (from.empty()) return text;
  for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
    text.replace(at, from.size(), to);
  return text;
}

}  // namespace

std::string ImportAssemblyXRefViewModel::FileNamePart(const std::string& path) {
  const auto at = LastSeparator(path);
  return at == std::string::npos ? path : path.substr(at + 1);
}

// Gives the text before the last separator: "C:\cad\bolt.prt" yields "C:\cad", while a bare
// "bolt.prt" yields an empty string. An empty original root makes FindFile go straight to the
// search by name.
std::string ImportAssemblyXRefViewModel::FolderPart(const std::string& path) {
  const auto at = LastSeparator(path);
  return at == std::string::npos ? std::string() : path.substr(0, at);
}

ImportAssemblyXRefViewModel::ImportAssemblyXRefViewModel(std::shared_ptr<ImportFolder> importFolder,
                                                         std::shared_ptr<IImportFilePicker> filePicker,
                                                         Callback onBeforeFileReplace, Callback onAfterFileReplace,
                                                         Callback onWantImportedChanged)
    : _importFolder(std::move(importFolder)),
      _filePicker(std::move(filePicker)),
      _onBeforeFileReplace(std::move(onBeforeFileReplace)),
      _onAfterFileReplace(std::move(onAfterFileReplace)),
      _onWantImportedChanged(std::move(onWantImportedChanged)) {}

void ImportAssemblyXRefViewModel::UpdateFromModel(std::shared_ptr<ModelCore::MTXRef> reference) {
  if (!reference) return;
  _model = std::move(reference);
  const auto& link = _model->Link;
  const bool linkHasError = link && link->Error != 0;
  // Paths stay as given: both separators are understood wherever a path is taken apart.
  _originalPath = _model->OriginalPath;
  _userPath = link ? std::optional<std::string>(link->UserPath) : std::nullopt;
  // A link error also clears WantImported in the native reference, since the setter writes through
  // to _model; _model must therefore be replaced first.
  SetWantImported(_model->WantImported && !linkHasError);
  SetErrorMessage(link ? link->ErrorMessage : std::string());
  _linkQuality = _model->LinkQuality;
  _identity = _model->Identity;
  SetHasReplacement(_userPath && !_userPath->empty() && !linkHasError);
  SetFileName(FileNamePart(_originalPath));
  UpdateDirectory();
}

bool ImportAssemblyXRefViewModel::IsViewModelOf(const ModelCore::MTXRef& reference) const {
  return _model && _model->Identity == reference.Identity && _model->OriginalPath == reference.OriginalPath;
}

void ImportAssemblyXRefViewModel::UpdateDirectory() {
  std::string directory = FolderPart(_originalPath);
  if (_hasReplacement && _userPath) {
    directory += " > ";
    // _fileName comes from the original path. "C:\cad\bolt.prt" replaced by "D:\new\bolt.prt"
    // shows "C:\cad > D:\new"; replaced by "D:\new\nut.prt" it shows the whole new path, because
    // the name differs too.
    directory += _fileName != FileNamePart(*_userPath) ? *_userPath : FolderPart(*_userPath);
  }
  SetDirectory(std::move(directory));
}

void ImportAssemblyXRefViewModel::SetWantImported(bool value) {
  SetProperty(_wantImported, value, "WantImported");
  // Written before the callback, because the owner recomputes CanBeImported from the native
  // references.
  if (_model) _model->WantImported = value;
  if (_onWantImportedChanged) _onWantImportedChanged();
}

std::optional<fs::path> ImportAssemblyXRefViewModel::FindFile(const AssemblyPartFolderIndex& folder,
                                                              const std::string& originalRootFolder,
                                                              const std::string& userRootFolder) const {
  if (!originalRootFolder.empty()) {
    // With the roots "C:\cad" and "D:\job", "C:\cad\sub\bolt.prt" becomes "D:\job\sub\bolt.prt".
    const std::string query = ReplacedAll(_originalPath, originalRootFolder, userRootFolder);
    if (auto file = folder.FindPath(query, userRootFolder)) return file;
  }
  return folder.FindByName(FileNamePart(_originalPath));
}

Task<void> ImportAssemblyXRefViewModel::UpdateXRefLinkAsync(fs::path file) {
  auto self = shared_from_this();
  auto [copied, copy] = co_await _importFolder->TryCopyAsync(file);
  if (!copied || !copy) {
    SetErrorMessage(ModelCore::Localization::LocalizedString("Import.Failure.Generic.description"));
    SetHasReplacement(false);
    if (_model) _model->Link = nullptr;
    UpdateDirectory();
    co_return;
  }
  auto link = std::make_shared<ModelCore::MTXRefLink>();
  link->LocalPath = copy->string();
  link->UserPath = file.string();
  if (_model) _model->Link = link;
  _userPath = file.string();
  SetHasReplacement(true);
  UpdateDirectory();
  // Supplying a file selects the row even if it was deselected before. It comes after the link is
  // attached, so the owner's check sees the new link.
  SetWantImported(true);
}

Task<void> ImportAssemblyXRefViewModel::ReplaceFileAsync() {
  auto self = shared_from_this();
  // The filter takes the reference's extension only when it is a plain one.
  std::string extension = ImportFolder::SafeExtension(fs::path(FileNamePart(_originalPath)).extension().string());
  FilePickerExtensions::SetUpImportFilePicker(*_filePicker,
                                              std::vector<std::string>{extension.empty() ? std::string("*") : extension});
  const auto file = co_await _filePicker->PickSingleFileAsync();
  if (!file) co_return;
  // Reached only once a file was picked, so a cancelled pick leaves the owner's loading state
  // alone. The callback after the copy also runs when the copy failed.
  if (_onBeforeFileReplace) _onBeforeFileReplace();
  co_await UpdateXRefLinkAsync(*file);
  if (_onAfterFileReplace) _onAfterFileReplace();
}

}  // namespace Korvane::ImportExport
