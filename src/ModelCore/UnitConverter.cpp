/*
 * Converts lengths by way of metres: 10 inches become 0.254 m, which read back in centimetres are
 * 25.4.
 */
#include "ModelCore/UnitConverter.h"

#include <numbers>

namespace ModelCore {

double UnitConverter::MetersPerUnit(Unit unit) {
  switch (unit) {
    case Unit::Millimeter: return 0.001;
    case Unit::Centimeter: return 0.01;
    case Unit::Meter: return 1.0;
    case Unit::Inch: return 0.0254;
    case Unit::Foot: return 0.3048;
  }
  // Reached only by a value outside the enumeration. A factor other than zero matters here, as
  // ConvertFromMeter divides by it.
  return 0.001;
}

double UnitConverter::ConvertToMeter(Unit unit, double value) { return value * MetersPerUnit(unit); }

double UnitConverter::ConvertFromMeter(double meters, Unit unit) { return meters / MetersPerUnit(unit); }

double UnitConverter::ConvertDegToRad(double degrees) { return degrees * std::numbers::pi / 180.0; }

double UnitConverter::ConvertRadToDeg(double radians) { return radians * 180.0 / std::numbers::pi; }

}  // namespace ModelCore
