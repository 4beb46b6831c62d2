/*
 * Checks how a command context is built from optional arguments. Position, part and origin are
 * passed through even when empty, a missing text becomes an empty string, and a missing input type
 * is filled from the shared input detector. That detector remembers the last pointer kind, mouse
 * or pencil, across calls, so the fixture resets it around each test.
 */
#include <gtest/gtest.h>

#include "AppLogic/Input/CommandContextHelper.h"
#include "AppLogic/Input/KeyboardAndPointerInputDetector.h"
#include "TestSupport/TemporaryHome.h"

namespace Korvane::Input {
namespace {

using ModelCore::CommandOpenFrom;
using ModelCore::InputType;
using Platform::AppModel::Point;

class CommandContextHelperTest : public ::testing::Test {
protected:
  // The detector is a process-wide instance; without a reset on both sides, a pointer kind
  // reported in one test would become the default in the next.
  void SetUp() override { Input::KeyboardAndPointerInputDetector::ResetForTesting(); }
  void TearDown() override { Input::KeyboardAndPointerInputDetector::ResetForTesting(); }
  Testing::TemporaryHome _home{"korvane-command-context"};
};

TEST_F(CommandContextHelperTest, FillsTheDefaultsAndCopiesTheRest) {
  struct Row {
    const char* name;
    std::optional<Point> clickPos;
    std::optional<ModelCore::MTBodyPartID> part;
    std::optional<CommandOpenFrom> from;
    std::optional<InputType> input;
    std::optional<std::string> text;
    std::optional<InputType> expectedInput;  // none: the last pointer kind
    std::string expectedText;
  };
  // An explicit Keyboard must survive as given, although the detector would never supply it as a
  // default.
  const Row rows[] = {
      {"all given", Point{1, 2}, ModelCore::MTBodyPartID{7, 3}, CommandOpenFrom::ContextMenu, InputType::Touch, "ab",
       InputType::Touch, "ab"},
      {"nothing given", std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt, ""},
      {"keyboard given stays keyboard", Point{0, 0}, std::nullopt, CommandOpenFrom::Shortcut, InputType::Keyboard, "",
       InputType::Keyboard, ""},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    auto context = CommandContextHelper::CreateContext(row.clickPos, row.part, row.from, row.input, row.text);
    EXPECT_EQ(context.ClickPos, row.clickPos);  // an empty position stays empty, not (0, 0)
    EXPECT_EQ(context.PickedPart, row.part);
    EXPECT_EQ(context.OpenFrom, row.from);
    // The fallback is read from the detector rather than written as a constant, so the row holds
    // whatever pointer kind a fresh detector starts with.
    EXPECT_EQ(context.LastUsedInputType,
              row.expectedInput.value_or(Input::KeyboardAndPointerInputDetector::Instance().LastUsedPointerType()));
    EXPECT_EQ(context.CommandSearchInitialText, row.expectedText);
  }
}

TEST_F(CommandContextHelperTest, TouchAndKeysDoNotChangeTheLastPointerKind) {
  auto& detector = Input::KeyboardAndPointerInputDetector::Instance();
  // Touch and Keyboard arrive after Pencil, yet the default stays Pencil until Mouse replaces it.
  detector.OnUIInputReceived(InputType::Pencil);
  detector.OnUIInputReceived(InputType::Touch);
  detector.OnUIInputReceived(InputType::Keyboard);
  EXPECT_EQ(CommandContextHelper::CreateContext({}, {}, {}, {}, {}).LastUsedInputType, InputType::Pencil);
  detector.OnUIInputReceived(InputType::Mouse);
  EXPECT_EQ(CommandContextHelper::CreateContext({}, {}, {}, {}, {}).LastUsedInputType, InputType::Mouse);
}

}  // namespace
}  // namespace Korvane::Input
