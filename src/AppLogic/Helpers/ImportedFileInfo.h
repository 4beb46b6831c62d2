#pragma once

#include <filesystem>
#include <utility>

namespace Korvane::Helpers {

// What the editor page is opened with to import a file into a new design.
class ImportedFileInfo {
public:
  ImportedFileInfo(std::filesystem::path file, bool isFilePickedFromApp)
      : _file(std::move(file)), _isFilePickedFromApp(isFilePickedFromApp) {}

  const std::filesystem::path& File() const { return _file; }
  bool IsFilePickedFromApp() const { return _isFilePickedFromApp; }

private:
  std::filesystem::path _file;
  bool _isFilePickedFromApp;
};

}  // namespace Korvane::Helpers
