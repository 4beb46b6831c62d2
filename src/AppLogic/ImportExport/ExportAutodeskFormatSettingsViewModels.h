#pragma once
// The settings of DWG and DXF, which carry either the design's sketches or one of its drawings.
// DWG and DXF each keep their shared options for the process; Reset returns them to the defaults.

#include <memory>
#include <string>
#include <vector>

#include "AppLogic/ImportExport/ExportDialogViewModel.h"
#include "AppLogic/ImportExport/ExportDrawingViewModel.h"
#include "AppLogic/ImportExport/FormatPreferences.h"
#include "AppLogic/ImportExport/IExportFormatViewModel.h"
#include "Core/Event.h"

namespace Korvane::ImportExport {

class ExportAutodeskFormatSettingsViewModel : public Foundation::BindableBase {
public:
  enum class ObjectType : std::int32_t { Sketches = 0, Drawings = 1 };
  struct ObjectTypeListBoxItem {
    ObjectType Type;
    std::string ToString() const;
    friend bool operator==(const ObjectTypeListBoxItem&, const ObjectTypeListBoxItem&) = default;
  };
  static constexpr ExportDialogTab kDefaultExportDialogTab = ExportDialogTab::AllFormatsTab;
  static constexpr ObjectType kDefaultObjectType = ObjectType::Sketches;

  ExportAutodeskFormatSettingsViewModel();

  ExportDialogTab SelectedExportDialogTab() const { return _selectedExportDialogTab; }
  void SetSelectedExportDialogTab(ExportDialogTab tab) { SetProperty(_selectedExportDialogTab, tab, "SelectedExportDialogTab"); }
  const FormatPreferences& CurrentFormatPreferences() const { return _formatPreferences; }
  void SetCurrentFormatPreferences(FormatPreferences preferences);
  const std::vector<ObjectTypeListBoxItem>& TypeListBoxItems() const { return _typeListBoxItems; }
  ObjectTypeListBoxItem SelectedObjectType() const { return {_selectedObjectType}; }
  void SetSelectedObjectType(ObjectTypeListBoxItem item);
  bool IncludeDimensions() const { return _includeDimensions; }
  void SetIncludeDimensions(bool value) { SetProperty(_includeDimensions, value, "IncludeDimensions"); }
  bool IncludeHiddenSketches() const { return _includeHiddenSketches; }
  void SetIncludeHiddenSketches(bool value) { SetProperty(_includeHiddenSketches, value, "IncludeHiddenSketches"); }
  bool SaveEachSketchPlaneSeparately() const { return _saveEachSketchPlaneSeparately; }
  void SetSaveEachSketchPlaneSeparately(bool value) {
    SetProperty(_saveEachSketchPlaneSeparately, value, "SaveEachSketchPlaneSeparately");
  }
  bool IsTypeListBoxVisible() const { return _selectedExportDialogTab == ExportDialogTab::AllFormatsTab; }
  bool IsSketchExportSelected() const;
  bool IsDrawingExportSelected() const;

  // After the object type changed.
  Event<> OnIsDrawingExportSelectedChanged;

private:
  ExportDialogTab _selectedExportDialogTab = kDefaultExportDialogTab;
  FormatPreferences _formatPreferences;
  ObjectType _selectedObjectType = kDefaultObjectType;
  bool _includeDimensions = true;
  bool _includeHiddenSketches = false;
  bool _saveEachSketchPlaneSeparately = false;
  std::vector<ObjectTypeListBoxItem> _typeListBoxItems;
};

// DWG and DXF alike: the shared options of the format, the tab the page was opened from, and
// export enabled unless a drawing is to be exported and none can be chosen.
class ExportAutodeskFormatViewModelBase : public IExportFormatViewModel {
public:
  std::shared_ptr<ExportAutodeskFormatSettingsViewModel> AutodeskViewModel() const;
  // With a drawing to be exported, export waits for the design to have one.
  bool IsExportEnabled() const override;
  // The drawing chooser; none until the dialog knows the design's drawings.
  const std::shared_ptr<ExportDrawingViewModel>& DrawingViewModel() const { return _drawingViewModel; }
  void SetDrawingViewModel(std::shared_ptr<ExportDrawingViewModel> value);
  std::string DescriptionText() const;
  void Dispose() override { _drawingExportChanged.Reset(); }

protected:
  ExportAutodeskFormatViewModelBase(ModelCore::ExportFormat format, std::shared_ptr<ExportAutodeskFormatSettingsViewModel>& shared,
                                    ExportDialogTab tab);
  std::shared_ptr<ModelCore::MTExportOptions> OptionsWith(ModelCore::MTFormatSpecificExportOptions specific) const;
  template <typename Options>
  Options SketchOptions() const;

private:
  ModelCore::ExportFormat _format;
  std::shared_ptr<ExportAutodeskFormatSettingsViewModel>& _shared;
  std::shared_ptr<ExportDrawingViewModel> _drawingViewModel;
  Subscription _drawingExportChanged;
};

class ExportDWGFormatSettingsViewModel : public ExportAutodeskFormatViewModelBase {
public:
  explicit ExportDWGFormatSettingsViewModel(ExportDialogTab tab);
  std::shared_ptr<ModelCore::MTExportOptions> ExportOptions() const override;
  static void Reset();
};

class ExportDXFFormatSettingsViewModel : public ExportAutodeskFormatViewModelBase {
public:
  static constexpr ModelCore::DXFOutputFormat kDefaultOutputFormat = ModelCore::DXFOutputFormat::Text;
  struct OutputFormatComboboxItem {
    ModelCore::DXFOutputFormat OutputFormat;
    std::string ToString() const;
    friend bool operator==(const OutputFormatComboboxItem&, const OutputFormatComboboxItem&) = default;
  };

  explicit ExportDXFFormatSettingsViewModel(ExportDialogTab tab);
  const std::vector<OutputFormatComboboxItem>& OutputFormatComboboxItems() const { return _outputFormats; }
  OutputFormatComboboxItem SelectedOutputFormat() const;
  void SetSelectedOutputFormat(OutputFormatComboboxItem item);
  std::shared_ptr<ModelCore::MTExportOptions> ExportOptions() const override;
  static void Reset();

private:
  std::vector<OutputFormatComboboxItem> _outputFormats;
};

}  // namespace Korvane::ImportExport
