#pragma once

#include <memory>

#include "AppLogic/Dialogs/IDialogManager.h"
#include "AppLogic/Overlay/SideMenus/ButtonMenuViewModel.h"
#include "AppLogic/Helpers/MenuButtonTypes.h"
#include "AppLogic/Overlay/SpaceNavigation.h"
#include "Core/Event.h"
#include "ModelCore/IMTEditorController.h"

namespace Korvane::Overlay::SideMenus {

// The classic menu of the visualization space: Deselect all while something is picked (its tool
// controller answers it), and the space buttons, which it answers itself.
class VisualizationMenuViewModel : public ButtonMenuViewModel<VisualizationMenuButtonType> {
public:
  VisualizationMenuViewModel(std::shared_ptr<SpaceNavigation> spaceNavigation,
                             std::weak_ptr<Dialogs::IDialogManager> dialogManager,
                             std::shared_ptr<ModelCore::IMTEditorController> editorController)
      : _spaceNavigation(std::move(spaceNavigation)),
        _dialogManager(std::move(dialogManager)),
        _editorController(std::move(editorController)) {}

  using ButtonMenuViewModel::OnButtonClicked;
  // Modeling goes back to modelling; Drawings asks the view for its flyout; Visualization is here.
  void OnButtonClicked(TopLevelNavigationButtonType button);

  bool IsDeselectAllVisible() const { return _isDeselectAllVisible; }
  void SetIsDeselectAllVisible(bool value) { SetProperty(_isDeselectAllVisible, value, "IsDeselectAllVisible"); }

  Event<> ShowDrawingsFlyoutRequested;

private:
  std::shared_ptr<SpaceNavigation> _spaceNavigation;
  std::weak_ptr<Dialogs::IDialogManager> _dialogManager;
  std::shared_ptr<ModelCore::IMTEditorController> _editorController;
  bool _isDeselectAllVisible = false;
};

}  // namespace Korvane::Overlay::SideMenus
