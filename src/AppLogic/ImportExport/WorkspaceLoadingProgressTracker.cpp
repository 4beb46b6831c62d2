/*
 * Joins two separate inputs into one bindable loading state. The importer sets or clears the
 * overlay's description, and that pointer alone decides whether a design counts as loading.
 * Progress states arrive through the editor controller's event, are stored for the view, and a
 * final one is passed on as an import result. Neither path touches the other's data: a completed
 * state leaves the description set until the importer clears it.
 */
#include "AppLogic/ImportExport/WorkspaceLoadingProgressTracker.h"

#include <utility>

#include "ModelCore/Localization.h"

namespace Korvane::ImportExport {

std::shared_ptr<LoadingWorkspaceInfo> LoadingWorkspaceInfo::MakeForImporting(std::string fileName) {
  auto info = std::make_shared<LoadingWorkspaceInfo>();
  info->Title = ModelCore::Localization::LocalizedString("WorkspaceLoader.Import.title");
  info->Description = std::move(fileName);
  return info;
}

WorkspaceLoadingProgressTracker::WorkspaceLoadingProgressTracker(
    std::shared_ptr<ModelCore::IMTEditorController> editorController)
    : _editorController(std::move(editorController)) {
  // The tracker lives as long as the editor page's view model; the subscription goes with it.
  if (_editorController)
    _progressSubscription = _editorController->ProjectLoadingProgressChanged.Subscribe(
        [this](const ModelCore::ProgressIndicatorState& state) { ProgressChanged(state); });
}

void WorkspaceLoadingProgressTracker::SetLoadingWorkspaceInfo(std::shared_ptr<ImportExport::LoadingWorkspaceInfo> value) {
  if (value == _loadingWorkspaceInfo) return;  // by identity: a description has no equality of its own
  _loadingWorkspaceInfo = std::move(value);
  // The flag may not outlive the description, so it falls here, after the pointer is replaced and
  // before the notifications below. Swapping one description for another keeps it as it was.
  if (!_loadingWorkspaceInfo) SetCanCancelLoading(false);
  OnPropertyChanged("LoadingWorkspaceInfo");
  OnPropertyChanged("IsLoadingWorkspace");
  // Also raised when one description replaces another, so listeners can receive false twice in a
  // row.
  IsUIAvailableChanged.Raise(_loadingWorkspaceInfo == nullptr);
}

void WorkspaceLoadingProgressTracker::SetCanCancelLoading(bool value) {
  // True is accepted only while a description is set, so the importer must set the description
  // first. Called the other way round, the request is stored as false and is not remembered.
  SetProperty(_canCancelLoading, value && _loadingWorkspaceInfo != nullptr, "CanCancelLoading");
}

void WorkspaceLoadingProgressTracker::SetWorkspaceLoadingProgress(ModelCore::ProgressIndicatorState value) {
  SetProperty(_workspaceLoadingProgress, std::move(value), "WorkspaceLoadingProgress");
}

void WorkspaceLoadingProgressTracker::ProgressChanged(const ModelCore::ProgressIndicatorState& state) {
  // Stored before the result is raised, so an ImportFinished handler that reads the progress sees
  // the final state. States other than Completed and Failed end here.
  SetWorkspaceLoadingProgress(state);
  if (state.status == ModelCore::ProgressIndicatorStatus::Completed)
    ImportFinished.Raise(Foundation::ImportResult::Success, state.compatibilityError);
  else if (state.status == ModelCore::ProgressIndicatorStatus::Failed)
    ImportFinished.Raise(Foundation::ImportResult::Fail, state.compatibilityError);
}

}  // namespace Korvane::ImportExport
