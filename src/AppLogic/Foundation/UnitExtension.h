/*
 * Counts a unit as metric whenever ModelCore does not class it as imperial.
 */
#pragma once

#include "ModelCore/Units.h"

namespace Korvane::Foundation {

struct UnitExtension {
  static bool IsMetric(ModelCore::Unit unit) { return !ModelCore::Units::IsImperialUnit(unit); }
};

}  // namespace Korvane::Foundation
