/*
 * Checks how a layer of floating panels places, stacks, drags, slides and masks its contents in a
 * 1000 x 600 host. The fixture's Add attaches margin, alignment and offset to a content and
 * appends it; the layer wraps it in a container, and Place reads the canvas position back from
 * there. Drag plays a pointer gesture in screen coordinates. Breadcrumbs go to a recorder that is
 * installed before the layer exists. The sidebar slides run on a frozen clock, so positions depend
 * only on the time a test sets.
 */
#include "Korvane/Layout/NonModalPanel.h"

#include <gtest/gtest.h>

#include <QParallelAnimationGroup>
#include <QPropertyAnimation>

#include "Platform.UI/UIHelper.h"
#include "TestSupport/QtTestEnvironment.h"
#include "tests/Korvane/Layout/LayoutTestSupport.h"

namespace Korvane::Testing {
namespace {

using Layout::MaximizableNonModalContent;
using Layout::NonModalContainer;
using Layout::NonModalContent;
using Layout::NonModalPanel;
using H = NonModalPanel::HorizontalNonModalAlignment;
using V = NonModalPanel::VerticalNonModalAlignment;

// Serves both the plain and the maximizable base. The fixed size lets expected places be computed
// exactly, and the counter shows whether and how often the layer announced the content.
template <typename Base>
class SizedContent : public Base {
public:
  // Base is a template parameter, so setFixedSize is found only through this->. It sets minimum
  // and maximum alike.
  SizedContent(int w, int h) { this->setFixedSize(w, h); }
  void OnAddedToParent() override {
    Base::OnAddedToParent();
    ++addedToParent;
  }
  int addedToParent = 0;
};
using TestContent = SizedContent<NonModalContent>;
// Never asked to lay out here: the layer only has to leave it alone.
class UnlaidVideo : public MaximizableNonModalContent {
protected:
  Layout::CompositeTransform* VideoHostCompositeTransform() const override { return nullptr; }
  QWidget* VideoHost() const override { return nullptr; }
  Layout::Fader* Fader() const override { return nullptr; }
  QMargins MinimizedMargin() const override { return {}; }
};
using TestVideo = SizedContent<UnlaidVideo>;

class NonModalPanelTest : public QtTest {
protected:
  void SetUp() override {
    QtTest::SetUp();
    crumbs = std::make_shared<PopupBreadCrumbs>();
    Diagnostics::BreadCrumbCollector::SetInstance(crumbs);
    host.resize(1000, 600);
    panel = new NonModalPanel(&host);
    panel->setGeometry(0, 0, 1000, 600);
    host.show();
  }
  void TearDown() override {
    // The collector is static state shared by the whole process, so the recorder is taken out
    // before another test runs.
    Diagnostics::BreadCrumbCollector::SetInstance(nullptr);
    QtTest::TearDown();
  }

  // Everything is attached before Append because a visible layer places the content during the
  // append, and tests read Place straight after. The content has no parent here; the layer takes
  // it over and deletes it on removal.
  TestContent* Add(int w, int h, H horizontal = H::Center, V vertical = V::Center, QMargins margin = {},
                   QPointF offset = {}) {
    auto* content = new TestContent(w, h);
    Platform::UI::UIHelper::SetMargin(content, margin);
    NonModalPanel::SetHorizontalNonModalAlignment(content, horizontal);
    NonModalPanel::SetVerticalNonModalAlignment(content, vertical);
    if (!offset.isNull()) NonModalPanel::SetInitialOffset(content, offset);
    panel->NonModals().Append(content);
    return content;
  }
  static QPointF Place(const NonModalContent* content) {
    auto* container = NonModalPanel::ContainerOf(content);
    return {container->CanvasLeft(), container->CanvasTop()};
  }
  // The pointer moves over the screen while the content follows it.
  static void Drag(QWidget* content, QPointF from, QPointF by) {
    const QPointF start = content->mapToGlobal(from);
    SendMouseAtGlobal(content, QEvent::MouseButtonPress, start);
    // The move covers half the way and the release all of it, so a panel reaches its full distance
    // only if the release point counts too.
    SendMouseAtGlobal(content, QEvent::MouseMove, start + by * 0.5);
    SendMouseAtGlobal(content, QEvent::MouseButtonRelease, start + by);
  }

