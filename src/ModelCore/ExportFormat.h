#pragma once

#include <cstdint>

namespace ModelCore {

// The file formats the component exports to.
enum class ExportFormat : std::int32_t {
  Korva = 0,
  STEP = 1,
  Parasolid = 2,
  IGES = 3,
  STL = 4,
  ThreeMF = 5,
  OBJ = 6,
  DWG = 7,
  DXF = 8,
  SVG = 9,
  PDF = 10,
  PNG = 11,
  JPEG = 12,
  USDZ = 13,
  GLTF = 14,
};

}  // namespace ModelCore
