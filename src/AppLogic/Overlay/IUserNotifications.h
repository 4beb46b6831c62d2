#pragma once

#include <string>

namespace Korvane::Overlay {

// Where a view model that reports errors shows them to the user.
class IUserNotifications {
public:
  virtual ~IUserNotifications() = default;
  // `message` is already localized.
  virtual void ShowErrorMessage(const std::string& message) = 0;
};

}  // namespace Korvane::Overlay
