/*
 * Checks the hex box and the spectrum of KorvaColorPicker through key, focus and mouse events sent
 * straight to the widgets. Typed text changes the box's colour at once, but ColorChanged is raised
 * only when focus leaves, first to the box's listeners and through the picker to its own. The
 * fixture logs both events as strings and the spectrum's drag states in a separate vector. A
 * second line edit in the same window gives focus somewhere to go, so Enter and Leave can mark the
 * start and end of an edit.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QContextMenuEvent>
#include <QTimer>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QVBoxLayout>

#include <algorithm>
#include <string>
#include <vector>

#include "TestSupport/QtTestEnvironment.h"
#include "UI.Controls/KorvaColorPicker.h"

namespace Korvane::UI::Controls {
namespace {

using ModelCore::Color;

// The text is what a line edit inserts; navigation and deletion keys leave it empty and act
// through the key code alone.
void Key(QWidget* target, int key, const QString& text = {}) {
  QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
  QApplication::sendEvent(target, &press);
  QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
  QApplication::sendEvent(target, &release);
}

// Qt's codes for letter keys equal the upper-case characters, hence toUpper(). The text keeps its
// own case, so the box itself has to turn "abcdef" into "#ABCDEF".
void Type(QWidget* target, const QString& text) {
  for (QChar c : text) Key(target, c.toUpper().unicode(), QString(c));
}

// A move has no button of its own but still reports left as held, which is what makes it a drag.
void Mouse(QWidget* target, QEvent::Type type, QPointF at) {
  QMouseEvent event(type, at, at, target->mapToGlobal(at),
                    type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton,
                    type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(target, &event);
}

class KorvaColorPickerTest : public ::testing::Test {
protected:
  void SetUp() override {
    auto* layout = new QVBoxLayout(&window);
    picker = new KorvaColorPicker(&window);
    other = new QLineEdit(&window);
    layout->addWidget(picker);
    layout->addWidget(other);
    hex = picker->HexTextBox();
    hex->ColorChanged.Add(
        [this](HexColorTextBox*, const ColorChangedEventArgs&) { log.push_back("box " + hex->text().toStdString()); });
    // Comparing the picker's Color with the one in the arguments, from inside the handler, shows
    // whether the picker had already taken the new colour when it raised the event.
    picker->ColorChanged.Add([this](KorvaColorPicker*, const ColorChangedEventArgs& args) {
      log.push_back("picker, Color still " + std::string(picker->Color() == args.Color ? "new" : "old"));
    });
    picker->ContinuousColorChanged.Add(
        [this](KorvaColorPicker*, const ContinuousColorChangedEventArgs& args) { continuous.push_back(args.State); });
    window.resize(320, 320);
    window.show();
    window.activateWindow();
    // Qt gives keyboard focus only within the active window, so the focus steps have to wait for
    // activation.
    Testing::ProcessEventsUntil([&] { return window.isActiveWindow(); }, 2000);
    other->setFocus(Qt::OtherFocusReason);  // not the box under test
  }
  void Enter() {
    hex->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(hex->hasFocus());
  }
  // Losing focus is what makes the box commit or put back its text.
  void Leave() { other->setFocus(Qt::TabFocusReason); }

  QWidget window;
  KorvaColorPicker* picker = nullptr;
  HexColorTextBox* hex = nullptr;
  QLineEdit* other = nullptr;
  std::vector<std::string> log;
  std::vector<ContinuousColorChangedState> continuous;
};

TEST_F(KorvaColorPickerTest, TypedColourKeepsAlphaAndCommitsBoxThenPicker) {
  picker->SetIsAlphaEnabled(true);
  // Alpha comes first in Color. The box shows only the other three channels, so 128 has to survive
  // the edit without being typed.
  picker->SetColor(Color{128, 0x12, 0x34, 0x56});
  EXPECT_EQ(hex->text(), "#123456");
  EXPECT_EQ(picker->HexLabel()->text().isEmpty(), false);
  Enter();
  // Asks for all seven characters; the box moves the start to 1 and keeps the six digits.
  hex->setSelection(0, 7);  // the "#" never joins a selection
  EXPECT_EQ(hex->selectionStart(), 1);
  EXPECT_EQ(hex->selectedText(), "123456");
  Type(hex, "abcdef");
  EXPECT_EQ(hex->text(), "#ABCDEF");
  EXPECT_EQ(hex->cursorPosition(), 7);
  EXPECT_EQ(hex->Color(), (Color{128, 0xAB, 0xCD, 0xEF}));
  // The box's Color has already followed the text, yet nothing is raised until focus leaves.
  EXPECT_TRUE(log.empty());
  Leave();
  // The picker re-raises the box's event before it takes the colour.
  std::sort(log.begin(), log.end());
  EXPECT_EQ(log, (std::vector<std::string>{"box #ABCDEF", "picker, Color still old"}));
  EXPECT_EQ(picker->Color(), (Color{128, 0xAB, 0xCD, 0xEF}));
}

TEST_F(KorvaColorPickerTest, RefusedEditsAndIncompleteTexts) {
  picker->SetColor(Color{255, 0x12, 0x34, 0x56});
  Enter();
  Key(hex, Qt::Key_End);
  Key(hex, Qt::Key_Backspace);
  Type(hex, "G");  // beyond F
  // Backspace took the 6, and the refused G put nothing in its place.
  EXPECT_EQ(hex->text(), "#12345");
  Key(hex, Qt::Key_Home);
  Key(hex, Qt::Key_Backspace);  // the caret never sits before "#"
  EXPECT_EQ(hex->text(), "#12345");
  hex->selectAll();
  Key(hex, Qt::Key_Delete);
  EXPECT_EQ(hex->text(), "#");
  Leave();  // five characters or fewer: put back, nothing raised
  EXPECT_EQ(hex->text(), "#123456");
  Enter();
  Leave();  // unchanged complete text
  EXPECT_TRUE(log.empty());
  EXPECT_FALSE(HexColorTextBox::IsValidText("123456"));
  // Three digits with the "#" pass as text, and lower case is accepted; without the "#" even six
  // digits fail.
  EXPECT_TRUE(HexColorTextBox::IsValidText("#abc"));
}

TEST_F(KorvaColorPickerTest, EscapeRestoresTheTextOnFocus) {
  picker->SetColor(Color{255, 0x12, 0x34, 0x56});
  Enter();
  Key(hex, Qt::Key_End);
  Key(hex, Qt::Key_Backspace);
  Type(hex, "7");
  // Replacing the last 6 with 7 gives "#123457", a complete text, so blue becomes 0x57 before any
  // commit.
  EXPECT_EQ(hex->Color(), (Color{255, 0x12, 0x34, 0x57}));
  Key(hex, Qt::Key_Escape);
  EXPECT_FALSE(hex->hasFocus());
  EXPECT_EQ(hex->text(), "#123456");
  EXPECT_EQ(hex->Color(), (Color{255, 0x12, 0x34, 0x56}));
  // Escape puts the text back before focus is lost, so leaving finds nothing changed to commit.
  EXPECT_TRUE(log.empty());
}

TEST_F(KorvaColorPickerTest, ContextMenuRoundTripNeitherCommitsNorResets) {
  picker->SetColor(Color{255, 0x12, 0x34, 0x56});
  Enter();
  Key(hex, Qt::Key_End);
  Key(hex, Qt::Key_Backspace);
  Type(hex, "9");
  // What the box sees of its context menu: the opening, focus going to the popup and coming back.
  QContextMenuEvent opening(QContextMenuEvent::Keyboard, QPoint(2, 2), hex->mapToGlobal(QPoint(2, 2)));
  // The menu is closed as soon as it runs.
  QTimer::singleShot(0, [] {
    if (auto* popup = QApplication::activePopupWidget()) popup->close();
  });
  // The timer is queued before this call, because the menu runs its own event loop and would
  // otherwise hold the test here.
  QApplication::sendEvent(hex, &opening);
  EXPECT_TRUE(log.empty());
  EXPECT_EQ(hex->text(), "#123459");
  Leave();
  // One entry from the box and one from the picker. Had the returning focus taken "#123459" as the
  // original, leaving would have found no change and logged nothing.
  EXPECT_EQ(log.size(), 2u);  // the text it had on the first focus is still the original
}

TEST_F(KorvaColorPickerTest, SpectrumDragStreamsAndOtherPressesDoNot) {
  auto* platform = picker->ColorPickerPart();
  platform->SetPreviousColor(Color{255, 1, 2, 3});
  QWidget* spectrum = platform->Spectrum;
  Mouse(spectrum, QEvent::MouseButtonPress, QPointF(10, 10));
  Mouse(spectrum, QEvent::MouseMove, QPointF(40, 20));
  Mouse(spectrum, QEvent::MouseButtonRelease, QPointF(40, 20));
  using enum ContinuousColorChangedState;
  ASSERT_GE(continuous.size(), 4u);
  EXPECT_EQ(continuous.front(), Begin);
  EXPECT_EQ(continuous.back(), End);
  // The bounds skip the first and last entries, which are Begin and End, so everything between
  // them must be Update.
  for (std::size_t i = 1; i + 1 < continuous.size(); ++i) EXPECT_EQ(continuous[i], Update);
  // The drag was only streamed: the picker still holds its white colour after the release.
  EXPECT_EQ(picker->Color(), (Color{255, 255, 255, 255}));  // owners commit on End
  EXPECT_TRUE(log.empty());

  continuous.clear();
  Mouse(platform->Swatch, QEvent::MouseButtonPress, QPointF(2, 2));
  Mouse(platform->Swatch, QEvent::MouseButtonRelease, QPointF(2, 2));
  EXPECT_TRUE(continuous.empty());
}

}  // namespace
}  // namespace Korvane::UI::Controls
