/*
 * Maps each modelling switch to its built-in default, without reading any stored setting.
 */
#include "ModelCore/Preferences.h"

namespace ModelCore {

bool Preferences::DefaultValue(Preference preference) {
  switch (preference) {
    case Preference::AutoConstraints:
    case Preference::SnappingSnapToSketchGuidelines:
    case Preference::SnappingSnapToSketchGuidepoints:
    case Preference::SnappingSnapTo3dGuidepoints:
    case Preference::SnappingShowGuidepoints:
    case Preference::SnappingShowSnappingHints:
    case Preference::SnappingSnapToWorldAxis:
      return true;
    case Preference::ShowAllConstraints:
    case Preference::SnappingSnapToGrid:
    case Preference::MultiThreadedTessellation:
    case Preference::HighlightTessellationFailures:
    case Preference::SuppressBodyTessellation:
    case Preference::DisableHoverVisualFeedback:
    case Preference::DrawingsDatabaseAudit:
    case Preference::ShowRadiusOnly:
    // Count is named and there is no default label, so a compiler can warn when a new switch has
    // no case.
    case Preference::Count:
      return false;
  }
  // Reached only by a number outside the enumerators, cast to the enum.
  return false;
}

}  // namespace ModelCore
