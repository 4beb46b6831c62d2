#include "AppLogic/Onboarding/VisualizationGetStartedViewModel.h"

#include <filesystem>
#include <system_error>

#include "AppLogic/Analytics/AnalyticsHelper.h"
#include "AppLogic/Analytics/VisualizationEvents.h"
#include "AppLogic/Foundation/KnownFileTypes.h"
#include "AppLogic/ImportExport/Importer.h"
#include "AppLogic/ImportExport/LoadingWorkspaceInfo.h"
#include "AppLogic/ToolControllers/ToolHandler.h"
#include "ModelCore/Assets.h"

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
  Track(Action::Import);
  if (!_importer) return;
  std::weak_ptr<ToolControllers::ToolHandler> tools = _toolHandler;
  std::function<void()> closeTools = [tools] {
    if (auto handler = tools.lock()) handler->CloseTools();
  };
  auto self = shared_from_this();
  ImportExport::Importer::DeferringCallback deferring = [self](ImportResult result, std::function<void()> completion) {
    self->ImportProgressRemovalDeferringCallback(result, std::move(completion));
  };
  auto picking = _importer->ImportByPickingFile(Foundation::KnownFileTypesExtensions::ModelTypes, std::move(closeTools),
                                                std::move(deferring), nullptr);
}

void VisualizationGetStartedViewModel::OpenSampleFile() {
  Track(Action::Sample);
  if (!_importer) return;
  const auto file = ModelCore::AssetsFolder() / SampleDesigns::kFolder / SampleDesigns::kHeadphones;
  // A sample missing from the package fails as any import does; the tools stay as they are.
  std::error_code ignored;
  if (std::filesystem::is_regular_file(file, ignored))
    if (auto handler = _toolHandler.lock()) handler->CloseTools();
  auto info = ImportExport::LoadingWorkspaceInfo::MakeForImporting(file.filename().string());
  auto self = shared_from_this();
  ImportExport::Importer::DeferringCallback deferring = [self](ImportResult result, std::function<void()> completion) {
    self->ImportProgressRemovalDeferringCallback(result, std::move(completion));
  };
  auto importing = _importer->ImportFile(file, true, std::move(info), std::move(deferring), nullptr);
}

void VisualizationGetStartedViewModel::Skip() { Track(Action::Cancel); }

void VisualizationGetStartedViewModel::ImportProgressRemovalDeferringCallback(ImportResult importResult,
                                                                              std::function<void()> importCompletion) {
  if (importResult != ImportResult::Success) {
    if (importCompletion) importCompletion();
    return;
  }
  _importCompletion = std::move(importCompletion);
  auto handler = _toolHandler.lock();
  if (!handler) {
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
  if (auto completion = std::exchange(_importCompletion, nullptr)) completion();
}

}  // namespace Korvane::Onboarding
