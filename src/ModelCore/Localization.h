#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "ModelCore/LanguageID.h"
#include "ModelCore/LocalizationAdminOption.h"

namespace ModelCore {

// Every user-visible text, by dotted key. Tables are flat JSON objects (key → text) in
// assets/strings/<language>.json; English is the fallback of every other language, and a key
// found nowhere answers itself. Plural forms are the keys "<key>.one", "<key>.few", "<key>.many"
// and "<key>.other", with "{0}" standing for the count.
class Localization {
public:
  // Loads the texts of the UI language; call before the first text is read.
  static void LoadLocalizedStrings(LocalizationAdminOption option);
  static std::string LocalizedString(std::string_view key);
  static std::string LocalizedPluralString(std::string_view key, std::int64_t count);
  // Changes whenever other texts are loaded (or unloaded): what keeps texts can tell they are old.
  static std::uint64_t TextsGeneration();

  // The language whose texts are loaded: the process locale until SetUILanguage is called.
  static LanguageID UILanguage();
  // Takes the place of the thread UI language: a Windows language identifier.
  static void SetUILanguage(std::uint16_t languageCode);
  // Whether text `a` sorts before `b` in the UI language's order (UTF-8 both); without a
  // collator for the language, in code point order.
  static bool IsBeforeInUILanguage(const std::string& a, const std::string& b);

  // Tables from another folder than the packaged assets (tests).
  static void SetStringsFolder(std::filesystem::path folder);
  // Back to the state before the first load (tests).
  static void Reset();
};

}  // namespace ModelCore
