/*
 * Takes a drawing export from picking bodies to starting the export. Menu buttons advance the
 * native tool until a state reports that it did finish; then either an existing drawing is
 * reopened, or the default options are fetched and shown in a dialog. The dialog's result starts
 * the export or finishes the tool. The steps are chained by callbacks that hold the controller
 * weakly, so a late answer to an ended controller is dropped. Sheet scales asked for by the dialog
 * are cached per sheet.
 */
#include "AppLogic/ToolControllers/DrawingExportToolController.h"

#include <utility>

#include "AppLogic/Dialogs/ConfirmationDialogViewModel.h"
#include "AppLogic/Workspace/WorkspaceStorage.h"
#include "ModelCore/Localization.h"

namespace Korvane::ToolControllers {

using ModelCore::ModalToolActionFlags;
using ModelCore::MTDrawingExportOptions;

namespace {

const ToolHint& Hint() {
  static const ToolHint hint("Tools.DrawingExport.name", {"Tools.DrawingExport.selectBody"});
  return hint;
}

}  // namespace

// On a hit the callback runs before this returns; on a miss it runs when the tool answers. An
// empty scale is cached like any other, so a sheet without one is not asked about again.
void DrawingExportToolController::OptimalSheetScaleRequester::GetOptimalSheetScale(
    ModelCore::DrawingSheetSize sheetSize, ModelCore::DrawingOrientation sheetOrientation,
    std::function<void(std::optional<ModelCore::DrawingScale>)> callback) {
  const Sheet sheet{sheetSize, sheetOrientation};
  if (auto cached = _optimalSheetScaleCache->find(sheet); cached != _optimalSheetScaleCache->end()) {
    if (callback) callback(cached->second);
    return;
  }
  // The answer's lambda captures the cache pointer and not the requester. Two requests for one
  // sheet made before the first answer both reach the tool, and each caller gets its own answer.
  _drawingExportToolController->NativeTool()->GetOptimalSheetScale(
      sheetSize, sheetOrientation,
      [cache = _optimalSheetScaleCache, sheet, callback = std::move(callback)](std::optional<ModelCore::DrawingScale> scale) {
        // A second answer for the sheet leaves the first.
        cache->emplace(sheet, scale);
        if (callback) callback(scale);
      });
}

DrawingExportToolController::DrawingExportToolController(
    std::shared_ptr<ModelCore::IMTDrawingExportToolController> toolController,
    std::shared_ptr<ModelCore::IMTEditorController> editorController, std::weak_ptr<Dialogs::IDialogManager> dialogManager,
    std::shared_ptr<ModelCore::IMTCommandStore> commandStore, std::weak_ptr<ToolControllers::ToolHandler> toolHandler,
    ModelCore::ToolModality modality, std::optional<MTDrawingExportOptions> exportOptions)
    : ToolControllerBase(std::move(commandStore), std::move(toolHandler), ToolType::DrawingExport, toolController, modality),
      _toolController(std::move(toolController)),
      _editorController(std::move(editorController)),
      _dialogManager(std::move(dialogManager)),
      _exportOptions(std::move(exportOptions)) {
  // The hint has a single line, so it is added once here with index 0 and is not touched by later
  // states.
  if (modality == ModelCore::ToolModality::Modal)
    AddToolHint(ModelCore::CommandType::CommandType_ToolDrawingExport, Hint(), 0);
}

void DrawingExportToolController::OnBeginTool() {
  _stateChanged =
      _toolController->StateChanged.Subscribe(Handler(&DrawingExportToolController::OnDrawingExportToolStateChanged));
  if (Modality() != ModelCore::ToolModality::Modal) return;
  _menus = ConfirmMenus::Make();
  ShowConfirmMenus(_menus);
  if (!_editorController) return;
  // The workspace check answers through a callback, possibly after the tool has ended, so
  // OpenedOnEmptyWorkspace is raised only if the controller is still there.
  std::weak_ptr weak = std::static_pointer_cast<DrawingExportToolController>(shared_from_this());
  _editorController->IsWorkspaceEmpty([weak](bool isEmpty) {
    if (auto self = weak.lock(); self && isEmpty) self->OpenedOnEmptyWorkspace.Raise();
  });
}

void DrawingExportToolController::OnEndTool() {
  _stateChanged.Reset();
  _menus.Unsubscribe();
}

// Done and Next do the same: they advance the tool, telling it whether export options were given
// at construction. Neither finishes the controller here; that path starts from a state with
// DidFinish. Cancel during a change of bodies is left to the tool, any other Cancel dismisses it.
void DrawingExportToolController::OnConfirmMenuButtonClicked(ModalToolActionFlags action) {
  if (action == ModalToolActionFlags::Done || action == ModalToolActionFlags::Next) {
    _toolController->AdvanceTool(_exportOptions.has_value());
  } else if (action == ModalToolActionFlags::Cancel) {
    if (IsToolForChangeBodies())
      _toolController->CancelChangeBodies();
    else
      DismissToolBasedOnModality(ModelCore::ToolModality::Modal);
  }
}

void DrawingExportToolController::OnDrawingExportToolStateChanged(ModelCore::MTDrawingExportToolState state,
                                                                  ModalToolActionFlags availableActions) {
  if (Modality() == ModelCore::ToolModality::Modal) _menus.SetAvailableActions(availableActions);
  OnToolStateChanged();
  if (!state.DidFinish) return;
  // No further button reaches the tool.
  DisconnectConfirmMenus();
  // Options given at construction whose bodies are valid lead back to their drawing, with no
  // dialog. Without options, or with invalid bodies, the default options are fetched for a new
  // dialog.
  if (_exportOptions && !_exportOptions->HasInvalidBodies) {
    _toolController->ReopenDrawing();
    return;
  }
  std::weak_ptr weak = std::static_pointer_cast<DrawingExportToolController>(shared_from_this());
  _toolController->GetDefaultOptions([weak](MTDrawingExportOptions defaultOptions) {
    if (auto self = weak.lock()) self->OnDefaultOptionsReceived(std::move(defaultOptions));
  });
}

void DrawingExportToolController::OnDefaultOptionsReceived(MTDrawingExportOptions defaultOptions) {
  // The name falls back in steps: the tool's own, then the project title, then the localized
  // default. A missing title becomes an empty string, so it reaches the last step just as an empty
  // title does.
  if (defaultOptions.FileName.empty()) defaultOptions.FileName = Workspace::WorkspaceStorage::CurrentProjectTitle().value_or("");
  if (defaultOptions.FileName.empty())
    defaultOptions.FileName =
        ModelCore::Localization::LocalizedString("ImportExport.Export.ExportOptions.Drawing.defaultFileName");
  // The exchange gives the former value: false for the first answer, which goes on, and true for a
  // second one, which stops here. A repeated finished state thus cannot open a second dialog.
  if (std::exchange(_hasDrawingExportDialogBeenOpened, true)) return;
  auto dialogs = _dialogManager.lock();
  if (!dialogs) return;
  std::weak_ptr weak = std::static_pointer_cast<DrawingExportToolController>(shared_from_this());
  dialogs->OpenDialog(std::make_shared<Dialogs::DrawingExportDialogViewModel>(
      std::move(defaultOptions),
      std::make_shared<OptimalSheetScaleRequester>(std::static_pointer_cast<DrawingExportToolController>(shared_from_this())),
      [weak](std::optional<MTDrawingExportOptions> options) {
        if (auto self = weak.lock()) self->OnExportDialogClosed(std::move(options));
      }));
}

// Empty options mean the dialog closed without an export, so the tool finishes at once.
void DrawingExportToolController::OnExportDialogClosed(std::optional<MTDrawingExportOptions> options) {
  if (options)
    BeginExport(*options);
  else
    FinishToolBasedOnModality(Modality());
}

void DrawingExportToolController::BeginExport(const MTDrawingExportOptions& options) {
  // Invalid bodies are turned away before the tool is asked to export, with the same alert as a
  // failed export.
  if (options.HasInvalidBodies) return ShowAlertInfoAndDismissTool();
  std::weak_ptr weak = std::static_pointer_cast<DrawingExportToolController>(shared_from_this());
  // Only a failure is handled in this callback; a success neither shows a message nor finishes the
  // tool here.
  _toolController->StartExportingAdvancedDrawing(options, [weak](bool success) {
    if (auto self = weak.lock(); self && !success) self->ShowAlertInfoAndDismissTool();
  });
}

void DrawingExportToolController::ShowAlertInfoAndDismissTool() {
  if (auto dialogs = _dialogManager.lock())
    dialogs->OpenDialog(std::make_shared<Dialogs::ConfirmationDialogViewModel>(
        ModelCore::Localization::LocalizedString("ErrorMessages.drawingCreationFromInvalidBodies"),
        ModelCore::Localization::LocalizedString("ErrorMessages.drawingCreationFromInvalidBodies.message"), nullptr,
        std::nullopt, std::vector<Dialogs::ConfirmationDialogViewModel::LabelledAction>{}));
  // The tool finishes even when no dialog manager is left to show the alert. It comes last because
  // finishing may end this controller.
  FinishToolBasedOnModality(Modality());
}

}  // namespace Korvane::ToolControllers
