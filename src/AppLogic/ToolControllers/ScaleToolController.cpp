/*
 * Lets the user scale a selection in one of two modes and keeps that mode the same in the
 * component, both menu styles and the store of recent modes. A choice in the flyout enters through
 * SetScaleToolMode, which hands it to each of them in turn. State reports set the hint and the
 * available actions in both modalities, while menus are made only in a modal run. The controller
 * must be owned by a shared_ptr when a modal run begins, as the callbacks take weak references to
 * it.
 */
#include "AppLogic/ToolControllers/ScaleToolController.h"

#include <stdexcept>
#include <utility>

#include "ModelCore/Localization.h"
#include "ModelCore/MTKorvaAppConfig.h"

namespace Korvane::ToolControllers {

using ModelCore::ModalToolActionFlags;
using Mode = ModelCore::ScaleToolMode;

namespace {

constexpr auto kHintCommand = ModelCore::CommandType::CommandType_ToolScaleAuto;
constexpr const char* kOptionsLabel = "Overlay.TransformSubMenu.scaleMode";

const ToolHint& Hint() {
  static const ToolHint hint("Overlay.TransformSubMenu.scale",
                             {"Tools.Scale.selectItemsToScale", "Tools.Scale.useArrowToScale.uniform.pointer",
                              "Tools.Scale.useArrowToScale.nonUniform.pointer"});
  return hint;
}

// Null when there is no app config instance; the callers then fall back to Uniform or store
// nothing.
std::shared_ptr<ModelCore::IMTRecentToolModeHandler> RecentModes() {
  auto config = ModelCore::MTKorvaAppConfig::GetInstance();
  return config ? config->GetRecentToolModeHandler() : nullptr;
}

}  // namespace

ScaleToolController::ScaleToolController(std::shared_ptr<ModelCore::IMTScaleToolController> toolController,
                                         std::shared_ptr<ModelCore::IMTCommandStore> commandStore,
                                         std::weak_ptr<ToolControllers::ToolHandler> toolHandler,
                                         ModelCore::ToolModality modality, Mode scaleToolMode)
    : ToolControllerBase(std::move(commandStore), std::move(toolHandler), ToolType::Scale, toolController, modality),
      _toolController(std::move(toolController)) {
  // The member starts as Uniform, so a Uniform start returns early here and the component is not
  // told; the separate SetRecentMode call still stores the mode in that case. Nothing reached from
  // here may use shared_from_this, as no shared_ptr owns the object during construction.
  SetScaleToolMode(scaleToolMode);
  SetRecentMode(scaleToolMode);
}

Mode ScaleToolController::RecentMode() {
  auto modes = RecentModes();
  return modes ? modes->GetRecentScaleMode() : Mode::Uniform;
}

void ScaleToolController::SetRecentMode(Mode mode) {
  if (auto modes = RecentModes()) modes->SetRecentScaleMode(mode);
}

std::string ScaleToolController::ToString(Mode mode) {
  switch (mode) {
    case Mode::Uniform:
      return ModelCore::Localization::LocalizedString("Overlay.TransformSubMenu.ScaleMode.uniform");
    case Mode::NonUniform:
      return ModelCore::Localization::LocalizedString("Overlay.TransformSubMenu.ScaleMode.nonUniform");
  }
  throw std::out_of_range("mode: Unknown scale mode");
}

void ScaleToolController::OnBeginTool() {
  // Comes before the modality check so that a non-modal tool also gets its hint.
  _stateChanged = _toolController->StateChanged.Subscribe(Handler(&ScaleToolController::OnScaleToolStateChanged));
  if (Modality() != ModelCore::ToolModality::Modal) return;
  // The menus held by this controller receive the lambda, so a shared_ptr captured in it could
  // keep the controller alive through its own member.
  std::weak_ptr weak = std::static_pointer_cast<ScaleToolController>(shared_from_this());
  auto createModeSelection = [weak]() -> std::shared_ptr<Overlay::IPopoverViewModel> {
    auto self = weak.lock();
    return self ? self->CreateModeSelectionVM() : nullptr;
  };
  _menus = ConfirmMenus::Make(ConfirmMenus::Mode{_currentScaleMode, createModeSelection,
                                                 ModelCore::Localization::LocalizedString(kOptionsLabel),
                                                 ToString(_currentScaleMode)});
  _menus.Classic()->SetToolMode(_currentScaleMode);
  ShowConfirmMenus(_menus);
  UpdateImageConfiguration();
}

void ScaleToolController::OnEndTool() { _stateChanged.Reset(); }

void ScaleToolController::SetScaleToolMode(Mode value) {
  if (value == _currentScaleMode) return;
  if (_menus) _menus.Classic()->SetToolMode(value);
  // Set before the component is told, so a state report raised during SetMode would already choose
  // its hint by the new mode.
  _currentScaleMode = value;
  _toolController->SetMode(value);
  if (_menus) _menus.New()->SetOptionsSubLabel(ToString(value));
  SetRecentMode(value);
  UpdateImageConfiguration();
}

void ScaleToolController::UpdateImageConfiguration() {
  if (!_menus) return;
  switch (_currentScaleMode) {
    case Mode::Uniform:
      _menus.New()->SetOptionsImageConfiguration(
          Foundation::ThemedImageConfiguration("transformMenu_scale", Foundation::EnumImageType::AccentBase));
      break;
    case Mode::NonUniform:
      _menus.New()->SetOptionsImageConfiguration(
          Foundation::ThemedImageConfiguration("transformMenu_scaleNonUniform", Foundation::EnumImageType::AccentBase));
      break;
  }
}

std::shared_ptr<Overlay::NewSideMenu::Flyouts::ModeSelectionSideMenuFlyoutViewModel>
ScaleToolController::CreateModeSelectionVM() {
  // The mode is read when the flyout is requested, so one opened after a change starts from the
  // new mode.
  auto flyout = std::make_shared<Overlay::NewSideMenu::Flyouts::ModeSelectionSideMenuFlyoutViewModel>(
      _currentScaleMode, Overlay::NewSideMenu::Flyouts::ModeViewModel::ModeType::Tool, std::vector<Foundation::BoxedEnum>{},
      std::vector<Foundation::BoxedEnum>{}, ModelCore::Localization::LocalizedString(kOptionsLabel));
  std::weak_ptr weak = std::static_pointer_cast<ScaleToolController>(shared_from_this());
  // The handler lives as long as the flyout; its choice reaches this controller while it runs.
  flyout->SelectionChanged.Add([weak](const Foundation::BoxedEnum& mode) {
    // A value that does not convert to a scale mode is ignored, as is a choice made after the
    // controller has gone.
    auto self = weak.lock();
    auto scaleMode = mode.As<Mode>();
    if (self && scaleMode) self->SetScaleToolMode(*scaleMode);
  });
  return flyout;
}

void ScaleToolController::OnScaleToolStateChanged(ModelCore::MTScaleToolState state,
                                                  ModalToolActionFlags availableActions) {
  // The hint follows the controller's mode; the state's own mode is not looked at.
  std::int32_t index = Instructions::kSelectItems;
  // With a selection, Uniform gives index 1 and NonUniform 2; without one the index stays 0
  // whatever the mode. SetScaleToolMode does not renew the hint itself, so a new mode shows in it
  // from the next report.
  if (state.hasSelection)
    index = _currentScaleMode == Mode::Uniform ? Instructions::kDragArrowUniform
                                                        : Instructions::kDragArrowNonUniform;
  AddToolHint(kHintCommand, Hint(), index);
  _menus.SetAvailableActions(availableActions);
}

void ScaleToolController::OnConfirmMenuButtonClicked(ModalToolActionFlags action) {
  if (action == ModalToolActionFlags::Done)
    FinishToolBasedOnModality(Modality());
  else if (action == ModalToolActionFlags::Cancel)
    DismissToolBasedOnModality(ModelCore::ToolModality::Modal);
}

}  // namespace Korvane::ToolControllers
