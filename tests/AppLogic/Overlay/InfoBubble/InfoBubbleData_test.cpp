/*
 * Checks the records that describe info bubbles: when two count as equal, which type and display
 * time each carries, and how an area selection turns its filters into selectable items. Equality
 * matters most, since it decides whether a changed set of bubbles is announced. Tables of record
 * pairs and single records cover the classes, and separate tests cover the filter lookups,
 * including values that have no entry.
 */
#include "AppLogic/Overlay/InfoBubble/InfoBubbleData.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace Korvane::Overlay::InfoBubble::Testing {
namespace {

using namespace std::chrono_literals;
using ModelCore::AreaSelectionFilter;
using ModelCore::AreaSelectionInputDevice;
using ModelCore::AreaSelectionLogic;

// Fixes the mouse as device and passes no callback, so the comparisons vary just the title,
// current filter, filter list and logic.
std::shared_ptr<AreaSelectionBubbleData> AreaSelection(AreaSelectionFilter current, std::vector<AreaSelectionFilter> filters,
                                                       AreaSelectionLogic logic = AreaSelectionLogic::Undecided,
                                                       std::string title = "t") {
  return std::make_shared<AreaSelectionBubbleData>(std::move(title), current, std::move(filters),
                                                   AreaSelectionInputDevice::Mouse, logic, nullptr);
}

// Value equality of the records, which decides whether the shown set changed.
TEST(InfoBubbleDataTest, RecordsCompareByClassTypeAndTexts) {
  auto zebra = std::make_shared<ZebraBubbleData>(true, nullptr);
  // Built outside the table because one row needs the same object on both sides.
  auto zoom = std::make_shared<ZoomToSelectionBubbleData>(nullptr);
  struct Row {
    const char* name;
    InfoBubbleDataPtr a, b;
    bool equal;
  };
  // Display time and alert callbacks take no part in equality, while class, type, button text and
  // the order of filters do. A missing description differs from an empty one. Zoom badges compare
  // by identity: two built alike are unequal, and one equals itself, whereas two section views
  // built alike are equal.
  const Row rows[] = {
      {"errors of the same text, different durations", std::make_shared<ErrorBubbleData>("x", 100ms),
       std::make_shared<ErrorBubbleData>("x", 900ms), true},
      {"errors of different texts", std::make_shared<ErrorBubbleData>("x"), std::make_shared<ErrorBubbleData>("y"), false},
      {"an error and a feedback of one text", std::make_shared<ErrorBubbleData>("x"),
       std::make_shared<FeedbackBubbleData>("x"), false},
      {"alerts: callbacks take no part", std::make_shared<AlertBubbleData>("a", [] {}),
       std::make_shared<AlertBubbleData>("a", nullptr), true},
      {"notices of one text, other buttons", std::make_shared<AlertWithButtonBubbleData>("m", "b1", nullptr),
       std::make_shared<AlertWithButtonBubbleData>("m", "b2", nullptr), false},
      {"notices of other types", std::make_shared<AlertWithButtonBubbleData>("m", "b", nullptr, InfoBubbleType::Sync),
       std::make_shared<AlertWithButtonBubbleData>("m", "b", nullptr, InfoBubbleType::StaleDrawing), false},
      {"instructions without a description", std::make_shared<InstructionBubbleData>("t", std::nullopt),
       std::make_shared<InstructionBubbleData>("t", std::nullopt), true},
      {"an instruction without and one with an empty description",
       std::make_shared<InstructionBubbleData>("t", std::nullopt), std::make_shared<InstructionBubbleData>("t", ""), false},
      {"two zoom badges with the same callback", std::make_shared<ZoomToSelectionBubbleData>(nullptr),
       std::make_shared<ZoomToSelectionBubbleData>(nullptr), false},
      {"a zoom badge and itself", zoom, zoom, true},
      {"two section views", std::make_shared<SectionViewSwitchBubbleData>(nullptr),
       std::make_shared<SectionViewSwitchBubbleData>(nullptr), true},
      {"area selections alike", AreaSelection(AreaSelectionFilter::Bodies, {AreaSelectionFilter::AllItems, AreaSelectionFilter::Bodies}),
       AreaSelection(AreaSelectionFilter::Bodies, {AreaSelectionFilter::AllItems, AreaSelectionFilter::Bodies}), true},
      {"area selections of another current filter",
       AreaSelection(AreaSelectionFilter::Bodies, {AreaSelectionFilter::AllItems, AreaSelectionFilter::Bodies}),
       AreaSelection(AreaSelectionFilter::AllItems, {AreaSelectionFilter::AllItems, AreaSelectionFilter::Bodies}), false},
      {"area selections of filters in another order",
       AreaSelection(AreaSelectionFilter::Bodies, {AreaSelectionFilter::AllItems, AreaSelectionFilter::Bodies}),
       AreaSelection(AreaSelectionFilter::Bodies, {AreaSelectionFilter::Bodies, AreaSelectionFilter::AllItems}), false},
      {"area selections of another logic", AreaSelection(AreaSelectionFilter::Bodies, {}, AreaSelectionLogic::Crossing),
       AreaSelection(AreaSelectionFilter::Bodies, {}, AreaSelectionLogic::Included), false},
      {"area selections of another title", AreaSelection(AreaSelectionFilter::Bodies, {}, AreaSelectionLogic::Crossing, "a"),
       AreaSelection(AreaSelectionFilter::Bodies, {}, AreaSelectionLogic::Crossing, "b"), false},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(row.a->Equals(*row.b), row.equal);
    // Compared in both directions because an override that checks only its own class could make
    // equality one-sided, for instance between an error and a feedback of the same text.
    EXPECT_EQ(row.b->Equals(*row.a), row.equal);
    // Equal records must share a hash code. Unequal ones may collide, so nothing is asked of them.
    if (row.equal) {
      EXPECT_EQ(row.a->GetHashCode(), row.b->GetHashCode());
    }
  }

  // The one record that changes: its new direction makes it differ from one built with the old.
  auto old = std::make_shared<ZebraBubbleData>(true, nullptr);
  // Establishes that the two start equal, so the difference afterwards can come only from the
  // setter.
  EXPECT_TRUE(zebra->Equals(*old));
  zebra->SetIsZebraDirectionHorizontal(false);
  EXPECT_FALSE(zebra->Equals(*old));
}

TEST(InfoBubbleDataTest, TypesAndDurationsOfTheRecords) {
  struct Row {
    const char* name;
    InfoBubbleDataPtr record;
    InfoBubbleType type;
    // Empty for a record that carries no display time of its own.
    std::optional<std::chrono::milliseconds> duration;
  };
  // Errors, feedbacks and plain alerts carry default times of 2000, 1500 and 5000 ms, and a given
  // time replaces the default, as the 10 ms feedback shows. A notice with a button shares the type
  // Alert by default but has no time, so the type alone does not tell whether a record is timed.
  const Row rows[] = {
      {"onboarding", std::make_shared<OnboardingBubbleData>("m"), InfoBubbleType::Onboarding, std::nullopt},
      {"error", std::make_shared<ErrorBubbleData>("m"), InfoBubbleType::Error, 2000ms},
      {"feedback", std::make_shared<FeedbackBubbleData>("m"), InfoBubbleType::Feedback, 1500ms},
      {"feedback, given", std::make_shared<FeedbackBubbleData>("m", 10ms), InfoBubbleType::Feedback, 10ms},
      {"alert", std::make_shared<AlertBubbleData>("m", nullptr), InfoBubbleType::Alert, 5000ms},
      {"notice: an alert by default", std::make_shared<AlertWithButtonBubbleData>("m", "b", nullptr), InfoBubbleType::Alert,
       std::nullopt},
      {"instruction", std::make_shared<InstructionBubbleData>("t", "d"), InfoBubbleType::Instruction, std::nullopt},
      {"section view", std::make_shared<SectionViewSwitchBubbleData>(nullptr), InfoBubbleType::SectionView, std::nullopt},
      {"zebra", std::make_shared<ZebraBubbleData>(true, nullptr), InfoBubbleType::Zebra, std::nullopt},
      {"isolation", std::make_shared<IsolationBubbleData>("m", nullptr), InfoBubbleType::Isolation, std::nullopt},
      {"zoom", std::make_shared<ZoomToSelectionBubbleData>(nullptr), InfoBubbleType::ZoomToSelection, std::nullopt},
      {"normal", std::make_shared<NormalToSketchBubbleData>(nullptr), InfoBubbleType::NormalToSketch, std::nullopt},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(row.record->Type(), row.type);
    EXPECT_EQ(row.record->PresentationDuration(), row.duration);
  }
  const auto zoom = ZoomToSelectionBubbleData(nullptr);
  EXPECT_EQ(zoom.Message(), "Overlay.Items.ContextMenu.zoomToSelection");
  // The parentheses around the braced icon are needed, since the macro would otherwise split it at
  // the comma.
  EXPECT_EQ(zoom.ThemedImageConfig(), (InfoBubbleIcon{"overlay_zoomToSelection", Foundation::EnumImageType::DarkLight}));
  EXPECT_EQ(NormalToSketchBubbleData(nullptr).ThemedImageConfig().ImageKey, "search_normalToPlane");
}

TEST(InfoBubbleDataTest, AreaSelectionItemsOnePerFilter) {
  // Collects what the callback receives, so the test can tell which filter a selection reported.
  std::vector<AreaSelectionFilter> selected;
  AreaSelectionBubbleData record("t", AreaSelectionFilter::Bodies,
                                 {AreaSelectionFilter::AllItems, AreaSelectionFilter::Bodies, AreaSelectionFilter::Faces},
                                 AreaSelectionInputDevice::Mouse, AreaSelectionLogic::Undecided,
                                 [&](AreaSelectionFilter f) { selected.push_back(f); });
  ASSERT_EQ(record.Filters().size(), 3u);
  // Gathered into one list per property, so a single comparison checks the values, their order and
  // their number.
  std::vector<std::string> icons, names;
  std::vector<bool> isSelected;
  for (const auto& item : record.Filters()) {
    icons.push_back(item.ThemedImageConfiguration().ImageKey);
    names.push_back(item.Name());
    isSelected.push_back(item.IsSelected());
  }
  EXPECT_EQ(icons, (std::vector<std::string>{"filter_all", "filter_bodies", "filter_faces"}));
  EXPECT_EQ(names, (std::vector<std::string>{"Overlay.AreaSelection.infoBubbleFilter.AllItems",
                                             "Overlay.AreaSelection.infoBubbleFilter.BodiesOnly",
                                             "Overlay.AreaSelection.infoBubbleFilter.FacesOnly"}));
  // Selection follows the current filter passed to the constructor: Bodies is second in the list,
  // so just the second item is marked.
  EXPECT_EQ(isSelected, (std::vector<bool>{false, true, false}));
  // The callback gets the filter of the item itself: index 2 reports Faces although Bodies is the
  // current filter.
  record.Filters()[2].Select();
  EXPECT_EQ(selected, std::vector<AreaSelectionFilter>{AreaSelectionFilter::Faces});

  // No callback: selecting does nothing.
  InfoBubbleAreaSelectionItemViewModel("filter_all", "n", false, AreaSelectionFilter::AllItems, nullptr).Select();
  // The items come from the filter list alone; a current filter that is not in the list adds none.
  EXPECT_TRUE(AreaSelection(AreaSelectionFilter::AllItems, {})->Filters().empty());
}

TEST(InfoBubbleDataTest, FilterLabelsAndIconsAndTheFiltersOutsideTheTable) {
  // Edges and sketch edges share a label but not an icon, so a label cannot be used to tell the
  // two filters apart.
  EXPECT_EQ(AreaSelectionBubbleData::GetLabelOfAreaSelectionFilter(AreaSelectionFilter::SketchEdges),
            AreaSelectionBubbleData::GetLabelOfAreaSelectionFilter(AreaSelectionFilter::Edges));
  EXPECT_EQ(AreaSelectionBubbleData::GetIconNameOfAreaSelectionFilter(AreaSelectionFilter::SketchEdges), "filter_sketchEdges");
  EXPECT_EQ(AreaSelectionBubbleData::GetIconNameOfAreaSelectionFilter(AreaSelectionFilter::Edges), "filter_edges");
  EXPECT_EQ(AreaSelectionBubbleData::GetIconNameOfAreaSelectionFilter(AreaSelectionFilter::Points), "filter_sketchPoints");
  // Three kinds of value without an entry: zero, the LAST marker, and two filters joined with a
  // bitwise or. The lookups accept one filter at a time, so the joined value is refused even
  // though both of its parts are known.
  const AreaSelectionFilter outside[] = {
      static_cast<AreaSelectionFilter>(0),
      AreaSelectionFilter::LAST,
      static_cast<AreaSelectionFilter>(static_cast<std::uint32_t>(AreaSelectionFilter::Bodies) |
                                       static_cast<std::uint32_t>(AreaSelectionFilter::Faces)),
  };
  for (AreaSelectionFilter filter : outside) {
    // Traced as a number because these values have no name to print.
    SCOPED_TRACE(static_cast<std::uint32_t>(filter));
    try {
      AreaSelectionBubbleData::GetLabelOfAreaSelectionFilter(filter);
      ADD_FAILURE() << "no error";
    } catch (const std::invalid_argument& error) {
      EXPECT_STREQ(error.what(), "Unknown filter type");
    }
    EXPECT_THROW(AreaSelectionBubbleData::GetIconNameOfAreaSelectionFilter(filter), std::invalid_argument);
    // The lookup failure surfaces from the constructor: a valid AllItems in front does not help,
    // and no record with a partial list of items is created.
    EXPECT_THROW(AreaSelection(AreaSelectionFilter::AllItems, {AreaSelectionFilter::AllItems, filter}), std::invalid_argument);
  }
}

}  // namespace
}  // namespace Korvane::Overlay::InfoBubble::Testing
