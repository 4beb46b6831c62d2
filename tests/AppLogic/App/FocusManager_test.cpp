/*
 * Feeds focus events to the static FocusManager and checks when keyboard capture scopes open and
 * close. A text field holds a scope from got-focus to lost-focus, while an element in an open
 * popup holds one until that popup raises Closed, and the two are tracked apart. The fake
 * controller numbers its scopes, so the tests can compare the order of events and not just counts.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "AppLogic/App/FocusManager.h"

namespace Korvane::App {
namespace {

// Logs every scope opened and closed, so a gap without a scope shows in the log.
class LoggingKeyboardController : public IKeyboardController {
public:
  class Scope : public IKeyboardCaptureScope {
  public:
    Scope(LoggingKeyboardController& owner, int id) : _owner(owner), _id(id) {
      ++_owner.open;
      _owner.log.push_back("open " + std::to_string(_id));
    }
    ~Scope() override {
      --_owner.open;
      _owner.log.push_back("close " + std::to_string(_id));
      // Opening 2 before closing 1 takes the count from 1 to 2 and back to 1, so no gap is noted;
      // closing first would pass through 0.
      if (_owner.open == 0) ++_owner.gaps;
    }

  private:
    LoggingKeyboardController& _owner;
    int _id;
  };
  KeyboardCaptureScope CreateCaptureScope() override { return std::make_unique<Scope>(*this, ++lastId); }
  int open = 0;
  int lastId = 0;
  int gaps = 0;  // times the keyboard went back to the modelling view
  std::vector<std::string> log;
};

// Close clears the flag before raising Closed, so a handler that asks IsOpen gets false.
struct FakePopup : IFlyoutPopup {
  bool IsOpen() const override { return open; }
  void Close() {
    open = false;
    Closed.Raise();
  }
  bool open = true;
};

class FocusManagerTest : public ::testing::Test {
protected:
  void SetUp() override {
    FocusManager::ResetForTesting();
    FocusManager::SetKeyboardController(keyboard);
  }
  void TearDown() override { FocusManager::ResetForTesting(); }
  std::shared_ptr<LoggingKeyboardController> keyboard = std::make_shared<LoggingKeyboardController>();
  // The first value says whether the element is a text field, the second is the popup it sits in,
  // or null.
  const FocusedElement textBox{true, nullptr};
  const FocusedElement button{false, nullptr};
};

TEST_F(FocusManagerTest, MovingFromOneTextFieldToAnotherClosesTheFirstScopeBeforeTheSecondOpens) {
  FocusManager::OnGotFocus(textBox);
  EXPECT_EQ(keyboard->open, 1);
  FocusManager::OnLostFocus(textBox);
  FocusManager::OnGotFocus(textBox);
  EXPECT_EQ(keyboard->log, (std::vector<std::string>{"open 1", "close 1", "open 2"}));
  FocusManager::OnLostFocus(textBox);
  EXPECT_EQ(keyboard->open, 0);
  FocusManager::OnGotFocus(button);
  EXPECT_EQ(keyboard->open, 0);
}

// The second got-focus must release the older scope; with two held, a single lost-focus would
// leave the count at 1.
TEST_F(FocusManagerTest, AMissedLostFocusDoesNotKeepTheKeyboardForever) {
  FocusManager::OnGotFocus(textBox);
  FocusManager::OnGotFocus(textBox);  // its lost-focus never came
  EXPECT_EQ(keyboard->open, 1);
  FocusManager::OnLostFocus(textBox);
  EXPECT_EQ(keyboard->open, 0);
}

TEST_F(FocusManagerTest, ASecondFlyoutReplacesTheScopeWithoutAGap) {
  auto first = std::make_shared<FakePopup>();
  auto second = std::make_shared<FakePopup>();
  FocusManager::OnGotFocus({false, first});
  EXPECT_EQ(keyboard->open, 1);
  FocusManager::OnGotFocus({false, second});
  EXPECT_EQ(keyboard->open, 1);
  EXPECT_EQ(keyboard->gaps, 0);
  EXPECT_EQ(keyboard->log, (std::vector<std::string>{"open 1", "open 2", "close 1"}));

  // The scope now belongs to the second popup, so closing the first one afterwards must not
  // release anything again.
  second->Close();
  EXPECT_EQ(keyboard->open, 0);
  first->Close();  // finds no scope
  EXPECT_EQ(keyboard->open, 0);
  EXPECT_FALSE(FocusManager::HoldsFlyoutScope());
}

TEST_F(FocusManagerTest, ClosedPopupsAndTextFieldsInsideFlyoutsHoldIndependentScopes) {
  // Closed is never raised for this popup, so a scope taken for it would stay and upset the counts
  // below.
  auto closed = std::make_shared<FakePopup>();
  closed->open = false;
  FocusManager::OnGotFocus({false, closed});
  EXPECT_EQ(keyboard->open, 0);

  auto flyout = std::make_shared<FakePopup>();
  FocusManager::OnGotFocus({false, flyout});
  FocusManager::OnGotFocus(textBox);
  EXPECT_EQ(keyboard->open, 2);
  flyout->Close();
  EXPECT_TRUE(FocusManager::HoldsKeyboardCaptureScope());
  FocusManager::OnLostFocus(textBox);
  EXPECT_EQ(keyboard->open, 0);
}

// The manager still tracks the focus and reports a scope as held, but the earlier controller is no
// longer asked for one.
TEST_F(FocusManagerTest, WithoutAControllerScopesHaveNoEffect) {
  FocusManager::SetKeyboardController(nullptr);
  FocusManager::OnGotFocus(textBox);
  EXPECT_TRUE(FocusManager::HoldsKeyboardCaptureScope());
  EXPECT_EQ(keyboard->open, 0);
  FocusManager::OnLostFocus(textBox);
}

}  // namespace
}  // namespace Korvane::App
