/*
 * Drives a sidebar through closed, loading, opening, opened and closing, and checks what it
 * announces on the way. The fixture subscribes to the four slide events, logs their names and
 * keeps the animation group that a starting slide hands over. As the clock is frozen, a test waits
 * for the slide to start, moves the group's time itself and then looks at state, position and the
 * life of the content. Open runs that whole sequence for tests that begin with an open sidebar.
 * Resizing by the grip and the conversion of a side to a docking position are covered too.
 */
#include "Korvane/Layout/Sidebar.h"

#include <gtest/gtest.h>

#include <QHBoxLayout>
#include <QLabel>
#include <QPropertyAnimation>

#include "AppLogic/Layout/SimpleSidebarViewModel.h"
#include "Korvane/Layout/SidebarHelper.h"
#include "Platform.UI/UIHelper.h"
#include "TestSupport/QtTestEnvironment.h"
#include "tests/Korvane/Layout/LayoutTestSupport.h"

namespace Korvane::Testing {
namespace {

using Layout::Sidebar;
using Layout::SidebarSide;
using State = Sidebar::State;

class TestSidebarContent : public Layout::SidebarContent {
public:
  explicit TestSidebarContent(int minWidth) {
    setMinimumWidth(minWidth);
    SetContent(new QLabel("content"));
  }
  std::shared_ptr<Layout::ISidebarViewModel> SidebarViewModel() const override { return _viewModel; }

private:
  std::shared_ptr<Layout::SimpleSidebarViewModel> _viewModel = std::make_shared<Layout::SimpleSidebarViewModel>();
};

class SidebarTest : public QtTest {
protected:
  void SetUp() override {
    QtTest::SetUp();
    host.resize(1200, 700);
    auto* layout = new QHBoxLayout(&host);
    layout->setContentsMargins(0, 0, 0, 0);
    sidebar = new Sidebar(&host);
    layout->addWidget(sidebar);
    layout->addStretch();
    showing = sidebar->Showing.Subscribe([this](Sidebar&, const Layout::SidebarAnimationData& data) {
      events.push_back("Showing");
      // Both slide handlers store their group here, so FinishSlide ends the latest slide. The
      // QPointer turns null once that group is destroyed.
      storyboard = data.Storyboard();
      // Read inside the handler, since the group is running once the announcement is over, and
      // listeners must be able to join before the start.
      startedBeforeAnnounced = storyboard->state() != QAbstractAnimation::Stopped;
      slideDuration = data.Animation()->duration();
      // Another layer joins the slide.
      auto* follow = new QPropertyAnimation(&followerWidget, "maximumWidth");
      follow->setStartValue(0);
      follow->setEndValue(100);
      follow->setDuration(data.Animation()->duration());
      storyboard->addAnimation(follow);
    });
    hiding = sidebar->Hiding.Subscribe([this](Sidebar&, const Layout::SidebarAnimationData& data) {
      events.push_back("Hiding");
      storyboard = data.Storyboard();
      slideDuration = data.Animation()->duration();
    });
    shown = sidebar->Shown.Subscribe([this](Sidebar&) { events.push_back("Shown"); });
    hidden = sidebar->Hidden.Subscribe([this](Sidebar&) { events.push_back("Hidden"); });
    host.show();
  }

  // Runs events until the sidebar starts a slide of its content.
  void AwaitSlideStart() {
    // The content arrives through the event loop, so the slide starts only after events have run.
    // A failed ASSERT leaves just this helper, not the calling test.
    ASSERT_TRUE(ProcessEventsUntil([&] { return sidebar->CurrentState() == State::Opening; }, 5000));
  }
  void FinishSlide() {
    ASSERT_NE(storyboard, nullptr);
    // Jumping to the end finishes the slide without a clock. The flush then lets the objects it
    // released be destroyed, so that tests can expect null pointers.
    storyboard->setCurrentTime(storyboard->totalDuration());
    FlushDeferredDeletes();
  }
  void Open(Layout::SidebarContent* content) {
    sidebar->SetContent(content);
    sidebar->SetIsOpen(true);
    AwaitSlideStart();
    FinishSlide();
    ASSERT_EQ(sidebar->CurrentState(), State::Opened);
  }

