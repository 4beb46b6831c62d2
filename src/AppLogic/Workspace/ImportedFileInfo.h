#pragma once

#include <filesystem>

namespace Korvane::Workspace {

// Navigation parameter of the editor: the file to import on arrival.
struct ImportedFileInfo {
  std::filesystem::path File;
  // True when the application's own picker produced the file.
  bool IsFilePickedFromApp = false;
};

}  // namespace Korvane::Workspace
