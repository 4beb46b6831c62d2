#pragma once
// The settings of the mesh formats: STL and 3MF for printing, OBJ, and glTF and USDZ for
// augmented reality. As with the CAD formats, each class keeps its choices for the rest of the
// process, shared by every instance; Reset returns them to the defaults.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "AppLogic/ImportExport/IExportFormatViewModel.h"
#include "ModelCore/Units.h"

namespace Korvane::ImportExport {

class ExportSTLFormatSettingsViewModel : public IExportFormatViewModel {
public:
  static constexpr ModelCore::Unit kDefaultUnit = ModelCore::Unit::Millimeter;
  static constexpr ModelCore::STLOutputFormat kDefaultFileFormat = ModelCore::STLOutputFormat::Binary;

  struct UnitComboboxItem {
    ModelCore::Unit Unit;
    std::string ToString() const;
    friend bool operator==(const UnitComboboxItem&, const UnitComboboxItem&) = default;
  };
  struct OutputFormatComboboxItem {
    ModelCore::STLOutputFormat OutputFormat;
    std::string ToString() const;
    friend bool operator==(const OutputFormatComboboxItem&, const OutputFormatComboboxItem&) = default;
  };

  ExportSTLFormatSettingsViewModel();

  std::shared_ptr<Export3DPrintViewModel> GetExport3DPrintViewModel() const;
  const std::vector<UnitComboboxItem>& UnitComboboxItems() const { return _units; }
  const std::vector<OutputFormatComboboxItem>& OutputFormatComboboxItems() const { return _outputFormats; }
  UnitComboboxItem SelectedUnit() const;
  void SetSelectedUnit(UnitComboboxItem item);
  OutputFormatComboboxItem SelectedOutputFormat() const;
  void SetSelectedOutputFormat(OutputFormatComboboxItem item);
  std::shared_ptr<ModelCore::MTExportOptions> ExportOptions() const override;
  bool IsExportEnabled() const override { return true; }
  // The dialog opens the unit list on the design's unit each time it shows the page.
  void SetInitialSelectedUnit(ModelCore::Unit unit) { SetSelectedUnit({unit}); }
  static void Reset();

private:
  std::vector<UnitComboboxItem> _units;
  std::vector<OutputFormatComboboxItem> _outputFormats;
};

class ExportThreeMFFormatSettingsViewModel : public IExportFormatViewModel {
public:
  std::shared_ptr<Export3DPrintViewModel> GetExport3DPrintViewModel() const;
  std::shared_ptr<ModelCore::MTExportOptions> ExportOptions() const override;
  bool IsExportEnabled() const override { return true; }
  static void Reset();
};

class ExportOBJFormatSettingsViewModel : public IExportFormatViewModel {
public:
  static constexpr bool kIncludeMeshBodies = true;
  static constexpr ModelCore::OBJColorExportMode kDefaultColorExportMode = ModelCore::OBJColorExportMode::AsPerVertexColors;

  std::shared_ptr<Export3DModelViewModel> GetExport3DModelViewModel() const;
  bool IncludeMeshBodies() const;
  void SetIncludeMeshBodies(bool value);
  // On is colours per vertex, off none; the page never asks for materials.
  bool IncludeVertexColors() const;
  void SetIncludeVertexColors(bool value);
  std::shared_ptr<ModelCore::MTExportOptions> ExportOptions() const override;
  bool IsExportEnabled() const override { return true; }
  static void Reset();
};

// glTF and USDZ: the same switches, each format with choices of its own.
class ExportARFormatSettingsViewModel : public IExportFormatViewModel {
public:
  std::shared_ptr<ExportARViewModel> GetExportARViewModel() const;
  std::shared_ptr<ModelCore::MTExportOptions> ExportOptions() const override;
  bool IsExportEnabled() const override { return true; }

protected:
  ExportARFormatSettingsViewModel(ModelCore::ExportFormat format, std::shared_ptr<ExportARViewModel>& group)
      : _format(format), _group(group) {}

private:
  ModelCore::ExportFormat _format;
  std::shared_ptr<ExportARViewModel>& _group;
};

class ExportGLTFFormatSettingsViewModel : public ExportARFormatSettingsViewModel {
public:
  ExportGLTFFormatSettingsViewModel();
  static void Reset();
};

class ExportUSDZFormatSettingsViewModel : public ExportARFormatSettingsViewModel {
public:
  ExportUSDZFormatSettingsViewModel();
  static void Reset();
};

}  // namespace Korvane::ImportExport
