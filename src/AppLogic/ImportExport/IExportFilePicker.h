#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "AppLogic/ImportExport/IPicker.h"
#include "Core/Task.h"
#include "Platform/AppModel/FileSavePicker.h"

namespace Korvane::ImportExport {

// The save picker of an export. Each caller sets all three before it picks: the picker keeps
// what the last caller set.
class IExportFilePicker : public IPicker {
public:
  virtual Platform::AppModel::PickerLocationId SuggestedStartLocation() const = 0;
  virtual void SetSuggestedStartLocation(Platform::AppModel::PickerLocationId value) = 0;
  virtual std::string SuggestedFileName() const = 0;
  virtual void SetSuggestedFileName(std::string value) = 0;
  // Editable in place: callers clear it and add to it.
  virtual Platform::AppModel::FileTypeChoiceMap& FileTypeChoices() = 0;
  // The chosen file; none when the user cancelled.
  virtual Task<std::optional<std::filesystem::path>> PickSaveFileAsync() = 0;
};

}  // namespace Korvane::ImportExport
