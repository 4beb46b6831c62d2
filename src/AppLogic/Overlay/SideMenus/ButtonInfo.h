#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <typeinfo>
#include <vector>

#include "AppLogic/Foundation/BindableBase.h"
#include "AppLogic/Foundation/BoxedEnum.h"
#include "AppLogic/Foundation/UIAutomationTestId.h"
#include "AppLogic/Helpers/ToolInformation.h"
#include "AppLogic/Overlay/SideMenus/ConfirmMenuViewModel.h"
#include "AppLogic/Helpers/MenuButtonTypes.h"
#include "AppLogic/Overlay/SideMenus/SideMenuViewModel.h"
#include "AppLogic/UI.Controls/KorvaButtonRules.h"
#include "AppLogic/UI.Controls/PanelLayout.h"
#include "Core/Event.h"

// The classic button menus hold one descriptor a button, separator or More-flyout group; their
// views turn each into a control by the template kind the selectors answer.
namespace Korvane::Overlay::SideMenus {

using Helpers::ToolInformation;
using Helpers::ToolModeInformation;
using UI::Controls::EnumButtonLayout;
using UI::Controls::EnumSelectionType;
using UI::Controls::Selection;

// Whether the menu may move an item into its More flyout.
enum class LayoutBehaviorType : std::int32_t { Automatic = 0, PermanentlyInMoreMenu = 1, PermanentlyVisible = 2 };

// What a menu lays out: its place, whether it may overflow, and its More-flyout group.
class IMenuItemInfo {
public:
  virtual ~IMenuItemInfo() = default;
  virtual std::int32_t Order() const = 0;
  virtual LayoutBehaviorType LayoutBehavior() const = 0;
  virtual MoreFlyoutGroup Group() const = 0;
};

// One classic menu button: its identity (a member of the menu's button enumeration, whose value is
// its place), what it shows and what the menu runs when it is clicked or deselected.
class ButtonInfo : public Foundation::BindableBase, public IMenuItemInfo {
public:
  ButtonInfo(Foundation::BoxedEnum tag, LayoutBehaviorType layoutBehavior,
             std::shared_ptr<ToolInformation> toolInformation = nullptr)
      : _tag(tag), _layoutBehavior(layoutBehavior), _toolInformation(std::move(toolInformation)) {}

  const Foundation::BoxedEnum& Tag() const { return _tag; }
  std::int32_t Order() const override { return static_cast<std::int32_t>(_tag.Number()); }
  LayoutBehaviorType LayoutBehavior() const override { return _layoutBehavior; }
  void SetLayoutBehavior(LayoutBehaviorType value) { _layoutBehavior = value; }
  MoreFlyoutGroup Group() const override { return _group; }
  void SetGroup(MoreFlyoutGroup value) { _group = value; }

  const std::shared_ptr<ToolInformation>& GetToolInformation() const { return _toolInformation; }
  void SetToolInformation(std::shared_ptr<ToolInformation> value) {
    SetProperty(_toolInformation, std::move(value), "ToolInformation");
  }
  Selection SelectionState() const { return _selectionState; }
  void SetSelectionState(Selection value) { SetProperty(_selectionState, value, "SelectionState"); }
  bool IsEnabled() const { return _isEnabled; }
  void SetIsEnabled(bool value) { SetProperty(_isEnabled, value, "IsEnabled"); }
  EnumSelectionType SelectionType() const { return _selectionType; }
  void SetSelectionType(EnumSelectionType value) { _selectionType = value; }

  std::function<void()> ClickCallback;
  std::function<void()> DeselectCallback;
  std::optional<Foundation::UIAutomationTestId> AutomationPropertiesAutomationId;
  std::optional<Foundation::UIAutomationTestId> AutomationPropertiesName;

  bool IsRightToLeft() const { return _isRightToLeft; }
  void SetIsRightToLeft(bool value);
  EnumButtonLayout ButtonLayout() const {
    return _isRightToLeft ? EnumButtonLayout::ButtonRightTextLeft : EnumButtonLayout::ButtonLeftTextRight;
  }
  UI::Controls::PanelLayout::HorizontalAlignment ButtonHorizontalAlignment() const {
    return _isRightToLeft ? UI::Controls::PanelLayout::HorizontalAlignment::Right
                          : UI::Controls::PanelLayout::HorizontalAlignment::Left;
  }

private:
  Foundation::BoxedEnum _tag;
  LayoutBehaviorType _layoutBehavior;
  MoreFlyoutGroup _group = MoreFlyoutGroup::Default;
  std::shared_ptr<ToolInformation> _toolInformation;
  Selection _selectionState = Selection::None;
  bool _isEnabled = true;
  EnumSelectionType _selectionType = EnumSelectionType::Normal;
  bool _isRightToLeft = false;
};

// A button that opens a mode of its menu.
class ButtonInfoForMode : public ButtonInfo {
public:
  using ButtonInfo::ButtonInfo;
};

// The state of a button's toggle switch.
class IToggleButtonViewModel : public Foundation::BindableBase {
public:
  bool IsToggleSwitched() const { return _isToggleSwitched; }
  void SetIsToggleSwitched(bool value) { SetProperty(_isToggleSwitched, value, "IsToggleSwitched"); }

private:
  bool _isToggleSwitched = false;
};

class ButtonInfoWithToggleSwitch : public ButtonInfo {
public:
  using ButtonInfo::ButtonInfo;
  std::shared_ptr<IToggleButtonViewModel> ToggleButtonViewModel;
};

// One mode of a tool offered in the More flyout.
class ModeButtonInfo {
public:
  ModeButtonInfo(std::shared_ptr<ToolModeInformation> toolModeInformation, std::function<void()> modeClickCallback)
      : ModeClickCallback(std::move(modeClickCallback)), _toolModeInformation(std::move(toolModeInformation)) {}
  const std::shared_ptr<ToolModeInformation>& GetToolModeInformation() const { return _toolModeInformation; }

