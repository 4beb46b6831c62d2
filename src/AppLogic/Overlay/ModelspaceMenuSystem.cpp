/*
 * Chooses which side menu the modelling space shows, both as a single menu view model and as
 * header, content and footer sections. It remembers the sketch state, the menus offered for the
 * current selection and the last main menu, and each change of these leads to
 * UpdatePrimarySideMenuVM, which fills the shown slots and raises an event for those that changed.
 * Button clicks open another menu, start a tool through the overlay's handler or perform a store
 * command. Create comes first, then Init; selection updates are taken only between Init and Reset.
 */
#include "AppLogic/Overlay/ModelspaceMenuSystem.h"

#include <stdexcept>
#include <string>

#include "AppLogic/Helpers/SelectionBasedToolsExtensions.h"
#include "AppLogic/Overlay/NewSideMenu/SideMenuSectionGroupViewModel.h"
#include "AppLogic/Overlay/OverlayViewModel.h"
#include "AppLogic/Overlay/SideMenus/AddMenuViewModel.h"
#include "AppLogic/Overlay/SideMenus/ToolsMenuViewModel.h"
#include "AppLogic/Overlay/SideMenus/TransformMenuViewModel.h"
#include "AppLogic/Preferences/UserPreferences.h"
#include "ModelCore/MTKorvaAppConfig.h"

