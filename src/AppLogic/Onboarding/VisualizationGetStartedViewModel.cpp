/*
 * Carries out the choices of the visualization get-started prompt: import a picked file, open a
 * sample or skip. Both imports end in one shared callback, which on success switches to the
 * visualization tool and holds back the import's completion until the tool has changed. The object
 * must be owned by a shared_ptr, because the callbacks keep it alive through shared_from_this.
 */
#include "AppLogic/Onboarding/VisualizationGetStartedViewModel.h"


#include "AppLogic/Analytics/AnalyticsHelper.h"
#include "AppLogic/Analytics/VisualizationEvents.h"
#include "AppLogic/ImportExport/Importer.h"
#include "AppLogic/Onboarding/GetStartedImports.h"
#include "AppLogic/ToolControllers/ToolHandler.h"

namespace Korvane::Onboarding {

using Action = Analytics::VisualizationGetStartedModalActed::Action;
using Analytics::AnalyticsHelper;
using Foundation::ImportResult;

namespace {

void Track(Action action) { AnalyticsHelper::TrackEvent(Analytics::VisualizationGetStartedModalActed(action)); }

}  // namespace

VisualizationGetStartedViewModel::VisualizationGetStartedViewModel(std::shared_ptr<ImportExport::Importer> importer,
                                                                   std::weak_ptr<ToolControllers::ToolHandler> toolHandler)
    : _importer(std::move(importer)), _toolHandler(std::move(toolHandler)) {}

void VisualizationGetStartedViewModel::ImportFile() {
  // Tracked before the importer check, so the press is reported even when no import can start.
  Track(Action::Import);
  if (!_importer) return;
  auto self = shared_from_this();
  ImportPickedFile(*_importer, _toolHandler, [self](ImportResult result, std::function<void()> completion) {
    self->ImportProgressRemovalDeferringCallback(result, std::move(completion));
  });
}

void VisualizationGetStartedViewModel::OpenSampleFile() {
  Track(Action::Sample);
  if (!_importer) return;
  auto self = shared_from_this();
  ImportSample(*_importer, _toolHandler, SampleDesigns::kHeadphones, [self](ImportResult result, std::function<void()> completion) {
    self->ImportProgressRemovalDeferringCallback(result, std::move(completion));
  });
}

void VisualizationGetStartedViewModel::Skip() { Track(Action::Cancel); }

void VisualizationGetStartedViewModel::ImportProgressRemovalDeferringCallback(ImportResult importResult,
                                                                              std::function<void()> importCompletion) {
  // Without a successful import there is no tool change to wait for, so the completion runs at
  // once.
  if (importResult != ImportResult::Success) {
    if (importCompletion) importCompletion();
    return;
  }
  // Stored before either path below, since OnToolChanged takes the completion from this field.
  _importCompletion = std::move(importCompletion);
  auto handler = _toolHandler.lock();
  if (!handler) {
    // With no handler no change event would arrive, so the waiting completion is run directly.
    OnToolChanged();
    return;
  }
  // Subscribed before the switch: the tool may begin inside the call. The handler holds this
  // view model until the change has come.
  _toolChanged = handler->ToolChanged.Subscribe([self = shared_from_this()] { self->OnToolChanged(); });
  handler->ChangeToToolWithCommand(ModelCore::CommandType::CommandType_ToolVisualization, std::nullopt);
}

void VisualizationGetStartedViewModel::OnToolChanged() {
  _toolChanged.Reset();
  // The exchange empties the field before the call, so a repeated tool change cannot run the same
  // completion twice.
  if (auto completion = std::exchange(_importCompletion, nullptr)) completion();
}

}  // namespace Korvane::Onboarding
