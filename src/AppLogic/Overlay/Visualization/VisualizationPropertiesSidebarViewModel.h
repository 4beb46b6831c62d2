#pragma once

#include <memory>

#include "AppLogic/Layout/ISidebarViewModel.h"
#include "AppLogic/Overlay/IPopOverManager.h"
#include "AppLogic/Overlay/IUserNotifications.h"
#include "Core/Event.h"
#include "ModelCore/IMTModelEditor.h"
#include "ModelCore/IMTToolControllers.h"

namespace Korvane::Overlay::Visualization {

// The properties sidebar of the visualization tool. It follows the tool's states: each tells the
// view whether anything is selected, and the first opens the sidebar, once a run, so a later
// close sticks. This starting form holds the sidebar's state alone; the materials, environment
// and camera pages come with the visualization panels, and take the popover manager, the model
// editor and the notifications it is given. Use Create; Dispose, at the tool's end,
// stops following the tool and leaves the sidebar as it is.
class VisualizationPropertiesSidebarViewModel : public Layout::ISidebarViewModel,
                                                public std::enable_shared_from_this<VisualizationPropertiesSidebarViewModel> {
public:
  static std::shared_ptr<VisualizationPropertiesSidebarViewModel> Create(
      std::shared_ptr<ModelCore::IMTVisualizationToolController> toolController,
      std::weak_ptr<IPopOverManager> popOverManager, std::shared_ptr<ModelCore::IMTModelEditor> modelEditor,
      std::weak_ptr<IUserNotifications> userNotifications, bool isShowingCameraTab);

  bool IsOpen() const override { return _isOpen; }
  void SetIsOpen(bool value) override { SetProperty(_isOpen, value, "IsOpen"); }
  bool CanOpen() const override { return true; }
  // The viewport makes room for the sidebar.
  Layout::SidebarContentMode ContentMode() const override { return Layout::SidebarContentMode::Fit; }
  void Toggle() { SetIsOpen(!_isOpen); }

  bool IsShowingCameraTab() const { return _isShowingCameraTab; }
  const std::shared_ptr<ModelCore::IMTVisualizationToolController>& ToolController() const { return _toolController; }

  void Dispose() { _stateChanged.Reset(); }

  // Whether faces are selected; raised on every state of the tool, changed or not.
  Event<bool> SelectionChanged;

private:
  VisualizationPropertiesSidebarViewModel(std::shared_ptr<ModelCore::IMTVisualizationToolController> toolController,
                                          std::weak_ptr<IPopOverManager> popOverManager,
                                          std::shared_ptr<ModelCore::IMTModelEditor> modelEditor,
                                          std::weak_ptr<IUserNotifications> userNotifications, bool isShowingCameraTab);
  void OnToolStateChanged(const ModelCore::MTVisualizationToolState& state);

  std::shared_ptr<ModelCore::IMTVisualizationToolController> _toolController;
  bool _isShowingCameraTab;
  bool _isOpen = false;
  bool _isFirstStateChange = true;
  Subscription _stateChanged;
};

}  // namespace Korvane::Overlay::Visualization
