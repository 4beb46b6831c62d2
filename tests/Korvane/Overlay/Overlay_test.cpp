#include <gtest/gtest.h>

#include <QApplication>
#include <QMouseEvent>
#include <QParallelAnimationGroup>
#include <QPointer>
#include <QPropertyAnimation>

#include "AppLogic/Overlay/NewSideMenu/SideMenuSectionGroupViewModel.h"
#include "Korvane/Overlay/NewSideMenu/SideMenu.h"
#include "Korvane/Overlay/NewSideMenu/SideMenuContainer.h"
#include "Korvane/Overlay/NewSideMenu/SideMenuListItem.h"
#include "Korvane/Overlay/NewSideMenu/SideMenuSection.h"
#include "Korvane/Overlay/NewSideMenu/SideMenuSectionGroup.h"
#include "Korvane/Overlay/SideMenus/SideMenu.h"
#include "ModelCore/MTModelEditor.h"
#include "AppLogic/Overlay/SideMenus/SideMenuViewModel.h"
#include "Korvane/Overlay/OrientationCubeMenu.h"
#include "Korvane/Overlay/Overlay.h"
#include "Platform.UI/HitTest.h"
#include "TestSupport/QtTestEnvironment.h"
#include "UI.Controls/KorvaButton.h"
#include "tests/AppLogic/Overlay/NewSideMenu/ModelSpaceMenusTestSupport.h"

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

using SlotGroup = std::shared_ptr<NewSideMenu::SideMenuSectionGroupViewModel>;

SlotGroup MakeGroup(const std::string& label) {
  auto group = std::make_shared<NewSideMenu::SideMenuSectionGroupViewModel>();
  auto item = std::make_shared<NewSideMenu::SideMenuItemDescriptor>(true);
  item->SetLabel(label);
  item->Click = [](NewSideMenu::SideMenuItemDescriptor&) {};
  auto items = std::make_shared<NewSideMenu::SideMenuItems>();
  items->Append(item);
  auto section = std::make_shared<NewSideMenu::SideMenuSectionDescriptor>();
  section->SetItems(items);
  group->Sections().Append(section);
  return group;
}

// The main tool as the overlay's tool column sees it: the new side menu slots the test sets.
struct SlotTool : Testing::FakeMainToolHandler {
  std::shared_ptr<NewSideMenu::ISectionGroupViewModel> PrimaryNewSideMenuContent() const override { return content; }
  std::shared_ptr<NewSideMenu::ISectionGroupViewModel> PrimaryNewSideMenuFooter() const override { return footer; }
  std::shared_ptr<NewSideMenu::ISectionGroupViewModel> SecondaryNewSideMenuHeader() const override { return rightHeader; }
  std::shared_ptr<NewSideMenu::ISectionGroupViewModel> SecondaryNewSideMenuContent() const override { return rightContent; }
  std::shared_ptr<NewSideMenu::ISectionGroupViewModel> SecondaryNewSideMenuFooter() const override { return rightFooter; }
  SlotGroup content = MakeGroup("content"), footer = MakeGroup("footer"), rightHeader = MakeGroup("right header"),
        rightContent = MakeGroup("right content"), rightFooter = MakeGroup("right footer");
};

// The overlay's view model over no design, its tool column answered by a SlotTool.
class OverlaySideMenusTest : public OverlayViewTest {
protected:
  void SetUp() override {
    OverlayViewTest::SetUp();
    vm = OverlayViewModel::Create({}, nullptr, {}, {}, {}, nullptr, nullptr);
    vm->SetToolHandler(tool);
  }
  void TearDown() override {
    overlay.reset();
    vm.reset();
    OverlayViewTest::TearDown();
  }
  // What each slot shows in the menus, null for a menu that is absent.
  std::vector<NewSideMenu::SideMenuDescriptor*> Shown() const {
    auto* left = overlay->newSideMenu;
    auto* right = overlay->newRightSideMenu;
    if (!left || !right) return {};
    return {left->mainGroup->Sections(), left->footerGroup->Sections(), right->headerGroup->Sections(),
            right->mainGroup->Sections(), right->footerGroup->Sections()};
  }
  std::vector<NewSideMenu::SideMenuDescriptor*> Slots() const {
    return {&tool->content->Sections(), &tool->footer->Sections(), &tool->rightHeader->Sections(),
            &tool->rightContent->Sections(), &tool->rightFooter->Sections()};
  }

  std::shared_ptr<SlotTool> tool = std::make_shared<SlotTool>();
  std::shared_ptr<OverlayViewModel> vm;
};

