#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "AppLogic/Overlay/NewSideMenu/Flyouts/ModeSelectionSideMenuFlyoutViewModel.h"
#include "AppLogic/ToolControllers/ConfirmMenus.h"
#include "AppLogic/ToolControllers/ToolControllerBase.h"
#include "ModelCore/IMTToolControllers.h"

namespace Korvane::ToolControllers {

// Pattern: copies of the selection in a row or round an axis. Modal on bodies, the mode is on both
// confirm menus' mode button; it is passed to the tool and remembered by the component. On
// sketches it has no menus. The hint follows the phase in the mode's wording; the model tree
// follows its states.
class PatternToolController : public ToolControllerBase {
public:
  struct Instructions {
    static constexpr std::int32_t kSelectBodiesOrSketches = 0;
    static constexpr std::int32_t kSelectSketches = 1;
    static constexpr std::int32_t kSetPatternOptionsInitial = 2;
    static constexpr std::int32_t kSetPatternOptions = 3;
  };

  // A circular start tells the tool at once.
  PatternToolController(std::shared_ptr<ModelCore::IMTPatternToolController> toolController,
                        std::shared_ptr<ModelCore::IMTCommandStore> commandStore,
                        std::weak_ptr<ToolControllers::ToolHandler> toolHandler,
                        ModelCore::PatternToolControllerKind kind, ModelCore::ToolModality modality,
                        ModelCore::PatternMode mode);

  // Read from and written to the component's store on every access.
  static ModelCore::PatternMode RecentMode();
  static void SetRecentMode(ModelCore::PatternMode mode);
  // The mode's caption; std::out_of_range for a value that is no mode.
  static std::string ToString(ModelCore::PatternMode mode);

  std::optional<Overlay::OverlayUIConfiguration> UIConfiguration() const override {
    return kAppBarOrientationCubeAndUndoRedo;
  }
  ModelCore::PatternMode PatternToolMode() const { return _currentPatternMode; }
  // Passes a new mode to the tool and both menus and remembers it; the current one does nothing.
  void SetPatternToolMode(ModelCore::PatternMode value);
  // The flyout of both menus' mode button; a new one per request.
  std::shared_ptr<Overlay::NewSideMenu::Flyouts::ModeSelectionSideMenuFlyoutViewModel> CreateModeSelectionVM();

protected:
  void OnBeginTool() override;
  void OnEndTool() override;

private:
  bool HasMenus() const;
  void UpdateImageConfiguration();
  std::int32_t GetInstructionIndex(const ModelCore::MTPatternToolState& state) const;
  void OnPatternToolStateChanged(ModelCore::MTPatternToolState state, ModelCore::ModalToolActionFlags availableActions);
  void OnConfirmMenuButtonClicked(ModelCore::ModalToolActionFlags action) override;

  std::shared_ptr<ModelCore::IMTPatternToolController> _toolController;
  ModelCore::PatternToolControllerKind _patternToolKind;
  ModelCore::PatternMode _currentPatternMode = ModelCore::PatternMode::Linear;
  ConfirmMenus _menus;
  Subscription _stateChanged;
};

// The tool type of each kind.
struct PatternToolConverter {
  static ToolType ToTool(ModelCore::PatternToolControllerKind kind) {
    return kind == ModelCore::PatternToolControllerKind::Sketch ? ToolType::PatternFromSketch
                                                                : ToolType::PatternFromTools;
  }
};

}  // namespace Korvane::ToolControllers
