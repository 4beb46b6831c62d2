/*
 * Stores the language override in the local settings and reads the preferred languages from the
 * environment. The two are independent: PreferredLanguages does not look at the override, so a
 * caller that wants both must combine them.
 */
#include "AppLogic/Foundation/ApplicationLanguages.h"

#include <cstdlib>
#include <sstream>

#include "Platform/AppModel/ApplicationData.h"

namespace Korvane::Foundation {

namespace {
std::string ToLanguageTag(std::string locale) {
  // Cutting comes before the comparison below, so "C.UTF-8" becomes "C" and then an empty tag.
  locale = locale.substr(0, locale.find_first_of(".@"));
  for (auto& c : locale)
    if (c == '_') c = '-';
  return locale == "C" || locale == "POSIX" ? std::string() : locale;
}
}  // namespace

std::string ApplicationLanguages::PrimaryLanguageOverride() {
  auto settings = Platform::AppModel::ApplicationData::Current()->LocalSettings();
  return Platform::AppModel::ValueAs<std::string>(settings->Lookup(kPrimaryLanguageOverrideKey)).value_or("");
}

void ApplicationLanguages::SetPrimaryLanguageOverride(const std::string& languageTag) {
  Platform::AppModel::ApplicationData::Current()->LocalSettings()->Insert(kPrimaryLanguageOverrideKey, languageTag);
}

std::vector<std::string> ApplicationLanguages::PreferredLanguages() {
  std::vector<std::string> languages;
  if (const char* list = std::getenv("LANGUAGE"); list && *list) {
    std::stringstream pieces(list);
    for (std::string piece; std::getline(pieces, piece, ':');)
      if (auto tag = ToLanguageTag(piece); !tag.empty()) languages.push_back(tag);
  }
  for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    const char* value = std::getenv(name);
    if (!value || !*value) continue;
    if (auto tag = ToLanguageTag(value); !tag.empty()) languages.push_back(tag);
    // The first variable with a value ends the search even if it gave no tag: LC_ALL=C hides
    // LANG=de_DE. A language already taken from LANGUAGE can appear twice.
    break;
  }
  if (languages.empty()) languages.push_back("en-US");
  return languages;
}

}  // namespace Korvane::Foundation
