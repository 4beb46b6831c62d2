/*
 * Drives a KorvaButton with synthetic pointer events and checks the events it raises, its
 * selection, its visual states and where its parts sit. Send builds one Qt event and delivers it
 * synchronously, and Tap chains enter, press and release into a click. The fixture writes the
 * raised events by name into one vector, so a test can compare which handlers ran and in what
 * order. The last input device is kept in a process-wide instance, so the fixture resets it before
 * and after every test.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QEnterEvent>
#include <QMouseEvent>

#include <string>
#include <vector>

#include "AppLogic/Input/KeyboardAndPointerInputDetector.h"
#include "TestSupport/QtTestEnvironment.h"
#include "Platform.UI/VisualStateManager.h"
#include "TestSupport/TemporaryHome.h"
#include "UI.Controls/KorvaButton.h"

namespace Korvane::UI::Controls {
namespace {

using Platform::UI::VisualStateManager;

// Enter and Leave need event classes of their own; whatever else is passed becomes a left-button
// mouse event, so only mouse types make sense there.
void Send(QWidget* target, QEvent::Type type) {
  QPointF at(2, 2);
  if (type == QEvent::Enter) {
    QEnterEvent event(at, at, target->mapToGlobal(at));
    QApplication::sendEvent(target, &event);
  } else if (type == QEvent::Leave) {
    QEvent event(QEvent::Leave);
    QApplication::sendEvent(target, &event);
  } else {
    // The last button argument is what is still held afterwards: left after a press, nothing after
    // a release.
    QMouseEvent event(type, at, at, target->mapToGlobal(at), Qt::LeftButton,
                      type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(target, &event);
  }
}

// The enter has to come first, because a release counts as a click only while the pointer is over
// the button. No leave follows, so the pointer stays inside.
void Tap(QWidget* target) {
  Send(target, QEvent::Enter);
  Send(target, QEvent::MouseButtonPress);
  Send(target, QEvent::MouseButtonRelease);
}

class KorvaButtonTest : public ::testing::Test {
protected:
  void SetUp() override {
    Input::KeyboardAndPointerInputDetector::ResetForTesting();
    button.SetText("Sketch");
    button.Click.Add([this](KorvaButton*) { events.push_back("Click"); });
    button.Deselected.Add([this](KorvaButton*) { events.push_back("Deselected"); });
  }
  void TearDown() override { Input::KeyboardAndPointerInputDetector::ResetForTesting(); }
  void UseDevice(ModelCore::InputType type) { Input::KeyboardAndPointerInputDetector::Instance().OnUIInputReceived(type); }
  QString Common() const { return VisualStateManager::CurrentState(&button, "CommonStates"); }

  Testing::TemporaryHome home;
  KorvaButton button;
  std::vector<std::string> events;
};

TEST_F(KorvaButtonTest, TogglableFollowsTheLastPointingDevice) {
  button.SetSelectionType(EnumSelectionType::Togglable);
  // Subscribed here and not in SetUp, because merely having a SecondClick listener changes whether
  // the secondary text is active.
  button.SecondClick.Add([this](KorvaButton*) { events.push_back("SecondClick"); });
  UseDevice(ModelCore::InputType::Touch);
  Tap(button.backgroundBorder);
  Tap(button.backgroundBorder);
  // With touch, the second tap on a selected button raises SecondClick and keeps the selection.
  // With the mouse, the next tap deselects.
  EXPECT_EQ(events, (std::vector<std::string>{"Click", "SecondClick"}));
  EXPECT_EQ(button.SelectionState(), Selection::Selected);
  EXPECT_EQ(VisualStateManager::CurrentState(&button, "SelectionStates"), "Selected");
  UseDevice(ModelCore::InputType::Mouse);
  Tap(button.backgroundBorder);
  EXPECT_EQ(events.back(), "Deselected");
  EXPECT_EQ(VisualStateManager::CurrentState(&button, "SelectionStates"), "NotSelected");
}

TEST_F(KorvaButtonTest, ReleaseAfterLeavingOrWhileDisabledRaisesNothing) {
  Send(button.backgroundBorder, QEvent::Enter);
  Send(button.backgroundBorder, QEvent::MouseButtonPress);
  EXPECT_EQ(Common(), "ButtonPressed");
  Send(button.backgroundBorder, QEvent::Leave);
  Send(button.backgroundBorder, QEvent::MouseButtonRelease);
  EXPECT_TRUE(events.empty());
  EXPECT_EQ(Common(), "Normal");

  button.SetIsEnabled(false);
  EXPECT_TRUE(button.isEnabled());  // its own state, not the widget's
  Tap(button.backgroundBorder);
  EXPECT_TRUE(events.empty());
  EXPECT_EQ(Common(), "Disabled");
}

TEST_F(KorvaButtonTest, SecondaryTextIsActiveWhileSelectedAndListenedTo) {
  button.SetSelectionType(EnumSelectionType::Activatable);
  button.SetSecondaryText("Line");
  EXPECT_FALSE(button.IsSecondaryTextActive());
  Tap(button.textPanel);
  EXPECT_EQ(button.SelectionState(), Selection::Selected);
  EXPECT_FALSE(button.IsSecondaryTextActive());  // nobody listens to SecondClick
  // The token is kept so that this listener can be taken off again below.
  auto token = button.SecondClick.Add([this](KorvaButton*) { events.push_back("SecondClick"); });
  EXPECT_TRUE(button.IsSecondaryTextActive());
  Send(button.backgroundBorder, QEvent::Enter);
  EXPECT_EQ(Common(), "TextHovered");
  button.SecondClick.Remove(token);
  button.SetIsSecondaryTextAlwaysActive(true);
  // With the listener gone and the selection cleared, only the always-active flag can still keep
  // the text active.
  button.SetSelectionState(Selection::None);
  EXPECT_TRUE(button.IsSecondaryTextActive());
}

TEST_F(KorvaButtonTest, TextPanelVisibilityAndMirroredLayout) {
  button.SetText("");
  // isHidden() reads the widget's own flag. isVisible() would be false here in any case, since the
  // button has not been shown yet.
  EXPECT_TRUE(button.textPanel->isHidden());
  button.SetSecondaryText("Line");
  EXPECT_FALSE(button.textPanel->isHidden());
  EXPECT_TRUE(button.primaryText->isHidden());
  button.SetText("Sketch");
  button.SetShortcutText("S");
  button.resize(240, 44);
  button.SetButtonLayout(EnumButtonLayout::ButtonRightTextLeft);
  button.show();
  // Layout changes are applied while events are processed, so positions read before this would be
  // stale.
  QApplication::processEvents();
  EXPECT_GT(button.backgroundBorder->x(), button.textPanel->x());
  EXPECT_GT(button.primaryText->x(), button.shortcutText->x());
  button.SetButtonLayout(EnumButtonLayout::ButtonLeftTextRight);
  QApplication::processEvents();
  EXPECT_LT(button.backgroundBorder->x(), button.textPanel->x());
  EXPECT_LT(button.primaryText->x(), button.shortcutText->x());
}

}  // namespace
}  // namespace Korvane::UI::Controls
