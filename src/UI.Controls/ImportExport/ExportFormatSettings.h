#pragma once
// The settings pages of the exact CAD formats in the export dialog.

#include <QWidget>
#include <memory>

#include "AppLogic/ImportExport/ExportCADFormatSettingsViewModels.h"
#include "Platform.UI/Bindings.h"

class QComboBox;
class QLabel;

namespace Korvane::Platform::UI {
class ToggleSwitch;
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

}  // namespace Korvane::UI::Controls
