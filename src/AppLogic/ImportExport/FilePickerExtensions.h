#pragma once

#include <memory>
#include <string>
#include <vector>

#include "AppLogic/ImportExport/ImportFilePicker.h"
#include "AppLogic/Foundation/KnownFileTypes.h"
#include "Core/Task.h"

namespace Korvane::ImportExport {

class FilePickerExtensions {
public:
  // Filters by the extensions of the types, in list order.
  static void SetUpImportFilePicker(IImportFilePicker& picker, const std::vector<Foundation::KnownFileTypes>& fileTypes);
  // Thumbnails from the documents folder, filtered by exactly these extensions.
  static void SetUpImportFilePicker(IImportFilePicker& picker, const std::vector<std::string>& extensions);

  // Completes at the picker's next Closed; at once when there is no picker.
  static Task<void> WaitForCloseAsync(std::shared_ptr<IPicker> picker);
  // Waits for the open folder, file and export pickers to close, one after the other.
  static Task<void> WaitForPickersCloseAsync();
};

}  // namespace Korvane::ImportExport
