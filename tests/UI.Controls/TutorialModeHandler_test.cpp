/*
 * Tests a handler that draws a dot on an overlay grid for each held mouse button or touch contact,
 * and shows a key display on request. Input is sent to the native window handle, so Qt routes it
 * to the widgets as it would real input. A press adds a visual to PointsDisplayed, moves shift it,
 * and a release takes it out at once while the widget fades and is then deleted. The tests
 * therefore check the tracked points and the grid's children separately. The window must be
 * exposed and the grid set before pointer listening starts.
 */
#include <gtest/gtest.h>

#include <QAbstractAnimation>
#include <QApplication>
#include <QMouseEvent>
#include <QPointer>
#include <QPointingDevice>
#include <QScrollArea>
#include <QTouchEvent>
#include <QWindow>

#include "TestSupport/PointerDevices.h"
#include "TestSupport/QtTestEnvironment.h"
#include "ModelCore.UI/RenderPanel.h"
#include "UI.Controls/KeyboardInputDisplay.h"
#include "UI.Controls/TutorialModeHandler.h"

namespace Korvane::UI::Controls {
namespace {

// The grid covers the whole window, with the scroll area below it in the top right corner, from x
// 300 to 400 and y 0 to 100. Points outside that corner get a normal dot.
class TutorialModeHandlerTest : public Testing::QtTest {
protected:
  void SetUp() override {
    QtTest::SetUp();
    window.resize(400, 300);
    scrollArea = new QScrollArea(&window);
    scrollArea->setGeometry(300, 0, 100, 100);
    grid = new QWidget(&window);
    grid->setGeometry(0, 0, 400, 300);
    window.show();
    // The window handle exists only once the window has been shown, and the Mouse and Touch
    // helpers send their events to it.
    Testing::ProcessEventsUntil([&] { return window.windowHandle() && window.windowHandle()->isExposed(); }, 2000);
    handler.SetGrid(grid);
    // No render panel here, so the handler listens to the window alone.
    handler.SetPointerListeners(nullptr);
  }

  // Outside moves the changed button is always the left one; the caller picks the held buttons,
  // and those decide the dot's colour.
  void Mouse(QEvent::Type type, QPointF at, Qt::MouseButtons buttons) {
    QMouseEvent event(type, at, at, window.mapToGlobal(at), type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton,
                      buttons, Qt::NoModifier);
    QCoreApplication::sendEvent(window.windowHandle(), &event);
  }

  void Touch(QEvent::Type type, QList<QEventPoint> points) {
    QTouchEvent event(type, touchScreen, Qt::NoModifier, points);
    QCoreApplication::sendEvent(window.windowHandle(), &event);
  }
  // The same point serves as window position and, mapped, as global position. The id ties the
  // later states of a contact to its press.
  QEventPoint Contact(int id, QEventPoint::State state, QPointF at) { return QEventPoint(id, state, at, window.mapToGlobal(at)); }

  // Follows the container's iteration order. The index must be below its size, so tests assert the
  // size first.
  QWidget* Shown(std::size_t index) const {
    auto it = handler.PointsDisplayed().begin();
    std::advance(it, index);
    return it->second;
  }
  // QRect::center rounds down for even sizes: a 20 wide dot at 40 ends at 59 and gives 49, and the
  // added 1 makes it 50, the pointer's position.
  static QPoint Centre(const QWidget* visual) { return visual->geometry().center() + QPoint(1, 1); }
  // The tag is present while a dot is tracked and removed when it starts to fade, so its absence
  // marks a fading dot.
  static bool IsFading(const QWidget* visual) { return !visual->property(TutorialModeHandler::kTagProperty).isValid(); }

