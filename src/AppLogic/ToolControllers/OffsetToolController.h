#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "AppLogic/Overlay/NewSideMenu/Flyouts/ModeSelectionSideMenuFlyoutViewModel.h"
#include "AppLogic/ToolControllers/ConfirmMenus.h"
#include "AppLogic/ToolControllers/ToolControllerBase.h"
#include "ModelCore/IMTToolControllers.h"

namespace Korvane::ToolControllers {

// Edge offset: an edge, or the loop it belongs to, moved across its face. Modal on bodies, the mode
// is on both confirm menus' mode button; the tool may change it too. Either way it reaches the tool
// and is remembered by the component. On sketches it has no menus.
class OffsetToolController : public ToolControllerBase {
public:
  struct Instructions {
    static constexpr std::int32_t kSelectEdgeOrFace = 0;
    static constexpr std::int32_t kOffsetLoop = 1;
    static constexpr std::int32_t kOffsetEdge = 2;
  };

  OffsetToolController(std::shared_ptr<ModelCore::IMTOffsetToolController> toolController,
                       std::shared_ptr<ModelCore::IMTCommandStore> commandStore,
                       std::weak_ptr<ToolControllers::ToolHandler> toolHandler, ModelCore::ToolModality modality,
                       ModelCore::OffsetToolControllerKind offsetToolKind, ModelCore::OffsetToolMode mode);

  // Read from and written to the component's store on every access.
  static ModelCore::OffsetToolMode RecentMode();
  static void SetRecentMode(ModelCore::OffsetToolMode mode);
  // The mode's caption; std::out_of_range for a value that is no mode.
  static std::string ToString(ModelCore::OffsetToolMode mode);

  std::optional<Overlay::OverlayUIConfiguration> UIConfiguration() const override {
    return _offsetToolKind == ModelCore::OffsetToolControllerKind::Full ? Overlay::OverlayUIConfiguration::AllVisible
                                                                        : kAppBarOrientationCubeAndUndoRedo;
  }
  ModelCore::OffsetToolMode OffsetToolMode() const { return _currentOffsetMode; }
  // Passes a new mode to the tool and both menus and remembers it; the current one does nothing.
  void SetOffsetToolMode(ModelCore::OffsetToolMode value);
  // The flyout of both menus' mode button; a new one per request.
  std::shared_ptr<Overlay::NewSideMenu::Flyouts::ModeSelectionSideMenuFlyoutViewModel> CreateModeSelectionVM();

protected:
  void OnBeginTool() override;
  void OnEndTool() override;

private:
  void UpdateOffsetToolHint(ModelCore::OffsetToolMode mode);
  void UpdateImageConfiguration();
  void OnOffsetToolStateChanged(ModelCore::MTOffsetToolState state, ModelCore::ModalToolActionFlags availableActions);
  void OnConfirmMenuButtonClicked(ModelCore::ModalToolActionFlags action) override;

  std::shared_ptr<ModelCore::IMTOffsetToolController> _toolController;
  ModelCore::OffsetToolControllerKind _offsetToolKind;
  ModelCore::OffsetToolMode _currentOffsetMode = ModelCore::OffsetToolMode::Single;
  // Empty until the first state: a mode change before it leaves the hint alone.
  std::optional<bool> _hasSelection;
  ConfirmMenus _menus;
  Subscription _stateChanged;
};

// The tool type of each kind.
struct OffsetToolConverter {
  static ToolType ToTool(ModelCore::OffsetToolControllerKind kind) {
    return kind == ModelCore::OffsetToolControllerKind::Sketch ? ToolType::OffsetFromSketch : ToolType::OffsetFromTools;
  }
};

}  // namespace Korvane::ToolControllers
