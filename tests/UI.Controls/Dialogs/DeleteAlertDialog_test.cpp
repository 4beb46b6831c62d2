/*
 * Runs the delete confirmation through the ways it can end and checks the answer its caller gets.
 * Each row starts ConfirmDeleteAsync, finds the dialog it opened in the window, closes it in the
 * row's way and waits for the result. Rows share one window, so each must leave no dialog open for
 * the next.
 */
#include "UI.Controls/Dialogs/DeleteAlertDialog.h"

#include <gtest/gtest.h>

#include <QKeyEvent>
#include <QLabel>

#include "UI.Controls/Dialogs/DialogTestFixture.h"

namespace Korvane::UI::Controls {
namespace {

using App::DialogMode;
using Testing::ProcessEventsUntil;

class DeleteAlertDialogTest : public Testing::DialogTest {};

TEST_F(DeleteAlertDialogTest, OnlyTheDeleteButtonAnswersYes) {
  enum class Close { Delete, Cancel, Escape, EscapeThenDelete, Replaced, Dismissed };
  struct Row {
    const char* name;
    Close close;
    bool deletes;
  };
  const std::vector<Row> rows{
      {"delete", Close::Delete, true},
      {"cancel", Close::Cancel, false},
      {"escape", Close::Escape, false},
      // The Escape came first: the click that follows finds the dialog closed.
      {"escape, then a click on delete", Close::EscapeThenDelete, false},
      {"replaced by another dialog", Close::Replaced, false},
      {"dismissed by the application", Close::Dismissed, false},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    auto confirming = ConfirmDeleteAsync(2);
    ASSERT_TRUE(ProcessEventsUntil([&] { return OpenDialog() != nullptr; }));
    auto* dialog = qobject_cast<ConfirmDialog*>(OpenDialog());
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->TitleBlock->text(), "Delete 2 items?");
    const auto buttons = ButtonsOf(dialog->ButtonsPanel);
    ASSERT_EQ(buttons.size(), 2u);
    EXPECT_EQ(buttons[0]->text(), Q("General.delete"));
    EXPECT_EQ(buttons[1]->text(), Q("General.cancel"));
    // Neither button is accented, so the destructive choice is not highlighted.
    EXPECT_FALSE(buttons[0]->property("accent").toBool());
    EXPECT_FALSE(buttons[1]->property("accent").toBool());

    // Declared outside the switch so that the replacing dialog outlives its case and can be hidden
    // after the result is checked.
    std::shared_ptr<ConfirmDialog> other;
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    switch (row.close) {
      case Close::Delete: Click(buttons[0]); break;
      case Close::Cancel: Click(buttons[1]); break;
      case Close::Escape:
        QApplication::sendEvent(dialog, &escape);
        Testing::FlushDeferredDeletes();
        break;
      case Close::EscapeThenDelete:
        // No events are processed between the key and the click, so the click reaches a dialog
        // that was closed in the same turn.
        QApplication::sendEvent(dialog, &escape);
        Click(buttons[0]);
        break;
      case Close::Replaced:
        other = Platform::UI::MakeDialog<ConfirmDialog>("other", "");
        static_cast<void>(other->ShowAsync(DialogMode::Replace));
        ASSERT_TRUE(ProcessEventsUntil([&] { return OpenDialog() == other.get(); }));
        break;
      case Close::Dismissed: App::DialogManager::DismissDialogs(); break;
    }
    // However the dialog goes away, the caller must get an answer; one left waiting would fail
    // here.
    ASSERT_TRUE(ProcessEventsUntil([&] { return confirming.IsCompleted(); }));
    EXPECT_EQ(confirming.Result(), row.deletes);
    if (other) other->Hide();
    Testing::FlushDeferredDeletes();
    // A leftover dialog would satisfy the next row's wait at once and be mistaken for its own.
    EXPECT_EQ(OpenDialog(), nullptr);
  }
}

}  // namespace
}  // namespace Korvane::UI::Controls
