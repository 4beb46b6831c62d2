/*
 * Drives the side menu through real Qt widgets and checks how its sections, rows and sub-menus are
 * reused, laid out, animated and fed with pointer and focus input. The base fixture makes a
 * ManualDispatcher current, so hover timers run out when a test advances them. The sub-menu
 * fixture adds a window in which a menu covers a sub-menu container, and the entrance fixture also
 * takes over the animation clock. Tests that depend on layout change a descriptor or tap a row,
 * call Settle, and then read geometry, masks and widget identity.
 */
#include "Korvane/Overlay/NewSideMenu/SideMenu.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>

#include <QAnimationDriver>
#include <QApplication>
#include <QGraphicsOpacityEffect>
#include <QLabel>
#include <QParallelAnimationGroup>
#include <QPropertyAnimation>
#include <QTest>

#include "Core/ManualDispatcher.h"
#include "Korvane/Overlay/NewSideMenu/NonClippingStackPanel.h"
#include "Korvane/Overlay/NewSideMenu/SideMenuContainer.h"
#include "Korvane/Overlay/NewSideMenu/SideMenuItemsList.h"
#include "Korvane/Overlay/NewSideMenu/SideMenuListItem.h"
#include "Korvane/Overlay/NewSideMenu/SideMenuSection.h"
#include "Korvane/Overlay/NewSideMenu/SideMenuSectionGroup.h"
#include "Platform.UI/ApplicationStyle.h"
#include "TestSupport/QtTestEnvironment.h"
#include "tests/Korvane/Layout/LayoutTestSupport.h"
#include "TestSupport/TemporaryFolder.h"

