#pragma once

#include <memory>

#include "AppLogic/ImportExport/IPicker.h"

namespace Korvane::ImportExport {

// The file picker of an export. Exports do not pick files yet, so none is ever open.
class ExportFilePicker {
public:
  static std::shared_ptr<IPicker> Current() { return nullptr; }
};

}  // namespace Korvane::ImportExport
