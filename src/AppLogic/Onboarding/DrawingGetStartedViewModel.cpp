/*
 * Carries each choice of the drawing get-started dialog from the click to the end of the import's
 * progress. Both imports return through ImportProgressRemovalDeferringCallback, which on success
 * keeps the importer's completion in _importCompletion until Complete runs it. For a picked file
 * that happens once the drawing export tool is the main tool; for the sample, once the active
 * editor changes or the drawing cannot be opened.
 */
#include "AppLogic/Onboarding/DrawingGetStartedViewModel.h"


#include "AppLogic/Analytics/AnalyticsHelper.h"
#include "AppLogic/Analytics/DrawingEvents.h"
#include "AppLogic/ImportExport/Importer.h"
#include "AppLogic/Onboarding/GetStartedImports.h"
#include "AppLogic/Onboarding/VisualizationGetStartedViewModel.h"
#include "AppLogic/ToolControllers/ToolHandler.h"
#include "ModelCore/IMTEditorController.h"

namespace Korvane::Onboarding {

using Action = Analytics::DrawingsGetStartedModalActed::Action;
using Analytics::AnalyticsHelper;
using Foundation::ImportResult;

namespace {

void Track(Action action) { AnalyticsHelper::TrackEvent(Analytics::DrawingsGetStartedModalActed(action)); }

}  // namespace

// _modelEditor is read from the member _editorController, since the parameter has been moved from
// by then; _editorController must therefore stay declared before it.
DrawingGetStartedViewModel::DrawingGetStartedViewModel(std::shared_ptr<ImportExport::Importer> importer,
                                                       std::weak_ptr<ToolControllers::ToolHandler> toolHandler,
                                                       std::weak_ptr<IDrawingGetStartedEditorPage> editorPageVM,
                                                       std::shared_ptr<ModelCore::IMTEditorController> editorController)
    : _importer(std::move(importer)),
      _toolHandler(std::move(toolHandler)),
      _editorPageVM(std::move(editorPageVM)),
      _editorController(std::move(editorController)),
      _modelEditor(_editorController ? _editorController->GetModelEditor() : nullptr) {}

void DrawingGetStartedViewModel::ImportFile() {
  // Tracked before the importer check, so the choice is recorded even when nothing can be
  // imported.
  Track(Action::Import);
  if (!_importer) return;
  // The strong reference keeps this object alive until the importer drops the callback. It needs
  // an owner that is a shared_ptr, or shared_from_this throws.
  auto self = shared_from_this();
  ImportPickedFile(*_importer, _toolHandler, [self](ImportResult result, std::function<void()> completion) {
    self->ImportProgressRemovalDeferringCallback(result, std::move(completion), false);
  });
}

void DrawingGetStartedViewModel::OpenSampleFile() {
  Track(Action::Sample);
  if (!_importer) return;
  auto self = shared_from_this();
  ImportSample(*_importer, _toolHandler, SampleDesigns::kAirValve, [self](ImportResult result, std::function<void()> completion) {
    self->ImportProgressRemovalDeferringCallback(result, std::move(completion), true);
  });
}

void DrawingGetStartedViewModel::Skip() {
  Track(Action::Cancel);
  DismissModalTool();
}

void DrawingGetStartedViewModel::ImportProgressRemovalDeferringCallback(ImportResult importResult,
                                                                        std::function<void()> importCompletion,
                                                                        bool fromSample) {
  // Any other result ends the progress at once; no tool is started or dismissed.
  if (importResult != ImportResult::Success) {
    if (importCompletion) importCompletion();
    return;
  }
  // Stored before the steps below, because each of them ends in Complete, which would find nothing
  // to run if it were called first.
  _importCompletion = std::move(importCompletion);
  if (fromSample) {
    auto drawings = _modelEditor ? _modelEditor->GetDrawingItemsHandler() : nullptr;
    if (!drawings) {
      DismissModalTool();
      Complete();
      return;
    }
    drawings->GetDrawingItems([self = shared_from_this()](std::vector<std::shared_ptr<ModelCore::MTDrawingItem>> items) {
      self->OnDrawingItems(std::move(items));
    });
    return;
  }
  auto handler = _toolHandler.lock();
  if (!handler) {
    Complete();
    return;
  }
  // The handler holds this view model until the drawing tool is up.
  _toolChanged = handler->ToolChanged.Subscribe([self = shared_from_this()] { self->OnToolChanged(); });
  // Sent after subscribing, so a tool change raised during this call is not missed.
  handler->ChangeToToolWithCommand(ModelCore::CommandType::CommandType_ToolDrawingExport, std::nullopt);
}

void DrawingGetStartedViewModel::OnToolChanged() {
  auto handler = _toolHandler.lock();
  // Without a handler no drawing tool can come: the progress ends all the same.
  if (handler) {
    const auto& main = handler->MainToolController();
    // Some other tool, or none, became the main one: keep waiting.
    if (!main || main->ToolType() != ToolControllers::ToolType::DrawingExport) return;
  }
  // The handler owns a reference to this object, so ending the subscription also ends that hold.
  _toolChanged.Reset();
  Complete();
}

FireAndForget DrawingGetStartedViewModel::OnDrawingItems(std::vector<std::shared_ptr<ModelCore::MTDrawingItem>> items) {
  // Lives in the coroutine's frame and keeps the object alive across the co_await below.
  auto self = shared_from_this();
  if (items.empty() || !items.front()) {
    DismissModalTool();
    Complete();
    co_return;
  }
  const ModelCore::MTDrawingID drawing = items.front()->GetDrawingID();
  if (auto page = _editorPageVM.lock()) {
    // The thumbnail is saved while the current design is still the open one, so this must finish
    // before the paperspace is created.
    auto saving = page->SaveThumbnail();
    co_await saving;
  }
  // Locked again because the page was let go after the save and may be gone by now.
  auto page = _editorPageVM.lock();
  if (!page || !_editorController) {
    OnPaperspaceError();
    co_return;
  }
  // Subscribed before the open request, so an editor change raised during that call still ends the
  // progress.
  _activeEditorChanged = page->ActiveEditorChangedEvent().Subscribe([self](ModelCore::EditorType) {
    self->_activeEditorChanged.Reset();
    self->Complete();
  });
  _editorController->CreateAndOpenPaperspaceFromDrawing(drawing, [self](std::string) { self->OnPaperspaceError(); });
}

void DrawingGetStartedViewModel::OnPaperspaceError() {
  // Stops waiting for the editor first, so that a later, unrelated change is not taken for this
  // drawing opening.
  _activeEditorChanged.Reset();
  // The drawing opened before the error came: nothing is left to end.
  if (!_importCompletion) return;
  DismissModalTool();
  Complete();
}

void DrawingGetStartedViewModel::DismissModalTool() {
  if (auto handler = _toolHandler.lock()) handler->DismissCurrentTool();
}

void DrawingGetStartedViewModel::Complete() {
  // The member is emptied before the completion runs, so a second call, even one made from inside
  // it, does nothing.
  if (auto completion = std::exchange(_importCompletion, nullptr)) completion();
}

}  // namespace Korvane::Onboarding
