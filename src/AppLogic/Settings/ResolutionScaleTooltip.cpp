/*
 * Tests the upper limits in rising order, so a scale of exactly 0.75 passes the first test and
 * reads medium.
 */
#include "AppLogic/Settings/ResolutionScaleTooltip.h"

#include "ModelCore/Localization.h"

namespace Korvane::Settings {

std::string ResolutionScaleTooltip(double value) {
  if (value < 0.75) return ModelCore::Localization::LocalizedString("Dashboard.Settings.renderingQuality.low");
  if (value < 1.0) return ModelCore::Localization::LocalizedString("Dashboard.Settings.renderingQuality.medium");
  return ModelCore::Localization::LocalizedString("Dashboard.Settings.renderingQuality.high");
}

}  // namespace Korvane::Settings
