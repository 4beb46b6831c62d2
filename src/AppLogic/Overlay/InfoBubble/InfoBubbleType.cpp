/*
 * Works out how long an error bubble stays up from the length of its text, held between the two
 * limits in InfoBubbleTypeHelpers.
 */
#include "AppLogic/Overlay/InfoBubble/InfoBubbleType.h"

#include <algorithm>
#include <cmath>

namespace Korvane::Overlay::InfoBubble {

std::chrono::milliseconds InfoBubbleTypeHelpers::ErrorInfoPresentationDurationMs(std::string_view errorMessage) {
  // Characters a reader reads, not bytes: UTF-8 continuation bytes do not count.
  const auto characters = std::count_if(errorMessage.begin(), errorMessage.end(),
                                        [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; });
  // 60 characters give 3240 ms, 37 (1998) are raised to 2000, 93 (5022) are cut to 5000.
  const double ms = std::clamp(static_cast<double>(characters) * 2000.0 * 0.027, kMinPresentationDurationMs,
                               kMaxPresentationDurationMs);
  return std::chrono::milliseconds(std::llround(ms));
}

}  // namespace Korvane::Overlay::InfoBubble
