/*
 * Drives the confirm menu through its setters and key handlers and checks what its subscribers
 * hear. The offered actions decide what Return and Escape click, while PerformAction clicks
 * whatever it is given. Subscriptions are kept in locals because they have to be alive while the
 * menu raises its events.
 */
#include "AppLogic/Overlay/SideMenus/ConfirmMenuViewModel.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TestSupport/PropertyLog.h"

namespace Korvane::Overlay::SideMenus {
namespace {

using F = ModelCore::ModalToolActionFlags;

TEST(ConfirmMenuViewModelTest, ReturnAndEscapePerformTheOneActionOfTheirKeyThatIsOffered) {
  struct Row {
    const char* name;
    F available;
    std::vector<F> onReturn, onEscape;
  };
  // A key clicks when exactly one of its actions is offered. Done and Next both belong to Return,
  // so offering the pair makes Return click nothing, while Next alone is clicked.
  for (const auto& row : {
           Row{"Done|Cancel", F::Done | F::Cancel, {F::Done}, {F::Cancel}},
           Row{"Done|Next", F::Done | F::Next, {}, {}},
           Row{"Next", F::Next, {F::Next}, {}},
           Row{"None", F::None, {}, {}},
           Row{"Preferences|Delete", F::Preferences | F::Delete, {}, {}},
       }) {
    ConfirmMenuViewModel menu;
    std::vector<F> clicked;
    auto s = menu.ButtonClicked.Subscribe([&](F action) { clicked.push_back(action); });
    menu.SetAvailableActions(row.available);
    menu.ReturnPressed();
    EXPECT_EQ(clicked, row.onReturn) << row.name;
    clicked.clear();
    menu.EscapePressed();
    EXPECT_EQ(clicked, row.onEscape) << row.name;
  }
}

TEST(ConfirmMenuViewModelTest, ChangesNotifyOnceAndTheSwitchTellsItsNewState) {
  ConfirmMenuViewModel menu(ModelCore::MeasureMode::ThreePointAngle, nullptr);
  EXPECT_EQ(menu.ToolMode(), ToolModeValue(ModelCore::MeasureMode::ThreePointAngle));
  Korvane::Testing::PropertyLog names;
  names.Watch(menu);
  int actionsChanged = 0;
  std::vector<bool> toggled;
  auto a = menu.AvailableActionsChanged.Subscribe([&] { ++actionsChanged; });
  auto t = menu.SwitchToggled.Subscribe([&](bool on) { toggled.push_back(on); });

  // Setting the value already held raises nothing: two equal SetAvailableActions calls count as
  // one change, and true, true, false on the switch is heard as true, false.
  menu.SetAvailableActions(F::Done);
  menu.SetAvailableActions(F::Done);
  menu.SetSwitchState(true);
  menu.SetSwitchState(true);
  menu.SetSwitchState(false);
  menu.SetToolMode(std::nullopt);
  EXPECT_EQ(actionsChanged, 1);
  EXPECT_EQ(toggled, (std::vector<bool>{true, false}));
  EXPECT_EQ(names.names, (std::vector<std::string>{"AvailableActions", "SwitchState", "SwitchState", "ToolMode"}));

  // PerformAction does not ask what is offered.
  std::vector<F> clicked;
  auto c = menu.ButtonClicked.Subscribe([&](F action) { clicked.push_back(action); });
  menu.PerformAction(F::Cancel);
  EXPECT_EQ(clicked, (std::vector<F>{F::Cancel}));
}

}  // namespace
}  // namespace Korvane::Overlay::SideMenus
