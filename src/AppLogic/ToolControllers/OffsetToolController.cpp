/*
 * Keeps the offset mode, Single or Loop, the same in the native tool, the confirm menus, the hint
 * and the store of recent modes. Flyout choices and native state events both go through
 * SetOffsetToolMode, which stops when the mode is already current. State events are followed for
 * each kind and modality, but only a modal tool of the Full kind gets the confirm menus.
 */
#include "AppLogic/ToolControllers/OffsetToolController.h"

#include <stdexcept>
#include <utility>

#include "ModelCore/Localization.h"
#include "ModelCore/MTKorvaAppConfig.h"

namespace Korvane::ToolControllers {

using ModelCore::ModalToolActionFlags;
using Mode = ModelCore::OffsetToolMode;

namespace {

constexpr auto kHintCommand = ModelCore::CommandType::CommandType_ToolOffsetEdgeAuto;
constexpr const char* kOptionsLabel = "Tools.Offset.offsetType";

const ToolHint& Hint() {
  static const ToolHint hint(
      "Overlay.ToolsSubMenu.offset",
      {"Tools.Offset.selectAnEdgeOrFace", "Tools.Offset.dragArrowToOffsetLoop", "Tools.Offset.dragArrowToOffsetEdge"});
  return hint;
}

// Null when there is no app configuration; RecentMode then answers Single and SetRecentMode does
// nothing.
std::shared_ptr<ModelCore::IMTRecentToolModeHandler> RecentModes() {
  auto config = ModelCore::MTKorvaAppConfig::GetInstance();
  return config ? config->GetRecentToolModeHandler() : nullptr;
}

}  // namespace

OffsetToolController::OffsetToolController(std::shared_ptr<ModelCore::IMTOffsetToolController> toolController,
                                           std::shared_ptr<ModelCore::IMTCommandStore> commandStore,
                                           std::weak_ptr<ToolControllers::ToolHandler> toolHandler,
                                           ModelCore::ToolModality modality,
                                           ModelCore::OffsetToolControllerKind offsetToolKind, Mode mode)
    : ToolControllerBase(std::move(commandStore), std::move(toolHandler), OffsetToolConverter::ToTool(offsetToolKind),
                         toolController, modality),
      _toolController(std::move(toolController)),
      _offsetToolKind(offsetToolKind),
      _currentOffsetMode(mode) {
  // The mode given by the caller counts as the recent one from construction on, even if the user
  // never changes it.
  SetRecentMode(mode);
}

Mode OffsetToolController::RecentMode() {
  auto modes = RecentModes();
  return modes ? modes->GetRecentOffsetMode() : Mode::Single;
}

void OffsetToolController::SetRecentMode(Mode mode) {
  if (auto modes = RecentModes()) modes->SetRecentOffsetMode(mode);
}

std::string OffsetToolController::ToString(Mode mode) {
  switch (mode) {
    case Mode::Single: return ModelCore::Localization::LocalizedString("Overlay.SketchingSubMenu.OffsetType.single");
    case Mode::Loop: return ModelCore::Localization::LocalizedString("Overlay.SketchingSubMenu.OffsetType.loop");
  }
  throw std::out_of_range("mode: Unknown offset mode");
}

void OffsetToolController::OnBeginTool() {
  // Subscribed before the early return below, so that tools without menus still follow the native
  // mode and show their hints.
  _stateChanged = _toolController->StateChanged.Subscribe(Handler(&OffsetToolController::OnOffsetToolStateChanged));
  if (_offsetToolKind != ModelCore::OffsetToolControllerKind::Full || Modality() != ModelCore::ToolModality::Modal)
    return;
  // A weak reference keeps the menus, which this controller owns, from owning it in turn through
  // the closure.
  std::weak_ptr weak = std::static_pointer_cast<OffsetToolController>(shared_from_this());
  auto createModeSelection = [weak]() -> std::shared_ptr<Overlay::IPopoverViewModel> {
    auto self = weak.lock();
    return self ? self->CreateModeSelectionVM() : nullptr;
  };
  _menus = ConfirmMenus::Make(ConfirmMenus::Mode{_currentOffsetMode, createModeSelection,
                                                 ModelCore::Localization::LocalizedString(kOptionsLabel),
                                                 ToString(_currentOffsetMode)});
  ShowConfirmMenus(_menus);
  UpdateImageConfiguration();
}

void OffsetToolController::OnEndTool() {
  _stateChanged.Reset();
  if (_menus) _menus.Classic()->SetToolMode(std::nullopt);
}

void OffsetToolController::SetOffsetToolMode(Mode value) {
  // Ends the round trip between the two sides. Choosing Loop while Single is current sets
  // _currentOffsetMode to Loop and then tells the native tool; a state event that reports Loop in
  // answer stops here. For this the member must be assigned before the native call.
  if (value == _currentOffsetMode) return;
  if (_menus) _menus.Classic()->SetToolMode(value);
  _currentOffsetMode = value;
  _toolController->SetMode(value);
  if (_menus) _menus.New()->SetOptionsSubLabel(ToString(value));
  SetRecentMode(value);
  // Tests whether a state event has reported a selection at all, not whether something is
  // selected. Before the first event no hint is shown from here.
  if (_hasSelection) UpdateOffsetToolHint(value);
  UpdateImageConfiguration();
}

// With nothing selected the mode does not matter and the hint is index 0. With a selection, Loop
// gives the loop text and Single the edge text.
void OffsetToolController::UpdateOffsetToolHint(Mode mode) {
  std::int32_t index = Instructions::kSelectEdgeOrFace;
  if (_hasSelection.value_or(false)) index = mode == Mode::Loop ? Instructions::kOffsetLoop : Instructions::kOffsetEdge;
  AddToolHint(kHintCommand, Hint(), index);
}

void OffsetToolController::UpdateImageConfiguration() {
  // Tools without confirm menus have no options image, yet SetOffsetToolMode calls this for them
  // too.
  if (!_menus) return;
  switch (_currentOffsetMode) {
    case Mode::Single:
      _menus.New()->SetOptionsImageConfiguration(
          Foundation::ThemedImageConfiguration("sketchMenu_offsetSingle", Foundation::EnumImageType::AccentBase));
      break;
    case Mode::Loop:
      _menus.New()->SetOptionsImageConfiguration(
          Foundation::ThemedImageConfiguration("sketchMenu_offsetLoop", Foundation::EnumImageType::AccentBase));
      break;
  }
}

std::shared_ptr<Overlay::NewSideMenu::Flyouts::ModeSelectionSideMenuFlyoutViewModel>
OffsetToolController::CreateModeSelectionVM() {
  auto flyout = std::make_shared<Overlay::NewSideMenu::Flyouts::ModeSelectionSideMenuFlyoutViewModel>(
      _currentOffsetMode, Overlay::NewSideMenu::Flyouts::ModeViewModel::ModeType::Tool, std::vector<Foundation::BoxedEnum>{},
      std::vector<Foundation::BoxedEnum>{}, ModelCore::Localization::LocalizedString(kOptionsLabel));
  std::weak_ptr weak = std::static_pointer_cast<OffsetToolController>(shared_from_this());
  // The handler lives as long as the flyout; its choice reaches this controller while it runs.
  flyout->SelectionChanged.Add([weak](const Foundation::BoxedEnum& mode) {
    auto self = weak.lock();
    auto offsetMode = mode.As<Mode>();
    // Unlike the measure tool, no separate native call is needed, as SetOffsetToolMode makes it. A
    // value of another type is ignored.
    if (self && offsetMode) self->SetOffsetToolMode(*offsetMode);
  });
  return flyout;
}

void OffsetToolController::OnOffsetToolStateChanged(ModelCore::MTOffsetToolState state,
                                                    ModalToolActionFlags availableActions) {
  // If the mode changed, this may set a hint from the previous selection state. The hint is
  // therefore set again once _hasSelection is current: going from Single with nothing selected to
  // Loop with a selection ends on the loop text.
  SetOffsetToolMode(state.mode);
  _hasSelection = state.hasSelection;
  UpdateOffsetToolHint(state.mode);
  _menus.SetAvailableActions(availableActions);
}

// Done finishes according to the modality the tool was created with, while Cancel dismisses as
// Modal; other flags are ignored.
void OffsetToolController::OnConfirmMenuButtonClicked(ModalToolActionFlags action) {
  if (action == ModalToolActionFlags::Done)
    FinishToolBasedOnModality(Modality());
  else if (action == ModalToolActionFlags::Cancel)
    DismissToolBasedOnModality(ModelCore::ToolModality::Modal);
}

}  // namespace Korvane::ToolControllers
