#pragma once

#include <memory>
#include <optional>

#include "AppLogic/Dialogs/IDialogManager.h"
#include "AppLogic/Layout/INonModalManager.h"
#include "AppLogic/NonModals/LineToolTipViewModel.h"
#include "AppLogic/Overlay/NewSideMenu/ConstraintsSideMenuViewModel.h"
#include "AppLogic/Overlay/SideMenus/ConstraintsMenuViewModel.h"
#include "AppLogic/ToolControllers/ToolControllerBase.h"
#include "Core/Event.h"
#include "ModelCore/IMTEditorController.h"
#include "ModelCore/IMTToolControllers.h"
#include "ModelCore/InputType.h"

namespace Korvane::Overlay {
class OverlayViewModel;
}

namespace Korvane::ToolControllers {

// The default tool: it selects, and on a sketch plane it sketches with the current pen. Its
// controller mirrors the tool's pen and applicable constraints into the constraints menus, shows
// the pen's hint while sketching and the line tooltip where the tool asks for it, and asks
// before deleting bodies that drawings show. Outside sketching it leaves the side menus to the
// modelling space's own.
class DefaultToolController : public ToolControllerBase {
public:
  DefaultToolController(std::shared_ptr<ModelCore::IMTDefaultToolController> toolController,
                        std::shared_ptr<ModelCore::IMTEditorController> editorController,
                        std::weak_ptr<Layout::INonModalManager> nonModalManager,
                        std::weak_ptr<Dialogs::IDialogManager> dialogManager,
                        std::shared_ptr<ModelCore::IMTCommandStore> commandStore,
                        std::weak_ptr<Overlay::OverlayViewModel> overlayViewModel,
                        std::weak_ptr<ToolControllers::ToolHandler> toolHandler, ModelCore::SketchState sketchState);

  std::shared_ptr<Overlay::SideMenus::SideMenuViewModel> PrimarySideMenuViewModel() const override { return nullptr; }
  std::shared_ptr<Overlay::SideMenus::SideMenuViewModel> SecondarySideMenuViewModel() const override;
  std::shared_ptr<Overlay::NewSideMenu::ISectionGroupViewModel> SecondaryNewSideMenuContent() const override;
  std::optional<Overlay::OverlayUIConfiguration> UIConfiguration() const override;

  ModelCore::SketchState CurrentSketchState() const { return _currentSketchState; }
  std::optional<ModelCore::SketchPen> CurrentSketchPen() const {
    return _defaultToolState ? _defaultToolState->Pen : std::nullopt;
  }

  void SwitchPenTo(std::optional<ModelCore::SketchPen> pen) { _toolController->SwitchPenTo(pen); }
  void StopSketching() { _toolController->StopSketching(); }
  void CancelSketchingIfInProgress() { _toolController->CancelSketchingIfInProgress(); }
  void DeleteSelectedConstraints() { _toolController->DeleteSelectedConstraints(); }
  void UpdateWithEmptySelection(bool keepsSelection) { _toolController->UpdateWithEmptySelection(keepsSelection); }
  ModelCore::ConstraintTypeFlags GetCurrentConstraints() const { return _toolController->CurrentConstraints(); }
  ModelCore::SketchPlaneActionTypeFlags GetCurrentActions() const { return _toolController->CurrentActions(); }
  // Deletes the selection; asks first when drawings show a selected body.
  void DeleteSelectedEntities();
  void OnSketchStateChanged(ModelCore::SketchState newState);

  // The pen's hint for the pointer kind; an empty hint for a kind that is neither pencil nor mouse.
  static ToolHint GetToolHint(ModelCore::SketchPen pen, ModelCore::InputType inputType);

  // The classic constraints menu while sketching (the modelling space's menus have none yet).
  const std::shared_ptr<Overlay::SideMenus::ConstraintsMenuViewModel>& ConstraintsMenuVM() const {
    return _constraintsMenuVM;
  }
  const std::shared_ptr<Overlay::NewSideMenu::ConstraintsSideMenuViewModel>& NewConstraintsMenuVM() const {
    return _newConstraintsMenuVM;
  }
  const std::shared_ptr<NonModals::LineToolTipViewModel>& LineToolTipVM() const { return _lineToolTipVM; }

  Event<std::optional<ModelCore::SketchPen>> PenChanged;
  Event<ModelCore::SketchState> SketchStateChanged;

protected:
  void OnBeginTool() override;
  void OnEndTool() override;

private:
  void OnDefaultToolStateChanged(const ModelCore::MTDefaultToolState& state);
  void ShowPenHint(ModelCore::SketchPen pen);
  void UpdateToolTipLocation(std::optional<Platform::AppModel::Point> location);

  std::shared_ptr<ModelCore::IMTDefaultToolController> _toolController;
  std::shared_ptr<ModelCore::IMTEditorController> _editorController;
  std::weak_ptr<Layout::INonModalManager> _nonModalManager;
  std::weak_ptr<Dialogs::IDialogManager> _dialogManager;
  std::shared_ptr<ModelCore::IMTModelEditor> _modelEditor;
  std::weak_ptr<Overlay::OverlayViewModel> _overlayViewModel;
  std::shared_ptr<Overlay::SideMenus::ConstraintsMenuViewModel> _constraintsMenuVM;
  std::shared_ptr<Overlay::NewSideMenu::ConstraintsSideMenuViewModel> _newConstraintsMenuVM;
  std::optional<ModelCore::MTDefaultToolState> _defaultToolState;
  std::shared_ptr<NonModals::LineToolTipViewModel> _lineToolTipVM;
  ModelCore::SketchState _currentSketchState;
  Subscription _stateChanged;
  Subscription _tooltipLocationChanged;
  Subscription _deleteInitiated;
  Subscription _sketchStateChanged;
};

}  // namespace Korvane::ToolControllers
