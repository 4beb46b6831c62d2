#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>

#include "ModelCore/MTExportOptions.h"

namespace ModelCore {

// The editor controller's export of the open design. UI thread; the answer comes once, after the
// call has returned.
class IMTEditorExport {
public:
  // The written file, or an empty path or a message (already localized) on failure.
  using ExportCompletedDelegate =
      std::function<void(std::string exportedFilePath, std::uint64_t meshFacetCount, std::string errorMessage)>;

  virtual ~IMTEditorExport() = default;
  // Writes the open design into a folder made inside `directoryPath`.
  virtual void Export(std::filesystem::path directoryPath, MTExportOptions options, ExportCompletedDelegate completed) = 0;
};

}  // namespace ModelCore
