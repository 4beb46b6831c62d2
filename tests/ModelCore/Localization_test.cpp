/*
 * Checks how texts are looked up in small JSON tables written for each test, then the table
 * shipped with the program, then the mapping of language tags and codes. The strings folder,
 * language and loaded texts sit behind static calls, so the order matters: set the folder, set the
 * language, load, then ask. A text is sought in the chosen language, then in English, and failing
 * both the key itself is the answer.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include <nlohmann/json.hpp>

#include "ModelCore/Localization.h"
#include "ModelCore/MTLocalizationOption.h"
#include "tests/ModelCore/ModelCoreTestEnvironment.h"

using namespace ModelCore;

namespace {

// The tables have gaps on purpose: German lacks a title and a plural for many, Russian has only
// plurals, one English entry has no plural forms and one is a number.
class LocalizationTest : public ModelCoreTest {
protected:
  void SetUp() override {
    // Has to come first, since the lines below write into the test's home folder.
    ModelCoreTest::SetUp();
    WriteFile("strings/en.json", R"({
      "General.ok": "OK",
      "Welcome.title": "Welcome",
      "Designs.count.one": "{0} design",
      "Designs.count.other": "{0} designs",
      "Only.base": "{0} items",
      "Not.text": 5
    })");
    WriteFile("strings/de.json", R"({"General.ok": "Okay, einverstanden", "Designs.count.one": "{0} Entwurf"})");
    WriteFile("strings/ru.json",
              R"({"Designs.count.one": "{0} проект", "Designs.count.few": "{0} проекта", "Designs.count.many": "{0} проектов"})");
    // This names the folder but loads nothing; a test has to call LoadLocalizedStrings itself.
    Localization::SetStringsFolder(_home->Path() / "strings");
  }
};

TEST_F(LocalizationTest, BeforeLoadingEveryKeyAnswersItself) {
  EXPECT_EQ(Localization::LocalizedString("General.ok"), "General.ok");
  // The plain key comes back, without a plural ending such as ".other".
  EXPECT_EQ(Localization::LocalizedPluralString("Designs.count", 2), "Designs.count");
}

TEST_F(LocalizationTest, EnglishTextsAndMissingKeys) {
  Localization::SetUILanguage(MTLocalizationOption::ToLanguageCode(LanguageID::English));
  Localization::LoadLocalizedStrings(LocalizationAdminOption::None);
  EXPECT_EQ(Localization::LocalizedString("General.ok"), "OK");
  EXPECT_EQ(Localization::LocalizedString("Missing.key"), "Missing.key");
  // The value is the number 5, which counts as missing and does not spoil the other entries.
  EXPECT_EQ(Localization::LocalizedString("Not.text"), "Not.text");
}

TEST_F(LocalizationTest, OtherLanguagesFallBackToEnglish) {
  Localization::SetUILanguage(MTLocalizationOption::ToLanguageCode(LanguageID::German));
  Localization::LoadLocalizedStrings(LocalizationAdminOption::None);
  EXPECT_EQ(Localization::UILanguage(), LanguageID::German);
  EXPECT_EQ(Localization::LocalizedString("General.ok"), "Okay, einverstanden");
  EXPECT_EQ(Localization::LocalizedString("Welcome.title"), "Welcome");
  // A language without a table of its own reads English.
  Localization::SetUILanguage(MTLocalizationOption::ToLanguageCode(LanguageID::Japanese));
  // Loading again must also drop the German texts, or General.ok would still answer in German.
  Localization::LoadLocalizedStrings(LocalizationAdminOption::None);
  EXPECT_EQ(Localization::LocalizedString("General.ok"), "OK");
}

TEST_F(LocalizationTest, RawKeyOptionAnswersKeys) {
  // No language is set, as the keys come back whatever it is.
  Localization::LoadLocalizedStrings(LocalizationAdminOption::ShouldUseRawStringKey);
  EXPECT_EQ(Localization::LocalizedString("General.ok"), "General.ok");
  EXPECT_EQ(Localization::LocalizedPluralString("Designs.count", 3), "Designs.count");
}

TEST_F(LocalizationTest, LongestStringOptionAnswersTheLongestTextOfAnyLanguage) {
  Localization::SetUILanguage(MTLocalizationOption::ToLanguageCode(LanguageID::English));
  Localization::LoadLocalizedStrings(LocalizationAdminOption::ShouldUseLongestString);
  // The German text has 19 characters against 2 in English, so it wins although the language is
  // English. Welcome.title exists only in English and stays as it is.
  EXPECT_EQ(Localization::LocalizedString("General.ok"), "Okay, einverstanden");
  EXPECT_EQ(Localization::LocalizedString("Welcome.title"), "Welcome");
}

TEST_F(LocalizationTest, PluralFormsFollowTheLanguage) {
  struct Case {
    LanguageID language;
    std::int64_t count;
    const char* text;
  };
  // Russian goes by the last digits: 21 ends in 1 and takes "one", 3 takes "few", but 12 is among
  // 11 to 14 and takes "many", as does 25. German 5 needs "other", which the German table lacks,
  // so the English form is used.
  const Case cases[] = {
      {LanguageID::English, 1, "1 design"},    {LanguageID::English, 0, "0 designs"},
      {LanguageID::English, 2, "2 designs"},   {LanguageID::German, 1, "1 Entwurf"},
      {LanguageID::German, 5, "5 designs"},    {LanguageID::Russian, 21, "21 проект"},
      {LanguageID::Russian, 3, "3 проекта"},   {LanguageID::Russian, 12, "12 проектов"},
      {LanguageID::Russian, 25, "25 проектов"},
  };
  for (const auto& c : cases) {
    Localization::SetUILanguage(MTLocalizationOption::ToLanguageCode(c.language));
    Localization::LoadLocalizedStrings(LocalizationAdminOption::None);
    EXPECT_EQ(Localization::LocalizedPluralString("Designs.count", c.count), c.text)
        << static_cast<int>(c.language) << " " << c.count;
  }
  // Without plural entries the key's own text is used.
  EXPECT_EQ(Localization::LocalizedPluralString("Only.base", 4), "4 items");
}

TEST_F(LocalizationTest, BrokenTableAnswersKeys) {
  // Overwrites the table from SetUp before anything is loaded; the parse error must end in keys,
  // not in an exception.
  WriteFile("strings/en.json", "{ not json");
  Localization::SetUILanguage(MTLocalizationOption::ToLanguageCode(LanguageID::English));
  Localization::LoadLocalizedStrings(LocalizationAdminOption::None);
  EXPECT_EQ(Localization::LocalizedString("General.ok"), "General.ok");
}

// Built on the base fixture, because LocalizationTest would point the lookup at its own small
// tables.
TEST_F(ModelCoreTest, ShippedEnglishTableIsAFlatTableOfTexts) {
  std::ifstream stream(std::filesystem::path(KORVANE_SOURCE_ASSETS_DIR) / "strings" / "en.json");
  auto json = nlohmann::json::parse(stream);
  ASSERT_TRUE(json.is_object());
  for (auto& [key, value] : json.items()) EXPECT_TRUE(value.is_string()) << key;
  // A key given twice shows only its last text, silently.
  std::map<std::string, int> keys;
  std::ifstream again(std::filesystem::path(KORVANE_SOURCE_ASSETS_DIR) / "strings" / "en.json");
  // The parsed object holds a repeated key once, so repeats can be counted only while parsing.
  // Depth 1 is the outermost object's keys, and returning true keeps every value.
  const auto parsedAgain = nlohmann::json::parse(again, [&](int depth, nlohmann::json::parse_event_t event, nlohmann::json& parsed) {
    if (event == nlohmann::json::parse_event_t::key && depth == 1) ++keys[parsed.get<std::string>()];
    return true;
  });
  EXPECT_TRUE(parsedAgain.is_object());
  for (const auto& [key, times] : keys) EXPECT_EQ(times, 1) << key;
  Localization::SetUILanguage(MTLocalizationOption::ToLanguageCode(LanguageID::English));
  Localization::LoadLocalizedStrings(LocalizationAdminOption::None);
  EXPECT_EQ(Localization::LocalizedString("General.ok"), json["General.ok"].get<std::string>());
}

TEST(MTLocalizationOptionTest, LanguageTags) {
  struct Case {
    const char* tag;
    LanguageID language;
  };
  // Either separator and any letter case are accepted, and an encoding is ignored. For Chinese the
  // script or region decides, and an empty or unknown tag gives English.
  const Case cases[] = {
      {"", LanguageID::English},           {"en-GB", LanguageID::English},
      {"de", LanguageID::German},          {"de_AT.UTF-8", LanguageID::German},
      {"zh-Hans-CN", LanguageID::SimplifiedChinese}, {"zh-CN", LanguageID::SimplifiedChinese},
      {"zh-TW", LanguageID::TraditionalChinese},     {"zh-Hant", LanguageID::TraditionalChinese},
      {"zh_HK", LanguageID::TraditionalChinese},     {"PT-pt", LanguageID::Portuguese},
      {"ru-RU", LanguageID::Russian},      {"xx-YY", LanguageID::English},
  };
  for (const auto& c : cases) EXPECT_EQ(MTLocalizationOption::FromLanguageTag(c.tag), c.language) << c.tag;
}

TEST(MTLocalizationOptionTest, EveryLanguageRoundTripsThroughItsTagAndCode) {
  // Walking the enum's own members brings in a language added later; two languages sharing a tag
  // or code would fail here.
  for (const auto& member : Korvane::EnumInfo<LanguageID>::Members) {
    const auto language = member.value;
    EXPECT_EQ(MTLocalizationOption::FromLanguageTag(MTLocalizationOption::ToLanguageTag(language)), language);
    EXPECT_EQ(MTLocalizationOption::FromLanguageCode(MTLocalizationOption::ToLanguageCode(language)), language);
    EXPECT_FALSE(MTLocalizationOption::ToLanguageDisplayName(language).empty());
  }
  // Regional variants map to their language.
  EXPECT_EQ(MTLocalizationOption::FromLanguageCode(0x0C07), LanguageID::German);              // de-AT
  // The low ten bits of a code are the language and the rest the region: 0x0C07 gives 7, German.
  // Both kinds of Chinese share 4, so there the region has to decide.
  EXPECT_EQ(MTLocalizationOption::FromLanguageCode(0x0C04), LanguageID::TraditionalChinese);  // zh-HK
  EXPECT_EQ(MTLocalizationOption::FromLanguageCode(0x1004), LanguageID::SimplifiedChinese);   // zh-SG
  EXPECT_EQ(MTLocalizationOption::FromLanguageCode(0x0413), LanguageID::English);             // nl-NL: no texts
}

}  // namespace
