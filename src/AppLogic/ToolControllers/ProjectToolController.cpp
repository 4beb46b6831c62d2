/*
 * Keeps the result type of a projection in step between the tool, the confirm menus and the store.
 * The type can change from two sides, a choice in the flyout or a state reported by the tool, and
 * both go through SetProjectToolResultType. The last state is kept so that a later choice can be
 * checked against what the tool can make. Done does not end the session here: it asks the tool to
 * conclude, and the session finishes when a state with didFinish arrives.
 */
#include "AppLogic/ToolControllers/ProjectToolController.h"

#include <stdexcept>
#include <utility>

#include "ModelCore/Localization.h"
#include "ModelCore/MTKorvaAppConfig.h"

namespace Korvane::ToolControllers {

using ModelCore::ModalToolActionFlags;
using Type = ModelCore::ProjectToolResultType;

namespace {

constexpr const char* kOptionsLabel = "Tools.Project.result";

// One line of both texts, looked up once.
const ToolHint& Hint() {
  // Static because the hint is given a pointer into this string. It is declared before the hint,
  // so it is built first and destroyed last.
  static const std::string line = ModelCore::Localization::LocalizedString("Tools.Project.selectProjectedEntities") +
                                  "\n" +
                                  ModelCore::Localization::LocalizedString("Tools.Project.selectProjectionTarget");
  static const ToolHint hint("Overlay.ToolsSubMenu.project", {line.c_str()});
  return hint;
}

// Null when there is no app config instance; reading then gives ImprintedEdges and writing does
// nothing.
std::shared_ptr<ModelCore::IMTRecentToolModeHandler> RecentModes() {
  auto config = ModelCore::MTKorvaAppConfig::GetInstance();
  return config ? config->GetRecentToolModeHandler() : nullptr;
}

}  // namespace

// Starts from the stored type without telling the tool about it. The base is initialised before
// the members, so toolController is still intact when passed to it and is moved from only
// afterwards.
ProjectToolController::ProjectToolController(std::shared_ptr<ModelCore::IMTProjectToolController> toolController,
                                             std::shared_ptr<ModelCore::IMTCommandStore> commandStore,
                                             std::weak_ptr<ToolControllers::ToolHandler> toolHandler,
                                             ModelCore::ProjectToolMode currentProjectMode)
    : ToolControllerBase(std::move(commandStore), std::move(toolHandler), ToolType::Project, toolController,
                         ModelCore::ToolModality::Modal),
      _lastToolState{false, RecentResultType(), true, true},
      _toolController(std::move(toolController)),
      _currentProjectMode(currentProjectMode),
      _currentProjectResultType(RecentResultType()) {}

Type ProjectToolController::RecentResultType() {
  auto modes = RecentModes();
  return modes ? modes->GetRecentProjectResultType() : Type::ImprintedEdges;
}

void ProjectToolController::SetRecentResultType(Type type) {
  if (auto modes = RecentModes()) modes->SetRecentProjectResultType(type);
}

std::string ProjectToolController::ToString(Type type) {
  switch (type) {
    case Type::ImprintedEdges: return ModelCore::Localization::LocalizedString("Tools.Project.ResultType.edges");
    case Type::Sketches: return ModelCore::Localization::LocalizedString("Tools.Project.ResultType.sketches");
  }
  throw std::out_of_range("type: Unknown project result type");
}

void ProjectToolController::OnBeginTool() {
  if (_currentProjectMode == ModelCore::ProjectToolMode::Full) {
    // Held weakly, so a menu that keeps the callback does not keep this controller alive.
    std::weak_ptr weak = std::static_pointer_cast<ProjectToolController>(shared_from_this());
    auto createModeSelection = [weak]() -> std::shared_ptr<Overlay::IPopoverViewModel> {
      auto self = weak.lock();
      return self ? self->CreateModeSelectionVM() : nullptr;
    };
    _menus = ConfirmMenus::Make(ConfirmMenus::Mode{_currentProjectResultType, createModeSelection,
                                                   ModelCore::Localization::LocalizedString(kOptionsLabel),
                                                   ToString(_currentProjectResultType)});
    _menus.Classic()->SetToolMode(_currentProjectResultType);
    ShowConfirmMenus(_menus);
    UpdateImageConfiguration();
  }
  // Subscribed after the menus are made, so that in Full mode a state raised from here on finds
  // them and can set their actions.
  _stateChanged = _toolController->StateChanged.Subscribe(Handler(&ProjectToolController::OnProjectToolStateChanged));
  AddToolHint(ModelCore::CommandType::CommandType_ToolProjectCycleMode, Hint(), 0);
}

void ProjectToolController::OnEndTool() {
  if (_menus) _menus.Classic()->SetToolMode(std::nullopt);
  _stateChanged.Reset();
}

// The early return also stops an echo: if SetResultType makes the tool report the same type back,
// the nested call ends here because the member below is already updated.
void ProjectToolController::SetProjectToolResultType(Type value) {
  if (value == _currentProjectResultType) return;
  if (_menus) _menus.Classic()->SetToolMode(value);
  _currentProjectResultType = value;
  _toolController->SetResultType(value);
  if (_menus) _menus.New()->SetOptionsSubLabel(ToString(value));
  SetRecentResultType(value);
  UpdateImageConfiguration();
}

// With canProjectEdges false and canProjectSketches true the result is just ImprintedEdges; with
// both true it is empty, and with both false it holds both types.
std::vector<Type> ProjectToolController::DisabledResultTypes() const {
  std::vector<Type> disabled;
  if (!_lastToolState.canProjectEdges) disabled.push_back(Type::ImprintedEdges);
  if (!_lastToolState.canProjectSketches) disabled.push_back(Type::Sketches);
  return disabled;
}

// Without menus there is no image to set. OnBeginTool calls this directly, since the starting type
// does not pass through SetProjectToolResultType.
void ProjectToolController::UpdateImageConfiguration() {
  if (!_menus) return;
  switch (_currentProjectResultType) {
    case Type::ImprintedEdges:
      _menus.New()->SetOptionsImageConfiguration(
          Foundation::ThemedImageConfiguration("confirmMenu_projectEdges", Foundation::EnumImageType::AccentBase));
      break;
    case Type::Sketches:
      _menus.New()->SetOptionsImageConfiguration(
          Foundation::ThemedImageConfiguration("confirmMenu_projectSketches", Foundation::EnumImageType::AccentBase));
      break;
  }
}

std::shared_ptr<Overlay::NewSideMenu::Flyouts::ModeSelectionSideMenuFlyoutViewModel>
ProjectToolController::CreateModeSelectionVM() {
  // The starting flyout has no disabled modes yet: a type the tool cannot make is refused here.
  auto flyout = std::make_shared<Overlay::NewSideMenu::Flyouts::ModeSelectionSideMenuFlyoutViewModel>(
      _currentProjectResultType, Overlay::NewSideMenu::Flyouts::ModeViewModel::ModeType::Tool, std::vector<Foundation::BoxedEnum>{},
      std::vector<Foundation::BoxedEnum>{}, std::string());
  std::weak_ptr weak = std::static_pointer_cast<ProjectToolController>(shared_from_this());
  flyout->SelectionChanged.Add([weak](const Foundation::BoxedEnum& mode) {
    auto self = weak.lock();
    auto type = mode.As<Type>();
    if (!self || !type) return;
    // Asked at the moment of the choice, not when the flyout was made, so a flyout left open
    // follows the latest state.
    for (Type disabled : self->DisabledResultTypes())
      if (disabled == *type) return;
    self->SetProjectToolResultType(*type);
  });
  return flyout;
}

void ProjectToolController::OnProjectToolStateChanged(ModelCore::MTProjectToolState state,
                                                      ModalToolActionFlags availableActions) {
  // A finishing state is not stored and leaves the type and the menus as they were.
  if (state.didFinish) {
    FinishToolBasedOnModality(Modality());
    return;
  }
  // Stored before the type is applied, so DisabledResultTypes already answers for this state while
  // the calls below run.
  _lastToolState = state;
  // The tool's type wins over the current one. When they differ it becomes the recent type and is
  // also passed to SetResultType; when they match this does nothing.
  SetProjectToolResultType(state.resultType);
  if (_menus) {
    // Repeated here because the call above returns early for an unchanged type and then leaves the
    // classic menu alone.
    _menus.Classic()->SetToolMode(state.resultType);
    _menus.SetAvailableActions(availableActions);
  }
}

// Cancel dismisses at once without asking the tool to conclude; actions other than these two are
// ignored.
void ProjectToolController::OnConfirmMenuButtonClicked(ModalToolActionFlags action) {
  if (action == ModalToolActionFlags::Done)
    _toolController->ConcludeTool();
  else if (action == ModalToolActionFlags::Cancel)
    DismissToolBasedOnModality(ModelCore::ToolModality::Modal);
}

}  // namespace Korvane::ToolControllers