// The switch makes one system and ends the other; a row's flyout request of menus made again still
// reaches the page through the overlay.
TEST_F(OverlaySideMenusTest, TheSwitchMakesEitherTheNewSideMenusOrTheClassicHost) {
  overlay->SetViewModel(vm);
  EXPECT_NE(overlay->sideMenu, nullptr);
  EXPECT_EQ(overlay->newSideMenu, nullptr);
  EXPECT_EQ(overlay->newRightSideMenu, nullptr);
  int flyouts = 0;
  auto flyout = overlay->SideMenuItemFlyoutRequested.Subscribe(
      [&](NewSideMenu::SideMenuListItem&, const std::shared_ptr<IPopoverViewModel>&) { ++flyouts; });
  NewSideMenu::SideMenuListItem row;
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    QPointer<QWidget> classic = overlay->sideMenu;
    vm->SetIsNewSideMenuVisible(true);
    EXPECT_TRUE(classic.isNull());
    EXPECT_EQ(overlay->sideMenu, nullptr);
    QPointer<NewSideMenu::SideMenu> left = overlay->newSideMenu, right = overlay->newRightSideMenu;
    ASSERT_TRUE(left && right);
    for (NewSideMenu::SideMenu* menu : {left.data(), right.data()}) {
      EXPECT_EQ(menu->parentWidget(), overlay.get());
      EXPECT_EQ(menu->geometry(), overlay->rect()) << "spans the overlay's columns";
      EXPECT_TRUE(menu->isVisibleTo(overlay.get()));
    }
    EXPECT_EQ(left->Side(), NewSideMenu::SideMenuSide::Left);
    EXPECT_EQ(right->Side(), NewSideMenu::SideMenuSide::Right);
    left->ItemFlyoutRequested.Raise(row, nullptr);
    right->ItemFlyoutRequested.Raise(row, nullptr);
    EXPECT_EQ(flyouts, 2 * (round + 1));

    vm->SetIsNewSideMenuVisible(false);
    EXPECT_TRUE(left.isNull());
    EXPECT_TRUE(right.isNull());
    EXPECT_EQ(overlay->newSideMenu, nullptr);
    EXPECT_EQ(overlay->newRightSideMenu, nullptr);
    EXPECT_NE(overlay->sideMenu, nullptr);
  }
}

// Slots and the label mode set while the menus are absent show once they are made, and follow
// afterwards; both menus open their sub-menus on the container the page gave; the overlay takes
// the pointer over the menus' sections.
TEST_F(OverlaySideMenusTest, TheMenusShowTheSlotsOfNowAndFollowThem) {
  NewSideMenu::SideMenuContainer container;
  overlay->SetViewModel(vm);
  overlay->SetSideMenuContainer(&container);
  EXPECT_EQ(overlay->SideMenuContainer(), &container);
  vm->SetSideMenuLabelVisibility(ModelCore::SideMenuLabelVisibilityMode::Never);
  tool->UIConfigurationChanged.Raise();
  EXPECT_EQ(vm->PrimaryNewSideMenuContent(), tool->content);
  EXPECT_TRUE(Shown().empty());

  vm->SetIsNewSideMenuVisible(true);
  EXPECT_EQ(Shown(), Slots());
  for (NewSideMenu::SideMenu* menu : {overlay->newSideMenu, overlay->newRightSideMenu}) {
    EXPECT_EQ(menu->GetLabelVisibilityMode(), NewSideMenu::LabelVisibilityMode::Never);
    EXPECT_EQ(menu->mainGroup->SectionControls().at(0)->SubMenuContainer(), &container);
  }

  // Replaced while shown: each slot of either menu follows.
  tool->content = MakeGroup("content 2");
  tool->rightFooter = MakeGroup("right footer 2");
  tool->UIConfigurationChanged.Raise();
  EXPECT_EQ(Shown(), Slots());
  vm->SetSideMenuLabelVisibility(ModelCore::SideMenuLabelVisibilityMode::Hovered);
  EXPECT_EQ(overlay->newRightSideMenu->GetLabelVisibilityMode(), NewSideMenu::LabelVisibilityMode::Hovered);

  NewSideMenu::SideMenuSection* section = overlay->newRightSideMenu->mainGroup->SectionControls().at(0);
  ASSERT_TRUE(Testing::ProcessEventsUntil([&] { return HitTest::TakesPointer(overlay.get()); }, 5000));
  const QRect border(section->Border->mapTo(overlay.get(), QPoint(0, 0)), section->Border->size());
  ASSERT_TRUE(Testing::ProcessEventsUntil([&] { return overlay->mask().contains(border.center()); }, 5000));
  EXPECT_FALSE(overlay->mask().contains(overlay->rect().center()));
}

