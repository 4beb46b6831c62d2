#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "AppLogic/Analytics/EventCatalogue.h"
#include "AppLogic/ImportExport/IImportEditorPage.h"
#include "AppLogic/ImportExport/ImportAssemblyViewModel.h"
#include "AppLogic/ImportExport/ImportFilePicker.h"
#include "AppLogic/ImportExport/ImportFolder.h"
#include "AppLogic/Foundation/ImportResult.h"
#include "AppLogic/Foundation/KnownFileTypes.h"
#include "AppLogic/ImportExport/LoadingWorkspaceInfo.h"
#include "AppLogic/ImportExport/WorkspaceLoadingProgressTracker.h"
#include "AppLogic/ToolControllers/ToolControllerBase.h"
#include "Core/Event.h"
#include "Core/Task.h"
#include "ModelCore/IKorvaAppInterface.h"
#include "ModelCore/IMTEditorController.h"
#include "ModelCore/MTAssemblyImport.h"
#include "ModelCore/MTProjectID.h"
#include "ModelCore/ProgressIndicatorState.h"

namespace Korvane::ImportExport {

// The one place where a design is brought into the native editor: opening a stored design,
// creating an empty one, creating one from a file, importing a file into the open one. Each
// operation ends in exactly one outcome, reported through its callbacks and events; its import
// folder is gone by then. UI thread only; make it with std::make_shared.
class Importer : public std::enable_shared_from_this<Importer> {
public:
  struct ImportFailureInfo {
    std::optional<Foundation::FileImportFailureReason> Reason;
    std::string OriginalFileName;
  };

  using ResultCallback = std::function<void(Foundation::ImportResult)>;
  using Continuation = std::function<void()>;
  // Gets the outcome and a continuation to run once the caller is ready for the loading
  // description to go and the completion callback to run.
  using DeferringCallback = std::function<void(Foundation::ImportResult, Continuation)>;

  // Where an imported file goes; the values of the analytics target workspace.
  enum class Destination : std::int32_t { CurrentDesign = 0, NewDesign = 1 };

  static constexpr std::uint64_t kUnknownFileSize = std::numeric_limits<std::uint64_t>::max();
  static const std::vector<Foundation::KnownFileTypes> AllImportableFileTypes;

  Importer(std::weak_ptr<IImportEditorPage> editorPageVM, std::shared_ptr<ModelCore::IMTEditorController> editorController,
           std::shared_ptr<WorkspaceLoadingProgressTracker> progressTracker,
           std::shared_ptr<IImportFolderPicker> folderPicker, std::shared_ptr<IImportFilePicker> filePicker,
           std::shared_ptr<ModelCore::IKorvaAppInterface> app);
  Importer(const Importer&) = delete;
  Importer& operator=(const Importer&) = delete;

  const std::shared_ptr<IImportFolderPicker>& FolderPicker() const { return _folderPicker; }
  const std::shared_ptr<IImportFilePicker>& FilePicker() const { return _filePicker; }
  bool IsResourceDisposed() const { return _fileImportInfo == nullptr; }

  // Each completes when the operation is in the component's hands (or stopped early); the
  // outcome comes later, through the callbacks and events.
  Task<void> OpenWorkspace(ModelCore::MTProjectID projectID, ResultCallback callback,
                           std::shared_ptr<LoadingWorkspaceInfo> workspaceInfo);
  Task<void> CreateNewWorkspace(Analytics::DesignCreated::Reason createReason,
                                std::function<void()> workspaceLoadingSucceededCallback);
  Task<void> CreateOrOpenMostRecentWorkspaceAsync(ResultCallback workspaceResultHandler,
                                                  Analytics::DesignCreated::Reason createOrOpenReason);
  Task<void> ImportFileIntoNewWorkspace(std::filesystem::path fileToImport, bool isFilePickedFromApp,
                                        ResultCallback completionCallback);
  Task<void> ImportFile(std::filesystem::path fileToImport, bool isFilePickedFromApp,
                        std::shared_ptr<LoadingWorkspaceInfo> workspaceInfo,
                        DeferringCallback importProgressRemovalDeferringCallback, ResultCallback completionCallback);
  // No file picked: none of the callbacks runs.
  Task<void> ImportByPickingFile(std::vector<Foundation::KnownFileTypes> allowedFileTypes,
                                 std::function<void()> postFileSelectionCallback,
                                 DeferringCallback importProgressRemovalDeferringCallback,
                                 ResultCallback completionCallback);
  Task<void> ImportByPickingFile(std::function<void()> postFileSelectionCallback,
                                 DeferringCallback importProgressRemovalDeferringCallback,
                                 ResultCallback completionCallback);
  // The user gives up the import under way (a model file the component reads, the tracker's
  // CanCancelLoading): it ends cancelled, without the failure's alert, nothing of it kept; a
  // design made for it goes. A conversion running is killed; an import not yet handed to the
  // component ends before it is. Too late (the file read already) the import ends as it would have.
  void CancelImport();
  // Deletes the pending operation's import folder and forgets the operation.
  Task<void> DeleteTemporaryResource();

  // The one outcome of the pending operation; any later one, or one without an operation, is ignored.
  void OnImportFinished(Foundation::ImportResult result, std::optional<ModelCore::CompatibilityError> compatibilityError);

  // The component prepares the record; a prepared one goes to `callback`, an error fails the
  // pending operation and raises ImportAssemblyFailed.
  void PrepareAssembly(std::shared_ptr<ModelCore::MTAssemblyImport> assemblyImport,
                       std::function<void(std::shared_ptr<ModelCore::MTAssemblyImport>)> callback);

