/*
 * Runs the subtract tool and keeps the keep-originals strategy the same in the stored preference,
 * the core tool and both confirm menus. The start reads the stored strategy, builds the menus
 * around it and passes it to the core tool. The menus get a callback that creates a flyout on
 * request, and a choice made there comes back through OnStrategyChosen, which updates all the
 * holders. Separately, state reports from the core tool refresh the hint and the available
 * actions, and end the tool once it has finished.
 */
#include "AppLogic/ToolControllers/BooleanSubtractToolController.h"

#include <stdexcept>
#include <utility>

#include "AppLogic/Preferences/UserPreferences.h"
#include "ModelCore/Localization.h"

namespace Korvane::ToolControllers {

using ModelCore::ModalToolActionFlags;
using ModelCore::SubtractKeepOriginalsStrategy;

namespace {

constexpr auto kHintCommand = ModelCore::CommandType::CommandType_ToolSubtract;

const ToolHint& Hint() {
  static const ToolHint hint("Overlay.ToolsSubMenu.booleanSubtract", {"Tools.Subtract.selectBodiesOrGroupsToRemoveFrom",
                                                                      "Tools.Subtract.selectBodiesOrGroupsToRemove"});
  return hint;
}

}  // namespace

BooleanSubtractToolController::BooleanSubtractToolController(
    std::shared_ptr<ModelCore::IMTBooleanSubtractToolController> toolController,
    std::shared_ptr<ModelCore::IMTCommandStore> commandStore, std::weak_ptr<ToolControllers::ToolHandler> toolHandler)
    : ToolControllerBase(std::move(commandStore), std::move(toolHandler), ToolType::BooleanSubtract, toolController,
                         ModelCore::ToolModality::Modal),
      _toolController(std::move(toolController)) {}

std::string BooleanSubtractToolController::ToString(SubtractKeepOriginalsStrategy strategy) {
  switch (strategy) {
    case SubtractKeepOriginalsStrategy::KeepAll:
      return ModelCore::Localization::LocalizedString("Tools.Subtract.KeepOriginals.all");
    case SubtractKeepOriginalsStrategy::KeepModified:
      return ModelCore::Localization::LocalizedString("Tools.Subtract.KeepOriginals.modifiedBodies");
    case SubtractKeepOriginalsStrategy::KeepRemoved:
      return ModelCore::Localization::LocalizedString("Tools.Subtract.KeepOriginals.removedBodies");
    case SubtractKeepOriginalsStrategy::KeepNone:
      return ModelCore::Localization::LocalizedString("Tools.Subtract.KeepOriginals.none");
  }
  // The switch has no default, which lets a compiler warn when a new strategy lacks a caption.
  // Only a value outside the four cases gets here.
  throw std::out_of_range("strategy: Unknown subtract keep-originals strategy");
}

void BooleanSubtractToolController::OnBeginTool() {
  // The callback goes to menus that this controller itself holds, so a strong pointer in it could
  // close a cycle and keep them all alive.
  std::weak_ptr weak = std::static_pointer_cast<BooleanSubtractToolController>(shared_from_this());
  auto createModeSelection = [weak]() -> std::shared_ptr<Overlay::IPopoverViewModel> {
    auto self = weak.lock();
    // Once the controller is gone, a request yields a null flyout.
    return self ? self->CreateModeSelectionVM() : nullptr;
  };
  // Read once for both the menus and the core tool, so that a stored KeepModified gives the same
  // caption, classic mode and tool setting.
  const auto strategy = Preferences::UserPreferences::SubtractOriginalsStrategy();
  _menus = ConfirmMenus::Make(
      ConfirmMenus::Mode{strategy, createModeSelection,
                         ModelCore::Localization::LocalizedString("Tools.Subtract.keepOriginals"), ToString(strategy)});
  ShowConfirmMenus(_menus);
  // The tool starts with its own strategy, which need not be the stored one the menus show.
  _toolController->SetKeepOriginalsStrategy(strategy);
  _stateChanged = _toolController->StateChanged.Subscribe(
      Handler(&BooleanSubtractToolController::OnBooleanSubtractToolStateChanged));
}

// No switch is shown for this tool, so unlike the union and intersection controllers there are no
// switch subscriptions to release.
void BooleanSubtractToolController::OnEndTool() { _stateChanged.Reset(); }

std::shared_ptr<Overlay::NewSideMenu::Flyouts::ModeSelectionSideMenuFlyoutViewModel>
BooleanSubtractToolController::CreateModeSelectionVM() {
  // The selection is read from the preference at each request. OnStrategyChosen writes there, so a
  // flyout opened after a choice starts from that choice.
  auto flyout = std::make_shared<Overlay::NewSideMenu::Flyouts::ModeSelectionSideMenuFlyoutViewModel>(
      Preferences::UserPreferences::SubtractOriginalsStrategy(), Overlay::NewSideMenu::Flyouts::ModeViewModel::ModeType::Tool, std::vector<Foundation::BoxedEnum>{},
      std::vector<Foundation::BoxedEnum>{}, std::string());
  std::weak_ptr weak = std::static_pointer_cast<BooleanSubtractToolController>(shared_from_this());
  // The handler lives as long as the flyout; its choice reaches this controller while it runs.
  flyout->SelectionChanged.Add([weak](const Foundation::BoxedEnum& mode) {
    auto self = weak.lock();
    auto strategy = mode.As<SubtractKeepOriginalsStrategy>();
    // A choice is dropped when the controller no longer exists or the boxed value does not yield a
    // strategy.
    if (self && strategy) self->OnStrategyChosen(*strategy);
  });
  return flyout;
}

// Choosing KeepNone sets it on the core tool, stores it, shows the "none" caption under the new
// menu's options label and sets the classic menu's mode. Neither menu is tested for null, so
// OnBeginTool must have built them first.
void BooleanSubtractToolController::OnStrategyChosen(SubtractKeepOriginalsStrategy strategy) {
  _toolController->SetKeepOriginalsStrategy(strategy);
  Preferences::UserPreferences::SetSubtractOriginalsStrategy(strategy);
  _menus.New()->SetOptionsSubLabel(ToString(strategy));
  _menus.Classic()->SetToolMode(strategy);
}

void BooleanSubtractToolController::OnBooleanSubtractToolStateChanged(ModelCore::MTBooleanSubtractToolState state,
                                                                      ModalToolActionFlags availableActions) {
  AddToolHint(kHintCommand, Hint(), {Instructions::kSelectTargets, Instructions::kSelectTools});
  // After the finish the menus are left alone, so a finishing report's actions are not shown.
  if (state.didFinish) {
    FinishToolBasedOnModality(Modality());
    return;
  }
  _menus.SetAvailableActions(availableActions);
}

void BooleanSubtractToolController::OnConfirmMenuButtonClicked(ModalToolActionFlags action) {
  // Done does not finish the tool by itself; that waits for a report with didFinish set. Cancel
  // dismisses at once.
  if (action == ModalToolActionFlags::Done)
    _toolController->ConcludeTool();
  else if (action == ModalToolActionFlags::Cancel)
    DismissToolBasedOnModality(ModelCore::ToolModality::Modal);
}

}  // namespace Korvane::ToolControllers
