#include <gtest/gtest.h>


#include <QParallelAnimationGroup>
#include <QPointer>
#include <QPropertyAnimation>

#include "Korvane/Overlay/NewSideMenu/SideMenu.h"
#include "Korvane/Overlay/SideMenus/SideMenu.h"
#include "ModelCore/MTModelEditor.h"
#include "AppLogic/Overlay/SideMenus/SideMenuViewModel.h"
#include "Korvane/Overlay/OrientationCubeMenu.h"
#include "Korvane/Overlay/Overlay.h"
#include "Platform.UI/HitTest.h"
#include "TestSupport/QtTestEnvironment.h"
#include "UI.Controls/KorvaButton.h"

namespace Korvane::Overlay {
namespace {

using Platform::UI::HitTest;

class OverlayViewTest : public Testing::QtTest {
protected:
  void SetUp() override {
    QtTest::SetUp();
    overlay = std::make_unique<Overlay>();
    overlay->resize(1000, 600);
    overlay->show();
  }
  void TearDown() override {
    overlay.reset();
    QtTest::TearDown();
  }
  QWidget* Child(int column, int span = 1) {
    auto* child = new QWidget();
    child->setFixedSize(40, 40);
    overlay->AddToColumn(child, column, span);
    return child;
  }
  // Runs a sidebar's slide to its end; answers how many animations the overlay joined to it.
  int Slide(double from, double to, DockingPosition side) {
    QParallelAnimationGroup storyboard;
    QPropertyAnimation sidebar;
    sidebar.setStartValue(from);
    sidebar.setEndValue(to);
    sidebar.setDuration(300);
    overlay->SetupSidebarAnimation(Layout::SidebarAnimationData(&storyboard, &sidebar), side);
    const int joined = storyboard.animationCount();
    // A stopped animation sets nothing: held at its end instead.
    storyboard.start();
    storyboard.pause();
    storyboard.setCurrentTime(300);
    return joined;
  }
  std::unique_ptr<Overlay> overlay;
};

TEST_F(OverlayViewTest, ASidebarsSlideMovesEachOneColumnChildByItsColumn) {
  QWidget* left = Child(0);
  QWidget* middle = Child(1);
  QWidget* right = Child(2);
  QWidget* far = Child(3);
  QWidget* wide = Child(0, 2);
  overlay->orientationCubeMenu->hide();

  // A left sidebar opening from -300 to 0: column 0 by all of it, the middle by half, the right
  // edge (and the cube's menu there) not at all, beyond them back to 0; a two-column child never.
  EXPECT_EQ(Slide(-300, 0, DockingPosition::Left), 3);
  EXPECT_EQ(overlay->TranslateXOf(left), 300);
  EXPECT_EQ(overlay->TranslateXOf(middle), 150);
  EXPECT_EQ(overlay->TranslateXOf(right), 0);
  EXPECT_EQ(overlay->TranslateXOf(far), 0);
  EXPECT_EQ(overlay->TranslateXOf(wide), 0);
  EXPECT_EQ(left->x(), 300);
  // A second slide starts where the first left them: offsets add up.
  Slide(-300, 0, DockingPosition::Left);
  EXPECT_EQ(overlay->TranslateXOf(left), 600);
  EXPECT_EQ(overlay->TranslateXOf(middle), 300);
  // A right sidebar skips the left edge instead, and moves the cube's menu with the right edge.
  const int cubeX = overlay->orientationCubeMenu->x();
  EXPECT_EQ(Slide(0, -200, DockingPosition::Right), 4);
  EXPECT_EQ(overlay->TranslateXOf(left), 600);
  EXPECT_EQ(overlay->TranslateXOf(right), -200);
  EXPECT_EQ(overlay->TranslateXOf(middle), 200);
  EXPECT_EQ(overlay->orientationCubeMenu->x(), cubeX - 200);
}

TEST_F(OverlayViewTest, ThePointerPassesThroughButWhereTheCubesButtonsTakeInput) {
  EXPECT_FALSE(HitTest::TakesPointer(overlay.get()));
  auto* cube = overlay->orientationCubeMenu;
  EXPECT_EQ(cube->parentWidget(), overlay.get());
  EXPECT_LE(cube->geometry().right(), 1000);
  // Shown buttons make the overlay's region theirs alone.
  auto editor = std::make_shared<ModelCore::MTModelEditor>();
  auto cubeViewModel = std::make_shared<OrientationCubeMenuViewModel>(editor);
  cube->SetViewModel(cubeViewModel);
  editor->DoesLockedPlaneExistChanged.Raise(true);
  EXPECT_TRUE(HitTest::TakesPointer(overlay.get()));
  const QRect button(cube->RotateCWButton->mapTo(overlay.get(), QPoint(0, 0)), cube->RotateCWButton->size());
  EXPECT_TRUE(overlay->mask().contains(button.center()));
  EXPECT_FALSE(overlay->mask().contains(QPoint(500, 300)));
  // Once faded out they leave it.
  editor->DoesLockedPlaneExistChanged.Raise(false);
  ASSERT_TRUE(Testing::ProcessEventsUntil([&] { return !HitTest::TakesPointer(overlay.get()); }, 5000));
}

TEST_F(OverlayViewTest, TheNewSideMenusGetTheSlideAndThePensAreaSelection) {
  NewSideMenu::SideMenu left, right;
  right.SetSide(NewSideMenu::SideMenuSide::Right);
  overlay->SetNewSideMenus(&left, &right);
  // Hidden menus are left alone.
  overlay->UpdateUIForAreaSelectionWithPen(false);
  EXPECT_TRUE(HitTest::IsHitTestVisible(&right));
  left.show();
  right.show();
  overlay->UpdateUIForAreaSelectionWithPen(false);
  EXPECT_FALSE(HitTest::IsHitTestVisible(&right));
  overlay->UpdateUIForAreaSelectionWithPen(true);
  EXPECT_TRUE(HitTest::IsHitTestVisible(&right));

  QParallelAnimationGroup storyboard;
  QPropertyAnimation sidebar;
  sidebar.setStartValue(0.0);
  sidebar.setEndValue(-320.0);
  overlay->SetupSidebarAnimation(Layout::SidebarAnimationData(&storyboard, &sidebar), DockingPosition::Right);
  bool rightMenuSlides = false;
  for (int i = 0; i < storyboard.animationCount(); ++i)
    rightMenuSlides |= qobject_cast<QPropertyAnimation*>(storyboard.animationAt(i))->targetObject() == &right;
  EXPECT_TRUE(rightMenuSlides);
}

// The classic host: a view per slot at its edge, the earlier one let go; a sidebar's slide moves the
// slot on its side only; input only over the views.
TEST_F(OverlayViewTest, TheClassicHostsSlotsStandAtTheirEdgesAndSlideWithTheirSidebar) {
  SideMenus::SideMenu host;
  host.resize(800, 500);
  EXPECT_FALSE(HitTest::TakesPointer(&host));
  QPointer<QWidget> first = new QWidget();
  first->setFixedSize(60, 200);
  host.SetPrimarySideMenuContent(first);
  auto* second = new QWidget();
  second->setFixedSize(60, 200);
  host.SetSecondarySideMenuContent(second);
  EXPECT_EQ(first->x(), SideMenus::SideMenu::kEdgeMargin);
  EXPECT_EQ(second->geometry().right() + 1, host.width() - SideMenus::SideMenu::kEdgeMargin);
  EXPECT_TRUE(HitTest::TakesPointer(&host));
  EXPECT_TRUE(host.mask().contains(first->geometry().center()));
  EXPECT_FALSE(host.mask().contains(host.rect().center()));

  QParallelAnimationGroup storyboard;
  QPropertyAnimation sidebar;
  sidebar.setStartValue(-300.0);
  sidebar.setEndValue(0.0);
  host.SetupSidebarAnimation(Layout::SidebarAnimationData(&storyboard, &sidebar), DockingPosition::Left);
  ASSERT_EQ(storyboard.animationCount(), 1);
  storyboard.start();
  storyboard.pause();
  storyboard.setCurrentTime(sidebar.duration());
  EXPECT_EQ(first->x(), SideMenus::SideMenu::kEdgeMargin + 300);
  EXPECT_EQ(second->geometry().right() + 1, host.width() - SideMenus::SideMenu::kEdgeMargin);

  host.SetPrimarySideMenuContent(nullptr);
  EXPECT_TRUE(first.isNull()) << "the earlier view is let go";
}

TEST_F(OverlayViewTest, PopoversItDoesNotKnowGetNoProperties) {
  EXPECT_EQ(overlay->GetPopoverProperties(nullptr), nullptr);
}

}  // namespace
}  // namespace Korvane::Overlay
