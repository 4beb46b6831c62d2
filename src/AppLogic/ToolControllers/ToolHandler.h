#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "AppLogic/Dialogs/IDialogManager.h"
#include "AppLogic/Layout/INonModalManager.h"
#include "AppLogic/Overlay/IOverlayToolHandler.h"
#include "AppLogic/Overlay/IPopOverManager.h"
#include "AppLogic/Overlay/IUserNotifications.h"
#include "AppLogic/Overlay/SideMenus/SideMenuViewModel.h"
#include "AppLogic/ToolControllers/DrawingsOperations.h"
#include "AppLogic/Overlay/Items/ItemsOperations.h"
#include "AppLogic/ToolControllers/ToolControllerBase.h"
#include "Core/Event.h"
#include "Core/Task.h"
#include "ModelCore/CommandOpenFrom.h"
#include "ModelCore/IMTCommandStore.h"
#include "ModelCore/IMTEditorController.h"
#include "ModelCore/IMTImportToolControllers.h"
#include "ModelCore/IMTModelEditor.h"
#include "ModelCore/IMTToolsController.h"
#include "ModelCore/MTCommandContext.h"

namespace Korvane::Overlay {
class OverlayViewModel;
}

namespace Korvane::ToolControllers {

using Overlay::Items::ItemsOperations;

// The application side of the native tools: when a tool begins the component calls back, and the
// handler installs that tool's controller as main tool (a modal one) or side tool (a non-modal
// one beside it) until the tool ends. The overlay reads the main tool's content through it.
// Make it with Create. UI thread only; the component may call back from inside the calls made
// here and by the controllers, and the slot setters touch only their own slot.
class ToolHandler : public ModelCore::IToolsHandlerDelegate,
                    public Overlay::IOverlayToolHandler,
                    public std::enable_shared_from_this<ToolHandler> {
public:
  // How long a wait for a tool change waits on the dispatcher's clock before it gives up.
  static constexpr std::int64_t kToolChangeBoundMilliSec = 10000;

  // Null while the component offers no tools controller.
  static std::shared_ptr<ToolHandler> Create(std::shared_ptr<ModelCore::IMTEditorController> editorController,
                                             const std::shared_ptr<Overlay::OverlayViewModel>& overlayVM,
                                             std::shared_ptr<ModelCore::IMTCommandStore> commandStore);

  // ---- starting tools ----
  // Performs the command (the sketches' projection in place of the cycling one while that is
  // blocked). Always true.
  bool ChangeToToolWithCommand(ModelCore::CommandType command,
                               std::optional<ModelCore::MTCommandContext> context) override;
  // Whether a start was attempted.
  bool BeginSelectionBasedMainTool(ModelCore::SelectionBasedToolType toolType,
                                   std::optional<ModelCore::PatternMode> patternMode);
  // Throws std::logic_error, performing nothing, when a tool's required mode is missing.
  bool BeginSelectionBasedSideTool(ModelCore::SelectionBasedToolType toolType,
                                   std::optional<ModelCore::ConstructionGeometryToolType> constructionGeometryToolType,
                                   ModelCore::OffsetToolMode offsetMode, ModelCore::ScaleToolMode scaleMode,
                                   ModelCore::FilletChamferToolSubtype filletChamferSubtype,
                                   std::optional<ModelCore::PatternMode> patternMode,
                                   std::optional<ModelCore::MTCommandContext> context);
  void ChangeToDefaultTool(std::optional<ModelCore::SketchPen> pen);
  // Each keeps the callback for the import controller that the tool's begin creates.
  void ChangeToDrawingImportTool(std::string path, std::string originalFileName, ImportFinishedCallback callback);
  void ChangeToSTLImportTool(std::string path, ImportFinishedCallback callback);
  void ChangeToImageTool(ImportFinishedCallback callback, std::string pngBase64, std::int32_t width,
                         std::int32_t height);
  void ChangeToDrawingExportTool(std::optional<ModelCore::CommandOpenFrom> openFrom) override;

  // ---- ending tools ----
  void FinishCurrentTool(ModelCore::ToolModality modality) override;
  void DismissCurrentTool();
  void CloseTools();
  // Finishes the tool and completes once the default tool is the main tool again.
  Task<void> FinishCurrentToolAsync(ModelCore::ToolModality modality);
  // Closes the tools and completes once no main tool is installed (at once when none is).
  Task<void> CloseToolsAsync();

  // ---- for the rest of the editor ----
  // The model tree's groups tool, made on first use and dropped when a design loads.
  std::shared_ptr<ModelCore::IMTGroupsToolController> MakeGroupsTool() override;
  ItemsOperations EnabledItemsOperations() const override;
  std::shared_ptr<ModelCore::IMTToolController> MainNativeToolController() const override {
    return _mainToolController ? _mainToolController->ToolController() : nullptr;
  }
  std::shared_ptr<ModelCore::IMTToolController> SideNativeToolController() const override {
    return _sideToolController ? _sideToolController->ToolController() : nullptr;
  }
  DrawingsOperations EnabledDrawingsOperations() const;
  bool MainOrSideToolHasPendingOperation() const;

  const std::shared_ptr<ToolControllerBase>& MainToolController() const { return _mainToolController; }
  const std::shared_ptr<ToolControllerBase>& SideToolController() const { return _sideToolController; }
  Overlay::MainToolKind MainToolKind() const override;
  bool HasSideTool() const override { return _sideToolController != nullptr; }
  bool SetSideToolFilletChamferSubtype(ModelCore::FilletChamferToolSubtype subtype) override;
  bool SetSideToolOffsetMode(ModelCore::OffsetToolMode mode) override;
  Overlay::SketchMenuTool MainSketchMenuTool() const override;
  std::optional<ModelCore::SketchPen> MainToolSketchPen() const override;
  std::optional<ModelCore::OffsetToolMode> MainToolOffsetMode() const override;
  std::optional<ModelCore::PatternMode> MainToolPatternMode() const override;
  bool SetMainToolOffsetMode(ModelCore::OffsetToolMode mode) override;
  bool SetMainToolPatternMode(ModelCore::PatternMode mode) override;
  void BeginDefaultTool() override;
  const std::shared_ptr<ModelCore::IMTToolsController>& ToolsController() const { return _toolsController; }
  const std::shared_ptr<ModelCore::IMTCommandStore>& CommandStore() const { return _commandStore; }
#if KORVANE_INTERNAL_BUILD
  // Installs a controller as if its tool had begun.
  void SetMainToolForTesting(std::shared_ptr<ToolControllerBase> tool) { SetMainToolController(std::move(tool)); }
  void SetSideToolForTesting(std::shared_ptr<ToolControllerBase> tool) { SetSideToolController(std::move(tool)); }
#endif

  // ---- the overlay's content: the main tool's, but for the side tool's bubble ----
  std::optional<bool> AllowsOrientationCube() const override;
  std::shared_ptr<Layout::ISidebarViewModel> PropertiesSidebarViewModel() const override;
  std::shared_ptr<Overlay::SideMenus::SideMenuViewModel> PrimarySideMenuViewModel() const override;
  std::shared_ptr<Overlay::SideMenus::SideMenuViewModel> SecondarySideMenuViewModel() const override;
  std::optional<Overlay::OverlayUIConfiguration> UIConfiguration() const override;
  std::shared_ptr<Overlay::InfoBubble::InstructionBubbleData> InstructionBubble() const override;
  std::shared_ptr<Overlay::NewSideMenu::ISectionGroupViewModel> PrimaryNewSideMenuContent() const override;
  std::shared_ptr<Overlay::NewSideMenu::ISectionGroupViewModel> PrimaryNewSideMenuFooter() const override;
  std::shared_ptr<Overlay::NewSideMenu::ISectionGroupViewModel> SecondaryNewSideMenuHeader() const override;
  std::shared_ptr<Overlay::NewSideMenu::ISectionGroupViewModel> SecondaryNewSideMenuContent() const override;
  std::shared_ptr<Overlay::NewSideMenu::ISectionGroupViewModel> SecondaryNewSideMenuFooter() const override;

  // ---- the component's callbacks ----
  void DidBeginDefaultTool(std::shared_ptr<ModelCore::IMTDefaultToolController> toolController,
                           ModelCore::SketchState sketchState) override;
  void DidBeginFaceOffsetTool(std::shared_ptr<ModelCore::IMTFaceOffsetToolController> toolController,
                              ModelCore::ToolModality modality) override;
  void DidBeginFilletChamferTool(std::shared_ptr<ModelCore::IMTFilletChamferToolController> toolController,
                                 ModelCore::ToolModality modality, ModelCore::FilletChamferToolSubtype subtype) override;
  void DidBeginSymmetryTool(std::shared_ptr<ModelCore::IMTSymmetryToolController> toolController) override;
  void DidBeginTrimTool(std::shared_ptr<ModelCore::IMTTrimToolController> toolController) override;
  void DidBeginTextTool(std::shared_ptr<ModelCore::IMTTextToolController> toolController) override;
  void DidBeginDrawingExportTool(std::shared_ptr<ModelCore::IMTDrawingExportToolController> toolController,
                                 ModelCore::ToolModality modality, bool isToolForChangeBodies) override;
  void DidBeginConstructionGeometryTool(std::shared_ptr<ModelCore::IMTConstructionGeometryToolController> toolController,
                                        ModelCore::ToolModality modality,
                                        ModelCore::ConstructionGeometryToolType type) override;
  void DidBeginAlignTool(std::shared_ptr<ModelCore::IMTAlignToolController> toolController) override;
  void DidBeginMirrorTool(std::shared_ptr<ModelCore::IMTMirrorToolController> toolController) override;
  void DidBeginPatternTool(std::shared_ptr<ModelCore::IMTPatternToolController> toolController,
                           ModelCore::PatternToolControllerKind kind, ModelCore::ToolModality modality,
                           ModelCore::PatternMode mode) override;
  void DidBeginRotateTool(std::shared_ptr<ModelCore::IMTRotateToolController> toolController,
                          ModelCore::ToolModality modality) override;
  void DidBeginScaleTool(std::shared_ptr<ModelCore::IMTScaleToolController> toolController,
                         ModelCore::ToolModality modality, ModelCore::ScaleToolMode mode) override;
  void DidBeginTransformTool(std::shared_ptr<ModelCore::IMTTransformToolController> toolController,
                             ModelCore::ToolModality modality, ModelCore::TransformToolMode mode) override;
  void DidBeginTranslateTool(std::shared_ptr<ModelCore::IMTTranslateToolController> toolController,
                             ModelCore::ToolModality modality) override;
  void DidBeginBooleanIntersectionTool(
      std::shared_ptr<ModelCore::IMTBooleanIntersectionToolController> toolController) override;
  void DidBeginBooleanSubtractTool(std::shared_ptr<ModelCore::IMTBooleanSubtractToolController> toolController) override;
  void DidBeginBooleanUnionTool(std::shared_ptr<ModelCore::IMTBooleanUnionToolController> toolController) override;
  void DidBeginExtrudeTool(std::shared_ptr<ModelCore::IMTExtrudeToolController> toolController,
                           ModelCore::ToolModality modality) override;
  void DidBeginLoftTool(std::shared_ptr<ModelCore::IMTLoftToolController> toolController,
                        ModelCore::ToolModality modality) override;
  void DidBeginOffsetTool(std::shared_ptr<ModelCore::IMTOffsetToolController> toolController,
                          ModelCore::OffsetToolControllerKind kind, ModelCore::ToolModality modality,
                          ModelCore::OffsetToolMode mode) override;
  void DidBeginProjectTool(std::shared_ptr<ModelCore::IMTProjectToolController> toolController,
                           ModelCore::ProjectToolMode mode) override;
  void DidBeginReplaceFaceTool(std::shared_ptr<ModelCore::IMTReplaceFaceToolController> toolController) override;
  void DidBeginRevolveTool(std::shared_ptr<ModelCore::IMTRevolveToolController> toolController,
                           ModelCore::ToolModality modality) override;
  void DidBeginShellTool(std::shared_ptr<ModelCore::IMTShellToolController> toolController,
                         ModelCore::ToolModality modality) override;
  void DidBeginSplitTool(std::shared_ptr<ModelCore::IMTSplitToolController> toolController) override;
  void DidBeginSweepTool(std::shared_ptr<ModelCore::IMTSweepToolController> toolController,
                         ModelCore::ToolModality modality) override;
  void DidBeginVisualizationTool(std::shared_ptr<ModelCore::IMTVisualizationToolController> toolController) override;
  void DidBeginMeasureTool(std::shared_ptr<ModelCore::IMTMeasureToolController> toolController) override;
  void DidBeginHistoryStepTopolPickerTool(
      std::shared_ptr<ModelCore::IMTHistoryStepTopolPickerToolController> toolController) override;
  void DidBeginDrawingImportTool(std::shared_ptr<ModelCore::IMTDrawingImportToolController> toolController) override;
  void DidBeginImageTool(std::shared_ptr<ModelCore::IMTImageToolController> toolController) override;
  void DidBeginSTLImportTool(std::shared_ptr<ModelCore::IMTSTLImportToolController> toolController) override;
  void DidEndMainTool() override;
  void DidEndSideTool() override;
  void NotifyUIOfToolChangesMade(bool hasMadeChanges) override;

  // Every controller's state changes reach the handler from its construction to its end.
  void OnToolStateChanged() { ToolStateChanged.Raise(); }

  Event<> SideToolHasMadeChanges;

private:
  ToolHandler(std::shared_ptr<ModelCore::IMTEditorController> editorController,
              const std::shared_ptr<Overlay::OverlayViewModel>& overlayVM,
              std::shared_ptr<ModelCore::IMTCommandStore> commandStore,
              std::shared_ptr<ModelCore::IMTModelEditor> modelEditor,
              std::shared_ptr<ModelCore::IMTToolsController> toolsController);

  // Each ends the controller it replaces first.
  void SetMainToolController(std::shared_ptr<ToolControllerBase> controller);
  void SetSideToolController(std::shared_ptr<ToolControllerBase> controller);
  void Install(std::shared_ptr<ToolControllerBase> controller);
  void SetHasSideToolMadeChanges(bool value);
  void OnWorkspaceLoaded() { _groupsToolController.reset(); }
  // Runs the change unless the test holds already, and completes once it holds after a main
  // slot change; gives up, reporting it, after the bound.
  Task<void> WaitForToolChange(std::function<void()> change, std::function<bool()> hasChanged, const char* what);

  std::shared_ptr<ModelCore::IMTToolsController> _toolsController;
  std::shared_ptr<ModelCore::IMTEditorController> _editorController;
  // The overlay and the editor page own this handler: held weakly.
  std::weak_ptr<Overlay::OverlayViewModel> _overlayVM;
  std::shared_ptr<ModelCore::IMTCommandStore> _commandStore;
  std::weak_ptr<Layout::INonModalManager> _nonModalManager;
  std::weak_ptr<Overlay::IPopOverManager> _popOverManager;
  std::weak_ptr<Dialogs::IDialogManager> _dialogManager;
  std::weak_ptr<Overlay::IUserNotifications> _userNotifications;
  std::shared_ptr<ModelCore::IMTModelEditor> _modelEditor;
  std::shared_ptr<ModelCore::IMTGroupsToolController> _groupsToolController;
  std::shared_ptr<ToolControllerBase> _mainToolController;
  std::shared_ptr<ToolControllerBase> _sideToolController;
  bool _hasSideToolMadeChanges = false;
  std::shared_ptr<Overlay::SideMenus::EmptyMenuViewModel> _emptyMenuVM;
  ImportFinishedCallback _importFinishedCallback;
  Subscription _mainToolUIChanged;
  Subscription _mainToolPenChanged;
  Subscription _sideToolUIChanged;
  Subscription _workspaceLoaded;
};

}  // namespace Korvane::ToolControllers
