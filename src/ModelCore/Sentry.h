#pragma once

#include <optional>
#include <string>

namespace ModelCore {

// The component's own crash reporter. This build sends no native crash reports; it keeps the
// identity it was given so that the application's calls have their effect on its state.
class Sentry {
public:
  static void InitializeSentry(const std::string& userId, const std::string& environment);
  static void SuspendSentry();
  static void ResumeSentry();

  static bool IsInitialized();
  static bool IsSuspended();
  static std::optional<std::string> UserId();
  static std::optional<std::string> Environment();
#if KORVANE_INTERNAL_BUILD
  static void ResetForTesting();
#endif
};

}  // namespace ModelCore
