/*
 * Exercises side menu items and the section group that selects and opens them, directly and
 * without a view. A PropertyLog records the names of raised property changes in order, so a setter
 * that changes nothing shows up as a missing name. The link from a child to its parent ties the
 * tests together: a child list maintains it, and the group follows it from the selected item to
 * the item whose sub-menu opens.
 */
#include "AppLogic/Overlay/NewSideMenu/SideMenuSectionGroupViewModel.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "TestSupport/PropertyLog.h"

namespace Korvane::Testing {
namespace {

using Overlay::NewSideMenu::EmptySideMenuViewModel;
using Overlay::NewSideMenu::SideMenuItemDescriptor;
using Overlay::NewSideMenu::SideMenuItemRole;
using Overlay::NewSideMenu::SideMenuItems;
using Overlay::NewSideMenu::SideMenuSectionGroupViewModel;

std::shared_ptr<SideMenuItemDescriptor> NewItem(bool updateChildren = true) {
  return std::make_shared<SideMenuItemDescriptor>(updateChildren);
}

TEST(SideMenuItemDescriptorTest, ANewItemIsAPlainEnabledEntry) {
  auto item = NewItem();
  EXPECT_TRUE(item->IsEnabled());
  EXPECT_FALSE(item->IsToggled());
  EXPECT_FALSE(item->ForceToMoreMenu());
  EXPECT_EQ(item->Role(), SideMenuItemRole::Default);
  EXPECT_EQ(item->AutomationID(), std::nullopt);
  EXPECT_EQ(item->Label(), std::nullopt);
  EXPECT_EQ(item->Tag(), std::nullopt);
  EXPECT_EQ(item->Children()->Count(), 0u);
  EXPECT_EQ(item->Parent(), nullptr);
  // Neither a click nor a flyout request has anyone to reach.
  item->OnClick();
  item->ShowFlyout(nullptr);

  PropertyLog log(*item);
  // Six setter calls leave four names, because the second "A" and the second Cancel equal the
  // value already held.
  item->SetLabel("A");
  item->SetLabel("A");
  item->SetIsEnabled(false);
  item->SetTag(SideMenuItemRole::Cancel);
  item->SetTag(SideMenuItemRole::Cancel);
  item->SetShortcut("S");
  EXPECT_EQ(log.names, (std::vector<std::string>{"Label", "IsEnabled", "Tag", "Shortcut"}));
}

TEST(SideMenuItemDescriptorTest, ChildrenPointBackAtTheItemThatHoldsThem) {
  auto parent = NewItem();
  auto a = NewItem(), b = NewItem(), c = NewItem();
  for (const auto& child : {a, b, c}) parent->Children()->Append(child);
  for (const auto& child : {a, b, c}) EXPECT_EQ(child->Parent(), parent);
  parent->Children()->Remove(b);
  EXPECT_EQ(b->Parent(), parent) << "nothing clears Parent";

  // A replaced collection: the new children point back, the old one no longer reports.
  PropertyLog log(*parent);
  // Keeps the replaced collection alive so that it can still be appended to after the swap.
  auto old = parent->Children();
  auto replacement = std::make_shared<SideMenuItems>();
  auto d = NewItem(), e = NewItem();
  // Added before the collection is attached, so d gets its parent from SetChildren itself and not
  // from a change report.
  replacement->Append(d);
  parent->SetChildren(replacement);
  EXPECT_EQ(d->Parent(), parent);
  old->Append(e);
  EXPECT_EQ(e->Parent(), nullptr);
  // Setting the same collection again must neither raise "Children" a second time nor add a second
  // handler to it.
  parent->SetChildren(replacement);
  EXPECT_EQ(log.names, (std::vector<std::string>{"Children"}));
  EXPECT_EQ(replacement->VectorChanged.HandlerCount(), 1u);

  // Built without child tracking (the More entry), it leaves Parent alone.
  auto more = NewItem(false);
  more->Children()->Append(a);
  EXPECT_EQ(a->Parent(), parent);
}

TEST(SideMenuItemDescriptorTest, ClickAndFlyoutRequestsReachTheirHandlers) {
  auto item = NewItem();
  std::vector<std::string> log;
  // The handler is installed before the label is set, yet logs "X", since it reads the label at
  // the time of the click.
  item->Click = [&](SideMenuItemDescriptor& clicked) { log.push_back(clicked.Label().value_or("?")); };
  item->SetLabel("X");
  item->OnClick();
  auto flyout = std::make_shared<Overlay::IPopoverViewModel>();
  auto s1 = item->FlyoutRequested.Subscribe([&](const auto& f) { log.push_back(f == flyout ? "first" : "?"); });
  auto s2 = item->FlyoutRequested.Subscribe([&](const auto& f) { log.push_back(f == flyout ? "second" : "?"); });
  item->ShowFlyout(flyout);
  EXPECT_EQ(log, (std::vector<std::string>{"X", "first", "second"}));
}

TEST(SideMenuSectionGroupViewModelTest, SelectingOpensTheSubMenuOfTheItemAndActivatedReopensIt) {
  SideMenuSectionGroupViewModel group;
  auto p = NewItem(), child = NewItem(), top = NewItem();
  p->Children()->Append(child);
  PropertyLog log(group);

  group.SetSelectedItem(child);
  EXPECT_EQ(group.OpenedItem(), p);
  group.SetSelectedItem(top);
  EXPECT_EQ(group.OpenedItem(), nullptr);
  group.SetSelectedItem(nullptr);
  EXPECT_EQ(group.OpenedItem(), nullptr);
  // The child opens its parent p, and top, which has no parent, closes it again. Clearing the
  // selection then finds OpenedItem already null, so the last step adds "SelectedItem" alone.
  EXPECT_EQ(log.names, (std::vector<std::string>{"SelectedItem", "OpenedItem", "SelectedItem", "OpenedItem",
                                                 "SelectedItem"}));

  // Reselecting the selected item does not reopen the sub-menu the user closed.
  group.SetSelectedItem(child);
  group.SetOpenedItem(nullptr);
  // Drops the names raised by the setup, so the check below sees only the reselection.
  log.names.clear();
  group.SetSelectedItem(child);
  EXPECT_TRUE(log.names.empty());
  EXPECT_EQ(group.OpenedItem(), nullptr);
  group.Activated();
  EXPECT_EQ(group.OpenedItem(), p);

  SideMenuSectionGroupViewModel nothingSelected;
  // An item opened with nothing selected: Activated derives OpenedItem from the selection, so here
  // it closes the item instead of reopening it.
  nothingSelected.SetOpenedItem(p);
  nothingSelected.Activated();
  EXPECT_EQ(nothingSelected.OpenedItem(), nullptr);

  EmptySideMenuViewModel empty;
  EXPECT_EQ(empty.Sections().Count(), 0u);
}

}  // namespace
}  // namespace Korvane::Testing
