#pragma once

#include <cstdint>

namespace Korvane::ImportExport {

// The file types the application knows by extension, shared by import and export.
enum class KnownFileTypes : std::int32_t {
  dwg = 0,
  dxb = 1,
  dxf = 2,
  iges = 3,
  image = 4,
  obj = 5,
  pdf = 6,
  korva = 7,  // the application's own design file
  sldasm = 8,
  sldprt = 9,
  step = 10,
  stl = 11,
  svg = 12,
  threemf = 13,
  usdz = 14,
  gltf = 15,
  xb = 16,
  xt = 17,
  zip = 18,
};

}  // namespace Korvane::ImportExport
