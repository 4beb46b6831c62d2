/*
 * Declares the controller that turns the sweep component's phases into hints and menu clicks into
 * steps of the component. State and end come through one event, so the handler for state changes
 * is also the one that finishes the run.
 */
#pragma once

#include <cstdint>
#include <memory>

#include "AppLogic/ToolControllers/ConfirmMenus.h"
#include "AppLogic/ToolControllers/ToolControllerBase.h"
#include "ModelCore/IMTToolControllers.h"

namespace Korvane::ToolControllers {

// Sweep: a profile, then the spine it runs along. Done only advances the tool; it ends when the tool
// reports it has finished.
class SweepToolController : public ToolControllerBase {
public:
  // Positions in the hint's list of texts; three phases map onto these two.
  struct Instructions {
    static constexpr std::int32_t kSelectFaceToSweep = 0;
    static constexpr std::int32_t kSelectSpine = 1;
  };

  SweepToolController(std::shared_ptr<ModelCore::IMTSweepToolController> toolController,
                      std::shared_ptr<ModelCore::IMTCommandStore> commandStore,
                      std::weak_ptr<ToolControllers::ToolHandler> toolHandler, ModelCore::ToolModality modality);

  std::optional<Overlay::OverlayUIConfiguration> UIConfiguration() const override { return kAppBarAndOrientationCube; }

protected:
  void OnBeginTool() override;
  void OnEndTool() override;

private:
  void OnSweepToolStateChanged(ModelCore::MTSweepToolState state, ModelCore::ModalToolActionFlags availableActions);
  void OnConfirmMenuButtonClicked(ModelCore::ModalToolActionFlags action) override;

  std::shared_ptr<ModelCore::IMTSweepToolController> _toolController;
  ConfirmMenus _menus;
  // Held in both modalities from OnBeginTool until OnEndTool resets it.
  Subscription _stateChanged;
};

}  // namespace Korvane::ToolControllers
