#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "AppLogic/Overlay/NewSideMenu/Flyouts/ModeSelectionSideMenuFlyoutViewModel.h"
#include "AppLogic/ToolControllers/ConfirmMenus.h"
#include "AppLogic/ToolControllers/ToolControllerBase.h"
#include "ModelCore/IMTToolControllers.h"

namespace Korvane::ToolControllers {

// The fillet and chamfer tool: edges, faces or bodies picked, then the radius (or the two
// distances of a chamfer) set with the arrow. Modal, it has both confirm menus with the subtype on
// their mode button and follows the tool's phase; beside another tool it shows the adjusting line
// only. The subtype chosen last is remembered by the component for the next run.
class FilletChamferToolController : public ToolControllerBase {
public:
  struct Instructions {
    static constexpr std::int32_t kSelectEdges = 0;
    static constexpr std::int32_t kUseArrow = 1;
  };

  FilletChamferToolController(std::shared_ptr<ModelCore::IMTFilletChamferToolController> toolController,
                              std::shared_ptr<ModelCore::IMTCommandStore> commandStore,
                              std::weak_ptr<ToolControllers::ToolHandler> toolHandler, ModelCore::ToolModality modality,
                              ModelCore::FilletChamferToolSubtype subtype);

  // Read from and written to the component's store on every access.
  static ModelCore::FilletChamferToolSubtype RecentSubtype();
  static void SetRecentSubtype(ModelCore::FilletChamferToolSubtype subtype);
  // The subtype's caption; std::out_of_range for a value that is no subtype.
  static std::string ToString(ModelCore::FilletChamferToolSubtype subtype);

  std::optional<Overlay::OverlayUIConfiguration> UIConfiguration() const override { return kAppBarAndOrientationCube; }
  ModelCore::FilletChamferToolSubtype FilletChamferSubtype() const { return _currentSubtype; }
  // Passes a new subtype to the tool and both menus and remembers it; the current one does nothing.
  void SetFilletChamferSubtype(ModelCore::FilletChamferToolSubtype value);
  // The hint of the subtype, worded for the pointer in use.
  const ToolHint& CurrentToolHint() const;
  // The flyout of both menus' mode button; a new one per request.
  std::shared_ptr<Overlay::NewSideMenu::Flyouts::ModeSelectionSideMenuFlyoutViewModel> CreateModeSelectionVM();

protected:
  void OnBeginTool() override;
  void OnEndTool() override;

private:
  void HandleSubtypeChanged();
  void UpdateImageConfiguration();
  std::int32_t GetInstructionIndex(const ModelCore::MTFilletChamferToolState& state) const;
  void OnFilletChamferToolStateChanged(ModelCore::MTFilletChamferToolState state,
                                       ModelCore::ModalToolActionFlags availableActions);
  void OnConfirmMenuButtonClicked(ModelCore::ModalToolActionFlags action) override;

  std::shared_ptr<ModelCore::IMTFilletChamferToolController> _toolController;
  ModelCore::FilletChamferToolSubtype _currentSubtype = ModelCore::FilletChamferToolSubtype::Auto;
  ConfirmMenus _menus;
  Subscription _stateChanged;
};

}  // namespace Korvane::ToolControllers
