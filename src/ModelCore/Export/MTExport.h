#pragma once
// The formats the component exports to, grouped as the export dialog lists them.

#include <cstdint>
#include <string>
#include <vector>

#include "ModelCore/ExportFormat.h"
#include "ModelCore/MTTintedIcon.h"

namespace ModelCore {

enum class ExportFormatGroup : std::int32_t {
  AllFormats_Recommended = 0,
  AllFormats_EverythingElse = 1,
  Model3D = 2,
  Print3D = 3,
  Sketch = 4,
  Drawing = 5,
  AR = 6,
  Images = 7,
};

struct MTExportFormatInfo {
  ExportFormat Format = ExportFormat::Korva;
  std::string LocalizedFormatName;
  // Wildcard patterns separated by ", ": "*.step, *.stp".
  std::string Extension;
  MTTintedIcon Icon;
};

class MTExport {
public:
  // In display order; names in the current language.
  static std::vector<MTExportFormatInfo> GetExportFormatsInGroup(ExportFormatGroup group);
  static std::string GetLocalizedExportFormatGroup(ExportFormatGroup group);
};

}  // namespace ModelCore
