#pragma once

#include <array>
#include <cstdint>

#include "Core/EnumInfo.h"

namespace ModelCore {

enum class AnnotationPatternMeasureOption : std::int32_t { Total = 0, Neighbour = 1 };
enum class AnnotationPatternTypeOption : std::int32_t { Linear = 0, Circular = 1 };
enum class AnnotationPatternOrientationOption : std::int32_t { Absolute = 0, Tangential = 1 };
enum class CircularPatternMeasureType : std::int32_t { TotalAngle = 0, NeighbourAngle = 1 };
enum class LinearPatternMeasureType : std::int32_t { CentralTotalLength = 0, CentralNeighbourDistance = 1 };
enum class CircularPatternOrientation : std::int32_t { Absolute = 0, Rotated = 1 };

// Dimension annotations of the modelling view. Only the members the application names are
// listed; the component's other values pass through unchanged.
enum class DimensionAnnotationName : std::int32_t { CylinderRadius = 2, FilletRadius = 6, Radius = 8, Diameter = 14 };

// Values of the actionable annotations (tap-to-edit) of the modelling view; as above, only the
// members the application names.
enum class UIActionableAnnotationValueType : std::int32_t { CylinderRadius = 16, CylinderDiameter = 17, FilletRadius = 21 };

}  // namespace ModelCore

template <>
struct Korvane::EnumTable<ModelCore::AnnotationPatternTypeOption> {
  using E = ModelCore::AnnotationPatternTypeOption;
  static constexpr std::string_view TypeName = "ModelCore.AnnotationPatternTypeOption";
  static constexpr std::array<EnumMember<E>, 2> Members{{{E::Linear, "Linear"}, {E::Circular, "Circular"}}};
  static constexpr E Last = E::Circular;
};
