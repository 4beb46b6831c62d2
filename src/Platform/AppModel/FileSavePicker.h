#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "Core/Task.h"
#include "Platform/AppModel/Pickers.h"

namespace Korvane::Platform::AppModel {

// Choices of a save picker in the order offered: a label and its extensions, each with its
// leading dot; the first extension is the one added to a name typed without one.
using FileTypeChoiceMap = std::vector<std::pair<std::string, std::vector<std::string>>>;

// The system's dialog for picking where to save one file.
class IFileSavePicker {
public:
  virtual ~IFileSavePicker() = default;

  PickerLocationId SuggestedStartLocation() const { return _suggestedStartLocation; }
  void SetSuggestedStartLocation(PickerLocationId value) { _suggestedStartLocation = value; }
  const std::string& SuggestedFileName() const { return _suggestedFileName; }
  void SetSuggestedFileName(std::string value) { _suggestedFileName = std::move(value); }
  FileTypeChoiceMap& FileTypeChoices() { return _fileTypeChoices; }
  const FileTypeChoiceMap& FileTypeChoices() const { return _fileTypeChoices; }

  // The chosen file, with an extension of the chosen type; none when the user cancelled.
  virtual Task<std::optional<std::filesystem::path>> PickSaveFileAsync() = 0;

private:
  PickerLocationId _suggestedStartLocation = PickerLocationId::Unspecified;
  std::string _suggestedFileName;
  FileTypeChoiceMap _fileTypeChoices;
};

}  // namespace Korvane::Platform::AppModel
