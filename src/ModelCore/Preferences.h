#pragma once

#include "ModelCore/Enums.h"

namespace ModelCore {

// The component's own defaults of its modelling switches.
class Preferences {
public:
  static bool DefaultValue(Preference preference);
};

}  // namespace ModelCore