namespace Korvane::Overlay::NewSideMenu::Testing {
namespace {

using Item = std::shared_ptr<SideMenuItemDescriptor>;
using Platform::AppModel::PointerDeviceType;

// Passing false for withClick leaves Click unset. Together with children, that is what makes a tap
// open a sub-menu instead of running a handler.
Item MakeItem(const std::string& label, bool withClick = true) {
  auto item = std::make_shared<SideMenuItemDescriptor>(true);
  item->SetLabel(label);
  if (withClick) item->Click = [](SideMenuItemDescriptor&) {};
  return item;
}

std::shared_ptr<SideMenuItems> Items(std::initializer_list<Item> items) {
  auto list = std::make_shared<SideMenuItems>();
  for (const Item& item : items) list->Append(item);
  return list;
}

// allowsMore decides how the group sizes the section: without it the vertical policy is Fixed,
// with it Preferred, and rows that don't fit go into More.
std::shared_ptr<SideMenuSectionDescriptor> Section(std::shared_ptr<SideMenuItems> items, bool allowsMore = false) {
  auto section = std::make_shared<SideMenuSectionDescriptor>();
  section->SetItems(std::move(items));
  section->SetAllowsMoreMenu(allowsMore);
  return section;
}

class SideMenuViewTest : public ::testing::Test {
protected:
  // The dispatcher has to be current before a derived fixture or a test builds widgets that post
  // work or start timers.
  void SetUp() override { Dispatcher::SetCurrent(dispatcher); }
  void TearDown() override {
    Dispatcher::SetCurrent(nullptr);
    // processEvents alone may leave deleteLater requests waiting, so they are delivered here by
    // type. Widgets dropped by one test are then gone before the next one starts.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
  // Layout passes and the work they post, until nothing moves.
  void Settle() {
    // Qt events go first in each round, so work posted by a layout pass runs in the same round and
    // a layout requested by that work runs in the next. The count is fixed, not a check for rest:
    // a chain longer than six rounds would be cut off.
    for (int i = 0; i < 6; ++i) {
      QCoreApplication::processEvents();
      dispatcher->RunUntilIdle();
    }
  }
  // Gives null for an item that has no row in this section, so callers that click the result must
  // pass an item the section holds.
  SideMenuListItem* Row(SideMenuSection* section, const Item& item) { return section->list->ContainerFromItem(item); }
  // What a user sees of a row: shown, inside the list.
  static bool IsShown(const SideMenuListItem* row) {
    // QRect::bottom() is y + height - 1, so a row flush with the end of the list still counts: at
    // y 160 and 40 high its bottom is 199, which is less than a parent height of 200. isVisible()
    // also needs every ancestor shown, so the window must be on screen first.
    return row && row->isVisible() && row->height() > 0 && row->y() >= 0 && row->geometry().bottom() < row->parentWidget()->height();
  }

  std::shared_ptr<ManualDispatcher> dispatcher = std::make_shared<ManualDispatcher>();
};

TEST_F(SideMenuViewTest, GroupReusesAndRecyclesSectionControls) {
  // Declared before the group, which receives its address, so the descriptor is still alive when
  // the group is destroyed.
  SideMenuDescriptor sections;
  SideMenuSectionGroup group;
  sections.Append(Section(Items({MakeItem("a")}), false));
  sections.Append(Section(Items({MakeItem("b")}), true));
  sections.Append(Section(Items({MakeItem("c")}), false));
  group.SetSections(&sections);
  // A copy of the pointers, kept to recognise the same controls later. They stay usable after the
  // removals below because removed controls are queued, not deleted.
  const std::vector<SideMenuSection*> first = group.SectionControls();
  ASSERT_EQ(first.size(), 3u);
  // Auto, star, auto.
  EXPECT_EQ(first[0]->sizePolicy().verticalPolicy(), QSizePolicy::Fixed);
  // Preferred lets the layout squeeze this section below its size hint, and Fixed does not. Lack
  // of height is therefore taken up by the section that can move rows into More.
  EXPECT_EQ(first[1]->sizePolicy().verticalPolicy(), QSizePolicy::Preferred);
  EXPECT_EQ(first[2]->sizePolicy().verticalPolicy(), QSizePolicy::Fixed);

  // Removing from the end queues the third control first and the second after it. The reuse order
  // checked below depends on this.
  sections.RemoveAtEnd();
  sections.RemoveAtEnd();
  ASSERT_EQ(group.SectionControls().size(), 1u);
  EXPECT_EQ(group.SectionControls()[0], first[0]);
  // Queued sections keep nothing of their content.
  EXPECT_EQ(first[1]->Items(), nullptr);
  EXPECT_EQ(first[2]->Items(), nullptr);

  sections.Append(Section(Items({MakeItem("d")})));
  sections.Append(Section(Items({MakeItem("e")})));
  const std::vector<SideMenuSection*> again = group.SectionControls();
  ASSERT_EQ(again.size(), 3u);
  // Taken back in the order they were queued (the third went first), none made.
  EXPECT_EQ(again[1], first[2]);
  EXPECT_EQ(again[2], first[1]);
  // Three were made for a, b and c, and the sections for d and e took the two queued ones, so the
  // total stays at 3.
  EXPECT_EQ(group.SectionsMadeForTesting(), 3);
  EXPECT_EQ(again[1]->Items(), sections.GetAt(1)->Items());
}

TEST_F(SideMenuViewTest, ListRecyclesRowsThatDropTheirOldDescriptor) {
  SideMenuItemsList list;
  Item a = MakeItem("a"), b = MakeItem("b"), c = MakeItem("c");
  list.SetItems(Items({a, b, c}));
  EXPECT_EQ(list.ContainersMadeForTesting(), 3);
  SideMenuListItem* rowOfA = list.ContainerFromItem(a);
  Item d = MakeItem("d"), e = MakeItem("e");
  // Two of the three rows now serve d and e while one waits. Going back to three items needs all
  // three again, so the count of rows made must not rise.
  list.SetItems(Items({d, e}));
  list.SetItems(Items({a, b, c}));
  EXPECT_EQ(list.ContainersMadeForTesting(), 3);
  list.SetItems(Items({d}));
  // A recycled row follows only its new descriptor.
  int taps = 0;
  auto sub = list.ItemTapped.Subscribe([&](const Item&) { ++taps; });
  // The item has no row at this point. Changing it must neither bring a row back for it nor raise
  // a tap through the row that once showed it.
  a->SetLabel("renamed");
  EXPECT_EQ(list.ContainerFromItem(a), nullptr);
  EXPECT_NE(rowOfA->ItemDescriptor(), a);
  EXPECT_EQ(taps, 0);
}

TEST_F(SideMenuViewTest, TapsOnEnabledRowsEachCountDisabledOnesNone) {
  SideMenuSection section;
  Item enabled = MakeItem("on"), disabled = MakeItem("off");
  disabled->SetIsEnabled(false);
  int clicks = 0;
  // Both handlers share one counter, so the disabled row is clicked first and must leave it at 0
  // before the enabled row is tried.
  enabled->Click = [&](SideMenuItemDescriptor&) { ++clicks; };
  disabled->Click = [&](SideMenuItemDescriptor&) { ++clicks; };
  section.SetItems(Items({enabled, disabled}));
  // QTest clicks the middle of a widget, so the rows need a real size and position before they can
  // be hit.
  section.resize(300, 200);
  section.show();
  Settle();
  QTest::mouseClick(Row(&section, disabled), Qt::LeftButton);
  EXPECT_EQ(clicks, 0);
  // Two quick clicks: the second press also arrives as a double click.
  QTest::mouseClick(Row(&section, enabled), Qt::LeftButton);
  QTest::mouseClick(Row(&section, enabled), Qt::LeftButton);
  // Exactly two: a lost second tap would give 1, and a double click counted on top of its own
  // press would give 3.
  EXPECT_EQ(clicks, 2);
}

// Two top sections: the first holds "tools", with two children, and "plain", which has a click
// handler; the second holds "other", with one child. One section therefore has several rows and
// the other a single row, a difference the entrance test relies on.
class SubMenuTest : public SideMenuViewTest {
protected:
  void SetUp() override {
    SideMenuViewTest::SetUp();
    tools->SetChildren(Items({MakeItem("box"), MakeItem("cylinder")}));
    other->SetChildren(Items({MakeItem("x")}));
    sections.Append(Section(Items({tools, MakeItem("plain")})));
    sections.Append(Section(Items({other})));
    window.resize(800, 600);
    container = new SideMenuContainer(&window);
    container->setGeometry(0, 0, 800, 600);
    // Created after the container and of the same size, so it starts out stacked above it. Clicks
    // can reach a sub-menu underneath because the menu is masked to its own sections.
    menu = new SideMenu(&window);
    menu->setGeometry(0, 0, 800, 600);
    menu->SetSubMenuContainer(container);
    menu->SetMainContent(&sections);
    opened = menu->OpenedItemChanged.Subscribe([this](const Item& item) { lastWritten = item; });
    window.show();
    Settle();
  }
  // The index is not checked: 0 and 1 are valid while the fixture's own content is set.
  SideMenuSection* TopSection(int i) { return menu->mainGroup->SectionControls()[i]; }
  // Settles after the click, so the sub-menu is opened or closed and laid out by the time the
  // caller looks at it.
  void Tap(SideMenuSection* section, const Item& item) {
    QTest::mouseClick(Row(section, item), Qt::LeftButton);
    Settle();
  }

