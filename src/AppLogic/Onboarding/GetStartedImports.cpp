/*
 * Starts the imports behind the get-started dialogs and passes the importer the caller's deferring
 * callback, through which the result comes back. Neither function waits for its import to finish.
 */
#include "AppLogic/Onboarding/GetStartedImports.h"

#include <filesystem>
#include <system_error>
#include <utility>

#include "AppLogic/Foundation/KnownFileTypes.h"
#include "AppLogic/ImportExport/LoadingWorkspaceInfo.h"
#include "AppLogic/Onboarding/VisualizationGetStartedViewModel.h"
#include "AppLogic/ToolControllers/ToolHandler.h"
#include "ModelCore/Assets.h"

namespace Korvane::Onboarding {

void ImportPickedFile(ImportExport::Importer& importer, std::weak_ptr<ToolControllers::ToolHandler> toolHandler,
                      ImportExport::Importer::DeferringCallback deferring) {
  // Holds the tool handler weakly, so a picker left open does not keep it alive; if it is gone by
  // then, nothing is closed.
  std::function<void()> closeTools = [tools = std::move(toolHandler)] {
    if (auto handler = tools.lock()) handler->CloseTools();
  };
  auto picking = importer.ImportByPickingFile(Foundation::KnownFileTypesExtensions::ModelTypes, std::move(closeTools),
                                              std::move(deferring), nullptr);
}

void ImportSample(ImportExport::Importer& importer, const std::weak_ptr<ToolControllers::ToolHandler>& toolHandler,
                  const char* sampleName, ImportExport::Importer::DeferringCallback deferring) {
  const auto file = ModelCore::AssetsFolder() / SampleDesigns::kFolder / sampleName;
  std::error_code ignored;
  // The error_code overload returns false instead of throwing when the path cannot be read, and
  // the import below still runs and meets the failure itself.
  if (std::filesystem::is_regular_file(file, ignored))
    if (auto handler = toolHandler.lock()) handler->CloseTools();
  // Takes the file name alone, without its folders.
  auto info = ImportExport::LoadingWorkspaceInfo::MakeForImporting(file.filename().string());
  auto importing = importer.ImportFile(file, true, std::move(info), std::move(deferring), nullptr);
}

}  // namespace Korvane::Onboarding
