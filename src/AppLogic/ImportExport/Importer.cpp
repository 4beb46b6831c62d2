/*
 * Runs the opening, creating and importing of designs as one operation at a time and reports how
 * each ended. An entry point calls BeginOperation to drop the operation before it, fills an
 * ImportInfo, stores it as current and hands work to the editor component or a tool. Outcomes come
 * back through component events, tool callbacks or local failures into OnImportFinished, which
 * lets the first one through to FinishOperation for events, cleanup and the completion action.
 * Coroutines compare the current ImportInfo after suspending with the one they started on: a
 * different pointer means that their operation was replaced or has ended.
 */
#include "AppLogic/ImportExport/Importer.h"

#include <system_error>
#include <utility>

#include "AppLogic/Analytics/AnalyticsHelper.h"
#include "AppLogic/Foundation/EnumExtensions.h"
#include "AppLogic/Foundation/StorageHelper.h"
#include "AppLogic/ImportExport/FilePickerExtensions.h"
#include "AppLogic/ToolControllers/ToolHandler.h"
#include "AppLogic/Workspace/LegacyWorkspaceHandling.h"
#include "AppLogic/Workspace/WorkspaceKernelInterop.h"
#include "AppLogic/Workspace/WorkspaceStorage.h"
#include "Core/Async.h"
#include "ModelCore/IMTDrawingsEditor.h"
#include "ModelCore/Localization.h"
#include "Platform/AppModel/PdfDocument.h"