namespace Korvane::Overlay {

using ModelCore::CommandType;
using namespace SideMenus;

// Works in two steps, because Construct hands out weak_from_this, which is still empty while the
// constructor runs.
std::shared_ptr<ModelspaceMenuSystem> ModelspaceMenuSystem::Create(
    std::weak_ptr<OverlayViewModel> overlayVM, std::weak_ptr<Dialogs::IDialogManager> dialogManager, std::shared_ptr<ModelCore::IMTEditorController> editorController,
    std::shared_ptr<ModelCore::IMTCommandStore> commandStore, std::weak_ptr<IPopOverManager> popOverManager) {
  std::shared_ptr<ModelspaceMenuSystem> system(
      new ModelspaceMenuSystem(std::move(overlayVM), std::move(dialogManager),
                               std::move(editorController), std::move(commandStore), std::move(popOverManager)));
  system->Construct();
  return system;
}

ModelspaceMenuSystem::ModelspaceMenuSystem(std::weak_ptr<OverlayViewModel> overlayVM,
                                           std::weak_ptr<Dialogs::IDialogManager> dialogManager,
                                           std::shared_ptr<ModelCore::IMTEditorController> editorController,
                                           std::shared_ptr<ModelCore::IMTCommandStore> commandStore,
                                           std::weak_ptr<IPopOverManager> popOverManager)
    : _overlayVM(std::move(overlayVM)),
      _dialogManager(std::move(dialogManager)),
      _editorController(std::move(editorController)),
      _commandStore(std::move(commandStore)),
      _popOverManager(std::move(popOverManager)) {}

void ModelspaceMenuSystem::Construct() {
  _modelEditor = _editorController ? _editorController->GetModelEditor() : nullptr;
  if (auto tools = _modelEditor ? _modelEditor->GetToolsController() : nullptr) tools->SetSBIHandlerDelegate(weak_from_this());
  // Looks the page up at each call, so the callbacks below follow whatever page the overlay has at
  // that time, and get null once the overlay has gone.
  auto editorPage = [overlay = _overlayVM]() -> std::shared_ptr<IOverlayEditorPage> {
    auto alive = overlay.lock();
    return alive ? alive->EditorPageViewModel() : nullptr;
  };
  _spaceNavigation = std::make_shared<SpaceNavigation>(
      [overlay = _overlayVM]() -> std::shared_ptr<IOverlayToolHandler> {
        auto alive = overlay.lock();
        return alive ? alive->ToolHandler() : nullptr;
      },
      _editorController, _dialogManager,
      [editorPage] {
        auto page = editorPage();
        return page ? page->ActiveEditor() : ModelCore::EditorType::Model;
      },
      [editorPage] {
        if (auto page = editorPage()) page->StartSavingThumbnail();
      });
  _constraintsMenuVM = std::make_shared<ConstraintsMenuViewModel>(_commandStore);
  // Has to be there before ShowMainMenu, which may put it in the primary slot, and is kept through
  // Reset, as UpdateSelectionBasedAndActiveTools relies on it being set.
  _sketchMenuVM = std::make_shared<SketchMenuViewModel>();
  // The section view models are still null here; Init makes them, and they reach the shown slots
  // with the next UpdatePrimarySideMenuVM.
  ShowMainMenu();
  if (auto overlay = _overlayVM.lock())
    _overlayPropertyChanged = overlay->PropertyChanged.Subscribe([this](const std::string& name) { OnOverlayPropertyChanged(name); });
  if (auto sketches = _modelEditor ? _modelEditor->GetSketchStateHandler() : nullptr)
    _sketchStateChanged = sketches->SketchStateChanged.Subscribe([this](ModelCore::SketchState state) { OnSketchStateChanged(state); });
}

// Takes the editor page, the non-modal manager and the tools from the overlay; if the overlay has
// gone, the view models are made with null in those places.
void ModelspaceMenuSystem::Init() {
  auto overlay = _overlayVM.lock();
  const std::weak_ptr<IOverlayToolHandler> tools = ToolHandler();
  _sideMenuHeaderViewModel = NewSideMenu::ModelSpaceSideMenuHeaderViewModel::Create(
      _commandStore, overlay ? overlay->EditorPageViewModel() : nullptr,
      std::dynamic_pointer_cast<NonModals::ICommandSearchAwareNonModalManager>(overlay ? overlay->NonModalManager() : nullptr),
      tools);
  _sideMenuContentViewModel = NewSideMenu::ModelSpaceSideMenuContentViewModel::Create(_spaceNavigation, _commandStore, _modelEditor);
  _sideMenuFooterViewModel = NewSideMenu::ModelSpaceSideMenuFooterViewModel::Create(_commandStore, _modelEditor, tools);
  _sketchSideMenuViewModel = NewSideMenu::SketchSideMenuContentViewModel::Create(
      _commandStore, ToolHandler(), _modelEditor);
  // Both preferences must be on. It is made before the secondary header, which is given the
  // pointer, null or not.
  _designHistoryViewModel = Preferences::UserPreferences::DesignHistoryEnabled() && Preferences::UserPreferences::NewSideMenuEnabled()
                                ? std::make_shared<DesignHistory::DesignHistorySidebarViewModel>()
                                : nullptr;
  _secondaryNewSideMenuHeader = NewSideMenu::ModelSpaceSecondarySideMenuHeaderViewModel::Create(
      overlay ? overlay->EditorPageViewModel() : nullptr, _commandStore, _modelEditor, _designHistoryViewModel);
  _secondaryNewSideMenuContent = std::make_shared<NewSideMenu::EmptySideMenuViewModel>();
  _secondaryNewSideMenuFooter = std::make_shared<NewSideMenu::EmptySideMenuViewModel>();
  // Set last: until then UpdateSelectionBasedAndActiveTools returns at once and touches none of
  // the view models.
  _isInitialized = true;
}

// Clears the flag first so that selection updates are ignored during the teardown. Each view model
// here is disposed before its pointer is dropped, because a shown slot may still hold the same
// object and keep it alive. Init can build a new set afterwards.
void ModelspaceMenuSystem::Reset() {
  _isInitialized = false;
  if (_sketchSideMenuViewModel) _sketchSideMenuViewModel->Dispose();
  _sketchSideMenuViewModel = nullptr;
  if (_sideMenuHeaderViewModel) _sideMenuHeaderViewModel->Dispose();
  _sideMenuHeaderViewModel = nullptr;
  if (_sideMenuFooterViewModel) _sideMenuFooterViewModel->Dispose();
  _sideMenuFooterViewModel = nullptr;
  if (auto header = std::dynamic_pointer_cast<NewSideMenu::ModelSpaceSecondarySideMenuHeaderViewModel>(_secondaryNewSideMenuHeader))
    header->Dispose();
  _secondaryNewSideMenuHeader = nullptr;
}

// Setting the pointer already held raises nothing, which lets UpdatePrimarySideMenuVM run as often
// as needed. The value is stored before the event, so handlers read the new one. The three section
// setters below work the same way.
void ModelspaceMenuSystem::SetPrimarySideMenuViewModel(std::shared_ptr<SideMenuViewModel> value) {
  if (value == _primarySideMenuViewModel) return;
  _primarySideMenuViewModel = std::move(value);
  UIConfigurationChanged.Raise();
}
void ModelspaceMenuSystem::SetPrimaryNewSideMenuHeader(std::shared_ptr<NewSideMenu::ISectionGroupViewModel> value) {
  if (value == _sideMenuHeader) return;
  _sideMenuHeader = std::move(value);
  UIConfigurationChanged.Raise();
}
void ModelspaceMenuSystem::SetPrimaryNewSideMenuContent(std::shared_ptr<NewSideMenu::ISectionGroupViewModel> value) {
  if (value == _sideMenuContent) return;
  _sideMenuContent = std::move(value);
  UIConfigurationChanged.Raise();
}
void ModelspaceMenuSystem::SetPrimaryNewSideMenuFooter(std::shared_ptr<NewSideMenu::ISectionGroupViewModel> value) {
  if (value == _sideMenuFooter) return;
  _sideMenuFooter = std::move(value);
  UIConfigurationChanged.Raise();
}

// Picks what is shown from the remembered state: an active sketch first, then the selection-based
// menus, then the last main menu. It may raise up to four events, so a handler of the first can
// see the new menu with the old sections.
void ModelspaceMenuSystem::UpdatePrimarySideMenuVM() {
  if (_lastSketchState != ModelCore::SketchState::Off) {
    SetPrimarySideMenuViewModel(_sketchMenuVM);
    // Header and footer keep what they last held while a sketch is on.
    SetPrimaryNewSideMenuContent(_sketchSideMenuViewModel);
    return;
  }
  SetPrimarySideMenuViewModel(_sbiMenuVM ? _sbiMenuVM : _lastMainSideMenu);
  SetPrimaryNewSideMenuHeader(_sideMenuHeaderViewModel);
  SetPrimaryNewSideMenuContent(_sbiSideMenuContent ? std::static_pointer_cast<NewSideMenu::ISectionGroupViewModel>(_sbiSideMenuContent)
                                                   : _sideMenuContentViewModel);
  SetPrimaryNewSideMenuFooter(_sideMenuFooterViewModel);
}

void ModelspaceMenuSystem::OnSketchStateChanged(ModelCore::SketchState state) {
  // Remembered because later menu and selection changes choose the menu again and must still see
  // the sketch.
  _lastSketchState = state;
  UpdatePrimarySideMenuVM();
}

// Keeps the menu even when a sketch or selection menu covers it, so it comes back when that one
// ends.
void ModelspaceMenuSystem::UpdateMainSideMenu(std::shared_ptr<SideMenuViewModel> menu) {
  _lastMainSideMenu = std::move(menu);
  UpdatePrimarySideMenuVM();
}

// Each menu of the chain is made afresh; only the last one's clicks are answered.
void ModelspaceMenuSystem::ShowMainMenu() {
  auto menu = std::make_shared<MainMenuViewModel>();
  _lastMainMenuButtonClicked = menu->ButtonClicked.Subscribe([this](MainMenuButtonType button) { MainMenuButtonClicked(button); });
  UpdateMainSideMenu(std::move(menu));
}
void ModelspaceMenuSystem::ShowAddMenu() {
  auto menu = std::make_shared<AddMenuViewModel>();
  _lastMainMenuButtonClicked = menu->ButtonClicked.Subscribe([this](AddMenuButtonType button) { AddMenuButtonClicked(button); });
  UpdateMainSideMenu(std::move(menu));
}
void ModelspaceMenuSystem::ShowTransformMenu() {
  auto menu = std::make_shared<TransformMenuViewModel>();
  _lastMainMenuButtonClicked =
      menu->ButtonClicked.Subscribe([this](TransformMenuButtonType button) { TransformMenuButtonClicked(button); });
  UpdateMainSideMenu(std::move(menu));
}
void ModelspaceMenuSystem::ShowToolsMenu() {
  auto menu = std::make_shared<ToolsMenuViewModel>();
  _lastMainMenuButtonClicked = menu->ButtonClicked.Subscribe([this](ToolsMenuButtonType button) { ToolsMenuButtonClicked(button); });
  UpdateMainSideMenu(std::move(menu));
}

std::shared_ptr<IOverlayToolHandler> ModelspaceMenuSystem::ToolHandler() const {
  auto overlay = _overlayVM.lock();
  return overlay ? overlay->ToolHandler() : nullptr;
}

// Switches the active tool through the overlay's handler, while Perform runs a command of the
// store; both do nothing when their target is missing.
void ModelspaceMenuSystem::StartTool(CommandType command) {
  if (auto tools = ToolHandler()) tools->ChangeToToolWithCommand(command, std::nullopt);
}
void ModelspaceMenuSystem::Perform(CommandType command) {
  if (_commandStore) _commandStore->PerformActionOfCommand(command);
}

void ModelspaceMenuSystem::MainMenuButtonClicked(MainMenuButtonType button) {
  switch (button) {
    // The menu is not changed here; that follows from SketchStateChanged once the sketch state
    // moves.
    case MainMenuButtonType::Sketch:
      if (auto sketches = _modelEditor ? _modelEditor->GetSketchStateHandler() : nullptr) sketches->OnSketchButtonPressed();
      return;
    case MainMenuButtonType::Add: ShowAddMenu(); return;
    case MainMenuButtonType::Transform: ShowTransformMenu(); return;
    case MainMenuButtonType::Tools: ShowToolsMenu(); return;
    case MainMenuButtonType::Measurements: Perform(CommandType::CommandType_ToggleMeasurements); return;
  }
  // Each case returns, so this is reached only by a value outside the listed buttons. The other
  // three click handlers ignore such a value.
  throw std::invalid_argument(std::to_string(static_cast<int>(button)) + " is not a known Main menu button");
}

// Only Close changes the menu; the other buttons start a tool or perform a command and leave the
// menu choice alone.
void ModelspaceMenuSystem::AddMenuButtonClicked(AddMenuButtonType button) {
  switch (button) {
    case AddMenuButtonType::Close: ShowMainMenu(); break;
    case AddMenuButtonType::ConstructionAxis: StartTool(CommandType::CommandType_ToolConGeomAddAxis2Points); break;
    case AddMenuButtonType::ConstructionPlane: StartTool(CommandType::CommandType_ToolConGeomAddPlaneOffset); break;
    case AddMenuButtonType::Image: Perform(CommandType::CommandType_ImportImage); break;
    case AddMenuButtonType::Text: StartTool(CommandType::CommandType_ToolText); break;
    case AddMenuButtonType::File: Perform(CommandType::CommandType_ImportFile); break;
  }
}

void ModelspaceMenuSystem::TransformMenuButtonClicked(TransformMenuButtonType button) {
  switch (button) {
    case TransformMenuButtonType::Close: ShowMainMenu(); break;
    case TransformMenuButtonType::MoveRotate: StartTool(CommandType::CommandType_ToolMoveRotate3D); break;
    case TransformMenuButtonType::Scale: StartTool(CommandType::CommandType_ToolScaleAuto); break;
    case TransformMenuButtonType::Translate: StartTool(CommandType::CommandType_ToolTranslate); break;
    case TransformMenuButtonType::Pattern: {
      // The pattern tool starts in the mode used last.
      auto recent = ModelCore::MTKorvaAppConfig::GetInstance()->GetRecentToolModeHandler();
      // Linear also serves when there is no mode handler. A mode other than the two tested below
      // starts no tool.
      const auto mode = recent ? recent->GetRecentPatternMode() : ModelCore::PatternMode::Linear;
      if (mode == ModelCore::PatternMode::Linear) StartTool(CommandType::CommandType_ToolPatternLinear);
      if (mode == ModelCore::PatternMode::Circular) StartTool(CommandType::CommandType_ToolPatternCircular);
      break;
    }
    case TransformMenuButtonType::RotateAroundAxis: StartTool(CommandType::CommandType_ToolRotate); break;
    case TransformMenuButtonType::Align: StartTool(CommandType::CommandType_ToolAlign); break;
    case TransformMenuButtonType::Mirror: StartTool(CommandType::CommandType_ToolMirror); break;
  }
}

// Close goes back to the main menu; the other buttons each start a tool, and none performs a store
// command.
void ModelspaceMenuSystem::ToolsMenuButtonClicked(ToolsMenuButtonType button) {
  using B = ToolsMenuButtonType;
  switch (button) {
    case B::Close: ShowMainMenu(); break;
    case B::FaceOffset: StartTool(CommandType::CommandType_ToolOffsetFace); break;
    case B::FilletChamfer: StartTool(CommandType::CommandType_ToolFilletChamferAuto); break;
    case B::Extrude: StartTool(CommandType::CommandType_ToolExtrude); break;
    case B::Shell: StartTool(CommandType::CommandType_ToolShell); break;
    case B::Loft: StartTool(CommandType::CommandType_ToolLoft); break;
    case B::Union: StartTool(CommandType::CommandType_ToolUnion); break;
    case B::Subtract: StartTool(CommandType::CommandType_ToolSubtract); break;
    case B::Intersect: StartTool(CommandType::CommandType_ToolIntersect); break;
    case B::Split: StartTool(CommandType::CommandType_ToolSplit); break;
    case B::Revolve: StartTool(CommandType::CommandType_ToolRevolve); break;
    case B::Sweep: StartTool(CommandType::CommandType_ToolSweep); break;
    case B::ReplaceFace: StartTool(CommandType::CommandType_ToolReplaceFace); break;
    case B::Offset: StartTool(CommandType::CommandType_ToolOffset3DEdgeAuto); break;
    case B::Project: StartTool(CommandType::CommandType_ToolProjectCycleMode); break;
    case B::Visualization: StartTool(CommandType::CommandType_ToolVisualization); break;
  }
}

void ModelspaceMenuSystem::OnOverlayPropertyChanged(const std::string& name) {
  if (name != "MeasureModeEnabled") return;
  auto overlay = _overlayVM.lock();
  // The cast succeeds only while the main menu is the one shown; with another menu in the slot it
  // gives null and nothing is set.
  if (auto main = std::dynamic_pointer_cast<MainMenuViewModel>(_primarySideMenuViewModel); main && overlay)
    main->SetIsMeasurementsEnabled(overlay->MeasureModeEnabled());
}

bool ModelspaceMenuSystem::IsDefaultToolMain() const {
  auto tools = ToolHandler();
  return tools && tools->MainToolKind() == MainToolKind::Default;
}

// Brings the selection-based menus in line with the selection and then chooses the menu again.
// Calls before Init or after Reset are ignored.
void ModelspaceMenuSystem::UpdateSelectionBasedAndActiveTools(const ModelCore::SelectionBasedTools& tools,
                                                              const ModelCore::ActiveTools& activeTools) {
  if (!_isInitialized) return;
  const bool offersNothing = Helpers::SelectionBasedToolsExtensions::IsEmpty(tools);
  auto handler = ToolHandler();
  // An empty offer drops both menus unless a side tool is open, which keeps them. Otherwise they
  // are made once, only with the default tool as main, and then reused: a second selection updates
  // the same objects. With another main tool and no menus yet, none are made.
  if (offersNothing && !(handler && handler->HasSideTool())) {
    _sbiMenuVM = nullptr;
    _sbiSideMenuContent = nullptr;
  } else if (!_sbiMenuVM && !_sbiSideMenuContent && IsDefaultToolMain()) {
    _sbiSideMenuContent = NewSideMenu::SbiSideMenuViewModel::Create(
        _commandStore, handler, _modelEditor ? _modelEditor->GetSketchStateHandler() : nullptr);
    _sbiMenuVM = std::make_shared<SbiMenuViewModel>();
  }
  if (IsDefaultToolMain()) {
    // Both sketch menus carry this flag. It is refreshed only under the default tool and keeps its
    // last value under others.
    const bool deleteConstraints = tools.DeleteBehavior == ModelCore::DeleteSelectionBehavior::DeleteConstraints;
    _sketchMenuVM->SetIsDeleteConstraintsEnabled(deleteConstraints);
    if (_sketchSideMenuViewModel) _sketchSideMenuViewModel->SetIsDeleteConstraintsEnabled(deleteConstraints);
  }
  // Reached by menus just made and by kept ones alike, so both hold the current offer before the
  // shown menu is chosen.
  if (_sbiMenuVM) _sbiMenuVM->UpdateSbiMenu(tools, activeTools);
  if (_sbiSideMenuContent) _sbiSideMenuContent->UpdateSbiMenu(tools, activeTools);
  UpdatePrimarySideMenuVM();
}

}  // namespace Korvane::Overlay