  static bool CheckImportFileTypeSupported(Foundation::KnownFileTypes type);
  static bool ImportRequiresNewWorkspace(Foundation::KnownFileTypes type);

  Event<> WorkspaceLoadingSucceeded;
  Event<const ImportFailureInfo&> ImportFailed;
  Event<std::shared_ptr<ImportAssemblyViewModel>> ImportAssemblyFolderAccesPermissionDialogRequired;
  Event<std::shared_ptr<ImportAssemblyViewModel>> ImportAssemblyDialogRequired;
  Event<const std::string&, const std::string&> ImportAssemblyFailed;
  Event<> WorkspaceOpened;

private:
  using FailureInfo = ImportFailureInfo;
  struct ImportInfo {
    std::shared_ptr<ImportExport::ImportFolder> ImportFolder;
    bool WasImport = false;
    bool IsOpeningWorkspace = false;
    // None for a file whose extension names no known type.
    std::optional<Foundation::KnownFileTypes> FileType = Foundation::KnownFileTypes::korva;
    FailureInfo ImportFailureInfo;
    std::uint64_t FileSize = kUnknownFileSize;
    DeferringCallback ImportProgressRemovalDeferringCallback;
    bool Ended = false;  // from the first outcome on
    bool Cancellable = false;
    bool CancelRequested = false;
    bool InComponent = false;  // handed to the editor controller
  };

  Task<void> ImportFileIntoWorkspaceImpl(std::filesystem::path fileToImport,
                                         std::shared_ptr<LoadingWorkspaceInfo> workspaceInfo, Destination destination,
                                         bool isFilePickedFromApp, DeferringCallback deferring,
                                         ResultCallback completionCallback);
  Task<void> CreateNewWorkspaceImpl(Analytics::DesignCreated::Reason createReason,
                                    std::function<void()> workspaceLoadingSucceededCallback,
                                    ResultCallback failureCallback);
  Task<void> CreateNewProject(Analytics::DesignCreated::Reason reason);
  Task<void> CreateNewProjectByImportingFile(std::filesystem::path importedFilePath, std::string originalFileName);
  void OnNewWorkspaceCreated();

  // The second half: bringing a file into the open design by its type.
  Task<void> ImportFileIntoCurrentWorkspaceImpl(Foundation::KnownFileTypes fileType,
                                                std::shared_ptr<LoadingWorkspaceInfo> workspaceInfo,
                                                std::filesystem::path fileToImport,
                                                std::shared_ptr<ImportExport::ImportFolder> importFolder);
  void LoadDrawingFile(const std::filesystem::path& file);
  void LoadSTLFile(const std::filesystem::path& file);
  void LoadModelFileIntoCurrentWorkspace(const std::filesystem::path& file,
                                         std::shared_ptr<LoadingWorkspaceInfo> workspaceInfo);
  Task<void> LoadImageFile(std::filesystem::path file);
  Task<void> LoadPdfFile(std::filesystem::path file, std::shared_ptr<ImportExport::ImportFolder> importFolder);
  void LoadAssemblyIntoCurrentWorkspace(const std::filesystem::path& copy, const std::filesystem::path& fileToImport,
                                        std::shared_ptr<ImportExport::ImportFolder> importFolder,
                                        std::shared_ptr<LoadingWorkspaceInfo> workspaceInfo);
  // The callbacks of one assembly import; each acts only while its operation is the pending one.
  struct AssemblyImport;
  void ImportWithoutDialog(std::shared_ptr<AssemblyImport> assembly, std::shared_ptr<ModelCore::MTAssemblyImport> prepared);
  void ShowImportAssemblyFolderAccesPermissionDialog(std::shared_ptr<AssemblyImport> assembly,
                                                     std::shared_ptr<ModelCore::MTAssemblyImport> prepared);
  void ShowImportAssemblyDialog(std::shared_ptr<AssemblyImport> assembly,
                                std::shared_ptr<ModelCore::MTAssemblyImport> prepared, std::string assemblyPartFolder);

  // A new operation takes over: the one it replaces loses its handlers and completion action,
  // and its folder waits for the next outcome (the component may still read it).
  void BeginOperation();
  void StoreOperation(std::shared_ptr<ImportInfo> info);
  void AddOperationHandler(std::function<void()> handler);
  void ClearLoadingDescription();
  void OfferCancel(const std::shared_ptr<ImportInfo>& info);
  void TrackWorkspaceOpened(Analytics::WorkspaceOpened::Reason reason);
  Task<void> FinishOperation(Foundation::ImportResult result, std::shared_ptr<ImportInfo> info);
  ToolControllers::ImportFinishedCallback ToolFinishedCallback();
  std::shared_ptr<ToolControllers::ToolHandler> CurrentToolHandler() const;

  std::weak_ptr<IImportEditorPage> _editorPageVM;
  std::shared_ptr<ModelCore::IMTEditorController> _editorController;
  std::shared_ptr<WorkspaceLoadingProgressTracker> _progressTracker;
  std::shared_ptr<ModelCore::IKorvaAppInterface> _app;
  std::shared_ptr<ImportInfo> _fileImportInfo;
  ResultCallback _importCompletedAction;
  std::function<void()> _newWsCreatedActionOverride;
  std::shared_ptr<IImportFolderPicker> _folderPicker;
  std::shared_ptr<IImportFilePicker> _filePicker;

  std::vector<EventToken> _operationHandlers;
  std::vector<std::shared_ptr<ImportExport::ImportFolder>> _replacedFolders;
  Subscription _newWorkspaceSubscription;
  Subscription _importFinishedSubscription;
  Subscription _progressSubscription;
};

}  // namespace Korvane::ImportExport
