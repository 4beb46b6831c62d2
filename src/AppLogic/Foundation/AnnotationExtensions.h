/*
 * Stateless conversions for on-canvas annotations: annotation kinds to a radius or diameter
 * prefix, and pattern options to the component's measure and orientation types, with measures also
 * converted back. There is no failure path: a value that no comparison names takes a fallback
 * result. A newly added enumerator therefore compiles and converts without notice, and each
 * function has to be checked by hand.
 */
#pragma once

#include <string>
#include <type_traits>

#include "AppLogic/Foundation/PrefixSymbol.h"
#include "ModelCore/AnnotationTypes.h"

namespace Korvane::Foundation {

struct DimensionAnnotationNameExtension {
  // Both radius kinds share one symbol. Other names give an empty string, so the result can be put
  // in front of a text without a test.
  static std::string Prefix(ModelCore::DimensionAnnotationName name) {
    using enum ModelCore::DimensionAnnotationName;
    if (name == CylinderRadius || name == Radius) return Foundation::PrefixSymbol::Radius;
    if (name == Diameter) return Foundation::PrefixSymbol::Diameter;
    return {};
  }
};

struct UIActionableAnnotationValueTypeExtension {
  // Same scheme for the actionable value types, where a fillet radius also counts as a radius.
  static std::string Prefix(ModelCore::UIActionableAnnotationValueType name) {
    using enum ModelCore::UIActionableAnnotationValueType;
    if (name == CylinderRadius || name == FilletRadius) return Foundation::PrefixSymbol::Radius;
    if (name == CylinderDiameter) return Foundation::PrefixSymbol::Diameter;
    return {};
  }
};

// Between the pattern tool's on-canvas options and the component's measure and orientation types.
struct AnnotationPatternMeasureOptionExtensions {
  // Here the fallback is the total: whatever is not Neighbour becomes TotalAngle.
  static ModelCore::CircularPatternMeasureType ToCircularPatternMeasureType(ModelCore::AnnotationPatternMeasureOption o) {
    return o == ModelCore::AnnotationPatternMeasureOption::Neighbour ? ModelCore::CircularPatternMeasureType::NeighbourAngle
                                                                     : ModelCore::CircularPatternMeasureType::TotalAngle;
  }
  // The fallback is the other way round from the circular case: whatever is not Total becomes the
  // neighbour distance. Total and Neighbour themselves survive the trip there and back in both
  // pairs.
  static ModelCore::LinearPatternMeasureType ToLinearPatternMeasureType(ModelCore::AnnotationPatternMeasureOption o) {
    return o == ModelCore::AnnotationPatternMeasureOption::Total ? ModelCore::LinearPatternMeasureType::CentralTotalLength
                                                                 : ModelCore::LinearPatternMeasureType::CentralNeighbourDistance;
  }
  static ModelCore::AnnotationPatternMeasureOption ToAnnotationPatternMeasureOption(ModelCore::CircularPatternMeasureType t) {
    return t == ModelCore::CircularPatternMeasureType::TotalAngle ? ModelCore::AnnotationPatternMeasureOption::Total
                                                                  : ModelCore::AnnotationPatternMeasureOption::Neighbour;
  }
  // Linear types other than CentralTotalLength all read as Neighbour, so converting back turns
  // them into CentralNeighbourDistance.
  static ModelCore::AnnotationPatternMeasureOption ToAnnotationPatternMeasureOption(ModelCore::LinearPatternMeasureType t) {
    return t == ModelCore::LinearPatternMeasureType::CentralTotalLength ? ModelCore::AnnotationPatternMeasureOption::Total
                                                                        : ModelCore::AnnotationPatternMeasureOption::Neighbour;
  }
  // `measureOption` is whichever measure type belongs to the pattern: value 0 means the total.
  template <typename MeasureEnum>
    requires std::is_enum_v<MeasureEnum>
  static ModelCore::AnnotationPatternMeasureOption ToAnnotationPatternMeasureOption(
      MeasureEnum measureOption, ModelCore::AnnotationPatternTypeOption patternType) {
    using ModelCore::AnnotationPatternTypeOption;
    // The pattern type is tested first because the number is read only for linear and circular
    // patterns. A value of 0 gives Total for Linear, but Neighbour for a type that is neither.
    if (patternType != AnnotationPatternTypeOption::Linear && patternType != AnnotationPatternTypeOption::Circular)
      return ModelCore::AnnotationPatternMeasureOption::Neighbour;
    // The cast is needed because a scoped enum does not convert to a number by itself. Unlike the
    // overloads above, this relies on the enumerator's numeric value, so renumbering a measure
    // enum would change the answer.
    return static_cast<long long>(measureOption) == 0 ? ModelCore::AnnotationPatternMeasureOption::Total
                                                      : ModelCore::AnnotationPatternMeasureOption::Neighbour;
  }
};

struct AnnotationPatternOrientationOptionExtensions {
  // One way only, with Rotated as the result for everything but Absolute.
  static ModelCore::CircularPatternOrientation ToCircularPatternOrientation(ModelCore::AnnotationPatternOrientationOption o) {
    return o == ModelCore::AnnotationPatternOrientationOption::Absolute ? ModelCore::CircularPatternOrientation::Absolute
                                                                        : ModelCore::CircularPatternOrientation::Rotated;
  }
};

}  // namespace Korvane::Foundation
