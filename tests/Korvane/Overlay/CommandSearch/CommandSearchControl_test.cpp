/*
 * Types into the command search as a user would and checks the rows, the selection and what gets
 * started. Open builds a view model over a real command store and a fake page, then takes the view
 * from the popover properties. Type and Key send key events to the text box and let the event loop
 * settle before anything is read. Started commands and close requests are recorded by the fixture,
 * so the tests can tell a performed command from a refused one. The text block that marks matched
 * letters and the dialog for single-key behaviour are tested here as well.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <QLabel>
#include <QRadioButton>
#include <QTest>

#include "AppLogic/Overlay/CommandSearch/CommandSearchViewModel.h"
#include "Korvane/Overlay/CommandSearch/CommandItemTextBlock.h"
#include "Korvane/Overlay/CommandSearch/CommandSearchControl.h"
#include "Korvane/Overlay/CommandSearch/SingleKeyActionDialog.h"
#include "Korvane/Overlay/OverlayPopoverViews.h"
#include "ModelCore/Localization.h"
#include "ModelCore/MTAsyncQueue.h"
#include "ModelCore/MTCommandStore.h"
#include "ModelCore/UserDefaults.h"
#include "TestSupport/QtTestEnvironment.h"
#include "TestSupport/ScopedEnvironment.h"
#include "tests/AppLogic/Overlay/CommandSearch/CommandSearchTestSupport.h"

namespace Korvane::Overlay::CommandSearch {
namespace {

using ModelCore::CommandType;
using TextRun = CommandItemTextBlock::Run;

// The search over the shipped command catalogue, as a person types into it.
class CommandSearchControlTest : public Korvane::Testing::QtTest {
protected:
  void SetUp() override {
    QtTest::SetUp();
    // The assets folder and the strings loaded from it come before the store and the views, so
    // these are made with both in place.
    environment.Set("KORVANE_ASSETS", KORVANE_SOURCE_ASSETS_DIR);
    ModelCore::Localization::SetStringsFolder(std::filesystem::path(KORVANE_SOURCE_ASSETS_DIR) / "strings");
    ModelCore::Localization::LoadLocalizedStrings(ModelCore::LocalizationAdminOption::None);
    ModelCore::MTAsyncQueue::InitUIDispatcher();
    store = std::make_shared<ModelCore::MTCommandStore>();
    store->SetConditionsSource([] { return ModelCore::MTCommandConditions{.DesignOpen = true}; });
    // Records the command in place of starting a tool, so the list shows both what was chosen and
    // how often.
    store->SetToolStarter([this](CommandType command, const ModelCore::MTCommandAction&, const ModelCore::MTCommandContext&) {
      started.push_back(command);
    });
    page->store = store;
  }
  void TearDown() override {
    // No page takes the view in these tests, so the properties still own it. They are released
    // before the base class tears down, while the Qt environment is still up.
    properties.reset();
    // The loaded strings are shared state outside the fixture and would otherwise reach later
    // tests.
    ModelCore::Localization::Reset();
    QtTest::TearDown();
  }

  // May be called again within a test: the view model, properties and control are replaced, so a
  // reference from an earlier call must not be used afterwards. The started list and the closed
  // count carry on across calls.
  CommandSearchControl& Open(std::string initialText = {}) {
    vm = std::make_shared<CommandSearchViewModel>(store, page, CommandSearchViewModel::OpenedFrom::Toolbar, initialText);
    done = vm->PopoverDone.Subscribe([this] { ++closed; });
    // The presentation owns the view until a page takes it.
    properties = OverlayPopoverViews::Create(vm);
    // EXPECT is used because the ASSERT macros return from the function without a value, which a
    // function returning a reference cannot do.
    EXPECT_TRUE(properties && properties->RequestedMinHeight);
    control = qobject_cast<CommandSearchControl*>(properties->PopoverView.data());
    EXPECT_TRUE(control);
    EXPECT_GE(properties->RequestedMinHeight(control), 200.0);
    control->show();
    Settle();
    return *control;
  }
  // Results and layout may arrive on later turns of the event loop, so several are run. Deferred
  // deletes are flushed separately, because processEvents does not by itself carry them out.
  void Settle() {
    for (int i = 0; i < 4; ++i) QCoreApplication::processEvents();
    Korvane::Testing::FlushDeferredDeletes();
  }
  // Keys go in at the caret and leave the present text alone, so a test that wants a new search
  // clears the box first.
  void Type(const QString& text) {
    QTest::keyClicks(control->SuggestionBox, text);
    Settle();
  }
  void Key(Qt::Key key) {
    QTest::keyClick(control->SuggestionBox, key);
    Settle();
  }
  // A row without a command type is the no-results row; it gets a fixed marker so that tests can
  // compare it like a name.
  std::vector<std::string> Names() const {
    std::vector<std::string> names;
    for (const auto& row : control->Rows().Items()) names.push_back(row->Type ? row->MainText : "<no results>");
    return names;
  }

  Korvane::Testing::ScopedEnvironment environment;
  std::shared_ptr<ModelCore::MTCommandStore> store;
  std::shared_ptr<Testing::FakeOverlayEditorPage> page = std::make_shared<Testing::FakeOverlayEditorPage>();
  std::shared_ptr<CommandSearchViewModel> vm;
  std::shared_ptr<PopoverUIProperties> properties;
  // Not owned here: it points at the view held by the properties and is set anew by Open.
  CommandSearchControl* control = nullptr;
  std::vector<CommandType> started;
  Subscription done;
  int closed = 0;
};

// "fil" lists the fillet commands first with the typed letters in bold, the first selected; typing on
// keeps the rows that stay; Enter starts the selected command and closes the search.
TEST_F(CommandSearchControlTest, TypingListsMatchesKeepsTheirRowsAndEnterStartsTheSelectedCommand) {
  auto& search = Open();
  // A widget has keyboard focus only while its window is active, which a test platform may not
  // grant, so focus is required just when the window is active.
  EXPECT_TRUE(search.SuggestionBox->hasFocus() || !search.isActiveWindow());
  Type("fil");
  const auto names = Names();
  ASSERT_FALSE(names.empty());
  // Searching backwards from position 0 can match only at the start, so this is a test for the
  // prefix.
  EXPECT_EQ(names.front().rfind("Fillet", 0), 0u) << names.front();
  EXPECT_EQ(search.SelectedIndex(), 0);
  // The row, its view and the number of rows made are kept from the first search. Comparing them
  // after more typing shows that the list was narrowed in place and not rebuilt.
  const auto first = search.Rows().Items()[0];
  CommandSearchRow* firstView = search.RowView(0);
  const auto made = search.Rows().RowsMade();

  EXPECT_GT(names.size(), 2u) << "the fillets, then what holds the letters further in";
  for (std::size_t i = 0; i < names.size(); ++i)
    EXPECT_EQ(search.RowView(i)->mainText->x(), firstView->mainText->x()) << names[i] << ": names line up";
  // The box now holds "fille".
  Type("le");
  EXPECT_EQ(Names().size(), 2u);
  ASSERT_EQ(search.Rows().Items()[0], first) << "the row that stays is the same row";
  ASSERT_EQ(search.RowView(0), firstView) << "and keeps its view";
  EXPECT_EQ(search.Rows().RowsMade(), made);
  // Each matched letter is preceded by a run for the text since the last match, empty when the
  // letters adjoin. Match number i, counted from zero, is therefore run 2i+1: "F" at 0 is run 1
  // and "e" at 4 is run 9.
  EXPECT_EQ(firstView->mainText->Runs()[1], (TextRun{"F", true, false}));
  EXPECT_EQ(firstView->mainText->Runs()[9], (TextRun{"e", true, false}));
  EXPECT_TRUE(firstView->IsSelected());

  Key(Qt::Key_Enter);
  ASSERT_EQ(started.size(), 1u);
  EXPECT_EQ(started[0], *first->Type);
  EXPECT_EQ(closed, 1);

  // A row without an icon lines its name up with those that have one.
  auto& constraints = Open("constraints");
  // Both kinds of row must turn up, or the comparison of positions would say nothing about rows
  // without an icon.
  bool withIcon = false, withoutIcon = false;
  const auto rows = Names();
  for (std::size_t i = 0; i < rows.size(); ++i) {
    withIcon = withIcon || constraints.RowView(i)->icon;
    withoutIcon = withoutIcon || !constraints.RowView(i)->icon;
    EXPECT_EQ(constraints.RowView(i)->mainText->x(), constraints.RowView(0)->mainText->x()) << rows[i];
  }
  EXPECT_TRUE(withIcon && withoutIcon) << "the constraint commands have icons, the constraint switches none";
}

// Nothing found: one no-results row that can never be chosen; an empty text shows no rows.
TEST_F(CommandSearchControlTest, NothingFoundShowsOneRowThatCannotBeChosen) {
  auto& search = Open("zqx");
  EXPECT_EQ(Names(), std::vector<std::string>{"<no results>"}) << "from the start, and after the answer";
  Key(Qt::Key_Enter);
  QTest::mouseClick(search.RowView(0), Qt::LeftButton);
  Settle();
  EXPECT_TRUE(started.empty());
  EXPECT_EQ(closed, 0);
  // The no-results row stands for no command, so choosing it does not count as an attempt at a
  // disabled one.
  EXPECT_EQ(vm->IneligibleAttemptCount(), 0);
  // Three backspaces empty the box of "zqx". Recent commands are accepted for an empty text, but
  // no search results.
  for (int i = 0; i < 3; ++i) Key(Qt::Key_Backspace);
  EXPECT_TRUE(Names().empty() || search.Rows().Items()[0]->SubType() == ModelCore::CommandSearchResultSubtype::Recent);
}

// A disabled command says why, counts the attempt, and is not performed; Down stops at the last row
// and first brings the caret to the end.
TEST_F(CommandSearchControlTest, ADisabledRowSaysWhyAndDownStopsAtTheLastRow) {
  // Turned off before the search opens, so the rows are built with the command already disabled.
  page->exportEnabled = false;
  auto& search = Open();
  Type("export");
  ASSERT_FALSE(search.Rows().Items().Empty());
  const auto row = search.Rows().Items()[0];
  ASSERT_EQ(row->Type, CommandType::CommandType_Export);
  EXPECT_FALSE(row->IsEnabled);
  EXPECT_EQ(row->SecondaryText(), "Not available now");
  Key(Qt::Key_Enter);
  EXPECT_TRUE(started.empty());
  EXPECT_EQ(vm->IneligibleAttemptCount(), 1);
  // The page turned it off, not the store: there is no reason to show.
  EXPECT_TRUE(search.SuggestBoxTeachingTip->isHidden());
  // A click on the disabled row is refused and counted just as Enter was, taking the count from 1
  // to 2.
  QTest::mouseClick(search.RowView(0), Qt::LeftButton);
  Settle();
  EXPECT_EQ(vm->IneligibleAttemptCount(), 2);
  EXPECT_EQ(closed, 0);

  // The store's own reason is shown under the list; typing closes it again.
  search.SuggestionBox->clear();
  // The box was cleared first; otherwise the search would be for "exportredo".
  Type("redo");
  ASSERT_FALSE(search.Rows().Items().Empty());
  ASSERT_EQ(search.Rows().Items()[0]->Type, CommandType::CommandType_Redo);
  Key(Qt::Key_Enter);
  EXPECT_FALSE(search.SuggestBoxTeachingTip->isHidden());
  EXPECT_EQ(search.SuggestBoxTeachingTip->text().toStdString(), *search.Rows().Items()[0]->DisabledMessage);
  EXPECT_EQ(vm->IneligibleAttemptCount(), 3);
  Type("x");
  EXPECT_TRUE(search.SuggestBoxTeachingTip->isHidden());
  search.SuggestionBox->clear();
  Type("export");

  search.SuggestionBox->setCursorPosition(2);
  const int last = static_cast<int>(search.Rows().Items().Count()) - 1;
  // Makes last + 3 presses: one moves the caret from 2 to the end of "export", the next ones walk
  // from row 0 to the last row, and two more must change nothing. With five rows, last is 4 and
  // there are seven presses.
  for (int i = 0; i <= last + 2; ++i) Key(Qt::Key_Down);
  EXPECT_EQ(search.SuggestionBox->cursorPosition(), 6);
  EXPECT_EQ(search.SelectedIndex(), last);
}

// The runs of a row's text: bold for matched positions (an empty run before each), symbols apart.
TEST(CommandItemTextBlockTest, RunsMarkMatchesInBoldAndSetSymbolsApart) {
  struct Case {
    const char* name;
    QString text;
    // No value means that no match positions were given, which must come out as one plain run even
    // with highlighting on.
    std::optional<std::vector<std::int32_t>> indices;
    bool highlight;
    std::vector<TextRun> runs;
  };
  // The flags of a run are bold, then symbol. For "Move" with 0 and 2, nothing precedes "M", "o"
  // lies between the matches and "e" is the tail, giving five runs. Position 7 in "Mo" lies past
  // the end and is ignored.
  const Case cases[] = {
      {"Matches", "Move", std::vector<std::int32_t>{0, 2}, true,
       {{"", false, false}, {"M", true, false}, {"o", false, false}, {"v", true, false}, {"e", false, false}}},
      {"NotHighlighted", "Move", std::vector<std::int32_t>{0, 2}, false, {{"Move", false, false}}},
      {"NoIndices", "Move", std::nullopt, true, {{"Move", false, false}}},
      {"BeyondTheText", "Mo", std::vector<std::int32_t>{1, 7}, true, {{"M", false, false}, {"o", true, false}}},
      {"Arrow", QString::fromUtf8("A\u2192B"), std::nullopt, false,
       {{"A", false, false}, {QString::fromUtf8("\u2192"), false, true}, {"B", false, false}}},
      // Letters of other scripts stay in the text font.
      {"Cyrillic", QString::fromUtf8("\u0412\u044B"), std::nullopt, false, {{QString::fromUtf8("\u0412\u044B"), false, false}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(CommandItemTextBlock::BuildRuns(c.text, c.indices, c.highlight), c.runs);
  }
  // Setting the same values again draws nothing again.
  CommandItemTextBlock block;
  block.SetText("Move");
  block.SetMatchingIndices(std::vector<std::int32_t>{0});
  block.SetHighlightMatchingIndices(true);
  // Taken after the first values are set, so the comparison below covers just the repeated calls.
  const int renders = block.RenderCount();
  block.SetText("Move");
  block.SetMatchingIndices(std::vector<std::int32_t>{0});
  block.SetHighlightMatchingIndices(true);
  EXPECT_EQ(block.RenderCount(), renders);
  EXPECT_TRUE(block.textBlock->text().contains("font-weight: 700;\">M</span>"));
}

}  // namespace
}  // namespace Korvane::Overlay::CommandSearch

namespace Korvane::Overlay::CommandSearch {
namespace {

// The dialog shows the component's setting and confirms the radio that is checked.
TEST_F(CommandSearchControlTest, TheSingleKeyDialogShowsTheSettingAndConfirmsTheCheckedChoice) {
  store->SetShouldSingleKeysTriggerHotkeys(false);
  auto dialog = Platform::UI::MakeDialog<SingleKeyActionDialog>(std::make_shared<SingleKeyActionDialogViewModel>(store));
  EXPECT_TRUE(dialog->CommandSearchRadio->isChecked());
  EXPECT_FALSE(dialog->HotkeysRadio->isChecked());
  EXPECT_FALSE(dialog->SeeHotkeyListLink->text().isEmpty());
  // Confirming without touching a radio must leave the setting as it was.
  dialog->ConfirmClicked();
  EXPECT_FALSE(store->GetShouldSingleKeysTriggerHotkeys());
  dialog->HotkeysRadio->click();
  EXPECT_FALSE(dialog->CommandSearchRadio->isChecked()) << "one choice at a time";
  dialog->ConfirmClicked();
  EXPECT_TRUE(store->GetShouldSingleKeysTriggerHotkeys());
  // A second dialog with its own view model shares nothing with the first but the store, so its
  // checked radio shows that the choice was saved there.
  auto again = Platform::UI::MakeDialog<SingleKeyActionDialog>(std::make_shared<SingleKeyActionDialogViewModel>(store));
  EXPECT_TRUE(again->HotkeysRadio->isChecked());
}

}  // namespace
}  // namespace Korvane::Overlay::CommandSearch
