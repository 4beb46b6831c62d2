#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace ModelCore {

// What a measured value of the selection is.
enum class MeasurementResultType : std::int32_t {
  Angle = 0,
  PerpendicularAngle = 1,
  Length = 2,
  ParallelDistance = 3,
  MinDistance = 4,
  MaxDistance = 5,
  CenterDistance = 6,
  Radius = 7,
  Diameter = 8,
  Area = 9,
  SurfaceArea = 10,
  Volume = 11,
  TwoPointDistance = 12,
  ThreePointAngle = 13,
  Count = 14,
};

// One measured value of the selection. Its text is written when it is read, in the design's unit
// at that moment ("12.5 mm²").
class IMTSelectionMeasurementInfoItem {
public:
  virtual ~IMTSelectionMeasurementInfoItem() = default;
  virtual MeasurementResultType Type() const = 0;
  virtual std::string ValueString() const = 0;
  virtual bool HasDelta() const = 0;
};

using MTSelectionMeasurementInfoItems = std::vector<std::shared_ptr<IMTSelectionMeasurementInfoItem>>;

// What the selection is ("2 faces"; empty for none) and what was measured of it.
class IMTSelectionMeasurementInfo {
public:
  virtual ~IMTSelectionMeasurementInfo() = default;
  virtual std::string SelectionString() const = 0;
  virtual MTSelectionMeasurementInfoItems SelectionInfoItems() const = 0;
};

// A value text split into what is written on the line ("12.5 mm") and the exponent shown raised
// ("2"; empty when there is none).
struct MTUnitString {
  std::string valueWithUnit;
  std::string dimension;
  friend bool operator==(const MTUnitString&, const MTUnitString&) = default;
};

struct MTUnitStringHelper {
  // A text ending in "²" or "³" gives "2" or "3" and the text before it; any other text is all base.
  static MTUnitString GetUnitTextSplitToBaseAndDimension(std::string_view valueString);
};

}  // namespace ModelCore
