/*
 * Drives the calculator numpad's view model with button presses and checks which values it
 * commits, which notifications it raises and when it asks to close. The fixture replaces the
 * current dispatcher, the breadcrumb collector and the decimal separator through static setters,
 * then logs the callback and the view model's events in one ordered list. Work posted to the
 * manual dispatcher waits until a test calls RunUntilIdle, so the state before and after the close
 * can be told apart. TearDown undoes the static changes.
 */
#include "AppLogic/Overlay/Numpad/CalculatorNumpadViewModel.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "AppLogic/Diagnostics/BreadCrumbCollector.h"
#include "Core/Dispatcher.h"
#include "Core/ManualDispatcher.h"
#include "ModelCore/NumberFormatter.h"

namespace Korvane::Overlay::Numpad {
namespace {

using ModelCore::NumpadButtonID;

// Tells a failed commit, which leaves a name here, from a successful one, which leaves none.
class PopoverBreadCrumbs : public Diagnostics::NullBreadCrumbCollector {
public:
  void AddPopoverBreadCrumb(const std::string& name) override { names.push_back(name); }
  std::vector<std::string> names;
};

class CalculatorNumpadViewModelTest : public ::testing::Test {
protected:
  void SetUp() override {
    // The expected texts and the key presses assume a point, so the separator must not depend on
    // the machine's locale.
    ModelCore::NumberFormatter::SetDecimalSeparatorForTesting(".");
    // Kept so that TearDown can put back whatever dispatcher was current before the test.
    _previousDispatcher = Dispatcher::Current();
    Dispatcher::SetCurrent(dispatcher);
    Diagnostics::BreadCrumbCollector::SetInstance(breadCrumbs);
  }
  void TearDown() override {
    Diagnostics::BreadCrumbCollector::SetInstance(nullptr);
    Dispatcher::SetCurrent(_previousDispatcher);
    ModelCore::NumberFormatter::SetDecimalSeparatorForTesting(std::nullopt);
  }

  // Subscribes only once the constructor has returned, so notifications raised during construction
  // never reach events.
  std::shared_ptr<CalculatorNumpadViewModel> Make(double initialValue = 0) {
    auto vm = std::make_shared<CalculatorNumpadViewModel>(
        "Radius", initialValue, ModelCore::NumpadValueType::Normal, ModelCore::DimensionAnnotationSign::Signed,
        [this](double value) {
          committed.push_back(value);
          // Goes into the same list as the notifications, which lets a test check the order of
          // commit and close.
          events.push_back("callback");
        },
        ModelCore::Unit::Millimeter, ModelCore::ImperialFormatType::Decimal, ModelCore::DegreeFormatType::Decimal);
    _subscriptions.push_back(vm->PopoverDone.Subscribe([this] { events.push_back("PopoverDone"); }));
    _subscriptions.push_back(vm->StateChanged.Subscribe([this] { events.push_back("StateChanged"); }));
    // Logs the property's own name, so a state change appears as "StateChanged" followed by
    // "State".
    _subscriptions.push_back(vm->PropertyChanged.Subscribe([this](const std::string& name) { events.push_back(name); }));
    return vm;
  }
  static void Press(CalculatorNumpadViewModel& vm, std::initializer_list<NumpadButtonID> buttons) {
    for (const auto button : buttons) vm.HandleButtonPress(button);
  }

