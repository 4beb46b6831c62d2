/*
 * Runs the fillet and chamfer tool's menus, hint and subtype choice over a native tool controller.
 * The subtype in _currentSubtype is the shared state: the menus' captions and image, the hint and
 * a new flyout are all derived from it. A choice in the flyout goes to SetFilletChamferSubtype,
 * which updates the native tool, the menus and the remembered subtype. Native state changes then
 * refresh the menus' actions and the hint line. This following of the state happens in modal runs
 * only.
 */
#include "AppLogic/ToolControllers/FilletChamferToolController.h"

#include <stdexcept>
#include <utility>

#include "AppLogic/Input/KeyboardAndPointerInputDetector.h"
#include "ModelCore/Localization.h"
#include "ModelCore/MTKorvaAppConfig.h"

namespace Korvane::ToolControllers {

using ModelCore::FilletChamferToolSubtype;
using ModelCore::ModalToolActionFlags;

namespace {

constexpr auto kHintCommand = ModelCore::CommandType::CommandType_ToolFilletChamferAuto;
constexpr const char* kTitle = "Overlay.SBIMenu.chamfer";
constexpr const char* kSelect = "Tools.Chamfer.selectEdgesFacesOrBodies";

// The four hints differ only in their second line, chosen by subtype and pointer. Each is built on
// its first use and lives until the program ends, so CurrentToolHint can hand out references.
const ToolHint& ToolHintPencil() {
  static const ToolHint hint(kTitle, {kSelect, "Tools.Chamfer.useArrowToChamfer"});
  return hint;
}
const ToolHint& ToolHintMouse() {
  static const ToolHint hint(kTitle, {kSelect, "Tools.Chamfer.useArrowToChamfer.pointer"});
  return hint;
}
const ToolHint& ToolHint2DistancePencil() {
  static const ToolHint hint(kTitle, {kSelect, "Tools.Chamfer.twoDistance"});
  return hint;
}
const ToolHint& ToolHint2DistanceMouse() {
  static const ToolHint hint(kTitle, {kSelect, "Tools.Chamfer.twoDistance.pointer"});
  return hint;
}

// Null when there is no app config, so callers must check before they read or write the recent
// subtype.
std::shared_ptr<ModelCore::IMTRecentToolModeHandler> RecentModes() {
  auto config = ModelCore::MTKorvaAppConfig::GetInstance();
  return config ? config->GetRecentToolModeHandler() : nullptr;
}

}  // namespace

FilletChamferToolController::FilletChamferToolController(
    std::shared_ptr<ModelCore::IMTFilletChamferToolController> toolController,
    std::shared_ptr<ModelCore::IMTCommandStore> commandStore, std::weak_ptr<ToolControllers::ToolHandler> toolHandler,
    ModelCore::ToolModality modality, FilletChamferToolSubtype subtype)
    : ToolControllerBase(std::move(commandStore), std::move(toolHandler), ToolType::FilletChamfer, toolController,
                         modality),
      _toolController(std::move(toolController)),
      _currentSubtype(subtype) {
  // Creating the controller already records the subtype as the recent one, before the tool begins.
  SetRecentSubtype(subtype);
}

FilletChamferToolSubtype FilletChamferToolController::RecentSubtype() {
  auto modes = RecentModes();
  // Without a store the tool falls back to Auto, and SetRecentSubtype drops the value silently.
  return modes ? modes->GetRecentFilletChamferSubtype() : FilletChamferToolSubtype::Auto;
}

void FilletChamferToolController::SetRecentSubtype(FilletChamferToolSubtype subtype) {
  if (auto modes = RecentModes()) modes->SetRecentFilletChamferSubtype(subtype);
}

std::string FilletChamferToolController::ToString(FilletChamferToolSubtype subtype) {
  switch (subtype) {
    case FilletChamferToolSubtype::Auto:
      return ModelCore::Localization::LocalizedString("Overlay.SBIMenu.chamfer.auto");
    case FilletChamferToolSubtype::TwoDistanceChamfer:
      return ModelCore::Localization::LocalizedString("Overlay.SBIMenu.chamfer.twoDistanceChamfer");
  }
  // The switch has no default case, so a compiler can warn when a subtype is added without a
  // caption here.
  throw std::out_of_range("subtype: Unknown fillet/chamfer subtype");
}

// Chooses afresh on each call: TwoDistanceChamfer with a mouse gives the text
// "Tools.Chamfer.twoDistance.pointer", while Auto with a pencil gives
// "Tools.Chamfer.useArrowToChamfer".
const ToolHint& FilletChamferToolController::CurrentToolHint() const {
  const bool pencil =
      Input::KeyboardAndPointerInputDetector::Instance().LastUsedPointerType() == ModelCore::InputType::Pencil;
  if (_currentSubtype == FilletChamferToolSubtype::TwoDistanceChamfer)
    return pencil ? ToolHint2DistancePencil() : ToolHint2DistanceMouse();
  return pencil ? ToolHintPencil() : ToolHintMouse();
}

void FilletChamferToolController::OnBeginTool() {
  if (Modality() == ModelCore::ToolModality::NonModal) {
    AddToolHint(kHintCommand, CurrentToolHint(), Instructions::kUseArrow);
    return;
  }
  std::weak_ptr weak = std::static_pointer_cast<FilletChamferToolController>(shared_from_this());
  // The factory is handed to menus that this controller holds, so it captures the controller
  // weakly to avoid an ownership cycle. Asked after the controller has gone, it returns null.
  auto createModeSelection = [weak]() -> std::shared_ptr<Overlay::IPopoverViewModel> {
    auto self = weak.lock();
    return self ? self->CreateModeSelectionVM() : nullptr;
  };
  _menus = ConfirmMenus::Make(ConfirmMenus::Mode{
      _currentSubtype, createModeSelection,
      ModelCore::Localization::LocalizedString("Overlay.SBIMenu.chamfer.chamferFilletSubtypes"), ToString(_currentSubtype)});
  ShowConfirmMenus(_menus);
  // Make receives the mode, title and caption but no image, so the image is set here, once the
  // menus exist.
  UpdateImageConfiguration();
  _stateChanged =
      _toolController->StateChanged.Subscribe(Handler(&FilletChamferToolController::OnFilletChamferToolStateChanged));
}

void FilletChamferToolController::OnEndTool() { _stateChanged.Reset(); }

void FilletChamferToolController::SetFilletChamferSubtype(FilletChamferToolSubtype value) {
  if (value == _currentSubtype) return;
  // Stored before the calls below, because HandleSubtypeChanged and UpdateImageConfiguration take
  // the subtype from this field and not from the argument.
  _currentSubtype = value;
  _toolController->SetSubtype(value);
  // The menus are empty before OnBeginTool and throughout a non-modal run. The native tool and the
  // recent subtype are still updated then.
  if (_menus) _menus.New()->SetOptionsSubLabel(ToString(value));
  HandleSubtypeChanged();
  SetRecentSubtype(value);
  UpdateImageConfiguration();
}

void FilletChamferToolController::HandleSubtypeChanged() {
  // The classic menu takes the subtype itself as its mode, whereas the new menu is given a caption
  // and an image.
  if (_menus) _menus.Classic()->SetToolMode(_currentSubtype);
}

void FilletChamferToolController::UpdateImageConfiguration() {
  if (!_menus) return;
  switch (_currentSubtype) {
    case FilletChamferToolSubtype::Auto:
      _menus.New()->SetOptionsImageConfiguration(
          Foundation::ThemedImageConfiguration("toolsMenu_chamferFilletAuto", Foundation::EnumImageType::AccentBase));
      break;
    case FilletChamferToolSubtype::TwoDistanceChamfer:
      _menus.New()->SetOptionsImageConfiguration(Foundation::ThemedImageConfiguration(
          "toolsMenu_chamferFilletTwoDistanceChamfer", Foundation::EnumImageType::AccentBase));
      break;
  }
}

std::shared_ptr<Overlay::NewSideMenu::Flyouts::ModeSelectionSideMenuFlyoutViewModel>
FilletChamferToolController::CreateModeSelectionVM() {
  using Overlay::NewSideMenu::Flyouts::ModeViewModel;
  // Starts on the current subtype, so a flyout opened after a change shows the new choice.
  auto flyout = std::make_shared<Overlay::NewSideMenu::Flyouts::ModeSelectionSideMenuFlyoutViewModel>(
      _currentSubtype, ModeViewModel::ModeType::Tool, std::vector<Foundation::BoxedEnum>{},
      std::vector<Foundation::BoxedEnum>{}, std::string());
  std::weak_ptr weak = std::static_pointer_cast<FilletChamferToolController>(shared_from_this());
  // The handler lives as long as the flyout; its choice reaches this controller while it runs.
  flyout->SelectionChanged.Add([weak](const Foundation::BoxedEnum& mode) {
    auto self = weak.lock();
    // Yields nothing when the boxed mode is of another enum type, and such a choice is ignored.
    auto subtype = mode.As<FilletChamferToolSubtype>();
    if (self && subtype) self->SetFilletChamferSubtype(*subtype);
  });
  return flyout;
}

std::int32_t FilletChamferToolController::GetInstructionIndex(const ModelCore::MTFilletChamferToolState& state) const {
  // The selecting line is used only while edges are picked and the selection is not yet ready. In
  // a modal run, EdgeSelection with isReadyForNextPhase false gives 0, and with it true gives 1,
  // as does a later phase.
  if (Modality() == ModelCore::ToolModality::NonModal || state.phase != ModelCore::FilletChamferToolPhase::EdgeSelection ||
      state.isReadyForNextPhase)
    return Instructions::kUseArrow;
  return Instructions::kSelectEdges;
}

// Subscribed only after OnBeginTool has made the menus, which is why they are used here unchecked.
void FilletChamferToolController::OnFilletChamferToolStateChanged(ModelCore::MTFilletChamferToolState state,
                                                                  ModalToolActionFlags availableActions) {
  _menus.SetAvailableActions(availableActions);
  AddToolHint(kHintCommand, CurrentToolHint(), GetInstructionIndex(state));
}

void FilletChamferToolController::OnConfirmMenuButtonClicked(ModalToolActionFlags action) {
  if (action == ModalToolActionFlags::Done) {
    // Advances the native tool before the controller is asked to finish. Cancel skips this step
    // and goes straight to the dismissal.
    _toolController->AdvanceTool();
    FinishToolBasedOnModality(Modality());
  } else if (action == ModalToolActionFlags::Cancel) {
    DismissToolBasedOnModality(ModelCore::ToolModality::Modal);
  }
}

}  // namespace Korvane::ToolControllers
