#pragma once
// The settings of the exact CAD formats: STEP, Parasolid and IGES. Each class keeps its choices
// for the rest of the process, shared by every instance; Reset returns them to the defaults.

#include <memory>
#include <string>
#include <vector>

#include "AppLogic/ImportExport/IExportFormatViewModel.h"

namespace Korvane::ImportExport {

// A page with a choice of the file's form besides the model's switches. Each format's choice is
// kept in `state`, one per class.
template <typename TFormat>
class OutputFormatSettingsViewModel : public IExportFormatViewModel {
public:
  struct OutputFormatComboboxItem {
    TFormat OutputFormat;
    std::string ToString() const;
    friend bool operator==(const OutputFormatComboboxItem&, const OutputFormatComboboxItem&) = default;
  };
  struct State {
    std::shared_ptr<Export3DModelViewModel> group;
    TFormat format;
  };

  std::shared_ptr<Export3DModelViewModel> GetExport3DModelViewModel() const {
    if (!_state.group) _state.group = std::make_shared<Export3DModelViewModel>();
    return _state.group;
  }
  const std::vector<OutputFormatComboboxItem>& OutputFormatComboboxItems() const { return _items; }
  OutputFormatComboboxItem SelectedOutputFormat() const { return {_state.format}; }
  void SetSelectedOutputFormat(OutputFormatComboboxItem item) {
    SetProperty(_state.format, item.OutputFormat, "SelectedOutputFormat");
  }
  bool IsExportEnabled() const override { return true; }

protected:
  OutputFormatSettingsViewModel(State& state, std::vector<OutputFormatComboboxItem> items)
      : _state(state), _items(std::move(items)) {}
  State& _state;

private:
  std::vector<OutputFormatComboboxItem> _items;
};

class ExportSTEPFormatSettingsViewModel : public OutputFormatSettingsViewModel<ModelCore::STEPFileFormat> {
public:
  static constexpr ModelCore::STEPFileFormat kDefaultFileFormat = ModelCore::STEPFileFormat::AP214;
  ExportSTEPFormatSettingsViewModel();
  std::shared_ptr<ModelCore::MTExportOptions> ExportOptions() const override;
  static void Reset();
};

class ExportParasolidFormatSettingsViewModel : public OutputFormatSettingsViewModel<ModelCore::XTOutputFormat> {
public:
  static constexpr ModelCore::XTOutputFormat kDeafultOutputFormat = ModelCore::XTOutputFormat::Text;
  ExportParasolidFormatSettingsViewModel();
  std::shared_ptr<ModelCore::MTExportOptions> ExportOptions() const override;
  static void Reset();
};

class ExportIGESFormatSettingsViewModel : public IExportFormatViewModel {
public:
  std::shared_ptr<Export3DModelViewModel> GetExport3DModelViewModel() const;
  std::shared_ptr<ModelCore::MTExportOptions> ExportOptions() const override;
  bool IsExportEnabled() const override { return true; }
  static void Reset();
};

}  // namespace Korvane::ImportExport
