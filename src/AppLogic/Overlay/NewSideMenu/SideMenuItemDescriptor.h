#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "AppLogic/Foundation/BindableBase.h"
#include "AppLogic/Foundation/BoxedEnum.h"
#include "AppLogic/Foundation/ThemedImageConfiguration.h"
#include "AppLogic/Foundation/UIAutomationTestId.h"
#include "AppLogic/Overlay/IPopoverViewModel.h"
#include "AppLogic/Overlay/NewSideMenu/SideMenuItemRole.h"
#include "AppLogic/UI.Controls/ObservableVector.h"
#include "Core/Event.h"

namespace Korvane::Overlay::NewSideMenu {

class SideMenuItemDescriptor;
using SideMenuItems = UI::Controls::ObservableVector<std::shared_ptr<SideMenuItemDescriptor>>;

// One entry of the side menu. An item with children is a sub-menu entry; built with
// updateChildren it keeps its children's Parent pointing at itself. Make it with make_shared:
// the children's Parent is a weak reference to it.
class SideMenuItemDescriptor : public Foundation::BindableBase,
                               public std::enable_shared_from_this<SideMenuItemDescriptor> {
public:
  using ClickHandler = std::function<void(SideMenuItemDescriptor&)>;

  explicit SideMenuItemDescriptor(bool updateChildren);

  const std::optional<std::string>& Label() const { return _label; }
  void SetLabel(std::optional<std::string> value) { SetProperty(_label, std::move(value), "Label"); }
  bool IsToggled() const { return _isToggled; }
  void SetIsToggled(bool value) { SetProperty(_isToggled, value, "IsToggled"); }
  const std::optional<Foundation::ThemedImageConfiguration>& ImageConfiguration() const { return _imageConfiguration; }
  void SetImageConfiguration(std::optional<Foundation::ThemedImageConfiguration> value) {
    SetProperty(_imageConfiguration, std::move(value), "ImageConfiguration");
  }
  // A back reference, without notification.
  std::shared_ptr<SideMenuItemDescriptor> Parent() const { return _parent.lock(); }
  void SetParent(const std::shared_ptr<SideMenuItemDescriptor>& value) { _parent = value; }
  const std::shared_ptr<SideMenuItems>& Children() const { return _children; }
  void SetChildren(std::shared_ptr<SideMenuItems> value);
  const std::optional<std::string>& Shortcut() const { return _shortcut; }
  void SetShortcut(std::optional<std::string> value) { SetProperty(_shortcut, std::move(value), "Shortcut"); }
  const std::optional<std::string>& SecondaryText() const { return _secondaryText; }
  void SetSecondaryText(std::optional<std::string> value) {
    SetProperty(_secondaryText, std::move(value), "SecondaryText");
  }
  SideMenuItemRole Role() const { return _role; }
  void SetRole(SideMenuItemRole value) { SetProperty(_role, value, "Role"); }
  // What the item stands for (a command, a confirm action, a constraint ...); only its builders read it.
  const std::optional<Foundation::BoxedEnum>& Tag() const { return _tag; }
  void SetTag(std::optional<Foundation::BoxedEnum> value) { SetProperty(_tag, std::move(value), "Tag"); }
  bool IsEnabled() const { return _isEnabled; }
  void SetIsEnabled(bool value) { SetProperty(_isEnabled, value, "IsEnabled"); }
  bool ForceToMoreMenu() const { return _forceToMoreMenu; }
  void SetForceToMoreMenu(bool value) { SetProperty(_forceToMoreMenu, value, "ForceToMoreMenu"); }

  // Runs Click with this item; nothing without one.
  void OnClick();

  const std::optional<Foundation::UIAutomationTestId>& AutomationID() const { return _automationID; }
  void SetAutomationID(std::optional<Foundation::UIAutomationTestId> value) {
    SetProperty(_automationID, value, "AutomationID");
  }

  // Asks whoever shows the item to open the flyout beside it.
  void ShowFlyout(const std::shared_ptr<IPopoverViewModel>& flyout) { FlyoutRequested.Raise(flyout); }

  // Replaced by assignment; the behaviour builders read the current one and wrap it.
  ClickHandler Click;
  Event<const std::shared_ptr<IPopoverViewModel>&> FlyoutRequested;

private:
  void UpdateChildrenParent();

  std::optional<std::string> _label;
  bool _isToggled = false;
  std::optional<Foundation::ThemedImageConfiguration> _imageConfiguration;
  std::weak_ptr<SideMenuItemDescriptor> _parent;
  std::shared_ptr<SideMenuItems> _children = std::make_shared<SideMenuItems>();
  std::optional<std::string> _shortcut;
  std::optional<std::string> _secondaryText;
  SideMenuItemRole _role = SideMenuItemRole::Default;
  std::optional<Foundation::BoxedEnum> _tag;
  bool _isEnabled = true;
  bool _forceToMoreMenu = false;
  std::optional<Foundation::UIAutomationTestId> _automationID;
  const bool _updateChildren;
  Subscription _childrenChanged;
};

}  // namespace Korvane::Overlay::NewSideMenu
