/*
 * Checks how a tool controller builds its instruction bubble and when it announces a change. The
 * hint's title, the command's shortcut and the kind of input in use are combined into the bubble,
 * and a counter on UIConfigurationChanged shows how often the interface was told. The tests drive
 * a logging tool installed as the handler's main tool, change the input or the shortcuts from
 * outside, and read the bubble again. Ending the tool must remove the bubble once and stop it
 * following either source.
 */
#include "AppLogic/ToolControllers/ToolControllerBase.h"

#include <gtest/gtest.h>

#include "tests/AppLogic/ToolControllers/ToolControllersTestSupport.h"

namespace Korvane::ToolControllers::Testing {
namespace {

using ModelCore::CommandType;
using ModelCore::InputType;

class ToolControllerBaseTest : public ToolHandlerTest {
protected:
  void SetUp() override {
    ToolHandlerTest::SetUp();
    commandStore->Shortcuts[CommandType::CommandType_ToolExtrude] = "E";
    tool = Tool("extrude");
    // Subscribed before the tool is installed, so a count of 0 later also covers the installation.
    _sub = tool->UIConfigurationChanged.Subscribe([this] { ++uiChanged; });
    handler->SetMainToolForTesting(tool);
  }
  static void Use(InputType input) { Input::KeyboardAndPointerInputDetector::Instance().OnUIInputReceived(input); }
  // "(none)" tells a missing bubble from one whose title is empty.
  std::string Title() const { return tool->InstructionBubble() ? tool->InstructionBubble()->Title() : "(none)"; }

  std::shared_ptr<LoggingTool> tool;
  int uiChanged = 0;

private:
  Subscription _sub;
};

TEST_F(ToolControllerBaseTest, TheTitleCarriesTheShortcutWhileAMouseIsInUseAndFollowsShortcutChanges) {
  Use(InputType::Mouse);
  tool->AddToolHint(CommandType::CommandType_ToolExtrude, ToolHint("Extrude", {"a", "b"}), 0);
  EXPECT_EQ(Title(), "Extrude (E)");
  Use(InputType::Pencil);
  EXPECT_EQ(Title(), "Extrude");
  Use(InputType::Touch);  // leaves the pointer kind
  EXPECT_EQ(Title(), "Extrude");
  Use(InputType::Mouse);
  // Changing the map tells nobody. The title is rebuilt when ShortcutsChanged is raised on the
  // next line.
  commandStore->Shortcuts[CommandType::CommandType_ToolExtrude] = "Shift+E";
  commandStore->ShortcutsChanged.Raise();
  EXPECT_EQ(Title(), "Extrude (Shift+E)");

  // Ended, the controller follows nothing and takes its bubble down once.
  int before = uiChanged;
  handler->DidEndMainTool();
  // The one extra change is the bubble going away. The count must stay there when the input and
  // the shortcuts change afterwards.
  EXPECT_EQ(uiChanged, before + 1);
  Use(InputType::Pencil);
  commandStore->ShortcutsChanged.Raise();
  EXPECT_EQ(Title(), "(none)");
  EXPECT_EQ(uiChanged, before + 1);
  // The tool has already ended through the handler. Ending it again must not run OnEndTool a
  // second time.
  tool->EndTool();
  EXPECT_EQ(std::count(log.begin(), log.end(), "extrude end"), 1);
}

TEST_F(ToolControllerBaseTest, AHintShowsTheLinesAtItsIndicesAndTheSameHintTwiceChangesNothing) {
  // With a pencil in use the titles carry no shortcut, so "Measure" below is the complete title.
  Use(InputType::Pencil);
  // A null key is dropped: the later lines move up by one.
  ToolHint hint("Extrude", {"first", nullptr, "second", "third"});
  ASSERT_EQ(hint.Instructions().size(), 3u);
  // Without the null the lines are first, second, third at 0, 1 and 2. They are shown in the order
  // the indices are given, so {2, 0} puts "third" above "first".
  tool->AddToolHint(CommandType::CommandType_ToolExtrude, hint, {2, 0});
  EXPECT_EQ(tool->InstructionBubble()->Description(), "third\nfirst");
  tool->AddToolHint(CommandType::CommandType_ToolExtrude, hint, {2, 0});
  EXPECT_EQ(uiChanged, 1);

  // A hint without lines is still accepted at index 0 and gives a bubble with a title only.
  tool->AddToolHint(CommandType::CommandType_ToolExtrude, ToolHint("Measure", {}), 0);
  EXPECT_EQ(tool->InstructionBubble()->Description(), std::nullopt);
  EXPECT_EQ(uiChanged, 2);

  // An index the hint has no line for leaves the bubble as it was.
  tool->AddToolHint(CommandType::CommandType_ToolExtrude, hint, 3);
  // The title would read "Extrude" had the refused hint replaced the bubble.
  EXPECT_EQ(Title(), "Measure");
  EXPECT_EQ(uiChanged, 2);
}

TEST_F(ToolControllerBaseTest, EndingWithoutABubbleRaisesNothing) {
  handler->DidEndMainTool();
  EXPECT_EQ(uiChanged, 0);
}

}  // namespace
}  // namespace Korvane::ToolControllers::Testing
