#pragma once
// The settings pages of the exact CAD formats in the export dialog.

#include <QWidget>
#include <functional>
#include <memory>
#include <vector>

#include "AppLogic/ImportExport/ExportAutodeskFormatSettingsViewModels.h"
#include "AppLogic/ImportExport/ExportCADFormatSettingsViewModels.h"
#include "AppLogic/ImportExport/ExportMeshFormatSettingsViewModels.h"
#include "AppLogic/ImportExport/ExportSketchAndImageFormatSettingsViewModels.h"
#include "Core/Event.h"
#include "Platform.UI/Bindings.h"

class QComboBox;
class QListWidget;
class QLabel;
class QPushButton;

namespace Korvane::Platform::UI {
class Slider;
class ToggleSwitch;
}  // namespace Korvane::Platform::UI

namespace Korvane::UI::Controls {
class ExportDrawingControl;
class KorvaNumberTextBox;
}

namespace Korvane::UI::Controls {

// Title, description, the hidden-items and item-per-file switches, and, for STEP and Parasolid,
// the output format.
class ExportModelFormatSettingsPage : public QWidget {
  Q_OBJECT
public:
  QLabel* Title;
  QLabel* Description;
  Platform::UI::ToggleSwitch* IncludeHiddenItems;
  Platform::UI::ToggleSwitch* EachGroupIntoSeparateFile;
  QComboBox* OutputFormat = nullptr;

protected:
  ExportModelFormatSettingsPage(const char* titleKey, const char* descriptionKey, bool hasOutputFormat);
  void BindGroup(const std::shared_ptr<ImportExport::Export3DModelViewModel>& group);

  Platform::UI::Bindings _bindings;
};

class ExportStepFormatSettings : public ExportModelFormatSettingsPage {
  Q_OBJECT
public:
  explicit ExportStepFormatSettings(std::shared_ptr<ImportExport::ExportSTEPFormatSettingsViewModel> viewModel);

private:
  std::shared_ptr<ImportExport::ExportSTEPFormatSettingsViewModel> _viewModel;
};

class ExportParasolidFormatSettings : public ExportModelFormatSettingsPage {
  Q_OBJECT
public:
  explicit ExportParasolidFormatSettings(std::shared_ptr<ImportExport::ExportParasolidFormatSettingsViewModel> viewModel);

private:
  std::shared_ptr<ImportExport::ExportParasolidFormatSettingsViewModel> _viewModel;
};

class ExportIgesFormatSettings : public ExportModelFormatSettingsPage {
  Q_OBJECT
public:
  explicit ExportIgesFormatSettings(std::shared_ptr<ImportExport::ExportIGESFormatSettingsViewModel> viewModel);

private:
  std::shared_ptr<ImportExport::ExportIGESFormatSettingsViewModel> _viewModel;
};

// The pages of the 3D print formats: the model's switches, the mesh's resolution with its
// tolerances for Custom, and for STL the output format, the unit and a hint that leads to 3MF.
class ExportPrintFormatSettingsPage : public QWidget {
  Q_OBJECT
public:
  QLabel* Title;
  QLabel* Description;
  Platform::UI::ToggleSwitch* IncludeHiddenItems;
  Platform::UI::ToggleSwitch* IncludeMeshBodies;
  Platform::UI::ToggleSwitch* EachGroupIntoSeparateFile;
  QComboBox* OutputFormat = nullptr;
  QComboBox* Units = nullptr;
  Platform::UI::Slider* resolutionSlider;
  QWidget* CustomResolutionPanel;
  KorvaNumberTextBox* angleToleranceNumberBox;
  KorvaNumberTextBox* deviationToleranceNumberBox;
  QLabel* Hint = nullptr;

protected:
  ExportPrintFormatSettingsPage(const char* titleKey, const char* descriptionKey, bool isStl);
  void BindGroup(const std::shared_ptr<ImportExport::Export3DPrintViewModel>& group);

  std::vector<Subscription> _edits;
  Platform::UI::Bindings _bindings;
};

class ExportStlFormatSettings : public ExportPrintFormatSettingsPage {
  Q_OBJECT
public:
  explicit ExportStlFormatSettings(std::shared_ptr<ImportExport::ExportSTLFormatSettingsViewModel> viewModel);
  // Set by the dialog: the hint's link selects 3MF there. A click without it does nothing.
  std::function<void()> ThreeMFLinkClicked;

private:
  std::shared_ptr<ImportExport::ExportSTLFormatSettingsViewModel> _viewModel;
};

class ExportThreeMFFormatSettings : public ExportPrintFormatSettingsPage {
  Q_OBJECT
public:
  explicit ExportThreeMFFormatSettings(std::shared_ptr<ImportExport::ExportThreeMFFormatSettingsViewModel> viewModel);

private:
  std::shared_ptr<ImportExport::ExportThreeMFFormatSettingsViewModel> _viewModel;
};

// OBJ: the model's switches, mesh bodies and vertex colours.
class ExportObjFormatSettings : public QWidget {
  Q_OBJECT
public:
  explicit ExportObjFormatSettings(std::shared_ptr<ImportExport::ExportOBJFormatSettingsViewModel> viewModel);
  Platform::UI::ToggleSwitch* IncludeHiddenItems;
  Platform::UI::ToggleSwitch* IncludeMeshBodies;
  Platform::UI::ToggleSwitch* EachGroupIntoSeparateFile;
  Platform::UI::ToggleSwitch* IncludeVertexColors;

private:
  std::shared_ptr<ImportExport::ExportOBJFormatSettingsViewModel> _viewModel;
  Platform::UI::Bindings _bindings;
};

// glTF and USDZ: the augmented-reality formats' four switches.
class ExportARFormatSettingsPage : public QWidget {
  Q_OBJECT
public:
  Platform::UI::ToggleSwitch* IncludeHiddenItems;
  Platform::UI::ToggleSwitch* IncludeMeshBodies;
  Platform::UI::ToggleSwitch* IncludeVisualizationMaterials;
  Platform::UI::ToggleSwitch* EachGroupIntoSeparateFile;

protected:
  ExportARFormatSettingsPage(const char* titleKey, const char* descriptionKey,
                             const std::shared_ptr<ImportExport::ExportARViewModel>& group);
  Platform::UI::Bindings _bindings;
};

class ExportGltfFormatSettings : public ExportARFormatSettingsPage {
  Q_OBJECT
public:
  explicit ExportGltfFormatSettings(std::shared_ptr<ImportExport::ExportGLTFFormatSettingsViewModel> viewModel);

private:
  std::shared_ptr<ImportExport::ExportGLTFFormatSettingsViewModel> _viewModel;
};

class ExportUsdzFormatSettings : public ExportARFormatSettingsPage {
  Q_OBJECT
public:
  explicit ExportUsdzFormatSettings(std::shared_ptr<ImportExport::ExportUSDZFormatSettingsViewModel> viewModel);

private:
  std::shared_ptr<ImportExport::ExportUSDZFormatSettingsViewModel> _viewModel;
};

// The design file: what it keeps.
class ExportKorvaFormatSettings : public QWidget {
  Q_OBJECT
public:
  explicit ExportKorvaFormatSettings(std::shared_ptr<ImportExport::ExportKorvaFormatSettingsViewModel> viewModel);

