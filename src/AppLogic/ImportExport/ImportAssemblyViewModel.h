#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "AppLogic/Foundation/BindableBase.h"
#include "AppLogic/ImportExport/ImportAssemblyXRefViewModel.h"
#include "AppLogic/ImportExport/ImportFilePicker.h"
#include "AppLogic/ImportExport/ImportFolder.h"
#include "AppLogic/UI.Controls/ObservableVector.h"
#include "Core/Event.h"
#include "Core/Task.h"
#include "ModelCore/MTAssemblyImport.h"

namespace Korvane::ImportExport {

// An assembly being imported, for its dialogs: the references grouped by link quality, the
// folder the user granted, whether a re-prepare is running and whether the import may go on.
// The importer supplies the callbacks that re-prepare, import or abandon. UI thread only.
class ImportAssemblyViewModel : public Foundation::BindableBase, public std::enable_shared_from_this<ImportAssemblyViewModel> {
public:
  using Row = std::shared_ptr<ImportAssemblyXRefViewModel>;
  using RowCollection = UI::Controls::ObservableVector<Row>;
  using ReplaceCallback =
      std::function<void(std::shared_ptr<ImportAssemblyViewModel>, std::shared_ptr<ModelCore::MTAssemblyImport>)>;
  using ContinueCallback = std::function<void(std::shared_ptr<ModelCore::MTAssemblyImport>)>;
  using CancelCallback = std::function<void()>;

  ImportAssemblyViewModel(std::shared_ptr<ImportFolder> importFolder, std::shared_ptr<IImportFolderPicker> folderPicker,
                          std::shared_ptr<IImportFilePicker> filePicker, ReplaceCallback onFolderReplace,
                          ReplaceCallback onFileReplace, ContinueCallback onContinue, CancelCallback onCancel,
                          bool deselectUnverified);

  // Takes a (re)prepared record: rows of known references are refreshed, new ones created.
  void UpdateFromModel(std::shared_ptr<ModelCore::MTAssemblyImport> record);
  // Lets the user grant a folder, looks for the missing parts there and re-prepares; false when
  // no folder was picked.
  Task<bool> BrowseAsync();
  void ContinueWithSelected();
  void Cancel();
  void LearnMore();

  RowCollection& GetXRefCollectionByLinkQuality(ModelCore::XRefLinkQuality quality);
  // One walk of the folder; then each row still without a file looks for its own in it.
  Task<void> ScanAssemblyPartFolderAsync(std::filesystem::path folder);

  static bool CanImportAssembly(const ModelCore::MTAssemblyImport& record);
  static bool CanImportXref(const ModelCore::MTXRef& reference);
  void UpdateCanBeImported();

  const std::string& RootAssemblyName() const { return _rootAssemblyName; }
  const std::string& AssemblyPartFolder() const { return _assemblyPartFolder; }
  void SetAssemblyPartFolder(std::string value) { SetProperty(_assemblyPartFolder, std::move(value), "AssemblyPartFolder"); }
  bool CanBeImported() const { return _canBeImported; }
  bool IsLoading() const { return _isLoading; }
  void SetIsLoading(bool value) { SetProperty(_isLoading, value, "IsLoading"); }
  const std::shared_ptr<ModelCore::MTAssemblyImport>& Model() const { return _model; }

  RowCollection& MissingXRefs() { return _missingXRefs; }
  RowCollection& UnreliableXRefs() { return _unreliableXRefs; }
  RowCollection& VerifiedXRefs() { return _verifiedXRefs; }
  RowCollection& MismatchedXRefs() { return _mismatchedXRefs; }

  // Asks the dialog showing this view model to close.
  Event<> Close;

private:
  void SetRootAssemblyName(std::string value) { SetProperty(_rootAssemblyName, std::move(value), "RootAssemblyName"); }
  void SetCanBeImported(bool value) { SetProperty(_canBeImported, value, "CanBeImported"); }
  Row CreateRow();

  bool _deselectUnverified;
  std::shared_ptr<ImportFolder> _importFolder;
  std::shared_ptr<IImportFolderPicker> _folderPicker;
  std::shared_ptr<IImportFilePicker> _filePicker;
  std::vector<Row> _xrefs;
  ReplaceCallback _onFolderReplace;
  ReplaceCallback _onFileReplace;
  ContinueCallback _onContinue;
  CancelCallback _onCancel;
  std::shared_ptr<ModelCore::MTAssemblyImport> _model;
  std::string _rootAssemblyName;
  std::string _assemblyPartFolder;
  std::string _originalRootFolder;
  std::string _userRootFolder;
  bool _canBeImported = false;
  bool _isLoading = false;
  RowCollection _missingXRefs;
  RowCollection _unreliableXRefs;
  RowCollection _verifiedXRefs;
  RowCollection _mismatchedXRefs;
};

}  // namespace Korvane::ImportExport
