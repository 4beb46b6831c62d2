#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "AppLogic/ImportExport/IExportFilePicker.h"
#include "AppLogic/ImportExport/IPicker.h"
#include "Core/Task.h"
#include "Platform/AppModel/Pickers.h"

namespace Korvane::ImportExport {

// The file picker of an export. Exports do not pick files yet, so none is ever open.
class ExportFilePicker {
public:
  static std::shared_ptr<IPicker> Current() { return nullptr; }
};

}  // namespace Korvane::ImportExport
