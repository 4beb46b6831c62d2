#pragma once

#include <memory>
#include <string>
#include <vector>

#include "AppLogic/Overlay/NewSideMenu/Flyouts/ModeSelectionSideMenuFlyoutViewModel.h"
#include "AppLogic/ToolControllers/ConfirmMenus.h"
#include "AppLogic/ToolControllers/ToolControllerBase.h"
#include "ModelCore/IMTToolControllers.h"

namespace Korvane::ToolControllers {

// Project: edges or faces projected onto a target, as imprinted edges or as sketches. Always the
// main tool; on bodies the result type is on both confirm menus' mode button, those the tool
// cannot make now disabled. The tool reports the type it uses and when it has finished; Done only
// asks it to commit. The type is remembered by the component.
class ProjectToolController : public ToolControllerBase {
public:
  ProjectToolController(std::shared_ptr<ModelCore::IMTProjectToolController> toolController,
                        std::shared_ptr<ModelCore::IMTCommandStore> commandStore,
                        std::weak_ptr<ToolControllers::ToolHandler> toolHandler,
                        ModelCore::ProjectToolMode currentProjectMode);

  // Read from and written to the component's store on every access.
  static ModelCore::ProjectToolResultType RecentResultType();
  static void SetRecentResultType(ModelCore::ProjectToolResultType type);
  // The type's caption; std::out_of_range for a value that is no type.
  static std::string ToString(ModelCore::ProjectToolResultType type);

  std::optional<Overlay::OverlayUIConfiguration> UIConfiguration() const override { return kAppBarAndOrientationCube; }
  ModelCore::ProjectToolResultType ProjectToolResultType() const { return _currentProjectResultType; }
  // Passes a new type to the tool and both menus and remembers it; the current one does nothing.
  void SetProjectToolResultType(ModelCore::ProjectToolResultType value);
  // The types the last state said the tool cannot make, edges first.
  std::vector<ModelCore::ProjectToolResultType> DisabledResultTypes() const;
  // The flyout of both menus' mode button; a new one per request.
  std::shared_ptr<Overlay::NewSideMenu::Flyouts::ModeSelectionSideMenuFlyoutViewModel> CreateModeSelectionVM();

protected:
  void OnBeginTool() override;
  void OnEndTool() override;

private:
  void UpdateImageConfiguration();
  void OnProjectToolStateChanged(ModelCore::MTProjectToolState state, ModelCore::ModalToolActionFlags availableActions);
  void OnConfirmMenuButtonClicked(ModelCore::ModalToolActionFlags action) override;

  ModelCore::MTProjectToolState _lastToolState;
  std::shared_ptr<ModelCore::IMTProjectToolController> _toolController;
  ModelCore::ProjectToolMode _currentProjectMode;
  ModelCore::ProjectToolResultType _currentProjectResultType;
  ConfirmMenus _menus;
  Subscription _stateChanged;
};

}  // namespace Korvane::ToolControllers
