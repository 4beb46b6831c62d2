/*
 * Checks that a table of commands read from JSON describes the CommandType members row by row, and
 * that a table which breaks a rule is refused with an exact message. The shipped table is loaded
 * and compared with the enum, the English texts and the store built on it. The refusal cases start
 * from a small valid table built from the enum, spoil one thing, and pass the dumped text through
 * the parser, comparing the error's text. Start-up is then run on a spoilt file, and shortcut
 * texts are parsed and printed on their own.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "ModelCore/Localization.h"
#include "ModelCore/MTCommandStore.h"
#include "ModelCore/MTCommandTable.h"
#include "ModelCore/MTLocalizationOption.h"
#include "tests/ModelCore/ModelCoreTestEnvironment.h"

namespace {

using ModelCore::CommandType;
using ModelCore::MTCommandTable;
using ModelCore::MTShortcut;
using Korvane::Platform::AppModel::KeyModifiers;
using Korvane::Platform::AppModel::VirtualKey;

// The language is set before the strings are loaded, so that the load finds English already
// chosen. IsEnglishText means something only after this has run.
void LoadEnglish() {
  ModelCore::Localization::SetUILanguage(ModelCore::MTLocalizationOption::ToLanguageCode(ModelCore::LanguageID::English));
  ModelCore::Localization::LoadLocalizedStrings(ModelCore::LocalizationAdminOption::None);
}

// Counts on a lookup that finds no text giving the key itself back, so a result that differs from
// the key is taken as a found text.
bool IsEnglishText(const std::string& key) { return ModelCore::Localization::LocalizedString(key) != key; }

TEST_F(ModelCoreTest, TheShippedTableHoldsARowPerCommandWithEveryTextInEnglish) {
  LoadEnglish();
  const auto table = MTCommandTable::Load(MTCommandTable::ShippedPath());
  const auto& members = Korvane::EnumInfo<CommandType>::Members;
  // The equal count and the lookup of every member below work together: the count alone would let
  // one command stand twice while another is missing, and the lookups alone would let extra rows
  // pass.
  ASSERT_EQ(table.Rows().size(), members.size());
  // The store gets a copy of the table. The row pointers in the loop point into the local one,
  // which outlives them.
  ModelCore::MTCommandStore store(std::make_shared<MTCommandTable>(table));
  std::set<std::string> names;
  for (const auto& member : members) {
    SCOPED_TRACE(member.name);
    // A missing row has to end the test here, since the lines below read through the pointer.
    const auto* row = table.Find(member.value);
    ASSERT_NE(row, nullptr);
    EXPECT_TRUE(IsEnglishText(row->LabelKey)) << row->LabelKey;
    for (const auto& alias : row->AliasKeys) EXPECT_TRUE(IsEnglishText(alias)) << alias;
    // An empty key is legal: a command that is always enabled may not give a reason, as the
    // AlwaysWithReason case below shows.
    if (!row->DisabledReasonKey.empty()) {
      EXPECT_TRUE(IsEnglishText(row->DisabledReasonKey)) << row->DisabledReasonKey;
    }
    EXPECT_EQ(store.GetNameOfCommandType(member.value), ModelCore::Localization::LocalizedString(row->LabelKey));
    EXPECT_EQ(store.GetEnumNameOfCommandType(member.value), member.name);
    // A shortcut must survive printing and parsing again, or the text shown for it would not be
    // one the table accepts.
    if (row->Shortcut) {
      EXPECT_EQ(MTShortcut::Parse(row->Shortcut->Text()), row->Shortcut);
    }
    // The set drops repeats, so two commands with the same English name leave it smaller than the
    // enum, which the check after the loop catches.
    names.insert(store.GetNameOfCommandType(member.value));
  }
  EXPECT_EQ(names.size(), members.size()) << "two commands share a name";
  // Each tool a selection offers stands for one command.
  for (const auto& tool : Korvane::EnumInfo<ModelCore::SelectionBasedToolType>::Members)
    EXPECT_TRUE(table.CommandOfSelectionTool(tool.value).has_value()) << tool.name;
}

// A table of every command with nothing but what each row needs.
nlohmann::json MinimalTable() {
  // Rows follow the order of the enum, so index 3 here is "row 4" in a message. All of them share
  // one label key, which the parser accepts: it asks for a label that is not empty, not for one of
  // its own.
  nlohmann::json rows = nlohmann::json::array();
  for (const auto& member : Korvane::EnumInfo<CommandType>::Members)
    rows.push_back({{"command", member.name},
                    {"number", static_cast<int>(member.value)},
                    {"label", "Commands.x"},
                    {"enabled", "Always"},
                    {"action", {{"kind", "None"}}}});
  return {{"commands", rows}};
}

// Turns the outcome of a parse into text, so that success and failure can be compared in the same
// way. Another type of exception is not caught and fails the test that called.
std::string ErrorOf(const std::string& text) {
  try {
    MTCommandTable::Parse(text);
  } catch (const ModelCore::MTCommandTableError& error) {
    return error.what();
  }
  return "(no error)";
}

TEST(MTCommandTableTest, ATableThatDoesNotHoldFailsNamingItsRow) {
  // The unspoilt table must pass first. Otherwise a case below could report a fault of the table
  // it starts from instead of the one it patches in.
  ASSERT_EQ(ErrorOf(MinimalTable().dump()), "(no error)");
  using Json = nlohmann::json;
  // One field-level fault: which row it goes into and the whole message it must give. The message
  // counts rows from 1, so row 0 is reported as "row 1".
  struct Case {
    const char* name;
    std::size_t row;  // 0-based; the row as it stands in the minimal table is patched
    Json patch;       // fields set on the row; null removes
    std::string error;
  };
  // The messages hold command names by position, so a member added or moved among the first ten of
  // the enum changes the expected texts here. The name in brackets is the one written in the row,
  // even when it is no command: the first case gives "row 4 (CommandType_Nope)".
  const std::vector<Case> cases = {
      {"UnknownCommand", 3, {{"command", "CommandType_Nope"}}, "row 4 (CommandType_Nope): \"CommandType_Nope\" is not a command"},
      {"WrongNumber", 2, {{"number", 7}}, "row 3 (CommandType_ConstraintDisconnect): \"number\" must be the command's number, 2"},
      {"NoLabel", 0, {{"label", nullptr}}, "row 1 (CommandType_CaptureScreenShot): \"label\" must be a text that is not empty"},
      {"UnknownField", 5, {{"labels", "x"}}, "row 6 (CommandType_ConstraintLock): unknown field \"labels\""},
      {"AliasNotText", 1, {{"aliases", {1}}}, "row 2 (CommandType_ConstraintConcentric): \"aliases\" must be a list of text keys"},
      {"ShortcutNoKey", 4, {{"shortcut", "Ctrl+Hyper"}}, "row 5 (CommandType_ConstraintHorizontalVertical): \"shortcut\" \"Ctrl+Hyper\" names no key"},
      {"ShortcutEscape", 4, {{"shortcut", "Escape"}}, "row 5 (CommandType_ConstraintHorizontalVertical): \"shortcut\" Enter and Escape are the tools' Done and Cancel"},
      {"IconWithoutStyle", 6, {{"icon", {{"base", "a"}}}}, "row 7 (CommandType_ConstraintParallel): \"icon.style\" is missing"},
      {"IconStyleUnknown", 6, {{"icon", {{"base", "a"}, {"style", "Shiny"}}}},
       "row 7 (CommandType_ConstraintParallel): \"icon.style\" names no ModelCore.IconStyle: \"Shiny\""},
      {"RuleUnknown", 7, {{"enabled", "Sometimes"}},
       "row 8 (CommandType_ConstraintPerpendicular): \"enabled\" names no ModelCore.CommandEnabledRule: \"Sometimes\""},
      {"RuleWithoutReason", 7, {{"enabled", "Selection"}},
       "row 8 (CommandType_ConstraintPerpendicular): a command that is not always enabled must give its \"disabledReason\""},
      {"AlwaysWithReason", 7, {{"disabledReason", "Commands.Disabled.x"}},
       "row 8 (CommandType_ConstraintPerpendicular): a command that is always enabled has no \"disabledReason\""},
      {"NoAction", 8, {{"action", nullptr}}, "row 9 (CommandType_ConstraintCoincident): \"action\" is missing"},
      {"ToolWithoutTool", 8, {{"action", {{"kind", "Tool"}}}},
       "row 9 (CommandType_ConstraintCoincident): a tool's action must name its \"tool\""},
      {"ToolModeUnknown", 8, {{"action", {{"kind", "Tool"}, {"tool", "FilletChamfer"}, {"mode", "Wavy"}}}},
       "row 9 (CommandType_ConstraintCoincident): \"action.mode\" \"Wavy\" is not a mode of the tool FilletChamfer"},
      {"ToolWithoutItsMode", 8, {{"action", {{"kind", "Tool"}, {"tool", "Scale"}}}},
       "row 9 (CommandType_ConstraintCoincident): the tool Scale must be given its \"action.mode\""},
      {"ToolModeOfNoModes", 8, {{"action", {{"kind", "Tool"}, {"tool", "Shell"}, {"mode", "Auto"}}}},
       "row 9 (CommandType_ConstraintCoincident): \"action.mode\" \"Auto\" is not a mode of the tool Shell"},
      {"ToggleWithoutSetting", 8, {{"action", {{"kind", "Toggle"}}}},
       "row 9 (CommandType_ConstraintCoincident): a toggle's action must name its \"setting\""},
      {"ModalityOfAToggle", 8, {{"action", {{"kind", "Toggle"}, {"setting", "A"}, {"modality", "Modal"}}}},
       "row 9 (CommandType_ConstraintCoincident): only a tool's action has \"tool\", \"modality\", \"mode\" and \"onSketch\""},
      {"SketchFormOfAToolWithoutOne", 8, {{"action", {{"kind", "Tool"}, {"tool", "Shell"}, {"onSketch", true}}}},
       "row 9 (CommandType_ConstraintCoincident): the tool Shell has no sketch form"},
      {"OfferedWithoutTool", 9, {{"offeredFor", {{"Face", "PrimaryMainTools"}}}},
       "row 10 (CommandType_ConstraintMidpoint): only a selection tool's row has \"offeredFor\""},
      {"OfferedForUnknownPart", 9, {{"selectionTool", "Shell"}, {"offeredFor", {{"Wire", "PrimaryMainTools"}}}},
       "row 10 (CommandType_ConstraintMidpoint): \"offeredFor\" names no ModelCore.SelectedPartKind: \"Wire\""},
      {"ViewUnknown", 9, {{"view", "Isometric"}},
       "row 10 (CommandType_ConstraintMidpoint): \"view\" names no ModelCore.ViewOrientation: \"Isometric\""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Built anew for each case, so that one patch cannot hide or cause the error of the next.
    Json table = MinimalTable();
    for (const auto& [field, value] : c.patch.items()) {
      // Null is the mark for taking a field out, so a case in this list cannot put a real null
      // into a row.
      if (value.is_null()) table["commands"][c.row].erase(field);
      else table["commands"][c.row][field] = value;
    }
    EXPECT_EQ(ErrorOf(table.dump()), c.error);
  }

  // What only the whole table shows: twice the same command, shortcut or tool, a command missing.
  struct WholeCase {
    const char* name;
    // Edits the whole table in place, since these faults need two rows, or the list itself, to be
    // changed.
    std::function<void(Json&)> change;
    std::string error;
  };
  // A clash is reported on the later row and points back to the earlier one. In the first case row
  // 2 is copied over row 3, which also leaves a command without a row, yet the repeat is what gets
  // reported. "Ctrl+K" and "Ctrl+k" clash because they are compared as parsed keys, not as text. A
  // row that is no object is named by number alone, having no command to show.
  const std::vector<WholeCase> whole = {
      {"CommandTwice", [](Json& t) { t["commands"][2] = t["commands"][1]; },
       "row 3 (CommandType_ConstraintConcentric): the command has row 2 already"},
      {"ShortcutTwice", [](Json& t) { t["commands"][1]["shortcut"] = "Ctrl+K"; t["commands"][4]["shortcut"] = "Ctrl+k"; },
       "row 5 (CommandType_ConstraintHorizontalVertical): the shortcut Ctrl+K is row 2's already"},
      {"SelectionToolTwice", [](Json& t) { t["commands"][1]["selectionTool"] = "Shell"; t["commands"][9]["selectionTool"] = "Shell"; },
       "row 10 (CommandType_ConstraintMidpoint): the selection tool Shell is row 2's already"},
      {"ViewTwice", [](Json& t) { t["commands"][1]["view"] = "Top"; t["commands"][9]["view"] = "Top"; },
       "row 10 (CommandType_ConstraintMidpoint): the view Top is row 2's already"},
      {"CommandMissing", [](Json& t) { t["commands"].erase(t["commands"].size() - 1); }, "no row for CommandType_ZoomToSelection"},
      {"NotAList", [](Json& t) { t["commands"] = Json::object(); }, "the command table must be an object with a list \"commands\""},
      {"RowNotAnObject", [](Json& t) { t["commands"][0] = 12; }, "row 1: not an object"},
  };
  for (const WholeCase& c : whole) {
    SCOPED_TRACE(c.name);
    Json table = MinimalTable();
    c.change(table);
    EXPECT_EQ(ErrorOf(table.dump()), c.error);
  }
  // Broken JSON must come out as the table's own error type too, because ErrorOf catches no other.
  EXPECT_EQ(ErrorOf("{ not json"), "the command table is not JSON");
}

// Start-up reads the shipped table; one that does not hold stops it, naming the file and row.
TEST_F(ModelCoreTest, ABadShippedTableFailsStartUpNamingTheRow) {
  auto table = MinimalTable();
  // The row at index 2 must carry the number 2, so 9 breaks it.
  table["commands"][2]["number"] = 9;
  WriteFile("assets/commands/commands.json", table.dump());
  // Has to be set before Init, which is to find the table just written. The last argument replaces
  // a value that is already there.
  setenv("KORVANE_ASSETS", (_home->Path() / "assets").c_str(), 1);
  try {
    ModelCore::MTKorvaAppConfig::Init();
    // Records the failure without leaving the test, so the check on IsInitialized still runs.
    ADD_FAILURE() << "start-up went on";
  } catch (const ModelCore::MTCommandTableError& error) {
    // Loading puts the file's name in front of the row's message; Parse, which gets just the text,
    // gives the same message without it.
    EXPECT_STREQ(error.what(),
                 "commands.json: row 3 (CommandType_ConstraintDisconnect): \"number\" must be the command's number, 2");
  }
  EXPECT_FALSE(ModelCore::MTKorvaAppConfig::IsInitialized());
}

TEST(MTShortcutTest, TextsParseToKeysAndPrintInOneOrder) {
  struct Case {
    const char* text;
    // No value means that the text must be refused; the printed form beside it is then not looked
    // at.
    std::optional<MTShortcut> shortcut;
    const char* printed;
  };
  // Letters parse in either case and print as capitals. Modifiers print in a fixed order whatever
  // order they were written in, so "Shift+Alt+P" gives "Alt+Shift+P"; Alt is the key called Menu
  // here. A repeated modifier, an unknown one, or modifiers with no key after them are refused.
  const Case cases[] = {
      {"Ctrl+Z", MTShortcut{VirtualKey::Z, KeyModifiers::Control}, "Ctrl+Z"},
      {"e", MTShortcut{VirtualKey::E, KeyModifiers::None}, "E"},
      {"Shift+Alt+P", MTShortcut{VirtualKey::P, KeyModifiers::Shift | KeyModifiers::Menu}, "Alt+Shift+P"},
      {"1", MTShortcut{VirtualKey::Number1, KeyModifiers::None}, "1"},
      {"F2", MTShortcut{VirtualKey::F2, KeyModifiers::None}, "F2"},
      {"Ctrl+Delete", MTShortcut{VirtualKey::Delete, KeyModifiers::Control}, "Ctrl+Delete"},
      {"Home", MTShortcut{VirtualKey::Home, KeyModifiers::None}, "Home"},
      {"Ctrl+", std::nullopt, ""},
      {"Ctrl+Ctrl+A", std::nullopt, ""},
      {"Shift", std::nullopt, ""},
      {"Ctrl+Shift", std::nullopt, ""},
      {"Number1", std::nullopt, ""},  // digits are written as themselves
      {"Super+A", std::nullopt, ""},
      {"", std::nullopt, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const auto parsed = MTShortcut::Parse(c.text);
    // Comparing the optionals covers both outcomes: a wrong key, and a text that parsed though it
    // should not have.
    EXPECT_EQ(parsed, c.shortcut);
    if (parsed) {
      EXPECT_EQ(parsed->Text(), c.printed);
    }
  }
}

}  // namespace
