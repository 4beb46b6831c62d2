#include "AppLogic/ToolControllers/ToolHandler.h"

#include <utility>

#include "AppLogic/ToolControllers/ImportToolControllers.h"

namespace Korvane::ToolControllers {

void ToolControllerBase::FinishToolBasedOnModality(ModelCore::ToolModality modality) {
  if (auto handler = _toolHandler.lock()) handler->ToolsController()->FinishToolBasedOnModality(modality);
}

void ToolControllerBase::DismissToolBasedOnModality(ModelCore::ToolModality modality) {
  if (auto handler = _toolHandler.lock()) handler->ToolsController()->DismissToolBasedOnModality(modality);
}

std::shared_ptr<ToolHandler> ToolHandler::Create(std::shared_ptr<ModelCore::IMTToolsController> toolsController,
                                                 std::shared_ptr<ModelCore::IMTModelEditor> modelEditor,
                                                 std::shared_ptr<Dialogs::IDialogManager> dialogManager) {
  std::shared_ptr<ToolHandler> handler(
      new ToolHandler(std::move(toolsController), std::move(modelEditor), std::move(dialogManager)));
  handler->_toolsController->SetToolsHandlerDelegate(handler);
  return handler;
}

ToolHandler::ToolHandler(std::shared_ptr<ModelCore::IMTToolsController> toolsController,
                         std::shared_ptr<ModelCore::IMTModelEditor> modelEditor,
                         std::shared_ptr<Dialogs::IDialogManager> dialogManager)
    : _toolsController(std::move(toolsController)),
      _modelEditor(std::move(modelEditor)),
      _dialogManager(std::move(dialogManager)) {}

void ToolHandler::ChangeToDrawingImportTool(std::string path, std::string originalFileName,
                                            ImportFinishedCallback callback) {
  _importFinishedCallback = std::move(callback);
  _toolsController->BeginDrawingImportTool(std::move(path), std::move(originalFileName));
}

void ToolHandler::ChangeToSTLImportTool(std::string path, ImportFinishedCallback callback) {
  _importFinishedCallback = std::move(callback);
  _toolsController->BeginSTLImportTool(std::move(path));
}

void ToolHandler::ChangeToImageTool(ImportFinishedCallback callback, std::string pngBase64, std::int32_t width,
                                    std::int32_t height) {
  _importFinishedCallback = std::move(callback);
  _toolsController->BeginImageTool(std::move(pngBase64), width, height);
}

void ToolHandler::FinishCurrentTool(ModelCore::ToolModality modality) {
  _toolsController->FinishToolBasedOnModality(modality);
}
Task<void> ToolHandler::FinishCurrentToolAsync(ModelCore::ToolModality modality) {
  FinishCurrentTool(modality);
  return Task<void>::CompletedTask();
}

void ToolHandler::DismissCurrentTool() { _toolsController->DismissToolBasedOnModality(ModelCore::ToolModality::Modal); }
void ToolHandler::CloseTools() { _toolsController->CloseTools(); }

// A kept callback goes to one controller only: a later tool begun by other means must not report
// into an import that has ended.
void ToolHandler::DidBeginDrawingImportTool(std::shared_ptr<ModelCore::IMTDrawingImportToolController> toolController) {
  SetMainTool(std::make_shared<DrawingImportToolController>(std::move(toolController), _modelEditor, _dialogManager.lock(),
                                                            std::exchange(_importFinishedCallback, nullptr),
                                                            weak_from_this()));
}

void ToolHandler::DidBeginImageTool(std::shared_ptr<ModelCore::IMTImageToolController> toolController) {
  SetMainTool(std::make_shared<ImageToolController>(std::move(toolController),
                                                    std::exchange(_importFinishedCallback, nullptr), weak_from_this()));
}

void ToolHandler::DidBeginSTLImportTool(std::shared_ptr<ModelCore::IMTSTLImportToolController> toolController) {
  SetMainTool(std::make_shared<STLImportToolController>(std::move(toolController), _modelEditor, _dialogManager.lock(),
                                                        std::exchange(_importFinishedCallback, nullptr),
                                                        weak_from_this()));
}

void ToolHandler::DidEndMainTool() { SetMainTool(nullptr); }
void ToolHandler::DidEndSideTool() {}

void ToolHandler::SetMainTool(std::shared_ptr<ToolControllerBase> tool) {
  auto previous = std::exchange(_mainTool, nullptr);
  if (previous) previous->EndTool();
  _mainTool = tool;
  if (tool) tool->BeginTool();
  if (previous != tool) ToolChanged.Raise();
}

}  // namespace Korvane::ToolControllers
