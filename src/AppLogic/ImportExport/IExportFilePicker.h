#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "AppLogic/ImportExport/IPicker.h"
#include "Core/Task.h"

namespace Korvane::ImportExport {

// The file picker of an export, as the exporter asks for a destination.
class IExportFilePicker : public IPicker {
public:
  // The chosen file; none when the user cancelled.
  virtual Task<std::optional<std::filesystem::path>> PickSaveFileAsync(std::string suggestedName) = 0;
};

}  // namespace Korvane::ImportExport
