#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "AppLogic/ImportExport/IPicker.h"
#include "Core/Task.h"
#include "Platform/AppModel/Pickers.h"

namespace Korvane::ImportExport {

class IImportFilePicker : public IPicker {
public:
  virtual Platform::AppModel::PickerLocationId SuggestedStartLocation() const = 0;
  virtual void SetSuggestedStartLocation(Platform::AppModel::PickerLocationId value) = 0;
  virtual Platform::AppModel::PickerViewMode ViewMode() const = 0;
  virtual void SetViewMode(Platform::AppModel::PickerViewMode value) = 0;
  // Extensions with their leading dot; editable in place.
  virtual std::vector<std::string>& FileTypeFilter() = 0;
  // The chosen file; none when the user cancelled.
  virtual Task<std::optional<std::filesystem::path>> PickSingleFileAsync() = 0;
};

class IImportFolderPicker : public IPicker {
public:
  virtual std::vector<std::string>& FileTypeFilter() = 0;
  // The chosen folder; none when the user cancelled.
  virtual Task<std::optional<std::filesystem::path>> PickSingleFolderAsync() = 0;
};

// The file picker of an import. While its pick is open it is Current(), so that the rest of the
// application can wait for it to close.
class ImportFilePicker : public IImportFilePicker, public std::enable_shared_from_this<ImportFilePicker> {
public:
  explicit ImportFilePicker(std::shared_ptr<Platform::AppModel::IFileOpenPicker> picker);

  static std::shared_ptr<ImportFilePicker> Current() { return _current.lock(); }

  Platform::AppModel::PickerLocationId SuggestedStartLocation() const override;
  void SetSuggestedStartLocation(Platform::AppModel::PickerLocationId value) override;
  Platform::AppModel::PickerViewMode ViewMode() const override;
  void SetViewMode(Platform::AppModel::PickerViewMode value) override;
  std::vector<std::string>& FileTypeFilter() override;
  // Raises Closed and stops being Current on every path, a failed pick included; then the
  // pick's error, if any, reaches the caller.
  Task<std::optional<std::filesystem::path>> PickSingleFileAsync() override;

private:
  static std::weak_ptr<ImportFilePicker> _current;
  std::shared_ptr<Platform::AppModel::IFileOpenPicker> _picker;
};

// The folder picker of an import; any folder can be chosen.
class ImportFolderPicker : public IImportFolderPicker, public std::enable_shared_from_this<ImportFolderPicker> {
public:
  explicit ImportFolderPicker(std::shared_ptr<Platform::AppModel::IFolderPicker> picker);

  static std::shared_ptr<ImportFolderPicker> Current() { return _current.lock(); }

  std::vector<std::string>& FileTypeFilter() override;
  // Closes as ImportFilePicker::PickSingleFileAsync does.
  Task<std::optional<std::filesystem::path>> PickSingleFolderAsync() override;

private:
  static std::weak_ptr<ImportFolderPicker> _current;
  std::shared_ptr<Platform::AppModel::IFolderPicker> _picker;
};

}  // namespace Korvane::ImportExport
