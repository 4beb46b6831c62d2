/*
 * Checks four small controls: a row with a toggle switch, the switch itself, an image button that
 * reports when its parts exist, and a button with a text and a tag. Handlers append to or count in
 * local variables, so the tests can compare both the number of calls and what was passed. The row
 * is tapped with synthetic mouse events, while the others use click().
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QMouseEvent>

#include "Platform.UI/ToggleSwitch.h"
#include "TestSupport/QtTestEnvironment.h"
#include "UI.Controls/ImageButton.h"
#include "UI.Controls/KorvaButton.h"
#include "UI.Controls/KorvaButtonWithToggleSwitch.h"
#include "UI.Controls/MoreButton.h"

namespace Korvane::UI::Controls {
namespace {

class SmallButtonsTest : public Testing::QtTest {};

// Sends enter, press and release straight to the target, without an event loop. The release
// reports no buttons held, because in Qt the buttons of a release event leave out the one just let
// go.
void Tap(QWidget* target) {
  QPointF at(2, 2);
  QEnterEvent enter(at, at, target->mapToGlobal(at));
  QApplication::sendEvent(target, &enter);
  for (auto type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
    QMouseEvent event(type, at, at, target->mapToGlobal(at), Qt::LeftButton,
                      type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(target, &event);
  }
}

TEST_F(SmallButtonsTest, ToggleRowFlipsOnEachTapAndDimsForGood) {
  KorvaButtonWithToggleSwitch row;
  row.SetText("Snap to grid");
  std::vector<bool> changes;
  row.IsToggleSwitchOnChanged.Add([&](bool on) { changes.push_back(on); });
  // The tap lands on the text panel inside the row, not on the row or its switch, and still has to
  // flip the state.
  Tap(row.ButtonWithSwitch->textPanel);
  EXPECT_TRUE(row.IsToggleSwitchOn());
  EXPECT_TRUE(row.Switch->IsOn()) << "the switch shows the state";
  Tap(row.ButtonWithSwitch->textPanel);
  EXPECT_FALSE(row.IsToggleSwitchOn());
  EXPECT_EQ(changes, (std::vector<bool>{true, false}));
  // With this attribute Qt passes mouse events by the switch to what lies under it, so the switch
  // does not handle a tap of its own.
  EXPECT_TRUE(row.Switch->testAttribute(Qt::WA_TransparentForMouseEvents)) << "taps go to the row";

  EXPECT_EQ(row.Opacity(), 1.0);
  row.SetNotImplemented(true);
  EXPECT_DOUBLE_EQ(row.Opacity(), 0.3);
  row.SetNotImplemented(false);
  EXPECT_DOUBLE_EQ(row.Opacity(), 0.3) << "false does not restore the opacity";
}

TEST_F(SmallButtonsTest, ToggleSwitchReportsEveryChange) {
  Platform::UI::ToggleSwitch toggle;
  std::vector<bool> changes;
  toggle.Toggled.Add([&](bool on) { changes.push_back(on); });
  // Three calls but two reports: the click turns it on, the first SetIsOn(false) turns it off, and
  // the second changes nothing.
  toggle.click();
  toggle.SetIsOn(false);
  toggle.SetIsOn(false);
  EXPECT_EQ(changes, (std::vector<bool>{true, false}));
}

TEST_F(SmallButtonsTest, ImageButtonCallsItsOwnerOnceWithTheBorderSet) {
  struct Case {
    const char* name;
    bool setBefore;
    int calls;
  };
  for (const Case& c : {Case{"set before the parts", true, 1}, Case{"set after", false, 0}}) {
    SCOPED_TRACE(c.name);
    ImageButton button;
    int calls = 0;
    QFrame* borderSeen = nullptr;
    auto action = [&] {
      ++calls;
      // Records the border at the moment of the call, which proves that the border was already set
      // when the owner was told.
      borderSeen = button.Border();
    };
    EXPECT_FALSE(button.IsTemplateApplied());
    EXPECT_EQ(button.Border(), nullptr);
    if (c.setBefore) button.TemplateAppliedAction = action;
    button.show();
    // By now show() has built the parts, so an action set here comes too late and is not called
    // afterwards.
    if (!c.setBefore) button.TemplateAppliedAction = action;
    // Polishing again must not build the parts twice, which would raise the count above one.
    button.ensurePolished();
    EXPECT_TRUE(button.IsTemplateApplied());
    ASSERT_NE(button.Border(), nullptr);
    EXPECT_EQ(button.Border()->objectName(), "border");
    EXPECT_EQ(calls, c.calls);
    if (c.calls) {
      EXPECT_EQ(borderSeen, button.Border());
    }
  }
}

TEST_F(SmallButtonsTest, MoreButton) {
  struct Case {
    const char* name;
    std::optional<std::string> text;
    bool enabled;
    bool handler;
    const char* shown;
    int clicks;
    bool grey;
  };
  const Case cases[] = {
      {"enabled", "Offset", true, true, "Offset", 1, false},
      {"disabled: grey, no click", "Offset", false, true, "Offset", 0, true},
      {"no text shows empty", std::nullopt, true, true, "", 1, false},
      {"no handler", "Offset", true, false, "Offset", 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    int clicks = 0;
    QPushButton* sender = nullptr;
    auto info = std::make_shared<Helpers::ToolInformation>(c.text, std::nullopt);
    MoreButton::ClickHandler handler;
    // Without a handler the std::function stays empty, and calling an empty one throws, so the
    // button has to check before it calls.
    if (c.handler) handler = [&](QPushButton* from) {
      ++clicks;
      sender = from;
    };
    MoreButton button(info, std::any(7), handler, c.enabled);
    button.show();
    EXPECT_EQ(button._textBlock->text(), c.shown);
    EXPECT_EQ(button._button->isEnabled(), c.enabled);
    EXPECT_EQ(std::any_cast<int>(button.Tag()), 7);
    EXPECT_EQ(button.ToolInformation(), info);
    // In the disabled case click() does nothing, as Qt ignores it on a disabled button, so the
    // handler is not reached.
    button._button->click();
    EXPECT_EQ(clicks, c.clicks);
    if (c.clicks) {
      EXPECT_EQ(sender, button._button);
    }
    // The Disabled colour group is read in all cases, enabled ones included; light grey may be
    // there only when the button was made disabled.
    EXPECT_EQ(button._textBlock->palette().color(QPalette::Disabled, QPalette::WindowText) == QColor(Qt::lightGray), c.grey);
  }
}

}  // namespace
}  // namespace Korvane::UI::Controls
