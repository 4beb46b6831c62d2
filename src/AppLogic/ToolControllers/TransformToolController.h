#pragma once

#include <cstdint>
#include <memory>

#include "AppLogic/Layout/INonModalManager.h"
#include "AppLogic/NonModals/CheckBoxWithTextViewModel.h"
#include "AppLogic/ToolControllers/ConfirmMenus.h"
#include "AppLogic/ToolControllers/ToolControllerBase.h"
#include "ModelCore/IMTToolControllers.h"

namespace Korvane::ToolControllers {

// Transform: the selection moved and turned with arrows and rings. Modal on bodies, it has both
// confirm menus and an auto-orientation option, on at every start: the new side menu's switch, or
// with the classic menu a check box in a floating panel while the tool runs. On sketches, or beside
// another tool, it shows the dragging line only.
class TransformToolController : public ToolControllerBase {
public:
  struct Instructions {
    static constexpr std::int32_t kSelectShapes = 0;
    static constexpr std::int32_t kDragArrows = 1;
  };

  TransformToolController(std::shared_ptr<ModelCore::IMTTransformToolController> toolController,
                          std::shared_ptr<ModelCore::IMTCommandStore> commandStore,
                          std::weak_ptr<Layout::INonModalManager> nonModalManager,
                          std::weak_ptr<ToolControllers::ToolHandler> toolHandler, ModelCore::ToolModality modality,
                          ModelCore::TransformToolMode transformToolMode);

  std::optional<Overlay::OverlayUIConfiguration> UIConfiguration() const override {
    return _transformToolMode == ModelCore::TransformToolMode::Full ? Overlay::OverlayUIConfiguration::AllVisible
                                                                    : kAppBarOrientationCubeAndUndoRedo;
  }
  const std::shared_ptr<NonModals::CheckBoxWithTextViewModel>& OrientationCheckBox() const {
    return _orientationCheckBoxVM;
  }

protected:
  void OnBeginTool() override;
  void OnEndTool() override;

private:
  bool HasMenus() const;
  void OnTransformToolMenuSwitchToggled(bool shouldAutoAlign);
  void OnCheckedChanged(bool isChecked);
  void OnTransformToolStateChanged(bool hasSelection, ModelCore::ModalToolActionFlags availableActions);
  void OnConfirmMenuButtonClicked(ModelCore::ModalToolActionFlags action) override;

  std::shared_ptr<ModelCore::IMTTransformToolController> _toolController;
  std::weak_ptr<Layout::INonModalManager> _nonModalManager;
  std::shared_ptr<NonModals::CheckBoxWithTextViewModel> _orientationCheckBoxVM;
  ModelCore::TransformToolMode _transformToolMode;
  ConfirmMenus _menus;
  Subscription _checkedChanged;
  Subscription _stateChanged;
};

}  // namespace Korvane::ToolControllers
