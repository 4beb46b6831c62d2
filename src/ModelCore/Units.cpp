/*
 * Turns units into localized names and inch lengths into fractional text, counting in whole 64ths
 * so that rounding happens once, before feet, inches and fraction are split.
 */
#include "ModelCore/Units.h"

#include <cmath>
#include <cstdio>

#include "ModelCore/Localization.h"

namespace ModelCore {

std::string Units::GetLocalizedStringForUnit(Unit unit) {
  switch (unit) {
    case Unit::Millimeter: return Localization::LocalizedString("Units.Name.millimeter");
    case Unit::Centimeter: return Localization::LocalizedString("Units.Name.centimeter");
    case Unit::Meter: return Localization::LocalizedString("Units.Name.meter");
    case Unit::Inch: return Localization::LocalizedString("Units.Name.inch");
    case Unit::Foot: return Localization::LocalizedString("Units.Name.foot");
  }
  return {};
}

std::string Units::ImperialText(double inches, bool architectural) {
  // Past what 64ths can count (or not a number), the decimal figure.
  if (!(std::abs(inches) < 1e15)) {
    // %g writes at most six significant digits, so 32 characters are enough.
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%g\"", inches);
    return buffer;
  }
  // 16.5 inches give 1056 sixty-fourths: whole 16, numerator 32, which the halving below reduces
  // to 1/2.
  const auto sixtyFourths = std::llround(inches * 64.0);
  long long whole = sixtyFourths / 64;
  long long numerator = sixtyFourths % 64;
  long long denominator = 64;
  while (numerator != 0 && numerator % 2 == 0) numerator /= 2, denominator /= 2;
  std::string text;
  bool feet = false;
  // With whole 16 this writes 1' and leaves 4 inches.
  if (architectural && whole >= 12) {
    text += std::to_string(whole / 12) + "' ";
    whole %= 12;
    feet = true;
  }
  // After feet the inches are always written: 1' 0 1/2".
  const bool wholeInches = whole > 0 || numerator == 0 || feet;
  // A bare fraction drops the zero (1/2"), while a length of nothing still reads 0".
  if (wholeInches) text += std::to_string(whole);
  if (numerator != 0) text += (wholeInches ? " " : "") + std::to_string(numerator) + "/" + std::to_string(denominator);
  return text + "\"";
}

}  // namespace ModelCore
