#pragma once

#include <cstdint>
#include <string_view>

#include <QString>

namespace Korvane::Platform::UI {

// The user-visible text of `key` in the current language (the key itself when it has none). Views
// take every text from here.
QString Tr(std::string_view key);
// The text of `key` in the plural form that `count` takes in the current language.
QString TrPlural(std::string_view key, std::int64_t count);

}  // namespace Korvane::Platform::UI
