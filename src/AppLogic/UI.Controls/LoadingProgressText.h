#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "ModelCore/ProgressIndicatorState.h"

namespace Korvane::UI::Controls {

struct LoadingRing {
  bool isActive = true;
  double value = 0;  // 0 to 100
  bool operator==(const LoadingRing&) const = default;
};

// What the loading overlay shows of one native progress record.
class LoadingProgressText {
public:
  // The ring; its value stays within 0 to 100 even for counts beyond the total.
  static LoadingRing Ring(const ModelCore::ProgressIndicatorState& state);
  // "{percent}%" while working in percentage mode, else the phase text with "current/total" when
  // there is a total. Percentages are computed in double: counts × 100 overflow 32 bits.
  static std::string Label(const ModelCore::ProgressIndicatorState& state, bool isPercentage,
                           const std::function<std::string(std::string_view)>& localize);
  // The text key of a phase; empty for phases without a text.
  static std::string_view PhaseKey(ModelCore::ProgressIndicatorPhase phase);
};

}  // namespace Korvane::UI::Controls
