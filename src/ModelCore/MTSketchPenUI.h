#pragma once

#include <cstdint>
#include <string>

#include "ModelCore/SketchPen.h"

namespace ModelCore {

// Which input the pen's name is for: pens drawn with a pencil and a mouse may read differently.
enum class SketchPenInputDeviceVariant : std::int32_t {
  PencilOrShared = 0,
  Pointer = 1,
};

// The texts of the sketch pens as the menus show them.
struct MTSketchPenUI {
  static std::string GetLocalizedSketchPenName(SketchPen pen, SketchPenInputDeviceVariant variant);
  // The pen's name within its family (curve, polygon, rectangle, spline); empty for a pen of none.
  static std::string GetLocalizedSketchPenMultiOptionName(SketchPen pen);
};

}  // namespace ModelCore
