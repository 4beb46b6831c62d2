/*
 * Sends key events straight to a focused field and checks what an on-screen key display shows for
 * them. The display listens from SetKeyPressListeners until ClearKeyPressListeners and must leave
 * the events to the field. Two fades matter: a released key's caption fades on its own, and the
 * whole control fades once no key is held. Testing::FinishAnimations brings these to their end, so
 * tests can look at the state both during and after a fade. A parameterized suite covers fields
 * whose text is hidden, for which nothing may be shown.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTextEdit>
#include <QVBoxLayout>

#include <functional>
#include <memory>

#include "TestSupport/QtTestEnvironment.h"
#include "UI.Controls/KeyboardInputDisplay.h"

namespace Korvane::UI::Controls {
namespace {

using Platform::AppModel::VirtualKey;

// The event carries an empty text, so a line edit receives the key but inserts no character.
void Press(QWidget* target, int key, bool autoRepeat = false) {
  QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, QString(), autoRepeat);
  QApplication::sendEvent(target, &press);
}
void Release(QWidget* target, int key) {
  QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier);
  QApplication::sendEvent(target, &release);
}

class KeyboardInputDisplayTest : public Testing::QtTest {
protected:
  // Focus is awaited before the listeners are set, so each test begins with the edit as the focus
  // widget and no captions.
  void SetUp() override {
    QtTest::SetUp();
    window = std::make_unique<QWidget>();
    auto* layout = new QVBoxLayout(window.get());
    edit = new QLineEdit;
    layout->addWidget(edit);
    display = new KeyboardInputDisplay(window.get());
    window->show();
    window->activateWindow();
    edit->setFocus();
    Testing::ProcessEventsUntil([&] { return QApplication::focusWidget() == edit; }, 2000);
    display->SetKeyPressListeners();
  }
  void TearDown() override {
    window.reset();
    QtTest::TearDown();
  }

  std::unique_ptr<QWidget> window;
  // Plain pointers that the fixture does not delete itself. The window owns the edit through its
  // layout, so neither may be used after TearDown resets the window.
  QLineEdit* edit = nullptr;
  KeyboardInputDisplay* display = nullptr;
};

// Number5 and NumberPad5 come with the same Qt key, so only the virtual key can tell "5" from
// "Pad5". The Qt key matters where the virtual key has no name of its own.
TEST_F(KeyboardInputDisplayTest, Captions) {
  struct Case {
    VirtualKey key;
    int qtKey;
    const char* caption;
  };
  const Case cases[] = {
      {VirtualKey::Back, Qt::Key_Backspace, "Backspace"}, {VirtualKey::Control, Qt::Key_Control, "Ctrl"},
      {VirtualKey::Menu, Qt::Key_Alt, "Alt"},             {VirtualKey::CapitalLock, Qt::Key_CapsLock, "Caps Lock"},
      {VirtualKey::Pause, Qt::Key_Pause, "Pause"},        {VirtualKey::A, Qt::Key_A, "A"},
      {VirtualKey::Number5, Qt::Key_5, "5"},              {VirtualKey::NumberPad5, Qt::Key_5, "Pad5"},
      {VirtualKey::F11, Qt::Key_F11, "F11"},              {VirtualKey::LeftWindows, Qt::Key_Meta, "LeftWindows"},
      // Keys the platform does not name show Qt's text.
      {VirtualKey::OemComma, Qt::Key_Comma, ","},         {VirtualKey::None, Qt::Key_Launch0, "Launch (0)"},
  };
  for (const Case& c : cases) EXPECT_EQ(KeyboardInputDisplay::CaptionOf(c.key, c.qtKey), c.caption) << c.caption;
}

TEST_F(KeyboardInputDisplayTest, ReleasedKeyStaysOneSecondWhileAnotherIsHeld) {
  EXPECT_EQ(display->Opacity(), 0);
  EXPECT_FALSE(display->isVisible());
  Press(edit, Qt::Key_Control);
  Press(edit, Qt::Key_C);
  EXPECT_EQ(display->Captions(), (QStringList{"Ctrl", "C"}));
  EXPECT_EQ(display->Opacity(), 1);
  EXPECT_TRUE(display->isVisible());

  Release(edit, Qt::Key_C);
  EXPECT_EQ(display->Captions(), (QStringList{"Ctrl", "C"})) << "C fades over a second";
  // Ends C's fade only. The control itself is not fading, since Ctrl is still down.
  Testing::FinishAnimations(display);
  EXPECT_EQ(display->Captions(), (QStringList{"Ctrl"}));
  EXPECT_EQ(display->Opacity(), 1) << "Ctrl is still held";

  Release(edit, Qt::Key_Control);
  EXPECT_EQ(display->Opacity(), 1) << "the whole control fades from now";
  Testing::FinishAnimations(display);
  EXPECT_EQ(display->Captions(), QStringList());
  EXPECT_EQ(display->Opacity(), 0);
  EXPECT_FALSE(display->isVisible());
}

// Repeated presses of a held key give one caption, not three. Releasing A, the only held key,
// starts both A's own fade and the fade of the whole control; pressing B stops the second but not
// the first, so A still disappears.
TEST_F(KeyboardInputDisplayTest, AutoRepeatReplacesTheCaptionAndAPressStopsTheFade) {
  Press(edit, Qt::Key_A);
  Press(edit, Qt::Key_A, true);
  Press(edit, Qt::Key_A, true);
  EXPECT_EQ(display->Captions(), (QStringList{"A"}));
  Release(edit, Qt::Key_A);
  Press(edit, Qt::Key_B);  // during the control's fade
  EXPECT_EQ(display->Captions(), (QStringList{"A", "B"}));
  Testing::FinishAnimations(display);
  EXPECT_EQ(display->Captions(), (QStringList{"B"}));
  EXPECT_EQ(display->Opacity(), 1) << "the fade was stopped by the press";

  Press(edit, Qt::Key_B);  // B again: its caption moves to the end
  Press(edit, Qt::Key_1);
  // Before this press the captions are B, 1. B is taken out and added at the end, so the list
  // follows the latest press and holds no duplicate.
  Press(edit, Qt::Key_B);
  EXPECT_EQ(display->Captions(), (QStringList{"1", "B"}));
}

// Shift is released last, so the control's own fade is running when ClearDisplay is called. The
// captions must go at once, without waiting for an animation.
TEST_F(KeyboardInputDisplayTest, ClearDisplayDuringAFadeLeavesNothing) {
  Press(edit, Qt::Key_Shift);
  Press(edit, Qt::Key_Backspace);
  Release(edit, Qt::Key_Backspace);
  Release(edit, Qt::Key_Shift);
  display->ClearDisplay();
  EXPECT_EQ(display->Captions(), QStringList());
  Testing::FinishAnimations(display);
  EXPECT_EQ(display->Opacity(), 0);
  // Nothing left of the earlier keys: a new key starts afresh.
  Press(edit, Qt::Key_X);
  Release(edit, Qt::Key_X);
  // X is released but its fade has not been finished, so its caption is still listed, and neither
  // Shift nor Backspace has come back.
  EXPECT_EQ(display->Captions(), (QStringList{"X"}));
}

TEST_F(KeyboardInputDisplayTest, NeverConsumesKeysAndStopsListening) {
  Press(edit, Qt::Key_Q);
  // Built by hand because Press sends no text. The "w" lets the test see that the field really
  // handled the key, while Q before it left the field empty.
  QKeyEvent typed(QEvent::KeyPress, Qt::Key_W, Qt::NoModifier, "w");
  QApplication::sendEvent(edit, &typed);
  EXPECT_EQ(edit->text(), "w") << "the field still gets its keys";
  display->ClearKeyPressListeners();
  Press(edit, Qt::Key_E);
  // Q and W were never released, so their captions stay after listening stops, and E is not added.
  EXPECT_EQ(display->Captions(), (QStringList{"Q", "W"}));
}

// The widget is made by a function rather than stored, because a QWidget needs a running
// QApplication, which may not exist yet when the parameters are built.
struct FieldCase {
  const char* name;
  std::function<QWidget*()> make;
  bool shown;
};

class KeyboardInputDisplayFieldTest : public Testing::QtTest, public ::testing::WithParamInterface<FieldCase> {};

// For a shown field S is still listed after its release, since its fade has not ended. For a
// hidden one even Ctrl must not appear: the rule depends on the field, not on whether the key
// would type a character.
TEST_P(KeyboardInputDisplayFieldTest, KeysOfHiddenTextFieldsAreNeverShown) {
  QWidget window;
  auto* layout = new QVBoxLayout(&window);
  QWidget* field = GetParam().make();
  layout->addWidget(field);
  auto* display = new KeyboardInputDisplay(&window);
  window.show();
  window.activateWindow();
  field->setFocus();
  Testing::ProcessEventsUntil([&] { return QApplication::focusWidget() == field; }, 2000);

  display->SetKeyPressListeners();
  Press(field, Qt::Key_S);
  Release(field, Qt::Key_S);
  Press(field, Qt::Key_Control);
  EXPECT_EQ(display->Captions(), GetParam().shown ? (QStringList{"S", "Ctrl"}) : QStringList());
  EXPECT_EQ(display->isVisible(), GetParam().shown);
}

QWidget* LineEdit(QLineEdit::EchoMode mode) {
  auto* edit = new QLineEdit();
  edit->setEchoMode(mode);
  return edit;
}

// PasswordEchoOnEdit counts as hidden although Qt shows its characters during editing. The name of
// each case becomes part of the test name, so it must be unique and free of spaces and
// punctuation.
INSTANTIATE_TEST_SUITE_P(
    Fields, KeyboardInputDisplayFieldTest,
    ::testing::Values(FieldCase{"PlainLineEdit", [] { return LineEdit(QLineEdit::Normal); }, true},
                      FieldCase{"PasswordLineEdit", [] { return LineEdit(QLineEdit::Password); }, false},
                      FieldCase{"PasswordEchoOnEdit", [] { return LineEdit(QLineEdit::PasswordEchoOnEdit); }, false},
                      FieldCase{"NoEchoLineEdit", [] { return LineEdit(QLineEdit::NoEcho); }, false},
                      FieldCase{"PlainTextEdit", [] { return static_cast<QWidget*>(new QTextEdit()); }, true},
                      FieldCase{"HiddenTextHint",
                                [] {
                                  // A QTextEdit has no echo mode, so the input method hint is the
                                  // only thing that marks its text as hidden.
                                  auto* edit = new QTextEdit();
                                  edit->setInputMethodHints(Qt::ImhHiddenText);
                                  return static_cast<QWidget*>(edit);
                                },
                                false}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace Korvane::UI::Controls
