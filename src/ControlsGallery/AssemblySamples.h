#pragma once

#include <memory>


#include "AppLogic/ImportExport/ImportAssemblyViewModel.h"

namespace Korvane::ControlsGallery {

// An assembly with one reference of each link quality, for the selector and the dialogs.
std::shared_ptr<ImportExport::ImportAssemblyViewModel> SampleAssembly();

}  // namespace Korvane::ControlsGallery
