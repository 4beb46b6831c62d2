#pragma once
// The drawing sheets and scales the stand-in knows: their sizes, their ratios, and the scale at
// which a design's three base views fit a sheet.

#include <array>
#include <optional>

#include "ModelCore/IMTToolControllers.h"

namespace ModelCore {

struct MTDrawingSheets {
  static constexpr int kScaleCount = 39;
  // Paper length per model length (1:2 is 0.5).
  static double Ratio(DrawingScale scale);
  // Width and height of the sheet as it lies, in millimetres.
  static std::array<double, 2> SheetSize(DrawingSheetSize size, DrawingOrientation orientation);
  // The largest scale at which the front, top and side views of a box of `extent` (millimetres
  // along X, Y, Z), laid out two by two, fit the sheet inside its margins; none for an empty box
  // or one no scale fits.
  static std::optional<DrawingScale> OptimalScale(DrawingSheetSize size, DrawingOrientation orientation,
                                                  const std::array<double, 3>& extent);
};

}  // namespace ModelCore