namespace Korvane::ImportExport {

using Analytics::AnalyticsHelper;
using ModelCore::CompatibilityError;
using ModelCore::ProgressIndicatorState;
using ModelCore::ProgressIndicatorStatus;
using ModelCore::WorkspaceComplexityTrigger;
using Workspace::LegacyWorkspaceHandling;
using Workspace::WorkspaceKernelInterop;
using Workspace::WorkspaceStorage;

namespace {

// The text goes into the failure analytics event, so renaming one of these strings changes the
// reported data, not just the code.
const char* ReasonName(Foundation::FileImportFailureReason reason) {
  switch (reason) {
    case Foundation::FileImportFailureReason::CreateFailure: return "CreateFailure";
    case Foundation::FileImportFailureReason::CorruptDesign: return "CorruptDesign";
    case Foundation::FileImportFailureReason::ImageImportFailure: return "ImageImportFailure";
    case Foundation::FileImportFailureReason::DrawingImportFailure: return "DrawingImportFailure";
    case Foundation::FileImportFailureReason::ModelImportFailure: return "ModelImportFailure";
    case Foundation::FileImportFailureReason::DesignNewerThanSupported: return "DesignNewerThanSupported";
    case Foundation::FileImportFailureReason::DesignOlderThanSupported: return "DesignOlderThanSupported";
    case Foundation::FileImportFailureReason::UnsupportedBetaDesign: return "UnsupportedBetaDesign";
  }
  return "";
}

Foundation::FileImportFailureReason ToFailureReason(CompatibilityError error) {
  switch (error) {
    case CompatibilityError::OlderThanSupported: return Foundation::FileImportFailureReason::DesignOlderThanSupported;
    case CompatibilityError::NewerThanSupported: return Foundation::FileImportFailureReason::DesignNewerThanSupported;
    case CompatibilityError::UnsupportedBeta: return Foundation::FileImportFailureReason::UnsupportedBetaDesign;
  }
  // An error value outside the enumerators above falls back to the reason that OpenWorkspace also
  // starts from.
  return Foundation::FileImportFailureReason::CorruptDesign;
}

// The size of what the path names, without following a link; unknown when it is no regular file.
std::uint64_t FileSizeOf(const std::filesystem::path& file) {
  std::error_code error;
  // The error_code overloads keep a missing or unreadable file from throwing: its size is then
  // just unknown, and the later copy decides whether the import fails.
  auto status = std::filesystem::symlink_status(file, error);
  if (error || !std::filesystem::is_regular_file(status)) return Importer::kUnknownFileSize;
  auto size = std::filesystem::file_size(file, error);
  return error ? Importer::kUnknownFileSize : size;
}

}  // namespace

// This list is both the default filter of the file picker and the gate that
// CheckImportFileTypeSupported applies. A type added here also needs a case in
// ImportFileIntoCurrentWorkspaceImpl, or its import ends as a failure there, and a decision in
// ImportRequiresNewWorkspace, whose default is true.
const std::vector<Foundation::KnownFileTypes> Importer::AllImportableFileTypes = {
    Foundation::KnownFileTypes::dwg,    Foundation::KnownFileTypes::dxb,    Foundation::KnownFileTypes::dxf,    Foundation::KnownFileTypes::iges, Foundation::KnownFileTypes::image,
    Foundation::KnownFileTypes::pdf,    Foundation::KnownFileTypes::korva,  Foundation::KnownFileTypes::sldprt, Foundation::KnownFileTypes::sldasm,
    Foundation::KnownFileTypes::step,   Foundation::KnownFileTypes::stl,    Foundation::KnownFileTypes::xb,     Foundation::KnownFileTypes::xt,
};

Importer::Importer(std::weak_ptr<IImportEditorPage> editorPageVM,
                   std::shared_ptr<ModelCore::IMTEditorController> editorController,
                   std::shared_ptr<WorkspaceLoadingProgressTracker> progressTracker,
                   std::shared_ptr<IImportFolderPicker> folderPicker, std::shared_ptr<IImportFilePicker> filePicker,
                   std::shared_ptr<ModelCore::IKorvaAppInterface> app)
    : _editorPageVM(std::move(editorPageVM)),
      _editorController(std::move(editorController)),
      _progressTracker(std::move(progressTracker)),
      _app(std::move(app)),
      _folderPicker(std::move(folderPicker)),
      _filePicker(std::move(filePicker)) {
  // The handlers capture a bare this, so they must not run after the importer is gone; their
  // subscriptions are kept in members for that reason.
  _newWorkspaceSubscription = _editorController->NewWorkspaceCreated.Subscribe([this] { OnNewWorkspaceCreated(); });
  _importFinishedSubscription = _progressTracker->ImportFinished.Subscribe(
      [this](Foundation::ImportResult result, std::optional<CompatibilityError> error) { OnImportFinished(result, error); });
  if (_filePicker) FilePickerExtensions::SetUpImportFilePicker(*_filePicker, AllImportableFileTypes);
  // A cancel that found no conversion running (the job still queued) is asked again as the job reports.
  _progressSubscription = _editorController->ProjectLoadingProgressChanged.Subscribe([this](const ProgressIndicatorState& state) {
    const auto& info = _fileImportInfo;
    // The cancel is repeated at each Working report until the operation ends. Without the
    // InComponent test it could be sent while the import is still copying its file, when the
    // component has nothing of this import to cancel.
    if (info && info->InComponent && info->CancelRequested && !info->Ended && state.status == ProgressIndicatorStatus::Working)
      _editorController->CancelLoading();
  });
}

bool Importer::CheckImportFileTypeSupported(Foundation::KnownFileTypes type) {
  for (auto importable : AllImportableFileTypes)
    if (importable == type) return true;
  return false;
}

// Tells how a file reaches a new design. For false, the component creates the design straight from
// the file; for true, such as a picture, a PDF or an STL, an empty design is created first and the
// file is then imported into it. It plays no part when the target is the open design.
bool Importer::ImportRequiresNewWorkspace(Foundation::KnownFileTypes type) {
  switch (type) {
    case Foundation::KnownFileTypes::iges:
    case Foundation::KnownFileTypes::korva:
    case Foundation::KnownFileTypes::sldprt:
    case Foundation::KnownFileTypes::step:
    case Foundation::KnownFileTypes::xb:
    case Foundation::KnownFileTypes::xt:
      return false;
    default:
      return true;
  }
}

// ---- Operation bookkeeping ----

void Importer::BeginOperation() {
  // Handlers of the operation before must come off first; otherwise the success of the new one
  // would also run the old one's analytics and callbacks.
  for (auto token : _operationHandlers) WorkspaceLoadingSucceeded.Remove(token);
  _operationHandlers.clear();
  _importCompletedAction = nullptr;
  if (_fileImportInfo) {
    // Parked rather than deleted here, since this method cannot await. DeleteTemporaryResource
    // disposes of it when an operation finishes.
    if (_fileImportInfo->ImportFolder) _replacedFolders.push_back(std::move(_fileImportInfo->ImportFolder));
    // Set before the pointer is dropped, because coroutines may still hold this record and must
    // see that it is over. The replaced operation gets no completion call: its action was cleared
    // above.
    _fileImportInfo->Ended = true;
    _fileImportInfo.reset();
  }
}

// Makes the record current. From here its address identifies the operation, so callers store it
// before their first co_await and before reporting any outcome. BeginOperation normally has
// emptied the slot already; a different record still found here has its folder parked in the same
// way.
void Importer::StoreOperation(std::shared_ptr<ImportInfo> info) {
  if (_fileImportInfo && _fileImportInfo != info && _fileImportInfo->ImportFolder)
    _replacedFolders.push_back(std::move(_fileImportInfo->ImportFolder));
  _fileImportInfo = std::move(info);
}

void Importer::AddOperationHandler(std::function<void()> handler) {
  // The token is kept so that BeginOperation or FinishOperation can take the handler off again; a
  // handler therefore serves one operation.
  _operationHandlers.push_back(WorkspaceLoadingSucceeded.Add(std::move(handler)));
}

void Importer::ClearLoadingDescription() { _progressTracker->SetLoadingWorkspaceInfo(nullptr); }

void Importer::OfferCancel(const std::shared_ptr<ImportInfo>& info) {
  // The record's flag is what CancelImport checks, the tracker's is what is shown, so the two are
  // set together.
  info->Cancellable = true;
  _progressTracker->SetCanCancelLoading(true);
}

// Cancelling works in two ways. While the importer itself is still busy, it just sets
// CancelRequested, and CreateNewProjectByImportingFile acts on it at its next check. Once the file
// is with the component, the component is asked to stop and its report ends the operation.
// Repeated calls, and calls with no cancellable operation, do nothing.
void Importer::CancelImport() {
  auto info = _fileImportInfo;
  if (!info || info->Ended || !info->Cancellable || info->CancelRequested) return;
  info->CancelRequested = true;
  _progressTracker->SetCanCancelLoading(false);
  if (info->InComponent) _editorController->CancelLoading();
}

void Importer::TrackWorkspaceOpened(Analytics::WorkspaceOpened::Reason reason) {
  auto id = WorkspaceKernelInterop::CurrentProjectID();
  // With no project active there is no file size to report, so the event is left out.
  if (!id) return;
  AnalyticsHelper::TrackEvent(Analytics::WorkspaceOpened(LegacyWorkspaceHandling::GetWorkspaceFileSize(*id), reason));
}

// ---- Opening and creating ----

Task<void> Importer::OpenWorkspace(ModelCore::MTProjectID projectID, ResultCallback callback,
                                   std::shared_ptr<LoadingWorkspaceInfo> workspaceInfo) {
  // Kept in the coroutine's frame so that the importer outlives the suspensions below. The other
  // coroutines of this class do the same.
  auto self = shared_from_this();
  // Empty when no design is open, which compares unequal to any project ID, so isAlreadyOpen is
  // then false.
  const auto current = WorkspaceKernelInterop::CurrentProjectID();
  bool isAlreadyOpen = current == projectID;
  // The design open closes first. With none open the read starts at once, while the page is
  // drawn, rather than after a round trip to the worker that closes nothing.
  if (!isAlreadyOpen && current)
    if (auto page = _editorPageVM.lock()) co_await page->BeforeClosingWorkspace();

  // Must follow the closing, which concerns the project active until now. A failure is told to the
  // callback directly: no operation has begun, so ImportFailed is not raised.
  if (!WorkspaceKernelInterop::SetActiveProject(projectID)) {
    if (callback) callback(Foundation::ImportResult::Fail);
    co_return;
  }
  // A design already open is not loaded again. The page turns to the model editor and success is
  // reported at once, without touching an operation that may be running.
  if (isAlreadyOpen) {
    if (auto page = _editorPageVM.lock()) page->SetActiveEditor(ModelCore::EditorType::Model);
    WorkspaceOpened.Raise();
    if (callback) callback(Foundation::ImportResult::Success);
    co_return;
  }

  // Comes after the early exits, so neither of them drops a running operation.
  BeginOperation();
  auto title = WorkspaceStorage::CurrentProjectTitle();
  if (!workspaceInfo) {
    workspaceInfo = std::make_shared<LoadingWorkspaceInfo>();
    workspaceInfo->Title = ModelCore::Localization::LocalizedString("WorkspaceLoader.Loading.title");
    workspaceInfo->Description = title && !title->empty()
                                     ? *title
                                     : ModelCore::Localization::LocalizedString("Dashboard.Designs.defaultTitle");
    workspaceInfo->ProjectID = projectID;
  }
  _progressTracker->SetLoadingWorkspaceInfo(workspaceInfo);

  auto info = std::make_shared<ImportInfo>();
  // Makes a success raise WorkspaceOpened in FinishOperation.
  info->IsOpeningWorkspace = true;
  // CorruptDesign is the starting reason. If the component also reports, say, NewerThanSupported,
  // OnImportFinished replaces it with DesignNewerThanSupported.
  info->ImportFailureInfo = {Foundation::FileImportFailureReason::CorruptDesign, title.value_or("")};
  StoreOperation(info);

  // Uses the captured ID, so the size reported is that of the design this call opened.
  AddOperationHandler([this, projectID] {
    AnalyticsHelper::TrackEvent(Analytics::WorkspaceOpened(LegacyWorkspaceHandling::GetWorkspaceFileSize(projectID),
                                                           Analytics::WorkspaceOpened::Reason::Manual));
    _app->SendWorkspaceComplexityStatistics(WorkspaceComplexityTrigger::OpenManual);
  });
  // Runs last, from FinishOperation. The callback hears the result while the project is still
  // active; after a failure the activation made above is then undone, so a design that did not
  // load is not left as the current one.
  _importCompletedAction = [this, callback](Foundation::ImportResult result) {
    if (callback) callback(result);
    if (result == Foundation::ImportResult::Fail) WorkspaceKernelInterop::ClearActiveProject();
    if (result == Foundation::ImportResult::Success) WorkspaceKernelInterop::UpdateProjectVersionForCurrentWorkspace();
    ClearLoadingDescription();
  };

  auto projectFolder = LegacyWorkspaceHandling::GetProjectFolderPath(projectID);
  auto legacyFile =
      co_await Foundation::StorageHelper::FileFromPathAsync(LegacyWorkspaceHandling::GetLegacyWorkspaceFilePath(projectID));
  // A legacy workspace file, when there is one, is turned into a project; otherwise the project
  // folder is opened as it stands. Neither call returns the outcome: it arrives later through the
  // events subscribed to in the constructor.
  if (legacyFile)
    _editorController->CreateProjectFromWorkspaceFile(projectFolder, *legacyFile, WorkspaceKernelInterop::ProjectMode());
  else
    _editorController->OpenProject(projectFolder, WorkspaceKernelInterop::ProjectMode());
}

Task<void> Importer::CreateNewWorkspace(Analytics::DesignCreated::Reason createReason,
                                        std::function<void()> workspaceLoadingSucceededCallback) {
  // No failure callback is passed, so a failure reaches others through ImportFailed but not
  // through this call's argument.
  return CreateNewWorkspaceImpl(createReason, std::move(workspaceLoadingSucceededCallback), nullptr);
}

Task<void> Importer::CreateNewWorkspaceImpl(Analytics::DesignCreated::Reason createReason,
                                            std::function<void()> workspaceLoadingSucceededCallback,
                                            ResultCallback failureCallback) {
  auto self = shared_from_this();
  BeginOperation();
  auto info = std::make_shared<ImportInfo>();
  info->IsOpeningWorkspace = true;
  info->ImportFailureInfo = {Foundation::FileImportFailureReason::CreateFailure, ""};
  StoreOperation(info);
  // An empty description goes on the tracker; the success handler or the completion action takes
  // it off again.
  _progressTracker->SetLoadingWorkspaceInfo(std::make_shared<LoadingWorkspaceInfo>());

  // Success is dealt with here, while WorkspaceLoadingSucceeded is raised. That is why the
  // completion action below returns at once for Success: otherwise the description would be
  // cleared twice.
  AddOperationHandler([this, workspaceLoadingSucceededCallback] {
    TrackWorkspaceOpened(Analytics::WorkspaceOpened::Reason::Manual);
    _app->SendWorkspaceComplexityStatistics(WorkspaceComplexityTrigger::OpenManual);
    ClearLoadingDescription();
    if (workspaceLoadingSucceededCallback) workspaceLoadingSucceededCallback();
  });
  // A creation that fails still ends: the overlay goes and the caller hears it.
  _importCompletedAction = [this, failureCallback](Foundation::ImportResult result) {
    if (result == Foundation::ImportResult::Success) return;
    ClearLoadingDescription();
    if (failureCallback) failureCallback(result);
  };
  co_await CreateNewProject(createReason);
}

Task<void> Importer::CreateNewProject(Analytics::DesignCreated::Reason reason) {
  auto self = shared_from_this();
  // Both callers store their record before calling, so this is the operation the new design
  // belongs to. It is compared by address after the suspensions below.
  auto operation = _fileImportInfo;
  if (auto page = _editorPageVM.lock()) co_await page->BeforeClosingWorkspace();
  auto id = co_await WorkspaceStorage::CreateWorkspace(false, reason);
  if (operation != _fileImportInfo) co_return;  // replaced meanwhile
  // Both a design that could not be made and one that could not be activated end the operation as
  // a failure.
  if (!id || !WorkspaceKernelInterop::SetActiveProject(*id)) {
    OnImportFinished(Foundation::ImportResult::Fail, std::nullopt);
    co_return;
  }
  WorkspaceKernelInterop::UpdateProjectVersionForCurrentWorkspace();
  // The component answers with NewWorkspaceCreated. OnNewWorkspaceCreated then either ends the
  // operation or, for an import, goes on to put the file into this design.
  _editorController->CreateProject(LegacyWorkspaceHandling::GetProjectFolderPath(*id),
                                   WorkspaceKernelInterop::ProjectMode());
}

// Creates a design out of the copied file. A cancel is looked for twice, because until the
// component has the file nobody else acts on it: first before a design is made, then after the
// making, which suspends.
Task<void> Importer::CreateNewProjectByImportingFile(std::filesystem::path importedFilePath,
                                                     std::string originalFileName) {
  auto self = shared_from_this();
  auto operation = _fileImportInfo;
  // Catches a cancel made while the file was being copied, before the open design is closed or a
  // new one made.
  if (operation && operation->CancelRequested) {
    OnImportFinished(Foundation::ImportResult::Cancel, std::nullopt);
    co_return;
  }
  if (auto page = _editorPageVM.lock()) co_await page->BeforeClosingWorkspace();
  auto id = co_await WorkspaceStorage::CreateWorkspace(true, Analytics::DesignCreated::Reason::Import);
  if (operation != _fileImportInfo) co_return;
  if (operation && operation->CancelRequested) {
    // Cancelled while its design was made: that design goes, unopened.
    if (id) {
      std::vector<ModelCore::MTProjectID> made{*id};
      co_await WorkspaceStorage::DeleteWorkspaces(std::move(made));
    }
    // Compared again because the deletion suspended; by now another operation may be current, and
    // it must not be ended by this cancel.
    if (operation == _fileImportInfo) OnImportFinished(Foundation::ImportResult::Cancel, std::nullopt);
    co_return;
  }
  if (!id || !WorkspaceKernelInterop::SetActiveProject(*id)) {
    OnImportFinished(Foundation::ImportResult::Fail, std::nullopt);
    co_return;
  }
  WorkspaceKernelInterop::UpdateProjectVersionForCurrentWorkspace();
  // From here CancelImport goes to the component. Nothing suspends between the check above and
  // this line, so a cancel is seen by one side or the other.
  if (operation) operation->InComponent = true;
  _editorController->CreateProjectByImportingFile(LegacyWorkspaceHandling::GetProjectFolderPath(*id),
                                                  std::move(importedFilePath), std::move(originalFileName),
                                                  WorkspaceKernelInterop::ProjectMode());
}

Task<void> Importer::CreateOrOpenMostRecentWorkspaceAsync(ResultCallback workspaceResultHandler,
                                                          Analytics::DesignCreated::Reason createOrOpenReason) {
  auto self = shared_from_this();
  if (!WorkspaceStorage::AllProjects().empty()) {
    auto ordered = WorkspaceStorage::OrderedProjects();
    if (!ordered.empty()) {
      // The first entry of the ordered list is taken as the most recent design.
      co_await OpenWorkspace(ordered.front()->ProjectID(), std::move(workspaceResultHandler), nullptr);
      co_return;
    }
  }
  // Success reaches the handler through the loading callback and other results through the failure
  // callback, so the handler hears one result for the creation.
  auto onSuccess = [workspaceResultHandler] {
    if (workspaceResultHandler) workspaceResultHandler(Foundation::ImportResult::Success);
  };
  co_await CreateNewWorkspaceImpl(createOrOpenReason, onSuccess, workspaceResultHandler);
}

// ---- Importing ----

Task<void> Importer::ImportByPickingFile(std::vector<Foundation::KnownFileTypes> allowedFileTypes,
                                         std::function<void()> postFileSelectionCallback,
                                         DeferringCallback importProgressRemovalDeferringCallback,
                                         ResultCallback completionCallback) {
  auto self = shared_from_this();
  // Without a picker there is nothing to ask, and neither callback is called.
  if (!_filePicker) co_return;
  // Set again for each pick, because the same picker object also serves the assembly dialogs and
  // earlier picks with other types.
  FilePickerExtensions::SetUpImportFilePicker(*_filePicker, allowedFileTypes);
  auto file = co_await _filePicker->PickSingleFileAsync();
  // A cancelled pick stops here, before BeginOperation, so an operation already running goes on
  // undisturbed.
  if (!file) co_return;
  if (postFileSelectionCallback) postFileSelectionCallback();
  auto info = LoadingWorkspaceInfo::MakeForImporting(file->filename().string());
  // The file goes into the design now open, so the description carries that design's ID.
  info->ProjectID = WorkspaceKernelInterop::CurrentProjectID();
  co_await ImportFileIntoWorkspaceImpl(*file, info, Destination::CurrentDesign, true,
                                       std::move(importProgressRemovalDeferringCallback), std::move(completionCallback));
}

Task<void> Importer::ImportByPickingFile(std::function<void()> postFileSelectionCallback,
                                         DeferringCallback importProgressRemovalDeferringCallback,
                                         ResultCallback completionCallback) {
  return ImportByPickingFile(AllImportableFileTypes, std::move(postFileSelectionCallback),
                             std::move(importProgressRemovalDeferringCallback), std::move(completionCallback));
}

Task<void> Importer::ImportFile(std::filesystem::path fileToImport, bool isFilePickedFromApp,
                                std::shared_ptr<LoadingWorkspaceInfo> workspaceInfo,
                                DeferringCallback importProgressRemovalDeferringCallback,
                                ResultCallback completionCallback) {
  return ImportFileIntoWorkspaceImpl(std::move(fileToImport), std::move(workspaceInfo), Destination::CurrentDesign,
                                     isFilePickedFromApp, std::move(importProgressRemovalDeferringCallback),
                                     std::move(completionCallback));
}

Task<void> Importer::ImportFileIntoNewWorkspace(std::filesystem::path fileToImport, bool isFilePickedFromApp,
                                                ResultCallback completionCallback) {
  // Made in its own statement, since the path is moved away in the call below and its name must be
  // read first.
  auto info = LoadingWorkspaceInfo::MakeForImporting(fileToImport.filename().string());
  // The description goes on the tracker only once the type is known to be importable.
  return ImportFileIntoWorkspaceImpl(std::move(fileToImport), std::move(info), Destination::NewDesign,
                                     isFilePickedFromApp, nullptr, std::move(completionCallback));
}

// The common path of imports. It begins an operation, rejects types it cannot import and makes the
// temporary folder, then takes one of three routes. For the open design the file is copied and
// loaded by type. For a new design, a type that needs an empty one waits until that is created and
// then follows the first route; any other type is copied and the component builds the design from
// the copy.
Task<void> Importer::ImportFileIntoWorkspaceImpl(std::filesystem::path fileToImport,
                                                 std::shared_ptr<LoadingWorkspaceInfo> workspaceInfo,
                                                 Destination destination, bool isFilePickedFromApp,
                                                 DeferringCallback deferring, ResultCallback completionCallback) {
  auto self = shared_from_this();
  // Gives no type for an extension it does not know; the check below then fails the import.
  auto type = Foundation::KnownFileTypesExtensions::ToKnownFileType(fileToImport.extension().string());
  auto fileName = fileToImport.filename().string();

  BeginOperation();
  auto info = std::make_shared<ImportInfo>();
  info->WasImport = true;
  info->IsOpeningWorkspace = destination == Destination::NewDesign;
  info->FileType = type;
  // The starting reason depends on the type, so a failed picture and a failed model are told apart
  // even when the component gives no reason.
  info->ImportFailureInfo = {type ? Foundation::KnownFileTypesExtensions::ToFileImportFailureReason(*type) : std::nullopt,
                             fileName};
  info->ImportProgressRemovalDeferringCallback = std::move(deferring);
  // Must be set after BeginOperation, which clears the member.
  _importCompletedAction = [this, completionCallback](Foundation::ImportResult result) {
    ClearLoadingDescription();
    if (completionCallback) completionCallback(result);
    if (result == Foundation::ImportResult::Success) WorkspaceKernelInterop::UpdateProjectVersionForCurrentWorkspace();
  };

  // A file that cannot be imported fails before any loading description or native call.
  if (!type || !CheckImportFileTypeSupported(*type)) {
    // Stored first, because OnImportFinished ignores a report when there is no current operation,
    // and the caller would then hear nothing.
    StoreOperation(info);
    OnImportFinished(Foundation::ImportResult::Fail, std::nullopt);
    co_return;
  }

  AnalyticsHelper::TrackImportStarted(type,
                                      isFilePickedFromApp ? Analytics::ImportFileImportStarted::Source::FromApp
                                                          : Analytics::ImportFileImportStarted::Source::FromOutside,
                                      static_cast<Analytics::ImportFileImportStarted::TargetWorkspace>(destination));
  AddOperationHandler([this] {
    TrackWorkspaceOpened(Analytics::WorkspaceOpened::Reason::Import);
    _app->SendWorkspaceComplexityStatistics(WorkspaceComplexityTrigger::OpenImport);
  });
  // For the open design the loaders set or clear the description themselves, since some of them
  // open a tool instead of loading.
  if (destination == Destination::NewDesign) _progressTracker->SetLoadingWorkspaceInfo(workspaceInfo);

  // Measured on the original, for the failure event; an unknown size does not stop the import.
  info->FileSize = FileSizeOf(fileToImport);
  StoreOperation(info);
  // Offered just on the route through CreateNewProjectByImportingFile, which looks at
  // CancelRequested. Model files going into the open design get the offer later, in
  // LoadModelFileIntoCurrentWorkspace.
  if (destination == Destination::NewDesign && !ImportRequiresNewWorkspace(*type)) OfferCancel(info);
  std::shared_ptr<ImportExport::ImportFolder> folder;
  try {
    // Creation throws when the folder cannot be made; the error is dropped here and the null
    // folder is reported as a failure below.
    folder = co_await ImportFolder::CreateAsync();
  } catch (...) {
  }
  if (info != _fileImportInfo) co_return;  // replaced meanwhile; the folder goes with this frame
  if (!folder) {
    OnImportFinished(Foundation::ImportResult::Fail, std::nullopt);
    co_return;
  }
  // The record now shares the folder, so it lasts until the operation finishes rather than just as
  // long as this coroutine.
  info->ImportFolder = folder;

  if (destination == Destination::CurrentDesign) {
    co_await ImportFileIntoCurrentWorkspaceImpl(*type, workspaceInfo, fileToImport, folder);
    co_return;
  }
  if (ImportRequiresNewWorkspace(*type)) {
    // The file goes into a new empty design once the component reports that design created.
    _newWsCreatedActionOverride = [this, type = *type, workspaceInfo, fileToImport, info] {
      // Cleared first, so that a design created later counts as an ordinary creation again.
      _newWsCreatedActionOverride = nullptr;
      // The captured record is compared because another operation may have begun while the empty
      // design was being made; its design must not receive this file.
      if (info != _fileImportInfo) return;
      ImportFileIntoCurrentWorkspaceImpl(type, workspaceInfo, fileToImport, info->ImportFolder);
    };
    co_await CreateNewProject(Analytics::DesignCreated::Reason::Import);
    co_return;
  }
  auto [copied, copy] = co_await folder->TryCopyAsync(fileToImport);
  // The copy ran on another thread while this coroutine was suspended, so the operation may have
  // been replaced; its result is then dropped without a report.
  if (info != _fileImportInfo) co_return;
  if (!copied) {
    OnImportFinished(Foundation::ImportResult::Fail, std::nullopt);
    co_return;
  }
  // The copy is named "temp_import" plus extension, so the user's own file name is passed
  // separately.
  co_await CreateNewProjectByImportingFile(*copy, fileName);
}

// A created design is an end or a middle step. With an override set, an import is waiting for the
// empty design and goes on from here; without one, the creation itself was the operation and has
// succeeded.
void Importer::OnNewWorkspaceCreated() {
  if (_newWsCreatedActionOverride) {
    // Copied before the call, because the action clears the member it is stored in and would
    // otherwise destroy its own captures while still using them.
    auto action = _newWsCreatedActionOverride;
    action();
    return;
  }
  OnImportFinished(Foundation::ImportResult::Success, std::nullopt);
}

// ---- Outcome ----

void Importer::OnImportFinished(Foundation::ImportResult result, std::optional<CompatibilityError> compatibilityError) {
  // Component events, tool callbacks and the importer's own failures all end here. The first
  // report marks the record as ended and later ones are ignored, so an operation finishes once
  // however many sources report.
  auto info = _fileImportInfo;
  if (!info || info->Ended) return;
  info->Ended = true;
  // The component's failure after the user's cancel is that cancel: no alert.
  if (result == Foundation::ImportResult::Fail && info->CancelRequested) result = Foundation::ImportResult::Cancel;
  // The component's reason is more exact than the starting one and replaces it. It is used for a
  // failure alone, so a cancel keeps the record unchanged.
  if (result == Foundation::ImportResult::Fail && compatibilityError)
    info->ImportFailureInfo.Reason = ToFailureReason(*compatibilityError);
  FinishOperation(result, info);
}

Task<void> Importer::FinishOperation(Foundation::ImportResult result, std::shared_ptr<ImportInfo> info) {
  // OnImportFinished does not await this task, so the coroutine itself must keep the importer
  // alive until the deletion and the completion action are done.
  auto self = shared_from_this();
  switch (result) {
    case Foundation::ImportResult::Cancel:
      AnalyticsHelper::TrackImportCanceled();
      break;
    case Foundation::ImportResult::Fail: {
      auto reason = info->ImportFailureInfo.Reason;
      AnalyticsHelper::TrackImportFailed(reason ? ReasonName(*reason) : "", info->FileType,
                                         static_cast<std::int64_t>(info->FileSize));
      // Carries the reason and file name gathered in the record; a cancel does not come here and
      // so raises no failure.
      ImportFailed.Raise(info->ImportFailureInfo);
      break;
    }
    case Foundation::ImportResult::Success: {
      // Importing into the design already open leaves this out, since no other design was opened;
      // WorkspaceLoadingSucceeded below is raised in both cases.
      if (info->IsOpeningWorkspace) WorkspaceOpened.Raise();
      // Runs the handlers added with AddOperationHandler, so they must still be registered here
      // and are removed further down.
      WorkspaceLoadingSucceeded.Raise();
      if (info->WasImport && info->FileType) {
        if (auto fileType = AnalyticsHelper::ToImportedFileType(*info->FileType)) {
          auto page = _editorPageVM.lock();
          auto editor = page ? page->ActiveEditor() : ModelCore::EditorType::None;
          // Tells where the resource landed, judged by the editor showing now; with another
          // editor, or no page, it stays empty.
          std::optional<Analytics::ResourceImported::Space> space;
          if (editor == ModelCore::EditorType::Drawings) space = Analytics::ResourceImported::Space::Drawing;
          if (editor == ModelCore::EditorType::Model) space = Analytics::ResourceImported::Space::Modeling;
          AnalyticsHelper::TrackEvent(
              Analytics::ResourceImported(*fileType, Analytics::ResourceImported::Reason::UserIntent, space));
        }
      }
      break;
    }
  }
  for (auto token : _operationHandlers) WorkspaceLoadingSucceeded.Remove(token);
  _operationHandlers.clear();

  auto deferring = info->ImportProgressRemovalDeferringCallback;
  // Taken out of the member before the co_await, so that an operation that begins during the
  // deletion can set its own action without this one running it.
  auto completed = std::exchange(_importCompletedAction, nullptr);
  // The temporary folder goes before the completion action runs, so that action must not count on
  // the copied file.
  co_await DeleteTemporaryResource();
  auto continuation = [completed, result] {
    if (completed) completed(result);
  };
  // A deferring callback gets the result and the continuation and decides when the completion
  // action runs, and with it the removal of the loading description. Without one it runs at once.
  if (deferring)
    deferring(result, continuation);
  else
    continuation();
}

Task<void> Importer::DeleteTemporaryResource() {
  // The list is emptied before the first suspension: a folder parked while the loop waits goes
  // into the new list instead of changing the one being walked.
  auto replaced = std::exchange(_replacedFolders, {});
  for (auto& folder : replaced) co_await folder->DisposeAsync();
  // Detaching the record is what ends the operation for others. Coroutines that compare their
  // remembered pointer stop, and a late OnImportFinished finds nothing to finish.
  if (auto info = std::exchange(_fileImportInfo, nullptr)) {
    info->Ended = true;
    if (info->ImportFolder) co_await info->ImportFolder->DisposeAsync();
  }
}

// ---- Into the open design, by type ----

Task<void> Importer::ImportFileIntoCurrentWorkspaceImpl(Foundation::KnownFileTypes fileType,
                                                        std::shared_ptr<LoadingWorkspaceInfo> workspaceInfo,
                                                        std::filesystem::path fileToImport,
                                                        std::shared_ptr<ImportExport::ImportFolder> importFolder) {
  auto self = shared_from_this();
  // Remembered before the copy, which suspends; the comparison below drops the copy if another
  // operation has taken over.
  auto operation = _fileImportInfo;
  if (!importFolder) {
    OnImportFinished(Foundation::ImportResult::Fail, std::nullopt);
    co_return;
  }
  // The loaders work on this copy, so the user's file is not the one handed to the tools or the
  // component.
  auto [copied, copy] = co_await importFolder->TryCopyAsync(fileToImport);
  if (operation != _fileImportInfo) co_return;
  if (!copied) {
    OnImportFinished(Foundation::ImportResult::Fail, std::nullopt);
    co_return;
  }
  // Routes differ in who ends the operation. Drawing and STL tools do so through
  // ToolFinishedCallback, models through the component's events, and pictures either through the
  // tool or directly, depending on the editor. A PDF becomes a picture first.
  switch (fileType) {
    case Foundation::KnownFileTypes::dwg:
    case Foundation::KnownFileTypes::dxb:
    case Foundation::KnownFileTypes::dxf:
      LoadDrawingFile(*copy);
      break;
    case Foundation::KnownFileTypes::image:
      co_await LoadImageFile(*copy);
      break;
    case Foundation::KnownFileTypes::pdf:
      co_await LoadPdfFile(*copy, importFolder);
      break;
    case Foundation::KnownFileTypes::stl:
      LoadSTLFile(*copy);
      break;
    case Foundation::KnownFileTypes::iges:
    case Foundation::KnownFileTypes::korva:
    case Foundation::KnownFileTypes::sldprt:
    case Foundation::KnownFileTypes::step:
    case Foundation::KnownFileTypes::xb:
    case Foundation::KnownFileTypes::xt:
      LoadModelFileIntoCurrentWorkspace(*copy, workspaceInfo);
      break;
    case Foundation::KnownFileTypes::sldasm:
      LoadAssemblyIntoCurrentWorkspace(*copy, fileToImport, importFolder, workspaceInfo);
      break;
    default:
      // No route: the operation still ends, once.
      OnImportFinished(Foundation::ImportResult::Fail, std::nullopt);
      break;
  }
}

ToolControllers::ImportFinishedCallback Importer::ToolFinishedCallback() {
  // A tool reports into its own operation only; a late end after a newer operation began is dropped.
  return [weak = weak_from_this(), operation = _fileImportInfo](Foundation::ImportResult result,
                                                                std::optional<CompatibilityError> error) {
    auto self = weak.lock();
    if (self && operation && operation == self->_fileImportInfo) self->OnImportFinished(result, error);
  };
}

std::shared_ptr<ToolControllers::ToolHandler> Importer::CurrentToolHandler() const {
  auto page = _editorPageVM.lock();
  // Null when the page is gone or has no handler; callers then fail the import instead of leaving
  // it pending.
  return page ? page->ToolHandler() : nullptr;
}

void Importer::LoadDrawingFile(const std::filesystem::path& file) {
  // The description goes before the tool opens, but the operation stays current until the tool's
  // callback reports.
  ClearLoadingDescription();
  auto handler = CurrentToolHandler();
  if (!handler) {
    OnImportFinished(Foundation::ImportResult::Fail, std::nullopt);
    return;
  }
  handler->ChangeToDrawingImportTool(file.string(), file.filename().string(), ToolFinishedCallback());
}

void Importer::LoadSTLFile(const std::filesystem::path& file) {
  ClearLoadingDescription();
  auto handler = CurrentToolHandler();
  if (!handler) {
    OnImportFinished(Foundation::ImportResult::Fail, std::nullopt);
    return;
  }
  // The tool gets the path of the copy, which stays in place until this callback ends the
  // operation and its folder is deleted.
  handler->ChangeToSTLImportTool(file.string(), ToolFinishedCallback());
}

void Importer::LoadModelFileIntoCurrentWorkspace(const std::filesystem::path& file,
                                                 std::shared_ptr<LoadingWorkspaceInfo> workspaceInfo) {
  // Unlike the tool routes, the component loads without further input, so the loading description
  // is put up here.
  _progressTracker->SetLoadingWorkspaceInfo(std::move(workspaceInfo));
  // Runs after the analytics handler if handlers are raised in the order added. It holds the page
  // weakly, so a page closed during the load is simply skipped.
  AddOperationHandler([weak = _editorPageVM] {
    if (auto page = weak.lock()) page->OnModelLoadedIntoCurrentWorkspace();
  });
  if (_fileImportInfo) {
    OfferCancel(_fileImportInfo);
    // Set before the component is called, so that a cancel made from then on is passed to it.
    _fileImportInfo->InComponent = true;
  }
  _editorController->ImportIntoCurrentProject(file, file.filename().string());
}

Task<void> Importer::LoadImageFile(std::filesystem::path file) {
  auto self = shared_from_this();
  auto operation = _fileImportInfo;
  auto page = _editorPageVM.lock();
  // Asked now and not when the import began: the user may have changed editors during the copy or
  // the rendering of a PDF.
  auto editor = page ? page->ActiveEditor() : ModelCore::EditorType::None;
  if (editor == ModelCore::EditorType::Model) {
    std::optional<Foundation::StorageHelper::PngImage> png;
    try {
      // A picture that cannot be decoded throws or gives nothing; both leave png empty and fail
      // the import below.
      png = co_await Foundation::StorageHelper::LoadImageAsPNG(file);
    } catch (...) {
    }
    if (operation != _fileImportInfo) co_return;
    // The page was held by a shared_ptr across the suspension, but its handler may have gone, so
    // it is fetched afterwards.
    auto handler = page->ToolHandler();
    if (!png || !handler) {
      OnImportFinished(Foundation::ImportResult::Fail, std::nullopt);
    } else {
      // The picture waits for the user's Done in the tool's menu, which the loading state would block.
      ClearLoadingDescription();
      handler->ChangeToImageTool(ToolFinishedCallback(), std::move(png->Base64),
                                 static_cast<std::int32_t>(png->PixelWidth), static_cast<std::int32_t>(png->PixelHeight));
    }
  } else if (editor == ModelCore::EditorType::Drawings) {
    std::optional<Foundation::StorageHelper::PixelImage> bitmap;
    try {
      bitmap = co_await Foundation::StorageHelper::LoadImageBitmap(file);
    } catch (...) {
    }
    if (operation != _fileImportInfo) co_return;
    auto drawings = page->DrawingsEditor();
    if (!bitmap || !drawings) {
      OnImportFinished(Foundation::ImportResult::Fail, std::nullopt);
    } else {
      ClearLoadingDescription();
      // The drawings editor takes raw pixels, where the model's picture tool takes a Base64 PNG
      // with its size.
      drawings->AddImage(std::move(bitmap->Pixels), static_cast<std::int32_t>(bitmap->PixelWidth),
                         static_cast<std::int32_t>(bitmap->PixelHeight));
      // AddImage is given no finished callback, so the success must be reported here or the
      // operation would stay open.
      OnImportFinished(Foundation::ImportResult::Success, std::nullopt);
    }
  } else {
    // No editor to take the picture: the import fails rather than stay pending.
    OnImportFinished(Foundation::ImportResult::Fail, std::nullopt);
  }
  ClearLoadingDescription();
}

// Imports a PDF as a picture of its first page: the page is rendered to a file in the same import
// folder, which then goes the way of a picked image.
Task<void> Importer::LoadPdfFile(std::filesystem::path file, std::shared_ptr<ImportExport::ImportFolder> importFolder) {
  auto self = shared_from_this();
  auto operation = _fileImportInfo;
  std::optional<std::filesystem::path> page;
  // Any failure, while loading or after (no pages, rendering, writing the picture), fails the import.
  try {
    // Reserves a unique name beside the copied PDF; the renderer then writes into this empty file.
    auto imageFile = co_await importFolder->CreateFileAsync(Foundation::KnownFileTypesExtensions::_kSupportedImageFileTypes.front());
    auto renderer = Platform::AppModel::PdfRenderer::Current();
    // Named, not a temporary inside the co_await: the job owns its paths on the worker.
    auto job = RunOnThreadPool([renderer, file, imageFile]() -> std::optional<std::filesystem::path> {
      // A missing renderer, an unreadable document and one without pages give no picture, which is
      // treated below just like a thrown error.
      if (!renderer) return std::nullopt;
      auto document = renderer->Load(file);
      if (!document || document->PageCount() <= 0) return std::nullopt;
      // Page numbers start at 0; later pages are not imported.
      document->RenderPageToPng(0, imageFile);
      return imageFile;
    });
    page = co_await job;
  } catch (...) {
    page.reset();
  }
  // The rendering ran on the worker, so the operation may have been replaced meanwhile; neither a
  // failure nor the picture may then reach the new one.
  if (operation != _fileImportInfo) co_return;
  if (!page) {
    OnImportFinished(Foundation::ImportResult::Fail, std::nullopt);
    co_return;
  }
  co_await LoadImageFile(*page);
}

// ---- Assemblies ----

struct Importer::AssemblyImport {
  // Identifies the import that the dialogs belong to. It is compared with the current record
  // before a callback acts, so a dialog left open after its import ended has no effect.
  std::shared_ptr<ImportInfo> Operation;
  std::shared_ptr<ImportExport::ImportFolder> ImportFolder;
  // Prepare refreshes a dialog from the component, FolderGranted prepares again and then imports
  // or asks further, Import hands the record to the component and Cancel ends the operation.
  ImportAssemblyViewModel::ReplaceCallback Prepare;
  ImportAssemblyViewModel::ReplaceCallback FolderGranted;
  ImportAssemblyViewModel::ContinueCallback Import;
  ImportAssemblyViewModel::CancelCallback Cancel;
};

// Imports an assembly, whose parts are separate files. The component prepares it first. Without
// references it is imported at once; otherwise a dialog asks for access to the parts' folder. Once
// that is granted it is prepared again, and it is either imported, when the references are
// verified, or shown in a second dialog.
void Importer::LoadAssemblyIntoCurrentWorkspace(const std::filesystem::path& copy,
                                                const std::filesystem::path& fileToImport,
                                                std::shared_ptr<ImportExport::ImportFolder> importFolder,
                                                std::shared_ptr<LoadingWorkspaceInfo> workspaceInfo) {
  _progressTracker->SetLoadingWorkspaceInfo(std::move(workspaceInfo));
  auto record = std::make_shared<ModelCore::MTAssemblyImport>();
  // LocalPath is the copy in the import folder, UserPath the file the user chose; the name shown
  // on an error comes from UserPath.
  record->LocalPath = copy.string();
  record->UserPath = fileToImport.string();

  auto assembly = std::make_shared<AssemblyImport>();
  assembly->Operation = _fileImportInfo;
  assembly->ImportFolder = std::move(importFolder);
  std::weak_ptr<Importer> weak = weak_from_this();
  // The callbacks are stored inside the AssemblyImport, so a strong capture would make it own
  // itself and stay forever. The strong references are held outside it, by the pending prepare and
  // then by the dialogs' view models.
  std::weak_ptr<AssemblyImport> weakAssembly = assembly;
  auto current = [weak, weakAssembly]() -> std::pair<std::shared_ptr<Importer>, std::shared_ptr<AssemblyImport>> {
    auto self = weak.lock();
    auto assembly = weakAssembly.lock();
    // An empty pair tells the callback to do nothing: the importer or the record is gone, or the
    // operation has been replaced or ended.
    if (!self || !assembly || assembly->Operation != self->_fileImportInfo) return {};
    return {self, assembly};
  };
  assembly->Prepare = [current](std::shared_ptr<ImportAssemblyViewModel> vm,
                                std::shared_ptr<ModelCore::MTAssemblyImport> record) {
    auto [self, assembly] = current();
    if (!self) return;
    self->PrepareAssembly(std::move(record), [vm](std::shared_ptr<ModelCore::MTAssemblyImport> prepared) {
      if (vm) vm->UpdateFromModel(std::move(prepared));
    });
  };
  assembly->Import = [current](std::shared_ptr<ModelCore::MTAssemblyImport> record) {
    auto [self, assembly] = current();
    // The outcome of this call comes back through the ImportFinished event, not here.
    if (self) self->_editorController->ImportAssemblyIntoCurrentWorkspace(std::move(record));
  };
  assembly->Cancel = [current] {
    auto [self, assembly] = current();
    if (self) self->OnImportFinished(Foundation::ImportResult::Cancel, std::nullopt);
  };
  assembly->FolderGranted = [current](std::shared_ptr<ImportAssemblyViewModel> vm,
                                      std::shared_ptr<ModelCore::MTAssemblyImport> record) {
    auto [self, assembly] = current();
    if (!self) return;
    std::weak_ptr<AssemblyImport> weakAssembly = assembly;
    std::weak_ptr<Importer> weak = self;
    self->PrepareAssembly(std::move(record), [weak, weakAssembly, vm](std::shared_ptr<ModelCore::MTAssemblyImport> prepared) {
      // The component answers later, so both weak pointers are locked again; those held when the
      // folder was granted say nothing about now.
      auto self = weak.lock();
      auto assembly = weakAssembly.lock();
      if (!self || !assembly || !prepared) return;
      if (vm) vm->UpdateFromModel(prepared);
      // One null or unverified reference is enough for the second dialog: with three references of
      // which two are verified, it is shown. An absent or empty list counts as verified.
      bool allVerified = true;
      if (prepared->XRefs)
        for (const auto& reference : *prepared->XRefs)
          if (!reference || reference->LinkQuality != ModelCore::XRefLinkQuality::Verified) allVerified = false;
      if (allVerified)
        assembly->Import(prepared);
      else
        self->ShowImportAssemblyDialog(assembly, prepared, vm ? vm->AssemblyPartFolder() : std::string());
    });
  };
  // The callbacks hold the record of the import; it lives as long as its dialogs do.
  PrepareAssembly(record, [weak, assembly](std::shared_ptr<ModelCore::MTAssemblyImport> prepared) {
    if (auto self = weak.lock()) self->ImportWithoutDialog(assembly, std::move(prepared));
  });
}

void Importer::ImportWithoutDialog(std::shared_ptr<AssemblyImport> assembly,
                                   std::shared_ptr<ModelCore::MTAssemblyImport> prepared) {
  // An absent reference list skips the dialog; one that is present but empty still leads to it.
  if (!prepared || !prepared->XRefs)
    assembly->Import(std::move(prepared));
  else
    ShowImportAssemblyFolderAccesPermissionDialog(std::move(assembly), std::move(prepared));
}

void Importer::ShowImportAssemblyFolderAccesPermissionDialog(std::shared_ptr<AssemblyImport> assembly,
                                                             std::shared_ptr<ModelCore::MTAssemblyImport> prepared) {
  // The view model holds the callbacks, and through them this import's record.
  auto folderGranted = [assembly](std::shared_ptr<ImportAssemblyViewModel> vm,
                                  std::shared_ptr<ModelCore::MTAssemblyImport> record) {
    assembly->FolderGranted(std::move(vm), std::move(record));
  };
  // Prepare, Import and Cancel hold the AssemblyImport weakly. It is the folderGranted wrapper
  // that keeps it alive for as long as this view model exists.
  auto vm = std::make_shared<ImportAssemblyViewModel>(assembly->ImportFolder, _folderPicker, _filePicker, folderGranted,
                                                      assembly->Prepare, assembly->Import, assembly->Cancel, false);
  // Filled before the event, so that the dialog opens on prepared data.
  vm->UpdateFromModel(std::move(prepared));
  ImportAssemblyFolderAccesPermissionDialogRequired.Raise(vm);
}

// Shows the references that still need the user. Unlike in the first dialog, both replace
// callbacks go to Prepare: a new folder or file just refreshes the list, and the import starts
// when the view model calls Import.
void Importer::ShowImportAssemblyDialog(std::shared_ptr<AssemblyImport> assembly,
                                        std::shared_ptr<ModelCore::MTAssemblyImport> prepared,
                                        std::string assemblyPartFolder) {
  auto keep = assembly;  // the second dialog keeps the import's callbacks alive as the first did
  auto vm = std::make_shared<ImportAssemblyViewModel>(
      assembly->ImportFolder, _folderPicker, _filePicker,
      [keep](auto vm, auto record) { keep->Prepare(std::move(vm), std::move(record)); },
      [keep](auto vm, auto record) { keep->Prepare(std::move(vm), std::move(record)); },
      [keep](auto record) { keep->Import(std::move(record)); }, [keep] { keep->Cancel(); }, true);
  // Carries over the folder granted in the first dialog.
  vm->SetAssemblyPartFolder(std::move(assemblyPartFolder));
  vm->UpdateFromModel(std::move(prepared));
  ImportAssemblyDialogRequired.Raise(vm);
}

// Asks the component to prepare the assembly and calls back just when that succeeds while the same
// operation is current. An error ends the operation here, so callers need handle no failure of
// their own.
void Importer::PrepareAssembly(std::shared_ptr<ModelCore::MTAssemblyImport> assemblyImport,
                               std::function<void(std::shared_ptr<ModelCore::MTAssemblyImport>)> callback) {
  auto operation = _fileImportInfo;
  _editorController->PrepareAssembly(
      std::move(assemblyImport), [weak = weak_from_this(), operation, callback](
                                     std::shared_ptr<ModelCore::MTAssemblyImport> result, std::string error) {
        auto self = weak.lock();
        // A prepare that answers after its import ended has nothing left to report into.
        if (!self || !operation || operation != self->_fileImportInfo) return;
        if (error.empty()) {
          if (callback) callback(std::move(result));
          return;
        }
        // Read before the operation is ended; with no record returned the name stays empty.
        auto name = result ? std::filesystem::path(result->UserPath).filename().string() : std::string();
        self->OnImportFinished(Foundation::ImportResult::Fail, std::nullopt);
        // Raised after the operation has been reported as failed, to pass on the component's own
        // error text, which the general failure does not carry.
        self->ImportAssemblyFailed.Raise(name, error);
      });
}

}  // namespace Korvane::ImportExport
