#pragma once

#include "ModelCore/Preference.h"

namespace ModelCore {

// The component's own defaults of its modelling switches.
class Preferences {
public:
  static bool DefaultValue(Preference preference);
};

}  // namespace ModelCore
