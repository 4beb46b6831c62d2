/*
 * Checks how confirmation dialogs build their buttons, run their actions and size themselves,
 * using real widgets in the fixture's window. The tests that show a dialog share one path: make it
 * from a view model or from texts, call ShowAsync, process events until OpenDialog reports it,
 * then act on it. Opening, actions and closing are awaited through the event loop, so an
 * expectation placed before the matching wait could look too early. Callbacks write to locals
 * captured by reference, which the tests read once events have been processed.
 */
#include "UI.Controls/Dialogs/ConfirmDialog.h"

#include <gtest/gtest.h>

#include <functional>

#include <QLabel>
#include <QTextDocument>

#include "tests/UI.Controls/Dialogs/DialogTestFixture.h"

namespace Korvane::UI::Controls {
namespace {

using App::ContentDialogResult;
using App::DialogMode;
using Dialogs::ConfirmationDialogViewModel;
using Korvane::Testing::ProcessEventsUntil;

class ConfirmDialogTest : public Testing::DialogTest {};

// One row of the table: what the view model is given, then what the dialog must show for it.
struct ViewModelCase {
  const char* name;
  std::string message;
  std::vector<std::string> labels;  // each with an action, except "-null" ones
  std::optional<std::int32_t> primary;
  bool messageVisible;
  std::vector<std::string> shownLabels;
  int accented;  // -1: none
};

TEST_F(ConfirmDialogTest, ViewModelTable) {
  const std::string close = L("General.close");
  // With no actions a single close button stands in, never accented even if a primary index is
  // given. An index outside the labels, such as 3 or -1 for three labels, accents nothing and is
  // not an error.
  const std::vector<ViewModelCase> cases{
      {"empty message, no actions", "", {}, std::nullopt, false, {close}, -1},
      {"no actions ignore a primary index", "m", {}, 0, true, {close}, -1},
      {"one null action, primary 0", "m", {"only-null"}, 0, true, {"only-null"}, 0},
      {"three, no primary", "text", {"a", "b", "c"}, std::nullopt, true, {"a", "b", "c"}, -1},
      {"three, primary 0", "text", {"a", "b", "c"}, 0, true, {"a", "b", "c"}, 0},
      {"three, primary 2", "", {"a", "b", "c"}, 2, false, {"a", "b", "c"}, 2},
      {"three, primary out of range", "text", {"a", "b", "c"}, 3, true, {"a", "b", "c"}, -1},
      {"three, negative primary", "text", {"a", "b", "c"}, -1, true, {"a", "b", "c"}, -1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<ConfirmationDialogViewModel::LabelledAction> actions;
    // A label ending in "-null" gets an empty action; its button must still appear and can still
    // be the accented one.
    for (const auto& label : c.labels)
      actions.emplace_back(label, label.ends_with("-null") ? ConfirmationDialogViewModel::Action{} : [] {});
    auto viewModel = std::make_shared<ConfirmationDialogViewModel>("Title", c.message, nullptr, c.primary, actions);
    auto dialog = Platform::UI::MakeDialog<ConfirmDialog>(viewModel);
    EXPECT_EQ(dialog->TitleBlock->text(), "Title");
    // The dialog is never shown here, so isVisible would be false throughout; isVisibleTo tells
    // whether the block would appear along with the dialog.
    EXPECT_EQ(dialog->MessageBlock->isVisibleTo(dialog.get()), c.messageVisible);
    auto buttons = ButtonsOf(dialog->ButtonsPanel);
    // Has to stop the test on a mismatch, as the loop below indexes shownLabels by button.
    ASSERT_EQ(buttons.size(), c.shownLabels.size());
    // `accented` keeps just the last accented button, so the count is needed too: with buttons 0
    // and 2 both accented, a row expecting 2 would otherwise pass.
    int accented = -1, accentedCount = 0;
    for (std::size_t i = 0; i < buttons.size(); ++i) {
      EXPECT_EQ(buttons[i]->text().toStdString(), c.shownLabels[i]);
      EXPECT_GE(buttons[i]->minimumWidth(), 140);
      if (buttons[i]->property("accent").toBool()) {
        accented = static_cast<int>(i);
        ++accentedCount;
      }
    }
    EXPECT_EQ(accented, c.accented);
    EXPECT_LE(accentedCount, 1);
    // The frame's own title and buttons are not used.
    EXPECT_EQ(dialog->Title(), "");
    EXPECT_FALSE(dialog->PrimaryButton()->isVisibleTo(dialog.get()));
  }
}

TEST_F(ConfirmDialogTest, ActionRunsThenTheDialogHidesThenOnClosed) {
  std::vector<std::string> sequence;
  auto viewModel = std::make_shared<ConfirmationDialogViewModel>(
      "T", "M", [&] { sequence.push_back("closed"); }, 1,
      std::vector<ConfirmationDialogViewModel::LabelledAction>{
          {"first", [&] { sequence.push_back("first"); }},
          {"second", [&] { sequence.push_back(OpenDialog() ? "second while open" : "second after close"); }}});
  auto dialog = Platform::UI::MakeDialog<ConfirmDialog>(viewModel);
  auto result = dialog->ShowAsync(DialogMode::Replace);
  ASSERT_TRUE(ProcessEventsUntil([&] { return OpenDialog() == dialog.get(); }));
  Click(ButtonsOf(dialog->ButtonsPanel)[1]);
  ASSERT_TRUE(ProcessEventsUntil([&] { return result.IsCompleted(); }));
  EXPECT_EQ(result.Result(), ContentDialogResult::None);  // the choice travels through the actions
  // Comparing the whole list also proves that the first button's action did not run and that the
  // closing callback ran once.
  EXPECT_EQ(sequence, (std::vector<std::string>{"second while open", "closed"}));
}

TEST_F(ConfirmDialogTest, AnActionRunsAtMostOnceAndNeverAfterTheDialogClosed) {
  struct Case {
    const char* name;
    // Does its steps without returning to the event loop between them, so work queued by the first
    // click is still pending at the second step.
    std::function<void(ConfirmDialog&, QPushButton*)> inOneTurn;
    int runs;
  };
  // The last row expects no run: a click does not run its action on the spot, and a Hide in the
  // same turn cancels it.
  const std::vector<Case> cases{
      {"two clicks on one button", [](ConfirmDialog&, QPushButton* b) { b->click(), b->click(); }, 1},
      {"a click on each button",
       [](ConfirmDialog& d, QPushButton*) {
         for (auto* b : ButtonsOf(d.ButtonsPanel)) b->click();
       },
       1},
      {"a click, then the dialog closes", [](ConfirmDialog& d, QPushButton* b) { b->click(), d.Hide(); }, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    int runs = 0, runsAfterClose = 0;
    auto dialog = Platform::UI::MakeDialog<ConfirmDialog>("Delete", "");
    // Counts the run in one of two counters, by whether the dialog is open at that moment. The raw
    // pointer keeps the action from owning the dialog that stores it, which would be a cycle of
    // shared pointers.
    auto action = [&, d = dialog.get()] { ++(d->IsOpen() ? runs : runsAfterClose); };
    dialog->AddAction("Delete", action, true);
    // Both buttons share the action, so `runs` adds up over them and a run from each would give 2.
    dialog->AddAction("Delete too", action, false);
    auto shown = dialog->ShowAsync(DialogMode::Replace);
    ASSERT_TRUE(ProcessEventsUntil([&] { return OpenDialog() == dialog.get(); }));
    c.inOneTurn(*dialog, ButtonsOf(dialog->ButtonsPanel)[0]);
    // Gives a late action the chance to run, so that runsAfterClose would catch it.
    Korvane::Testing::FlushDeferredDeletes();
    ASSERT_TRUE(ProcessEventsUntil([&] { return shown.IsCompleted(); }));
    EXPECT_EQ(runs, c.runs);
    EXPECT_EQ(runsAfterClose, 0);
  }
}

TEST_F(ConfirmDialogTest, SkippedRunsNothingAndReplacedRunsOnClosedOnce) {
  int firstClosed = 0, skippedClosed = 0;
  auto first = Platform::UI::MakeDialog<ConfirmDialog>(std::make_shared<ConfirmationDialogViewModel>(
      "first", "", [&] { ++firstClosed; }, std::nullopt, std::vector<ConfirmationDialogViewModel::LabelledAction>{}));
  auto firstShown = first->ShowAsync(DialogMode::Replace);
  ASSERT_TRUE(ProcessEventsUntil([&] { return OpenDialog() == first.get(); }));

  auto skipped = Platform::UI::MakeDialog<ConfirmDialog>(std::make_shared<ConfirmationDialogViewModel>(
      "skipped", "", [&] { ++skippedClosed; }, std::nullopt, std::vector<ConfirmationDialogViewModel::LabelledAction>{}));
  // Skip, asked for while another dialog is open, completes with None and leaves the open one in
  // place.
  auto skippedShown = skipped->ShowAsync(DialogMode::Skip);
  ASSERT_TRUE(ProcessEventsUntil([&] { return skippedShown.IsCompleted(); }));
  EXPECT_EQ(skippedShown.Result(), ContentDialogResult::None);
  EXPECT_EQ(OpenDialog(), first.get());

  auto replacing = Platform::UI::MakeDialog<ConfirmDialog>("replacing", "");
  auto replacingShown = replacing->ShowAsync(DialogMode::Replace);
  ASSERT_TRUE(ProcessEventsUntil([&] { return OpenDialog() == replacing.get(); }));
  // Opening the replacement has already completed the first dialog's result, without anyone hiding
  // it.
  EXPECT_TRUE(firstShown.IsCompleted());
  replacing->Hide();
  Korvane::Testing::FlushDeferredDeletes();
  // Checked only after the replacement has closed too, so a second call of the first dialog's
  // callback would show as 2. The skipped dialog never opened, so its callback stays at 0.
  EXPECT_EQ(firstClosed, 1);
  EXPECT_EQ(skippedClosed, 0);
}

TEST_F(ConfirmDialogTest, WidthRuleAtFirstShowOnlyWithMoreThanOneButton) {
  // 300 characters of short words: long enough to wrap, so the height the label needs depends on
  // the width it is given.
  QString longMessage;
  for (int i = 0; i < 60; ++i) longMessage += "word ";
  for (int buttons : {1, 2}) {
    SCOPED_TRACE(buttons);
    auto dialog = Platform::UI::MakeDialog<ConfirmDialog>("A title long enough to wrap in a narrow dialog", longMessage);
    // A null action is accepted here; only the number of buttons matters to the width rule.
    for (int i = 0; i < buttons; ++i) dialog->AddAction(QString("Button %1").arg(i), nullptr, i == 0);
    EXPECT_EQ(dialog->MainPanel->maximumWidth(), QWIDGETSIZE_MAX);  // nothing before the first show
    auto shown = dialog->ShowAsync(DialogMode::Replace);
    ASSERT_TRUE(ProcessEventsUntil([&] { return OpenDialog() == dialog.get(); }));
    // Wrapped at the width it got, every line of the message fits.
    Korvane::Testing::FlushDeferredDeletes();
    EXPECT_GE(dialog->MessageBlock->height(), dialog->MessageBlock->heightForWidth(dialog->MessageBlock->width()));
    EXPECT_GE(dialog->TitleBlock->height(), dialog->TitleBlock->heightForWidth(dialog->TitleBlock->width()));
    if (buttons == 1) {
      EXPECT_EQ(dialog->MainPanel->maximumWidth(), QWIDGETSIZE_MAX);
    } else {
      // With two buttons the content may be no wider than the button row, and that row is at least
      // two minimum button widths, 280.
      EXPECT_EQ(dialog->MainPanel->maximumWidth(), dialog->ButtonsPanel->width());
      EXPECT_GE(dialog->ButtonsPanel->width(), 2 * 140);
      // Added later: the rule is not applied again.
      const int limited = dialog->MainPanel->maximumWidth();
      dialog->AddAction("late", nullptr, false);
      Korvane::Testing::FlushDeferredDeletes();
      EXPECT_EQ(dialog->MainPanel->maximumWidth(), limited);
    }
    // Each pass must leave no dialog open before the next one shows its own.
    dialog->Hide();
    ASSERT_TRUE(ProcessEventsUntil([&] { return shown.IsCompleted(); }));
  }
}

TEST_F(ConfirmDialogTest, CustomizedMessageShowsEscapedRunsAndBreaks) {
  auto dialog = Platform::UI::MakeDialog<ConfirmDialog>("Title", "");
  // An empty message hides its block; setting a customized one must bring it back.
  EXPECT_FALSE(dialog->MessageBlock->isVisibleTo(dialog.get()));
  dialog->SetCustomizedMessage(
      {TextInline::Run("Import into:"), TextInline::LineBreak(), TextInline::Run("<b>part</b> & co.stl", true)});
  EXPECT_TRUE(dialog->MessageBlock->isVisibleTo(dialog.get()));
  // For rich text the label returns its markup, so the checks below see the escaping itself: a
  // file name containing tags must show literally and not as bold text.
  const QString html = dialog->MessageBlock->text();
  EXPECT_TRUE(html.contains("Import into:<br/>"));
  EXPECT_TRUE(html.contains("&lt;b&gt;part&lt;/b&gt; &amp; co.stl"));
  EXPECT_TRUE(html.contains("font-weight:600"));

  // A long file name wraps inside the message instead of running out of it.
  dialog->SetCustomizedMessage({TextInline::Run(QString(200, 'n') + ".stl", true)});
  QTextDocument document;
  document.setHtml(dialog->MessageBlock->text());
  // Lays the markup out at 300 wide. A word that could not be broken would push idealWidth, the
  // width the text really uses, above that.
  document.setTextWidth(300);
  EXPECT_LE(document.idealWidth(), 300);
}

TEST_F(ConfirmDialogTest, RelaunchDialogHasItsNamedTextsAndTheSameButtonRules) {
  auto dialog = Platform::UI::MakeDialog<RelaunchDialog>();
  EXPECT_EQ(dialog->LanguageChangeRelaunchTitle->text(), Q("LanguageChange.RelaunchDialog.title"));
  EXPECT_EQ(dialog->LanguageChangeRelaunchDescription->text(), Q("LanguageChange.RelaunchDialog.message"));
  EXPECT_EQ(dialog->LanguageChangeRelaunchTitle->objectName(), "LanguageChangeRelaunchTitle");
  int later = 0;
  dialog->AddAction(Q("LanguageChange.RelaunchDialog.confirm"), nullptr, true);
  dialog->AddAction(Q("LanguageChange.RelaunchDialog.later.Win"), [&] { ++later; }, false);
  auto shown = dialog->ShowAsync(DialogMode::Replace);
  ASSERT_TRUE(ProcessEventsUntil([&] { return OpenDialog() == dialog.get(); }));
  // Two buttons, so the width limit applies to this dialog as well.
  EXPECT_EQ(dialog->MainPanel->maximumWidth(), dialog->ButtonsPanel->width());
  auto buttons = ButtonsOf(dialog->ButtonsPanel);
  EXPECT_TRUE(buttons[0]->property("accent").toBool());
  Click(buttons[1]);
  ASSERT_TRUE(ProcessEventsUntil([&] { return shown.IsCompleted(); }));
  // The second button's action ran exactly once; the first has none and is not clicked.
  EXPECT_EQ(later, 1);
}

}  // namespace
}  // namespace Korvane::UI::Controls
