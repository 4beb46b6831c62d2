#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "ModelCore/MTProjectID.h"

namespace Korvane::ImportExport {

enum class ProgressPresentation : std::int32_t {
  Normal = 0,
  Detailed = 1,
};

// What the loading overlay shows while a design loads. Plain values, no notifications.
class LoadingWorkspaceInfo {
public:
  std::optional<std::string> Title;
  std::optional<std::string> Description;
  std::optional<ModelCore::MTProjectID> ProjectID;  // the overlay shows its thumbnail
  ImportExport::ProgressPresentation ProgressPresentation = ImportExport::ProgressPresentation::Detailed;

  static std::shared_ptr<LoadingWorkspaceInfo> MakeForImporting(std::string fileName);
};

}  // namespace Korvane::ImportExport