  Item tools = MakeItem("tools", false);
  Item other = MakeItem("other", false);
  // Declared before the window, so it outlives the menu, which was given its address. The menu and
  // the container are children of the window and are deleted with it.
  SideMenuDescriptor sections;
  QWidget window;
  SideMenuContainer* container = nullptr;
  SideMenu* menu = nullptr;
  Item lastWritten;
  // Declared last and therefore destroyed first, ahead of lastWritten, which its handler writes,
  // and of the window that owns the menu.
  Subscription opened;
};

TEST_F(SubMenuTest, AnItemWithoutClickOpensItsSubMenuASecondTapClosesIt) {
  // The section's entrance is over (it runs on the clock; its own test holds it).
  if (auto* entrance = TopSection(0)->EntranceAnimation()) entrance->setCurrentTime(entrance->totalDuration());
  Tap(TopSection(0), tools);
  EXPECT_EQ(menu->OpenedItem(), tools);
  EXPECT_EQ(lastWritten, tools);
  SideMenuSection* sub = TopSection(0)->SubMenuSection();
  ASSERT_NE(sub, nullptr);
  EXPECT_TRUE(container->Contains(sub));
  EXPECT_TRUE(sub->isVisible());
  // Compares pointers: the sub-menu shows the entry's own list of children, not a copy of it.
  EXPECT_EQ(sub->Items(), tools->Children());
  // Beside the menu, level with its entry, overlapping all but the outer 40.
  const QPoint sectionAt = container->mapFromGlobal(TopSection(0)->mapToGlobal(QPoint()));
  // The section and the sub-menu have different parents, so the section's corner is carried
  // through global coordinates into the container's before the two are compared.
  EXPECT_EQ(sub->x(), sectionAt.x() + 40);
  // The sub-menu starts 8 above its entry. With the section at y 100 and the row 20 down inside
  // it, the sub-menu stands at y 112.
  EXPECT_EQ(sub->y() + 8, sectionAt.y() + Row(TopSection(0), tools)->mapTo(TopSection(0), QPoint()).y());
  // The open entry is highlighted; the menu hides its labels while it is open.
  EXPECT_TRUE(Row(TopSection(0), tools)->IsHighlighted());
  EXPECT_TRUE(menu->IsItemOpened());
  // It takes the pointer there, and lets it through elsewhere.
  EXPECT_TRUE(container->mask().contains(sub->geometry().center()));
  EXPECT_FALSE(container->mask().contains(QPoint(700, 50)));

  Tap(TopSection(0), tools);
  EXPECT_EQ(menu->OpenedItem(), nullptr);
  EXPECT_FALSE(container->Contains(sub));
  EXPECT_FALSE(menu->IsItemOpened());
  // With no sub-menu left, the whole container lets the mouse through by attribute, not just the
  // part outside a mask.
  EXPECT_TRUE(container->testAttribute(Qt::WA_TransparentForMouseEvents));
}

using Korvane::Testing::ManualAnimationDriver;

class SectionEntranceTest : public SubMenuTest {
protected:
  void SetUp() override {
    // Installed before the base SetUp shows the window, because the first entrances start there
    // and have to run on this clock.
    driver.install();
    SubMenuTest::SetUp();
  }
  void TearDown() override {
    SubMenuTest::TearDown();
    driver.uninstall();
  }
  // A widget without an effect counts as fully opaque, which is also its state once an entrance
  // has finished and taken its effect away.
  static double Opacity(QWidget* widget) {
    auto* effect = qobject_cast<QGraphicsOpacityEffect*>(widget->graphicsEffect());
    return effect ? effect->opacity() : 1.0;
  }
  // The entrance of `section` held at `ms`.
  static void HoldAt(SideMenuSection* section, int ms) {
    // Paused first, so that neither Settle nor an advance of the driver moves the entrance on.
    // Setting the time still applies the values for that moment. The section must have an
    // entrance, as the pointer is not checked.
    section->EntranceAnimation()->pause();
    section->EntranceAnimation()->setCurrentTime(ms);
  }
  void PlayToTheEnd(SideMenuSection* section) {
    section->EntranceAnimation()->resume();
    QCoreApplication::processEvents();  // the timer takes a resumed animation on its next turn
    // One step long enough to pass the end of the entrance. Afterwards EntranceAnimation() is
    // expected to be null, so a pointer to it must not be kept across this call.
    driver.Advance(1000);
    QCoreApplication::processEvents();
  }
  ManualAnimationDriver driver;
};

// A section shown with new items fades in while its rows slide down 8 and its frame grows; a
// section of one item only fades; a sub-menu slides 20 at each opening. Done, nothing stays altered.
TEST_F(SectionEntranceTest, NewItemsAndOpenedSubMenusFadeInAndSlide) {
  SideMenuSection* top = TopSection(0);
  ASSERT_TRUE(top->EntranceAnimation());
  // Where the list stands when its slide offset is 0. It is taken from the frame's layout, since
  // the list itself may be mid-slide at this moment.
  const int restingY = top->Border->layout()->contentsRect().top();
  HoldAt(top, 0);
  EXPECT_EQ(Opacity(top), 0.0);
  EXPECT_EQ(Opacity(top->list), 0.0);
  EXPECT_EQ(top->ListTranslateY(), -8.0);
  EXPECT_EQ(top->BorderScaleY(), 0.8);
  // The offset moves the list widget itself and is not just a painted effect, so anything that
  // measures a row during the slide sees it displaced.
  EXPECT_EQ(top->list->y(), restingY - 8);
  HoldAt(top, 100);
  EXPECT_GT(Opacity(top), Opacity(top->list)) << "the section eases out, its rows fade evenly";
  EXPECT_GT(top->ListTranslateY(), -8.0);
  EXPECT_LT(top->ListTranslateY(), 0.0);
  SideMenuSection* single = TopSection(1);
  ASSERT_TRUE(single->EntranceAnimation());
  HoldAt(single, 0);
  EXPECT_EQ(Opacity(single), 0.0);
  EXPECT_EQ(single->ListTranslateY(), 0.0) << "one item only fades";
  EXPECT_EQ(single->BorderScaleY(), 1.0);

  // A sub-menu opened while its entry still slides stands level with where the entry rests.
  Tap(top, tools);
  SideMenuSection* opened = top->SubMenuSection();
  ASSERT_TRUE(opened);
  HoldAt(top, 0);  // the rows 8 above their place again; the sub-menu is placed anew
  QEvent relayout(QEvent::LayoutRequest);
  // Sent directly, so the sub-menu is placed again right here, while the rows are still held 8
  // above their place.
  QCoreApplication::sendEvent(opened, &relayout);
  ASSERT_EQ(top->list->y(), restingY - 8) << "the entry is still sliding";
  const QPoint topAt = container->mapFromGlobal(top->mapToGlobal(QPoint()));
  // The row is measured inside the list and added to the list's resting place, which leaves the
  // current offset of -8 out. Mapping the row straight to the section would give a result 8 too
  // high.
  const int entryRests = top->Border->mapTo(top, QPoint(0, restingY)).y() + Row(top, tools)->mapTo(top->list, QPoint()).y();
  EXPECT_EQ(opened->y() + 8, topAt.y() + entryRests);
  Tap(top, tools);

  PlayToTheEnd(top);
  // This entrance was still paused while the other one ran, so it needs a run of its own.
  PlayToTheEnd(single);
  EXPECT_FALSE(top->EntranceAnimation());
  // The effects must be removed, not merely left at full opacity.
  EXPECT_FALSE(top->graphicsEffect());
  EXPECT_FALSE(top->list->graphicsEffect());
  EXPECT_EQ(top->list->y(), restingY);
  EXPECT_EQ(top->BorderScaleY(), 1.0);


  // Both rounds open the same entry with the same list of children, so the second entrance can't
  // come from new items: the opening itself has to start it.
  for (int opening = 0; opening < 2; ++opening) {
    Tap(top, tools);
    SideMenuSection* sub = top->SubMenuSection();
    ASSERT_TRUE(sub && sub->EntranceAnimation()) << "opening " << opening;
    HoldAt(sub, 0);
    EXPECT_EQ(sub->ListTranslateY(), -20.0);
    PlayToTheEnd(sub);
    EXPECT_FALSE(sub->EntranceAnimation());
    EXPECT_EQ(sub->ListTranslateY(), 0.0);
    // Closes the sub-menu again. Without this the next round's tap would close it instead of
    // opening it.
    Tap(top, tools);
  }
}

TEST_F(SubMenuTest, OpeningInOneSectionClosesTheOthers) {
  Tap(TopSection(0), tools);
  Tap(TopSection(1), other);
  EXPECT_EQ(menu->OpenedItem(), other);
  // Each section keeps its own opened item besides the menu's, so the first one has to be cleared
  // as well when the second opens.
  EXPECT_EQ(TopSection(0)->OpenedChildItem(), nullptr);
  EXPECT_EQ(TopSection(1)->OpenedChildItem(), other);
  EXPECT_FALSE(container->Contains(TopSection(0)->SubMenuSection()));
}

TEST_F(SubMenuTest, LosingFocusReturnsToTheSelectedItemsParent) {
  Item box = tools->Children()->GetAt(0);
  // Selecting a child opens the entry it belongs to. Tapping the other entry below changes what is
  // open but leaves this selection in place, and the menu returns to it later.
  menu->SetSelectedMainContent(box);
  Settle();
  EXPECT_EQ(menu->OpenedItem(), tools);
  Tap(TopSection(1), other);
  // A precondition: without the focus here, the step below would have nothing to take away.
  ASSERT_TRUE(menu->IsFocused());
  EXPECT_EQ(menu->OpenedItem(), other);
  // The focus goes elsewhere: back to the sub-menu the selected item lives in.
  auto* elsewhere = new QWidget(&window);
  elsewhere->setFocusPolicy(Qt::StrongFocus);
  // A child added to a window that is already showing stays hidden until it is shown itself, and a
  // hidden widget can't take the focus.
  elsewhere->show();
  elsewhere->setFocus();
  Settle();
  EXPECT_FALSE(menu->IsFocused());
  EXPECT_EQ(menu->OpenedItem(), tools);
  EXPECT_EQ(TopSection(0)->OpenedChildItem(), tools);
}

TEST_F(SubMenuTest, HoverIsClearedHalfASecondAfterTheMouseLeft) {
  SideMenuListItem* row = Row(TopSection(0), MakeItem("none"));
  EXPECT_EQ(row, nullptr);
  SideMenuListItem* plain = Row(TopSection(0), TopSection(0)->Items()->GetAt(1));
  SideMenuListItem* first = Row(TopSection(0), tools);
  // Raised on the row directly instead of moving a cursor, so the test chooses the device type and
  // the exact moment.
  plain->PointerEntered.Raise(*plain);
  EXPECT_TRUE(menu->IsAnyItemHoveredInMenu());
  plain->PointerExited.Raise(*plain, PointerDeviceType::Mouse);
  EXPECT_EQ(dispatcher->PendingTimerCount(), 1u);
  dispatcher->AdvanceBy(300);
  // Back within half a second: still hovered, the timer gone.
  first->PointerEntered.Raise(*first);
  EXPECT_EQ(dispatcher->PendingTimerCount(), 0u);
  // Far past the 500 at which the cancelled timer would have fired, so a timer that was merely
  // forgotten would show up here.
  dispatcher->AdvanceBy(1000);
  EXPECT_TRUE(menu->IsAnyItemHoveredInMenu());
  first->PointerExited.Raise(*first, PointerDeviceType::Mouse);
  // A new exit starts a full half second again: still hovered at 499, cleared at 500.
  dispatcher->AdvanceBy(499);
  EXPECT_TRUE(menu->IsAnyItemHoveredInMenu());
  dispatcher->AdvanceBy(1);
  EXPECT_FALSE(menu->IsAnyItemHoveredInMenu());

  // A touch that leaves while the menu has the focus keeps the hover.
  first->PointerEntered.Raise(*first);
  menu->setFocus();
  Settle();
  first->PointerExited.Raise(*first, PointerDeviceType::Touch);
  EXPECT_EQ(dispatcher->PendingTimerCount(), 0u);
  EXPECT_TRUE(menu->IsAnyItemHoveredInMenu());

  // Hiding the menu stops a running timer.
  first->PointerExited.Raise(*first, PointerDeviceType::Mouse);
  // The focus that kept the hover for a touch makes no difference to a mouse, whose exit starts
  // the timer as usual.
  EXPECT_EQ(dispatcher->PendingTimerCount(), 1u);
  menu->hide();
  EXPECT_EQ(dispatcher->PendingTimerCount(), 0u);
}

TEST_F(SubMenuTest, TheMenuTakesThePointerOnlyOverItsSections) {
  const QRegion region = menu->mask();
  SideMenuSection* section = TopSection(0);
  EXPECT_TRUE(region.contains(QRect(section->Border->mapTo(menu, QPoint()), section->Border->size()).center()));
  // Inside the menu's 800 by 600 rectangle but beside its sections, so only the mask can let this
  // point through.
  EXPECT_FALSE(region.contains(QPoint(600, 300)));
  EXPECT_FALSE(menu->testAttribute(Qt::WA_TransparentForMouseEvents));
  // A menu with nothing in it lets every pointer through.
  SideMenuDescriptor none;
  menu->SetMainContent(&none);
  Settle();
  EXPECT_TRUE(menu->testAttribute(Qt::WA_TransparentForMouseEvents));
}

// Counts the resizes of one widget.
class ResizeCounter : public QObject {
public:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Resize) ++resizes;
    // Passes the event on, so the list still handles the resize that was counted.
    return QObject::eventFilter(watched, event);
  }
  int resizes = 0;
};

// Items changed one at a time in a shown menu: the rows follow them in order, rows that left are
// used again before any is made, and the list is laid out once after the changes, not once per
// change (each of those passes laid out the whole menu, so filling a list cost its length squared).
TEST_F(SideMenuViewTest, RowsFollowEachItemChangeAndTheListIsLaidOutOnceAfterThem) {
  struct Case {
    const char* name;
    std::function<void(SideMenuItems&, const std::vector<Item>&)> change;
    int rowsMade;  // in all, the first five included
  };
  const std::vector<Item> more = {MakeItem("f"), MakeItem("g"), MakeItem("h")};
  const Case cases[] = {
      {"cleared, then appended back one by one with three more",
       [&](SideMenuItems& items, const std::vector<Item>& first) {
         // Clearing puts five rows away. The five items that return use them again and three more
         // are made: 5 + 3 = 8.
         items.Clear();
         for (const Item& item : first) items.Append(item);
         for (const Item& item : more) items.Append(item);
       },
       8},
      {"inserted at the front and in the middle",
       [&](SideMenuItems& items, const std::vector<Item>&) {
         // a b c d e becomes f a b c d e, and then f a b g c d e. No row is free, so both items
         // need a new one: 5 + 2 = 7.
         items.InsertAt(0, more[0]);
         items.InsertAt(3, more[1]);
       },
       7},
      {"removed in the middle and at the end, then one inserted",
       [&](SideMenuItems& items, const std::vector<Item>&) {
         // Takes out c and then e, leaving a b d, and inserts f to give a f b d. Two rows are free
         // by then, so none is made.
         items.RemoveAt(2);
         items.RemoveAtEnd();
         items.InsertAt(1, more[0]);
       },
       5},
      {"replaced in place, and by itself",
       [&](SideMenuItems& items, const std::vector<Item>& first) {
         // f has to take over the row b gives up, and d put in its own place must keep a row, so
         // the total stays at five.
         items.SetAt(1, more[0]);
         items.SetAt(3, first[3]);
       },
       5},
      {"reset to the reverse order with one gone",
       [&](SideMenuItems& items, const std::vector<Item>& first) { items.ResetTo({first[4], first[3], first[2], first[0]}); },
       5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QWidget window;
    window.resize(400, 600);
    auto* menu = new SideMenu(&window);
    menu->setGeometry(0, 0, 400, 600);
    const std::vector<Item> first = {MakeItem("a"), MakeItem("b"), MakeItem("c"), MakeItem("d"), MakeItem("e")};
    auto items = std::make_shared<SideMenuItems>();
    for (const Item& item : first) items->Append(item);
    SideMenuDescriptor content;
    content.Append(Section(items));
    menu->SetMainContent(&content);
    window.show();
    Settle();
    SideMenuItemsList* list = menu->mainGroup->SectionControls().at(0)->list;
    ResizeCounter counter;
    // Installed after the first Settle, so the resizes of the initial layout are not counted.
    list->installEventFilter(&counter);

    c.change(*items, first);
    Settle();

    // Zero is allowed too: replacing items leaves five rows, so the list can keep its height of
    // 200.
    EXPECT_LE(counter.resizes, 1);
    EXPECT_EQ(list->ContainersMadeForTesting(), c.rowsMade);
    // Rows that were put away must also have left the panel's layout, or it would count more
    // entries than there are items.
    ASSERT_EQ(list->ItemsPanel()->count(), static_cast<int>(items->Count()));
    for (std::uint32_t i = 0; i < items->Count(); ++i) {
      const Item& item = items->GetAt(i);
      SideMenuListItem* row = list->ContainerFromItem(item);
      ASSERT_NE(row, nullptr) << *item->Label();
      EXPECT_EQ(list->ItemsPanel()->itemAt(static_cast<int>(i))->widget(), row) << *item->Label();
      EXPECT_TRUE(IsShown(row)) << *item->Label();
      // Rows are 40 high with no gap, so the item at index 3 stands at 120.
      EXPECT_EQ(row->y(), 40 * static_cast<int>(i)) << *item->Label();
      EXPECT_EQ(row->findChild<QLabel*>("label")->text(), QString::fromStdString(*item->Label()));
    }
    EXPECT_EQ(list->height(), 40 * static_cast<int>(items->Count()));
    list->removeEventFilter(&counter);
  }
}

// A row put away without an item keeps its parts for the next one, and shows none of the old
// item if it shows again without one.
TEST_F(SideMenuViewTest, ARowPutAwayKeepsItsChipsAndShowsNothingOfItsOldItem) {
  QWidget host;
  host.resize(300, 40);
  auto* row = new SideMenuListItem(&host);
  row->resize(300, 40);
  Item sketch = MakeItem("Sketch");
  sketch->SetShortcut("Ctrl+Shift+K");
  row->SetItemDescriptor(sketch);
  row->SetIsLabelVisible(true);
  host.show();
  Settle();
  const QList<QLabel*> chips = row->findChildren<QLabel*>("shortcutKey");
  // One chip for each key: Ctrl, Shift and K.
  ASSERT_EQ(chips.size(), 3);

  row->hide();
  row->SetItemDescriptor(nullptr);
  row->show();
  Settle();
  EXPECT_TRUE(row->ShortcutKeys().empty());
  EXPECT_EQ(row->findChild<QLabel*>("label")->text(), "");
  // The row itself is showing here, so this can be false only because the strip of chips is
  // hidden.
  EXPECT_FALSE(row->findChild<QWidget*>("shortcutKeys")->isVisible());

  row->hide();
  Item extrude = MakeItem("Extrude");
  extrude->SetShortcut("Ctrl+E");
  row->SetItemDescriptor(extrude);
  row->show();
  Settle();
  // Compares the widgets themselves: "Ctrl+E" fills the first two of the three old chips and hides
  // the third.
  EXPECT_EQ(row->findChildren<QLabel*>("shortcutKey"), chips) << "no chip made again";
  EXPECT_TRUE(chips[0]->isVisible());
  EXPECT_EQ(chips[1]->text(), "E");
  EXPECT_FALSE(chips[2]->isVisible());
  EXPECT_EQ(row->findChild<QLabel*>("label")->text(), "Extrude");
}

TEST_F(SideMenuViewTest, SectionsWithoutMoreShowEveryRowThoseWithMoreOverflow) {
  QWidget window;
  // Too low on purpose: one header row and eight tools at 40 each need 360, so some tools have to
  // overflow.
  window.resize(400, 260);
  auto* menu = new SideMenu(&window);
  menu->setGeometry(0, 0, 400, 260);
  SideMenuDescriptor header, content;
  Item search = MakeItem("search");
  header.Append(Section(Items({search})));
  std::vector<Item> tools;
  auto toolItems = std::make_shared<SideMenuItems>();
  for (int i = 0; i < 8; ++i) {
    tools.push_back(MakeItem("tool " + std::to_string(i)));
    toolItems->Append(tools.back());
  }
  content.Append(Section(toolItems, true));
  menu->SetHeader(&header);
  menu->SetMainContent(&content);
  window.show();
  Settle();
  EXPECT_TRUE(IsShown(Row(menu->headerGroup->SectionControls()[0], search)));
  SideMenuSection* section = menu->mainGroup->SectionControls()[0];
  ASSERT_TRUE(section->moreButton->isVisible());
  // Every tool is shown or in More, never neither.
  const auto& more = *section->MoreButtonDescriptor()->Children();
  int shown = 0;
  for (const Item& tool : tools) {
    const bool inMore = more.Contains(tool);
    const bool visible = IsShown(Row(section, tool));
    // Unequal flags mean exactly one of them holds, which rules out a tool in both places as well
    // as a tool in neither.
    EXPECT_NE(inMore, visible) << *tool->Label();
    shown += visible;
  }
  EXPECT_GT(shown, 0);
  // The index counts from 0, so a last visible index of 2 means three rows. Equality also shows
  // that no row before the last visible one is hidden.
  EXPECT_EQ(shown, section->list->ItemsPanel()->LastVisibleChildIndex() + 1);
}

TEST_F(SideMenuViewTest, SidebarSlideMovesSubMenusOnItsSide) {
  SideMenuContainer container;
  container.resize(600, 400);
  SideMenuSection right(true), left(true);
  right.SetSide(SideMenuSide::Right);
  container.Add(&right);
  container.Add(&left);
  SideMenuContainer::SetPosition(&right, QPoint(10, 0));
  QParallelAnimationGroup storyboard;
  QPropertyAnimation sidebar;
  sidebar.setStartValue(0.0);
  sidebar.setEndValue(320.0);
  sidebar.setDuration(250);
  container.SetupSidebarAnimation(Layout::SidebarAnimationData(&storyboard, &sidebar), DockingPosition::Right);
  // One animation for two sub-menus: the section whose side was left at its default is not on the
  // docked side and gets none.
  ASSERT_EQ(storyboard.animationCount(), 1);
  auto* slide = qobject_cast<QPropertyAnimation*>(storyboard.animationAt(0));
  ASSERT_NE(slide, nullptr);
  EXPECT_EQ(slide->targetObject(), &right);
  EXPECT_EQ(slide->startValue().toDouble(), 0);
  EXPECT_EQ(slide->endValue().toDouble(), 320);
  right.SetTranslateX(320);
  // The slide is added to the position set above: 10 + 320 = 330.
  EXPECT_EQ(right.x(), 330);
  container.Remove(&right);
  container.Remove(&left);

  // The menu itself follows a sidebar on its side only: beside it once it opens, at its edge once
  // it closes, wherever it stood, so a close it never heard (the editor left) does not push it
  // further the next time the sidebar opens.
  SideMenu menu;
  struct Row {
    const char* name;
    double sidebarFrom, sidebarTo, menuFrom, menuTo;
  };
  // The end value is a place, not a distance. In the third case the menu already stands at 320,
  // and adding the sidebar's travel of 320 would send it to 640, but it has to stay at 320.
  for (const Row& row : {Row{"opens", -320, 0, 0, 320}, Row{"closes", 0, -320, 320, 0},
                         Row{"opens after a close it missed", -320, 0, 320, 320}}) {
    SCOPED_TRACE(row.name);
    menu.SetTranslateX(row.menuFrom);
    QParallelAnimationGroup menuStoryboard;
    QPropertyAnimation items;
    items.setStartValue(row.sidebarFrom);
    items.setEndValue(row.sidebarTo);
    // Docked on the other side first, which must add nothing. The single animation counted
    // afterwards can then only come from the second call on the same storyboard.
    menu.SetupSidebarAnimation(Layout::SidebarAnimationData(&menuStoryboard, &items), DockingPosition::Right);
    EXPECT_EQ(menuStoryboard.animationCount(), 0);
    menu.SetupSidebarAnimation(Layout::SidebarAnimationData(&menuStoryboard, &items), DockingPosition::Left);
    ASSERT_EQ(menuStoryboard.animationCount(), 1);
    EXPECT_EQ(qobject_cast<QPropertyAnimation*>(menuStoryboard.animationAt(0))->endValue().toDouble(), row.menuTo);
  }
}

TEST_F(SideMenuViewTest, AnSvgOnlyIconDrawsAMissingOneShowsTheInitial) {
  Korvane::Testing::TemporaryFolder assets("korvane-icons");
  std::filesystem::create_directories(assets.Path() / "Images");
  std::ofstream(assets.Path() / "Images" / "drawn_light.svg")
      << R"(<svg xmlns="http://www.w3.org/2000/svg" width="24" height="24"><path d="M4 4h16v16H4z" fill="none" stroke="#000" stroke-width="2"/></svg>)";
  // The temporary stream above is closed at the end of its statement, so the file is complete
  // before it is copied. With both variants present, the icon can be found in either theme.
  std::filesystem::copy_file(assets.Path() / "Images" / "drawn_light.svg", assets.Path() / "Images" / "drawn_dark.svg");
  setenv("KORVANE_ASSETS", assets.Path().c_str(), 1);
  SideMenuListItem drawn, missing;
  Item withIcon = MakeItem("Drawn");
  withIcon->SetImageConfiguration(Foundation::ThemedImageConfiguration("drawn", Foundation::EnumImageType::DarkLight));
  Item withoutIcon = MakeItem("extrude");
  withoutIcon->SetImageConfiguration(Foundation::ThemedImageConfiguration("nowhere", Foundation::EnumImageType::DarkLight));
  drawn.SetItemDescriptor(withIcon);
  missing.SetItemDescriptor(withoutIcon);
  // The variable applies to the whole process and must not outlast this test. The drawing further
  // down therefore has to work with it already gone.
  unsetenv("KORVANE_ASSETS");
  EXPECT_FALSE(drawn.ShowsInitial());
  EXPECT_TRUE(missing.ShowsInitial());
  // The initial is the first letter of the label in upper case, here from "extrude".
  EXPECT_EQ(missing.findChild<QLabel*>("initial")->text(), "E");
  // The drawing paints something.
  drawn.resize(200, 40);
  const QImage picture = drawn.grab().toImage();
  bool inked = false;
  // Stops at the first pixel that is not fully transparent and is darker than the middle of the 0
  // to 255 scale. The black stroke qualifies, while a white background, at 255, does not.
  for (int x = 8; x < 32 && !inked; ++x)
    for (int y = 8; y < 32 && !inked; ++y) inked = qAlpha(picture.pixel(x, y)) > 0 && picture.pixelColor(x, y).lightness() < 128;
  EXPECT_TRUE(inked);
}

}  // namespace
}  // namespace Korvane::Overlay::NewSideMenu::Testing

