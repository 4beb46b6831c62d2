#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <variant>

#include "AppLogic/Overlay/IPopoverViewModel.h"
#include "AppLogic/Helpers/ConfirmMenuSwitchText.h"
#include "AppLogic/Overlay/SideMenus/SideMenuViewModel.h"
#include "Core/Event.h"
#include "ModelCore/IMTImportToolControllers.h"
#include "ModelCore/IMTToolControllers.h"
#include "ModelCore/SubtractKeepOriginalsStrategy.h"

namespace Korvane::Overlay::SideMenus {

// One button of a confirm menu; the flags' single values.
using ModalToolAction = ModelCore::ModalToolActionFlags;

// The mode a tool shows on its confirm menu's mode button.
using ToolModeValue =
    std::variant<ModelCore::OffsetToolMode, ModelCore::ScaleToolMode, ModelCore::FilletChamferToolSubtype,
                 ModelCore::ProjectToolResultType, ModelCore::SubtractKeepOriginalsStrategy,
                 ModelCore::ConstructionGeometryToolType, ModelCore::PatternMode, ModelCore::MeasureMode>;

// The classic confirm menu of a modal tool: the tool keeps AvailableActions in step with its
// native state and answers ButtonClicked and SwitchToggled.
class ConfirmMenuViewModel : public SideMenuViewModel {
public:
  using CreateToolModeSelection = std::function<std::shared_ptr<IPopoverViewModel>()>;

  ConfirmMenuViewModel() = default;
  ConfirmMenuViewModel(ToolModeValue toolMode, CreateToolModeSelection createToolModeSelectionAction);

  ModelCore::ModalToolActionFlags AvailableActions() const { return _availableActions; }
  void SetAvailableActions(ModelCore::ModalToolActionFlags value);

  const std::optional<ToolModeValue>& ToolMode() const { return _toolMode; }
  // None hides the mode button.
  void SetToolMode(std::optional<ToolModeValue> value) { SetProperty(_toolMode, std::move(value), "ToolMode"); }
  const CreateToolModeSelection& CreateToolModeSelectionAction() const { return _createToolModeSelectionAction; }

  const Helpers::ConfirmMenuSwitchText& SwitchText() const { return _switchText; }
  void SetSwitchText(Helpers::ConfirmMenuSwitchText value) { SetProperty(_switchText, std::move(value), "SwitchText"); }
  bool SwitchState() const { return _switchState; }
  void SetSwitchState(bool value);

  // Leaves a breadcrumb and raises ButtonClicked, whatever the tool offers now.
  void PerformAction(ModalToolAction action);

  // Return performs Done or Next and Escape Cancel, when exactly one of the key's actions is offered.
  void ReturnPressed() override;
  void EscapePressed() override;

  Event<ModalToolAction> ButtonClicked;
  Event<> AvailableActionsChanged;
  Event<bool> SwitchToggled;

private:
  ModelCore::ModalToolActionFlags _availableActions = ModelCore::ModalToolActionFlags::None;
  std::optional<ToolModeValue> _toolMode;
  CreateToolModeSelection _createToolModeSelectionAction;
  Helpers::ConfirmMenuSwitchText _switchText;
  bool _switchState = false;
};

}  // namespace Korvane::Overlay::SideMenus
