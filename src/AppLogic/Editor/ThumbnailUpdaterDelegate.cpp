/*
 * Keeps stored thumbnails up to date by turning editor mode changes into a repeating timer and
 * each tick into a save. A save asks Render for a light and a dark picture and hands the pair to
 * WorkspaceKernelInterop. For a drawing, the save first asks the component for the drawing's ID,
 * and the callback continues in SaveDrawingThumbnails. _isSavingThumbnail makes overlapping calls
 * of SaveThumbnail return early. The page is held weakly, so each step locks it again and does
 * nothing once it is gone.
 */
#include "AppLogic/Editor/ThumbnailUpdaterDelegate.h"

#include <stdexcept>

#include "AppLogic/Diagnostics/ErrorReporter.h"
#include "AppLogic/Editor/EditorPageViewModel.h"
#include "AppLogic/Preferences/UserPreferences.h"
#include "AppLogic/Workspace/WorkspaceKernelInterop.h"

namespace Korvane::Editor {

using ModelCore::EditorType;

namespace {

// Clears the running flag however the save ends.
struct SavingFlag {
  // Keeps a reference to the flag, so the flag's owner must outlive this object.
  explicit SavingFlag(bool& flag) : _flag(flag) { _flag = true; }
  ~SavingFlag() { _flag = false; }
  bool& _flag;
};

void ReportGivenUpRender() {
  Diagnostics::ErrorReporter::CaptureException(
      std::make_exception_ptr(std::runtime_error("The render panel did not answer a thumbnail render in time")));
}

}  // namespace

// Subscribing is done here and not in the constructor because the handlers need a weak pointer,
// which exists only once a shared_ptr owns the object. The private constructor also rules out
// make_shared. No timer is started here; the first mode event does that.
std::shared_ptr<ThumbnailUpdaterDelegate> ThumbnailUpdaterDelegate::Create(
    std::shared_ptr<Editor::EditorPageViewModel> editorPageVM, CreateSnapshot createSnapshot) {
  std::shared_ptr<ThumbnailUpdaterDelegate> updater(new ThumbnailUpdaterDelegate(editorPageVM, std::move(createSnapshot)));
  std::weak_ptr<ThumbnailUpdaterDelegate> weak = updater;
  updater->_activeEditorChanged = editorPageVM->ActiveEditorChanged.Subscribe([weak](EditorType editor) {
    if (auto self = weak.lock()) self->OnActiveEditorChanged(editor);
  });
  updater->_propertyChanged = editorPageVM->PropertyChanged.Subscribe([weak](const std::string& name) {
    if (auto self = weak.lock()) self->OnEditorPageVMPropertyChanged(name);
  });
  return updater;
}

ThumbnailUpdaterDelegate::ThumbnailUpdaterDelegate(std::weak_ptr<Editor::EditorPageViewModel> editorPageVM,
                                                   CreateSnapshot createSnapshot)
    : _createSnapshot(std::move(createSnapshot)), _editorPageVM(std::move(editorPageVM)) {}

ThumbnailUpdaterDelegate::~ThumbnailUpdaterDelegate() { StopTimer(); }

void ThumbnailUpdaterDelegate::OnActiveEditorChanged(EditorType) { HandleModeChange(); }

// The name must match the one the page raises, letter for letter; other properties are ignored.
void ThumbnailUpdaterDelegate::OnEditorPageVMPropertyChanged(const std::string& name) {
  if (name == "IsInVisualization") HandleModeChange();
}

// Reads the page's present state instead of the event's argument, so both events can share it.
// Switching from Model to Drawings leaves a running countdown as it is, since StartTimer returns
// when a timer is set.
void ThumbnailUpdaterDelegate::HandleModeChange() {
  auto editor = _editorPageVM.lock();
  if (!editor || editor->ActiveEditor() == EditorType::None || editor->IsInVisualization())
    StopTimer();
  else
    StartTimer();
}

// Arms a single delayed call; OnTimerTick arms the next. On a thread without a dispatcher no timer
// is set.
void ThumbnailUpdaterDelegate::StartTimer() {
  if (_autoSaveTimer) return;
  auto dispatcher = Dispatcher::Current();
  if (!dispatcher) return;
  std::weak_ptr<ThumbnailUpdaterDelegate> weak = weak_from_this();
  _autoSaveTimer = dispatcher->PostDelayed(kAutoSaveIntervalMs, [weak] {
    if (auto self = weak.lock()) self->OnTimerTick();
  });
}

void ThumbnailUpdaterDelegate::StopTimer() {
  if (!_autoSaveTimer) return;
  if (auto dispatcher = Dispatcher::Current()) dispatcher->Cancel(*_autoSaveTimer);
  _autoSaveTimer.reset();
}

FireAndForget ThumbnailUpdaterDelegate::OnTimerTick() {
  auto self = shared_from_this();
  // The fired timer's ID must be cleared first, or StartTimer would take it for a running timer
  // and the ticks would end. Rearming before the save keeps the series going even if the save
  // fails.
  _autoSaveTimer.reset();
  StartTimer();  // the next tick comes a full interval after this one, like a periodic timer
  // No caller awaits a tick, so a failed save has to be caught and reported here.
  try {
    co_await SaveThumbnail();
  } catch (...) {
    Diagnostics::ErrorReporter::CaptureException(std::current_exception());
  }
}

// The panel's answer and the bound timer race to set one result, and the loser's TrySetResult has
// no effect. Null means the time ran out, the panel answered null or there is no snapshot
// function. Both callers hold a strong reference to this object across the wait.
Task<std::shared_ptr<ModelCore::IMTSnapshot>> ThumbnailUpdaterDelegate::Render(bool isInDarkMode) {
  TaskCompletionSource<std::shared_ptr<ModelCore::IMTSnapshot>> rendered;
  auto dispatcher = Dispatcher::Current();
  std::optional<TimerId> bound;
  if (dispatcher)
    bound = dispatcher->PostDelayed(kRenderBoundMs, [rendered]() mutable {
      if (rendered.TrySetResult(nullptr)) ReportGivenUpRender();
    });
  // Only the dark mode value differs between the two renders of a pair.
  ModelCore::MTCanvasSnapshotConfiguration configuration{false, isInDarkMode, false, false};
  if (_createSnapshot)
    _createSnapshot(configuration, [rendered](std::shared_ptr<ModelCore::IMTSnapshot> snapshot) mutable {
      rendered.TrySetResult(std::move(snapshot));
    });
  else
    rendered.TrySetResult(nullptr);
  auto snapshot = co_await rendered.Task();
  // Once an answer is in, the bound timer has nothing left to do.
  if (dispatcher && bound) dispatcher->Cancel(*bound);
  co_return snapshot;
}

Task<void> ThumbnailUpdaterDelegate::SaveThumbnail() {
  auto self = shared_from_this();
  auto editor = _editorPageVM.lock();
  // No co_await stands between this check and setting the flag, so on the UI thread two saves
  // cannot both pass.
  if (_isSavingThumbnail || !editor || editor->ActiveEditor() == EditorType::None ||
      editor->ProgressTracker()->IsLoadingWorkspace() || editor->IsInVisualization())
    co_return;
  // Declared after self, so it is destroyed before it: the flag is cleared while the updater is
  // still alive.
  SavingFlag saving(_isSavingThumbnail);

  if (editor->ActiveEditor() == EditorType::Model) {
    auto lightRender = Render(false);
    auto darkRender = Render(true);
    auto light = co_await lightRender;
    auto dark = co_await darkRender;
    if (!light || !dark) co_return;  // a render was given up; the next save tries again
    auto written = Workspace::WorkspaceKernelInterop::UpdateCurrentThumbnails(light, dark, kThumbnailSize);
    // Awaiting the write keeps the flag set until storage has finished.
    co_await written;
  } else if (editor->ActiveEditor() == EditorType::Drawings && Preferences::UserPreferences::NewSideMenuEnabled()) {
    auto drawingsEditor = editor->DrawingsOverlayVM()->DrawingsEditor();
    if (!drawingsEditor) co_return;
    // A pending ID request does not keep the updater alive; an answer that comes too late is
    // ignored.
    std::weak_ptr<ThumbnailUpdaterDelegate> weak = weak_from_this();
    // The save ends here; the drawing's pair is written when the component answers.
    drawingsEditor->GetDrawingID([weak](std::optional<ModelCore::MTDrawingID> drawingID) {
      if (auto self = weak.lock()) self->SaveDrawingThumbnails(std::move(drawingID));
    });
  }
}

FireAndForget ThumbnailUpdaterDelegate::SaveDrawingThumbnails(std::optional<ModelCore::MTDrawingID> drawingID) {
  auto self = shared_from_this();
  // The page may have gone while the ID was being fetched, so it is locked again.
  auto editor = _editorPageVM.lock();
  if (!editor || !drawingID) co_return;
  // The cell supplies both file paths, so without a cell for this ID nothing is rendered. Cells
  // without an item are skipped.
  std::shared_ptr<Overlay::Items::Drawings::DrawingItemCellViewModel> drawing;
  for (const auto& cell : editor->DrawingsSidebarMenuVM()->ProjectDrawingItems())
    if (cell->DrawingItem() && cell->DrawingItem()->GetDrawingID() == *drawingID) {
      drawing = cell;
      break;
    }
  if (!drawing) co_return;
  auto lightRender = Render(false);
  auto darkRender = Render(true);
  auto light = co_await lightRender;
  auto dark = co_await darkRender;
  if (!light || !dark) co_return;
  // Built before the co_await: no temporaries inside the awaited expression.
  std::weak_ptr<Overlay::Items::Drawings::DrawingItemCellViewModel> weakDrawing = drawing;
  // Storage gets this callback to announce the new picture. The weak pointer lets the cell go away
  // in the meantime.
  std::function<void()> reload = [weakDrawing] {
    if (auto cell = weakDrawing.lock()) cell->RaiseThumbnailChanged();
  };
  std::string lightPath = drawing->LightThumbnailPath();
  std::string darkPath = drawing->DarkThumbnailPath();
  auto written = Workspace::WorkspaceKernelInterop::UpdateCurrentDrawingThumbnails(light, dark, lightPath, darkPath,
                                                                                   kDrawingThumbnailSize, reload);
  co_await written;
}

}  // namespace Korvane::Editor
