#include "ModelCore/Units.h"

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

}  // namespace ModelCore
