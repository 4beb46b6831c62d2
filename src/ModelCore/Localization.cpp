/*
 * Loads key-to-text tables from JSON files and answers lookups, plural forms and sort order for
 * one UI language. A load builds a whole new Texts and then swaps it into gTexts; a lookup copies
 * that pointer under gMutex and searches without the lock, so a load on another thread cannot
 * change a table being read. Setting the language or the folder does not reload anything: the
 * tables follow at the next LoadLocalizedStrings, while plural categories and sorting use the new
 * language at once.
 */
#include "ModelCore/Localization.h"

#include <cstdlib>
#include <fstream>
#include <memory>
#include <mutex>
#include <optional>
#include <unordered_map>

#include <map>

#include <nlohmann/json.hpp>
#include <unicode/coll.h>
#include <unicode/unistr.h>

#include "ModelCore/Assets.h"
#include "ModelCore/MTDebugLogger.h"
#include "ModelCore/MTLocalizationOption.h"
#include "ModelCore/NativeCallLog.h"

namespace ModelCore {

namespace {

using Table = std::unordered_map<std::string, std::string>;

struct Texts {
  Table table;
  LocalizationAdminOption option = LocalizationAdminOption::None;
};

// Guards the four variables below. It is not recursive, so StringsFolder, UILanguage and Current
// must not be called while it is held.
std::mutex gMutex;
// Null before the first load and after Reset; lookups then answer the key itself.
std::shared_ptr<const Texts> gTexts;
std::optional<LanguageID> gUILanguage;
std::filesystem::path gStringsFolder;
std::uint64_t gGeneration = 0;

std::filesystem::path StringsFolder() {
  {
    std::lock_guard lock(gMutex);
    if (!gStringsFolder.empty()) return gStringsFolder;
  }
  auto assets = AssetsFolder();
  return assets.empty() ? std::filesystem::path() : assets / "strings";
}

// A missing or broken table is an empty one: texts then fall back, they never fail.
Table ReadTable(const std::filesystem::path& file) {
  Table table;
  std::ifstream stream(file);
  if (!stream) return table;
  // With exceptions off, a syntax error gives a discarded value, which is not an object and so
  // ends in the warning below.
  auto json = nlohmann::json::parse(stream, nullptr, /*allow_exceptions=*/false);
  if (!json.is_object()) {
    MTDebugLogger::Logger()->warn("Localization: {} is not a JSON object of texts; ignored", file.string());
    return table;
  }
  for (auto& [key, value] : json.items())
    if (value.is_string()) table.emplace(key, value.get<std::string>());
  return table;
}

// Counts the bytes that do not continue a UTF-8 sequence (those not of the form 10xxxxxx): "é" has
// two bytes and counts as 1.
std::size_t CodePoints(const std::string& text) {
  std::size_t count = 0;
  for (unsigned char c : text)
    if ((c & 0xC0) != 0x80) ++count;
  return count;
}

LanguageID LocaleLanguage() {
  // The first variable that is set, not empty and neither "C" nor "POSIX" decides; the others are
  // not looked at.
  for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    const char* value = std::getenv(name);
    if (value && *value && std::string_view(value) != "C" && std::string_view(value) != "POSIX")
      return MTLocalizationOption::FromLanguageTag(value);
  }
  return LanguageID::English;
}

std::shared_ptr<const Texts> Current() {
  std::lock_guard lock(gMutex);
  return gTexts;
}

// CLDR plural categories of the component's languages, for integer counts.
std::string_view PluralCategory(LanguageID language, std::int64_t count) {
  const std::int64_t n = count < 0 ? -count : count;
  switch (language) {
    case LanguageID::SimplifiedChinese:
    case LanguageID::TraditionalChinese:
    case LanguageID::Japanese:
    case LanguageID::Korean:
      return "other";
    case LanguageID::French:
    case LanguageID::Portuguese:
      return n <= 1 ? "one" : "other";
    case LanguageID::Russian:
      // For example 1 and 21 give "one", 3 and 22 give "few", and 5, 11, 12 and 111 give "many":
      // the teens are taken out by the n % 100 tests.
      if (n % 10 == 1 && n % 100 != 11) return "one";
      if (n % 10 >= 2 && n % 10 <= 4 && (n % 100 < 12 || n % 100 > 14)) return "few";
      return "many";
    default:
      return n == 1 ? "one" : "other";
  }
}

std::optional<std::string> Find(const Texts& texts, const std::string& key) {
  auto found = texts.table.find(key);
  if (found == texts.table.end()) return std::nullopt;
  return found->second;
}

}  // namespace