  std::function<void()> ModeClickCallback;

private:
  std::shared_ptr<ToolModeInformation> _toolModeInformation;
};

// A button whose secondary action chooses its tool's mode; it shows the mode current in its menu.
class ButtonInfoWithSecondaryFunction : public ButtonInfo {
public:
  using ModeClick = std::function<void(SideMenuViewModel&, const Foundation::BoxedEnum&)>;

  ButtonInfoWithSecondaryFunction(Foundation::BoxedEnum tag, LayoutBehaviorType layoutBehavior,
                                  std::shared_ptr<ToolInformation> toolInformation = nullptr);

  const std::shared_ptr<SideMenuViewModel>& ViewModel() const { return _viewModel; }
  // The menu whose current mode is shown; the one replaced is no longer listened to.
  void SetViewModel(std::shared_ptr<SideMenuViewModel> value);

  // The menu's property holding the current mode.
  std::string ModeEnumPropertyName;
  std::function<Foundation::BoxedEnum(const SideMenuViewModel&)> CurrentModeGetter;
  std::function<const std::type_info&(const SideMenuViewModel&)> ModeEnumTypeGetter;
  std::function<std::shared_ptr<ToolModeInformation>(const Foundation::BoxedEnum&)> ToolModeInformationGetter;
  std::function<void()> SecondaryCallback;
  // Sets the mode on the menu, then runs the button's click.
  const ModeClick& ModeClickCallback() const { return _modeClickCallback; }

  // None until the menu and both getters are given.
  std::shared_ptr<ToolModeInformation> GetToolModeInformation() const;
  // One button a selectable mode of the current mode's enumeration, in the flyout's order; a new
  // list on every call.
  std::vector<std::shared_ptr<ModeButtonInfo>> AllToolModesInformation() const;

private:
  std::shared_ptr<SideMenuViewModel> _viewModel;
  Subscription _viewModelChanged;
  ModeClick _modeClickCallback;
};

// A plain button of a classic confirm menu.
class ConfirmMenuNormalButtonInfo : public ButtonInfo {
public:
  using ButtonInfo::ButtonInfo;
};

// The mode button of a classic confirm menu.
class ConfirmMenuButtonInfoWithToolMode : public ButtonInfo {
public:
  using ButtonInfo::ButtonInfo;
  std::shared_ptr<ConfirmMenuViewModel> ViewModel;

  // "Type: {mode}" for the typed tools, the mode alone for Project, Keep originals for Subtract;
  // none for no mode. Another enumeration throws std::out_of_range ("toolMode").
  static std::optional<std::string> GetToolModeText(const std::optional<Foundation::BoxedEnum>& mode);
  // The Subtract strategy's short text; none for the other known modes.
  static std::optional<std::string> GetToolModeSecondaryText(const std::optional<Foundation::BoxedEnum>& mode);
};

// The switch button of a classic confirm menu.
class ConfirmMenuButtonInfoWithToggleSwitch : public ButtonInfo {
public:
  using ButtonInfo::ButtonInfo;
  std::shared_ptr<ConfirmMenuViewModel> ViewModel;

  // The switch's caption in the state; none without a menu.
  std::optional<std::string> GetText(bool state) const;
};

// A line between buttons.
class SeparatorInfo : public IMenuItemInfo {
public:
  std::int32_t Order() const override { return _order; }
  void SetOrder(std::int32_t value) { _order = value; }
  LayoutBehaviorType LayoutBehavior() const override { return _layoutBehavior; }
  void SetLayoutBehavior(LayoutBehaviorType value) { _layoutBehavior = value; }
  MoreFlyoutGroup Group() const override { return _group; }
  void SetGroup(MoreFlyoutGroup value) { _group = value; }

private:
  std::int32_t _order = 0;
  LayoutBehaviorType _layoutBehavior = LayoutBehaviorType::Automatic;
  MoreFlyoutGroup _group = MoreFlyoutGroup::Add;
};

// One group of the More flyout, filled by its menu.
class ButtonInfoGroup {
public:
  explicit ButtonInfoGroup(MoreFlyoutGroup groupID) : _groupID(groupID) {}
  MoreFlyoutGroup GroupID() const { return _groupID; }
  std::vector<std::shared_ptr<IMenuItemInfo>>& Items() { return _items; }
  const std::vector<std::shared_ptr<IMenuItemInfo>>& Items() const { return _items; }
  // The group's title; the Default group has none.
  std::string GroupIdLabel() const;
  bool IsNonDefaultGroup() const { return _groupID != MoreFlyoutGroup::Default; }

private:
  MoreFlyoutGroup _groupID;
  std::vector<std::shared_ptr<IMenuItemInfo>> _items;
};

// The control a classic menu shows for a descriptor; Default leaves the choice to the view.
enum class ButtonInfoTemplate {
  Default,
  Separator,
  NormalButton,
  ModeButton,
  ButtonWithSecondaryFunction,
  ButtonWithToggleSwitch,
  ConfirmMenuNormal,
  ConfirmMenuButtonWithToggleSwitch,
  ConfirmMenuButtonWithModeSelection,
};
enum class ConfirmMenuButtonInfoTemplate { Default, NormalButton, ModeButton, ToggleButton };

class ButtonInfoDataTemplateSelector {
public:
  static ButtonInfoTemplate SelectTemplate(const IMenuItemInfo* item);
};
class ConfirmMenuButtonInfoDataTemplateSelector {
public:
  static ConfirmMenuButtonInfoTemplate SelectTemplate(const IMenuItemInfo* item);
};

}  // namespace Korvane::Overlay::SideMenus
