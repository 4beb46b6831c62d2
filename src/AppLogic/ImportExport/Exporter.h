#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "AppLogic/Dialogs/IDialogManager.h"
#include "AppLogic/ImportExport/IExportFilePicker.h"
#include "Core/Event.h"
#include "Core/Task.h"
#include "ModelCore/DrawingFileFormat.h"
#include "ModelCore/IMTDrawingsEditor.h"
#include "ModelCore/IMTEditorController.h"
#include "ModelCore/IMTSnapshot.h"
#include "Platform/AppModel/BitmapSize.h"

namespace Korvane::ImportExport {

// Exports of the open design. This starting form has the exporter's events and keeps what it was
// asked; the export dialogs, the per-format options and the export flow through the editor
// controller come with the export subsystem.
class Exporter {
public:
  Exporter(std::shared_ptr<ModelCore::IMTEditorController> editorController,
           std::shared_ptr<IExportFilePicker> exportFilePicker, std::weak_ptr<Dialogs::IDialogManager> dialogManager)
      : _editorController(std::move(editorController)),
        _exportFilePicker(std::move(exportFilePicker)),
        _dialogManager(std::move(dialogManager)) {}

  bool IsInExportFlow() const { return _isInExportFlow; }

  // Shows the drawing export dialog for the drawing.
  void ExportDrawing(std::shared_ptr<ModelCore::MTDrawingItem> item, std::optional<ModelCore::DrawingFileFormat> selectedFormat) {
    _lastDrawingExported = std::move(item);
    _lastDrawingFormat = selectedFormat;
  }
  // Asks for a file and saves the picture there.
  Task<void> ExportImage(std::shared_ptr<ModelCore::IMTSnapshot> snapshot, std::optional<Platform::AppModel::BitmapSize>) {
    _lastImageExported = std::move(snapshot);
    return Task<void>::CompletedTask();
  }

  const std::shared_ptr<ModelCore::MTDrawingItem>& LastDrawingExported() const { return _lastDrawingExported; }
  const std::shared_ptr<ModelCore::IMTSnapshot>& LastImageExported() const { return _lastImageExported; }

  Event<const std::string&> ExportInitiated;  // format
  Event<> ExportDrawingInitiated;
  Event<const ModelCore::MTDrawingID&, ModelCore::DrawingFileFormat, std::uint64_t> ExportDrawingSucceeded;
  Event<const std::string&> ExportSucceeded;                      // format
  Event<const std::string&, const std::string&> ExportFailed;     // message, format
  Event<bool> IsInExportFlowChanged;

private:
  std::shared_ptr<ModelCore::IMTEditorController> _editorController;
  std::shared_ptr<IExportFilePicker> _exportFilePicker;
  std::weak_ptr<Dialogs::IDialogManager> _dialogManager;
  bool _isInExportFlow = false;
  std::shared_ptr<ModelCore::MTDrawingItem> _lastDrawingExported;
  std::optional<ModelCore::DrawingFileFormat> _lastDrawingFormat;
  std::shared_ptr<ModelCore::IMTSnapshot> _lastImageExported;
};

}  // namespace Korvane::ImportExport
