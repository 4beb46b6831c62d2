#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "AppLogic/ImportExport/IPicker.h"
#include "Core/Task.h"
#include "Platform/AppModel/Pickers.h"

namespace Korvane::ImportExport {

// The save-file picker of an export: where it starts, the name it suggests, the file types to
// choose from (a choice's label with its extensions, each with its leading dot).
class IExportFilePicker : public IPicker {
public:
  using FileTypeChoiceMap = std::map<std::string, std::vector<std::string>>;

  virtual Platform::AppModel::PickerLocationId SuggestedStartLocation() const = 0;
  virtual void SetSuggestedStartLocation(Platform::AppModel::PickerLocationId value) = 0;
  virtual std::string SuggestedFileName() const = 0;
  virtual void SetSuggestedFileName(std::string value) = 0;
  // Editable in place.
  virtual FileTypeChoiceMap& FileTypeChoices() = 0;
  // The file to save to; none when the user cancelled.
  virtual Task<std::optional<std::filesystem::path>> PickSaveFileAsync() = 0;
};

// The file picker of an export. Exports do not pick files yet, so none is ever open.
class ExportFilePicker {
public:
  static std::shared_ptr<IPicker> Current() { return nullptr; }
};

}  // namespace Korvane::ImportExport
