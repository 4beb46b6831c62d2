/*
 * Exercises the command search popover's view model and the single-key choice dialog against
 * fakes, with analytics captured for inspection. The fixture builds view models around one shared
 * fake store, which records searches and performed commands and holds searches back until a test
 * answers them by index, so a test picks the order in which answers arrive. Usage is compared as
 * one flat line of text, which pins the order of the properties as well as their values. State
 * kept in the store, such as the hotkeys setting and the dismissed hint, carries over between view
 * models within one test.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "AppLogic/Overlay/CommandSearch/CommandSearchRows.h"
#include "AppLogic/Overlay/CommandSearch/CommandSearchViewModel.h"
#include "AppLogic/Overlay/CommandSearch/SingleKeyActionDialogViewModel.h"
#include "TestSupport/RecordingAnalyticsTool.h"
#include "tests/AppLogic/Overlay/CommandSearch/CommandSearchTestSupport.h"

namespace {

using Korvane::Analytics::Testing::AnalyticsTest;
using Korvane::Overlay::CommandSearch::CommandSearchItem;
using Korvane::Overlay::CommandSearch::CommandSearchRows;
using Korvane::Overlay::CommandSearch::CommandSearchViewModel;
using Korvane::Overlay::CommandSearch::NoResultsFoundItem;
using Korvane::Overlay::CommandSearch::SingleKeyActionDialogViewModel;
using Korvane::Overlay::CommandSearch::Testing::FakeOverlayEditorPage;
using Korvane::Overlay::CommandSearch::Testing::QueuedCommandStore;
using Korvane::Overlay::CommandSearch::Testing::Result;
using ModelCore::CommandSearchResultSubtype;
using ModelCore::CommandType;
using OpenedFrom = CommandSearchViewModel::OpenedFrom;

constexpr auto kExtrude = CommandType::CommandType_ToolExtrude;
constexpr auto kShell = CommandType::CommandType_ToolShell;
constexpr auto kUndo = CommandType::CommandType_Undo;

// The event's values as "key=value" in stored order (lists joined by "|").
std::string Describe(const Korvane::Analytics::Event& e) {
  std::string text = e.Name();
  // The key is captured under a new name because lambdas before C++20 cannot capture a structured
  // binding directly.
  for (const auto& [key, value] : e.Properties())
    std::visit([&, name = key](const auto& v) {
      using V = std::decay_t<decltype(v)>;
      text += " " + name + "=";
      // The bool branch has to come before the arithmetic one: bool is arithmetic too, so it would
      // otherwise print as 1 or 0. An empty list prints nothing after the equals sign, and a type
      // outside the chain prints a question mark.
      if constexpr (std::is_same_v<V, std::string>) text += v;
      else if constexpr (std::is_same_v<V, bool>) text += v ? "true" : "false";
      else if constexpr (std::is_arithmetic_v<V>) text += std::to_string(v);
      else if constexpr (std::is_same_v<V, std::vector<std::string>>)
        for (std::size_t i = 0; i < v.size(); ++i) text += (i ? "|" : "") + v[i];
      else text += "?";
    }, value);
  return text;
}

class CommandSearchViewModelTest : public AnalyticsTest {
protected:
  // Ties a new view model to the fixture's store and page and restarts the PopoverDone count, so
  // that done speaks for the latest view model. Passing nullopt for from leaves opened_from out of
  // the final record, as the submitting test expects.
  std::shared_ptr<CommandSearchViewModel> Make(std::optional<OpenedFrom> from = OpenedFrom::Toolbar,
                                               std::optional<std::string> text = std::nullopt) {
    page->store = store;
    auto vm = std::make_shared<CommandSearchViewModel>(store, page, from, text);
    done = 0;
    doneSubscription = vm->PopoverDone.Subscribe([this] { ++done; });
    return vm;
  }
  std::shared_ptr<CommandSearchItem> Row(const ModelCore::MTCommandSearchResult& r) {
    return CommandSearchRows::MakeItem(r, {});
  }

  std::shared_ptr<QueuedCommandStore> store = std::make_shared<QueuedCommandStore>();
  std::shared_ptr<FakeOverlayEditorPage> page = std::make_shared<FakeOverlayEditorPage>();
  int done = 0;
  // Held by the fixture because the event is raised after Make has returned.
  Korvane::Subscription doneSubscription;
};

// Every edit searches and is recorded (the empty text searched, not recorded); answers replace the
// shown ones, and one older than the shown answer is dropped.
TEST_F(CommandSearchViewModelTest, EachEditSearchesAndAnOlderAnswerNeverReplacesANewerOne) {
  auto vm = Make(OpenedFrom::SingleKeyPress, std::nullopt);
  EXPECT_EQ(vm->InitialText(), "");
  int changes = 0;
  auto s = vm->SearchResultsChanged.Subscribe([&] { ++changes; });
  // All five searches stay unanswered for now. The repeated "a" and "" are sent to the store
  // again, not served from the earlier ones.
  for (const char* term : {"", "a", "ab", "a", ""}) vm->OnSearchTermChanged(term);
  EXPECT_EQ(store->terms, (std::vector<std::string>{"", "a", "ab", "a", ""}));
  ASSERT_EQ(store->pending.size(), 5u);

  // Answering takes the entry out of pending, so later indexes shift. The queue starts as "", a,
  // ab, a, ""; without ab it is "", a, a, "", and index 1 is the first a.
  store->Answer(2, {Result(kExtrude, "Extrude")});  // "ab"
  EXPECT_EQ(changes, 1);
  ASSERT_EQ(vm->Commands.size(), 1u);
  store->Answer(1, {Result(kShell, "Shell")});  // "a", older: dropped
  store->Answer(0, {});                          // "", older still
  EXPECT_EQ(changes, 1);
  EXPECT_EQ(vm->Commands.at(0).Type, kExtrude);
  // After three answers the queue holds the second a and the last "", so index 1 is the newest
  // search. Its empty result still counts as an answer and clears the Extrude row.
  store->Answer(1, {});  // the last "": newest, shown
  EXPECT_EQ(changes, 2);
  EXPECT_TRUE(vm->Commands.empty());
  store->Answer(0, {Result(kShell, "Shell")});  // the second "a", older than the last ""
  EXPECT_EQ(changes, 2);

  // The exit term is a although the last edit emptied the text, because empty text is left out of
  // the record. The repeated a counts again, which gives three terms.
  vm->TrackSearchEnded();
  vm->TrackSearchEnded();  // one opening, one record
  EXPECT_EQ(Describe(OnlyEvent()),
            "command_search_used all_search_terms=a|ab|a command_issued_name=None command_issued_type=command_name "
            "hotkeys_enabled=false nr_ineligible_command_attempted=0 nr_of_search_terms=3 opened_from=single_key_press "
            "process_started=false search_term_upon_exit=a");
}

// An answer after the search's view model is gone is dropped without harm.
TEST_F(CommandSearchViewModelTest, AnAnswerAfterTheSearchIsGoneDoesNothing) {
  auto vm = Make();
  vm->OnSearchTermChanged("e");
  // Drops the test's reference while the search is still pending. The PopoverDone handler captures
  // the fixture, so it does not keep the view model alive.
  vm.reset();
  store->Answer(0, {Result(kExtrude, "Extrude")});
  SUCCEED();
}

// Only an enabled row with a command is performed, with the command search as its place, and then
// the popover closes; the record names it and how it was found.
TEST_F(CommandSearchViewModelTest, SubmittingPerformsOnlyEnabledCommandsAndTheRecordSaysHowTheyWereFound) {
  struct Case {
    const char* name;
    CommandSearchResultSubtype how;
    const char* issuedType;
  };
  // Five ways of being found collapse into three recorded values: a name match outranks an alias
  // when both apply, and a shortcut match is recorded as alias.
  const Case cases[] = {
      {"ByName", CommandSearchResultSubtype::FoundByName, "command_name"},
      {"ByNameAndAlias", CommandSearchResultSubtype::FoundByNameAndAlias, "command_name"},
      {"ByAlias", CommandSearchResultSubtype::FoundByAlias, "alias"},
      {"ByShortcut", CommandSearchResultSubtype::FoundByShortcut, "alias"},
      {"Recent", CommandSearchResultSubtype::Recent, "recent"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The tool and the store outlive one pass of the loop, so leftovers would break the next
    // case's checks for a single event and a single command.
    tool->ClearEvents();
    store->performed.clear();
    auto vm = Make(std::nullopt, "ex");
    vm->SubmitSearchItem(nullptr);
    vm->SubmitSearchItem(CommandSearchRows::NoResultsFound());
    EXPECT_FALSE(vm->CheckIfSearchItemIsValid(CommandSearchRows::NoResultsFound()));
    const auto disabled = Row(Result(kUndo, "Undo", c.how, false));
    EXPECT_FALSE(vm->CheckIfSearchItemIsValid(disabled));
    // Of the three refused submissions, this one alone counts as ineligible: the null row and the
    // no-results row leave the count alone, so the record below says 1.
    vm->SubmitSearchItem(disabled);
    EXPECT_TRUE(store->performed.empty());
    EXPECT_EQ(done, 0) << "nothing closes";

    const auto row = Row(Result(kExtrude, "Extrude", c.how));
    EXPECT_TRUE(vm->CheckIfSearchItemIsValid(row));
    vm->SubmitSearchItem(row);
    ASSERT_EQ(store->performed.size(), 1u);
    EXPECT_EQ(store->performed[0].first, kExtrude);
    EXPECT_EQ(store->performed[0].second.OpenFrom, ModelCore::CommandOpenFrom::CommandSearch);
    // The optional holds an empty string, it is not absent. "ex" was given at construction but no
    // edit was reported, which is also why the record has no terms and a count of 0.
    EXPECT_EQ(store->performed[0].second.CommandSearchInitialText, std::optional<std::string>(""));
    EXPECT_EQ(done, 1);
    vm->TrackSearchEnded();
    EXPECT_EQ(Describe(OnlyEvent()),
              std::string("command_search_used all_search_terms= command_issued_name=Command146 command_issued_type=") +
                  c.issuedType +
                  " hotkeys_enabled=false nr_ineligible_command_attempted=1 nr_of_search_terms=0 "
                  "process_started=true search_term_upon_exit=");
  }
}

// The hint shows in the modelling editor while single keys open the search, until dismissed once.
TEST_F(CommandSearchViewModelTest, TheHotkeysHintShowsUntilDismissedAndOnlyWhereItMeansSomething) {
  // The hint needs three things at once: the model editor, hotkeys off and no earlier dismissal.
  // The steps below break one at a time and restore it before the next.
  auto vm = Make();
  EXPECT_TRUE(vm->IsHotkeysAvailableVisible());
  page->activeEditor = ModelCore::EditorType::Drawings;
  EXPECT_FALSE(vm->IsHotkeysAvailableVisible());
  page->activeEditor = ModelCore::EditorType::Model;
  store->hotkeys = true;
  EXPECT_FALSE(vm->IsHotkeysAvailableVisible());
  store->hotkeys = false;
  std::vector<std::string> changed;
  // Subscribed after the store was changed above, so the list holds just what the dismissal
  // announces.
  auto s = vm->PropertyChanged.Subscribe([&](const std::string& name) { changed.push_back(name); });
  vm->HotkeysAvailableDismissed();
  EXPECT_TRUE(store->seenHint);
  EXPECT_FALSE(vm->IsHotkeysAvailableVisible());
  EXPECT_EQ(changed, std::vector<std::string>{"IsHotkeysAvailableVisible"});
  EXPECT_EQ(Describe(OnlyEvent()), "switch_to_hotkeys_message_dismissed");
  EXPECT_FALSE(Make()->IsHotkeysAvailableVisible()) << "the next opening remembers";
}

// The dialog reads the setting once; a changed choice is stored and recorded, the same one is not.
TEST_F(CommandSearchViewModelTest, TheSingleKeyChoiceIsStoredOnlyWhenItChanges) {
  using Action = SingleKeyActionDialogViewModel::SingleKeyAction;
  SingleKeyActionDialogViewModel dialog(store);
  EXPECT_EQ(dialog.Action(), Action::CommandSearch);
  dialog.Apply(Action::CommandSearch);
  // hotkeySettings counts writes, which tells a skipped write from one that stores the same value
  // again.
  EXPECT_EQ(store->hotkeySettings, 0);
  EXPECT_TRUE(tool->events.empty());
  dialog.Apply(Action::Hotkeys);
  EXPECT_EQ(store->hotkeySettings, 1);
  EXPECT_TRUE(store->hotkeys);
  // changed_from names the old choice while to_value is the new hotkeys flag.
  EXPECT_EQ(Describe(OnlyEvent()), "enable_hotkeys_toggled changed_from=command_search to_value=true");
  EXPECT_EQ(SingleKeyActionDialogViewModel(store).Action(), Action::Hotkeys);
  EXPECT_FALSE(Make()->IsHotkeysAvailableVisible()) << "with hotkeys on the hint has nothing to offer";
}

}  // namespace
