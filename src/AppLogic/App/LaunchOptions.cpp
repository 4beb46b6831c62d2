/*
 * Turns the launch argument string into options in two passes: Tokens cuts it at spaces, then
 * Parse walks the tokens once, stepping an extra token ahead for flags that carry a value. Unknown
 * tokens are passed over silently.
 */
#include "AppLogic/App/LaunchOptions.h"

#include <charconv>

namespace Korvane::App {

std::vector<std::string> LaunchOptions::Tokens(std::string_view arguments) {
  std::vector<std::string> tokens;
  std::size_t start = 0;
  // For "-a  -b" the pieces are "-a" (0 to 2), an empty one at 3 that is dropped, and "-b" (4 to
  // 6); start then becomes 7, past the size of 6, and the loop ends.
  while (start <= arguments.size()) {
    std::size_t end = arguments.find(' ', start);
    if (end == std::string_view::npos) end = arguments.size();
    if (end > start) tokens.emplace_back(arguments.substr(start, end - start));
    start = end + 1;
  }
  return tokens;
}

LaunchOptions LaunchOptions::Parse(std::string_view arguments, bool internalBuild) {
  LaunchOptions options;
  auto tokens = Tokens(arguments);
  for (std::size_t i = 0; i < tokens.size(); ++i) {
    const std::string& token = tokens[i];
    const bool hasValue = i + 1 < tokens.size();
    if (token == "-hasSeen3MFDialog") {
      options.HasSeen3MFDialog = true;
    } else if (token == "-onboardingStepIndex") {
      if (!hasValue) continue;
      // The next token is consumed even if it turns out not to be a number, so it is never read as
      // a flag itself.
      const std::string& text = tokens[++i];
      std::int32_t index = 0;
      auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), index);
      // from_chars stops at the first character that does not fit, so "12x" parses as 12 but fails
      // the end check and leaves the index unset.
      if (error == std::errc() && end == text.data() + text.size()) options.OnboardingStepIndex = index;
    } else if (token == "-skipSurvey") {
      options.SkipSurvey = true;
    } else if (!internalBuild) {
      // Must stay ahead of the internal flags: those need both the compile-time switch and
      // internalBuild.
      continue;  // the test-only flags below do nothing in a release build
#if KORVANE_INTERNAL_BUILD
    } else if (token == "-isUITesting") {
      options.IsUITesting = true;
    } else if (token == "-telemetry-loggerAPIBaseURL") {
      if (hasValue) options.LoggerAPIBaseURLValue = tokens[++i];
    } else if (token == "-autoLogin") {
      options.AutoLogin = true;
    } else if (token == "-waitForDebugger") {
      options.WaitForDebugger = true;
    } else if (token == "-startInAppTests") {
      options.StartInAppTests = true;
    } else if (token == "-localLoginUser") {
      if (hasValue) options.LocalLoginUser = tokens[++i];
#endif
    }
  }
  return options;
}

}  // namespace Korvane::App
