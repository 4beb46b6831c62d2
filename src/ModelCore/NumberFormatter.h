#pragma once

#include <optional>
#include <string>

namespace ModelCore {

struct NumberFormatter {
  // The decimal separator of the UI language (ICU's number symbols for it).
  static std::string GetDecimalSeparator();

#if KORVANE_INTERNAL_BUILD
  // Answers `separator` instead of ICU's; none: ICU again.
  static void SetDecimalSeparatorForTesting(std::optional<std::string> separator);
#endif
};

}  // namespace ModelCore
