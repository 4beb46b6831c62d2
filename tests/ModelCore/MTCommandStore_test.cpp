/*
 * Checks what the command store performs, refuses, finds by search and binds to keys, along with
 * the application interface and the grid step. Commands are given to the store and their effects
 * read back from event subscriptions or from lists that the tests' own callbacks fill. Events and
 * search answers pass through the UI dispatcher, so a test installs it first, acts, then calls
 * RunUntilIdle before checking them. The catalogue tests share a fixture that writes its own
 * strings and command table and builds stores over them, with recording handlers in place of real
 * tools.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "ModelCore/KorvaAppInterface.h"
#include "ModelCore/Localization.h"
#include "ModelCore/MTLocalizationOption.h"
#include "ModelCore/MTEditorController.h"
#include "ModelCore/MTKorvaAppConfig.h"
#include "ModelCore/UserDefaults.h"
#include "tests/ModelCore/ModelCoreTestEnvironment.h"

namespace {

using ModelCore::CommandType;

// The commands the stand-in performs, and what each raises through the UI dispatcher.
TEST_F(ModelCoreTest, CommandStorePerformsItsCommandsAndLogsTheRest) {
  ModelCore::MTAsyncQueue::InitUIDispatcher();
  auto app = ModelCore::MTKorvaAppEntryPoint::GetKorvaAppInterface();
  auto controller = app->GetEditorController();
  auto modelEditor = std::dynamic_pointer_cast<ModelCore::MTModelEditor>(controller->GetModelEditor());
  auto store = std::dynamic_pointer_cast<ModelCore::MTCommandStore>(ModelCore::MTKorvaAppConfig::GetInstance()->GetCommandStore());
  // The handlers below all write to this one list, so comparing it checks which events came, how
  // many and in what order. It is declared before s, hence destroyed after the subscriptions whose
  // handlers hold a reference to it.
  std::vector<std::string> raised;
  std::vector<Korvane::Subscription> s;
  s.push_back(modelEditor->ScreenCaptureRequested.Subscribe([&](bool t) { raised.push_back(t ? "capture transparent" : "capture"); }));
  s.push_back(modelEditor->ImportRequested.Subscribe([&](bool images) { raised.push_back(images ? "import images" : "import"); }));
  s.push_back(modelEditor->ExportRequested.Subscribe([&] { raised.push_back("export"); }));
  s.push_back(modelEditor->IsSectionViewEnabledChanged.Subscribe([&](bool on) { raised.push_back(on ? "section on" : "section off"); }));
  s.push_back(controller->ToggleProjectSidebar.Subscribe([&] { raised.push_back("project sidebar"); }));
  s.push_back(app->TogglePropertiesSidebarRequested.Subscribe([&] { raised.push_back("properties sidebar"); }));
  s.push_back(modelEditor->ToggleDesignHistorySidebarCommandReceived.Subscribe([&] { raised.push_back("history sidebar"); }));
  s.push_back(modelEditor->ToggleItemsMenuCommandReceived.Subscribe([&] { raised.push_back("items menu"); }));
  s.push_back(modelEditor->ViewOrientationRequested.Subscribe([&](ModelCore::ViewOrientation view) {
    raised.push_back("view " + std::to_string(static_cast<int>(view)));
  }));
  s.push_back(app->ShowCommandSearchRequested.Subscribe(
      [&](const std::string& text, std::optional<ModelCore::CommandOpenFrom> from, Korvane::Platform::AppModel::Point at) {
        // value() throws if the store did not hand on where the search was opened from. With the
        // context below the text becomes "search sh 2 30": the initial text, the number of
        // HelpMenu and the X of the click.
        raised.push_back("search " + text + " " + std::to_string(static_cast<int>(from.value())) + " " +
                         std::to_string(static_cast<int>(at.X)));
      }));

  // The design commands want an open design: a new, empty one.
  auto stand = std::dynamic_pointer_cast<ModelCore::MTEditorController>(controller);
  stand->CreateProject(_home->Path() / "workspaces" / "new" / "project", ModelCore::ProjectMode::Stable);
  // Finished work may post to the UI dispatcher, and what runs there may start more work, so the
  // two take turns until a pass of the dispatcher has nothing to run.
  do stand->WaitIdleForTesting();
  while (_dispatcher->RunUntilIdle() > 0);

  struct Row {
    CommandType command;
    bool canPerform;
    std::vector<std::string> raises;
  };
  ModelCore::MTCommandContext context;
  context.ClickPos = Korvane::Platform::AppModel::Point{30, 40};
  context.OpenFrom = ModelCore::CommandOpenFrom::HelpMenu;
  context.CommandSearchInitialText = "sh";
  // The rows run in order on one store. The section view is toggled twice and must go on, then
  // off, so those two rows cannot be parted or swapped. Undo and redo are refused because the new
  // design has nothing to undo or redo yet, and 999 stands for a number that is no command.
  const Row rows[] = {
      {CommandType::CommandType_CaptureScreenShot, true, {"capture"}},
      {CommandType::CommandType_DefaultView, true, {}},
      {CommandType::CommandType_ViewTop, true, {"view 0"}},
      {CommandType::CommandType_ViewRight, true, {"view 5"}},
      {CommandType::CommandType_ImportFile, true, {"import"}},
      {CommandType::CommandType_Export, true, {"export"}},
      {CommandType::CommandType_ShowCommandSearch, true, {"search sh 2 30"}},
      {CommandType::CommandType_ToggleProjectSidebar, true, {"project sidebar"}},
      {CommandType::CommandType_ToggleSectionView, true, {"section on"}},
      {CommandType::CommandType_ToggleSectionView, true, {"section off"}},
      {CommandType::CommandType_TogglePropertiesSidebar, true, {"properties sidebar"}},
      {CommandType::CommandType_ToggleDesignHistorySidebar, true, {"history sidebar"}},
      {CommandType::CommandType_ToggleItemsMenu, true, {"items menu"}},
      {CommandType::CommandType_Undo, false, {}},
      {CommandType::CommandType_Redo, false, {}},
      {static_cast<CommandType>(999), false, {}},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(static_cast<int>(row.command));
    EXPECT_EQ(store->CanPerform(row.command), row.canPerform);
    // Cleared before the call, so what the row before raised cannot count for this one.
    raised.clear();
    store->PerformActionOfCommand(row.command, context);
    EXPECT_TRUE(raised.empty()) << "nothing before the call returns";
    _dispatcher->RunUntilIdle();
    EXPECT_EQ(raised, row.raises);
    // A refused command is logged as well, with false as its last member, so the newest entry
    // belongs to this row whether or not it was performed.
    EXPECT_EQ(store->PerformedCommands().back(),
              (ModelCore::MTCommandStore::PerformedCommand{row.command, context, row.canPerform}));
  }
  // The default view raises none of the events listened to, so its effect is counted instead. The
  // top and right views in the table do not add to the count.
  EXPECT_EQ(modelEditor->DefaultViewCount(), 1);

  // In the drawings the export command exports the open drawing, not the model.
  s.push_back(controller->GetDrawingsEditor()->ExportRequested.Subscribe([&] { raised.push_back("export drawing"); }));
  // Switching the editor may start work of its own, so both sides are drained again and the list
  // is cleared before the export is asked for.
  controller->SetActiveEditor(ModelCore::EditorType::Drawings);
  do stand->WaitIdleForTesting();
  while (_dispatcher->RunUntilIdle() > 0);
  raised.clear();
  store->PerformActionOfCommand(CommandType::CommandType_Export, context);
  _dispatcher->RunUntilIdle();
  // The model editor's ExportRequested is still subscribed, so an export sent to both editors
  // would add "export" here and fail.
  EXPECT_EQ(raised, std::vector<std::string>{"export drawing"});
  EXPECT_TRUE(ModelCore::MTKorvaAppEntryPoint::Shutdown(std::chrono::seconds(60)));
}

TEST_F(ModelCoreTest, TheApplicationInterfaceIsOneAndSaysInitializedOnceAfterRun) {
  ModelCore::MTAsyncQueue::InitUIDispatcher();
  auto app = ModelCore::MTKorvaAppEntryPoint::GetAppInterface();
  EXPECT_EQ(app, ModelCore::MTKorvaAppEntryPoint::GetAppInterface());
  int initialized = 0;
  auto s = app->Initialized.Subscribe([&] { ++initialized; });
  // Run is called twice on purpose: the second call must not raise Initialized again, and neither
  // may raise it before the dispatcher runs.
  ModelCore::MTKorvaAppEntryPoint::Run();
  ModelCore::MTKorvaAppEntryPoint::Run();
  EXPECT_EQ(initialized, 0);
  _dispatcher->RunUntilIdle();
  EXPECT_EQ(initialized, 1);
  EXPECT_NE(app->GetEditorController(), nullptr);
  // The tools controller can be reached by two ways, through the model editor and through the
  // editor controller, and both must lead to the same one.
  EXPECT_EQ(app->GetEditorController()->GetModelEditor()->GetToolsController(),
            std::dynamic_pointer_cast<ModelCore::MTEditorController>(app->GetEditorController())->ToolsController());
}

TEST_F(ModelCoreTest, GridStepsFollowTheViewInOneTwoFiveSteps) {
  struct Row {
    double extentMm;
    double step;
  };
  // The rows fit one rule: take a tenth of the extent and go up to the next 1, 2 or 5 times a
  // power of ten. An extent of 120 gives 12, so 20; 400 gives 40, so 50; 0.7 gives 0.07, so 0.1;
  // 100 gives exactly 10 and stays there. A negative extent has no such step and falls back to 1.
  for (const Row& row : {Row{100, 10}, Row{120, 20}, Row{400, 50}, Row{0.7, 0.1}, Row{15000, 2000}, Row{-1, 1}}) {
    SCOPED_TRACE(row.extentMm);
    EXPECT_DOUBLE_EQ(ModelCore::MTModelEditor::GridStepForViewExtent(row.extentMm), row.step);
  }
  ModelCore::MTAsyncQueue::InitUIDispatcher();
  auto editor = std::make_shared<ModelCore::MTModelEditor>();
  std::vector<std::string> texts;
  auto s = editor->GridScaleChanged.Subscribe([&](const std::string& text) { texts.push_back(text); });
  // The first extent is announced although nothing changed before it. 95 gives 9.5, which goes up
  // to the same 10, while 15000 gives 2000 mm, written in metres as "2 m".
  editor->OnViewExtentChanged(100);
  editor->OnViewExtentChanged(95);  // the same step: nothing
  editor->OnViewExtentChanged(15000);
  _dispatcher->RunUntilIdle();
  EXPECT_EQ(texts, (std::vector<std::string>{"10 mm", "2 m"}));
}

// A small catalogue: the commands below have names, aliases and shortcuts; every other command a
// row without a name.
class CommandCatalogueTest : public ModelCoreTest {
protected:
  // One named command of the catalogue. A null shortcut leaves the member out of the row, and
  // enabled names the rule that decides whether the command can be performed.
  struct Entry {
    CommandType command;
    const char* name;
    std::vector<const char*> aliases;
    const char* shortcut;
    const char* enabled;
    nlohmann::json action;
  };

  void SetUp() override {
    ModelCoreTest::SetUp();
    ModelCore::MTAsyncQueue::InitUIDispatcher();
    // The tool entries share this one action, Extrude for all of them. That does no harm here,
    // since the tool starter in MakeStore ignores the action and records the command.
    const nlohmann::json tool = {{"kind", "Tool"}, {"tool", "Extrude"}};
    // The literal for the name that starts with \xC3\x9C is split in two because a hex escape
    // takes as many hex digits as follow it: the b and e of the next letters would be read as part
    // of the escape.
    const std::vector<Entry> entries = {
        {CommandType::CommandType_ToolExtrude, "Extrude", {"Pull"}, "E", "Design", tool},
        {CommandType::CommandType_ToolFilletChamferAuto, "Fillet", {"Round"}, "F", "Selection", tool},
        {CommandType::CommandType_ToolUnion, "Union", {"Combine"}, "U", "Always", tool},
        {CommandType::CommandType_ToolShell, "\xF0\x9F\x90\x9A Shell", {}, "K", "Always", tool},  // a shell, outside the BMP
        {CommandType::CommandType_ToolText, "\xC3\x9C" "berschrift", {}, nullptr, "Always", tool},
        {CommandType::CommandType_ToolSplit, "Split", {}, nullptr, "Blocked", tool},
        {CommandType::CommandType_ToggleShowZebra, "Zebra stripes", {}, nullptr, "Always",
         {{"kind", "Toggle"}, {"setting", "ShowZebra"}}},
        {CommandType::CommandType_Undo, "Undo", {}, "Ctrl+Z", "Undo", {{"kind", "Landed"}}},
        {CommandType::CommandType_Delete, "Delete", {}, "Delete", "Always", {{"kind", "Landed"}}},
    };
    nlohmann::json texts = {{"Commands.none", ""}, {"Commands.reason", "Not now"}};
    nlohmann::json rows = nlohmann::json::array();
    // Walks the enumeration itself, so a command added to it gets a row here without an edit. A
    // row starts out plain and is filled in only if an entry names its command.
    for (const auto& member : Korvane::EnumInfo<CommandType>::Members) {
      nlohmann::json row = {{"command", member.name}, {"number", static_cast<int>(member.value)},
                            {"label", "Commands.none"}, {"enabled", "Always"}, {"action", {{"kind", "None"}}}};
      for (const Entry& e : entries) {
        if (e.command != member.value) continue;
        const std::string key = "Commands." + std::string(member.name);
        texts[key] = e.name;
        row["label"] = key;
        for (std::size_t i = 0; i < e.aliases.size(); ++i) {
          texts[key + ".alias" + std::to_string(i)] = e.aliases[i];
          // push_back on a member that does not exist yet makes it an array, so a command without
          // aliases has no "aliases" member at all.
          row["aliases"].push_back(key + ".alias" + std::to_string(i));
        }
        if (e.shortcut) row["shortcut"] = e.shortcut;
        row["enabled"] = e.enabled;
        // Only a rule that can say no carries a reason. It is the text that Describe later shows
        // as off(Not now).
        if (std::string(e.enabled) != "Always") row["disabledReason"] = "Commands.reason";
        row["action"] = e.action;
      }
      rows.push_back(row);
    }
    // The file has to be written before the load that reads it. The load is given neither folder
    // nor language, so both are set ahead of it.
    WriteFile("strings/en.json", texts.dump());
    ModelCore::Localization::SetStringsFolder(_home->Path() / "strings");
    ModelCore::Localization::SetUILanguage(ModelCore::MTLocalizationOption::ToLanguageCode(ModelCore::LanguageID::English));
    ModelCore::Localization::LoadLocalizedStrings(ModelCore::LocalizationAdminOption::None);
    // Kept as text, so that MakeStore can parse the same table again for a second store.
    _tableText = nlohmann::json{{"commands", rows}}.dump();
    store = MakeStore();
  }

  // Builds a store over the fixture's table. Called again, it gives a fresh store with the same
  // catalogue, which is how the tests look at what outlives a store. All stores made here share
  // conditions and started through this, so neither belongs to one store.
  std::shared_ptr<ModelCore::MTCommandStore> MakeStore() {
    auto made = std::make_shared<ModelCore::MTCommandStore>(
        std::make_shared<ModelCore::MTCommandTable>(ModelCore::MTCommandTable::Parse(_tableText)));
    // Returns a copy of the conditions at the time of the call, so a test can change them after
    // the store is built and need not tell the store.
    made->SetConditionsSource([this] { return conditions; });
    made->SetToolStarter([this](CommandType command, const ModelCore::MTCommandAction&, const ModelCore::MTCommandContext& context) {
      started.push_back({command, context});
    });
    // Undo and Delete have the action kind "Landed", which does not go through the tool starter,
    // so each gets a handler that records into the same list. The command is captured by value
    // because the loop variable is gone when the handler runs.
    for (auto command : {CommandType::CommandType_Undo, CommandType::CommandType_Delete})
      made->SetCommandHandler(command, [this, command](const ModelCore::MTCommandContext& context) {
        started.push_back({command, context});
      });
    return made;
  }

  // Gives the term, asks for the results and runs the dispatcher until they come. The callback
  // holds references to two locals, so it has to run before this returns. Counting the answers
  // matters for terms that find nothing: an empty list from an answer that never came would
  // otherwise look like a correct result.
  std::vector<ModelCore::MTCommandSearchResult> Search(const std::string& term) {
    std::vector<ModelCore::MTCommandSearchResult> answer;
    int answers = 0;
    store->UpdateResultsForSearchTerm(term);
    store->GetResults([&](std::vector<ModelCore::MTCommandSearchResult> results) {
      ++answers;
      answer = std::move(results);
    });
    EXPECT_EQ(answers, 0) << "the answer comes later";
    _dispatcher->RunUntilIdle();
    EXPECT_EQ(answers, 1);
    return answer;
  }

  // A design is open and there is something to undo, but nothing is selected. That is why Fillet,
  // whose rule is Selection, is described as off until a test sets HasSelection.
  ModelCore::MTCommandConditions conditions{.DesignOpen = true, .CanUndo = true};
  std::shared_ptr<ModelCore::MTCommandStore> store;
  std::vector<std::pair<CommandType, ModelCore::MTCommandContext>> started;

private:
  std::string _tableText;
};

// One result as "name how:indices", with "alias=…", "off(reason)" and "toggle on|off" as they apply.
std::string Describe(const ModelCore::MTCommandSearchResult& r) {
  using ModelCore::CommandSearchResultSubtype;
  // Stays empty for a subtype not handled below, which then shows in the compared text as a gap
  // before the colon.
  std::string how;
  switch (r.TypeInfo.SubType) {
    case CommandSearchResultSubtype::FoundByName: how = "name"; break;
    case CommandSearchResultSubtype::FoundByAlias: how = "alias"; break;
    case CommandSearchResultSubtype::FoundByNameAndAlias: how = "name+alias"; break;
    case CommandSearchResultSubtype::FoundByShortcut: how = "shortcut"; break;
    case CommandSearchResultSubtype::Recent: how = "recent"; break;
  }
  std::string text = r.Name + " " + how + ":";
  // Recent results are expected without indices, so their text ends at the colon, as in "Union
  // recent:".
  if (r.MatchInfo) {
    for (std::size_t i = 0; i < r.MatchInfo->MatchedCharacterIndices.size(); ++i)
      text += (i ? "," : "") + std::to_string(r.MatchInfo->MatchedCharacterIndices[i]);
    // Any match type other than the two tested for reads as mid.
    text += r.MatchInfo->MatchType == ModelCore::CommandSearchResultMatchType::StartConsecutive ? " start"
            : r.MatchInfo->MatchType == ModelCore::CommandSearchResultMatchType::Scattered      ? " scattered"
                                                                                                : " mid";
  }
  if (!r.TypeInfo.Alias.empty()) text += " alias=" + r.TypeInfo.Alias;
  if (!r.IsEnabled) text += " off(" + r.DisabledMessage + ")";
  if (r.SubtypeInfo == ModelCore::CommandSearchResultSubtypeInfo::Toggle) text += r.IsToggleSwitchOn ? " toggle on" : " toggle off";
  return text;
}

TEST_F(CommandCatalogueTest, LabelSearchFindsPrefixesFirstThenInsideInUtf16Positions) {
  struct Row {
    const char* name;
    std::string term;
    std::vector<std::string> results;
  };
  // Positions count UTF-16 units from 0. They point into the name when the name matches, even if
  // an alias matches too, and into the alias otherwise. For "u", Extrude gives 4, the u of its
  // name, although Pull has one at 1; Fillet has no u, so its 2 is the u of Round. For "st", the
  // last row gives 4 and 10 because its s and t are apart. The shell takes units 0 and 1 and the
  // space 2, so Shell starts at 3.
  const std::vector<Row> rows = {
      {"EmptyFindsNothing", "", {}},
      {"Prefix", "ext", {"Extrude name:0,1,2 start"}},
      {"CaseIgnored", "EXT", {"Extrude name:0,1,2 start"}},
      // A shortcut typed whole first, then names that start with it, then names and aliases that
      // hold it further in.
      {"ShortcutThenPrefixThenInside", "u",
       {"Union shortcut:0 start", "Undo name:0 start", "Extrude name+alias:4 mid alias=Pull",
        "Fillet alias:2 mid alias=Round off(Not now)"}},
      {"DisabledKeepsItsPlace", "f", {"Fillet shortcut:0 start off(Not now)", "\xC3\x9C" "berschrift name:9 mid"}},
      {"ShorterFirstWithinAKind", "n",
       {"Undo name:1 mid", "Union name+alias:1 mid alias=Combine", "Fillet alias:3 mid alias=Round off(Not now)"}},
      // A word's start inside the name ranks with the name's start, before a match inside a word.
      {"WordStart", "st", {"Zebra stripes name:6,7 mid toggle off", "\xC3\x9C" "berschrift name:4,10 scattered"}},
      {"Scattered", "xtd", {"Extrude name:1,2,5 scattered"}},
      {"AliasPrefix", "com", {"Union alias:0,1,2 start alias=Combine"}},
      {"ShortcutAlone", "k", {"\xF0\x9F\x90\x9A Shell shortcut:0 start"}},
      {"NonAsciiFolded", "\xC3\xBC" "B", {"\xC3\x9C" "berschrift name:0,1 start"}},
      // The shell before the name is two UTF-16 units.
      {"AfterASurrogatePair", "shell", {"\xF0\x9F\x90\x9A Shell name:3,4,5,6,7 mid"}},
      {"BlockedIsNotOffered", "split", {}},
      {"ToggleRow", "zebra", {"Zebra stripes name:0,1,2,3,4 start toggle off"}},
      {"NoMatch", "qq", {}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    std::vector<std::string> described;
    for (const auto& result : Search(row.term)) described.push_back(Describe(result));
    // Compares the whole list, so a wrong order or an extra result fails as well as a missing one.
    EXPECT_EQ(described, row.results);
  }
  // The answer is for the last term given, the toggle's state as it is then.
  store->PerformActionOfCommand(CommandType::CommandType_ToggleShowZebra);
  std::vector<std::string> toggled;
  // Subscribed after the command was performed and still in time, because the change is raised
  // only when the dispatcher runs.
  auto s = store->ToggleChanged.Subscribe([&](const std::string& setting, bool on) { toggled.push_back(setting + (on ? " on" : " off")); });
  _dispatcher->RunUntilIdle();
  EXPECT_EQ(toggled, std::vector<std::string>{"ShowZebra on"});
  EXPECT_EQ(Describe(Search("zebra").at(0)), "Zebra stripes name:0,1,2,3,4 start toggle on");
}

TEST_F(CommandCatalogueTest, EnabledRulesAnswerLaterAndBlockedCommandsAreNotOffered) {
  struct Row {
    CommandType command;
    bool canPerform, blocked;
  };
  // The two answers differ in meaning. Fillet cannot be performed now but is not blocked, so
  // search still lists it as off. Split is blocked, so search leaves it out, and a number that is
  // no command counts as blocked too.
  const Row rows[] = {
      {CommandType::CommandType_ToolExtrude, true, false},       // a design is open
      {CommandType::CommandType_ToolFilletChamferAuto, false, false},  // nothing is selected
      {CommandType::CommandType_ToolSplit, false, true},
      {CommandType::CommandType_Undo, true, false},
      {static_cast<CommandType>(999), false, true},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(static_cast<int>(row.command));
    std::vector<bool> answers;
    store->CanPerform(row.command, [&](bool can) { answers.push_back(can); });
    // This form of CanPerform answers through a callback and never within the call, unlike the one
    // that returns its answer.
    EXPECT_TRUE(answers.empty());
    _dispatcher->RunUntilIdle();
    EXPECT_EQ(answers, std::vector<bool>{row.canPerform});
    EXPECT_EQ(store->IsCommandBlocked(row.command), row.blocked);
  }
  // A refused command is not performed: the tool is not begun.
  store->PerformActionOfCommand(CommandType::CommandType_ToolFilletChamferAuto);
  EXPECT_TRUE(started.empty());
  // Only the fixture's member changes. The store sees it because it asks the conditions source
  // anew.
  conditions.HasSelection = true;
  store->PerformActionOfCommand(CommandType::CommandType_ToolFilletChamferAuto);
  // No dispatcher run comes before this check: the tool starter is called within
  // PerformActionOfCommand, unlike the events. The assertion stops the test before started[0] is
  // read from an empty list.
  ASSERT_EQ(started.size(), 1u);
  EXPECT_EQ(started[0].first, CommandType::CommandType_ToolFilletChamferAuto);
}

TEST_F(CommandCatalogueTest, KeysPerformShortcutsLettersAloneOnlyWhileSingleKeysAreHotkeys) {
  using Korvane::Platform::AppModel::KeyEvent;
  using Korvane::Platform::AppModel::KeyModifiers;
  using Korvane::Platform::AppModel::VirtualKey;
  using ModelCore::CommandOpenFrom;
  // The last two members have defaults for an ordinary key press, so only the release and repeat
  // rows set them.
  struct Row {
    const char* name;
    VirtualKey key;
    KeyModifiers modifiers;
    bool singleKeys;
    std::optional<CommandType> performed;
    std::optional<CommandOpenFrom> from;
    bool pressed = true, repeat = false;
  };
  const auto none = KeyModifiers::None, ctrl = KeyModifiers::Control, shift = KeyModifiers::Shift;
  // The flag matters only for a key that types something: E alone performs Extrude when it is true
  // and nothing when it is false, while Ctrl+Z and Delete perform either way. Modifiers must match
  // exactly, so Ctrl+Shift+Z is not Ctrl+Z, and Shift+E is not E. The source tells the two kinds
  // apart: SingleKeyPress without modifiers, Shortcut with Ctrl.
  const std::vector<Row> rows = {
      {"LetterAsHotkey", VirtualKey::E, none, true, CommandType::CommandType_ToolExtrude, CommandOpenFrom::SingleKeyPress},
      {"LetterWhileKeysSearch", VirtualKey::E, none, false, std::nullopt, std::nullopt},
      {"CtrlWhileKeysSearch", VirtualKey::Z, ctrl, false, CommandType::CommandType_Undo, CommandOpenFrom::Shortcut},
      {"CtrlAsHotkeys", VirtualKey::Z, ctrl, true, CommandType::CommandType_Undo, CommandOpenFrom::Shortcut},
      {"ModifiersExact", VirtualKey::Z, ctrl | shift, true, std::nullopt, std::nullopt},
      {"NotAShortcut", VirtualKey::Z, none, true, std::nullopt, std::nullopt},
      {"ShiftMakesAnotherKey", VirtualKey::E, shift, true, std::nullopt, std::nullopt},
      {"NamedKey", VirtualKey::Delete, none, true, CommandType::CommandType_Delete, CommandOpenFrom::SingleKeyPress},
      // A key that types nothing opens no search: it is the shortcut's either way.
      {"NamedKeyWhileKeysSearch", VirtualKey::Delete, none, false, CommandType::CommandType_Delete, CommandOpenFrom::SingleKeyPress},
      {"Release", VirtualKey::E, none, true, std::nullopt, std::nullopt, false},
      {"Repeat", VirtualKey::E, none, true, std::nullopt, std::nullopt, true, true},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    store->SetShouldSingleKeysTriggerHotkeys(row.singleKeys);
    started.clear();
    const KeyEvent key{.key = row.key, .isPressed = row.pressed, .isRepeat = row.repeat, .modifiers = row.modifiers};
    // The return value says whether the key was used, so a caller can pass an unused key on. It
    // must agree with what the handlers recorded.
    EXPECT_EQ(store->PerformShortcutOfKey(key), row.performed.has_value());
    ASSERT_EQ(started.size(), row.performed ? 1u : 0u);
    if (row.performed) {
      EXPECT_EQ(started[0].first, *row.performed);
      EXPECT_EQ(started[0].second.OpenFrom, row.from);
      EXPECT_EQ(started[0].second.LastUsedInputType, ModelCore::InputType::Keyboard);
    }
  }
}

TEST_F(CommandCatalogueTest, TheUsersOwnShortcutsStayAndEachChangeRaisesShortcutsChanged) {
  using ModelCore::MTShortcut;
  using Korvane::Platform::AppModel::KeyModifiers;
  using Korvane::Platform::AppModel::VirtualKey;
  const auto extrude = CommandType::CommandType_ToolExtrude, unite = CommandType::CommandType_ToolUnion;
  int changes = 0;
  auto s = store->ShortcutsChanged.Subscribe([&] { ++changes; });
  const MTShortcut ctrlE{VirtualKey::E, KeyModifiers::Control}, e{VirtualKey::E, KeyModifiers::None};
  // The change is held as a function so that it runs inside the loop, in its turn, and not while
  // the table is being built.
  struct Step {
    const char* name;
    std::function<bool()> change;
    bool accepted;
    int changes;  // ShortcutsChanged raised by the step
    std::string extrudeShortcut, unionShortcut;
  };
  // Each step starts from the shortcuts the one before left, so the order matters. Moving Extrude
  // to Ctrl+E frees E, which Union then takes. Extrude cannot be reset while Union holds its
  // default E. Taking Extrude's shortcut away does not help, but resetting Union to U frees E, and
  // then the reset succeeds. Setting or resetting to what is already there is accepted but raises
  // nothing.
  const std::vector<Step> steps = {
      {"Own", [&] { return store->SetShortcutForCommand(extrude, ctrlE); }, true, 1, "Ctrl+E", "U"},
      {"SameAgain", [&] { return store->SetShortcutForCommand(extrude, ctrlE); }, true, 0, "Ctrl+E", "U"},
      {"AnothersShortcut", [&] { return store->SetShortcutForCommand(unite, ctrlE); }, false, 0, "Ctrl+E", "U"},
      {"EscapeIsTheTools", [&] { return store->SetShortcutForCommand(unite, MTShortcut{VirtualKey::Escape}); }, false, 0, "Ctrl+E", "U"},
      {"FreedShortcut", [&] { return store->SetShortcutForCommand(unite, e); }, true, 1, "Ctrl+E", "E"},
      {"ResetWhileItsShortcutIsTaken", [&] { return store->ResetShortcutForCommand(extrude); }, false, 0, "Ctrl+E", "E"},
      {"TakenAway", [&] { return store->SetShortcutForCommand(extrude, std::nullopt); }, true, 1, "", "E"},
      {"ResetOther", [&] { return store->ResetShortcutForCommand(unite); }, true, 1, "", "U"},
      {"Reset", [&] { return store->ResetShortcutForCommand(extrude); }, true, 1, "E", "U"},
      {"ResetAgain", [&] { return store->ResetShortcutForCommand(extrude); }, true, 0, "E", "U"},
      {"NotACommand", [&] { return store->SetShortcutForCommand(static_cast<CommandType>(999), ctrlE); }, false, 0, "E", "U"},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.name);
    changes = 0;
    EXPECT_EQ(step.change(), step.accepted);
    EXPECT_EQ(changes, 0) << "raised through the UI dispatcher";
    // The shortcuts are compared after every step, refused ones included, so a refusal that still
    // changed something would show.
    _dispatcher->RunUntilIdle();
    EXPECT_EQ(changes, step.changes);
    EXPECT_EQ(store->GetShortcutForCommand(extrude), step.extrudeShortcut);
    EXPECT_EQ(store->GetShortcutForCommand(unite), step.unionShortcut);
  }

  // The own shortcut is the one keys perform, and it is kept for the next launch.
  ASSERT_TRUE(store->SetShortcutForCommand(extrude, ctrlE));
  // Single keys are turned on so that the plain E below is refused because Extrude has left it,
  // not because letters are kept for search.
  store->SetShouldSingleKeysTriggerHotkeys(true);
  started.clear();
  EXPECT_FALSE(store->PerformShortcutOfKey({.key = VirtualKey::E, .isPressed = true}));
  EXPECT_TRUE(store->PerformShortcutOfKey({.key = VirtualKey::E, .isPressed = true, .modifiers = KeyModifiers::Control}));
  ASSERT_EQ(started.size(), 1u);
  EXPECT_EQ(started[0].first, extrude);
  Relaunch();
  // This store has had no shortcut set on it, so Ctrl+E can only come from what was kept.
  EXPECT_EQ(MakeStore()->GetShortcutForCommand(extrude), "Ctrl+E");
}

}  // namespace

namespace {

// The empty term lists the last five commands performed, newest first, each once; one performed
// again moves to the top; a command the catalogue no longer offers and a damaged entry are skipped.
TEST_F(CommandCatalogueTest, TheEmptyTermListsTheCommandsPerformedLastAsRecent) {
  EXPECT_TRUE(Search("").empty()) << "nothing performed yet";
  // Seven calls for six commands. Union's second call moves it from the second-oldest place to the
  // top, and Extrude, now sixth, drops off the end of the five.
  for (auto command : {CommandType::CommandType_ToolExtrude, CommandType::CommandType_ToolUnion,
                       CommandType::CommandType_ToolShell, CommandType::CommandType_ToolText,
                       CommandType::CommandType_ToggleShowZebra, CommandType::CommandType_Delete,
                       CommandType::CommandType_ToolUnion})
    store->PerformActionOfCommand(command);
  store->PerformActionOfCommand(CommandType::CommandType_ToolSplit);  // blocked: not performed, not recent
  _dispatcher->RunUntilIdle();
  std::vector<std::string> described;
  for (const auto& result : Search("")) described.push_back(Describe(result));
  // Zebra stripes was performed once, so its toggle is on, and the list shows its state along with
  // the name.
  EXPECT_EQ(described, (std::vector<std::string>{"Union recent:", "Delete recent:", "Zebra stripes recent: toggle on",
                                                 "\xC3\x9C" "berschrift recent:", "\xF0\x9F\x90\x9A Shell recent:"}));
  // A recent result still carries the command's shortcut, although no shortcut was searched for.
  EXPECT_EQ(Search("").at(0).TypeInfo.Shortcut, "U");

  // A fresh store reads the same list; damage in it costs only the damaged entry.
  ModelCore::UserDefaults::SetString("commands.recent", "187,x,,15");
  // Search asks the store member, so the fresh store has to take its place before the list is
  // read.
  store = MakeStore();
  described.clear();
  for (const auto& result : Search("")) described.push_back(Describe(result));
  EXPECT_EQ(described, (std::vector<std::string>{"Union recent:", "Delete recent:"}));
}

}  // namespace