  // Members are destroyed in reverse order: the subscriptions go first, then the host with the
  // sidebar in it, and the clock last, so it stays frozen as long as a widget of the fixture
  // exists.
  FrozenAnimationClock clock;
  QWidget followerWidget;
  QWidget host;
  Sidebar* sidebar = nullptr;
  QPointer<QParallelAnimationGroup> storyboard;
  bool startedBeforeAnnounced = false;
  int slideDuration = 0;
  std::vector<std::string> events;
  Subscription showing, hiding, shown, hidden;
};

TEST_F(SidebarTest, OpensWithContentInOneAnnouncedSlide) {
  auto* content = new TestSidebarContent(250);
  sidebar->SetContent(content);
  EXPECT_EQ(sidebar->CurrentState(), State::Closed);
  sidebar->SetIsOpen(true);
  EXPECT_EQ(sidebar->CurrentState(), State::LoadingContent);
  AwaitSlideStart();
  EXPECT_EQ(events, std::vector<std::string>{"Showing"});
  EXPECT_FALSE(startedBeforeAnnounced);
  EXPECT_EQ(slideDuration, Sidebar::kSlideInDurationMs);
  EXPECT_EQ(storyboard->state(), QAbstractAnimation::Running);
  EXPECT_EQ(storyboard->animationCount(), 2) << "the joined animation runs in the same group";
  EXPECT_DOUBLE_EQ(sidebar->TranslateX(), sidebar->HiddenPosition());
  // A left sidebar hides to the left, so the position is negative and at least its 250 of content
  // away.
  EXPECT_LT(sidebar->HiddenPosition(), -249);

  storyboard->setCurrentTime(150);
  EXPECT_GT(sidebar->TranslateX(), sidebar->HiddenPosition());
  EXPECT_LT(sidebar->TranslateX(), 0);
  // The joined animation runs evenly from 0 to 100, so 50 shows that it is halfway at 150 ms, in
  // step with the group.
  EXPECT_EQ(followerWidget.maximumWidth(), 50);
  FinishSlide();
  EXPECT_EQ(events, (std::vector<std::string>{"Showing", "Shown"}));
  EXPECT_EQ(sidebar->CurrentState(), State::Opened);
  EXPECT_DOUBLE_EQ(sidebar->TranslateX(), 0);
  EXPECT_EQ(sidebar->DisplayedContent(), content);
  EXPECT_TRUE(storyboard.isNull()) << "a finished slide's group is released";
}

TEST_F(SidebarTest, SwitchingContentSlidesTheOldOutAndTheNewIn) {
  QPointer<TestSidebarContent> first = new TestSidebarContent(250);
  Open(first);
  auto* second = new TestSidebarContent(300);
  events.clear();
  sidebar->SetContent(second);
  EXPECT_EQ(sidebar->CurrentState(), State::Closing);
  EXPECT_EQ(slideDuration, Sidebar::kSlideOutDurationMs);
  EXPECT_EQ(sidebar->DisplayedContent(), first) << "the old content stays while it slides out";
  FinishSlide();
  EXPECT_TRUE(first.isNull()) << "a replaced content is deleted once off screen";
  // The slide in does not follow at once: the new content has to load first, so events must run
  // again.
  AwaitSlideStart();
  EXPECT_EQ(slideDuration, Sidebar::kSlideInDurationMs);
  FinishSlide();
  EXPECT_EQ(events, (std::vector<std::string>{"Hiding", "Hidden", "Showing", "Shown"}));
  EXPECT_EQ(sidebar->DisplayedContent(), second);
  EXPECT_EQ(sidebar->CurrentState(), State::Opened);
}

TEST_F(SidebarTest, ClosingWhileSlidingInFinishesTheSlideThenSlidesOut) {
  auto* content = new TestSidebarContent(250);
  sidebar->SetContent(content);
  sidebar->SetIsOpen(true);
  AwaitSlideStart();
  storyboard->setCurrentTime(100);
  sidebar->SetIsOpen(false);
  // A close request does not turn a running slide round; it takes effect when the slide ends.
  EXPECT_EQ(sidebar->CurrentState(), State::Opening);
  FinishSlide();
  EXPECT_EQ(sidebar->CurrentState(), State::Closing);
  // The Hiding handler has stored the group of the slide out by now, so the same helper ends that
  // one.
  FinishSlide();
  EXPECT_EQ(events, (std::vector<std::string>{"Showing", "Shown", "Hiding", "Hidden"}));
  EXPECT_EQ(sidebar->CurrentState(), State::Closed);
  EXPECT_EQ(sidebar->DisplayedContent(), nullptr);
  EXPECT_EQ(sidebar->minimumWidth(), 0);
  EXPECT_EQ(sidebar->Content(), content) << "the content is kept for the next opening";
}

TEST_F(SidebarTest, ClosingBeforeTheContentArrivedSlidesNothing) {
  sidebar->SetContent(new TestSidebarContent(250));
  sidebar->SetIsOpen(true);
  sidebar->SetIsOpen(false);  // ignored while loading; the arrival sees it
  FlushDeferredDeletes();
  EXPECT_EQ(sidebar->CurrentState(), State::Closed);
  EXPECT_TRUE(events.empty());
  EXPECT_EQ(sidebar->DisplayedContent(), nullptr);
}

TEST_F(SidebarTest, HiddenPositionCountsMarginsAndGripOnEitherSide) {
  Platform::UI::UIHelper::SetMargin(sidebar, {5, 0, 7, 0});
  sidebar->SetIsResizable(true);
  Open(new TestSidebarContent(250));
  const double width = sidebar->ContentWidth();
  EXPECT_EQ(sidebar->ResizeGripWidth(), 6);
  // With a content of 250 this is -(5 + 7 + 250 + 6) = -268. Without the margins and the grip in
  // the sum, a strip of the sidebar would stay in view. The right side has the same distance with
  // a plus sign.
  EXPECT_DOUBLE_EQ(sidebar->HiddenPosition(), -(5 + 7 + width + 6));
  sidebar->SetSide(SidebarSide::Right);
  EXPECT_DOUBLE_EQ(sidebar->HiddenPosition(), 5 + 7 + width + 6);
}

TEST_F(SidebarTest, TheGripShowsOnlyOnAResizableSidebarWithContentAndTakesNoHitsWhileSliding) {
  EXPECT_TRUE(sidebar->ResizeGrip()->isHidden());
  sidebar->SetIsResizable(true);
  EXPECT_TRUE(sidebar->ResizeGrip()->isHidden()) << "no content";
  sidebar->SetContent(new TestSidebarContent(250));
  sidebar->SetIsOpen(true);
  AwaitSlideStart();
  EXPECT_FALSE(sidebar->ResizeGrip()->isHidden());
  // During a slide the grip is visible but lets the mouse through, so no resize can begin on a
  // moving sidebar.
  EXPECT_TRUE(sidebar->ResizeGrip()->testAttribute(Qt::WA_TransparentForMouseEvents));
  FinishSlide();
  EXPECT_FALSE(sidebar->ResizeGrip()->testAttribute(Qt::WA_TransparentForMouseEvents));
  EXPECT_EQ(sidebar->ResizeGrip()->x(), static_cast<int>(sidebar->ContentWidth())) << "a left sidebar's grip is on its right";
  sidebar->SetIsResizable(false);
  EXPECT_TRUE(sidebar->ResizeGrip()->isHidden());
}

TEST_F(SidebarTest, DraggingTheGripOfARightSidebarResizesTheContentNotBelowTheMinimum) {
  sidebar->SetSide(SidebarSide::Right);
  sidebar->SetIsResizable(true);
  auto* content = new TestSidebarContent(250);
  Open(content);
  EXPECT_DOUBLE_EQ(content->Width(), 250) << "a resizable content starts at its minimum";
  // The content's 250 plus the 6 of the grip.
  EXPECT_EQ(sidebar->minimumWidth(), 256);
  int resizing = 0, resized = 0;
  auto s1 = sidebar->Resizing.Subscribe([&] { ++resizing; });
  auto s2 = sidebar->Resized.Subscribe([&] { ++resized; });
  QWidget* grip = sidebar->ResizeGrip();
  SendMouse(grip, QEvent::MouseButtonPress, {3, 10});
  EXPECT_EQ(resizing, 1);
  // A right sidebar's grip is at its left edge, so a negative x makes the content wider. The press
  // at x 3 is not taken off: the gain is 40, not 43.
  SendMouse(grip, QEvent::MouseMove, {-40, 10});  // 40 left of the sidebar's edge
  EXPECT_DOUBLE_EQ(content->Width(), sidebar->width() + 40);
  // This asks for less than the minimum and stops at 256, the sidebar's minimum with the grip in
  // it, not the content's own 250.
  SendMouse(grip, QEvent::MouseMove, {200, 10});
  EXPECT_DOUBLE_EQ(content->Width(), 256) << "never below the sidebar's minimum";
  SendMouse(grip, QEvent::MouseButtonRelease, {200, 10});
  EXPECT_EQ(resized, 1);
  SendMouse(grip, QEvent::MouseMove, {-100, 10});
  EXPECT_DOUBLE_EQ(content->Width(), 256) << "no resize after the release";
}

TEST_F(SidebarTest, TheContentIsLimitedByTheSidebarsMaximumLessTheGrip) {
  sidebar->SetIsResizable(true);
  auto* content = new TestSidebarContent(250);
  sidebar->SetContent(content);
  Open(content);
  sidebar->SetMaxWidth(300);
  // 300 - 6 = 294. For a maximum of 3 the difference would be -3, and the limit stops at 0.
  EXPECT_EQ(content->maximumWidth(), 294);
  sidebar->SetMaxWidth(3);
  EXPECT_EQ(content->maximumWidth(), 0);
}

// A parent that places the sidebar in a later pass of its own, as a busy window's layouts do: the
// slide in waits for that pass and covers the width the sidebar ends with, so that the layers that
// join it stop at its edge.
class LateLayoutHost : public QWidget {
protected:
  // A parent without a layout hears of a child's changed size through a posted LayoutRequest, so
  // the sidebar gets its new width only when the event loop delivers it. The minimum is weighed in
  // because the hint may be smaller.
  bool event(QEvent* event) override {
    if (event->type() == QEvent::LayoutRequest)
      for (auto* sidebar : findChildren<Sidebar*>(Qt::FindDirectChildrenOnly))
        sidebar->setGeometry(0, 0, std::max(sidebar->sizeHint().width(), sidebar->minimumWidth()), height());
    return QWidget::event(event);
  }
};

TEST_F(SidebarTest, TheSlideInCoversTheWidthTheSidebarIsLaidOutAt) {
  LateLayoutHost late;
  late.resize(1200, 700);
  // Hides the fixture's member of the same name, so the wait below is written out: AwaitSlideStart
  // watches the other sidebar.
  auto* sidebar = new Sidebar(&late);
  sidebar->SetIsResizable(true);
  sidebar->setGeometry(0, 0, 400, 700);  // where an earlier pass left it
  late.show();
  double distance = 0;
  auto measure = sidebar->Showing.Subscribe([&](Sidebar&, const Layout::SidebarAnimationData& data) {
    // From -256 to 0 the distance is 256. Taken before the late pass, it would have come from the
    // old width of 400.
    distance = data.Animation()->endValue().toDouble() - data.Animation()->startValue().toDouble();
  });
  sidebar->SetContent(new TestSidebarContent(250));
  sidebar->SetIsOpen(true);
  ASSERT_TRUE(ProcessEventsUntil([&] { return sidebar->CurrentState() == State::Opening; }, 5000));
  // The condition is never met, so events run for the whole 50 ms and a layout pass still pending
  // would show in the width.
  ProcessEventsUntil([] { return false; }, 50);
  EXPECT_EQ(sidebar->width(), 256);
  EXPECT_DOUBLE_EQ(distance, sidebar->width());
}

TEST_F(SidebarTest, TheSlidePrimitivesNeedACallback) {
  EXPECT_THROW(sidebar->ShowAnimated(nullptr), std::invalid_argument);
  EXPECT_THROW(sidebar->HideAnimated(nullptr), std::invalid_argument);
}

TEST(SidebarHelperTest, ToDockingPosition) {
  EXPECT_EQ(Layout::SidebarHelper::ToDockingPosition(SidebarSide::Left), Overlay::DockingPosition::Left);
  EXPECT_EQ(Layout::SidebarHelper::ToDockingPosition(SidebarSide::Right), Overlay::DockingPosition::Right);
  // Caught by hand because the message is checked as well: it must hold the argument's name, the
  // value and the reason.
  try {
    Layout::SidebarHelper::ToDockingPosition(static_cast<SidebarSide>(2));
    FAIL() << "no error";
  } catch (const std::out_of_range& e) {
    EXPECT_NE(std::string(e.what()).find("side"), std::string::npos);
    EXPECT_NE(std::string(e.what()).find("2"), std::string::npos);
    EXPECT_NE(std::string(e.what()).find("Unknown enum value"), std::string::npos);
  }
}

}  // namespace
}  // namespace Korvane::Testing
