#pragma once

#include <cstdint>

namespace ModelCore {

// The editable properties of a material on the selected faces.
enum class MaterialInstanceProperty : std::int32_t {
  BaseColor = 0,
  Scale = 1,
  IsAutoOrientationEnabled = 2,
  ManualRotationX = 3,
  ManualRotationY = 4,
  ManualRotationZ = 5,
};

}  // namespace ModelCore
