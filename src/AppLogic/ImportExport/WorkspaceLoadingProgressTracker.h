#pragma once

#include <memory>
#include <optional>

#include "AppLogic/Foundation/BindableBase.h"
#include "AppLogic/Foundation/ImportResult.h"
#include "AppLogic/ImportExport/LoadingWorkspaceInfo.h"
#include "Core/Event.h"
#include "ModelCore/IMTEditorController.h"
#include "ModelCore/ProgressIndicatorState.h"

namespace Korvane::ImportExport {

// The editor's one record of whether a design is loading: the overlay's description (set and
// cleared by the importer) and the component's last progress state. UI thread only.
class WorkspaceLoadingProgressTracker : public Foundation::BindableBase {
public:
  explicit WorkspaceLoadingProgressTracker(std::shared_ptr<ModelCore::IMTEditorController> editorController);

  const std::shared_ptr<ImportExport::LoadingWorkspaceInfo>& LoadingWorkspaceInfo() const { return _loadingWorkspaceInfo; }
  // The same object again changes nothing; otherwise the editor goes unusable while one is set.
  void SetLoadingWorkspaceInfo(std::shared_ptr<ImportExport::LoadingWorkspaceInfo> value);
  bool IsLoadingWorkspace() const { return _loadingWorkspaceInfo != nullptr; }
  // While the load shown can be cancelled by the user (the importer's); false once the
  // description goes.
  bool CanCancelLoading() const { return _canCancelLoading; }
  void SetCanCancelLoading(bool value);

  const ModelCore::ProgressIndicatorState& WorkspaceLoadingProgress() const { return _workspaceLoadingProgress; }
  void SetWorkspaceLoadingProgress(ModelCore::ProgressIndicatorState value);

  // The component's progress handler: Completed and Failed end the load as an import outcome.
  void ProgressChanged(const ModelCore::ProgressIndicatorState& state);

  Event<bool> IsUIAvailableChanged;
  Event<Foundation::ImportResult, std::optional<ModelCore::CompatibilityError>> ImportFinished;

private:
  std::shared_ptr<ModelCore::IMTEditorController> _editorController;
  ModelCore::ProgressIndicatorState _workspaceLoadingProgress;
  std::shared_ptr<ImportExport::LoadingWorkspaceInfo> _loadingWorkspaceInfo;
  bool _canCancelLoading = false;
  Subscription _progressSubscription;
};

}  // namespace Korvane::ImportExport
