#pragma once

#include <optional>
#include <string>

namespace Korvane::Editor {

// The address of a support page as the account service handed it out, in the form the launcher
// opens: only an absolute https address with a host that parses strictly; anything else is none,
// so that no other scheme (file, a custom protocol) is ever launched from the service's answer.
std::optional<std::string> OpenableSupportAddress(const std::string& address);

}  // namespace Korvane::Editor
