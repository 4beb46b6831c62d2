#pragma once

#include <cstdint>
#include <memory>

#include "AppLogic/ToolControllers/ConfirmMenus.h"
#include "AppLogic/ToolControllers/ToolControllerBase.h"
#include "ModelCore/IMTToolControllers.h"

namespace Korvane::ToolControllers {

// Extrude: faces picked, then pulled out. Modal, its menus and hint follow the tool's phase; beside
// another tool it shows the parameters line only and does not follow the tool.
class ExtrudeToolController : public ToolControllerBase {
public:
  struct Instructions {
    static constexpr std::int32_t kSelectFace = 0;
    static constexpr std::int32_t kSetParams = 1;
  };

  ExtrudeToolController(std::shared_ptr<ModelCore::IMTExtrudeToolController> toolController,
                        std::shared_ptr<ModelCore::IMTCommandStore> commandStore,
                        std::weak_ptr<ToolControllers::ToolHandler> toolHandler, ModelCore::ToolModality modality);

  std::optional<Overlay::OverlayUIConfiguration> UIConfiguration() const override { return kAppBarAndOrientationCube; }

protected:
  void OnBeginTool() override;
  void OnEndTool() override;

private:
  void OnExtrudeToolStateChanged(ModelCore::MTExtrudeToolState state, ModelCore::ModalToolActionFlags availableActions);
  void OnConfirmMenuButtonClicked(ModelCore::ModalToolActionFlags action) override;

  std::shared_ptr<ModelCore::IMTExtrudeToolController> _toolController;
  ConfirmMenus _menus;
  Subscription _stateChanged;
};

}  // namespace Korvane::ToolControllers
