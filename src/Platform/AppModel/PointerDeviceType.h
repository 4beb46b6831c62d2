#pragma once

#include <cstdint>

namespace Korvane::Platform::AppModel {

// The kind of pointing device behind a pointer event.
enum class PointerDeviceType : std::int32_t { Touch = 0, Pen = 1, Mouse = 2 };

}  // namespace Korvane::Platform::AppModel
