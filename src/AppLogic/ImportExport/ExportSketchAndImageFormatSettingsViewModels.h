#pragma once
// The settings of the formats that are not meshes or exact models: the design file of our own,
// the pictures (captured in the visualization space, not exported from the dialog), PDF of one
// of the design's drawings and SVG of the design's sketches.

#include <memory>
#include <optional>
#include <string>

#include "AppLogic/ImportExport/ExportDrawingViewModel.h"
#include "AppLogic/ImportExport/FormatPreferences.h"
#include "AppLogic/ImportExport/IExportFormatViewModel.h"
#include "Core/Event.h"

namespace Korvane::ImportExport {

class ExportKorvaFormatSettingsViewModel : public IExportFormatViewModel {
public:
  std::shared_ptr<ModelCore::MTExportOptions> ExportOptions() const override;
  bool IsExportEnabled() const override { return true; }
  // The picture beside the explanation, from the packaged images.
  std::string KorvaImageUri() const;
};

class ExportImageSettingsViewModel : public IExportFormatViewModel {
public:
  enum class ImageType : std::int32_t { PNG = 0, JPEG = 1 };
  explicit ExportImageSettingsViewModel(ImageType type) : _type(type) {}

  ImageType Type() const { return _type; }
  // Pictures are captured in the visualization space: the dialog exports none.
  std::shared_ptr<ModelCore::MTExportOptions> ExportOptions() const override { return nullptr; }
  bool IsExportEnabled() const override { return false; }
  Event<> CreateVisualizationClicked;
  void OnCreateVisualizationClicked() { CreateVisualizationClicked(); }

  // The page's texts by type; empty for a type without any.
  static std::string GetTitleText(ImageType type);
  static std::string GetDescriptionText(ImageType type);

private:
  ImageType _type;
};

// PDF: the drawing chosen in the chooser; export waits for the design to have a drawing.
class ExportPDFFormatSettingsViewModel : public IExportFormatViewModel {
public:
  // Set by the dialog once the design's drawings are known.
  const std::shared_ptr<ExportDrawingViewModel>& DrawingViewModel() const { return _drawingViewModel; }
  void SetDrawingViewModel(std::shared_ptr<ExportDrawingViewModel> value) {
    if (SetProperty(_drawingViewModel, std::move(value), "DrawingViewModel")) OnPropertyChanged("IsExportEnabled");
  }
  std::shared_ptr<ModelCore::MTExportOptions> ExportOptions() const override;
  bool IsExportEnabled() const override { return _drawingViewModel && _drawingViewModel->HasDrawingCreated(); }

private:
  std::shared_ptr<ExportDrawingViewModel> _drawingViewModel;
};

class ExportSVGFormatSettingsViewModel : public IExportFormatViewModel {
public:
  static constexpr bool kDefaultJoinSegments = true;
  static constexpr double kDefaultDPI = 96;
  static constexpr double kDefaultResolution = 100;

  bool JoinSegments() const;
  void SetJoinSegments(bool value);
  bool IncludeHiddenSketches() const;
  void SetIncludeHiddenSketches(bool value);
  double DPI() const;
  // A cleared box (NaN) gives the default; other values become whole numbers (halves to even)
  // within 1 to 10,000.
  void SetDPI(double value);
  double Resolution() const;
  void SetResolution(double value);
  const std::optional<FormatPreferences>& CurrentFormatPreferences() const;
  void SetCurrentFormatPreferences(std::optional<FormatPreferences> value);

  std::shared_ptr<ModelCore::MTExportOptions> ExportOptions() const override;
  bool IsExportEnabled() const override { return true; }
  static void Reset();
};

}  // namespace Korvane::ImportExport
