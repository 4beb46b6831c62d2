#pragma once

#include <cstdint>
#include <memory>

#include "AppLogic/ToolControllers/ConfirmMenus.h"
#include "AppLogic/ToolControllers/ToolControllerBase.h"
#include "ModelCore/IMTToolControllers.h"

namespace Korvane::ToolControllers {

// Revolve: faces and an axis picked, then the angle set. Its hint says what is still to pick; it follows
// the tool in either slot, with confirm menus only as main tool.
class RevolveToolController : public ToolControllerBase {
public:
  struct Instructions {
    static constexpr std::int32_t kSelectFacesAndAxis = 0;
    static constexpr std::int32_t kSelectFaces = 1;
    static constexpr std::int32_t kSelectAxis = 2;
    static constexpr std::int32_t kAdjustParameters = 3;
  };

  RevolveToolController(std::shared_ptr<ModelCore::IMTRevolveToolController> toolController,
                        std::shared_ptr<ModelCore::IMTCommandStore> commandStore,
                        std::weak_ptr<ToolControllers::ToolHandler> toolHandler, ModelCore::ToolModality modality);

  std::optional<Overlay::OverlayUIConfiguration> UIConfiguration() const override { return kAppBarAndOrientationCube; }

protected:
  void OnBeginTool() override;
  void OnEndTool() override;

private:
  void OnRevolveToolStateChanged(ModelCore::MTRevolveToolState state, ModelCore::ModalToolActionFlags availableActions);
  void OnConfirmMenuButtonClicked(ModelCore::ModalToolActionFlags action) override;

  std::shared_ptr<ModelCore::IMTRevolveToolController> _toolController;
  ConfirmMenus _menus;
  Subscription _stateChanged;
};

}  // namespace Korvane::ToolControllers
