/*
 * Looks up icon addresses for measurement result types and cuts a value's text into plain and
 * raised pieces. Both lookups work alike: a table of asset names is turned into addresses on the
 * first call, kept from then on, and searched by type.
 */
#include "AppLogic/Overlay/BottomInfoBar/MeasurementInfoHelper.h"

#include <map>

#include "AppLogic/Foundation/AssetsHelper.h"

namespace Korvane::Overlay::BottomInfoBar {

namespace {

using ModelCore::MeasurementResultType;
using ImageTable = std::map<MeasurementResultType, std::string>;

// emplace keeps the first entry of a type, so of two entries for one type the later would be
// dropped silently.
ImageTable Addresses(std::initializer_list<std::pair<const MeasurementResultType, const char*>> names) {
  ImageTable table;
  for (const auto& [type, name] : names) table.emplace(type, Foundation::AssetsHelper::ToUri(name));
  return table;
}

// A type without an entry is an ordinary answer, not an error, and gives nullopt.
std::optional<std::string> Find(const ImageTable& table, MeasurementResultType type) {
  const auto found = table.find(type);
  return found == table.end() ? std::nullopt : std::optional(found->second);
}

}  // namespace

// TwoPointDistance and ThreePointAngle have no entry, so they give none here although
// MeasurementResultTypeImage has images for them. Area and SurfaceArea share one image.
std::optional<std::string> MeasurementInfoHelper::SelectionMeasurementInfoTypeImage(MeasurementResultType type) {
  static const ImageTable kInfoImageUris = Addresses({
      {MeasurementResultType::Angle, "infoAngle"},
      {MeasurementResultType::PerpendicularAngle, "infoPerp"},
      {MeasurementResultType::Length, "infoLength"},
      {MeasurementResultType::ParallelDistance, "infoParallel"},
      {MeasurementResultType::MinDistance, "infoDistanceMin"},
      {MeasurementResultType::MaxDistance, "infoDistanceMax"},
      {MeasurementResultType::CenterDistance, "infoDistanceCenter"},
      {MeasurementResultType::Radius, "infoRadius"},
      {MeasurementResultType::Diameter, "infoDiagonal"},
      {MeasurementResultType::Area, "infoArea"},
      {MeasurementResultType::SurfaceArea, "infoArea"},
      {MeasurementResultType::Volume, "infoVolume"},
  });
  return Find(kInfoImageUris, type);
}

// A new result type needs its own entry here as well as in the info bar's table; a forgotten one
// still compiles and simply yields no image.
std::optional<std::string> MeasurementInfoHelper::MeasurementResultTypeImage(MeasurementResultType type) {
  static const ImageTable kMeasurementImageUris = Addresses({
      {MeasurementResultType::Angle, "measurement_angle"},
      {MeasurementResultType::PerpendicularAngle, "measurement_perp"},
      {MeasurementResultType::Length, "measurement_length"},
      {MeasurementResultType::ParallelDistance, "measurement_parallel"},
      {MeasurementResultType::MinDistance, "measurement_distanceMin"},
      {MeasurementResultType::MaxDistance, "measurement_distanceMax"},
      {MeasurementResultType::CenterDistance, "measurement_distanceCenter"},
      {MeasurementResultType::Radius, "measurement_radius"},
      {MeasurementResultType::Diameter, "measurement_diameter"},
      {MeasurementResultType::Area, "measurement_area"},
      {MeasurementResultType::SurfaceArea, "measurement_area"},
      {MeasurementResultType::Volume, "measurement_volume"},
      {MeasurementResultType::TwoPointDistance, "measurement_2-pointDistance"},
      {MeasurementResultType::ThreePointAngle, "measurement_3-pointAngle"},
  });
  return Find(kMeasurementImageUris, type);
}

// The plain piece comes first and is present even when it is empty, so a caller can count on at
// least one run. For "12.5 mm" the dimension is empty and that single run is the whole result.
std::vector<MeasurementValueRun> MeasurementInfoHelper::MeasurementValueStringToRuns(const std::string& valueString) {
  const ModelCore::MTUnitString split = ModelCore::MTUnitStringHelper::GetUnitTextSplitToBaseAndDimension(valueString);
  std::vector<MeasurementValueRun> runs{{split.valueWithUnit, false}};
  if (!split.dimension.empty()) runs.push_back({split.dimension, true});
  return runs;
}

}  // namespace Korvane::Overlay::BottomInfoBar
