#pragma once

#include <string>

namespace Korvane::Settings {

// The resolution slider's tooltip: low below 0.75, medium below 1.0, high from 1.0 up.
std::string ResolutionScaleTooltip(double value);

}  // namespace Korvane::Settings
