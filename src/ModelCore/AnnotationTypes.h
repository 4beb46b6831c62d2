#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>

#include "Core/EnumInfo.h"
#include "ModelCore/CircularPatternMeasureType.h"
#include "ModelCore/CircularPatternOrientation.h"
#include "ModelCore/LinearPatternMeasureType.h"

namespace ModelCore {

enum class AnnotationPatternMeasureOption : std::int32_t { Total = 0, Neighbour = 1 };
enum class AnnotationPatternTypeOption : std::int32_t { Linear = 0, Circular = 1 };
enum class AnnotationPatternOrientationOption : std::int32_t { Absolute = 0, Tangential = 1 };

// How a tool's result meets the bodies already there (flag values; one is chosen at a time).
enum class AnnotationBooleanOption : std::int32_t { NewBody = 1, Union = 2, Subtract = 4, Intersect = 8 };
enum class AnnotationFilletContinuityOption : std::int32_t { G1 = 1, G2 = 2 };
enum class AnnotationFilletCornerOption : std::int32_t { RollingBall = 1, Setback = 2 };
// The running tool takes the option picked for its tapped annotation.
using BooleanOptionSelectedDelegate = std::function<void(AnnotationBooleanOption)>;
using FilletOptionSelectedDelegate = std::function<void(AnnotationFilletContinuityOption, AnnotationFilletCornerOption)>;
using PatternMeasureOptionSelectedDelegate = std::function<void(AnnotationPatternTypeOption, AnnotationPatternMeasureOption)>;
using PatternOrientationOptionSelectedDelegate = std::function<void(AnnotationPatternOrientationOption)>;

// Which distance between two points a dimension shows: the straight one, or along the view's
// horizontal or vertical.
enum class DimensionAnnotationPointDistanceOption : std::int32_t { Absolute = 0, Horizontal = 1, Vertical = 2 };
// One of those distances: its kind, its name and its value in millimetres.
struct DimensionAnnotationDistanceOption {
  DimensionAnnotationPointDistanceOption optionType = DimensionAnnotationPointDistanceOption::Absolute;
  std::string optionName;
  double optionValue = 0;
};
// The three distances a tapped point-to-point dimension offers.
struct DimensionAnnotationDistanceOptions {
  DimensionAnnotationDistanceOption absolute;
  DimensionAnnotationDistanceOption horizontal;
  DimensionAnnotationDistanceOption vertical;
};

// Dimension annotations of the modelling view. Only the members the application names are
// listed; the component's other values pass through unchanged.
enum class DimensionAnnotationName : std::int32_t { CylinderRadius = 2, FilletRadius = 6, Radius = 8, Diameter = 14 };

// Values of the actionable annotations (tap-to-edit) of the modelling view; as above, only the
// members the application names.
enum class UIActionableAnnotationValueType : std::int32_t { CylinderRadius = 16, CylinderDiameter = 17, FilletRadius = 21 };

// How a picked value label is to be typed in.
enum class NumpadValueType : std::int32_t {
  Angle = 0,
  Count = 1,
  Curvature = 2,
  Normal = 3,
  Percentage = 4,
  Scale = 5,
  Scalar = 6,
  Hex = 7
};
enum class DimensionAnnotationSign : std::int32_t { Signed = 0, Unsigned = 1 };
enum class ImperialFormatType : std::int32_t { Architectural = 0, Fractional = 1, Decimal = 2 };
enum class DegreeFormatType : std::int32_t { Fractional = 0, Decimal = 1 };

}  // namespace ModelCore

template <>
struct Korvane::EnumTable<ModelCore::AnnotationPatternTypeOption> {
  using E = ModelCore::AnnotationPatternTypeOption;
  static constexpr std::string_view TypeName = "ModelCore.AnnotationPatternTypeOption";
  static constexpr std::array<EnumMember<E>, 2> Members{{{E::Linear, "Linear"}, {E::Circular, "Circular"}}};
  static constexpr E Last = E::Circular;
};

template <>
struct Korvane::EnumTable<ModelCore::AnnotationPatternOrientationOption> {
  using E = ModelCore::AnnotationPatternOrientationOption;
  static constexpr std::string_view TypeName = "ModelCore.AnnotationPatternOrientationOption";
  static constexpr std::array<EnumMember<E>, 2> Members{{{E::Absolute, "Absolute"}, {E::Tangential, "Tangential"}}};
  static constexpr E Last = E::Tangential;
};

template <>
struct Korvane::EnumTable<ModelCore::DimensionAnnotationPointDistanceOption> {
  using E = ModelCore::DimensionAnnotationPointDistanceOption;
  static constexpr std::string_view TypeName = "ModelCore.DimensionAnnotationPointDistanceOption";
  static constexpr std::array<EnumMember<E>, 3> Members{
      {{E::Absolute, "Absolute"}, {E::Horizontal, "Horizontal"}, {E::Vertical, "Vertical"}}};
  static constexpr E Last = E::Vertical;
};
