#pragma once

#include <string_view>

namespace Korvane::Dashboard {

// Whether a survey address may open in the browser: absolute https, with no user part, on the
// host (and port) of the configured account pages.
bool IsAllowedSurveyAddress(std::string_view address, std::string_view accountPageUrl);

}  // namespace Korvane::Dashboard
