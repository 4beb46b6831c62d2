#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "Core/Task.h"

namespace Korvane::Platform::AppModel {

// Where a picker opens when it has no remembered folder of its own.
enum class PickerLocationId : std::int32_t {
  DocumentsLibrary = 0,
  ComputerFolder = 1,
  Desktop = 2,
  Downloads = 3,
  HomeGroup = 4,
  MusicLibrary = 5,
  PicturesLibrary = 6,
  VideosLibrary = 7,
  Objects3D = 8,
  Unspecified = 9,
};

enum class PickerViewMode : std::int32_t {
  List = 0,
  Thumbnail = 1,
};

// The system's dialog for picking one file to open. The filter lists extensions with their
// leading dot, or "*" for any file; the shell matches them in any case.
class IFileOpenPicker {
public:
  virtual ~IFileOpenPicker() = default;

  PickerLocationId SuggestedStartLocation() const { return _suggestedStartLocation; }
  void SetSuggestedStartLocation(PickerLocationId value) { _suggestedStartLocation = value; }
  PickerViewMode ViewMode() const { return _viewMode; }
  void SetViewMode(PickerViewMode value) { _viewMode = value; }
  std::vector<std::string>& FileTypeFilter() { return _fileTypeFilter; }
  const std::vector<std::string>& FileTypeFilter() const { return _fileTypeFilter; }

  // The chosen file; none when the user cancelled.
  virtual Task<std::optional<std::filesystem::path>> PickSingleFileAsync() = 0;

private:
  PickerLocationId _suggestedStartLocation = PickerLocationId::Unspecified;
  PickerViewMode _viewMode = PickerViewMode::List;
  std::vector<std::string> _fileTypeFilter;
};

// The system's dialog for picking one folder.
class IFolderPicker {
public:
  virtual ~IFolderPicker() = default;

  PickerLocationId SuggestedStartLocation() const { return _suggestedStartLocation; }
  void SetSuggestedStartLocation(PickerLocationId value) { _suggestedStartLocation = value; }
  std::vector<std::string>& FileTypeFilter() { return _fileTypeFilter; }
  const std::vector<std::string>& FileTypeFilter() const { return _fileTypeFilter; }

  // The chosen folder; none when the user cancelled.
  virtual Task<std::optional<std::filesystem::path>> PickSingleFolderAsync() = 0;

private:
  PickerLocationId _suggestedStartLocation = PickerLocationId::Unspecified;
  std::vector<std::string> _fileTypeFilter;
};

}  // namespace Korvane::Platform::AppModel