  QLabel* Picture = nullptr;

private:
  std::shared_ptr<ImportExport::ExportKorvaFormatSettingsViewModel> _viewModel;
};

// PNG and JPEG: pictures are taken in the visualization space, which the button leads to.
class ExportImageFormatSettings : public QWidget {
  Q_OBJECT
public:
  explicit ExportImageFormatSettings(std::shared_ptr<ImportExport::ExportImageSettingsViewModel> viewModel);
  QLabel* Title;
  QPushButton* CreateVisualization;

private:
  std::shared_ptr<ImportExport::ExportImageSettingsViewModel> _viewModel;
};

// PDF: one of the design's drawings, chosen in the drawing chooser.
class ExportPdfFormatSettings : public QWidget {
  Q_OBJECT
public:
  explicit ExportPdfFormatSettings(std::shared_ptr<ImportExport::ExportPDFFormatSettingsViewModel> viewModel);
  ExportDrawingControl* exportDXFDrawingControl;

private:
  std::shared_ptr<ImportExport::ExportPDFFormatSettingsViewModel> _viewModel;
  Platform::UI::Bindings _bindings;
};

// SVG: joined segments, hidden sketches, DPI and resolution, both whole numbers.
class ExportSvgFormatSettings : public QWidget {
  Q_OBJECT
public:
  explicit ExportSvgFormatSettings(std::shared_ptr<ImportExport::ExportSVGFormatSettingsViewModel> viewModel);
  Platform::UI::ToggleSwitch* ExportToPolyline;
  Platform::UI::ToggleSwitch* IncludeHiddenSketches;
  KorvaNumberTextBox* dpiNumberBox;
  KorvaNumberTextBox* resolutionNumberBox;

private:
  std::shared_ptr<ImportExport::ExportSVGFormatSettingsViewModel> _viewModel;
  std::vector<Subscription> _edits;
  Platform::UI::Bindings _bindings;
};

// The sketch options DWG and DXF share: dimensions, hidden sketches, a file per sketch plane.
class ExportAutodeskSketchControl : public QWidget {
  Q_OBJECT
public:
  ExportAutodeskSketchControl(std::shared_ptr<ImportExport::ExportAutodeskFormatSettingsViewModel> viewModel, QWidget* parent);
  Platform::UI::ToggleSwitch* IncludeAnnotations;
  Platform::UI::ToggleSwitch* IncludeHiddenSketches;
  Platform::UI::ToggleSwitch* EachGroupIntoSeparateFile;

private:
  Platform::UI::Bindings _bindings;
};

// DWG and DXF: what is exported (on the all-formats tab), the sketch options or the drawing, and
// for DXF the output form.
class ExportAutodeskFormatSettingsPage : public QWidget {
  Q_OBJECT
public:
  QLabel* Description;
  QWidget* objectTypeStackPanel = nullptr;
  QListWidget* ObjectTypes = nullptr;
  ExportAutodeskSketchControl* SketchControl;
  ExportDrawingControl* DrawingControl;
  QWidget* OutputFormatPanel = nullptr;
  QComboBox* OutputFormat = nullptr;

protected:
  ExportAutodeskFormatSettingsPage(const char* titleKey, const char* drawingControlName,
                                   const std::shared_ptr<ImportExport::ExportAutodeskFormatViewModelBase>& viewModel,
                                   bool hasOutputFormat);
  Platform::UI::Bindings _bindings;
};

class ExportDwgFormatSettings : public ExportAutodeskFormatSettingsPage {
  Q_OBJECT
public:
  explicit ExportDwgFormatSettings(std::shared_ptr<ImportExport::ExportDWGFormatSettingsViewModel> viewModel);

private:
  std::shared_ptr<ImportExport::ExportDWGFormatSettingsViewModel> _viewModel;
};

class ExportDxfFormatSettings : public ExportAutodeskFormatSettingsPage {
  Q_OBJECT
public:
  explicit ExportDxfFormatSettings(std::shared_ptr<ImportExport::ExportDXFFormatSettingsViewModel> viewModel);

private:
  std::shared_ptr<ImportExport::ExportDXFFormatSettingsViewModel> _viewModel;
};

}  // namespace Korvane::UI::Controls
