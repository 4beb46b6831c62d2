#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "ModelCore/LanguageID.h"

namespace ModelCore {

// Conversions between the component's languages, language tags, Windows language codes and
// the names a language chooser shows.
class MTLocalizationOption {
public:
  // "de", "de-DE", "de_DE.UTF-8", "zh-Hant-TW" …; an empty or unknown tag is English.
  static LanguageID FromLanguageTag(std::string_view tag);
  static std::string ToLanguageTag(LanguageID language);
  // The Windows language identifier (LANGID), e.g. 0x0409 for English (United States).
  static std::uint16_t ToLanguageCode(LanguageID language);
  // Matches the primary language (and for Chinese the sublanguage); unknown codes are English.
  static LanguageID FromLanguageCode(std::uint16_t code);
  // The language's own name for itself ("Deutsch").
  static std::string ToLanguageDisplayName(LanguageID language);
  // Base name of the language's text table in assets/strings ("de" for de.json).
  static std::string ToTableName(LanguageID language);
};

}  // namespace ModelCore
