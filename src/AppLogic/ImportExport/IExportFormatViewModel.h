#pragma once

#include <memory>

#include "AppLogic/Foundation/BindableBase.h"
#include "ModelCore/MTExportOptions.h"

namespace Korvane::ImportExport {

// The settings of one export format in the export dialog.
class IExportFormatViewModel : public Foundation::BindableBase {
public:
  virtual ~IExportFormatViewModel() = default;
  // New options for the current settings on every read; none for a format the dialog does not export.
  virtual std::shared_ptr<ModelCore::MTExportOptions> ExportOptions() const = 0;
  // Raises "IsExportEnabled" whenever the answer may have changed.
  virtual bool IsExportEnabled() const = 0;
  virtual void Dispose() {}
};

// The two switches of the 3D model formats.
class Export3DModelViewModel : public Foundation::BindableBase {
public:
  bool IncludeHiddenItems() const { return _includeHiddenItems; }
  void SetIncludeHiddenItems(bool value) { SetProperty(_includeHiddenItems, value, "IncludeHiddenItems"); }
  bool SaveEachFirstLevelItemSeparately() const { return _saveEachFirstLevelItemSeparately; }
  void SetSaveEachFirstLevelItemSeparately(bool value) {
    SetProperty(_saveEachFirstLevelItemSeparately, value, "SaveEachFirstLevelItemSeparately");
  }

private:
  bool _includeHiddenItems = false;
  bool _saveEachFirstLevelItemSeparately = false;
};

}  // namespace Korvane::ImportExport
