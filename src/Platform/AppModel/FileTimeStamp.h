#pragma once

#include <string>

namespace Korvane::Platform::AppModel {

// The local time as a file name carries it ("20261219-175205"): what a file moved aside is named with.
std::string TimeStampForFileName();

}  // namespace Korvane::Platform::AppModel
