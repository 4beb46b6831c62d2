#pragma once

#include <cstdint>

namespace ModelCore {

// The drawing formats the drawing import tool reads.
enum class DrawingFileFormat : std::int32_t {
  DWG = 0,
  DXF = 1,
  DXB = 2,
  PDF = 3,
};

}  // namespace ModelCore
