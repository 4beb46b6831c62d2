#pragma once

#include <functional>
#include <optional>
#include <string>

#include "AppLogic/Foundation/BindableBase.h"
#include "AppLogic/Overlay/IPopoverViewModel.h"

namespace Korvane::Overlay::NewSideMenu::Flyouts {

// A single on/off switch with a caption for each state.
class ToggleSideMenuFlyoutViewModel : public Foundation::BindableBase, public IPopoverViewModel {
public:
  explicit ToggleSideMenuFlyoutViewModel(std::function<void()> toggled) : _toggled(std::move(toggled)) {}

  bool IsToggled() const { return _isToggled; }
  void SetIsToggled(bool value) { SetProperty(_isToggled, value, "IsToggled"); }
  const std::optional<std::string>& TextOn() const { return _textOn; }
  void SetTextOn(std::optional<std::string> value) { SetProperty(_textOn, std::move(value), "TextOn"); }
  const std::optional<std::string>& TextOff() const { return _textOff; }
  void SetTextOff(std::optional<std::string> value) { SetProperty(_textOff, std::move(value), "TextOff"); }
  const std::function<void()>& Toggled() const { return _toggled; }

  // The user flipped the view's switch to `state`. A state the binding pushed (equal to
  // IsToggled) is no flip and calls nothing.
  void OnSwitchFlipped(bool state) {
    if (state == _isToggled) return;
    SetIsToggled(state);
    if (_toggled) _toggled();
  }

private:
  bool _isToggled = false;
  std::optional<std::string> _textOn;
  std::optional<std::string> _textOff;
  std::function<void()> _toggled;
};

}  // namespace Korvane::Overlay::NewSideMenu::Flyouts