  std::shared_ptr<ManualDispatcher> dispatcher = std::make_shared<ManualDispatcher>();
  std::shared_ptr<PopoverBreadCrumbs> breadCrumbs = std::make_shared<PopoverBreadCrumbs>();
  std::vector<double> committed;
  std::vector<std::string> events;

private:
  std::shared_ptr<IDispatcher> _previousDispatcher;
  // These handles outlive the view models, which the tests hold in local variables.
  std::vector<Subscription> _subscriptions;
};

TEST_F(CalculatorNumpadViewModelTest, DoneCommitsTheValueAndClosesOnALaterTurn) {
  auto vm = Make();
  Press(*vm, {NumpadButtonID::Number1, NumpadButtonID::Number2, NumpadButtonID::DecimalSeparator});
  // Drops the entries from typing "12." so that the next check covers the press of 5 alone.
  events.clear();
  vm->HandleButtonPress(NumpadButtonID::Number5);
  EXPECT_EQ(events, (std::vector<std::string>{"StateChanged", "State"}));
  EXPECT_EQ(vm->State().shownValue, "12.5_ mm");

  events.clear();
  vm->HandleButtonPress(NumpadButtonID::Done);
  // The callback has already run when the press returns, while PopoverDone waits for the
  // dispatcher.
  EXPECT_EQ(committed, std::vector<double>{12.5});
  EXPECT_EQ(events, std::vector<std::string>{"callback"});  // Done never reaches the calculator
  dispatcher->RunUntilIdle();
  EXPECT_EQ(events, (std::vector<std::string>{"callback", "PopoverDone"}));
  EXPECT_TRUE(breadCrumbs->names.empty());
}

TEST_F(CalculatorNumpadViewModelTest, DoneWithoutAValueFailsWithoutCallbackOrClose) {
  auto vm = Make(3);
  // "2 +" lacks its second operand, so there is no value to commit, and the initial 3 is not used
  // instead.
  Press(*vm, {NumpadButtonID::Number2, NumpadButtonID::Plus});
  const auto state = vm->State();
  events.clear();
  EXPECT_FALSE(vm->ValueUpdated());
  // Second attempt, after the direct call above: each one leaves its own breadcrumb, hence two
  // equal names below.
  vm->HandleButtonPress(NumpadButtonID::Done);
  dispatcher->RunUntilIdle();
  EXPECT_TRUE(committed.empty());
  EXPECT_TRUE(events.empty());
  EXPECT_EQ(vm->State(), state);
  EXPECT_EQ(breadCrumbs->names, (std::vector<std::string>{"Failed to evaluate expression",
                                                           "Failed to evaluate expression"}));
}

TEST_F(CalculatorNumpadViewModelTest, EqualGoesToTheCalculatorAndCommitsNothing) {
  auto vm = Make();
  // 2 + 3 = shows 5 without the cursor mark and leaves it ready to commit, but only Done or
  // ValueUpdated hands it over.
  Press(*vm, {NumpadButtonID::Number2, NumpadButtonID::Plus, NumpadButtonID::Number3, NumpadButtonID::Equal});
  dispatcher->RunUntilIdle();
  EXPECT_TRUE(committed.empty());
  EXPECT_EQ(vm->State().shownValue, "5 mm");
  EXPECT_TRUE(vm->State().isValueCommitable);
}

TEST_F(CalculatorNumpadViewModelTest, TheFirstStateIsStoredDuringConstruction) {
  // A default state has no shown value, so the "7.5 mm" below must have been stored by the
  // constructor.
  EXPECT_EQ(ModelCore::MTCalculatorNumpadState{}.shownValue, std::nullopt);
  EXPECT_EQ(ModelCore::MTCalculatorNumpadState{}.layout, ModelCore::NumpadLayout::Digit);
  auto vm = Make(7.5);
  EXPECT_EQ(vm->Title(), "Radius");
  EXPECT_EQ(vm->State().shownValue, "7.5 mm");
  EXPECT_TRUE(events.empty());  // reported before anyone could listen
}

TEST_F(CalculatorNumpadViewModelTest, WithoutADispatcherClosingDoesNothing) {
  auto vm = Make(4);
  // Cleared after construction, so only the closing step finds no dispatcher. The value 4 is still
  // committed and the call still succeeds, but PopoverDone is not raised directly as a substitute.
  Dispatcher::SetCurrent(nullptr);
  EXPECT_TRUE(vm->ValueUpdated());
  EXPECT_EQ(committed, std::vector<double>{4});
  EXPECT_EQ(events, std::vector<std::string>{"callback"});
}

TEST_F(CalculatorNumpadViewModelTest, TheCloseDoesNotOutliveTheViewModel) {
  auto vm = Make(4);
  vm->HandleButtonPress(NumpadButtonID::Done);
  // Releases the test's only reference while the close is still queued. Running the queue must
  // then neither raise PopoverDone nor touch the destroyed view model.
  vm.reset();
  dispatcher->RunUntilIdle();
  EXPECT_EQ(events, std::vector<std::string>{"callback"});
}

TEST_F(CalculatorNumpadViewModelTest, EnabledDependsOnlyOnTheDisabledButtons) {
  auto vm = Make();
  auto state = vm->State();
  // Shares just the disabled buttons with state and differs in layout and commitability, so a rule
  // that looked at either could give different answers in the loop.
  ModelCore::MTCalculatorNumpadState other;
  other.disabledButtons = state.disabledButtons;
  other.layout = ModelCore::NumpadLayout::Hex;
  other.isValueCommitable = !state.isValueCommitable;
  // Covers the ids from 0 up to Next; an enumerator added after Next would need a new upper bound.
  for (int id = 0; id <= static_cast<int>(NumpadButtonID::Next); ++id) {
    const auto button = static_cast<NumpadButtonID>(id);
    EXPECT_EQ(vm->IsButtonEnabled(button, state), vm->IsButtonEnabled(button, other)) << id;
  }
  // Equal answers would also come from a method that ignored the state, so this checks that a
  // disabled flag really turns its button off.
  state.disabledButtons = ModelCore::NumpadDisabledButtonFlags::Zero;
  EXPECT_FALSE(vm->IsButtonEnabled(NumpadButtonID::Number0, state));
}

}  // namespace
}  // namespace Korvane::Overlay::Numpad
