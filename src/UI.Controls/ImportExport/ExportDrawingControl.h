#pragma once

#include <QWidget>
#include <memory>

#include "AppLogic/ImportExport/ExportDrawingViewModel.h"
#include "Platform.UI/Bindings.h"

class QComboBox;
class QLabel;
class QPushButton;

namespace Korvane::UI::Controls {

// The drawing chooser of the drawing formats' pages: the design's drawings in a list, or, when it
// has none, a line saying so and the way to make one. Shows only its header until the page hands
// it the drawings.
class ExportDrawingControl : public QWidget {
  Q_OBJECT
public:
  explicit ExportDrawingControl(QWidget* parent = nullptr);

  const std::shared_ptr<ImportExport::ExportDrawingViewModel>& DrawingViewModel() const { return _drawingViewModel; }
  void SetDrawingViewModel(std::shared_ptr<ImportExport::ExportDrawingViewModel> viewModel);
  void OnCreateDrawingClick();

  QComboBox* Drawings;
  QLabel* NoDrawing;
  QPushButton* CreateDrawingButton;

private:
  std::shared_ptr<ImportExport::ExportDrawingViewModel> _drawingViewModel;
  Platform::UI::Bindings _bindings;
};

}  // namespace Korvane::UI::Controls
