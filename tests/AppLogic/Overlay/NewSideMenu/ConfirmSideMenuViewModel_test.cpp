/*
 * Drives the confirm side menu the way a tool would: action flags go in, and sections, items and
 * events are checked as they come out. UpdateModalToolActions turns the flags into one section per
 * offered item, in an order that does not depend on the flags. Taps on the plain items come back
 * through ButtonClicked, while the options and switch items raise FlyoutRequested with a popover
 * instead. Labels, switch text and switch state set on the menu show up on its items and on the
 * switch flyout. The closing test compares the pairs of on and off texts that ToolHelper supplies
 * for the switch.
 */
#include "AppLogic/Overlay/NewSideMenu/ConfirmSideMenuViewModel.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "AppLogic/Helpers/ToolHelper.h"
#include "AppLogic/Overlay/IPopoverViewModel.h"

namespace Korvane::Testing {
namespace {

using Overlay::NewSideMenu::ConfirmSideMenuViewModel;
using Overlay::NewSideMenu::SideMenuItemDescriptor;
using Overlay::NewSideMenu::SideMenuItemRole;
using F = ModelCore::ModalToolActionFlags;

// The shown items by their tags' names, top to bottom.
std::vector<std::string> Shown(ConfirmSideMenuViewModel& menu) {
  // Flattens the sections in order, so the result says which items are shown and in what sequence,
  // but not how they are grouped.
  std::vector<std::string> names;
  for (const auto& section : menu.Sections()) {
    for (const auto& item : *section->Items()) names.emplace_back(item->Tag()->Name());
  }
  return names;
}

// Offers 127, the seven action bits at once, before searching, so an action that has an item is
// found whatever was offered earlier. This replaces the menu's current offer. Preferences has no
// item of its own, so asking for it would give nullptr.
std::shared_ptr<SideMenuItemDescriptor> ItemOf(ConfirmSideMenuViewModel& menu, F action) {
  menu.UpdateModalToolActions(static_cast<F>(127));
  for (const auto& section : menu.Sections()) {
    const auto& item = section->Items()->GetAt(0);
    if (item->Tag()->As<F>() == action) return item;
  }
  return nullptr;
}

// Each row feeds its steps to a fresh menu and checks both the final items and the collection
// changes that the last step caused.
TEST(ConfirmSideMenuViewModelTest, TheOfferedActionsShowInTheirFixedOrder) {
  struct Row {
    const char* name;
    std::vector<F> steps;
    std::vector<std::string> shown;
    std::vector<std::string> changes;  // of the last step
  };
  for (const auto& row : {
           // A new menu already stands at None, so offering None is no change and raises nothing.
           // Preferences differs from None, so its rows expect a reset even though no item
           // follows. In the row with 0x180 | 64, the bits 128 and 256 lie outside the seven known
           // ones and fall away, leaving 64, which shows Delete.
           Row{"None after construction", {F::None}, {}, {}},
           Row{"Done|Cancel", {F::Done | F::Cancel}, {"Done", "Cancel"}, {"reset", "+0", "+1"}},
           Row{"the same twice", {F::Done | F::Cancel, F::Done | F::Cancel}, {"Done", "Cancel"}, {}},
           Row{"Preferences alone", {F::Preferences}, {}, {"reset"}},
           Row{"Preferences after Done", {F::Done, F::Preferences}, {}, {"reset"}},
           Row{"all seven", {static_cast<F>(127)}, {"Done", "Next", "SelectMode", "Switch", "Cancel", "Delete"},
               {"reset", "+0", "+1", "+2", "+3", "+4", "+5"}},
           Row{"outside bits ignored", {static_cast<F>(0x180 | 64)}, {"Delete"}, {"reset", "+0"}},
       }) {
    ConfirmSideMenuViewModel menu;
    std::vector<std::string> changes;
    auto s = menu.Sections().VectorChanged.Subscribe([&](auto&, const UI::Controls::VectorChangedEventArgs& e) {
      // A reset is logged without an index. Other kinds of change are logged as a plus sign and
      // their index, so two offered actions read as reset, +0, +1.
      changes.push_back(e.GetCollectionChange() == UI::Controls::CollectionChange::Reset
                            ? "reset"
                            : "+" + std::to_string(e.Index()));
    });
    for (auto flags : row.steps) {
      // Clearing before each step leaves just the last step's changes. In the row with Done
      // followed by Preferences, the +0 from Done is dropped and one reset remains.
      changes.clear();
      menu.UpdateModalToolActions(flags);
    }
    EXPECT_EQ(Shown(menu), row.shown) << row.name;
    EXPECT_EQ(changes, row.changes) << row.name;
  }
}

TEST(ConfirmSideMenuViewModelTest, ItemsCarryTheirLabelsIconsRolesAndAutomationIds) {
  using Id = Foundation::UIAutomationTestId;
  // An empty label or automation id means the item must have none, which differs from an empty
  // text. SelectMode and Switch have no label until the menu is given one.
  struct Row {
    F action;
    std::optional<std::string> label;
    std::string image;
    SideMenuItemRole role;
    std::optional<Id> automation;
  };
  ConfirmSideMenuViewModel menu;
  for (const auto& row : {
           Row{F::Done, "General.done", "confirmMenu_doneButton", SideMenuItemRole::Done, Id::ConfirmMenu_DoneButton},
           Row{F::Next, "General.next", "confirmMenu_nextButton", SideMenuItemRole::Continue, Id::ConfirmMenu_NextButton},
           Row{F::SelectMode, std::nullopt, "confirmMenu_options", SideMenuItemRole::Default, std::nullopt},
           Row{F::Switch, std::nullopt, "confirmMenu_options", SideMenuItemRole::Default, std::nullopt},
           Row{F::Cancel, "General.cancel", "confirmMenu_cancelButton", SideMenuItemRole::Cancel,
               Id::ConfirmMenu_CancelButton},
           Row{F::Delete, "General.delete", "sideMenu_delete", SideMenuItemRole::Default, Id::ConfirmMenu_DeleteButton},
       }) {
    auto item = ItemOf(menu, row.action);
    // Stops the test when the item is missing, because the checks below dereference it.
    ASSERT_TRUE(item);
    // The expected labels are the lookup keys themselves; unlike the constraints fixture, nothing
    // here points KORVANE_ASSETS at a directory.
    EXPECT_EQ(item->Label(), row.label) << row.image;
    EXPECT_EQ(item->ImageConfiguration()->ImageKey(), row.image);
    EXPECT_EQ(item->ImageConfiguration()->ImageType(), Foundation::EnumImageType::NoTheming);
    EXPECT_EQ(item->Role(), row.role) << row.image;
    EXPECT_EQ(item->AutomationID(), row.automation) << row.image;
  }
  // The numbers are pinned as well as the names, so adding an enumerator ahead of these four would
  // fail here.
  EXPECT_EQ(static_cast<int>(Id::ConfirmMenu_DoneButton), 69);
  EXPECT_EQ(static_cast<int>(Id::ConfirmMenu_NextButton), 70);
  EXPECT_EQ(static_cast<int>(Id::ConfirmMenu_CancelButton), 67);
  EXPECT_EQ(static_cast<int>(Id::ConfirmMenu_DeleteButton), 68);
}

TEST(ConfirmSideMenuViewModelTest, ActionItemsReportTheirActionAndTheOthersOpenFlyouts) {
  ConfirmSideMenuViewModel menu;
  std::vector<F> clicked;
  // Without subscribers a tap does nothing.
  ItemOf(menu, F::Next)->OnClick();
  // Subscribed after the first tap, so clicked starts empty and ends with the four taps of the
  // loop, not five.
  auto s = menu.ButtonClicked.Subscribe([&](F action) { clicked.push_back(action); });
  // The tap order differs from the display order, so clicked has to follow the taps and not the
  // sections.
  for (auto action : {F::Next, F::Done, F::Cancel, F::Delete}) ItemOf(menu, action)->OnClick();
  EXPECT_EQ(clicked, (std::vector<F>{F::Next, F::Done, F::Cancel, F::Delete}));

  // The options item opens what the tool builds at each tap; unset, it opens nothing.
  auto options = ItemOf(menu, F::SelectMode);
  std::vector<std::shared_ptr<Overlay::IPopoverViewModel>> requested;
  auto r = options->FlyoutRequested.Subscribe([&](const auto& flyout) { requested.push_back(flyout); });
  options->OnClick();
  EXPECT_TRUE(requested.empty());
  auto built = std::make_shared<Overlay::IPopoverViewModel>();
  // The factory hands out one known object, so comparing pointers shows that the popover raised is
  // exactly what the factory returned.
  menu.SetCreateOptionsFlyout([&] { return built; });
  options->OnClick();
  EXPECT_EQ(requested, (std::vector<std::shared_ptr<Overlay::IPopoverViewModel>>{built}));

  auto switchItem = ItemOf(menu, F::Switch);
  std::shared_ptr<Overlay::IPopoverViewModel> switchFlyout;
  auto w = switchItem->FlyoutRequested.Subscribe([&](const auto& flyout) { switchFlyout = flyout; });
  switchItem->OnClick();
  // The cast brings both sides to the base pointer type. The request must carry the menu's own
  // switch flyout, not a new one.
  EXPECT_EQ(switchFlyout, std::static_pointer_cast<Overlay::IPopoverViewModel>(menu.SwitchFlyout()));
  EXPECT_TRUE(clicked.size() == 4u) << "the flyout items raise no ButtonClicked";
}

TEST(ConfirmSideMenuViewModelTest, TheSwitchMirrorsItsStateAndOnlyTheUserRaisesSwitchToggled) {
  ConfirmSideMenuViewModel menu;
  auto switchItem = ItemOf(menu, F::Switch);
  // The item shows no state text until a state has been set, even though the menu already offers
  // the switch.
  EXPECT_EQ(switchItem->SecondaryText(), std::nullopt);
  std::vector<std::string> log;
  // The handler reads the item's text while the event is being raised, so the log also proves the
  // order: the item must already show the new state when subscribers hear of it.
  auto s = menu.SwitchToggled.Subscribe([&](bool on) {
    log.push_back(std::string("toggled ") + (on ? "on" : "off") + " showing " + switchItem->SecondaryText().value_or(""));
  });

  // A state set by the program reaches the flyout, the item and its text but raises no
  // SwitchToggled; otherwise a tool would get its own change back as a user's action.
  menu.SetSwitchState(true);
  EXPECT_TRUE(menu.SwitchFlyout()->IsToggled());
  EXPECT_TRUE(switchItem->IsToggled());
  EXPECT_EQ(switchItem->SecondaryText(), "Tools.Switch.on");
  EXPECT_TRUE(log.empty());

  // The user flips it off, then a pushed state equal to the flyout's is no flip.
  menu.SwitchFlyout()->OnSwitchFlipped(false);
  menu.SwitchFlyout()->OnSwitchFlipped(false);
  EXPECT_EQ(log, (std::vector<std::string>{"toggled off showing Tools.Switch.off"}));
  EXPECT_FALSE(menu.SwitchState());
  EXPECT_FALSE(switchItem->IsToggled());

  // Replacing the pair must reach the flyout's two texts as well as the menu's own getter.
  menu.SetSwitchText(Helpers::ToolHelper::KeepOriginalsSwitchText());
  EXPECT_EQ(menu.SwitchFlyout()->TextOn(), "Tools.KeepOriginals.on");
  EXPECT_EQ(menu.SwitchFlyout()->TextOff(), "Tools.KeepOriginals.off");
  EXPECT_EQ(menu.SwitchText(), (Helpers::ConfirmMenuSwitchText{"Tools.KeepOriginals.on", "Tools.KeepOriginals.off"}));
}

TEST(ConfirmSideMenuViewModelTest, PropertiesWriteThroughToTheirItems) {
  ConfirmSideMenuViewModel menu;
  menu.SetOptionsLabel("Mode");
  menu.SetOptionsSubLabel("Loop");
  menu.SetSwitchLabel("Keep");
  menu.SetOptionsImageConfiguration(Foundation::ThemedImageConfiguration("mode_loop", Foundation::EnumImageType::AccentBase));
  // The labels and the image are set while no item is offered yet, so they have to survive until
  // this call brings the items in.
  menu.SetAvailableActions(F::SelectMode | F::Switch);
  EXPECT_EQ(menu.AvailableActions(), F::SelectMode | F::Switch);
  EXPECT_EQ(Shown(menu), (std::vector<std::string>{"SelectMode", "Switch"}));
  // Section indexes count the offered actions only: with two offered, SelectMode is at 0 and
  // Switch at 1, whereas with everything offered they would be at 2 and 3.
  auto options = menu.Sections()[0]->Items()->GetAt(0);
  EXPECT_EQ(options->Label(), "Mode");
  EXPECT_EQ(options->SecondaryText(), "Loop");
  EXPECT_EQ(options->ImageConfiguration()->ImageKey(), "mode_loop");
  EXPECT_EQ(menu.Sections()[1]->Items()->GetAt(0)->Label(), "Keep");
}

TEST(ConfirmSideMenuViewModelTest, ItemsKeptByAViewDoNothingOnceTheMenuIsGone) {
  // Held by unique_ptr so that the menu can be destroyed while the item and the flyout live on
  // through their own shared pointers.
  auto menu = std::make_unique<ConfirmSideMenuViewModel>();
  auto done = ItemOf(*menu, F::Done);
  auto flyout = menu->SwitchFlyout();
  menu.reset();
  // Neither call may reach back into the destroyed menu. The flyout still keeps its own state, so
  // it ends up toggled on.
  done->OnClick();
  flyout->OnSwitchFlipped(true);
  EXPECT_TRUE(flyout->IsToggled());
}

TEST(ToolHelperTest, SwitchTextsAreTheLocalizedPairs) {
  using Helpers::ConfirmMenuSwitchText;
  using Helpers::ToolHelper;
  EXPECT_EQ(ToolHelper::AutoOrientationSwitchText(),
            (ConfirmMenuSwitchText{"Tools.AutoOrientation.on.Win", "Tools.AutoOrientation.off.Win"}));
  EXPECT_EQ(ToolHelper::CopySwitchText(), (ConfirmMenuSwitchText{"Tools.Copy.on.Win", "Tools.Copy.off.Win"}));
  EXPECT_EQ(ToolHelper::KeepOriginalsSwitchText(),
            (ConfirmMenuSwitchText{"Tools.KeepOriginals.on", "Tools.KeepOriginals.off"}));
  EXPECT_EQ(ToolHelper::ReplaceFaceOtherSideSwitchText(),
            (ConfirmMenuSwitchText{"Tools.ReplaceFace.otherSide.on", "Tools.ReplaceFace.otherSide.off"}));
  // A missing text and an empty text are different values, while two pairs with both texts missing
  // are equal.
  EXPECT_FALSE((ConfirmMenuSwitchText{"a", std::nullopt}) == (ConfirmMenuSwitchText{"a", ""}));
  EXPECT_TRUE(ConfirmMenuSwitchText{} == ConfirmMenuSwitchText{});
}

}  // namespace
}  // namespace Korvane::Testing