namespace Korvane::Overlay::NewSideMenu::Testing {
namespace {

// A theme switched while the menu shows (from the settings, in the editor) recolours its labels:
// dark text stayed on the dark menu.
TEST_F(SideMenuViewTest, ARowsLabelTakesTheThemeSwitchedWhileItShows) {
  using Korvane::App::ApplicationTheme;
  using Korvane::Platform::UI::ApplicationStyle;
  // Resets the theme from a destructor, so it also happens when an ASSERT leaves the test early.
  // Declared before the host, it runs after the host and its row are gone.
  struct LightAgain {
    ~LightAgain() { ApplicationStyle::SetRequestedTheme(ApplicationTheme::Light); }
  } lightAgain;
  ApplicationStyle::SetRequestedTheme(ApplicationTheme::Light);
  QWidget host;
  auto* row = new SideMenuListItem(&host);
  row->SetItemDescriptor(MakeItem("Sketch"));
  host.show();
  Korvane::Testing::FlushDeferredDeletes();
  auto* label = row->findChild<QLabel*>("label");
  ASSERT_NE(label, nullptr);
  // The row was built in the light theme, so going to dark and back makes both steps real changes
  // and covers both directions.
  for (auto theme : {ApplicationTheme::Dark, ApplicationTheme::Light}) {
    const bool dark = theme == ApplicationTheme::Dark;
    SCOPED_TRACE(dark ? "dark" : "light");
    ApplicationStyle::SetRequestedTheme(theme);
    Korvane::Testing::FlushDeferredDeletes();
    // Light text is expected in the dark theme and dark text in the light one, so the comparison
    // has to give the same truth value as the flag.
    EXPECT_EQ(label->palette().color(QPalette::WindowText).lightness() > 128, dark);
    EXPECT_EQ(label->palette().color(QPalette::WindowText), row->palette().color(QPalette::WindowText));
  }
}

}  // namespace
}  // namespace Korvane::Overlay::NewSideMenu::Testing
