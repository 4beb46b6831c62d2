#pragma once

#include "ModelCore/Units.h"

namespace ModelCore {

// Lengths between the workspace units and metres, angles between degrees and radians. A unit
// outside the five counts as millimetres, the component's own.
struct UnitConverter {
  static double ConvertToMeter(Unit unit, double value);
  static double ConvertToMeter(double value, Unit unit) { return ConvertToMeter(unit, value); }
  static double ConvertFromMeter(double meters, Unit unit);
  static double ConvertDegToRad(double degrees);
  static double ConvertRadToDeg(double radians);
  // Metres per unit.
  static double MetersPerUnit(Unit unit);
};

}  // namespace ModelCore
