/*
 * Checks how records, enums and date-times are written to JSON and read back under the shared
 * options and under the description and custom date options. A sample record with its member table
 * drives the serializer, and two enum tables supply names and descriptions. The fixture pins the
 * process time zone, because date-time results depend on it. Reading is lenient about case and
 * unknown keys but throws JsonException for values it cannot interpret.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "AppLogic/Foundation/Json.h"
#include "ModelCore/Units.h"

namespace Korvane::Testing {
enum class ImageKind { AccentBase = 0, BaseOnly = 1, DarkLight = 2, NoTheming = 3 };
enum class Survey { None = 0, Hobby = 1, Work = 2 };

struct Settings {
  bool IsEnabled = false;
  std::string URLValue;
  ImageKind Kind = ImageKind::AccentBase;
  std::optional<int> Count;
  std::optional<DateTimeOffset> SurveyTime;
  Survey Answer = Survey::None;
};
}  // namespace Korvane::Testing

template <>
struct Korvane::EnumTable<Korvane::Testing::ImageKind> {
  using E = Korvane::Testing::ImageKind;
  static constexpr std::string_view TypeName = "Korvane.Testing.ImageKind";
  static constexpr std::array<EnumMember<E>, 4> Members{
      {{E::AccentBase, "AccentBase"}, {E::BaseOnly, "BaseOnly"}, {E::DarkLight, "DarkLight"}, {E::NoTheming, "NoTheming"}}};
  static constexpr E Last = E::NoTheming;
};
template <>
struct Korvane::EnumTable<Korvane::Testing::Survey> {
  using E = Korvane::Testing::Survey;
  static constexpr std::string_view TypeName = "Korvane.Testing.Survey";
  static constexpr std::array<EnumMember<E>, 3> Members{
      {{E::None, "None", "none"}, {E::Hobby, "Hobby", "hobby"}, {E::Work, "Work", "3d_for_work"}}};
  static constexpr E Last = E::Work;
};
// Ties each JSON name to a field. Members are written in this order, and the names pass through
// the camel-case rule, so URLValue appears as urlValue.
template <>
struct Korvane::Foundation::JsonRecord<Korvane::Testing::Settings> {
  using T = Korvane::Testing::Settings;
  static constexpr auto Members = std::make_tuple(JsonMember{"IsEnabled", &T::IsEnabled}, JsonMember{"URLValue", &T::URLValue},
                                                  JsonMember{"Kind", &T::Kind}, JsonMember{"Count", &T::Count},
                                                  JsonMember{"SurveyTime", &T::SurveyTime}, JsonMember{"Answer", &T::Answer});
};

namespace Korvane::Foundation {
namespace {

using namespace Korvane::Testing;
using namespace std::chrono;

// TZ belongs to the whole process, so it is set to UTC for each test and put back afterwards,
// including the case where it was not set at all. Each change needs tzset before the C library's
// time functions are sure to use it.
class JsonTest : public ::testing::Test {
protected:
  void SetUp() override {
    const char* tz = std::getenv("TZ");
    // The value is copied because the pointer from getenv may no longer be valid after setenv.
    savedTz = tz ? std::optional<std::string>(tz) : std::nullopt;
    setenv("TZ", "UTC", 1);
    tzset();
  }
  void TearDown() override {
    if (savedTz) setenv("TZ", savedTz->c_str(), 1);
    else unsetenv("TZ");
    tzset();
  }
  std::optional<std::string> savedTz;
  JsonSerializerOptions shared = CommonJsonSerializerOptions::JsonSerializerOptions();
};

TEST_F(JsonTest, CamelCaseNamesAndCaseInsensitiveReading) {
  EXPECT_EQ(ToCamelCase("DateModified"), "dateModified");
  // A leading run of capitals is lowered up to the one that starts the next word: U, R and L
  // change, while the V before a small letter stays. With no small letter following, as in ID, the
  // whole run is lowered.
  EXPECT_EQ(ToCamelCase("URLValue"), "urlValue");
  EXPECT_EQ(ToCamelCase("ID"), "id");
  EXPECT_EQ(ToCamelCase("already"), "already");

  Settings settings{true, "u", ImageKind::DarkLight, std::nullopt, std::nullopt, Survey::Work};
  // Empty optionals are written as null rather than left out, and enums use their camel-cased
  // name, so Work gives "work" and not its description.
  EXPECT_EQ(JsonSerializer::Serialize(settings, shared),
            R"({"isEnabled":true,"urlValue":"u","kind":"darkLight","count":null,"surveyTime":null,"answer":"work"})");
  for (const char* key : {"IsEnabled", "isenabled", "isEnabled"}) {
    // The extra key holds an array, so skipping an unknown member must pass over a nested value as
    // well.
    auto read = JsonSerializer::Deserialize<Settings>(std::string(R"({")") + key + R"(":true,"unknown":[1]})", shared);
    EXPECT_TRUE(read.IsEnabled) << key;
  }
}

TEST_F(JsonTest, LenientEnumerations) {
  struct Case {
    const char* json;
    std::optional<ImageKind> expected;  // none: the read fails
  } cases[] = {
      {R"({"kind":"DarkLight"})", ImageKind::DarkLight}, {R"({"kind":"darkLight"})", ImageKind::DarkLight},
      {R"({"kind":"dark light"})", ImageKind::DarkLight}, {R"({"kind":"DARKLIGHT"})", ImageKind::DarkLight},
      {R"({"kind":2})", ImageKind::DarkLight},           {R"({"kind":"2"})", ImageKind::DarkLight},
      {R"({"kind":"Purple"})", std::nullopt},            {R"({"kind":true})", std::nullopt},
  };
  for (const auto& c : cases) {
    if (c.expected) {
      EXPECT_EQ(JsonSerializer::Deserialize<Settings>(c.json, shared).Kind, *c.expected) << c.json;
    } else {
      EXPECT_THROW(JsonSerializer::Deserialize<Settings>(c.json, shared), JsonException) << c.json;
    }
  }
  // A number is not checked against the members: 9 is kept as it is, and the next line writes it
  // back as a number because it has no name.
  EXPECT_EQ(JsonSerializer::Deserialize<Settings>(R"({"kind":9})", shared).Kind, static_cast<ImageKind>(9));
  EXPECT_EQ(ToJson(static_cast<ImageKind>(9), shared), Json(9));
  EXPECT_THROW(JsonSerializer::Deserialize<Settings>("not json", shared), JsonException);
}

TEST_F(JsonTest, DescriptionFormAndCustomDateTime) {
  auto options = shared;
  options.EnumDescriptions = true;
  options.DateTimeOffsetCustomFormat = true;

  EXPECT_EQ(ToJson(Survey::Work, options), Json("3d_for_work"));
  EXPECT_EQ(ToJson(ImageKind::BaseOnly, options), Json("BaseOnly"));  // no description: its name
  EXPECT_EQ(FromJson<Survey>(Json("3d_for_work"), options), Survey::Work);
  // With descriptions on, an answer that is not recognized becomes None without an error. The
  // number 1 is not taken as Hobby either, unlike the numeric reading under the shared options.
  EXPECT_EQ(FromJson<Survey>(Json("no such answer"), options), Survey::None);
  EXPECT_EQ(FromJson<Survey>(Json(""), options), Survey::None);
  EXPECT_EQ(FromJson<Survey>(Json(1), options), Survey::None);

  // 14:30:00.5 at +02:00 is written as 12:30:00.500 UTC and reads back as the same instant.
  auto written = DateTimeOffset::Parse("2024-05-06T14:30:00.5+02:00");
  ASSERT_TRUE(written);
  Json text = ToJson(*written, options);
  EXPECT_EQ(text, Json("2024-05-06T12:30:00.500+00:00"));
  EXPECT_EQ(FromJson<DateTimeOffset>(text, options), *written);

  // An absent or null optional date-time is no value; only a text that does not parse fails.
  EXPECT_FALSE(JsonSerializer::Deserialize<Settings>(R"({"surveyTime":null})", options).SurveyTime.has_value());
  EXPECT_FALSE(JsonSerializer::Deserialize<Settings>(R"({})", options).SurveyTime.has_value());
  EXPECT_THROW(JsonSerializer::Deserialize<Settings>(R"({"surveyTime":"yesterday"})", options), JsonException);
  EXPECT_THROW(FromJson<DateTimeOffset>(Json(""), options), JsonException);
}

TEST_F(JsonTest, DateTimeTextsWithoutOffsetAreLocalTime) {
  // In this POSIX form the sign is reversed, so CET-1 is one hour ahead of UTC, and summer time
  // runs from the last Sunday of March to the last Sunday of October. TearDown restores the zone
  // even if an assertion ends the test early.
  setenv("TZ", "CET-1CEST,M3.5.0,M10.5.0/3", 1);
  tzset();
  auto local = DateTimeOffset::Parse("2024-01-10T10:00:00");
  ASSERT_TRUE(local);
  // January falls in standard time, so 10:00 local is 09:00 UTC.
  EXPECT_EQ(local->Offset, minutes(60));
  EXPECT_EQ(local->ToUniversalTime().ToIsoString(), "2024-01-10T09:00:00.000+00:00");
  auto summer = FromJson<DateTimeOffset>(Json("2024-07-10T10:00:00Z"), JsonSerializerOptions{true, false, true});
  EXPECT_EQ(summer.Offset, minutes(120));  // converted to the local zone
  EXPECT_EQ(summer.ToIsoString(), "2024-07-10T12:00:00.000+02:00");
}

}  // namespace
}  // namespace Korvane::Foundation
