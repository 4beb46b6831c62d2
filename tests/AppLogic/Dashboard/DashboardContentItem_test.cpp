/*
 * Reads dashboard catalogues from JSON text and checks the records that result. Parse goes through
 * the shared serializer options, and a table of named cases either expects a JsonException or
 * hands the parsed data to the case's own check. The cases settle how tolerant the reading is
 * about member names, enum spellings and unknown members, and where it gives up. Two further tests
 * build or parse an item directly to check which presentation it chooses and that a clone equals
 * its source without being tied to it.
 */
#include "AppLogic/Dashboard/DashboardContentItem.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>

namespace Korvane::Testing {
namespace {

using Foundation::JsonException;
using Foundation::JsonSerializer;
using Dashboard::DashboardAction;
using Dashboard::DashboardContentData;
using Dashboard::DashboardContentItem;
using ItemId = DashboardContentItem::ItemId;

// Reading into an optional keeps the JSON text null, which gives no value, apart from an empty
// object, which gives a catalogue without items.
std::optional<DashboardContentData> Parse(const std::string& text) {
  return JsonSerializer::Deserialize<std::optional<DashboardContentData>>(text, Foundation::CommonJsonSerializerOptions::JsonSerializerOptions());
}

// Takes the members without their surrounding braces and wraps them as the only item of a
// catalogue, which is the shape that First expects.
std::string OneItem(const std::string& members) { return R"({"items":[{)" + members + "}]}"; }

// One row of the table. A row with fails set has a null check, so check may be called only when
// fails is false.
struct ParseCase {
  const char* name;
  std::string text;
  bool fails;
  std::function<void(const std::optional<DashboardContentData>&)> check;
};

class DashboardContentParseTest : public ::testing::TestWithParam<ParseCase> {};

TEST_P(DashboardContentParseTest, Reads) {
  const auto& c = GetParam();
  // Returning here is required: calling the empty std::function of a failing case would throw
  // std::bad_function_call.
  if (c.fails) {
    EXPECT_THROW(Parse(c.text), JsonException);
    return;
  }
  std::optional<DashboardContentData> data;
  // The ASSERT form leaves the test if parsing throws, so that no check runs on data that was
  // never assigned.
  ASSERT_NO_THROW(data = Parse(c.text));
  c.check(data);
}

// Returns the only item, or a static default item when there is none, so a failed parse is
// reported as failed expectations and not as a read through an empty optional. EXPECT is used
// because the ASSERT macros cannot be used in a function that returns a value. The reference
// points into data and is valid only as long as data is.
const DashboardContentItem& First(const std::optional<DashboardContentData>& data) {
  static const DashboardContentItem none;
  EXPECT_TRUE(data && data->Items.size() == 1);
  return data && !data->Items.empty() ? data->Items.front() : none;
}

// Tolerance ends at values: an unknown member is skipped, but an unknown enum text, a fraction for
// an enum or a value of the wrong type fails the whole text, not just the item. The last argument
// turns each case name into part of the test name, so names must be unique and consist of letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, DashboardContentParseTest,
    ::testing::Values(
        ParseCase{"lower_camel_names",
                  OneItem(R"("id":"TutorialKettle","type":"Tutorial","theme":"Dark","title":{"originalString":"Learn.kettle.title"},)"
                          R"("imageName":"kettle","action":{"type":"OnlineVideo","youtubeURL":"https://example.org/v","youkuURL":"https://example.org/c"})"),
                  false,
                  [](const auto& data) {
                    const auto& item = First(data);
                    EXPECT_EQ(item.Id, ItemId::TutorialKettle);
                    EXPECT_EQ(item.Type, DashboardContentItem::ItemType::Tutorial);
                    EXPECT_EQ(item.Theme, DashboardContentItem::ItemTheme::Dark);
                    // Title and Action are optional, hence the ASSERT before each is dereferenced.
                    // It leaves only this lambda.
                    ASSERT_TRUE(item.Title);
                    EXPECT_EQ(item.Title->OriginalString, "Learn.kettle.title");
                    EXPECT_EQ(item.ImageName, "kettle");
                    ASSERT_TRUE(item.Action);
                    EXPECT_EQ(item.Action->Type, DashboardAction::ActionType::OnlineVideo);
                    EXPECT_EQ(item.Action->YoutubeURL, "https://example.org/v");
                    EXPECT_EQ(item.Action->YoukuURL, "https://example.org/c");
                    // The text has no presentedOn member, so the field keeps its default.
                    EXPECT_EQ(item.PresentedOn, DashboardContentItem::ItemPresentedOn::Unknown);
                  }},
        ParseCase{"upper_camel_names",
                  R"({"Items":[{"Id":"ShowcaseDiskBrake","Type":"Workflow","Title":{"OriginalString":"k"},"Action":{"Type":"Url","Url":"https://example.org","WechatURL":"https://example.org/cn"}}]})",
                  false,
                  [](const auto& data) {
                    // The same members under names with a capital first letter must land in the
                    // same fields.
                    const auto& item = First(data);
                    EXPECT_EQ(item.Id, ItemId::ShowcaseDiskBrake);
                    EXPECT_EQ(item.Type, DashboardContentItem::ItemType::Workflow);
                    EXPECT_EQ(item.Theme, DashboardContentItem::ItemTheme::Auto);  // absent
                    ASSERT_TRUE(item.Action);
                    EXPECT_EQ(item.Action->Url, "https://example.org");
                    EXPECT_EQ(item.Action->WechatURL, "https://example.org/cn");
                  }},
        ParseCase{"enum_name_in_other_case_with_blanks", OneItem(R"("id":"tutorial Beginners COURSE1","theme":" light ")"), false,
                  [](const auto& data) {
                    // Enum names match regardless of case and of blanks, both inside the name and
                    // around it: "tutorial Beginners COURSE1" is TutorialBeginnersCourse1 and "
                    // light " is Light.
                    EXPECT_EQ(First(data).Id, ItemId::TutorialBeginnersCourse1);
                    EXPECT_EQ(First(data).Theme, DashboardContentItem::ItemTheme::Light);
                  }},
        ParseCase{"json_number", OneItem(R"("id":52,"type":2)"), false,
                  [](const auto& data) {
                    // A number is taken as the enumerator's numeric value, so 52 and 2 select by
                    // value. The next case shows the same for digits in a string. Renumbering the
                    // enumeration would therefore change the meaning of such catalogues.
                    EXPECT_EQ(First(data).Id, ItemId::WorkflowWaterPurification);
                    EXPECT_EQ(First(data).Type, DashboardContentItem::ItemType::Workflow);
                  }},
        ParseCase{"digit_string", OneItem(R"("id":"13")"), false,
                  [](const auto& data) { EXPECT_EQ(First(data).Id, ItemId::PostOnboardingVideoBracketMount); }},
        ParseCase{"unknown_and_misspelt_members_skipped", OneItem(R"("id":"TutorialBench","imgName":"x","extra":{"a":[1,2]},"ttle":{"originalString":"k"})"),
                  false,
                  [](const auto& data) {
                    const auto& item = First(data);
                    EXPECT_EQ(item.Id, ItemId::TutorialBench);
                    // imgName and ttle resemble imageName and title, but near misses are not
                    // matched, so both fields stay unset.
                    EXPECT_TRUE(item.ImageName.empty());
                    EXPECT_FALSE(item.Title);
                  }},
        ParseCase{"modal_content_and_computed_members",
                  OneItem(R"("id":"TutorialBench","modalContent":{"header":{"title":{"originalString":"h"},"theme":"Dark"},)"
                          R"("sections":[{"title":{"originalString":"s1"},"items":[{"title":{"originalString":"a"},"gifName":"g","playImageOverride":true,)"
                          R"("action":{"type":"ModelingTask"}}]},{"items":[{"imageName":"i"},{}]}]},"action":{"type":"Url"})"),
                  false,
                  [](const auto& data) {
                    const auto& item = First(data);
                    ASSERT_TRUE(item.ModalContent);
                    ASSERT_TRUE(item.ModalContent->Header);
                    EXPECT_EQ(item.ModalContent->Header->Theme, Dashboard::DashboardItemTheme::Auto);  // never read
                    const auto& sections = item.ModalContent->Sections;
                    ASSERT_EQ(sections.size(), 2u);
                    EXPECT_EQ(sections[0].Title->OriginalString, "s1");
                    EXPECT_FALSE(sections[1].Title);
                    EXPECT_TRUE(sections[0].Items[0].PlayImageOverride);
                    // Type() is worked out from the members present: the item with a gifName is
                    // Gif, the one with an imageName is Image, and the empty object is Text.
                    EXPECT_EQ(sections[0].Items[0].Type(), Dashboard::DashboardModalItem::ItemType::Gif);
                    EXPECT_EQ(sections[1].Items[0].Type(), Dashboard::DashboardModalItem::ItemType::Image);
                    EXPECT_EQ(sections[1].Items[1].Type(), Dashboard::DashboardModalItem::ItemType::Text);
                    auto presentation = item.Presentation();
                    ASSERT_TRUE(presentation);
                    // The item also has an action of type Url, so this shows that modal content
                    // takes precedence.
                    EXPECT_TRUE(std::holds_alternative<DashboardContentItem::ModalPresentation>(*presentation));
                  }},
        ParseCase{"null_is_no_catalogue", "null", false, [](const auto& data) { EXPECT_FALSE(data); }},
        ParseCase{"empty_object_has_no_items", "{}", false,
                  [](const auto& data) {
                    // The catalogue itself exists here, unlike in the case before, where null
                    // gives no catalogue at all.
                    ASSERT_TRUE(data);
                    EXPECT_TRUE(data->Items.empty());
                  }},
        ParseCase{"bad_enum_text_fails", OneItem(R"("id":"TutorialKetle")"), true, nullptr},
        ParseCase{"bad_enum_in_action_fails", OneItem(R"("id":1,"action":{"type":"Email"})"), true, nullptr},
        ParseCase{"fraction_for_enum_fails", OneItem(R"("id":1.5)"), true, nullptr},
        ParseCase{"wrong_type_fails", OneItem(R"("title":"not an object")"), true, nullptr},
        ParseCase{"items_not_an_array_fails", R"({"items":{}})", true, nullptr},
        ParseCase{"not_json_fails", "<items/>", true, nullptr},
        ParseCase{"truncated_fails", R"({"items":[{"id":"TutorialBench")", true, nullptr},
        ParseCase{"empty_text_fails", "", true, nullptr}),
    [](const auto& info) { return std::string(info.param.name); });

// Presentation() is computed from the item's current members, so it is asked again after each
// change: nothing set gives no presentation, an action alone gives an ActionPresentation with that
// action's data, and modal content outranks the action.
TEST(DashboardContentItemTest, PresentationFollowsModalContentThenAction) {
  DashboardContentItem item;
  EXPECT_FALSE(item.Presentation());
  DashboardAction action;
  action.Type = DashboardAction::ActionType::Url;
  action.Url = "https://example.org/a";
  item.Action = action;
  auto presentation = item.Presentation();
  ASSERT_TRUE(presentation);
  ASSERT_TRUE(std::holds_alternative<DashboardContentItem::ActionPresentation>(*presentation));
  EXPECT_EQ(std::get<DashboardContentItem::ActionPresentation>(*presentation).DashboardAction.Url, "https://example.org/a");
  // Default-constructed modal content is enough, since what counts is that it is present and not
  // what it holds. The action is still set.
  item.ModalContent.emplace();
  EXPECT_TRUE(std::holds_alternative<DashboardContentItem::ModalPresentation>(*item.Presentation()));
}

TEST(DashboardContentItemTest, CloneCopiesEveryMemberAndIsIndependent) {
  // The text fills the optional members too, so that one forgotten by Clone would show up as a
  // difference in the serialized output.
  auto data = Parse(OneItem(R"("id":"StoryWhitePaper","type":"Story","theme":"Light","title":{"originalString":"t"},)"
                            R"("subtitle":{"originalString":"s"},"attribute":{"originalString":"a"},"imageName":"i",)"
                            R"("action":{"type":"Url","url":"https://example.org"},"modalContent":{"sections":[]},"presentedOn":"Stories")"));
  // This is a reference into data, so data has to stay alive and its item list unchanged while it
  // is used.
  const auto& original = data->Items.front();
  auto copy = original.Clone();
  // Comparing the JSON of both covers nested members without a member-by-member comparison, but it
  // can only notice members that are serialized.
  EXPECT_EQ(Foundation::JsonSerializer::Serialize(copy), Foundation::JsonSerializer::Serialize(original));
  copy.PresentedOn = DashboardContentItem::ItemPresentedOn::Courses;
  EXPECT_EQ(original.PresentedOn, DashboardContentItem::ItemPresentedOn::Stories);
}

}  // namespace
}  // namespace Korvane::Testing
