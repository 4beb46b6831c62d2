#pragma once

#include <memory>

#include "AppLogic/Overlay/NewSideMenu/VisualizationSideMenuContentViewModel.h"
#include "AppLogic/Overlay/NewSideMenu/VisualizationSideMenuFooterViewModel.h"
#include "AppLogic/Overlay/SideMenus/VisualizationMenuViewModel.h"
#include "AppLogic/Overlay/Visualization/VisualizationPropertiesSidebarViewModel.h"
#include "AppLogic/Overlay/Visualization/VisualizationSecondarySideMenuHeaderViewModel.h"
#include "AppLogic/ToolControllers/ToolControllerBase.h"
#include "Core/Event.h"
#include "ModelCore/IMTEditorController.h"
#include "ModelCore/IMTModelEditor.h"
#include "ModelCore/IMTToolControllers.h"

namespace Korvane::ToolControllers {

// The visualization tool: its side menus, classic and new, with Deselect all kept in step with
// the tool's selection, the properties sidebar and its toggle in the secondary header, and one
// report when the tool was opened on an empty design. The panels live as long as the run.
class VisualizationToolController : public ToolControllerBase {
public:
  // Marks a material dragged from the materials page in a drag's data.
  static constexpr const char* kMaterialDragIdentifier = "korva.material";

  VisualizationToolController(std::shared_ptr<ModelCore::IMTVisualizationToolController> toolController,
                              std::shared_ptr<ModelCore::IMTEditorController> editorController,
                              std::shared_ptr<Overlay::SpaceNavigation> spaceNavigation,
                              std::weak_ptr<Overlay::IOverlayEditorPage> editorPageVM,
                              std::shared_ptr<ModelCore::IMTCommandStore> commandStore,
                              std::weak_ptr<Overlay::IPopOverManager> popOverManager,
                              std::weak_ptr<Dialogs::IDialogManager> dialogManager,
                              std::weak_ptr<Overlay::IUserNotifications> userNotifications,
                              std::shared_ptr<ModelCore::IMTModelEditor> modelEditor,
                              std::weak_ptr<ToolControllers::ToolHandler> toolHandler);

  std::optional<bool> AllowsOrientationCube() const override { return false; }
  std::optional<Overlay::OverlayUIConfiguration> UIConfiguration() const override;
  std::shared_ptr<Layout::ISidebarViewModel> PropertiesSidebarViewModel() const override { return _sidebarVM; }

  const std::shared_ptr<Overlay::SideMenus::VisualizationMenuViewModel>& SideMenuVM() const { return _sideMenuVM; }
  const std::shared_ptr<Overlay::NewSideMenu::VisualizationSideMenuContentViewModel>& SideMenuContentVM() const {
    return _sideMenuContentVM;
  }
  const std::shared_ptr<Overlay::NewSideMenu::VisualizationSideMenuFooterViewModel>& SideMenuFooterVM() const {
    return _sideMenuFooterVM;
  }
  const std::shared_ptr<Overlay::Visualization::VisualizationPropertiesSidebarViewModel>& SidebarVM() const {
    return _sidebarVM;
  }

  // The tool was opened on a design without bodies; raised at most once a run.
  Event<> OpenedOnEmptyWorkspace;

protected:
  void OnBeginTool() override;
  void OnEndTool() override;

private:
  void OnButtonClicked(Overlay::SideMenus::VisualizationMenuButtonType buttonType);
  void OnToolStateChanged(const ModelCore::MTVisualizationToolState& state);

  std::shared_ptr<ModelCore::IMTVisualizationToolController> _toolController;
  std::shared_ptr<ModelCore::IMTEditorController> _editorController;
  std::shared_ptr<Overlay::SideMenus::VisualizationMenuViewModel> _sideMenuVM;
  std::shared_ptr<Overlay::NewSideMenu::VisualizationSideMenuContentViewModel> _sideMenuContentVM;
  std::shared_ptr<Overlay::NewSideMenu::VisualizationSideMenuFooterViewModel> _sideMenuFooterVM;
  std::shared_ptr<Overlay::Visualization::VisualizationPropertiesSidebarViewModel> _sidebarVM;
  bool _isFirstStateChanged = true;
  Subscription _stateChanged;
  Subscription _buttonClicked;
};

}  // namespace Korvane::ToolControllers
