/*
 * Connects a pattern tool to its hints, its confirm menus and the stored mode. OnBeginTool
 * subscribes to the tool's states and, for a full modal tool, builds the menus. From then on two
 * flows meet in _currentPatternMode: a choice in the flyout goes through SetPatternToolMode to the
 * tool, the menus and the store, while a state from the tool picks the hint for that mode and sets
 * the available actions. OnEndTool drops the subscription and clears the classic menu's mode.
 */
#include "AppLogic/ToolControllers/PatternToolController.h"

#include <stdexcept>
#include <utility>

#include "ModelCore/Localization.h"
#include "ModelCore/MTKorvaAppConfig.h"

namespace Korvane::ToolControllers {

using ModelCore::ModalToolActionFlags;
using ModelCore::PatternMode;

namespace {

constexpr const char* kOptionsLabel = "Overlay.TransformSubMenu.patternMode";

// The order of the lines must match the Instructions constants, which serve as indexes into them:
// 0 and 1 ask for a selection, 2 is for the initial settings, 3 for changing them. The hint is
// built on the first call and shared by later ones.
const ToolHint& ToolHintForLinearMode() {
  static const ToolHint hint(
      "Tools.Pattern.Linear.infoBubbleTitle",
      {"Tools.Pattern.Linear.selectItemsToCreatePatternFrom",
       "Tools.Pattern.Linear.selectItemsToCreatePatternFrom.sketchMode", "Tools.Pattern.Linear.initialPatternSettings",
       "Tools.Pattern.Linear.changePatternSettings"});
  return hint;
}
// Needs the same four positions as the linear hint, because GetInstructionIndex does not look at
// the mode.
const ToolHint& ToolHintForCircularMode() {
  static const ToolHint hint(
      "Tools.Pattern.Circular.infoBubbleTitle",
      {"Tools.Pattern.Circular.selectItemsToCreatePatternFrom",
       "Tools.Pattern.Circular.selectItemsToCreatePatternFrom.sketchMode",
       "Tools.Pattern.Circular.initialPatternSettings", "Tools.Pattern.Circular.changePatternSettings"});
  return hint;
}

// Null when there is no app config instance; the callers then fall back to a default or skip the
// write.
std::shared_ptr<ModelCore::IMTRecentToolModeHandler> RecentModes() {
  auto config = ModelCore::MTKorvaAppConfig::GetInstance();
  return config ? config->GetRecentToolModeHandler() : nullptr;
}

}  // namespace

PatternToolController::PatternToolController(std::shared_ptr<ModelCore::IMTPatternToolController> toolController,
                                             std::shared_ptr<ModelCore::IMTCommandStore> commandStore,
                                             std::weak_ptr<ToolControllers::ToolHandler> toolHandler,
                                             ModelCore::PatternToolControllerKind kind,
                                             ModelCore::ToolModality modality, PatternMode mode)
    : ToolControllerBase(std::move(commandStore), std::move(toolHandler), PatternToolConverter::ToTool(kind),
                         toolController, modality),
      _toolController(std::move(toolController)),
      _patternToolKind(kind) {
  // For Linear, the member's initial value, this returns at once and the tool gets no SetMode
  // call. The menus are not made yet, so the menu steps are skipped in either case.
  SetPatternToolMode(mode);
  // Needed for a linear start, where the call above returns before storing: if Circular was stored
  // last time, this line replaces it with Linear.
  SetRecentMode(mode);
}

PatternMode PatternToolController::RecentMode() {
  auto modes = RecentModes();
  return modes ? modes->GetRecentPatternMode() : PatternMode::Linear;
}

void PatternToolController::SetRecentMode(PatternMode mode) {
  if (auto modes = RecentModes()) modes->SetRecentPatternMode(mode);
}

std::string PatternToolController::ToString(PatternMode mode) {
  switch (mode) {
    case PatternMode::Linear:
      return ModelCore::Localization::LocalizedString("Overlay.TransformSubMenu.PatternMode.linear");
    case PatternMode::Circular:
      return ModelCore::Localization::LocalizedString("Overlay.TransformSubMenu.PatternMode.circular");
  }
  throw std::out_of_range("mode: Unknown pattern mode");
}

// Both conditions must hold: a Sketch kind gets no menus even when modal, and neither does a Full
// kind with another modality. The other methods test _menus instead, which stays empty when this
// is false.
bool PatternToolController::HasMenus() const {
  return Modality() == ModelCore::ToolModality::Modal && _patternToolKind == ModelCore::PatternToolControllerKind::Full;
}

void PatternToolController::OnBeginTool() {
  _stateChanged = _toolController->StateChanged.Subscribe(Handler(&PatternToolController::OnPatternToolStateChanged));
  if (!HasMenus()) return;
  // Held weakly, so a menu that keeps the callback does not keep this controller alive; once the
  // controller is gone the callback returns null.
  std::weak_ptr weak = std::static_pointer_cast<PatternToolController>(shared_from_this());
  auto createModeSelection = [weak]() -> std::shared_ptr<Overlay::IPopoverViewModel> {
    auto self = weak.lock();
    return self ? self->CreateModeSelectionVM() : nullptr;
  };
  _menus = ConfirmMenus::Make(ConfirmMenus::Mode{_currentPatternMode, createModeSelection,
                                                 ModelCore::Localization::LocalizedString(kOptionsLabel),
                                                 ToString(_currentPatternMode)});
  ShowConfirmMenus(_menus);
  UpdateImageConfiguration();
}

void PatternToolController::OnEndTool() {
  _stateChanged.Reset();
  if (_menus) _menus.Classic()->SetToolMode(std::nullopt);
}

void PatternToolController::SetPatternToolMode(PatternMode value) {
  if (value == _currentPatternMode) return;
  if (_menus) _menus.Classic()->SetToolMode(value);
  // Set before SetMode: if the tool raises a state during that call, the handler already picks the
  // new mode's hint, and a nested call with the same value ends at the first check.
  _currentPatternMode = value;
  _toolController->SetMode(value);
  if (_menus) _menus.New()->SetOptionsSubLabel(ToString(value));
  SetRecentMode(value);
  UpdateImageConfiguration();
}

// Does nothing without menus, so SetPatternToolMode can call it from the constructor and for
// sketches. OnBeginTool calls it too, since an unchanged mode would otherwise never set the image.
void PatternToolController::UpdateImageConfiguration() {
  if (!_menus) return;
  switch (_currentPatternMode) {
    case PatternMode::Linear:
      _menus.New()->SetOptionsImageConfiguration(
          Foundation::ThemedImageConfiguration("transformMenu_3DLinearPattern", Foundation::EnumImageType::AccentBase));
      break;
    case PatternMode::Circular:
      _menus.New()->SetOptionsImageConfiguration(Foundation::ThemedImageConfiguration("transformMenu_3DCircularPattern", Foundation::EnumImageType::AccentBase));
      break;
  }
}

std::shared_ptr<Overlay::NewSideMenu::Flyouts::ModeSelectionSideMenuFlyoutViewModel>
PatternToolController::CreateModeSelectionVM() {
  auto flyout = std::make_shared<Overlay::NewSideMenu::Flyouts::ModeSelectionSideMenuFlyoutViewModel>(
      _currentPatternMode, Overlay::NewSideMenu::Flyouts::ModeViewModel::ModeType::Tool, std::vector<Foundation::BoxedEnum>{},
      std::vector<Foundation::BoxedEnum>{}, ModelCore::Localization::LocalizedString(kOptionsLabel));
  std::weak_ptr weak = std::static_pointer_cast<PatternToolController>(shared_from_this());
  // The handler lives as long as the flyout; its choice reaches this controller while it runs.
  flyout->SelectionChanged.Add([weak](const Foundation::BoxedEnum& mode) {
    auto self = weak.lock();
    // A boxed value that does not convert to PatternMode is ignored.
    auto patternMode = mode.As<PatternMode>();
    if (self && patternMode) self->SetPatternToolMode(*patternMode);
  });
  return flyout;
}

// Turns the tool's phase into a line of the hint. A Sketch kind in Selection gives 1, the sketch
// wording; any kind in Definition gives 3.
std::int32_t PatternToolController::GetInstructionIndex(const ModelCore::MTPatternToolState& state) const {
  switch (state.phase) {
    case ModelCore::PatternPhase::Selection:
      return _patternToolKind == ModelCore::PatternToolControllerKind::Sketch ? Instructions::kSelectSketches
                                                                              : Instructions::kSelectBodiesOrSketches;
    case ModelCore::PatternPhase::Start: return Instructions::kSetPatternOptionsInitial;
    case ModelCore::PatternPhase::Definition: return Instructions::kSetPatternOptions;
  }
  // Reached only by a phase value other than the three above.
  return Instructions::kSelectBodiesOrSketches;
}

void PatternToolController::OnPatternToolStateChanged(ModelCore::MTPatternToolState state,
                                                      ModalToolActionFlags availableActions) {
  // The wording is chosen when a state arrives; SetPatternToolMode does not touch the hint itself.
  if (_currentPatternMode == PatternMode::Circular)
    AddToolHint(ModelCore::CommandType::CommandType_ToolPatternCircular, ToolHintForCircularMode(),
                GetInstructionIndex(state));
  else
    AddToolHint(ModelCore::CommandType::CommandType_ToolPatternLinear, ToolHintForLinearMode(),
                GetInstructionIndex(state));
  _menus.SetAvailableActions(availableActions);
  OnToolStateChanged();
}

// Compares for one exact action; other values are ignored. Menus are made only for a modal tool,
// so the fixed Modal on Cancel agrees with Modality().
void PatternToolController::OnConfirmMenuButtonClicked(ModalToolActionFlags action) {
  if (action == ModalToolActionFlags::Done)
    FinishToolBasedOnModality(Modality());
  else if (action == ModalToolActionFlags::Cancel)
    DismissToolBasedOnModality(ModelCore::ToolModality::Modal);
}

}  // namespace Korvane::ToolControllers
