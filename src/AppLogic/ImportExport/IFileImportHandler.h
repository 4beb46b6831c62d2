#pragma once

#include <filesystem>

#include "Core/Task.h"

namespace Korvane::ImportExport {

// A page that can import a file the desktop opened with the application (dashboard, editor).
class IFileImportHandler {
public:
  virtual ~IFileImportHandler() = default;
  // `shouldShowDialog`: the editor asks before replacing the open design.
  virtual Task<void> HandleImportFileAsync(std::filesystem::path file, bool shouldShowDialog) = 0;
};

}  // namespace Korvane::ImportExport
