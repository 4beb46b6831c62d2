#pragma once

#include <cstdint>

namespace ModelCore {

// Where the selection's measurements show.
enum class MeasurementState : std::int32_t { Disabled = 0, InfoBar = 1, Panel = 2 };

}  // namespace ModelCore
