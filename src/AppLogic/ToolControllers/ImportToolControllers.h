#pragma once

#include <memory>
#include <optional>

#include "AppLogic/Dialogs/IDialogManager.h"
#include "AppLogic/Foundation/ImportResult.h"
#include "AppLogic/Layout/INonModalManager.h"
#include "AppLogic/Overlay/NewSideMenu/Flyouts/OpacitySliderSideMenuFlyoutViewModel.h"
#include "AppLogic/Overlay/NewSideMenu/ConfirmSideMenuViewModel.h"
#include "AppLogic/Overlay/SideMenus/ConfirmMenuViewModel.h"
#include "AppLogic/ToolControllers/ToolControllerBase.h"
#include "Core/Event.h"
#include "ModelCore/IMTImportToolControllers.h"
#include "ModelCore/IMTModelEditor.h"

namespace Korvane::ToolControllers {

// The import tools' controllers: each asks the user what its native tool needs, finishes or
// dismisses the tool, and reports the outcome once when the tool ends (Fail when none was
// reached), after its subscriptions are gone.
class ImportToolController : public ToolControllerBase {
protected:
  ImportToolController(std::shared_ptr<ModelCore::IMTCommandStore> commandStore, std::weak_ptr<ToolControllers::ToolHandler> toolHandler,
                       ToolControllers::ToolType toolType, std::shared_ptr<ModelCore::IMTToolController> toolController,
                       ImportFinishedCallback importFinishedCallback)
      : ToolControllerBase(std::move(commandStore), std::move(toolHandler), toolType, std::move(toolController),
                           ModelCore::ToolModality::Modal),
        _importFinishedCallback(std::move(importFinishedCallback)) {}

public:
  std::optional<Overlay::OverlayUIConfiguration> UIConfiguration() const override {
    return static_cast<Overlay::OverlayUIConfiguration>(
        static_cast<std::uint32_t>(Overlay::OverlayUIConfiguration::AppBarMenu) |
        static_cast<std::uint32_t>(Overlay::OverlayUIConfiguration::OrientationCubeMenu));
  }

protected:
  // Unsubscribes, then reports.
  void OnEndTool() override;
  // The confirm menus' Done: Success and finish; Cancel: Cancel and dismiss; others ignored.
  void OnConfirmMenuButtonClicked(ModelCore::ModalToolActionFlags action) override;

  ImportFinishedCallback _importFinishedCallback;
  std::optional<Foundation::ImportResult> _result;
  Subscription _stateSubscription;
};

// A DWG, DXB or DXF drawing: the units dialog, then the native import.
class DrawingImportToolController : public ImportToolController {
public:
  DrawingImportToolController(std::shared_ptr<ModelCore::IMTCommandStore> commandStore,
                              std::shared_ptr<ModelCore::IMTDrawingImportToolController> toolController,
                              std::shared_ptr<ModelCore::IMTModelEditor> modelEditor,
                              std::shared_ptr<Dialogs::IDialogManager> dialogManager,
                              ImportFinishedCallback importFinishedCallback, std::weak_ptr<ToolControllers::ToolHandler> toolHandler);

  void OnBeginTool() override;

private:
  void OnStateChanged(ModelCore::DrawingImportToolState state, ModelCore::ModalToolActionFlags availableActions);

  std::shared_ptr<Overlay::SideMenus::ConfirmMenuViewModel> _confirmMenuVM;
  std::shared_ptr<Overlay::NewSideMenu::ConfirmSideMenuViewModel> _confirmSideMenuVM;

  std::shared_ptr<ModelCore::IMTDrawingImportToolController> _toolController;
  std::shared_ptr<Dialogs::IDialogManager> _dialogManager;
  std::shared_ptr<ModelCore::IMTModelEditor> _modelEditor;
  ModelCore::DrawingImportToolPhase _previousDrawingImportPhase = ModelCore::DrawingImportToolPhase::Started;
};

// An STL mesh: the one-time information page, then the units dialog, then the native import.
class STLImportToolController : public ImportToolController {
public:
  STLImportToolController(std::shared_ptr<ModelCore::IMTCommandStore> commandStore,
                          std::shared_ptr<ModelCore::IMTSTLImportToolController> toolController,
                          std::shared_ptr<ModelCore::IMTModelEditor> modelEditor,
                          std::shared_ptr<Dialogs::IDialogManager> dialogManager,
                          ImportFinishedCallback importFinishedCallback, std::weak_ptr<ToolControllers::ToolHandler> toolHandler);

  void OnBeginTool() override;

private:
  void Subscribe();
  void OnStateChanged(ModelCore::STLImportToolPhase phase);

  std::shared_ptr<ModelCore::IMTSTLImportToolController> _toolController;
  std::shared_ptr<ModelCore::IMTModelEditor> _modelEditor;
  std::shared_ptr<Dialogs::IDialogManager> _dialogManager;
  bool _hasSeenSTLInfoDialog;
};

// A picture on a plane, its opacity set in the confirm menu's options (with the classic side menu
// in a floating panel) until Done keeps it.
class ImageToolController : public ImportToolController {
public:
  ImageToolController(std::shared_ptr<ModelCore::IMTCommandStore> commandStore,
                      std::shared_ptr<ModelCore::IMTImageToolController> toolController,
                      ImportFinishedCallback importFinishedCallback,
                      std::weak_ptr<Layout::INonModalManager> nonModalManager,
                      std::weak_ptr<ToolControllers::ToolHandler> toolHandler);

  void OnBeginTool() override;

  const std::shared_ptr<Overlay::NewSideMenu::Flyouts::OpacitySliderSideMenuFlyoutViewModel>& OpacitySliderVM() const {
    return _opacitySliderVM;
  }

protected:
  void OnEndTool() override;

private:
  void OnStateChanged(ModelCore::ImageToolControllerPhase phase, ModelCore::ModalToolActionFlags availableActions);

  std::shared_ptr<ModelCore::IMTImageToolController> _toolController;
  std::weak_ptr<Layout::INonModalManager> _nonModalManager;
  std::shared_ptr<Overlay::NewSideMenu::Flyouts::OpacitySliderSideMenuFlyoutViewModel> _opacitySliderVM;
  std::shared_ptr<Overlay::SideMenus::ConfirmMenuViewModel> _confirmMenuVM;
  std::shared_ptr<Overlay::NewSideMenu::ConfirmSideMenuViewModel> _confirmSideMenuVM;
};

}  // namespace Korvane::ToolControllers
