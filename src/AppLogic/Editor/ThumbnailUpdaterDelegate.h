#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

#include "Core/Dispatcher.h"
#include "Core/Event.h"
#include "Core/Task.h"
#include "ModelCore/EditorType.h"
#include "ModelCore/IMTSnapshot.h"
#include "ModelCore/MTCanvasSnapshotConfiguration.h"
#include "ModelCore/MTDrawingID.h"
#include "Platform/AppModel/BitmapSize.h"

namespace Korvane::Editor {
class EditorPageViewModel;
}

namespace Korvane::Editor {

// Renders and stores the open design's light and dark thumbnails (and the open drawing's): every
// 30 seconds while a model or drawing editor is active outside visualization, and on demand.
// UI thread only; the pictures are encoded and written by storage, off the UI thread.
class ThumbnailUpdaterDelegate : public std::enable_shared_from_this<ThumbnailUpdaterDelegate> {
public:
  using SnapshotCreatedDelegate = std::function<void(std::shared_ptr<ModelCore::IMTSnapshot>)>;
  // The render panel's picture of what it shows now; calls back once on the UI thread.
  using CreateSnapshot = std::function<void(ModelCore::MTCanvasSnapshotConfiguration, SnapshotCreatedDelegate)>;

  static constexpr Platform::AppModel::BitmapSize kThumbnailSize{800, 600};
  static constexpr Platform::AppModel::BitmapSize kDrawingThumbnailSize{128, 128};
  static constexpr std::int64_t kAutoSaveIntervalMs = 30000;
  // A render the panel does not answer within this is given up (and reported).
  static constexpr std::int64_t kRenderBoundMs = 10000;

  static std::shared_ptr<ThumbnailUpdaterDelegate> Create(std::shared_ptr<Editor::EditorPageViewModel> editorPageVM,
                                                          CreateSnapshot createSnapshot);
  ~ThumbnailUpdaterDelegate();

  // Nothing while a save runs, without an editor, while a design loads or in visualization.
  Task<void> SaveThumbnail();

  bool IsAutoSaveRunning() const { return _autoSaveTimer.has_value(); }
  bool IsSavingThumbnail() const { return _isSavingThumbnail; }

private:
  ThumbnailUpdaterDelegate(std::weak_ptr<Editor::EditorPageViewModel> editorPageVM, CreateSnapshot createSnapshot);
  void OnActiveEditorChanged(ModelCore::EditorType editor);
  void OnEditorPageVMPropertyChanged(const std::string& name);
  void HandleModeChange();
  void StartTimer();
  void StopTimer();
  FireAndForget OnTimerTick();
  Task<std::shared_ptr<ModelCore::IMTSnapshot>> Render(bool isInDarkMode);
  FireAndForget SaveDrawingThumbnails(std::optional<ModelCore::MTDrawingID> drawingID);

  CreateSnapshot _createSnapshot;
  std::weak_ptr<Editor::EditorPageViewModel> _editorPageVM;
  bool _isSavingThumbnail = false;
  std::optional<TimerId> _autoSaveTimer;
  Subscription _activeEditorChanged;
  Subscription _propertyChanged;
};

}  // namespace Korvane::Editor
