#pragma once

#include <cstdint>
#include <memory>
#include <optional>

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

// The model's switches and the mesh's fineness, of the 3D print formats.
class Export3DPrintViewModel : public Export3DModelViewModel {
public:
  enum class ResolutionPreset : std::int32_t { Low = 0, High = 1, Custom = 2 };
  static constexpr ResolutionPreset kDefaultResolutionPreset = ResolutionPreset::High;
  static constexpr double kDefaultDeviationTolerance = 0.0001;
  static constexpr double kDefaultAngleTolerance = 0.05;

  std::int32_t Resolution() const { return _resolution; }
  void SetResolution(std::int32_t value);
  bool IsCustomResolution() const { return _resolution == static_cast<std::int32_t>(ResolutionPreset::Custom); }
  double DeviationTolerance() const { return _deviationTolerance; }
  // A cleared box (NaN) gives the default; other values keep five decimals.
  void SetDeviationTolerance(double value);
  double AngleTolerance() const { return _angleTolerance; }
  void SetAngleTolerance(double value);
  bool IncludeMeshBodies() const { return _includeMeshBodies; }
  void SetIncludeMeshBodies(bool value) { SetProperty(_includeMeshBodies, value, "IncludeMeshBodies"); }

  // The mesh's fineness as the component takes it; none for a value no preset has.
  std::optional<ModelCore::ExportTessellationResolution> TessellationResolution() const;

private:
  std::int32_t _resolution = static_cast<std::int32_t>(kDefaultResolutionPreset);
  double _deviationTolerance = kDefaultDeviationTolerance;
  double _angleTolerance = kDefaultAngleTolerance;
  bool _includeMeshBodies = true;
};

// The switches of the augmented-reality formats.
class ExportARViewModel : public Foundation::BindableBase {
public:
  bool IncludeHiddenItems() const { return _includeHiddenItems; }
  void SetIncludeHiddenItems(bool value) { SetProperty(_includeHiddenItems, value, "IncludeHiddenItems"); }
  bool IncludeMeshBodies() const { return _includeMeshBodies; }
  void SetIncludeMeshBodies(bool value) { SetProperty(_includeMeshBodies, value, "IncludeMeshBodies"); }
  bool IncludeVisualizationMaterials() const { return _includeVisualizationMaterials; }
  void SetIncludeVisualizationMaterials(bool value) {
    SetProperty(_includeVisualizationMaterials, value, "IncludeVisualizationMaterials");
  }
  bool SaveEachFirstLevelItemSeparately() const { return _saveEachFirstLevelItemSeparately; }
  void SetSaveEachFirstLevelItemSeparately(bool value) {
    SetProperty(_saveEachFirstLevelItemSeparately, value, "SaveEachFirstLevelItemSeparately");
  }

private:
  bool _includeHiddenItems = false;
  bool _includeMeshBodies = true;
  bool _includeVisualizationMaterials = true;
  bool _saveEachFirstLevelItemSeparately = false;
};

}  // namespace Korvane::ImportExport
