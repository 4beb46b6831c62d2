#pragma once

#include <string>
#include <vector>

namespace Korvane::Foundation {

// The application's language override (a language tag, empty when none), kept in the local
// settings like the platform keeps it for an app, and the user's preferred languages.
class ApplicationLanguages {
public:
  static constexpr const char* kPrimaryLanguageOverrideKey = "primaryLanguageOverride";

  static std::string PrimaryLanguageOverride();
  static void SetPrimaryLanguageOverride(const std::string& languageTag);
  // From LANGUAGE, then LC_ALL, LC_MESSAGES and LANG ("de_DE.UTF-8" becomes "de-DE"); "en-US"
  // when none names a language.
  static std::vector<std::string> PreferredLanguages();
};

}  // namespace Korvane::Foundation
