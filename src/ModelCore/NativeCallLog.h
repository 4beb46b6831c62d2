#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace ModelCore {

// The component's start-up operations the application called, in order: what a test of the
// start-up sequence reads. Kept only in internal builds; elsewhere recording does nothing.
class NativeCallLog {
public:
  static void Record(std::string_view operation);
#if KORVANE_INTERNAL_BUILD
  static std::vector<std::string> CallsForTesting();
  static void ResetForTesting();
#endif
};

}  // namespace ModelCore
