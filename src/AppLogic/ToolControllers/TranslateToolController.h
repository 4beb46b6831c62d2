#pragma once

#include <cstdint>
#include <memory>
#include <optional>

#include "AppLogic/Layout/INonModalManager.h"
#include "AppLogic/NonModals/CheckBoxWithTextViewModel.h"
#include "AppLogic/ToolControllers/ConfirmMenus.h"
#include "AppLogic/ToolControllers/ToolControllerBase.h"
#include "ModelCore/IMTToolControllers.h"

namespace Korvane::ToolControllers {

// Translate: sketches or bodies moved from a start point to an end point, optionally as a copy (off
// at every start). The new side menu's switch tells the tool at once; with the classic menu a check
// box in a floating panel, shown once the last phase is reached, is passed on Done. Each Done is
// reported to usage analytics; the model tree follows its states.
class TranslateToolController : public ToolControllerBase {
public:
  struct Instructions {
    static constexpr std::int32_t kSelectSketchesOrBodies = 0;
    static constexpr std::int32_t kSelectStartAndEndPoint = 1;
  };

  TranslateToolController(std::shared_ptr<ModelCore::IMTTranslateToolController> toolController,
                          std::shared_ptr<ModelCore::IMTCommandStore> commandStore,
                          std::weak_ptr<Layout::INonModalManager> nonModalManager,
                          std::weak_ptr<ToolControllers::ToolHandler> toolHandler, ModelCore::ToolModality modality);

  std::optional<Overlay::OverlayUIConfiguration> UIConfiguration() const override { return kAppBarAndOrientationCube; }
  const std::shared_ptr<NonModals::CheckBoxWithTextViewModel>& CopyCheckBox() const { return _copyCheckBoxVM; }

protected:
  void OnBeginTool() override;
  void OnEndTool() override;

private:
  void OnTranslateToolMenuSwitchToggled(bool shouldCopy);
  void OnTranslateToolStateChanged(ModelCore::MTTranslateToolState state,
                                   ModelCore::ModalToolActionFlags availableActions);
  void OnConfirmMenuButtonClicked(ModelCore::ModalToolActionFlags action) override;

  std::shared_ptr<NonModals::CheckBoxWithTextViewModel> _copyCheckBoxVM;
  std::shared_ptr<ModelCore::IMTTranslateToolController> _toolController;
  std::weak_ptr<Layout::INonModalManager> _nonModalManager;
  std::optional<ModelCore::TranslateToolPhase> _toolPhase;
  ConfirmMenus _menus;
  Subscription _stateChanged;
};

}  // namespace Korvane::ToolControllers
