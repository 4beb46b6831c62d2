/*
 * Plays key presses and releases into the history and compares the caption it would show. Keys are
 * joined in press order, and a released key stays in the caption until a press arrives with
 * nothing held, which starts a new combination.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "AppLogic/Input/KeyPressHistory.h"

namespace Korvane::Input {
namespace {

// "+X" presses X, "-X" releases it; the caption is checked after the whole sequence.
struct KeyCase {
  const char* name;
  std::vector<std::string> steps;
  std::string caption;
};

class KeyPressHistoryTest : public ::testing::TestWithParam<KeyCase> {};

TEST_P(KeyPressHistoryTest, CaptionAfterSequence) {
  KeyPressHistory history;
  for (const auto& step : GetParam().steps) {
    // The first character picks the call and the rest is the key name, so "+" alone presses a key
    // with an empty name.
    if (step[0] == '+') history.OnKeyDown(step.substr(1));
    else history.OnKeyUp(step.substr(1));
  }
  EXPECT_EQ(history.Caption(), GetParam().caption);
}

// With Ctrl still held, releasing C and pressing V extends the caption to "Ctrl + C + V"; had Ctrl
// been released as well, V would stand alone.
INSTANTIATE_TEST_SUITE_P(
    Sequences, KeyPressHistoryTest,
    ::testing::Values(KeyCase{"Nothing", {}, ""},
                      KeyCase{"HeldChordInPressOrder", {"+Ctrl", "+Shift", "+A"}, "Ctrl + Shift + A"},
                      KeyCase{"ReleasedTapStaysShown", {"+A", "-A"}, "A"},
                      KeyCase{"NextPressAfterAllReleasedStartsOver", {"+Ctrl", "+C", "-C", "-Ctrl", "+V"}, "V"},
                      KeyCase{"PressWhileOneHeldExtends", {"+Ctrl", "+C", "-C", "+V"}, "Ctrl + C + V"},
                      KeyCase{"AutoRepeatAddsNothing", {"+A", "+A", "+A"}, "A"},
                      KeyCase{"StrayReleaseIgnored", {"-Shift", "+B"}, "B"},
                      KeyCase{"EmptyNameIgnored", {"+", "+A"}, "A"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(KeyPressHistoryClearTest, ForgetsShownAndHeldKeys) {
  KeyPressHistory history;
  // The result tells whether the caption changed and needs drawing again.
  EXPECT_TRUE(history.OnKeyDown("Ctrl"));
  EXPECT_FALSE(history.OnKeyDown("Ctrl"));  // repeat: no change to draw
  history.Clear();
  EXPECT_EQ(history.Caption(), "");
  EXPECT_FALSE(history.IsAnyKeyHeld());
  EXPECT_TRUE(history.OnKeyDown("A"));  // Ctrl was forgotten, so this starts a new combination
  EXPECT_EQ(history.Caption(), "A");
}

}  // namespace
}  // namespace Korvane::Input
