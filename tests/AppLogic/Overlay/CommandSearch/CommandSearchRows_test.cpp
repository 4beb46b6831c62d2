/*
 * Checks how search results become rows: the list is reconciled with each new answer, a single row
 * takes its texts and state from a result and the page, and a row picks its icon from two styles.
 * The first test is one chain in which each update starts from the list the previous one left, so
 * its steps cannot be reordered. The other two run tables whose cases stand alone. No store takes
 * part; results are built directly and handed to the rows.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "AppLogic/Overlay/CommandSearch/CommandSearchRows.h"
#include "tests/AppLogic/Overlay/CommandSearch/CommandSearchTestSupport.h"

namespace {

using Korvane::Foundation::EnumImageType;
using Korvane::Overlay::CommandSearch::CommandSearchItem;
using Korvane::Overlay::CommandSearch::CommandSearchRows;
using Korvane::Overlay::CommandSearch::Testing::Result;
using Korvane::UI::Controls::NotifyCollectionChangedAction;
using ModelCore::CommandSearchResultSubtype;
using ModelCore::CommandType;
using ModelCore::IconStyle;

// These serve as distinct row keys. The shown name is passed separately, which is why kA appears
// as "A", "Extrude" and "Zebra".
constexpr auto kA = CommandType::CommandType_ToolExtrude;
constexpr auto kB = CommandType::CommandType_ToolShell;
constexpr auto kC = CommandType::CommandType_Undo;

// A row without a type is read as the zero value instead of being skipped, so the vector keeps one
// entry per row and an unexpected extra row still fails the comparison.
std::vector<CommandType> TypesOf(const CommandSearchRows& rows) {
  std::vector<CommandType> types;
  for (const auto& row : rows.Items()) types.push_back(row->Type.value_or(CommandType{}));
  return types;
}

// Rows follow the answers by command: kept rows move and are updated, new ones are made, and the
// no-results row stands alone only while a typed text finds nothing.
TEST(CommandSearchRowsTest, RowsAreReconciledByCommandAndMadeOnlyForNewCommands) {
  CommandSearchRows rows;
  std::vector<NotifyCollectionChangedAction> changes;
  auto s = rows.Items().CollectionChanged.Subscribe(
      [&](CommandSearchRows::Rows&, const CommandSearchRows::Rows::Args& args) { changes.push_back(args.Action); });

  // The second argument says that the typed text is empty, which decides whether an empty answer
  // leaves the list bare or shows the no-results row. The return value tells whether there were
  // results, not whether the list changed: the next call adds a row and still returns false.
  EXPECT_FALSE(rows.Update({}, true, {}));
  EXPECT_TRUE(rows.Items().Empty()) << "an empty text without results shows nothing";
  EXPECT_FALSE(rows.Update({}, false, {}));
  ASSERT_EQ(rows.Items().Count(), 1u);
  EXPECT_EQ(rows.Items()[0], CommandSearchRows::NoResultsFound());
  // Cleared so that only the repeated empty answer is recorded.
  changes.clear();
  EXPECT_FALSE(rows.Update({}, false, {}));
  EXPECT_TRUE(changes.empty()) << "a second empty answer changes nothing";

  EXPECT_TRUE(rows.Update({Result(kA, "A"), Result(kB, "B"), Result(kC, "C")}, false, {}));
  EXPECT_EQ(TypesOf(rows), (std::vector<CommandType>{kA, kB, kC}));
  // Held across the next update to show that the same row objects are kept, not equal ones made in
  // their place.
  const auto a = rows.Items()[0];
  const auto c = rows.Items()[2];
  // The no-results row shown earlier is not counted among the rows made.
  EXPECT_EQ(rows.RowsMade(), 3u);
  changes.clear();

  std::vector<std::string> aChanges;
  auto sa = a->PropertyChanged.Subscribe([&](const std::string& name) { aChanges.push_back(name); });
  // A and C stay but swap places, B goes, and A comes back with another subtype and a match index.
  EXPECT_TRUE(rows.Update({Result(kC, "C"), Result(kA, "A", CommandSearchResultSubtype::FoundByAlias, true, {0})}, false, {}));
  EXPECT_EQ(TypesOf(rows), (std::vector<CommandType>{kC, kA}));
  EXPECT_EQ(rows.Items()[0], c);
  EXPECT_EQ(rows.Items()[1], a);
  EXPECT_EQ(rows.RowsMade(), 3u) << "no row made again";
  // From A, B, C, removing B leaves A, C, and a single move then gives C, A. A reset or a remove
  // and add of a kept row would show up here as other actions.
  EXPECT_EQ(changes, (std::vector<NotifyCollectionChangedAction>{NotifyCollectionChangedAction::Remove,
                                                                  NotifyCollectionChangedAction::Move}));
  EXPECT_EQ(a->SubType(), CommandSearchResultSubtype::FoundByAlias);
  EXPECT_EQ(a->MatchingIndices(), (std::optional<std::vector<std::int32_t>>{{0}}));
  // Being found by alias instead of by name turns the primary highlight off and the secondary one
  // on, so both are reported. The name and the enabled state did not change and must raise
  // nothing.
  EXPECT_EQ(aChanges, (std::vector<std::string>{"SubType", "HighlightPrimaryTextResult", "HighlightSecondaryTextResult",
                                                "MatchingIndices"}));

  // Results again after nothing: the no-results row goes.
  rows.Update({}, false, {});
  EXPECT_TRUE(rows.Update({Result(kB, "B")}, false, {}));
  EXPECT_EQ(TypesOf(rows), std::vector<CommandType>{kB});
}

// What a row shows of a result: the page's word on importing and exporting, the secondary text
// by how it was found, and the highlighting.
TEST(CommandSearchRowsTest, ARowsTextsAndStateFollowTheResultAndThePage) {
  struct Case {
    const char* name;
    ModelCore::MTCommandSearchResult result;
    CommandSearchRows::PageState page;
    bool enabled;
    std::string secondary;
    bool highlightPrimary;
    bool highlightSecondary;
  };
  // Takes the result by value and returns the altered copy, so a table entry can be written as one
  // expression.
  auto withInfo = [](ModelCore::MTCommandSearchResult r, std::string alias, std::string shortcut) {
    r.TypeInfo.Alias = std::move(alias);
    r.TypeInfo.Shortcut = std::move(shortcut);
    return r;
  };
  // The shortcut is set on purpose: a plain command found by name would show "Z", whereas a toggle
  // must show no secondary text.
  auto toggle = Result(kA, "Zebra");
  toggle.SubtypeInfo = ModelCore::CommandSearchResultSubtypeInfo::Toggle;
  toggle.TypeInfo.Shortcut = "Z";
  // Each state changes at most one switch and leaves the others at their defaults. Import is on by
  // default, which the import case relies on.
  const CommandSearchRows::PageState none{};
  const CommandSearchRows::PageState hotkeys{.SingleKeysTriggerHotkeys = true};
  const CommandSearchRows::PageState noExport{.IsExportEnabled = false};
  // The disabled text comes before any other: the disabled alias case shows it instead of "Pull"
  // and so loses its secondary highlight. A recent command shows its shortcut only if it has one
  // and single keys trigger hotkeys. For import and export the page decides, not the store: an
  // enabled export is off when the page says so, and a disabled import is on.
  const Case cases[] = {
      {"NameShowsShortcut", withInfo(Result(kA, "Extrude"), "Pull", "E"), none, true, "E", true, false},
      {"AliasShowsAlias", withInfo(Result(kA, "Extrude", CommandSearchResultSubtype::FoundByAlias), "Pull", "E"), none,
       true, "Pull", false, true},
      {"ShortcutShowsShortcut", withInfo(Result(kA, "Extrude", CommandSearchResultSubtype::FoundByShortcut), "", "E"),
       none, true, "E", false, true},
      {"DisabledAliasNotHighlighted",
       withInfo(Result(kA, "Extrude", CommandSearchResultSubtype::FoundByAlias, false), "Pull", "E"), none, false,
       "Overlay.SearchCommands.disabledCommand.text", false, false},
      {"RecentWhileKeysSearch", withInfo(Result(kA, "Extrude", CommandSearchResultSubtype::Recent), "", "E"), none, true,
       "Overlay.SearchCommands.recentCommand", false, false},
      {"RecentWhileHotkeys", withInfo(Result(kA, "Extrude", CommandSearchResultSubtype::Recent), "", "E"), hotkeys, true,
       "E", false, false},
      {"RecentWithoutShortcut", Result(kA, "Extrude", CommandSearchResultSubtype::Recent), hotkeys, true, "Overlay.SearchCommands.recentCommand", false,
       false},
      {"ToggleShowsNoText", toggle, none, true, "", true, false},
      {"ExportOffOnThePage", Result(CommandType::CommandType_Export, "Export"), noExport, false, "Overlay.SearchCommands.disabledCommand.text",
       true, false},
      {"ImportOnThePageThoughTheStoreSaysNo",
       Result(CommandType::CommandType_ImportFile, "Import", CommandSearchResultSubtype::FoundByName, false), none, true,
       "", true, false},
  };
  // No strings are loaded here: a text shows as its key.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto row = CommandSearchRows::MakeItem(c.result, c.page);
    EXPECT_EQ(row->IsEnabled, c.enabled);
    EXPECT_EQ(row->SecondaryText(), c.secondary);
    EXPECT_EQ(row->HighlightPrimaryTextResult(), c.highlightPrimary);
    EXPECT_EQ(row->HighlightSecondaryTextResult(), c.highlightSecondary);
    // The reason is the store's, shown only for what the store itself disabled.
    EXPECT_EQ(row->DisabledMessage.has_value(), !c.result.IsEnabled);
  }
}

// The icon of a row: by the enabled or the disabled style, as the table of styles says.
TEST(CommandSearchRowsTest, TheIconFollowsTheEnabledOrDisabledStyle) {
  struct Case {
    bool enabled;
    std::optional<IconStyle> style;
    std::optional<IconStyle> disabledStyle;
    std::optional<std::pair<std::string, EnumImageType>> expected;
  };
  // An enabled row looks only at its own style, so None gives no icon even beside a usable
  // disabled style. For a disabled row, the disabled style BaseOnly keeps the theming of the
  // enabled one (Custom still gives DarkLight), BaseAndAccent sets its own, Custom switches to the
  // separate disabled image, and None removes the icon.
  const Case cases[] = {
      {true, IconStyle::BaseOnly, std::nullopt, {{"base", EnumImageType::BaseOnly}}},
      {true, IconStyle::BaseAndAccent, std::nullopt, {{"base", EnumImageType::AccentBase}}},
      {true, IconStyle::Custom, std::nullopt, {{"base", EnumImageType::DarkLight}}},
      {true, IconStyle::None, IconStyle::BaseOnly, std::nullopt},
      {true, std::nullopt, std::nullopt, std::nullopt},
      {false, IconStyle::Custom, IconStyle::BaseOnly, {{"base", EnumImageType::DarkLight}}},
      {false, IconStyle::BaseOnly, IconStyle::BaseOnly, {{"base", EnumImageType::BaseOnly}}},
      {false, IconStyle::BaseOnly, IconStyle::BaseAndAccent, {{"base", EnumImageType::AccentBase}}},
      {false, IconStyle::BaseOnly, IconStyle::Custom, {{"disabled", EnumImageType::NoTheming}}},
      {false, IconStyle::BaseOnly, IconStyle::None, std::nullopt},
  };
  for (const auto& c : cases) {
    // An unset style prints like None here, but the three values together still tell the cases
    // apart.
    SCOPED_TRACE(testing::Message() << c.enabled << " " << static_cast<int>(c.style.value_or(IconStyle::None)) << " "
                                    << static_cast<int>(c.disabledStyle.value_or(IconStyle::None)));
    CommandSearchItem row;
    row.IsEnabled = c.enabled;
    // The two different keys reveal which image the row chose.
    row.Icon = {"base", c.style, c.disabledStyle, "disabled"};
    EXPECT_EQ(row.HasIcon(), c.expected.has_value());
    const auto image = row.ThemedImageConfiguration();
    ASSERT_EQ(image.has_value(), c.expected.has_value());
    // The assert has already matched presence with the expectation, so a missing image here is a
    // case that expects none.
    if (!image) continue;
    EXPECT_EQ(image->ImageKey(), c.expected->first);
    EXPECT_EQ(image->ImageType(), c.expected->second);
  }
}

}  // namespace
