#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "AppLogic/Overlay/NewSideMenu/Flyouts/ModeSelectionSideMenuFlyoutViewModel.h"
#include "AppLogic/ToolControllers/ConfirmMenus.h"
#include "AppLogic/ToolControllers/ToolControllerBase.h"
#include "ModelCore/IMTToolControllers.h"

namespace Korvane::ToolControllers {

// Scale: the selection scaled alike in all directions or per direction. The mode is on both confirm
// menus' mode button, passed to the tool and remembered by the component for the next run.
class ScaleToolController : public ToolControllerBase {
public:
  struct Instructions {
    static constexpr std::int32_t kSelectItems = 0;
    static constexpr std::int32_t kDragArrowUniform = 1;
    static constexpr std::int32_t kDragArrowNonUniform = 2;
  };

  // A non-uniform start tells the tool at once.
  ScaleToolController(std::shared_ptr<ModelCore::IMTScaleToolController> toolController,
                      std::shared_ptr<ModelCore::IMTCommandStore> commandStore,
                      std::weak_ptr<ToolControllers::ToolHandler> toolHandler, ModelCore::ToolModality modality,
                      ModelCore::ScaleToolMode scaleToolMode);

  // Read from and written to the component's store on every access.
  static ModelCore::ScaleToolMode RecentMode();
  static void SetRecentMode(ModelCore::ScaleToolMode mode);
  // The mode's caption; std::out_of_range for a value that is no mode.
  static std::string ToString(ModelCore::ScaleToolMode mode);

  std::optional<Overlay::OverlayUIConfiguration> UIConfiguration() const override {
    return kAppBarOrientationCubeAndUndoRedo;
  }
  ModelCore::ScaleToolMode ScaleToolMode() const { return _currentScaleMode; }
  // Passes a new mode to the tool and both menus and remembers it; the current one does nothing.
  void SetScaleToolMode(ModelCore::ScaleToolMode value);
  // The flyout of both menus' mode button; a new one per request.
  std::shared_ptr<Overlay::NewSideMenu::Flyouts::ModeSelectionSideMenuFlyoutViewModel> CreateModeSelectionVM();

protected:
  void OnBeginTool() override;
  void OnEndTool() override;

private:
  void UpdateImageConfiguration();
  void OnScaleToolStateChanged(ModelCore::MTScaleToolState state, ModelCore::ModalToolActionFlags availableActions);
  void OnConfirmMenuButtonClicked(ModelCore::ModalToolActionFlags action) override;

  std::shared_ptr<ModelCore::IMTScaleToolController> _toolController;
  ModelCore::ScaleToolMode _currentScaleMode = ModelCore::ScaleToolMode::Uniform;
  ConfirmMenus _menus;
  Subscription _stateChanged;
};

}  // namespace Korvane::ToolControllers
