/*
 * Supplies the behaviour of the classic menus' button descriptors: texts, notifications, mode
 * choice and the template kind for each. A button with a secondary function listens to its menu
 * and announces its mode information again when the menu's mode property changes. Choosing a mode,
 * from the button itself or from one of the mode buttons it builds for the More flyout, goes
 * through one helper that sets the mode on the menu and then runs the click. The confirm-menu
 * texts depend on which enumeration the boxed mode holds.
 */
#include "AppLogic/Overlay/SideMenus/ButtonInfo.h"

#include <stdexcept>

#include "AppLogic/Overlay/NewSideMenu/Flyouts/ModeSelectionSideMenuFlyoutViewModel.h"
#include "ModelCore/Localization.h"
#include "ModelCore/SubtractKeepOriginalsStrategy.h"

namespace Korvane::Overlay::SideMenus {

using Foundation::BoxedEnum;

namespace {
std::string Localized(const char* key) { return ModelCore::Localization::LocalizedString(key); }
std::out_of_range UnknownToolMode() { return std::out_of_range("Unknown tool mode (Parameter 'toolMode')"); }

// Sets the mode on a menu that takes modes, then runs the button's click.
void SetModeAndClick(SideMenuViewModel& menu, const BoxedEnum& mode, const std::function<void()>& click) {
  // The mode is set before the click so that the click already finds it on the menu. A menu that
  // takes no modes fails the cast and just gets the click.
  if (auto* withModes = dynamic_cast<ISideMenuWithSecondaryFunctionButtons*>(&menu)) withModes->TryToSetToolMode(mode);
  // Calling an empty std::function throws, and a button may have no click callback.
  if (click) click();
}
}  // namespace

void ButtonInfo::SetIsRightToLeft(bool value) {
  // Layout and alignment are computed from this flag and have no setters of their own, so their
  // changes must be announced here. An unchanged value announces nothing.
  if (!SetProperty(_isRightToLeft, value, "IsRightToLeft")) return;
  OnPropertyChanged("ButtonLayout");
  OnPropertyChanged("ButtonHorizontalAlignment");
}

ButtonInfoWithSecondaryFunction::ButtonInfoWithSecondaryFunction(BoxedEnum tag, LayoutBehaviorType layoutBehavior,
                                                                 std::shared_ptr<ToolInformation> toolInformation)
    : ButtonInfo(tag, layoutBehavior, std::move(toolInformation)) {
  // The button runs this from its menu, which outlives it.
  _modeClickCallback = [this](SideMenuViewModel& viewModel, const BoxedEnum& mode) {
    // ClickCallback is read when the mode is chosen, so one assigned after construction is still
    // used. AllToolModesInformation differs: its buttons keep a copy.
    SetModeAndClick(viewModel, mode, ClickCallback);
  };
}

void ButtonInfoWithSecondaryFunction::SetViewModel(std::shared_ptr<SideMenuViewModel> value) {
  // Dropping the old subscription first keeps the replaced menu from notifying this button, also
  // when the new menu is null.
  _viewModelChanged.Reset();
  _viewModel = std::move(value);
  if (!_viewModel) return;
  // ModeEnumPropertyName is compared at each notification, so it may be set after the menu. While
  // it doesn't match the menu's property name, mode changes go unannounced here.
  _viewModelChanged = _viewModel->PropertyChanged.Subscribe([this](const std::string& name) {
    if (name == ModeEnumPropertyName) OnPropertyChanged("ToolModeInformation");
  });
}

std::shared_ptr<ToolModeInformation> ButtonInfoWithSecondaryFunction::GetToolModeInformation() const {
  // Calling either getter while empty would throw, so a button that is only partly set up answers
  // null.
  if (!_viewModel || !CurrentModeGetter || !ToolModeInformationGetter) return nullptr;
  return ToolModeInformationGetter(CurrentModeGetter(*_viewModel));
}

std::vector<std::shared_ptr<ModeButtonInfo>> ButtonInfoWithSecondaryFunction::AllToolModesInformation() const {
  std::vector<std::shared_ptr<ModeButtonInfo>> buttons;
  if (!_viewModel || !CurrentModeGetter || !ToolModeInformationGetter) return buttons;
  using NewSideMenu::Flyouts::ModeSelectionSideMenuFlyoutViewModel;
  using NewSideMenu::Flyouts::ModeViewModel;
  // A temporary flyout, used only to list the modes that go with the current one; it is gone when
  // the method returns, so the buttons take copies of the mode values.
  const ModeSelectionSideMenuFlyoutViewModel flyout(CurrentModeGetter(*_viewModel), ModeViewModel::ModeType::Tool);
  // The mode buttons may outlive this button: they hold its menu weakly and its click as it is now.
  const std::weak_ptr<SideMenuViewModel> weakMenu = _viewModel;
  for (const auto& group : flyout.ModeGroups())
    for (const auto& mode : group->SelectableModes())
      buttons.push_back(std::make_shared<ModeButtonInfo>(
          ToolModeInformationGetter(mode->Mode()), [weakMenu, click = ClickCallback, value = mode->Mode()] {
            // Once the menu is gone the button does nothing at all: the click is skipped along
            // with the mode.
            if (auto menu = weakMenu.lock()) SetModeAndClick(*menu, value, click);
          }));
  return buttons;
}

std::optional<std::string> ConfirmMenuButtonInfoWithToolMode::GetToolModeText(const std::optional<BoxedEnum>& mode) {
  if (!mode) return std::nullopt;
  // A box holds a value of one enumeration, so at most one of these tests succeeds and their order
  // doesn't matter.
  if (mode->Is<ModelCore::OffsetToolMode>() || mode->Is<ModelCore::ScaleToolMode>() ||
      mode->Is<ModelCore::FilletChamferToolSubtype>() || mode->Is<ModelCore::ConstructionGeometryToolType>() ||
      mode->Is<ModelCore::PatternMode>() || mode->Is<ModelCore::MeasureMode>())
    return Localized("Tools.General.type") + ": " + ToolModeInformation::GetText(*mode);
  if (mode->Is<ModelCore::ProjectToolResultType>()) return ToolModeInformation::GetText(*mode);
  if (mode->Is<ModelCore::SubtractKeepOriginalsStrategy>()) return Localized("Tools.Subtract.keepOriginals");
  // A new mode enumeration must be added both here and in GetToolModeSecondaryText, since each
  // throws for one it doesn't list.
  throw UnknownToolMode();
}

std::optional<std::string> ConfirmMenuButtonInfoWithToolMode::GetToolModeSecondaryText(const std::optional<BoxedEnum>& mode) {
  if (!mode) return std::nullopt;
  if (mode->Is<ModelCore::SubtractKeepOriginalsStrategy>()) return ToolModeInformation::GetModeInfo(*mode)->ShortText();
  // These modes are listed, though they have no secondary text, so that they answer none and don't
  // reach the throw below.
  if (mode->Is<ModelCore::OffsetToolMode>() || mode->Is<ModelCore::ScaleToolMode>() ||
      mode->Is<ModelCore::FilletChamferToolSubtype>() || mode->Is<ModelCore::ConstructionGeometryToolType>() ||
      mode->Is<ModelCore::PatternMode>() || mode->Is<ModelCore::MeasureMode>() ||
      mode->Is<ModelCore::ProjectToolResultType>())
    return std::nullopt;
  throw UnknownToolMode();
}

std::optional<std::string> ConfirmMenuButtonInfoWithToggleSwitch::GetText(bool state) const {
  // ViewModel is assigned after construction, so the caption may be asked for before there is a
  // menu.
  if (!ViewModel) return std::nullopt;
  return state ? ViewModel->SwitchText().TextOn : ViewModel->SwitchText().TextOff;
}

std::string ButtonInfoGroup::GroupIdLabel() const {
  switch (_groupID) {
    case MoreFlyoutGroup::Add: return Localized("Menubar.add");
    case MoreFlyoutGroup::Default: return {};
    case MoreFlyoutGroup::Tools: return Localized("Menubar.tools");
    case MoreFlyoutGroup::Transform: return Localized("Menubar.transform");
    case MoreFlyoutGroup::Constraints: return Localized("Menubar.Sketch.constraints.Win");
  }
  // Reached only by a value without a case above: an unlisted group numbered 42 would be titled
  // "42".
  return std::to_string(static_cast<std::int32_t>(_groupID));
}

// The most specific kind first: the confirm-menu buttons and the switch and mode buttons are
// buttons too.
ButtonInfoTemplate ButtonInfoDataTemplateSelector::SelectTemplate(const IMenuItemInfo* item) {
  // A null item fails every cast and ends at Default.
  if (dynamic_cast<const ButtonInfoWithSecondaryFunction*>(item)) return ButtonInfoTemplate::ButtonWithSecondaryFunction;
  if (dynamic_cast<const ConfirmMenuNormalButtonInfo*>(item)) return ButtonInfoTemplate::ConfirmMenuNormal;
  if (dynamic_cast<const ConfirmMenuButtonInfoWithToggleSwitch*>(item))
    return ButtonInfoTemplate::ConfirmMenuButtonWithToggleSwitch;
  if (dynamic_cast<const ConfirmMenuButtonInfoWithToolMode*>(item))
    return ButtonInfoTemplate::ConfirmMenuButtonWithModeSelection;
  if (dynamic_cast<const ButtonInfoWithToggleSwitch*>(item)) return ButtonInfoTemplate::ButtonWithToggleSwitch;
  if (dynamic_cast<const ButtonInfoForMode*>(item)) return ButtonInfoTemplate::ModeButton;
  // This test must stay after the other button kinds, as it matches every class derived from
  // ButtonInfo; a switch button tested here first would be shown as a normal one.
  if (dynamic_cast<const ButtonInfo*>(item)) return ButtonInfoTemplate::NormalButton;
  if (dynamic_cast<const SeparatorInfo*>(item)) return ButtonInfoTemplate::Separator;
  return ButtonInfoTemplate::Default;
}

// The three kinds derive separately from ButtonInfo, so here the order of tests is free. Null and
// other items, plain buttons included, give Default.
ConfirmMenuButtonInfoTemplate ConfirmMenuButtonInfoDataTemplateSelector::SelectTemplate(const IMenuItemInfo* item) {
  if (dynamic_cast<const ConfirmMenuNormalButtonInfo*>(item)) return ConfirmMenuButtonInfoTemplate::NormalButton;
  if (dynamic_cast<const ConfirmMenuButtonInfoWithToolMode*>(item)) return ConfirmMenuButtonInfoTemplate::ModeButton;
  if (dynamic_cast<const ConfirmMenuButtonInfoWithToggleSwitch*>(item)) return ConfirmMenuButtonInfoTemplate::ToggleButton;
  return ConfirmMenuButtonInfoTemplate::Default;
}

}  // namespace Korvane::Overlay::SideMenus
