#pragma once

#include <string>

#include "ModelCore/Export/MTExport.h"

namespace Korvane::ImportExport {

// The application's copy of one format the component exports to.
class ExportFormatInfo {
public:
  explicit ExportFormatInfo(const ModelCore::MTExportFormatInfo& formatInfo)
      : _format(formatInfo.Format),
        _formatName(formatInfo.LocalizedFormatName),
        _extension(formatInfo.Extension),
        _iconAssetName(formatInfo.Icon.BaseAssetName) {}

  ModelCore::ExportFormat Format() const { return _format; }
  // Already localized.
  const std::string& FormatName() const { return _formatName; }
  // Wildcard patterns separated by ", ".
  const std::string& Extension() const { return _extension; }
  // The icon's asset key, shown without theming.
  const std::string& IconAssetName() const { return _iconAssetName; }

private:
  ModelCore::ExportFormat _format;
  std::string _formatName;
  std::string _extension;
  std::string _iconAssetName;
};

}  // namespace Korvane::ImportExport
