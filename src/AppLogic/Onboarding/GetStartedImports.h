#pragma once

#include <memory>

#include "AppLogic/ImportExport/Importer.h"

namespace Korvane::ToolControllers {
class ToolHandler;
}

namespace Korvane::Onboarding {

// What both get-started dialogs import into the open design. The running tools are closed first:
// once a file is picked, or when the packaged sample is there (a missing one fails as any import
// does, the tools left as they are).
void ImportPickedFile(ImportExport::Importer& importer, std::weak_ptr<ToolControllers::ToolHandler> toolHandler,
                      ImportExport::Importer::DeferringCallback deferring);
void ImportSample(ImportExport::Importer& importer, const std::weak_ptr<ToolControllers::ToolHandler>& toolHandler,
                  const char* sampleName, ImportExport::Importer::DeferringCallback deferring);

}  // namespace Korvane::Onboarding
