#pragma once
// The settings of the exact CAD formats: STEP, Parasolid and IGES. Each class keeps its choices
// for the rest of the process, shared by every instance; Reset returns them to the defaults.

#include <memory>
#include <string>
#include <vector>

#include "AppLogic/ImportExport/IExportFormatViewModel.h"

namespace Korvane::ImportExport {

class ExportSTEPFormatSettingsViewModel : public IExportFormatViewModel {
public:
  static constexpr ModelCore::STEPFileFormat kDefaultFileFormat = ModelCore::STEPFileFormat::AP214;
  struct OutputFormatComboboxItem {
    ModelCore::STEPFileFormat OutputFormat;
    std::string ToString() const;
    friend bool operator==(const OutputFormatComboboxItem&, const OutputFormatComboboxItem&) = default;
  };

  ExportSTEPFormatSettingsViewModel();
  std::shared_ptr<Export3DModelViewModel> GetExport3DModelViewModel() const;
  const std::vector<OutputFormatComboboxItem>& OutputFormatComboboxItems() const { return _items; }
  OutputFormatComboboxItem SelectedOutputFormat() const;
  void SetSelectedOutputFormat(OutputFormatComboboxItem item);
  std::shared_ptr<ModelCore::MTExportOptions> ExportOptions() const override;
  bool IsExportEnabled() const override { return true; }
  static void Reset();

private:
  std::vector<OutputFormatComboboxItem> _items;
};

class ExportParasolidFormatSettingsViewModel : public IExportFormatViewModel {
public:
  static constexpr ModelCore::XTOutputFormat kDeafultOutputFormat = ModelCore::XTOutputFormat::Text;
  struct OutputFormatComboboxItem {
    ModelCore::XTOutputFormat OutputFormat;
    std::string ToString() const;
    friend bool operator==(const OutputFormatComboboxItem&, const OutputFormatComboboxItem&) = default;
  };

  ExportParasolidFormatSettingsViewModel();
  std::shared_ptr<Export3DModelViewModel> GetExport3DModelViewModel() const;
  const std::vector<OutputFormatComboboxItem>& OutputFormatComboboxItems() const { return _items; }
  OutputFormatComboboxItem SelectedOutputFormat() const;
  void SetSelectedOutputFormat(OutputFormatComboboxItem item);
  std::shared_ptr<ModelCore::MTExportOptions> ExportOptions() const override;
  bool IsExportEnabled() const override { return true; }
  static void Reset();

private:
  std::vector<OutputFormatComboboxItem> _items;
};

class ExportIGESFormatSettingsViewModel : public IExportFormatViewModel {
public:
  std::shared_ptr<Export3DModelViewModel> GetExport3DModelViewModel() const;
  std::shared_ptr<ModelCore::MTExportOptions> ExportOptions() const override;
  bool IsExportEnabled() const override { return true; }
  static void Reset();
};

}  // namespace Korvane::ImportExport
