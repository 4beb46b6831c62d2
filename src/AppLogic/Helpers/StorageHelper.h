#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

#include "Core/Task.h"

namespace Korvane::Helpers {

// Files and folders by path for the rest of the application. Lookups answer none for what
// cannot be found; every other failure faults the task. None of them switches threads.
class StorageHelper {
public:
  static Task<std::optional<std::filesystem::path>> FileFromPathAsync(std::filesystem::path filePath);
  static Task<std::optional<std::filesystem::path>> FolderFromPathAsync(std::filesystem::path filePath);
  // False when the source is missing; the destination keeps its name and takes the content.
  static Task<bool> CopyFileWithPathAsync(std::filesystem::path sourceFilePath, std::filesystem::path destinationFile);
  static Task<bool> MoveFileWithPathAsync(std::filesystem::path sourceFilePath, std::filesystem::path destinationFile);
  // Copies the tree over `destination`: files of the same name are replaced, sub-folders of the
  // same name replaced whole, everything else in `destination` stays.
  static Task<void> CopyAndReplaceFolderContentAsync(std::filesystem::path sourceFolder,
                                                     std::filesystem::path destination);
  // A copy of the file in the local folder (the file itself when it is already that copy).
  static Task<std::filesystem::path> CopyToLocalFolderAsync(std::filesystem::path originalFile,
                                                            std::optional<std::string> destinationFilename);
};

}  // namespace Korvane::Helpers
