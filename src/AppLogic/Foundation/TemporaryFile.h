#pragma once

#include <filesystem>
#include <memory>
#include <optional>

#include "Core/Task.h"

namespace Korvane::Foundation {

// Owns one file and deletes it when disposed (or destroyed), unless it was moved into place.
class TemporaryFile {
public:
  explicit TemporaryFile(std::filesystem::path file) : _file(std::move(file)) {}
  ~TemporaryFile() { Dispose(); }
  TemporaryFile(const TemporaryFile&) = delete;
  TemporaryFile& operator=(const TemporaryFile&) = delete;

  // Null when no file is at the path.
  static Task<std::shared_ptr<TemporaryFile>> FromString(std::filesystem::path filePath);
  static std::shared_ptr<TemporaryFile> FromFile(std::optional<std::filesystem::path> file);

  // None once deleted or handed over.
  const std::optional<std::filesystem::path>& File() const { return _file; }
  bool Disposed() const { return !_file; }

  // Moves the file over `destinationFile` and gives it up; on failure it stays owned.
  Task<void> MoveAndReplaceAndKeep(std::filesystem::path destinationFile);
  // Copies the file over `destinationFile`; it stays owned.
  Task<void> CopyAndReplace(std::filesystem::path destinationFile);
  // Deletes the file; a failure to delete is ignored (the file is left behind and forgotten).
  Task<void> DisposeAsync();
  void Dispose() { DisposeAsync(); }

private:
  std::optional<std::filesystem::path> _file;
};

}  // namespace Korvane::Foundation
