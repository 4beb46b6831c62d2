#pragma once

#include <optional>
#include <string>
#include <vector>

#include "ModelCore/IMTSelectionMeasurementInfo.h"

namespace Korvane::Overlay::BottomInfoBar {

// One piece of a value's text; the dimension of an area or a volume is raised.
struct MeasurementValueRun {
  std::string Text;
  bool IsSuperscript = false;
  friend bool operator==(const MeasurementValueRun&, const MeasurementValueRun&) = default;
};

// The icons of measured values and the splitting of a value's text, shared by the info bar and the
// measurements panel.
class MeasurementInfoHelper {
public:
  // The image address of an info bar row; none for a type the bar has no icon for.
  static std::optional<std::string> SelectionMeasurementInfoTypeImage(ModelCore::MeasurementResultType type);
  // The image address of a measurements panel row; none for a type outside the table.
  static std::optional<std::string> MeasurementResultTypeImage(ModelCore::MeasurementResultType type);
  // "12.5 mm²" gives "12.5 mm" and the raised "2"; a text without a dimension is one run.
  static std::vector<MeasurementValueRun> MeasurementValueStringToRuns(const std::string& valueString);
};

}  // namespace Korvane::Overlay::BottomInfoBar
