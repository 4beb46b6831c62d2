#pragma once

#include <optional>
#include <string>

namespace Korvane::Helpers {

// The captions of a confirm menu's switch in its two states.
struct ConfirmMenuSwitchText {
  std::optional<std::string> TextOn;
  std::optional<std::string> TextOff;
  friend bool operator==(const ConfirmMenuSwitchText&, const ConfirmMenuSwitchText&) = default;
};

}  // namespace Korvane::Helpers
