#pragma once

#include <cstdint>
#include <memory>

#include "AppLogic/ToolControllers/ConfirmMenus.h"
#include "AppLogic/ToolControllers/ToolControllerBase.h"
#include "ModelCore/IMTToolControllers.h"

namespace Korvane::ToolControllers {

// Align: a part, a face it leaves from and one it arrives at, then fine tuning. Always the main tool;
// the model tree follows its states.
class AlignToolController : public ToolControllerBase {
public:
  struct Instructions {
    static constexpr std::int32_t kPartSelection = 0;
    static constexpr std::int32_t kDepartureSelection = 1;
    static constexpr std::int32_t kArrivalSelection = 2;
    static constexpr std::int32_t kReorientBody = 3;
  };

  AlignToolController(std::shared_ptr<ModelCore::IMTAlignToolController> toolController,
                      std::shared_ptr<ModelCore::IMTCommandStore> commandStore,
                      std::weak_ptr<ToolControllers::ToolHandler> toolHandler);

  std::optional<Overlay::OverlayUIConfiguration> UIConfiguration() const override { return kAppBarOrientationCubeAndUndoRedo; }

protected:
  void OnBeginTool() override;
  void OnEndTool() override;

private:
  void OnAlignToolStateChanged(ModelCore::MTAlignToolState state, ModelCore::ModalToolActionFlags availableActions);
  void OnConfirmMenuButtonClicked(ModelCore::ModalToolActionFlags action) override;

  std::shared_ptr<ModelCore::IMTAlignToolController> _toolController;
  ConfirmMenus _menus;
  Subscription _stateChanged;
};

}  // namespace Korvane::ToolControllers
