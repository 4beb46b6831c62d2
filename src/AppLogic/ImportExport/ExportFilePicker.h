#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "AppLogic/ImportExport/IExportFilePicker.h"
#include "Core/Task.h"
#include "Platform/AppModel/FileSavePicker.h"

namespace Korvane::ImportExport {

// The save picker of an export over the system's. While its pick is open it is Current(), so that
// the rest of the application can wait for it to close.
class ExportFilePicker : public IExportFilePicker, public std::enable_shared_from_this<ExportFilePicker> {
public:
  explicit ExportFilePicker(std::shared_ptr<Platform::AppModel::IFileSavePicker> picker);

  static std::shared_ptr<ExportFilePicker> Current() { return _current.lock(); }

  Platform::AppModel::PickerLocationId SuggestedStartLocation() const override;
  void SetSuggestedStartLocation(Platform::AppModel::PickerLocationId value) override;
  std::string SuggestedFileName() const override;
  void SetSuggestedFileName(std::string value) override;
  Platform::AppModel::FileTypeChoiceMap& FileTypeChoices() override;
  // Raises Closed and stops being Current on every path, a failed pick included; then the pick's
  // error, if any, reaches the caller.
  Task<std::optional<std::filesystem::path>> PickSaveFileAsync() override;

private:
  static std::weak_ptr<ExportFilePicker> _current;
  std::shared_ptr<Platform::AppModel::IFileSavePicker> _picker;
};

}  // namespace Korvane::ImportExport