  QWidget window;
  QScrollArea* scrollArea = nullptr;
  QWidget* grid = nullptr;
  // Declared after window, so it is destroyed first, while the window it was given still exists.
  TutorialModeHandler handler{&window};
  const QPointingDevice* touchScreen = Testing::TestTouchScreen();
};

TEST_F(TutorialModeHandlerTest, MouseDotFollowsWhileHeldAndFadesAfterRelease) {
  Mouse(QEvent::MouseMove, {50, 50}, Qt::NoButton);
  EXPECT_TRUE(handler.PointsDisplayed().empty()) << "a move without a press shows nothing";

  Mouse(QEvent::MouseButtonPress, {50, 60}, Qt::LeftButton);
  ASSERT_EQ(handler.PointsDisplayed().size(), 1u);
  // A QPointer turns null when the widget is deleted, which the end of the test relies on.
  QPointer<QWidget> dot = Shown(0);
  EXPECT_EQ(dot->size(), QSize(20, 20));
  EXPECT_EQ(Centre(dot), QPoint(50, 60));
  Mouse(QEvent::MouseMove, {80, 90}, Qt::LeftButton);
  EXPECT_EQ(Centre(dot), QPoint(80, 90));

  Mouse(QEvent::MouseButtonRelease, {80, 90}, Qt::NoButton);
  EXPECT_TRUE(handler.PointsDisplayed().empty());
  // No longer tracked, but the widget must live on until its animation is done.
  ASSERT_TRUE(dot);
  EXPECT_TRUE(IsFading(dot));
  auto* fade = dot->findChild<QAbstractAnimation*>();
  ASSERT_NE(fade, nullptr);
  EXPECT_EQ(fade->totalDuration(), TutorialModeHandler::_fadeOutAnimationDuration);
  // Jumps to the end instead of waiting. The removal is a deferred delete, so it takes the flush
  // below to carry it out.
  fade->setCurrentTime(fade->totalDuration());
  Testing::FlushDeferredDeletes();
  EXPECT_FALSE(dot) << "removed once faded";
}

TEST_F(TutorialModeHandlerTest, TwoTouchesShowTwoDotsAndAContactOnAScrollViewerFadesAtOnce) {
  Touch(QEvent::TouchBegin, {Contact(1, QEventPoint::Pressed, {20, 20}), Contact(2, QEventPoint::Pressed, {100, 100})});
  ASSERT_EQ(handler.PointsDisplayed().size(), 2u);
  // Only the first contact moves; the stationary one has to keep its place.
  Touch(QEvent::TouchUpdate, {Contact(1, QEventPoint::Updated, {30, 40}), Contact(2, QEventPoint::Stationary, {100, 100})});
  EXPECT_EQ(Centre(Shown(0)), QPoint(30, 40));
  EXPECT_EQ(Centre(Shown(1)), QPoint(100, 100));
  Touch(QEvent::TouchEnd, {Contact(1, QEventPoint::Released, {30, 40}), Contact(2, QEventPoint::Released, {100, 100})});
  EXPECT_TRUE(handler.PointsDisplayed().empty());

  // The point 350, 50 lies within the scroll area.
  Touch(QEvent::TouchBegin, {Contact(3, QEventPoint::Pressed, {350, 50})});
  EXPECT_TRUE(handler.PointsDisplayed().empty()) << "over the scroll viewer the dot is not tracked";
  int fresh = 0;
  // Counts the grid's direct children that still carry the tag. Fading dots may be left over from
  // the first part, so the total number of children would say nothing.
  for (auto* child : grid->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) fresh += IsFading(child) ? 0 : 1;
  EXPECT_EQ(fresh, 0);
}

TEST_F(TutorialModeHandlerTest, ButtonsAndTouchHaveTheirColours) {
  struct Case {
    const char* name;
    std::function<void()> press;
    QColor colour;
  };
  std::vector<Case> cases{
      {"left", [&] { Mouse(QEvent::MouseButtonPress, {40, 40}, Qt::LeftButton); }, TutorialModeHandler::_leftClickColor},
      {"right", [&] { Mouse(QEvent::MouseButtonPress, {40, 40}, Qt::RightButton); }, TutorialModeHandler::_rightClickColor},
      {"touch", [&] { Touch(QEvent::TouchBegin, {Contact(7, QEventPoint::Pressed, {40, 40})}); }, TutorialModeHandler::_touchColor}};
  for (const auto& c : cases) {
    // The cases send no release, so without this the dot of the previous case would still be
    // counted.
    handler.ClearDisplay();
    c.press();
    ASSERT_EQ(handler.PointsDisplayed().size(), 1u) << c.name;
    EXPECT_EQ(Shown(0)->property("Fill").value<QColor>(), c.colour) << c.name;
  }
}

TEST_F(TutorialModeHandlerTest, KeyDisplayComesAndGoesWithoutTouchingTheDots) {
  handler.SetKeyPressListeners();
  ASSERT_NE(handler.KeyboardDisplay(), nullptr);
  EXPECT_EQ(handler.KeyboardDisplay()->parentWidget(), grid);
  Mouse(QEvent::MouseButtonPress, {40, 40}, Qt::LeftButton);
  handler.ClearKeyPressListeners();
  EXPECT_EQ(handler.KeyboardDisplay(), nullptr);
  // The dot drawn before the key display was removed is still tracked.
  EXPECT_EQ(handler.PointsDisplayed().size(), 1u);

  handler.ClearPointerListeners();
  Mouse(QEvent::MouseButtonRelease, {40, 40}, Qt::NoButton);
  // The release goes unseen, so the dot stays until something clears it.
  EXPECT_EQ(handler.PointsDisplayed().size(), 1u) << "no longer listening";
  // Taking the grid away hides the old one, with whatever is still on it.
  handler.SetGrid(nullptr);
  EXPECT_TRUE(grid->isHidden());
}

TEST_F(TutorialModeHandlerTest, RenderPanelShowsItsOwnPointerOnce) {
  // Headless here: the panel itself takes the input, as its GL surface does on X.
  auto* panel = new ModelCore::RenderPanel(&window);
  // Covers the lower left part, x 0 to 200 and y 150 to 300, so 50, 200 is inside and 300, 200 is
  // beside it.
  panel->setGeometry(0, 150, 200, 150);
  panel->show();
  // The panel was created after the grid and would otherwise cover it and its dots.
  grid->raise();
  handler.SetPointerListeners(panel);
  Mouse(QEvent::MouseButtonPress, {50, 200}, Qt::LeftButton);
  ASSERT_EQ(handler.PointsDisplayed().size(), 1u);
  // The press can arrive through both the panel and the window. Counting the grid's children also
  // catches a second dot that is not tracked.
  EXPECT_EQ(grid->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly).size(), 1) << "one dot, not two";
  EXPECT_EQ(Centre(Shown(0)), QPoint(50, 200));
  Mouse(QEvent::MouseMove, {250, 100}, Qt::LeftButton);  // dragged out of the panel
  // The position stays in window coordinates after the pointer has left the panel, so the dot does
  // not jump or stop at its edge.
  EXPECT_EQ(Centre(Shown(0)), QPoint(250, 100));
  Mouse(QEvent::MouseButtonRelease, {250, 100}, Qt::NoButton);
  EXPECT_TRUE(handler.PointsDisplayed().empty());
  // Beside the panel the window's own events are shown.
  Mouse(QEvent::MouseButtonPress, {300, 200}, Qt::LeftButton);
  EXPECT_EQ(handler.PointsDisplayed().size(), 1u);
  Mouse(QEvent::MouseButtonRelease, {300, 200}, Qt::NoButton);

  // Must detach from the panel as well as from the window, so a press over the panel shows nothing
  // afterwards.
  handler.ClearPointerListeners();
  Mouse(QEvent::MouseButtonPress, {50, 200}, Qt::LeftButton);
  EXPECT_TRUE(handler.PointsDisplayed().empty());
  Mouse(QEvent::MouseButtonRelease, {50, 200}, Qt::NoButton);
}

}  // namespace
}  // namespace Korvane::UI::Controls
