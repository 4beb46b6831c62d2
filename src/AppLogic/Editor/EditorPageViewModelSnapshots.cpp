// Thumbnails and the design snapshots handed to sync and to the image export.
#include "AppLogic/Editor/EditorPageViewModel.h"
#include "AppLogic/Workspace/WorkspaceKernelInterop.h"

namespace Korvane::Editor {

// keepAlive holds the page until the awaited save ends. Without a save hook the task just
// completes.
Task<void> EditorPageViewModel::SaveThumbnail() {
  auto keepAlive = shared_from_this();
  if (_saveThumbnailAsync) co_await _saveThumbnailAsync();
}

namespace {

// Nobody awaits this coroutine, so it takes the pointer by value: the strong reference in its
// frame keeps the page alive until the save ends.
FireAndForget RunThumbnailSave(std::shared_ptr<EditorPageViewModel> page) {
  auto saving = page->SaveThumbnail();
  co_await saving;
}

}  // namespace

void EditorPageViewModel::StartSavingThumbnail() { RunThumbnailSave(shared_from_this()); }

// Answers for the open project only: any other ID gets NotOpenInStorage before thumbnail or
// snapshot work starts. Otherwise the thumbnail save is awaited first and the snapshot requested
// after it.
Task<std::shared_ptr<Sync::ProjectSnapshotResult>> EditorPageViewModel::GetSnapshotForProject(
    ModelCore::MTProjectID projectID, bool isIterativeEnabledForUser, bool isForceBlocking,
    std::shared_ptr<ModelCore::IMTCancellationToken> cancelToken) {
  auto keepAlive = shared_from_this();
  auto current = Workspace::WorkspaceKernelInterop::CurrentProjectID();
  if (!current || *current != projectID)
    co_return std::make_shared<Sync::ProjectSnapshotResult::Failure>(ModelCore::ProjectSnapshotError::NotOpenInStorage);
  if (_saveThumbnailAsync) co_await _saveThumbnailAsync();

  using Answer = std::pair<std::shared_ptr<ModelCore::IMTProjectSnapshot>, ModelCore::ProjectSnapshotError>;
  // Turns the controller's callback into something to await. The callback holds its own copy of
  // the source, and TrySetResult lets only the first answer count.
  TaskCompletionSource<Answer> answered;
  _editorController->CreateSnapshot(std::move(cancelToken), isIterativeEnabledForUser, isForceBlocking,
                                    [answered](std::shared_ptr<ModelCore::IMTProjectSnapshot> snapshot,
                                               ModelCore::ProjectSnapshotError error) mutable {
                                      answered.TrySetResult(Answer{std::move(snapshot), error});
                                    });
  auto [snapshot, error] = co_await answered.Task();
  // The error code decides between the two results, not whether the snapshot pointer is set.
  if (error != ModelCore::ProjectSnapshotError::None)
    co_return std::make_shared<Sync::ProjectSnapshotResult::Failure>(error);
  co_return std::make_shared<Sync::ProjectSnapshotResult::Success>(std::move(snapshot));
}

// Waits for the caller's pending snapshot and then for the export, so the task ends only after the
// image export has.
Task<void> EditorPageViewModel::CreateVisualizationSnapshot(Task<std::shared_ptr<ModelCore::IMTSnapshot>> completion) {
  auto keepAlive = shared_from_this();
  auto snapshot = co_await completion;
  auto exported = _exporter->ExportImage(std::move(snapshot), std::nullopt);
  co_await exported;
}

}  // namespace Korvane::Editor
