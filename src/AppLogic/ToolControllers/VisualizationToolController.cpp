/*
 * Assembles the visualization tool's side menus and properties sidebar and keeps them in step with
 * the selection. The constructor builds the view models and hands the menu parts to the base
 * class; the start subscribes to the tool and to the side menu's buttons. State changes then show
 * or hide the deselect-all button in both menu styles, while a press on the side menu's button
 * travels back to the tool. The first state also asks the editor whether the workspace is empty,
 * and the end drops the subscriptions and disposes the sidebar and footer.
 */
#include "AppLogic/ToolControllers/VisualizationToolController.h"

#include <utility>

#include "AppLogic/Analytics/AnalyticsHelper.h"

namespace Korvane::ToolControllers {

using Overlay::SideMenus::VisualizationMenuButtonType;

// Shared pointers are copied while a later step still needs them and moved at their last use. The
// body must use _toolController, since the parameter has been moved from by then.
VisualizationToolController::VisualizationToolController(
    std::shared_ptr<ModelCore::IMTVisualizationToolController> toolController,
    std::shared_ptr<ModelCore::IMTEditorController> editorController,
    std::shared_ptr<Overlay::SpaceNavigation> spaceNavigation, std::weak_ptr<Overlay::IOverlayEditorPage> editorPageVM,
    std::shared_ptr<ModelCore::IMTCommandStore> commandStore, std::weak_ptr<Overlay::IPopOverManager> popOverManager,
    std::weak_ptr<Dialogs::IDialogManager> dialogManager, std::weak_ptr<Overlay::IUserNotifications> userNotifications,
    std::shared_ptr<ModelCore::IMTModelEditor> modelEditor,
    std::weak_ptr<ToolControllers::ToolHandler> toolHandler)
    : ToolControllerBase(commandStore, std::move(toolHandler), ToolType::Visualization, toolController,
                         ModelCore::ToolModality::Modal),
      _toolController(std::move(toolController)),
      _editorController(editorController) {
  _sideMenuVM = std::make_shared<Overlay::SideMenus::VisualizationMenuViewModel>(std::move(spaceNavigation),
                                                                                  std::move(dialogManager),
                                                                                  std::move(editorController));
  _sidebarVM = Overlay::Visualization::VisualizationPropertiesSidebarViewModel::Create(
      _toolController, std::move(popOverManager), modelEditor, std::move(userNotifications), true);
  _sideMenuContentVM = std::make_shared<Overlay::NewSideMenu::VisualizationSideMenuContentViewModel>(commandStore);
  _sideMenuFooterVM = Overlay::NewSideMenu::VisualizationSideMenuFooterViewModel::Create(commandStore, modelEditor);
  SetPrimarySideMenuViewModel(_sideMenuVM);
  SetPrimaryNewSideMenuContent(_sideMenuContentVM);
  SetPrimaryNewSideMenuFooter(_sideMenuFooterVM);
  // The header takes _sidebarVM, so the sidebar has to be created first.
  SetSecondaryNewSideMenuHeader(Overlay::Visualization::VisualizationSecondarySideMenuHeaderViewModel::Create(
      std::move(editorPageVM), commandStore, std::move(modelEditor), _sidebarVM));
  SetSecondaryNewSideMenuContent(std::make_shared<Overlay::NewSideMenu::EmptySideMenuViewModel>());
}

std::optional<Overlay::OverlayUIConfiguration> VisualizationToolController::UIConfiguration() const {
  return static_cast<Overlay::OverlayUIConfiguration>(static_cast<std::uint32_t>(Overlay::OverlayUIConfiguration::AppBarMenu) |
                                                      static_cast<std::uint32_t>(Overlay::OverlayUIConfiguration::UndoRedoButtons));
}

void VisualizationToolController::OnBeginTool() {
  // The handlers hold only a weak pointer, so a subscription does not keep the controller alive,
  // and an event arriving after its destruction is dropped. The cast back is valid because the
  // pointer came from this very object.
  const std::weak_ptr<ToolControllerBase> weak = weak_from_this();
  auto self = [weak] { return std::static_pointer_cast<VisualizationToolController>(weak.lock()); };
  if (_toolController)
    _stateChanged = _toolController->StateChanged.Subscribe([self](const ModelCore::MTVisualizationToolState& state) {
      if (auto controller = self()) controller->OnToolStateChanged(state);
    });
  _buttonClicked = _sideMenuVM->ButtonClicked.Subscribe([self](VisualizationMenuButtonType button) {
    if (auto controller = self()) controller->OnButtonClicked(button);
  });
}

// The sidebar and footer come from the constructor, not from OnBeginTool, so a new start does not
// rebuild what is disposed here.
void VisualizationToolController::OnEndTool() {
  _sidebarVM->Dispose();
  _buttonClicked.Reset();
  _stateChanged.Reset();
  _sideMenuFooterVM->Dispose();
}

void VisualizationToolController::OnButtonClicked(VisualizationMenuButtonType buttonType) {
  if (buttonType != VisualizationMenuButtonType::DeselectAll) return;
  if (_toolController) _toolController->DeselectAll();
  Analytics::AnalyticsHelper::TrackEvent(Analytics::DeselectedAll(Analytics::DeselectedAll::FromWhere::VisualizationMenu));
}

void VisualizationToolController::OnToolStateChanged(const ModelCore::MTVisualizationToolState& state) {
  _sideMenuVM->SetIsDeselectAllVisible(state.HasSelection);
  _sideMenuContentVM->SetIsDeselectAllVisible(state.HasSelection);
  // The exchange reads and clears the flag in one step and is evaluated first, so the flag is used
  // up even when there is no editor controller. Of three states in a row, only the first can reach
  // the query.
  if (!std::exchange(_isFirstStateChanged, false) || !_editorController) return;
  const std::weak_ptr<ToolControllerBase> weak = weak_from_this();
  // The answer comes through a callback that may outlive the controller, hence the weak pointer;
  // the event is raised only if the controller still exists and the workspace is empty.
  _editorController->IsWorkspaceEmpty([weak](bool isEmpty) {
    auto controller = std::static_pointer_cast<VisualizationToolController>(weak.lock());
    if (controller && isEmpty) controller->OpenedOnEmptyWorkspace.Raise();
  });
}

}  // namespace Korvane::ToolControllers
