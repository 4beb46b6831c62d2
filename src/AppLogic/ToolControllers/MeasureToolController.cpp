/*
 * Keeps the measuring mode the same in the native tool, the two confirm menus, the hint and the
 * store of recent modes. Two paths change it: a choice in the mode flyout goes through SetMode and
 * then to the native tool, while a state event from the native tool goes through SetMode and then
 * picks the hint. OnBeginTool builds both menus before it subscribes, because the state handler
 * relies on both being there.
 */
#include "AppLogic/ToolControllers/MeasureToolController.h"

#include <stdexcept>
#include <utility>

#include "AppLogic/ToolControllers/ToolHandler.h"
#include "ModelCore/Localization.h"
#include "ModelCore/MTKorvaAppConfig.h"

namespace Korvane::ToolControllers {

using ModelCore::MeasureMode;

namespace {

const ToolHint& ToolHintForTwoPointDistance() {
  static const ToolHint hint("Tools.Measure.TwoPointDistance.infoBubbleTitle",
                             {"Tools.Measure.TwoPointDistance.selectTwoPoints"});
  return hint;
}
const ToolHint& ToolHintForThreePointAngle() {
  static const ToolHint hint("Tools.Measure.ThreePointAngle.infoBubbleTitle",
                             {"Tools.Measure.ThreePointAngle.selectThreePoints"});
  return hint;
}

// Null when there is no app configuration; both callers then do without the store, so reading
// falls back to a default and writing does nothing.
std::shared_ptr<ModelCore::IMTRecentToolModeHandler> RecentModes() {
  auto config = ModelCore::MTKorvaAppConfig::GetInstance();
  return config ? config->GetRecentToolModeHandler() : nullptr;
}

}  // namespace

MeasureToolController::MeasureToolController(std::shared_ptr<ModelCore::IMTMeasureToolController> toolController,
                                             std::shared_ptr<ModelCore::IMTCommandStore> commandStore,
                                             std::weak_ptr<ToolControllers::ToolHandler> toolHandler)
    : ToolControllerBase(std::move(commandStore), std::move(toolHandler), ToolType::Measure, toolController,
                         ModelCore::ToolModality::Modal),
      _toolController(std::move(toolController)) {
  // Only the native tool is told here. _mode keeps its initial value until a state event or a
  // flyout choice passes through SetMode.
  _toolController->SetMode(RecentMode());
}

MeasureMode MeasureToolController::RecentMode() {
  auto modes = RecentModes();
  return modes ? modes->GetRecentMeasureMode() : MeasureMode::TwoPointDistance;
}

void MeasureToolController::SetRecentMode(MeasureMode mode) {
  if (auto modes = RecentModes()) modes->SetRecentMeasureMode(mode);
}

std::string MeasureToolController::ToString(MeasureMode mode) {
  switch (mode) {
    case MeasureMode::TwoPointDistance:
      return ModelCore::Localization::LocalizedString("Overlay.MeasureTool.MeasureMode.twoPointDistance");
    case MeasureMode::ThreePointAngle:
      return ModelCore::Localization::LocalizedString("Overlay.MeasureTool.MeasureMode.threePointAngle");
  }
  // Reached only by a value outside the enum, such as one cast from an integer, since both modes
  // return above.
  throw std::out_of_range("mode: Unknown measure mode option");
}

void MeasureToolController::OnBeginTool() {
  // The controller holds the menus that receive this closure, so a strong capture could form a
  // cycle and keep the controller alive. shared_from_this also needs a shared_ptr owner, which is
  // why this is done here and not in the constructor.
  std::weak_ptr weak = std::static_pointer_cast<MeasureToolController>(shared_from_this());
  auto createModeSelection = [weak]() -> std::shared_ptr<Overlay::IPopoverViewModel> {
    auto self = weak.lock();
    return self ? self->CreateModeSelectionVM() : nullptr;
  };

  // Both menus get the same factory, so either one opens a flyout built from the mode current at
  // that moment.
  _confirmMenuVM = std::make_shared<Overlay::SideMenus::ConfirmMenuViewModel>(_mode, createModeSelection);

  _confirmSideMenuVM = std::make_shared<Overlay::NewSideMenu::ConfirmSideMenuViewModel>();
  _confirmSideMenuVM->SetCreateOptionsFlyout(createModeSelection);
  _confirmSideMenuVM->SetOptionsLabel(ModelCore::Localization::LocalizedString("Overlay.MeasureTool.measureMode"));
  _confirmSideMenuVM->SetOptionsSubLabel(ToString(_mode));
  ShowConfirmMenus(_confirmMenuVM, _confirmSideMenuVM);

  UpdateImageConfiguration();
  _stateChanged = _toolController->StateChanged.Subscribe(
      [weak](ModelCore::MTMeasureToolState state, ModelCore::ModalToolActionFlags availableActions) {
        if (auto self = weak.lock()) self->OnMeasureToolStateChanged(state, availableActions);
      });
}

void MeasureToolController::OnEndTool() {
  _stateChanged.Reset();
}

// _mode is assigned first because UpdateImageConfiguration reads it. The native tool is left out
// because one of the two callers is its own state handler, which would otherwise send the mode
// straight back; the flyout handler makes that call itself.
void MeasureToolController::SetMode(MeasureMode value) {
  _mode = value;
  if (_confirmMenuVM) _confirmMenuVM->SetToolMode(value);
  if (_confirmSideMenuVM) _confirmSideMenuVM->SetOptionsSubLabel(ToString(value));
  SetRecentMode(value);
  UpdateImageConfiguration();
}

void MeasureToolController::UpdateImageConfiguration() {
  // The image belongs to the new side menu alone, so there is nothing to update until OnBeginTool
  // has made it.
  if (!_confirmSideMenuVM) return;
  switch (_mode) {
    case MeasureMode::TwoPointDistance:
      _confirmSideMenuVM->SetOptionsImageConfiguration(
          Foundation::ThemedImageConfiguration("drawingsSBIMenu_dimension_pointToPoint", Foundation::EnumImageType::AccentBase));
      break;
    case MeasureMode::ThreePointAngle:
      _confirmSideMenuVM->SetOptionsImageConfiguration(
          Foundation::ThemedImageConfiguration("drawingsSBIMenu_dimension_3PointAngle", Foundation::EnumImageType::AccentBase));
      break;
  }
}

std::shared_ptr<Overlay::NewSideMenu::Flyouts::ModeSelectionSideMenuFlyoutViewModel> MeasureToolController::CreateModeSelectionVM() {
  using Overlay::NewSideMenu::Flyouts::ModeViewModel;
  auto flyout = std::make_shared<Overlay::NewSideMenu::Flyouts::ModeSelectionSideMenuFlyoutViewModel>(
      _mode, ModeViewModel::ModeType::Tool, std::vector<Foundation::BoxedEnum>{}, std::vector<Foundation::BoxedEnum>{},
      ModelCore::Localization::LocalizedString("Overlay.MeasureTool.measureMode"));
  std::weak_ptr weak = std::static_pointer_cast<MeasureToolController>(shared_from_this());
  // The handler lives as long as the flyout; its choice reaches this controller while it runs.
  flyout->SelectionChanged.Add([weak](const Foundation::BoxedEnum& mode) {
    auto self = weak.lock();
    auto measureMode = mode.As<MeasureMode>();
    // Ignores a choice made after the controller is gone, and a boxed value that is not a
    // MeasureMode.
    if (!self || !measureMode) return;
    self->SetMode(*measureMode);
    self->_toolController->SetMode(self->_mode);
  });
  return flyout;
}

void MeasureToolController::OnMeasureToolStateChanged(ModelCore::MTMeasureToolState state,
                                                      ModelCore::ModalToolActionFlags availableActions) {
  // Must come before the hint, which is chosen from _mode: a state with ThreePointAngle sets _mode
  // first and so gets the three-point text. Each of the two hints has a single instruction, hence
  // the index 0.
  SetMode(state.mode);
  AddToolHint(ModelCore::CommandType::CommandType_ToolMeasure,
              _mode == MeasureMode::ThreePointAngle ? ToolHintForThreePointAngle() : ToolHintForTwoPointDistance(), 0);
  _confirmMenuVM->SetAvailableActions(availableActions);
  _confirmSideMenuVM->SetAvailableActions(availableActions);
  OnToolStateChanged();
}

// Done finishes with the modality set in the constructor, which is Modal, and Cancel dismisses;
// other flags are ignored.
void MeasureToolController::OnConfirmMenuButtonClicked(ModelCore::ModalToolActionFlags button) {
  if (button == ModelCore::ModalToolActionFlags::Done)
    FinishToolBasedOnModality(Modality());
  else if (button == ModelCore::ModalToolActionFlags::Cancel)
    DismissToolBasedOnModality(ModelCore::ToolModality::Modal);
}

}  // namespace Korvane::ToolControllers