void Localization::LoadLocalizedStrings(LocalizationAdminOption option) {
  NativeCallLog::Record("Localization.LoadLocalizedStrings");
  const auto folder = StringsFolder();
  const auto language = UILanguage();
  auto texts = std::make_shared<Texts>();
  texts->option = option;
  if (folder.empty()) MTDebugLogger::Logger()->warn("Localization: no assets folder; every text answers its key");

  if (option == LocalizationAdminOption::ShouldUseLongestString && !folder.empty()) {
    // Layout testing: each key answers its longest text in any language.
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
      if (entry.path().extension() != ".json") continue;
      for (auto& [key, text] : ReadTable(entry.path())) {
        // A new key starts with an empty text, so the first non-empty one replaces it. Among texts
        // of equal length the one read first stays.
        auto& longest = texts->table[key];
        if (CodePoints(text) > CodePoints(longest)) longest = std::move(text);
      }
    }
  } else if (!folder.empty()) {
    // English goes in first and the UI language overwrites it key by key, so a key it lacks keeps
    // its English text.
    texts->table = ReadTable(folder / (MTLocalizationOption::ToTableName(LanguageID::English) + ".json"));
    if (language != LanguageID::English) {
      for (auto& [key, text] : ReadTable(folder / (MTLocalizationOption::ToTableName(language) + ".json")))
        texts->table[key] = std::move(text);
    }
  }
  // Locked only now, because StringsFolder and UILanguage above take the same mutex and reading
  // files would hold up every lookup.
  std::lock_guard lock(gMutex);
  gTexts = std::move(texts);
  ++gGeneration;
}

std::uint64_t Localization::TextsGeneration() {
  std::lock_guard lock(gMutex);
  return gGeneration;
}

std::string Localization::LocalizedString(std::string_view key) {
  auto texts = Current();
  std::string keyText(key);
  if (!texts || texts->option == LocalizationAdminOption::ShouldUseRawStringKey) return keyText;
  return Find(*texts, keyText).value_or(keyText);
}

std::string Localization::LocalizedPluralString(std::string_view key, std::int64_t count) {
  auto texts = Current();
  std::string keyText(key);
  if (!texts || texts->option == LocalizationAdminOption::ShouldUseRawStringKey) return keyText;

  std::string category(PluralCategory(UILanguage(), count));
  // For key "parts" and 3 in Russian this tries "parts.few", then "parts.other", then "parts"; if
  // none exists the bare key is the answer, without the count.
  auto text = Find(*texts, keyText + "." + category);
  if (!text) text = Find(*texts, keyText + ".other");
  if (!text) text = Find(*texts, keyText);
  if (!text) return keyText;

  const std::string number = std::to_string(count);
  // The search goes on behind the inserted number. With 12, "{0} of {0}" becomes "12 of {0}" and
  // then "12 of 12".
  for (auto at = text->find("{0}"); at != std::string::npos; at = text->find("{0}", at + number.size()))
    text->replace(at, 3, number);
  return *text;
}

LanguageID Localization::UILanguage() {
  std::lock_guard lock(gMutex);
  // The locale is read on first use and then kept until SetUILanguage or Reset.
  if (!gUILanguage) gUILanguage = LocaleLanguage();
  return *gUILanguage;
}

void Localization::SetUILanguage(std::uint16_t languageCode) {
  std::lock_guard lock(gMutex);
  gUILanguage = MTLocalizationOption::FromLanguageCode(languageCode);
}

void Localization::SetStringsFolder(std::filesystem::path folder) {
  std::lock_guard lock(gMutex);
  gStringsFolder = std::move(folder);
}

void Localization::Reset() {
  std::lock_guard lock(gMutex);
  gTexts.reset();
  gUILanguage.reset();
  gStringsFolder.clear();
  // Counted up, not set back to 0, so that a holder of old texts sees a change.
  ++gGeneration;
}

namespace {

// Making a collator loads ICU's data, so each language's is made once.
const icu::Collator* CollatorOfTheUILanguage() {
  static std::mutex mutex;
  static std::map<std::string, std::unique_ptr<icu::Collator>> collators;
  const auto tag = MTLocalizationOption::ToLanguageTag(Localization::UILanguage());
  std::lock_guard lock(mutex);
  // Entries are not erased, so the returned pointer stays valid after the lock is released. A
  // language whose collator failed keeps a null entry and is not tried again.
  auto [it, made] = collators.try_emplace(tag);
  if (made) {
    UErrorCode status = U_ZERO_ERROR;
    it->second.reset(icu::Collator::createInstance(icu::Locale::forLanguageTag(tag, status), status));
    if (U_FAILURE(status)) it->second.reset();
  }
  return it->second.get();
}

}  // namespace

bool Localization::IsBeforeInUILanguage(const std::string& a, const std::string& b) {
  const auto textA = icu::UnicodeString::fromUTF8(a);
  const auto textB = icu::UnicodeString::fromUTF8(b);
  const icu::Collator* collator = CollatorOfTheUILanguage();
  if (!collator) return static_cast<bool>(textA < textB);
  UErrorCode status = U_ZERO_ERROR;
  // Equal texts answer false in both directions, as a sort's comparison needs.
  return collator->compare(textA, textB, status) == UCOL_LESS;
}

}  // namespace ModelCore
