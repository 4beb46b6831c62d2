/*
 * Checks the event catalogue in two ways. CheckAll expands the compile-time list and runs
 * CheckEventType on each type, which builds instances from the type's own schema through Build,
 * BuildAt and ArgFor and compares them with its Description. Those checks take both sides from the
 * catalogue, so the golden file and the hand-written cases pin the actual names, keys and strings.
 * A change to a name, key, kind or enum string therefore has to be made in the golden file too.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "AppLogic/Analytics/EventCatalogue.h"
#include "TestSupport/RecordingAnalyticsTool.h"

namespace Korvane::Analytics {
namespace {

using Testing::KeysOf;
using Testing::TextOf;

// --- Building any event type generically ---

template <typename Key>
struct KeyTraits {
  // Plain keys use these defaults; the specialisations below cover optional and enum keys.
  static constexpr bool optional = false;
  static constexpr bool isEnum = false;
};
// Inherits the inner key's traits and replaces only `optional`, so an optional enum reports both
// flags as true.
template <typename Inner>
struct KeyTraits<Schema::OptionalKey<Inner>> : KeyTraits<Inner> {
  static constexpr bool optional = true;
};
template <typename E, std::size_t N>
struct KeyTraits<Schema::EnumKey<E, N>> {
  static constexpr bool optional = false;
  static constexpr bool isEnum = true;
};

// Gives one fixed value per argument type. A type not named here falls through to the last branch
// and has to accept a list of string pairs, otherwise the code does not compile.
template <typename T>
T SampleValue() {
  if constexpr (std::is_same_v<T, std::string>) return "text";
  else if constexpr (std::is_same_v<T, std::int64_t>) return 42;
  else if constexpr (std::is_same_v<T, double>) return 1.5;
  else if constexpr (std::is_same_v<T, bool>) return false;  // false must be sent, not left out
  else if constexpr (std::is_same_v<T, std::vector<std::string>>) return {"a", "b"};
  else if constexpr (std::is_same_v<T, std::vector<std::int64_t>>) return {1, 2, 3};
  else return {{"Exception", "boom"}};
}

// How to fill the arguments: optional ones present or absent, enums at member `enumMember`
// (clamped to each enumeration's size), except the key at `badKey`, which gets a value that is
// no member.
struct Fill {
  bool optionalsPresent = false;
  std::size_t enumMember = 0;
  // SIZE_MAX matches no key position, so by default no key gets a bad value.
  std::size_t badKey = SIZE_MAX;
};

template <typename Key>
typename Key::Arg ArgFor(const Key& key, const Fill& fill, std::size_t position) {
  // Optional is peeled off first and the inner key is handled by a second call with the same
  // position. An optional enum therefore still gets its member or its bad value.
  if constexpr (KeyTraits<Key>::optional) {
    // The key at badKey is filled even when optionals are absent; left out, its bad value would
    // never reach the constructor.
    if (!fill.optionalsPresent && position != fill.badKey) return std::nullopt;
    return ArgFor(key.inner, fill, position);
  } else if constexpr (KeyTraits<Key>::isEnum) {
    std::size_t count = key.strings.size();
    // With three strings the members are 0 to 2, so enumMember 7 becomes 2 and the bad value is 3,
    // the first number past the end. This relies on members being numbered from 0 without gaps.
    std::size_t member = position == fill.badKey ? count : std::min(fill.enumMember, count - 1);
    return static_cast<typename Key::Arg>(member);
  } else {
    return SampleValue<typename Key::Arg>();
  }
}

template <typename T, std::size_t... I>
T BuildAt(const Fill& fill, std::index_sequence<I...>) {
  return T(ArgFor(std::get<I>(T::kSchema.keys), fill, I)...);
}

template <typename T>
T Build(const Fill& fill) {
  // The length of the schema tuple sets the number of arguments, so a key added to an event needs
  // no change here.
  return BuildAt<T>(fill, std::make_index_sequence<std::tuple_size_v<std::remove_cvref_t<decltype(T::kSchema.keys)>>>{});
}

// The numbers are positions in the PropertyValue variant and must follow the order of its
// alternatives. Enum shares index 0 with String because an enum value travels as its string.
std::size_t VariantIndexFor(PropertyKind kind) {
  switch (kind) {
    case PropertyKind::String:
    case PropertyKind::Enum: return 0;
    case PropertyKind::Integer: return 1;
    case PropertyKind::Double: return 2;
    case PropertyKind::Boolean: return 3;
    case PropertyKind::StringList: return 4;
    case PropertyKind::IntegerList: return 5;
    case PropertyKind::StringMap: return 6;
  }
  return SIZE_MAX;
}

bool IsSnakeCase(std::string_view text) {
  // The whole text has to match: "3d_for_work" passes, while "_a", "a__b", "Abc" and the empty
  // string fail. Being static, the pattern is compiled only once.
  static const std::regex pattern("[a-z0-9]+(_[a-z0-9]+)*");
  return std::regex_match(text.begin(), text.end(), pattern);
}

template <typename T>
void CheckEventType() {
  const EventDescription description = T::Description();
  // All event types run inside one test, so the trace is what tells a reader which event a failure
  // belongs to.
  SCOPED_TRACE(std::string(description.name));

  EXPECT_TRUE(IsSnakeCase(description.name));
  std::vector<std::string> allKeys, mandatoryKeys;
  // Starts at 1 so that an event without enums still goes through the member loop once and has its
  // value kinds checked.
  std::size_t enumCount = 1;
  for (const auto& property : description.properties) {
    allKeys.emplace_back(property.key);
    if (!property.optional) mandatoryKeys.emplace_back(property.key);
    EXPECT_TRUE(IsSnakeCase(property.key)) << property.key;
    if (property.kind == PropertyKind::Enum) {
      EXPECT_FALSE(property.enumStrings.empty()) << property.key;
      // Equal strings collapse in the set, so a smaller size means that two members would be sent
      // as the same text.
      std::set<std::string_view> unique(property.enumStrings.begin(), property.enumStrings.end());
      EXPECT_EQ(unique.size(), property.enumStrings.size()) << property.key;
      enumCount = std::max(enumCount, property.enumStrings.size());
    }
  }
  // Character-code order (digits and "_" before letters), each key once.
  EXPECT_TRUE(std::is_sorted(allKeys.begin(), allKeys.end()));
  // is_sorted accepts equal neighbours, so duplicates need this second check. In a sorted list
  // equal keys stand side by side, which makes comparing neighbours enough.
  EXPECT_EQ(std::adjacent_find(allKeys.begin(), allKeys.end()), allKeys.end());

  // Optional keys without a value are left out; the rest keep their order.
  T bare = Build<T>({.optionalsPresent = false});
  EXPECT_EQ(bare.Name(), description.name);
  EXPECT_EQ(KeysOf(bare), mandatoryKeys);
  T full = Build<T>({.optionalsPresent = true});
  EXPECT_EQ(KeysOf(full), allKeys);

  // Every value has its kind; every enum member is sent as its own string, never its number.
  for (std::size_t member = 0; member < enumCount; ++member) {
    T e = Build<T>({.optionalsPresent = true, .enumMember = member});
    for (const auto& property : description.properties) {
      const PropertyValue* value = e.Properties().Find(property.key);
      // A fatal check, because the pointer is dereferenced just below.
      ASSERT_NE(value, nullptr) << property.key;
      EXPECT_EQ(value->index(), VariantIndexFor(property.kind)) << property.key;
      if (property.kind == PropertyKind::Enum) {
        // Repeats the clamp in ArgFor. For an event with enums of 2 and 5 strings the loop runs to
        // member 4, where the longer enum sends its fifth string and the shorter one stays at its
        // second.
        auto expected = property.enumStrings[std::min(member, property.enumStrings.size() - 1)];
        EXPECT_EQ(TextOf(e, property.key), expected) << property.key;
      }
    }
  }

  // A value outside an enumeration fails the whole construction.
  for (std::size_t position = 0; position < description.properties.size(); ++position) {
    if (description.properties[position].kind != PropertyKind::Enum) continue;
    try {
      // The other optionals stay absent and the other enums use member 0, so only the key at this
      // position can cause the exception.
      Build<T>({.badKey = position});
      // Reached only when Build returns normally. The failure is not fatal, so the remaining enum
      // keys are still tried.
      ADD_FAILURE() << "no error for " << description.properties[position].key;
    } catch (const std::exception& error) {
      EXPECT_STREQ(error.what(), "Unknown enum case");
    }
  }
}

// The list object only carries the types; the fold calls CheckEventType for them in catalogue
// order.
template <typename... T>
void CheckAll(EventList<T...>) {
  (CheckEventType<T>(), ...);
}

TEST(EventCatalogueTest, EveryEventTypeFollowsTheCatalogueRules) { CheckAll(EventCatalogue{}); }

TEST(EventCatalogueTest, NoEventNameIsUsedTwice) {
  // Full events and names that are merely declared go into one multiset, so a clash between the
  // two groups is found as well. The loop visits each copy, so a name used twice is reported
  // twice.
  std::multiset<std::string_view> names;
  for (const auto& description : CatalogueDescriptions()) names.insert(description.name);
  for (auto name : DeclaredEventNames()) names.insert(name);
  for (auto name : names) EXPECT_EQ(names.count(name), 1u) << name;
}

// --- The golden file: every name, key, kind and enum string ---

std::string KindName(PropertyKind kind) {
  // These spellings are part of the golden file's format; changing one alters the line of each
  // property of that kind.
  switch (kind) {
    case PropertyKind::String: return "string";
    case PropertyKind::Integer: return "integer";
    case PropertyKind::Double: return "double";
    case PropertyKind::Boolean: return "boolean";
    case PropertyKind::StringList: return "string_list";
    case PropertyKind::IntegerList: return "integer_list";
    case PropertyKind::StringMap: return "string_map";
    case PropertyKind::Enum: return "enum";
  }
  return "?";
}

// Writes one line per event, an indented line per property, then one line per declared name. An
// optional enum "mode" with strings "a" and "b" becomes "  mode: enum? = a, b". The comparison is
// line by line, so reordering events or enum strings also breaks the match.
std::vector<std::string> RenderCatalogue() {
  std::vector<std::string> lines;
  for (const auto& description : CatalogueDescriptions()) {
    lines.push_back("event " + std::string(description.name));
    for (const auto& property : description.properties) {
      std::string line = "  " + std::string(property.key) + ": " + KindName(property.kind);
      if (property.optional) line += "?";
      for (std::size_t i = 0; i < property.enumStrings.size(); ++i)
        line += (i == 0 ? " = " : ", ") + std::string(property.enumStrings[i]);
      lines.push_back(line);
    }
  }
  for (auto name : DeclaredEventNames()) lines.push_back("declared " + std::string(name));
  return lines;
}

// An unreadable file gives an empty list, not an error, so the caller has to check for that. Blank
// lines are dropped, but the indentation of property lines is kept.
std::vector<std::string> ReadLines(const std::filesystem::path& path) {
  std::ifstream in(path);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);)
    if (!line.empty()) lines.push_back(line);
  return lines;
}

TEST(EventCatalogueTest, MatchesTheGoldenFile) {
  auto golden = std::filesystem::path(KORVANE_TESTS_SOURCE_DIR) / "AppLogic/Analytics/EventCatalogue.golden";
  auto expected = ReadLines(golden);
  ASSERT_FALSE(expected.empty()) << "cannot read " << golden;
  EXPECT_THAT(RenderCatalogue(), ::testing::ElementsAreArray(expected));
}

// --- Cases that are easy to get wrong ---

struct TrickyCase {
  // Becomes part of the test name through the generator passed to INSTANTIATE_TEST_SUITE_P, so it
  // must be unique and may hold no spaces or dashes.
  const char* name;
  // Held by value as a plain Event: the concrete event type is lost here, while the properties
  // that TextOf reads remain.
  Event event;
  std::string key;
  std::string expected;
};

class EventCatalogueTrickyTest : public ::testing::TestWithParam<TrickyCase> {};

TEST_P(EventCatalogueTrickyTest, SendsTheCatalogueString) {
  EXPECT_EQ(TextOf(GetParam().event, GetParam().key), GetParam().expected);
}

// Enum strings do not follow one spelling rule, so they cannot be derived from the member names:
// request methods go out as "GET" and "PATCH", but Binary as "binary" and CloseBubble as
// "close_bubble".
INSTANTIATE_TEST_SUITE_P(
    Cases, EventCatalogueTrickyTest,
    ::testing::Values(
        TrickyCase{"RequestMethodInCapitals",
                   HTTPRequestFailed("ctx", "err", HTTPRequestFailed::RequestMethod::Get, "url", std::nullopt),
                   "request_method", "GET"},
        TrickyCase{"RequestMethodPatch",
                   HTTPRequestFailed("ctx", "err", HTTPRequestFailed::RequestMethod::Patch, "url", 500),
                   "request_method", "PATCH"},
        TrickyCase{"ExitIsolationCloseBubble", ExitIsolation(ExitIsolation::Trigger::CloseBubble), "trigger",
                   "close_bubble"},
        TrickyCase{"ExitIsolationUndoRedo", ExitIsolation(ExitIsolation::Trigger::UndoRedo), "trigger", "undo_redo"},
        TrickyCase{"EnterIsolationUndoRedo", EnterIsolation(1, 2, 3, 4, 5, 15, EnterIsolation::Trigger::UndoRedo),
                   "trigger", "undo_redo"},
        TrickyCase{"StlBinary",
                   ExportParametersUsedSTL(0, 0, false, false, false, ExportParametersUsedSTL::OutputFormat::Binary,
                                           ExportParametersUsedSTL::Resolution::High, 10, "inch"),
                   "output_format", "binary"},
        TrickyCase{"DxfBinary",
                   ExportParametersUsedDXF(true, false, ExportParametersUsedDXF::OutputFormat::Binary, false),
                   "output_format", "binary"},
        TrickyCase{"DxfAscii", ExportParametersUsedDXF(true, false, ExportParametersUsedDXF::OutputFormat::Ascii, false),
                   "output_format", "ascii"},
        TrickyCase{"ExportFormatKorva", FileExported(FileExported::FileFormat::Korva), "file_format", "korva"},
        TrickyCase{"ExportFormat3mf", FileExported(FileExported::FileFormat::_3MF), "file_format", "3mf"},
        TrickyCase{"ImportFormatKorva",
                   ImportFailed("", ImportFailed::FileFormat::Korva, 1), "file_format", "korva"},
        TrickyCase{"ResourceFormatKorva",
                   ResourceImported(ResourceImported::FileType::Korva, ResourceImported::Reason::UserIntent,
                                    std::nullopt),
                   "file_type", "korva"},
        TrickyCase{"MaterialTypeAllFirst",
                   VisualizationMaterialsFiltered(VisualizationMaterialsFiltered::MaterialType::All), "material_type",
                   "all"}),
    [](const auto& info) { return std::string(info.param.name); });

// The same number means different things in similar enums: 5 is UndoRedo when entering isolation
// but CloseBubble when leaving it, and 0 is Ascii for STL but Binary for DXF. A number carried
// over from the wrong enum would still be in range and give a wrong string without an exception.
TEST(EventCatalogueTest, MemberNumbersFollowTheirOwnEnumeration) {
  EXPECT_EQ(static_cast<int>(EnterIsolation::Trigger::UndoRedo), 5);
  EXPECT_EQ(static_cast<int>(ExitIsolation::Trigger::UndoRedo), 6);
  EXPECT_EQ(static_cast<int>(ExitIsolation::Trigger::CloseBubble), 5);
  EXPECT_EQ(static_cast<int>(ExportParametersUsedSTL::OutputFormat::Ascii), 0);
  EXPECT_EQ(static_cast<int>(ExportParametersUsedDXF::OutputFormat::Binary), 0);
  EXPECT_EQ(static_cast<int>(FileExported::FileFormat::Korva), 9);
  EXPECT_EQ(static_cast<int>(ImportFileImportStarted::FileFormat::Korva), 4);
  EXPECT_EQ(static_cast<int>(ResourceImported::FileType::Korva), 11);
  EXPECT_EQ(static_cast<int>(ObjectsTranslated::Mode::Modeling), 1);
  EXPECT_EQ(static_cast<int>(VisualizationSliderValueChanged::InstanceName::CameraBlurIntensity), 8);
}

// Digits have lower character codes than letters, so "3d_for_work" comes before "intent". The C++
// enum is called _3dForWork because an identifier cannot begin with a digit; that underscore must
// not show up in the key.
TEST(EventCatalogueTest, DigitKeysSortFirst) {
  SegmentationSurveyCompleted survey(SegmentationSurveyCompleted::_3dForWork::ColleaguesUse3d,
                                     SegmentationSurveyCompleted::Intent::Personal, std::nullopt);
  EXPECT_THAT(KeysOf(survey), ::testing::ElementsAre("3d_for_work", "intent"));
  EXPECT_EQ(TextOf(survey, "3d_for_work"), "colleagues_use_3d");
}

// The three numbers travel under one key as a single list in the order given, not as one property
// per element.
TEST(EventCatalogueTest, ListsAreOneValue) {
  std::vector<std::int64_t> sizes{10, 20, 30};
  DesignStorageStatsCollected stats(sizes, std::nullopt, std::nullopt, std::nullopt);
  ASSERT_THAT(KeysOf(stats), ::testing::ElementsAre("design_sizes"));
  EXPECT_EQ(std::get<std::vector<std::int64_t>>(*stats.Properties().Find("design_sizes")), sizes);
}

// Replacing a value keeps the key's first position and the size, and may change the kind of the
// value, here from integer to string.
TEST(PropertyMapTest, SettingAPresentKeyReplacesItInPlace) {
  PropertyMap map;
  map.Set("a", std::int64_t{1});
  map.Set("b", std::int64_t{2});
  map.Set("a", std::string("again"));
  ASSERT_EQ(map.size(), 2u);
  EXPECT_EQ(map.begin()->first, "a");
  EXPECT_EQ(std::get<std::string>(map.begin()->second), "again");
}

}  // namespace
}  // namespace Korvane::Analytics
