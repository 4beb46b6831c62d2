#pragma once

#include <string>

namespace Korvane {

// A new random (version 4) GUID in its 36-character hyphenated lower-case text form.
std::string NewGuidString();

}  // namespace Korvane
