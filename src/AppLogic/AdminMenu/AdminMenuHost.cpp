/*
 * Awaits the host's Confirm callback, testing it first because calling an empty std::function
 * throws std::bad_function_call.
 */
#include "AppLogic/AdminMenu/AdminMenuHost.h"

namespace Korvane::AdminMenu {

Task<bool> AdminMenuHost::Ask(std::string title, std::string message, std::string confirm) const {
  if (!Confirm) co_return false;
  co_return co_await Confirm(std::move(title), std::move(message), std::move(confirm));
}

}  // namespace Korvane::AdminMenu
