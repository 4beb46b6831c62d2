#include <gtest/gtest.h>


#include <QParallelAnimationGroup>
#include <QPropertyAnimation>

#include "Korvane/Overlay/NewSideMenu/SideMenu.h"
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
  // Buttons that take input make the overlay's input region theirs alone.
  HitTest::SetIsHitTestVisible(cube->RotateCWButton, true);
  cube->InputChanged.Raise();
  EXPECT_TRUE(HitTest::TakesPointer(overlay.get()));
  const QRect button(cube->RotateCWButton->mapTo(overlay.get(), QPoint(0, 0)), cube->RotateCWButton->size());
  EXPECT_TRUE(overlay->mask().contains(button.center()));
  EXPECT_FALSE(overlay->mask().contains(QPoint(500, 300)));
  HitTest::SetIsHitTestVisible(cube->RotateCWButton, false);
  cube->InputChanged.Raise();
  EXPECT_FALSE(HitTest::TakesPointer(overlay.get()));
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

TEST_F(OverlayViewTest, PopoversItDoesNotKnowGetNoProperties) {
  EXPECT_EQ(overlay->GetPopoverProperties(nullptr), nullptr);
}

}  // namespace
}  // namespace Korvane::Overlay
