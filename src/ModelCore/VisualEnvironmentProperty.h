#pragma once

#include <cstdint>

namespace ModelCore {

// The editable properties of the visualization environment.
enum class VisualEnvironmentProperty : std::int32_t { Color = 0, Rotation = 1, LightIntensity = 2 };

}  // namespace ModelCore
