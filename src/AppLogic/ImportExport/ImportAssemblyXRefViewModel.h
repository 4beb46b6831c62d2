#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "AppLogic/Foundation/BindableBase.h"
#include "AppLogic/ImportExport/AssemblyPartFolderIndex.h"
#include "AppLogic/ImportExport/ImportFilePicker.h"
#include "AppLogic/ImportExport/ImportFolder.h"
#include "Core/Task.h"
#include "ModelCore/MTAssemblyImport.h"

namespace Korvane::ImportExport {

// One external reference of an assembly as a row of the import dialogs: its file, the folder
// text, the link's error, whether a usable file stands for it and whether it is to be imported.
// The choice and a supplied file are written into the native reference. UI thread only.
class ImportAssemblyXRefViewModel : public Foundation::BindableBase,
                                    public std::enable_shared_from_this<ImportAssemblyXRefViewModel> {
public:
  using Callback = std::function<void()>;

  ImportAssemblyXRefViewModel(std::shared_ptr<ImportFolder> importFolder, std::shared_ptr<IImportFilePicker> filePicker,
                              Callback onBeforeFileReplace, Callback onAfterFileReplace, Callback onWantImportedChanged);

  void UpdateFromModel(std::shared_ptr<ModelCore::MTXRef> reference);
  // Same identity and the same stored path, as the component gives them.
  bool IsViewModelOf(const ModelCore::MTXRef& reference) const;
  void UpdateDirectory();

  // The part file in the scanned folder: at the reference's path with the authoring root taken
  // for the user's root, else by the file's name.
  std::optional<std::filesystem::path> FindFile(const AssemblyPartFolderIndex& folder, const std::string& originalRootFolder,
                                                const std::string& userRootFolder) const;
  // Copies the file into the import folder and links the reference to the copy.
  Task<void> UpdateXRefLinkAsync(std::filesystem::path file);
  // Lets the user pick the file by hand; nothing happens when no file is picked.
  Task<void> ReplaceFileAsync();

  const std::string& FileName() const { return _fileName; }
  const std::string& Directory() const { return _directory; }
  const std::string& ErrorMessage() const { return _errorMessage; }
  bool HasReplacement() const { return _hasReplacement; }
  bool WantImported() const { return _wantImported; }
  // Notifies on a change; writes the native reference and reports the choice either way.
  void SetWantImported(bool value);
  ModelCore::XRefLinkQuality LinkQuality() const { return _linkQuality; }
  std::int32_t Identity() const { return _identity; }
  const std::shared_ptr<ModelCore::MTXRef>& Model() const { return _model; }

  // The parts of a path string, split at either separator.
  static std::string FileNamePart(const std::string& path);
  static std::string FolderPart(const std::string& path);

private:
  void SetFileName(std::string value) { SetProperty(_fileName, std::move(value), "FileName"); }
  void SetDirectory(std::string value) { SetProperty(_directory, std::move(value), "Directory"); }
  void SetErrorMessage(std::string value) { SetProperty(_errorMessage, std::move(value), "ErrorMessage"); }
  void SetHasReplacement(bool value) { SetProperty(_hasReplacement, value, "HasReplacement"); }

  std::shared_ptr<ImportFolder> _importFolder;
  std::shared_ptr<IImportFilePicker> _filePicker;
  Callback _onBeforeFileReplace;
  Callback _onAfterFileReplace;
  Callback _onWantImportedChanged;
  std::shared_ptr<ModelCore::MTXRef> _model;
  std::string _fileName;
  std::string _directory;
  std::string _errorMessage;
  bool _hasReplacement = false;
  bool _wantImported = false;
  std::string _originalPath;
  std::optional<std::string> _userPath;
  ModelCore::XRefLinkQuality _linkQuality = ModelCore::XRefLinkQuality::Missing;
  std::int32_t _identity = 0;
};

}  // namespace Korvane::ImportExport
