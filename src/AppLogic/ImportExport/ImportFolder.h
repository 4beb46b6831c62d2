#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "Core/Task.h"

namespace Korvane::ImportExport {

// The temporary folder of one import operation, "import"/<GUID> in the app's temporary folder,
// holding the copies the component reads. It goes with the operation (dispose, or destruction);
// what a crashed run left behind goes when the first operation of a run starts.
class ImportFolder {
public:
  static constexpr std::string_view kImportFolderName = "import";
  static constexpr std::string_view kTempImportedFilename = "temp_import";

  explicit ImportFolder(std::filesystem::path folder) : _folder(std::move(folder)) {}
  ~ImportFolder() { DeleteFolder(); }
  ImportFolder(const ImportFolder&) = delete;
  ImportFolder& operator=(const ImportFolder&) = delete;

  // A new, empty folder of the user's own; faults when it cannot be made.
  static Task<std::shared_ptr<ImportFolder>> CreateAsync();

  // Copies a regular file (no folder, link, pipe or device) into the folder as "temp_import"
  // with the file's extension when that is a plain one, a unique name when taken. The copy is
  // made off the UI thread; any failure answers (false, none).
  Task<std::pair<bool, std::optional<std::filesystem::path>>> TryCopyAsync(std::filesystem::path originalFile);
  // An empty "temp_import" file with the given extension, a unique name when taken; faults on error.
  Task<std::filesystem::path> CreateFileAsync(std::string fileType);

  // Deletes the folder with its contents, ignoring errors; a second call does nothing.
  Task<void> DisposeAsync();
  void Dispose() { DisposeAsync(); }

  const std::optional<std::filesystem::path>& Folder() const { return _folder; }
  bool Disposed() const { return !_folder; }

  // The extension a copy keeps: the file's own when it is a dot and 1 to 16 letters, digits or
  // underscores, else none (a copy's name never takes path or shell characters from outside).
  static std::string SafeExtension(std::string_view extension);

private:
  void DeleteFolder() noexcept;

  std::optional<std::filesystem::path> _folder;
};

}  // namespace Korvane::ImportExport
