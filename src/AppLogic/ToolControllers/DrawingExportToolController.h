#pragma once

#include <map>
#include <memory>
#include <optional>
#include <utility>

#include "AppLogic/Dialogs/DrawingExportDialogViewModel.h"
#include "AppLogic/Dialogs/IDialogManager.h"
#include "AppLogic/ToolControllers/ConfirmMenus.h"
#include "AppLogic/ToolControllers/ToolControllerBase.h"
#include "ModelCore/IMTEditorController.h"
#include "ModelCore/IMTToolControllers.h"

namespace Korvane::ToolControllers {

// A drawing from bodies: once the bodies are picked, the drawing's options are asked in a dialog
// (at most once a run) and the drawing is started with the options confirmed. Run to change the
// bodies of a drawing, finishing the pick reopens that drawing instead.
class DrawingExportToolController : public ToolControllerBase {
public:
  // The scale the tool answers for each sheet, asked once a sheet for one opening of the dialog.
  class OptimalSheetScaleRequester : public Dialogs::IOptimalSheetScaleRequester {
  public:
    explicit OptimalSheetScaleRequester(std::shared_ptr<DrawingExportToolController> toolController)
        : _drawingExportToolController(std::move(toolController)) {}
    void GetOptimalSheetScale(ModelCore::DrawingSheetSize sheetSize, ModelCore::DrawingOrientation sheetOrientation,
                              std::function<void(std::optional<ModelCore::DrawingScale>)> callback) override;

  private:
    using Sheet = std::pair<ModelCore::DrawingSheetSize, ModelCore::DrawingOrientation>;
    std::shared_ptr<DrawingExportToolController> _drawingExportToolController;
    std::shared_ptr<std::map<Sheet, std::optional<ModelCore::DrawingScale>>> _optimalSheetScaleCache =
        std::make_shared<std::map<Sheet, std::optional<ModelCore::DrawingScale>>>();
  };

  DrawingExportToolController(std::shared_ptr<ModelCore::IMTDrawingExportToolController> toolController,
                              std::shared_ptr<ModelCore::IMTEditorController> editorController,
                              std::weak_ptr<Dialogs::IDialogManager> dialogManager,
                              std::shared_ptr<ModelCore::IMTCommandStore> commandStore,
                              std::weak_ptr<ToolControllers::ToolHandler> toolHandler, ModelCore::ToolModality modality,
                              std::optional<ModelCore::MTDrawingExportOptions> exportOptions);

  std::optional<Overlay::OverlayUIConfiguration> UIConfiguration() const override { return kAppBarAndOrientationCube; }
  bool IsToolForChangeBodies() const { return _exportOptions && _exportOptions->IsToolForChangeBodies; }
  const std::shared_ptr<ModelCore::IMTDrawingExportToolController>& NativeTool() const { return _toolController; }

  Event<> OpenedOnEmptyWorkspace;

protected:
  void OnBeginTool() override;
  void OnEndTool() override;

private:
  void OnDrawingExportToolStateChanged(ModelCore::MTDrawingExportToolState state,
                                       ModelCore::ModalToolActionFlags availableActions);
  void OnConfirmMenuButtonClicked(ModelCore::ModalToolActionFlags action) override;
  void OnDefaultOptionsReceived(ModelCore::MTDrawingExportOptions defaultOptions);
  void OnExportDialogClosed(std::optional<ModelCore::MTDrawingExportOptions> options);
  void BeginExport(const ModelCore::MTDrawingExportOptions& options);
  void ShowAlertInfoAndDismissTool();

  std::shared_ptr<ModelCore::IMTDrawingExportToolController> _toolController;
  std::shared_ptr<ModelCore::IMTEditorController> _editorController;
  std::weak_ptr<Dialogs::IDialogManager> _dialogManager;
  std::optional<ModelCore::MTDrawingExportOptions> _exportOptions;
  bool _hasDrawingExportDialogBeenOpened = false;
  ConfirmMenus _menus;
  Subscription _stateChanged;
};

}  // namespace Korvane::ToolControllers
