#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "AppLogic/Overlay/NewSideMenu/Flyouts/ModeSelectionSideMenuFlyoutViewModel.h"
#include "AppLogic/ToolControllers/ConfirmMenus.h"
#include "AppLogic/ToolControllers/ToolControllerBase.h"
#include "ModelCore/IMTToolControllers.h"

namespace Korvane::ToolControllers {

// Construction axes and planes: one tool whose types are its construction methods. The confirm
// menus offer the types of the tool's own kind (axis or plane) as its mode; the hint shows the line
// of the tool's phase. Beside another tool (non-modal) it finishes itself once the last step is
// ready and is not an adjustment.
class ConstructionGeometryToolController : public ToolControllerBase {
public:
  ConstructionGeometryToolController(std::shared_ptr<ModelCore::IMTConstructionGeometryToolController> toolController,
                                     std::shared_ptr<ModelCore::IMTCommandStore> commandStore,
                                     std::weak_ptr<ToolControllers::ToolHandler> toolHandler,
                                     ModelCore::ToolModality modality, ModelCore::ConstructionGeometryToolType type);

  std::optional<Overlay::OverlayUIConfiguration> UIConfiguration() const override { return kAppBarAndOrientationCube; }

  // The kind of a type: std::out_of_range for a type of neither kind.
  static ToolControllers::ToolType ToToolType(ModelCore::ConstructionGeometryToolType type);
  // The type's caption; std::out_of_range for a value that is no type.
  static std::string ToString(ModelCore::ConstructionGeometryToolType type);
  // The types of the other kind, which the mode flyout hides.
  std::vector<ModelCore::ConstructionGeometryToolType> GetUnavailableCGTypes() const;
  std::shared_ptr<Overlay::NewSideMenu::Flyouts::ModeSelectionSideMenuFlyoutViewModel> CreateModeSelectionVM();
  ModelCore::ConstructionGeometryToolType ConstructionGeometryType() const { return _constructionGeometryType; }

protected:
  void OnBeginTool() override;
  void OnEndTool() override;

private:
  void ChangeType(ModelCore::ConstructionGeometryToolType type);
  void OnConstructionGeometryToolStateChanged(ModelCore::MTConstructionGeometryToolState state,
                                              ModelCore::ModalToolActionFlags availableActions);
  void OnConfirmMenuButtonClicked(ModelCore::ModalToolActionFlags action) override;

  std::shared_ptr<ModelCore::IMTConstructionGeometryToolController> _toolController;
  ModelCore::ConstructionGeometryToolType _constructionGeometryType;
  ConfirmMenus _menus;
  bool _finishAsked = false;
  Subscription _stateChanged;
};

}  // namespace Korvane::ToolControllers
