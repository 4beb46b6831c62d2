/*
 * Checks how KorvaNumberTextBox shows, filters and commits a number. Unfocused it shows the value
 * with its prefix and postfix; once the user focuses it, only the bare number remains, selected
 * for replacement. Keys and pasted text pass a filter, and ValueChanged is raised on Return,
 * Escape or loss of focus when the value really changed. The fixture collects these commits in a
 * vector, so an empty vector means that nothing was raised. FocusByKeyboard and Leave move focus
 * between the box and a second line edit to open and close an edit.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QLocale>
#include <QMouseEvent>
#include <QPointer>
#include <QPointingDevice>
#include <QVBoxLayout>

#include <cmath>
#include <limits>
#include <vector>

#include "TestSupport/PointerDevices.h"
#include "TestSupport/QtTestEnvironment.h"
#include "UI.Controls/KorvaNumberTextBox.h"

namespace Korvane::UI::Controls {
namespace {

void Key(QWidget* target, int key, const QString& text = {}, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
  QKeyEvent press(QEvent::KeyPress, key, modifiers, text);
  QApplication::sendEvent(target, &press);
  QKeyEvent release(QEvent::KeyRelease, key, modifiers, text);
  QApplication::sendEvent(target, &release);
}

void Type(QWidget* target, const QString& text) {
  for (QChar c : text) {
    // Digits can pass their character code as the key, since Qt's codes for the digit keys have
    // the same values.
    int key = c == '-' ? int(Qt::Key_Minus) : c == '.' ? int(Qt::Key_Period) : c == ',' ? int(Qt::Key_Comma) : int(c.unicode());
    Key(target, key, QString(c));
  }
}

class KorvaNumberTextBoxTest : public ::testing::Test {
protected:
  void SetUp() override {
    // The default locale is process-wide and decides the decimal separator. It is set to C here
    // and again in TearDown, because one test switches it to German.
    QLocale::setDefault(QLocale::c());
    layout = new QVBoxLayout(&window);
    box = new KorvaNumberTextBox(&window);
    other = new QLineEdit(&window);
    layout->addWidget(box);
    layout->addWidget(other);
    box->ValueChanged.Add([this](QWidget* sender, double v) {
      EXPECT_EQ(sender, box);
      committed.push_back(v);
    });
    window.show();
    window.activateWindow();
    Testing::ProcessEventsUntil([&] { return window.isActiveWindow(); }, 2000);
    other->setFocus(Qt::OtherFocusReason);  // not the box under test
  }
  void TearDown() override { QLocale::setDefault(QLocale::c()); }

  void FocusByKeyboard() {
    // Setting focus on a widget that already has it sends no focus event, so the box would not
    // select its text again. Going away first also ends any edit still open.
    if (box->hasFocus()) other->setFocus(Qt::OtherFocusReason);
    box->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(box->hasFocus());
  }
  void Leave() {
    other->setFocus(Qt::TabFocusReason);
    // Leaving commits a pending edit, so checks after this call see the final value and the text
    // with its units.
    ASSERT_FALSE(box->hasFocus());
  }

  QWidget window;
  QVBoxLayout* layout = nullptr;
  KorvaNumberTextBox* box = nullptr;
  QLineEdit* other = nullptr;
  std::vector<double> committed;
};

TEST_F(KorvaNumberTextBoxTest, ShowsPrefixAndPostfixOnlyWhileUnfocused) {
  box->SetPrefix("W ");
  box->SetPostFix(" mm");
  box->SetValue(12.5);
  EXPECT_EQ(box->text(), "W 12.5 mm");
  FocusByKeyboard();
  EXPECT_EQ(box->text(), "12.5");
  EXPECT_EQ(box->selectedText(), "12.5");
  Leave();
  EXPECT_EQ(box->text(), "W 12.5 mm");
  // Taking the units off and putting them back changes only the text, so a visit without an edit
  // commits nothing.
  EXPECT_TRUE(committed.empty());

  // NaN stands for "no single value": the box is empty, or shows the multiple-values text if one
  // is set, and that text goes away on focus so it cannot be edited as a number.
  box->SetValue(std::nan(""));
  EXPECT_EQ(box->text(), "");
  box->SetMultipleText("various");
  EXPECT_EQ(box->text(), "various");
  FocusByKeyboard();
  EXPECT_EQ(box->text(), "");
}

TEST_F(KorvaNumberTextBoxTest, CommitsOnlyRealChangesClampedToTheRange) {
  box->SetMinimum(0);
  box->SetMaximum(10);
  box->SetPostFix(" mm");
  box->SetValue(5);
  FocusByKeyboard();
  box->setText("5.000001");  // an edit the filter passes, set directly
  Key(box, Qt::Key_Return);
  // 5.000001 is too close to 5 to count as a change, so Return raises nothing.
  EXPECT_TRUE(committed.empty());

  // Return left the box focused. Going out and in again selects the text, so the typed 6 replaces
  // the 5.
  FocusByKeyboard();
  Type(box, "6");
  Key(box, Qt::Key_Return);
  EXPECT_EQ(committed, std::vector<double>{6});
  EXPECT_EQ(box->text(), "6");  // still focused: no postfix yet
  Leave();
  EXPECT_EQ(box->text(), "6 mm");

  FocusByKeyboard();
  // The range does not block typing: 42 is accepted as text and clamped to 10 at the commit.
  Type(box, "42");
  Leave();
  EXPECT_EQ(committed, (std::vector<double>{6, 10}));
  EXPECT_EQ(box->Value(), 10);
}

TEST_F(KorvaNumberTextBoxTest, SignAloneAndEscapeCommit) {
  // A minimum below zero is needed for the filter to let the minus sign through.
  box->SetMinimum(-100);
  box->SetValue(3);
  FocusByKeyboard();
  Type(box, "-");
  EXPECT_EQ(box->text(), "-");
  Leave();
  EXPECT_TRUE(committed.empty());
  // A lone sign is no number, so the edit is dropped and the last value shown again.
  EXPECT_EQ(box->text(), "3");

  FocusByKeyboard();
  Type(box, "-7");
  // Escape keeps the edit here: it commits -7 and then gives up focus.
  Key(box, Qt::Key_Escape);
  EXPECT_FALSE(box->hasFocus());
  EXPECT_EQ(committed, std::vector<double>{-7});
}

TEST_F(KorvaNumberTextBoxTest, TabStaysInTheBoxAndEscapeLeavesItForTheNextControl) {
  // Tab is one of the keys the box blocks, so Escape is the keyboard's way out: it must reach the
  // next control, never leave focus nowhere.
  layout->addWidget(new QLineEdit(&window));
  // The box and the other edit hold layout positions 0 and 1, so the new edit is item 2.
  auto* next = static_cast<QLineEdit*>(layout->itemAt(2)->widget());
  next->show();
  // Sets the chain other, box, next explicitly, so the focus target after Escape does not hang on
  // creation order.
  QWidget::setTabOrder(other, box);
  QWidget::setTabOrder(box, next);
  other->setFocus(Qt::OtherFocusReason);
  Key(other, Qt::Key_Tab);
  ASSERT_TRUE(box->hasFocus()) << "reached by Tab";
  Type(box, "42");
  Key(box, Qt::Key_Tab);
  Key(box, Qt::Key_Backtab, {}, Qt::ShiftModifier);
  EXPECT_TRUE(box->hasFocus());
  EXPECT_EQ(box->text(), "42");
  Key(box, Qt::Key_Escape);
  EXPECT_EQ(QApplication::focusWidget(), next) << "focus moves on to the next control";
  EXPECT_EQ(committed, std::vector<double>{42});
}

TEST_F(KorvaNumberTextBoxTest, PasteGoesThroughTheFilter) {
  struct Case {
    const char* text;
    double minimum;
    int decimals;
    bool accepted;
  };
  // -5 and 1.5 each appear twice, to show that the minimum and the digit limit decide. The rest
  // are forms a lenient number parser might take: nan, an exponent, a leading space and a group
  // separator.
  const Case cases[] = {
      {"-5", 0, 2, false}, {"-5", -10, 2, true}, {"1.5", 0, 0, false}, {"1.5", 0, 2, true}, {"nan", -10, 2, false},
      {"1e5", 0, 2, false}, {" 5", 0, 2, false}, {"1,000", 0, 2, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    box->SetMinimum(c.minimum);
    box->SetMaximumDecimalDigits(c.decimals);
    // An accepted paste is committed on leaving, so each round starts again from a known 1.
    box->SetValue(1);
    FocusByKeyboard();  // all selected
    QApplication::clipboard()->setText(c.text);
    Key(box, Qt::Key_V, {}, Qt::ControlModifier);
    // A refused paste is dropped whole: the selected "1" stays and is not deleted first.
    EXPECT_EQ(box->text(), c.accepted ? QString(c.text) : QString("1"));
    Leave();
  }
}

TEST_F(KorvaNumberTextBoxTest, CommaCultureFormatsAndTakesItsSeparator) {
  QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
  box->SetValue(1.5);
  EXPECT_EQ(box->text(), "1,5");
  FocusByKeyboard();
  // End clears the selection made on focus, so the 2 is appended: "1,5" becomes "1,52" and is read
  // as 1.52.
  Key(box, Qt::Key_End);
  Type(box, "2");
  Leave();
  EXPECT_EQ(committed, std::vector<double>{1.52});
  FocusByKeyboard();
  Key(box, Qt::Key_End);
  Type(box, ".");  // a separator key that gives another character: refused by the filter
  EXPECT_EQ(box->text(), "1,52");
}

TEST_F(KorvaNumberTextBoxTest, TouchAsksForTheNumpadAndAMouseClickFocusesForEditing) {
  std::vector<QPointF> requests;
  box->NumPadRequested.Add([&](QWidget* sender, QPointF at) {
    EXPECT_EQ(sender, box);
    requests.push_back(at);
  });
  box->SetPostFix(" mm");
  box->SetValue(4);
  Leave();
  QMouseEvent touch(QEvent::MouseButtonPress, QPointF(5, 5), QPointF(5, 5), box->mapToGlobal(QPointF(5, 5)),
                    Qt::LeftButton, Qt::LeftButton, Qt::NoModifier, Testing::TestTouchScreen());
  QApplication::sendEvent(box, &touch);
  ASSERT_EQ(requests.size(), 1u);
  // The request carries the box's top-left corner in window coordinates, not the touched point (5,
  // 5).
  EXPECT_EQ(requests[0], QPointF(box->mapTo(&window, QPoint(0, 0))));
  EXPECT_FALSE(box->hasFocus());

  // The click's focus is the user's: the unit goes, and what is typed is taken.
  QMouseEvent click(QEvent::MouseButtonPress, QPointF(2, 5), QPointF(2, 5), box->mapToGlobal(QPointF(2, 5)),
                    Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
  // The click lands at the left edge and puts the caret before the 4 without selecting it, so
  // typing 1 gives 14.
  QApplication::sendEvent(box, &click);
  QMouseEvent release(QEvent::MouseButtonRelease, QPointF(2, 5), QPointF(2, 5), box->mapToGlobal(QPointF(2, 5)),
                      Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
  QApplication::sendEvent(box, &release);
  EXPECT_TRUE(box->hasFocus());
  EXPECT_EQ(box->text(), "4");
  Type(box, "1");
  Key(box, Qt::Key_Return);
  EXPECT_EQ(committed, std::vector<double>{14});
  Leave();
  EXPECT_EQ(box->text(), "14 mm");
  EXPECT_EQ(requests.size(), 1u);
}

TEST_F(KorvaNumberTextBoxTest, OnlyFocusTheCodeMovesKeepsTheUnit) {
  struct Case {
    const char* name;
    Qt::FocusReason reason;
    QString text;
    bool allSelected;
  };
  // Reasons that come from the user strip the unit and select everything. Focus set by code or
  // returning from a popup leaves the text as it was, with nothing selected.
  const std::vector<Case> cases{
      {"Tab", Qt::TabFocusReason, "12.5", true},
      {"Shift+Tab", Qt::BacktabFocusReason, "12.5", true},
      {"a shortcut", Qt::ShortcutFocusReason, "12.5", true},
      {"a pointer press", Qt::MouseFocusReason, "12.5", true},
      {"the window coming back", Qt::ActiveWindowFocusReason, "12.5", true},
      {"the code", Qt::OtherFocusReason, "12.5 mm", false},
      {"back from the box's menu", Qt::PopupFocusReason, "12.5 mm", false},
  };
  box->SetPostFix(" mm");
  box->SetValue(12.5);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Each round needs a fresh focus event, so the box must first be left and show its unit again.
    Leave();
    ASSERT_EQ(box->text(), "12.5 mm");
    box->setFocus(c.reason);
    ASSERT_TRUE(box->hasFocus());
    EXPECT_EQ(box->text(), c.text);
    EXPECT_EQ(box->selectedText() == box->text(), c.allSelected);
  }
  Leave();
  EXPECT_TRUE(committed.empty());
}

}  // namespace
}  // namespace Korvane::UI::Controls
