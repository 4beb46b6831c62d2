#pragma once

#include <memory>

#include "AppLogic/ToolControllers/ConfirmMenus.h"
#include "AppLogic/ToolControllers/ToolControllerBase.h"
#include "ModelCore/IMTToolControllers.h"

namespace Korvane::ToolControllers {

// The sketch's symmetry constraint: an axis picked. Its menus offer Cancel only; the tool ends when
// the component says the constraint is made.
class SymmetryToolController : public ToolControllerBase {
public:
  SymmetryToolController(std::shared_ptr<ModelCore::IMTSymmetryToolController> toolController,
                         std::shared_ptr<ModelCore::IMTCommandStore> commandStore,
                         std::weak_ptr<ToolControllers::ToolHandler> toolHandler);

  std::optional<Overlay::OverlayUIConfiguration> UIConfiguration() const override { return kAppBarAndOrientationCube; }

protected:
  void OnBeginTool() override;
  void OnEndTool() override;

private:
  void OnSymmetryToolFinished();
  void OnConfirmMenuButtonClicked(ModelCore::ModalToolActionFlags action) override;

  std::shared_ptr<ModelCore::IMTSymmetryToolController> _toolController;
  ConfirmMenus _menus;
  Subscription _finished;
};

}  // namespace Korvane::ToolControllers
