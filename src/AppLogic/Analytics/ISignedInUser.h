#pragma once

#include <functional>
#include <optional>
#include <string>

#include "Core/Event.h"

namespace Korvane::Analytics {

// The signed-in user as the events name them, told by the account: an id, and its changes.
class ISignedInUser {
public:
  virtual ~ISignedInUser() = default;
  virtual std::optional<std::string> SignedInUserID() const = 0;
  // Calls `changed` with the new user's id (none on signing out) while the subscription lives.
  virtual Subscription SubscribeSignedInUserChanged(std::function<void(std::optional<std::string>)> changed) = 0;
};

}  // namespace Korvane::Analytics
