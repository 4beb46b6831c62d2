#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Korvane::App {

// The launch arguments. Flags that wipe data, fake a sign-in or redirect telemetry count only in
// internal builds; a release build ignores them like unknown tokens.
struct LaunchOptions {
  bool IsUITesting = false;
  std::optional<std::string> LoggerAPIBaseURLValue;
  bool HasSeen3MFDialog = false;
  std::optional<std::int32_t> OnboardingStepIndex;
  bool AutoLogin = false;
  bool WaitForDebugger = false;
  bool StartInAppTests = false;
  bool SkipSurvey = false;
  // Internal builds: start signed in locally as this user id, without the user service.
  std::optional<std::string> LocalLoginUser;

  // Splits at single spaces (empty pieces dropped) and reads the tokens left to right; names match
  // exactly; a value flag takes the next token. A value flag without a value, or a step index that
  // is not a decimal 32-bit number, is ignored.
  static LaunchOptions Parse(std::string_view arguments, bool internalBuild);
  static std::vector<std::string> Tokens(std::string_view arguments);
};

}  // namespace Korvane::App