  std::shared_ptr<PopupBreadCrumbs> crumbs;
  QWidget host;
  NonModalPanel* panel = nullptr;
};

struct AlignmentCase {
  const char* name;
  H horizontal;
  V vertical;
  QPointF offset;
  QPointF expected;
};

TEST_F(NonModalPanelTest, PlacesByAlignmentAndOffsetInsideTheLayer) {
  // A 200 x 100 content with margins 10, 20, 30, 40 occupies 240 x 160 of the 1000 x 600 layer.
  const AlignmentCase cases[] = {
      {"centred", H::Center, V::Center, {}, {380, 220}},
      {"left top", H::Left, V::Top, {}, {0, 0}},
      {"right bottom touches the edges, margin included", H::Right, V::Bottom, {}, {760, 440}},
      {"offset added to the alignment", H::Left, V::Top, {30, 40}, {30, 40}},
      {"offset past the right and bottom clamped", H::Center, V::Center, {900, 900}, {760, 440}},
      {"offset past the left and top clamped", H::Left, V::Top, {-50, -70}, {0, 0}},
  };
  // The free room is 1000 - 240 = 760 by 600 - 160 = 440, so centring gives 380, 220. An offset of
  // 900, 900 asks for 1280, 1120 and is cut to 760, 440, while -50, -70 is raised to 0, 0.
  for (const auto& c : cases) {
    TestContent* content = Add(200, 100, c.horizontal, c.vertical, {10, 20, 30, 40}, c.offset);
    EXPECT_EQ(Place(content), c.expected) << c.name;
    EXPECT_EQ(content->addedToParent, 1) << c.name;
    // The fixed size had made this 200; the layer replaces it with its own width, margins not
    // taken off.
    EXPECT_EQ(content->maximumWidth(), 1000) << c.name;
    // The container holds the content inside its margin.
    EXPECT_EQ(NonModalPanel::ContainerOf(content)->geometry(), QRect(c.expected.toPoint(), QSize(240, 160))) << c.name;
    panel->NonModals().Clear();
  }
}

TEST_F(NonModalPanelTest, APanelLargerThanTheLayerSitsAtTheOrigin) {
  // The free room is negative, 1000 - 1200 = -200 and 600 - 700 = -100, and the lower bound of 0
  // wins over it and over the offset.
  TestContent* content = Add(1200, 700, H::Right, V::Bottom, {}, {50, 50});
  EXPECT_EQ(Place(content), QPointF(0, 0));
}

TEST_F(NonModalPanelTest, AddingAndRemovingRecordBreadcrumbsAndDeleteTheContent) {
  QPointer<TestContent> first = Add(50, 50);
  Add(60, 60);
  ASSERT_EQ(panel->Containers().size(), 2u);
  panel->NonModals().RemoveAt(0);
  FlushDeferredDeletes();
  EXPECT_TRUE(first.isNull());
  ASSERT_EQ(panel->Containers().size(), 1u);
  EXPECT_EQ(panel->Containers()[0]->Child()->width(), 60);
  ASSERT_EQ(crumbs->popups.size(), 3u);
  EXPECT_EQ(crumbs->popups[0].rfind("Open Korvane::Testing::", 0), 0u) << crumbs->popups[0];
  EXPECT_NE(crumbs->popups[0].find("SizedContent"), std::string::npos) << crumbs->popups[0];
  EXPECT_EQ(crumbs->popups[2].rfind("Close ", 0), 0u);
}

TEST_F(NonModalPanelTest, InputPassesThroughWhereNoPanelIs) {
  EXPECT_TRUE(panel->testAttribute(Qt::WA_TransparentForMouseEvents));
  TestContent* content = Add(100, 100, H::Left, V::Top);
  content->SetIsDraggable(true);
  // The layer covers the whole host, so once it takes input its mask has to leave the empty area
  // out. The 100 x 100 panel ends at x 99, and 110 belongs to its shadow.
  EXPECT_FALSE(panel->testAttribute(Qt::WA_TransparentForMouseEvents));
  EXPECT_TRUE(panel->mask().contains(QPoint(50, 50)));
  EXPECT_FALSE(panel->mask().contains(QPoint(500, 300)));
  EXPECT_TRUE(panel->mask().contains(QPoint(110, 50))) << "the room of its shadow";
  Drag(content, {50, 50}, {300, 0});
  EXPECT_TRUE(panel->mask().contains(QPoint(350, 50)));
  panel->NonModals().Clear();
  EXPECT_TRUE(panel->testAttribute(Qt::WA_TransparentForMouseEvents));

  // A panel that casts no shadow takes input over itself only.
  auto* flat = new TestContent(100, 100);
  flat->SetHasShadow(false);
  NonModalPanel::SetHorizontalNonModalAlignment(flat, H::Left);
  NonModalPanel::SetVerticalNonModalAlignment(flat, V::Top);
  panel->NonModals().Append(flat);
  EXPECT_TRUE(panel->mask().contains(QPoint(99, 50)));
  EXPECT_FALSE(panel->mask().contains(QPoint(110, 50)));
  panel->NonModals().Clear();
}

TEST_F(NonModalPanelTest, DragsDraggablePanelsWithinTheLayer) {
  struct Case {
    const char* name;
    bool draggable;
    bool resizable;
    QPointF press;
    QPointF by;
    QPointF expected;  // from (400, 250), the centred place of a 200 x 100 panel
  };
  // The band is measured from the edges: {5, 50} is 5 from the left and {195, 95} is 5 from the
  // right and bottom, while {11, 11} is just clear of it. Moving by {900, 900} would lead to 1300,
  // 1150 and stops at the free room, 800, 500.
  const Case cases[] = {
      {"moved by the pointer", true, false, {100, 50}, {50, 30}, {450, 280}},
      {"kept inside", true, false, {100, 50}, {900, 900}, {800, 500}},
      {"not draggable", false, false, {100, 50}, {50, 30}, {400, 250}},
      {"resizable, press in the 10-unit band", true, true, {5, 50}, {50, 30}, {400, 250}},
      {"resizable, press in the far band", true, true, {195, 95}, {50, 30}, {400, 250}},
      {"resizable, press inside", true, true, {11, 11}, {50, 30}, {450, 280}},
  };
  for (const auto& c : cases) {
    TestContent* content = Add(200, 100);
    content->SetIsDraggable(c.draggable);
    content->SetIsResizable(c.resizable);
    ASSERT_EQ(Place(content), QPointF(400, 250)) << c.name;
    Drag(content, c.press, c.by);
    EXPECT_EQ(Place(content), c.expected) << c.name;
    EXPECT_EQ(QWidget::mouseGrabber(), nullptr) << c.name;
    panel->NonModals().Clear();
  }
}

TEST_F(NonModalPanelTest, TheLastDraggedIsOnTopAndAResetStartsTheOrderAgain) {
  TestContent* a = Add(100, 100);
  TestContent* b = Add(100, 100);
  a->SetIsDraggable(true);
  b->SetIsDraggable(true);
  auto topmost = [&] { return panel->Containers().back()->Child(); };
  EXPECT_EQ(topmost(), b);  // newer above older
  // One unit of movement is enough to raise a panel. Each drag hands out the next number of a
  // running count, so the latest dragged has the highest.
  Drag(a, {50, 50}, {1, 1});
  EXPECT_EQ(NonModalPanel::ContainerOf(a)->ZIndex(), 1);
  EXPECT_EQ(topmost(), a);
  Drag(b, {50, 50}, {1, 1});
  EXPECT_EQ(NonModalPanel::ContainerOf(b)->ZIndex(), 2);
  EXPECT_EQ(topmost(), b);
  Drag(a, {50, 50}, {1, 1});
  EXPECT_EQ(NonModalPanel::ContainerOf(a)->ZIndex(), 3);

  auto* c = new TestContent(100, 100);
  c->SetIsDraggable(true);
  panel->NonModals().ResetTo({c});
  ASSERT_EQ(panel->Containers().size(), 1u);
  Drag(c, {50, 50}, {1, 1});
  EXPECT_EQ(NonModalPanel::ContainerOf(c)->ZIndex(), 1);
}

TEST_F(NonModalPanelTest, ResizingTheLayerKeepsPanelsInTheirPlaces) {
  TestContent* dragged = Add(200, 100, H::Left, V::Top, {}, {400, 250});  // half of the free 800 x 500
  dragged->SetIsDraggable(true);
  TestContent* right = Add(200, 100, H::Right, V::Top, {}, {0, 30});
  TestContent* centred = Add(200, 100);
  // The free width shrinks from 800 to 300. The draggable panel keeps its share, 400 / 800 of 300
  // = 150, although only the flag is set and no drag took place. The others are aligned anew: the
  // right one at 500 - 200 = 300, the centred one at 300 / 2 = 150.
  panel->resize(500, 600);
  EXPECT_EQ(Place(dragged), QPointF(150, 250)) << "half of the new free width";
  EXPECT_EQ(Place(right), QPointF(300, 0)) << "on the right edge; the offset is not added again";
  EXPECT_EQ(Place(centred), QPointF(150, 250));
  EXPECT_EQ(dragged->maximumWidth(), 500);
}

TEST_F(NonModalPanelTest, AnAlignedPanelThatGrowsStaysAligned) {
  TestContent* aligned = Add(200, 100, H::Right, V::Bottom);
  TestContent* dragged = Add(200, 100, H::Right, V::Bottom);
  dragged->SetIsDraggable(true);
  // Both start at 800, 500 and grow alike. The aligned one moves to 700, 450 to keep its corner;
  // the draggable one keeps its top-left place, even though its new size reaches past the layer.
  aligned->setFixedSize(300, 150);
  dragged->setFixedSize(300, 150);
  FlushDeferredDeletes();
  EXPECT_EQ(Place(aligned), QPointF(700, 450));
  EXPECT_EQ(Place(dragged), QPointF(800, 500));
}

TEST_F(NonModalPanelTest, ProportionalOffsets) {
  TestContent* content = Add(200, 100, H::Left, V::Top, {}, {400, 250});
  struct Case {
    const char* name;
    QVector2D previous, next;
    bool fromRight;
    QVector2D expected;
  };
  // The place scales with the free width, not the layer's: 400 of 1000 - 200 = 800 is a half, so a
  // 600-wide layer gives 200. From the right, the result stays in the old layer's coordinates,
  // where the narrower layer begins 1000 - 600 = 400 further along: 200 + 400 = 600. At 700 wide
  // it is 250 + 300 = 550.
  const Case cases[] = {
      {"same size", {1000, 600}, {1000, 600}, false, {400, 250}},
      {"halved width from the left", {1000, 600}, {600, 600}, false, {200, 250}},
      {"halved free width from the right", {1000, 600}, {600, 600}, true, {600, 250}},
      {"narrower from the right keeps the distance ratio to the far edge", {1000, 600}, {700, 600}, true, {550, 250}},
  };
  for (const auto& c : cases)
    EXPECT_EQ(NonModalPanel::CalculateNewOffset(content, c.previous, c.next, c.fromRight), c.expected) << c.name;
}

struct SlideCase {
  const char* name;
  Overlay::DockingPosition side;
  double from, to;
  double expectedDelta;  // of a centred 200-wide panel at 400 in a 1000-wide layer
};

TEST_F(NonModalPanelTest, PanelsSlideInTheSidebarsGroup) {
  // The sidebar's travel is the width the layer loses or gains. Opening over 300 leaves 700, so
  // the centred panel goes from 400 to (700 - 200) / 2 = 250, a delta of -150; closing gives 1300
  // and 550, or +150. With a left sidebar the layer's left edge moves as well, which turns the
  // sign: 250 + 300 = 550.
  const SlideCase cases[] = {
      {"right sidebar opening moves panels left", Overlay::DockingPosition::Right, 300, 0, -150},
      {"right sidebar closing moves them back", Overlay::DockingPosition::Right, 0, 300, 150},
      {"left sidebar opening moves panels right", Overlay::DockingPosition::Left, -300, 0, 150},
      {"left sidebar closing moves them back", Overlay::DockingPosition::Left, 0, -300, -150},
  };
  FrozenAnimationClock clock;
  TestContent* content = Add(200, 100);
  Add(200, 100, H::Left, V::Top);  // at 0 on the right sidebar's way: no move, no animation
  auto* video = new TestVideo(200, 100);
  panel->NonModals().Append(video);
  for (const auto& c : cases) {
    NonModalContainer* container = NonModalPanel::ContainerOf(content);
    // The container still carries the translation of the case before.
    container->SetTranslateX(0);
    QParallelAnimationGroup storyboard;
    QWidget sidebar;
    // Plays the sidebar's slide and carries its start, end, duration and easing. It is not put in
    // the group, so the counts below are of the panels' animations alone.
    QPropertyAnimation slide(&sidebar, "windowOpacity");
    slide.setStartValue(c.from);
    slide.setEndValue(c.to);
    slide.setDuration(250);
    slide.setEasingCurve(QEasingCurve::InOutQuart);
    panel->SetupSidebarAnimation({&storyboard, &slide}, c.side);
    // Panels at the left edge move only for a left sidebar.
    const int expectedCount = c.side == Overlay::DockingPosition::Right ? 1 : 3;
    // A left sidebar also moves the panel at 0 and the video, which is never placed and so lies at
    // 0 too. A right sidebar leaves both where they are.
    ASSERT_EQ(storyboard.animationCount(), expectedCount) << c.name;
    auto* added = qobject_cast<QPropertyAnimation*>(storyboard.animationAt(0));
    ASSERT_NE(added, nullptr);
    EXPECT_EQ(added->targetObject(), container) << c.name;
    EXPECT_EQ(added->propertyName(), "translateX");
    EXPECT_EQ(added->duration(), 250);
    EXPECT_EQ(added->easingCurve().type(), QEasingCurve::InOutQuart);
    storyboard.start();
    // The frozen clock does not move the group, so this jump to the end of its 250 ms brings the
    // translation to its final value.
    storyboard.setCurrentTime(250);
    EXPECT_DOUBLE_EQ(container->TranslateX(), c.expectedDelta) << c.name;
    EXPECT_EQ(container->CanvasLeft(), 400) << c.name << ": the move lives in the translation";
    EXPECT_EQ(container->x(), 400 + static_cast<int>(c.expectedDelta)) << c.name;
  }
  EXPECT_EQ(video->addedToParent, 1);
}

TEST_F(NonModalPanelTest, NoSlideWithoutBothEndsOfTheSidebarsAnimation) {
  Add(200, 100);
  QParallelAnimationGroup storyboard;
  QWidget sidebar;
  QPropertyAnimation slide(&sidebar, "windowOpacity");
  // Without a start value the travel is unknown, so the call adds no animation.
  slide.setEndValue(0.0);
  panel->SetupSidebarAnimation({&storyboard, &slide}, Overlay::DockingPosition::Right);
  EXPECT_EQ(storyboard.animationCount(), 0);
}

TEST_F(NonModalPanelTest, AMaximizableContentIsNeitherPlacedNorWidthLimited) {
  auto* video = new TestVideo(200, 100);
  NonModalPanel::SetHorizontalNonModalAlignment(video, H::Right);
  panel->NonModals().Append(video);
  EXPECT_EQ(Place(video), QPointF(0, 0));
  EXPECT_EQ(video->maximumWidth(), 200);  // its own fixed size, not the layer's width
  EXPECT_EQ(video->addedToParent, 1);
  // A resized layer and a grown content both make an aligned panel move, but not this one.
  panel->resize(500, 600);
  video->setFixedSize(250, 120);
  FlushDeferredDeletes();
  EXPECT_EQ(Place(video), QPointF(0, 0));
}

TEST_F(NonModalPanelTest, ContentsGetTheSharedShadowUnlessTheyHaveNone) {
  TestContent* shadowed = Add(50, 50);
  auto* plain = new TestContent(50, 50);
  plain->SetHasShadow(false);
  panel->NonModals().Append(plain);
  EXPECT_NE(NonModalPanel::ContainerOf(shadowed)->graphicsEffect(), nullptr);
  EXPECT_EQ(NonModalPanel::ContainerOf(plain)->graphicsEffect(), nullptr);
}

TEST_F(NonModalPanelTest, APanelAddedToAHiddenLayerIsPlacedWhenTheLayerIsShown) {
  host.hide();
  TestContent* content = Add(200, 100, H::Right, V::Bottom);
  // While the layer is hidden the append announces nothing; the announcement comes once, with the
  // show.
  EXPECT_EQ(content->addedToParent, 0);
  host.show();
  EXPECT_EQ(content->addedToParent, 1);
  EXPECT_EQ(Place(content), QPointF(800, 500));
}

}  // namespace
}  // namespace Korvane::Testing
