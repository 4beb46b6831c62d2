/*
 * Controls three imports, of drawings, STL files and images, that report their outcome through a
 * shared base. Each listens to its native tool, answers its phases with dialogs, menus or hints,
 * and stores the outcome in _result before it asks to finish or be dismissed. The base OnEndTool
 * then hands that outcome to the import callback. Drawing and image imports succeed when the user
 * clicks Done, whereas an STL import finishes by itself once the native tool reports it imported.
 * Dialog callbacks hold the controller weakly, since an answer may come after it has gone.
 */
#include "AppLogic/ToolControllers/ImportToolControllers.h"

#include <utility>

#include "AppLogic/Dialogs/ImportSTLInfoDialogViewModel.h"
#include "AppLogic/Dialogs/UnitSelectionDialogViewModel.h"
#include "AppLogic/Preferences/UserPreferences.h"
#include "AppLogic/ToolControllers/ToolHint.h"
#include "ModelCore/Localization.h"

namespace Korvane::ToolControllers {

using Foundation::ImportResult;
using ModelCore::ToolModality;

void ImportToolController::OnEndTool() {
  DisconnectConfirmMenus();
  _stateSubscription.Reset();
  // Taking the callback out of the field before calling it means it runs at most once, even if
  // this method is entered again. A run that ends with no stored outcome, such as one stopped
  // before any click or failure, reports Fail.
  if (auto callback = std::exchange(_importFinishedCallback, nullptr))
    callback(_result.value_or(Foundation::ImportResult::Fail), std::nullopt);
}

// ---- Drawing import ----

DrawingImportToolController::DrawingImportToolController(
    std::shared_ptr<ModelCore::IMTCommandStore> commandStore,
    std::shared_ptr<ModelCore::IMTDrawingImportToolController> toolController,
    std::shared_ptr<ModelCore::IMTModelEditor> modelEditor, std::shared_ptr<Dialogs::IDialogManager> dialogManager,
    ImportFinishedCallback importFinishedCallback, std::weak_ptr<ToolControllers::ToolHandler> toolHandler)
    : ImportToolController(std::move(commandStore), std::move(toolHandler), ToolType::DrawingImport, nullptr,
                           std::move(importFinishedCallback)),
      _toolController(std::move(toolController)),
      _dialogManager(std::move(dialogManager)),
      _modelEditor(std::move(modelEditor)) {}

void DrawingImportToolController::OnBeginTool() {
  std::weak_ptr weak = std::static_pointer_cast<DrawingImportToolController>(shared_from_this());
  _confirmMenuVM = std::make_shared<Overlay::SideMenus::ConfirmMenuViewModel>();
  _confirmSideMenuVM = std::make_shared<Overlay::NewSideMenu::ConfirmSideMenuViewModel>();
  ShowConfirmMenus(_confirmMenuVM, _confirmSideMenuVM);
  // The menus are made above because OnStateChanged uses them without a null check.
  _stateSubscription = _toolController->StateChanged.Subscribe(
      [weak](ModelCore::DrawingImportToolState state, ModelCore::ModalToolActionFlags availableActions) {
        if (auto self = weak.lock()) self->OnStateChanged(state, availableActions);
      });
}

void DrawingImportToolController::OnStateChanged(ModelCore::DrawingImportToolState state,
                                                 ModelCore::ModalToolActionFlags availableActions) {
  using Phase = ModelCore::DrawingImportToolPhase;
  // A state that repeats the last phase is dropped whole. UnitSelection sent twice in a row thus
  // opens one unit dialog, not two. The menus' actions therefore change only together with the
  // phase.
  if (state.phase == _previousDrawingImportPhase) return;
  _previousDrawingImportPhase = state.phase;
  _confirmMenuVM->SetAvailableActions(availableActions);
  _confirmSideMenuVM->SetAvailableActions(availableActions);
  switch (state.phase) {
    case Phase::UnitSelection: {
      std::weak_ptr weak = std::static_pointer_cast<DrawingImportToolController>(shared_from_this());
      // Without a model editor, the dialog is given millimeters as its unit.
      auto unit = _modelEditor ? _modelEditor->GetWorkspaceUnit() : ModelCore::Unit::Millimeter;
      _dialogManager->OpenDialog(std::make_shared<Dialogs::UnitSelectionDialogViewModel>(
          false, unit, [weak](std::optional<ModelCore::Unit> chosen) {
            auto self = weak.lock();
            if (!self) return;
            if (chosen) {
              // The unit is set before Import so that it is in place when the import starts.
              self->_toolController->SetUnit(*chosen);
              self->_toolController->Import();
            } else {
              // Closing the dialog without a unit counts as the user's cancel. The outcome is
              // stored before the dismissal, because OnEndTool reads it.
              self->_result = Foundation::ImportResult::Cancel;
              self->DismissToolBasedOnModality(ToolModality::Modal);
            }
          }));
      break;
    }
    case Phase::ImportFailed:
      _result = Foundation::ImportResult::Fail;
      DismissToolBasedOnModality(ToolModality::Modal);
      break;
    // Nothing to do in these phases. After Imported the tool stays open until Done or Cancel is
    // clicked in the confirm menus.
    case Phase::Started:
    case Phase::Importing:
    case Phase::Imported:
      break;
  }
}

// Shared by the imports that show confirm menus. Each branch stores the outcome first and ends the
// tool second; in the other order OnEndTool could report Fail for a successful import.
void ImportToolController::OnConfirmMenuButtonClicked(ModelCore::ModalToolActionFlags action) {
  if (action == ModelCore::ModalToolActionFlags::Done) {
    _result = Foundation::ImportResult::Success;
    FinishToolBasedOnModality(Modality());
  } else if (action == ModelCore::ModalToolActionFlags::Cancel) {
    _result = Foundation::ImportResult::Cancel;
    DismissToolBasedOnModality(ToolModality::Modal);
  }
}

// ---- STL import ----

STLImportToolController::STLImportToolController(std::shared_ptr<ModelCore::IMTCommandStore> commandStore,
                                                 std::shared_ptr<ModelCore::IMTSTLImportToolController> toolController,
                                                 std::shared_ptr<ModelCore::IMTModelEditor> modelEditor,
                                                 std::shared_ptr<Dialogs::IDialogManager> dialogManager,
                                                 ImportFinishedCallback importFinishedCallback,
                                                 std::weak_ptr<ToolControllers::ToolHandler> toolHandler)
    : ImportToolController(std::move(commandStore), std::move(toolHandler), ToolType::STLImport, nullptr,
                           std::move(importFinishedCallback)),
      _toolController(std::move(toolController)),
      _modelEditor(std::move(modelEditor)),
      _dialogManager(std::move(dialogManager)),
      _hasSeenSTLInfoDialog(Preferences::UserPreferences::HasSeenSTLInfoDialog()) {}

void STLImportToolController::OnBeginTool() {
  // Read from the preferences once, at construction. On a first run it is false: the info dialog
  // opens, its answer sets the preference to true, yet this field stays false and is what the unit
  // dialog receives. The next controller reads true, goes straight to Subscribe and passes true.
  if (_hasSeenSTLInfoDialog) {
    Subscribe();
    return;
  }
  std::weak_ptr weak = std::static_pointer_cast<STLImportToolController>(shared_from_this());
  _dialogManager->OpenDialog(std::make_shared<Dialogs::ImportSTLInfoDialogViewModel>([weak](bool shouldContinue) {
    // Recorded before the controller is checked and whatever the answer, so declining, too, keeps
    // the info dialog from opening for later imports.
    Preferences::UserPreferences::SetHasSeenSTLInfoDialog(true);
    auto self = weak.lock();
    if (!self) return;
    if (shouldContinue) {
      self->Subscribe();
    } else {
      self->_result = Foundation::ImportResult::Cancel;
      self->DismissToolBasedOnModality(ToolModality::Modal);
    }
  }));
}

// The tool waits in UnitSelection from its begin on; that state may have passed unheard.
void STLImportToolController::Subscribe() {
  std::weak_ptr weak = std::static_pointer_cast<STLImportToolController>(shared_from_this());
  _stateSubscription = _toolController->StateChanged.Subscribe([weak](ModelCore::STLImportToolPhase phase) {
    if (auto self = weak.lock()) self->OnStateChanged(phase);
  });
  // Called after subscribing, so the phases that follow the unit dialog's answer are heard.
  OnStateChanged(ModelCore::STLImportToolPhase::UnitSelection);
}

void STLImportToolController::OnStateChanged(ModelCore::STLImportToolPhase phase) {
  using Phase = ModelCore::STLImportToolPhase;
  switch (phase) {
    case Phase::UnitSelection: {
      std::weak_ptr weak = std::static_pointer_cast<STLImportToolController>(shared_from_this());
      auto unit = _modelEditor ? _modelEditor->GetWorkspaceUnit() : ModelCore::Unit::Millimeter;
      _dialogManager->OpenDialog(std::make_shared<Dialogs::UnitSelectionDialogViewModel>(
          _hasSeenSTLInfoDialog, unit, [weak](std::optional<ModelCore::Unit> chosen) {
            auto self = weak.lock();
            if (!self) return;
            if (chosen) {
              self->_toolController->SetUnit(*chosen);
              // Moves the native tool on from unit selection, which is why the unit must be set
              // first. Its result comes back as Imported or ImportFailed.
              self->_toolController->AdvanceTool();
            } else {
              self->_result = Foundation::ImportResult::Cancel;
              self->DismissToolBasedOnModality(ToolModality::Modal);
            }
          }));
      break;
    }
    case Phase::Importing:
      break;
    // No confirm menus are shown for STL, so success is stored and the tool finished here, without
    // a click.
    case Phase::Imported:
      _result = Foundation::ImportResult::Success;
      FinishToolBasedOnModality(Modality());
      break;
    case Phase::ImportFailed:
      _result = Foundation::ImportResult::Fail;
      DismissToolBasedOnModality(ToolModality::Modal);
      break;
  }
}

// ---- Image ----

ImageToolController::ImageToolController(std::shared_ptr<ModelCore::IMTCommandStore> commandStore,
                                         std::shared_ptr<ModelCore::IMTImageToolController> toolController,
                                         ImportFinishedCallback importFinishedCallback,
                                         std::weak_ptr<Layout::INonModalManager> nonModalManager,
                                         std::weak_ptr<ToolControllers::ToolHandler> toolHandler)
    : ImportToolController(std::move(commandStore), std::move(toolHandler), ToolType::Image, nullptr,
                           std::move(importFinishedCallback)),
      _toolController(std::move(toolController)),
      _nonModalManager(std::move(nonModalManager)),
      _opacitySliderVM(std::make_shared<Overlay::NewSideMenu::Flyouts::OpacitySliderSideMenuFlyoutViewModel>()) {
  // Taken from the member, as the parameter was already moved from in the initializer list. The
  // slider's callbacks hold the native tool weakly, so moving a slider that outlives it does
  // nothing.
  std::weak_ptr<ModelCore::IMTImageToolController> tool = _toolController;
  _opacitySliderVM->SetImageAlpha = [tool](double alpha) {
    if (auto native = tool.lock()) native->SetImageAlpha(alpha);
  };
  _opacitySliderVM->SetFinalImageAlpha = [tool](double alpha) {
    if (auto native = tool.lock()) native->SetFinalImageAlpha(alpha);
  };
}

void ImageToolController::OnBeginTool() {
  _confirmMenuVM = std::make_shared<Overlay::SideMenus::ConfirmMenuViewModel>();
  _confirmSideMenuVM = std::make_shared<Overlay::NewSideMenu::ConfirmSideMenuViewModel>();
  _confirmSideMenuVM->SetOptionsLabel(ModelCore::Localization::LocalizedString("Overlay.Items.Images.opacity"));
  // The menu gets the existing slider and not a new one per request. The weak capture keeps the
  // menu from owning it, and null is returned once the slider has gone.
  _confirmSideMenuVM->SetCreateOptionsFlyout([slider = std::weak_ptr(_opacitySliderVM)] {
    return std::shared_ptr<Overlay::IPopoverViewModel>(slider.lock());
  });
  ShowConfirmMenus(_confirmMenuVM, _confirmSideMenuVM);
  _stateSubscription = _toolController->StateChanged.Subscribe(Handler(&ImageToolController::OnStateChanged));
}

void ImageToolController::OnEndTool() {
  // The slider is hidden before the base class runs the import callback. If the manager has
  // already gone, this step is skipped and the callback still runs.
  if (auto manager = _nonModalManager.lock()) manager->Hide(_opacitySliderVM);
  ImportToolController::OnEndTool();
}

void ImageToolController::OnStateChanged(ModelCore::ImageToolControllerPhase phase,
                                         ModelCore::ModalToolActionFlags availableActions) {
  static const ToolHint hint("Tools.Image.editImage", {"Tools.Image.resizeImage"});
  switch (phase) {
    case ModelCore::ImageToolControllerPhase::PresentInstructionsAndSlider:
      _confirmMenuVM->SetAvailableActions(availableActions);
      _confirmSideMenuVM->SetAvailableActions(availableActions);
      AddToolHint(ModelCore::CommandType::CommandType_ImportImage, hint, 0);
      // The slider is shown as a non-modal only with the classic side menu, because the new one
      // offers it through its options flyout. The IsShown check keeps a repeated phase from
      // showing it twice.
      if (auto manager = _nonModalManager.lock();
          manager && !Preferences::UserPreferences::NewSideMenuEnabled() && !manager->IsShown(_opacitySliderVM))
        manager->Show(_opacitySliderVM);
      break;
    case ModelCore::ImageToolControllerPhase::Dismiss:
      // A dismissal by the native tool is reported as Fail, unlike a click on Cancel, which is
      // reported as Cancel.
      _result = Foundation::ImportResult::Fail;
      DismissToolBasedOnModality(ToolModality::Modal);
      break;
  }
}

}  // namespace Korvane::ToolControllers
