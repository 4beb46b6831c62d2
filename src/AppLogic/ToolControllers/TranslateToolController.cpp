/*
 * Takes the translate tool from picking parts to committing the move, with state changes from the
 * model-side controller choosing the hint, the menu actions and the moment the classic copy check
 * box appears. The copy choice reaches the tool by two routes: the switch sends each toggle at
 * once, while the check box is read only on Done. The start subscribes to the state in every
 * modality but builds menus only when modal. The end clears everything without asking which parts
 * were set up.
 */
#include "AppLogic/ToolControllers/TranslateToolController.h"

#include <utility>

#include "AppLogic/Analytics/AnalyticsHelper.h"
#include "AppLogic/Analytics/ToolEvents.h"
#include "AppLogic/Input/KeyboardAndPointerInputDetector.h"
#include "AppLogic/Preferences/UserPreferences.h"
#include "ModelCore/Localization.h"

namespace Korvane::ToolControllers {

using ModelCore::ModalToolActionFlags;

namespace {

constexpr auto kHintCommand = ModelCore::CommandType::CommandType_ToolTranslate;

// The order of the lines must match the Instructions constants: 0 for picking sketches or bodies,
// 1 for the start and end points.
const ToolHint& Hint() {
  static const ToolHint hint("Overlay.TransformSubMenu.translate", {"Tools.Translate.selectSketchesOrBodiesToTranslate",
                                                                    "Tools.Translate.selectStartEndPoint"});
  return hint;
}

}  // namespace

TranslateToolController::TranslateToolController(std::shared_ptr<ModelCore::IMTTranslateToolController> toolController,
                                                 std::shared_ptr<ModelCore::IMTCommandStore> commandStore,
                                                 std::weak_ptr<Layout::INonModalManager> nonModalManager,
                                                 std::weak_ptr<ToolControllers::ToolHandler> toolHandler,
                                                 ModelCore::ToolModality modality)
    : ToolControllerBase(std::move(commandStore), std::move(toolHandler), ToolType::Translate, toolController,
                         modality),
      _copyCheckBoxVM(std::make_shared<NonModals::CheckBoxWithTextViewModel>(
          ModelCore::Localization::LocalizedString("Tools.General.copy"), false)),
      _toolController(std::move(toolController)),
      _nonModalManager(std::move(nonModalManager)) {}

void TranslateToolController::OnBeginTool() {
  if (Modality() == ModelCore::ToolModality::Modal) {
    _menus = ConfirmMenus::Make();
    _menus.ShowSwitch({ModelCore::Localization::LocalizedString("Tools.Copy.on.Win"),
                       ModelCore::Localization::LocalizedString("Tools.Copy.off.Win")},
                      ModelCore::Localization::LocalizedString("Tools.Copy.label.Win"), false,
                      Handler(&TranslateToolController::OnTranslateToolMenuSwitchToggled),
                      ConfirmMenus::SwitchOn::NewMenuOnly);
    ShowConfirmMenus(_menus);
  }
  // Outside the modal branch, so a non-modal tool still gets its hints; placed after it because
  // the handler uses _menus.
  _stateChanged =
      _toolController->StateChanged.Subscribe(Handler(&TranslateToolController::OnTranslateToolStateChanged));
}

void TranslateToolController::OnEndTool() {
  // Called even if the tool ends before its last phase, when the check box was never shown.
  if (auto manager = _nonModalManager.lock()) manager->Hide(_copyCheckBoxVM);
  _menus.Unsubscribe();
  _stateChanged.Reset();
}

void TranslateToolController::OnTranslateToolMenuSwitchToggled(bool shouldCopy) {
  _toolController->SetShouldCopy(shouldCopy);
}

void TranslateToolController::OnTranslateToolStateChanged(ModelCore::MTTranslateToolState state,
                                                          ModalToolActionFlags availableActions) {
  if (_toolPhase != state.phase) {
    _toolPhase = state.phase;
    AddToolHint(kHintCommand, Hint(),
                state.phase == ModelCore::TranslateToolPhase::PartSelection ? Instructions::kSelectSketchesOrBodies
                                                                            : Instructions::kSelectStartAndEndPoint);
  }
  _menus.SetAvailableActions(availableActions);
  // Several states can arrive in the last phase, so IsShown keeps the panel from being shown again
  // for each. Once shown, the check box stays until OnEndTool hides it.
  if (Modality() == ModelCore::ToolModality::Modal && !Preferences::UserPreferences::NewSideMenuEnabled() &&
      state.isLastPhase)
    if (auto manager = _nonModalManager.lock(); manager && !manager->IsShown(_copyCheckBoxVM))
      manager->Show(_copyCheckBoxVM);
  OnToolStateChanged();
}

void TranslateToolController::OnConfirmMenuButtonClicked(ModalToolActionFlags action) {
  if (action == ModalToolActionFlags::Done) {
    // The check box has no subscription, so its value is read here, before AdvanceTool, for the
    // advance to take it into account. With the new side menu this is skipped, or the unshown
    // check box's value would overwrite what the switch sent.
    if (!Preferences::UserPreferences::NewSideMenuEnabled())
      _toolController->SetShouldCopy(_copyCheckBoxVM->IsChecked());
    _toolController->AdvanceTool();
    FinishToolBasedOnModality(Modality());
    using Event = Analytics::Schema::ObjectsTranslated;
    // Every pointer type other than Mouse is reported as PencilDrag.
    const bool mouse =
        Input::KeyboardAndPointerInputDetector::Instance().LastUsedPointerType() == ModelCore::InputType::Mouse;
    Analytics::AnalyticsHelper::TrackEvent(Analytics::ObjectsTranslated(
        mouse ? Event::LastCommitMode::PointerDrag : Event::LastCommitMode::PencilDrag, Event::Mode::Modeling));
  } else if (action == ModalToolActionFlags::Next) {
    // Moves to the next phase and leaves the tool running; neither the copy choice nor analytics
    // is touched.
    _toolController->AdvanceTool();
  } else if (action == ModalToolActionFlags::Cancel) {
    DismissToolBasedOnModality(ModelCore::ToolModality::Modal);
  }
}

}  // namespace Korvane::ToolControllers
