#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "AppLogic/Dialogs/IDialogManager.h"
#include "AppLogic/ToolControllers/ToolControllerBase.h"
#include "Core/Event.h"
#include "Core/Task.h"
#include "ModelCore/IMTImportToolControllers.h"
#include "ModelCore/IMTModelEditor.h"
#include "ModelCore/IMTToolsController.h"

namespace Korvane::ToolControllers {

// The application side of the native tools: the component calls back when a tool begins, and
// the handler installs that tool's controller as main tool until the tool ends. Make it with
// Create. UI thread only; the component may call back from inside the calls made here.
class ToolHandler : public ModelCore::IToolsHandlerDelegate, public std::enable_shared_from_this<ToolHandler> {
public:
  static std::shared_ptr<ToolHandler> Create(std::shared_ptr<ModelCore::IMTToolsController> toolsController,
                                             std::shared_ptr<ModelCore::IMTModelEditor> modelEditor,
                                             std::shared_ptr<Dialogs::IDialogManager> dialogManager);

  // Each keeps the callback for the import controller that the tool's begin creates.
  void ChangeToDrawingImportTool(std::string path, std::string originalFileName, ImportFinishedCallback callback);
  void ChangeToSTLImportTool(std::string path, ImportFinishedCallback callback);
  void ChangeToImageTool(ImportFinishedCallback callback, std::string pngBase64, std::int32_t width,
                         std::int32_t height);

  void FinishCurrentTool(ModelCore::ToolModality modality);
  // Asks the component to finish the tool in that slot; completes once it was asked.
  Task<void> FinishCurrentToolAsync(ModelCore::ToolModality modality);
  void DismissCurrentTool();
  void CloseTools();

  const std::shared_ptr<ToolControllerBase>& MainTool() const { return _mainTool; }
  const std::shared_ptr<ToolControllerBase>& MainToolController() const { return _mainTool; }
#if KORVANE_INTERNAL_BUILD
  // Installs a controller as if its tool had begun.
  void SetMainToolForTesting(std::shared_ptr<ToolControllerBase> tool) { SetMainTool(std::move(tool)); }
#endif
  const std::shared_ptr<ModelCore::IMTToolsController>& ToolsController() const { return _toolsController; }

  void DidBeginDrawingImportTool(std::shared_ptr<ModelCore::IMTDrawingImportToolController> toolController) override;
  void DidBeginImageTool(std::shared_ptr<ModelCore::IMTImageToolController> toolController) override;
  void DidBeginSTLImportTool(std::shared_ptr<ModelCore::IMTSTLImportToolController> toolController) override;
  void DidEndMainTool() override;
  void DidEndSideTool() override;

  // The main tool slot changed.
  Event<> ToolChanged;

private:
  ToolHandler(std::shared_ptr<ModelCore::IMTToolsController> toolsController,
              std::shared_ptr<ModelCore::IMTModelEditor> modelEditor,
              std::shared_ptr<Dialogs::IDialogManager> dialogManager);

  // Ends the tool it replaces first, so that each tool reports its end once.
  void SetMainTool(std::shared_ptr<ToolControllerBase> tool);

  std::shared_ptr<ModelCore::IMTToolsController> _toolsController;
  std::shared_ptr<ModelCore::IMTModelEditor> _modelEditor;
  // The editor page's view model is the dialog manager and owns this handler: held weakly.
  std::weak_ptr<Dialogs::IDialogManager> _dialogManager;
  ImportFinishedCallback _importFinishedCallback;
  std::shared_ptr<ToolControllerBase> _mainTool;
};

}  // namespace Korvane::ToolControllers
