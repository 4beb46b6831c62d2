#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "AppLogic/Account/AuthState.h"

namespace Korvane::App {

// The two addresses of the "korvane" scheme the application understands. Only addresses of that
// scheme are delivered, so the scheme itself is not checked.

// "korvane://auth/app/<user number>?code=…&code_challenge=…[&source=…]": the browser sign-in's
// return. True when the host is "auth", the path is "/app/" and a decimal 64-bit number, and both
// "code" and "code_challenge" are present and not empty. Query values are percent-decoded once;
// the last of a repeated key wins; an unknown or missing source means Login.
bool TryParseActivationUri(std::string_view uri, std::int64_t& userId, std::optional<std::string>& code,
                           std::optional<std::string>& codeChallenge, Account::AuthSource& source);

// "korvane://progressiveprofilingsurveycompleted?user=<id>": the profiling survey finished.
bool TryParseProgressiveProfilingSurveyCompletedUri(std::string_view uri, std::string& userId);

// What a later launch (or the desktop's launcher) passed: the first "korvane:" address, and the
// files, given as paths or as local "file://" addresses. Launch options ("-…") are not activations.
struct ActivationArguments {
  std::optional<std::string> uri;
  std::vector<std::string> files;
};
ActivationArguments ClassifyActivationArguments(const std::vector<std::string>& arguments);

// Whether an activated file is a design file: the extension ".korva" exactly (case matters).
bool IsDesignFileName(std::string_view fileName);

}  // namespace Korvane::App
