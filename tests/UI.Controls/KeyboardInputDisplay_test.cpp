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

struct FieldCase {
  const char* name;
  std::function<QWidget*()> make;
  bool shown;
};

class KeyboardInputDisplayTest : public Tests::QtTest, public ::testing::WithParamInterface<FieldCase> {};

void Type(QWidget* target, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier, const QString& text = {}) {
  QKeyEvent press(QEvent::KeyPress, key, modifiers, text);
  QApplication::sendEvent(target, &press);
  QKeyEvent release(QEvent::KeyRelease, key, modifiers, text);
  QApplication::sendEvent(target, &release);
}

TEST_P(KeyboardInputDisplayTest, KeysOfHiddenTextFieldsAreNeverShown) {
  QWidget window;
  auto* layout = new QVBoxLayout(&window);
  QWidget* field = GetParam().make();
  layout->addWidget(field);
  auto* display = new KeyboardInputDisplay(&window);
  window.show();
  window.activateWindow();
  field->setFocus();
  Tests::ProcessEventsUntil([&] { return QApplication::focusWidget() == field; }, 2000);

  display->SetKeyPressListeners();
  Type(field, Qt::Key_S, Qt::NoModifier, "s");
  Type(field, Qt::Key_Control, Qt::ControlModifier);
  EXPECT_EQ(display->text(), GetParam().shown ? "Ctrl" : "");
  EXPECT_EQ(display->isVisible(), GetParam().shown);

  display->ClearKeyPressListeners();
  Type(field, Qt::Key_B, Qt::NoModifier, "b");
  EXPECT_EQ(display->text(), GetParam().shown ? "Ctrl" : "") << "no longer listening";
  display->ClearDisplay();
  EXPECT_EQ(display->text(), "");
}

QWidget* LineEdit(QLineEdit::EchoMode mode) {
  auto* edit = new QLineEdit();
  edit->setEchoMode(mode);
  return edit;
}

INSTANTIATE_TEST_SUITE_P(
    Fields, KeyboardInputDisplayTest,
    ::testing::Values(FieldCase{"PlainLineEdit", [] { return LineEdit(QLineEdit::Normal); }, true},
                      FieldCase{"PasswordLineEdit", [] { return LineEdit(QLineEdit::Password); }, false},
                      FieldCase{"PasswordEchoOnEdit", [] { return LineEdit(QLineEdit::PasswordEchoOnEdit); }, false},
                      FieldCase{"NoEchoLineEdit", [] { return LineEdit(QLineEdit::NoEcho); }, false},
                      FieldCase{"PlainTextEdit", [] { return static_cast<QWidget*>(new QTextEdit()); }, true},
                      FieldCase{"HiddenTextHint",
                                [] {
                                  auto* edit = new QTextEdit();
                                  edit->setInputMethodHints(Qt::ImhHiddenText);
                                  return static_cast<QWidget*>(edit);
                                },
                                false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(KeyboardInputDisplayTest, ShowsTheChordAndStartsOverAfterRelease) {
  QWidget window;
  auto* edit = new QLineEdit(&window);
  auto* display = new KeyboardInputDisplay(&window);
  window.show();
  window.activateWindow();
  edit->setFocus();
  Tests::ProcessEventsUntil([&] { return QApplication::focusWidget() == edit; }, 2000);
  display->SetKeyPressListeners();

  QKeyEvent ctrl(QEvent::KeyPress, Qt::Key_Control, Qt::ControlModifier);
  QApplication::sendEvent(edit, &ctrl);
  Type(edit, Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(display->text(), "Ctrl + Z");
  QKeyEvent ctrlUp(QEvent::KeyRelease, Qt::Key_Control, Qt::NoModifier);
  QApplication::sendEvent(edit, &ctrlUp);
  EXPECT_EQ(display->text(), "Ctrl + Z");  // stays readable after the keys go up
  Type(edit, Qt::Key_Escape);
  EXPECT_EQ(display->text(), "Esc");
}

}  // namespace
}  // namespace Korvane::UI::Controls
