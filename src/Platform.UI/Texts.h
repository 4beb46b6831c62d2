#pragma once

#include <string_view>

#include <QString>

namespace Korvane::Platform::UI {

// The user-visible text of `key` in the current language (the key itself when it has none). Views
// take every text from here.
QString Tr(std::string_view key);

}  // namespace Korvane::Platform::UI