// The left menu's open item goes back to its content slot, and the slot's to the menu; the right
// menu keeps its own.
TEST_F(OverlaySideMenusTest, OnlyTheLeftMenusOpenItemGoesBackToItsSlot) {
  overlay->SetViewModel(vm);
  vm->SetIsNewSideMenuVisible(true);
  auto* left = overlay->newSideMenu;
  auto* right = overlay->newRightSideMenu;
  const auto item = tool->content->Sections().GetAt(0)->Items()->GetAt(0);
  left->SetOpenedItem(item);
  EXPECT_EQ(tool->content->OpenedItem(), item);
  const auto rightItem = tool->rightContent->Sections().GetAt(0)->Items()->GetAt(0);
  right->SetOpenedItem(rightItem);
  EXPECT_EQ(tool->rightContent->OpenedItem(), nullptr);
  tool->content->SetOpenedItem(nullptr);
  EXPECT_EQ(left->OpenedItem(), nullptr);
  EXPECT_EQ(right->OpenedItem(), rightItem);
}

// A sidebar's slide and the pen's area selection reach the new side menus only while they are present.
TEST_F(OverlaySideMenusTest, TheSlideAndThePensAreaSelectionReachTheMenusWhilePresent) {
  overlay->SetViewModel(vm);
  overlay->orientationCubeMenu->hide();
  // The new side menus a slide moves.
  const auto slides = [&](DockingPosition side) {
    QParallelAnimationGroup storyboard;
    QPropertyAnimation sidebar;
    sidebar.setStartValue(0.0);
    sidebar.setEndValue(side == DockingPosition::Left ? 320.0 : -320.0);
    overlay->SetupSidebarAnimation(Layout::SidebarAnimationData(&storyboard, &sidebar), side);
    std::vector<QObject*> targets;
    for (int i = 0; i < storyboard.animationCount(); ++i)
      if (auto* animation = qobject_cast<QPropertyAnimation*>(storyboard.animationAt(i)))
        if (qobject_cast<NewSideMenu::SideMenu*>(animation->targetObject())) targets.push_back(animation->targetObject());
    return targets;
  };
  // The classic host in use: nothing of the new menus to reach.
  overlay->UpdateUIForAreaSelectionWithPen(false);
  EXPECT_TRUE(slides(DockingPosition::Left).empty());

  vm->SetIsNewSideMenuVisible(true);
  auto* left = overlay->newSideMenu;
  auto* right = overlay->newRightSideMenu;
  EXPECT_EQ(slides(DockingPosition::Left), std::vector<QObject*>{left});
  EXPECT_EQ(slides(DockingPosition::Right), std::vector<QObject*>{right});
  for (bool visible : {false, true}) {
    overlay->UpdateUIForAreaSelectionWithPen(visible);
    EXPECT_EQ(HitTest::IsHitTestVisible(left->headerGroup), visible);
    EXPECT_EQ(HitTest::IsHitTestVisible(left->footerGroup), visible);
    EXPECT_TRUE(HitTest::IsHitTestVisible(left->mainGroup));
    EXPECT_TRUE(HitTest::IsHitTestVisible(left));
    EXPECT_EQ(HitTest::IsHitTestVisible(right), visible);
  }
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
  EXPECT_FALSE(first->isVisible());
  Korvane::Testing::FlushDeferredDeletes();
  EXPECT_TRUE(first.isNull()) << "the earlier view is let go";
}

// A press on a menu's button that ends the menu (the tutorial's last button does) lets the button
// finish its press before the menu goes.
TEST_F(OverlayViewTest, AMenuEndedByItsOwnButtonGoesAfterThePress) {
  SideMenus::SideMenu host;
  host.resize(800, 500);
  host.show();
  QPointer<UI::Controls::KorvaButton> button = new UI::Controls::KorvaButton();
  button->resize(48, 48);
  host.SetPrimarySideMenuContent(button);
  int clicks = 0;
  button->Click.Add([&](UI::Controls::KorvaButton*) {
    ++clicks;
    host.SetPrimarySideMenuContent(nullptr);
  });
  const QPointF at(2, 2);
  for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
    QMouseEvent event(type, at, at, button->backgroundBorder->mapToGlobal(at), Qt::LeftButton,
                      type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(button->backgroundBorder, &event);
  }
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(host.PrimarySideMenuContent(), nullptr);
  Korvane::Testing::FlushDeferredDeletes();
  EXPECT_TRUE(button.isNull());
}

TEST_F(OverlayViewTest, PopoversItDoesNotKnowGetNoProperties) {
  EXPECT_EQ(overlay->GetPopoverProperties(nullptr), nullptr);
}

}  // namespace
}  // namespace Korvane::Overlay
