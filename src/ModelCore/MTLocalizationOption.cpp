/*
 * Maps the component's languages to and from tags, Windows codes, display names and text table
 * names, all through the one table kLanguages. The conversions from a language look up its row;
 * those to a language match by primary language, treat Chinese apart because its two scripts share
 * one, and fall back to English.
 */
#include "ModelCore/MTLocalizationOption.h"

#include <algorithm>
#include <array>
#include <cctype>

namespace ModelCore {

namespace {

struct LanguageRow {
  LanguageID id;
  const char* tag;
  const char* table;
  std::uint16_t code;
  const char* displayName;
};

// English must stay first, because RowOf returns the first row for a language that has none. The
// array size must match the rows, since a spare row would have a null tag.
constexpr std::array<LanguageRow, 11> kLanguages{{
    {LanguageID::English, "en-US", "en", 0x0409, "English"},
    {LanguageID::SimplifiedChinese, "zh-Hans", "zh-Hans", 0x0804, "简体中文"},
    {LanguageID::TraditionalChinese, "zh-Hant", "zh-Hant", 0x0404, "繁體中文"},
    {LanguageID::German, "de-DE", "de", 0x0407, "Deutsch"},
    {LanguageID::Spanish, "es-ES", "es", 0x0C0A, "Español"},
    {LanguageID::French, "fr-FR", "fr", 0x040C, "Français"},
    {LanguageID::Japanese, "ja-JP", "ja", 0x0411, "日本語"},
    {LanguageID::Italian, "it-IT", "it", 0x0410, "Italiano"},
    {LanguageID::Korean, "ko-KR", "ko", 0x0412, "한국어"},
    {LanguageID::Portuguese, "pt-BR", "pt", 0x0416, "Português"},
    {LanguageID::Russian, "ru-RU", "ru", 0x0419, "Русский"},
}};

const LanguageRow& RowOf(LanguageID language) {
  for (const auto& row : kLanguages)
    if (row.id == language) return row;
  return kLanguages[0];
}

// The lambda takes unsigned char because tolower is undefined for negative values, which non-ASCII
// bytes can be as plain char.
std::string Lower(std::string_view text) {
  std::string lower(text);
  std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
  return lower;
}

}  // namespace

LanguageID MTLocalizationOption::FromLanguageTag(std::string_view tag) {
  // POSIX locales carry an encoding and a modifier after the tag ("pt_BR.UTF-8@euro").
  tag = tag.substr(0, tag.find_first_of(".@"));
  // For example, "pt_BR" becomes "pt-br" and splits into "pt" and "br"; the second part counts
  // only for Chinese.
  std::string normalized = Lower(tag);
  std::replace(normalized.begin(), normalized.end(), '_', '-');
  auto dash = normalized.find('-');
  std::string primary = normalized.substr(0, dash);
  std::string rest = dash == std::string::npos ? std::string() : normalized.substr(dash + 1);

  if (primary == "zh") {
    // Script first; without one, the regions that write traditional characters.
    if (rest.starts_with("hant") || rest == "tw" || rest == "hk" || rest == "mo") return LanguageID::TraditionalChinese;
    // A script beats a region: "zh-Hans-TW" leaves "hans-tw", which equals none of the regions
    // above.
    return LanguageID::SimplifiedChinese;
  }
  for (const auto& row : kLanguages) {
    std::string_view rowTag(row.tag);
    if (primary == Lower(rowTag.substr(0, rowTag.find('-')))) return row.id;
  }
  return LanguageID::English;
}

std::string MTLocalizationOption::ToLanguageTag(LanguageID language) { return RowOf(language).tag; }

std::uint16_t MTLocalizationOption::ToLanguageCode(LanguageID language) { return RowOf(language).code; }

LanguageID MTLocalizationOption::FromLanguageCode(std::uint16_t code) {
  for (const auto& row : kLanguages)
    if (row.code == code) return row.id;
  constexpr std::uint16_t kChinese = 0x04;
  // The low 10 bits hold the primary language and the upper 6 the sublanguage. 0x0C04 gives 0x04
  // and 3, so Traditional Chinese; 0x0807 gives 0x07, which finds the German row through its
  // 0x0407.
  const std::uint16_t primary = code & 0x03FF;
  if (primary == kChinese) {
    const std::uint16_t sub = code >> 10;
    // Taiwan, Hong Kong and Macao write traditional characters.
    return (sub == 0x01 || sub == 0x03 || sub == 0x05) ? LanguageID::TraditionalChinese : LanguageID::SimplifiedChinese;
  }
  for (const auto& row : kLanguages)
    if ((row.code & 0x03FF) == primary) return row.id;
  return LanguageID::English;
}

std::string MTLocalizationOption::ToLanguageDisplayName(LanguageID language) { return RowOf(language).displayName; }

std::string MTLocalizationOption::ToTableName(LanguageID language) { return RowOf(language).table; }

}  // namespace ModelCore
