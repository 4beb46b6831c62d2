/*
 * Ties the sidebar to the visualization tool's states. Create builds the object and then
 * subscribes it, and each state passes through OnToolStateChanged to the view. Without a tool
 * controller nothing is subscribed, and the sidebar opens only when told to.
 */
#include "AppLogic/Overlay/Visualization/VisualizationPropertiesSidebarViewModel.h"

#include <utility>

namespace Korvane::Overlay::Visualization {

std::shared_ptr<VisualizationPropertiesSidebarViewModel> VisualizationPropertiesSidebarViewModel::Create(
    std::shared_ptr<ModelCore::IMTVisualizationToolController> toolController,
    std::weak_ptr<IPopOverManager> popOverManager, std::shared_ptr<ModelCore::IMTModelEditor> modelEditor,
    std::weak_ptr<IUserNotifications> userNotifications, bool isShowingCameraTab) {
  std::shared_ptr<VisualizationPropertiesSidebarViewModel> sidebar(new VisualizationPropertiesSidebarViewModel(
      std::move(toolController), std::move(popOverManager), std::move(modelEditor), std::move(userNotifications),
      isShowingCameraTab));
  if (sidebar->_toolController) {
    // The handler holds the sidebar weakly, so the subscription, itself a member of the sidebar,
    // does not keep it alive; the lock keeps it for the length of the call.
    const std::weak_ptr<VisualizationPropertiesSidebarViewModel> weak = sidebar;
    sidebar->_stateChanged =
        sidebar->_toolController->StateChanged.Subscribe([weak](const ModelCore::MTVisualizationToolState& state) {
          if (auto self = weak.lock()) self->OnToolStateChanged(state);
        });
  }
  return sidebar;
}

VisualizationPropertiesSidebarViewModel::VisualizationPropertiesSidebarViewModel(
    std::shared_ptr<ModelCore::IMTVisualizationToolController> toolController,
    std::weak_ptr<IPopOverManager>, std::shared_ptr<ModelCore::IMTModelEditor>, std::weak_ptr<IUserNotifications>,
    bool isShowingCameraTab)
    : _toolController(std::move(toolController)), _isShowingCameraTab(isShowingCameraTab) {}

void VisualizationPropertiesSidebarViewModel::OnToolStateChanged(const ModelCore::MTVisualizationToolState& state) {
  SelectionChanged.Raise(state.HasSelection);
  // The exchange yields true on the first state and false afterwards, so a sidebar closed after
  // that is not reopened by the next state.
  if (std::exchange(_isFirstStateChange, false)) SetIsOpen(true);
}

}  // namespace Korvane::Overlay::Visualization
