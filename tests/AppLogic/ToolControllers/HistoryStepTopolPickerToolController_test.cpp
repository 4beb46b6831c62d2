/*
 * Drives a picker tool from both ends, a counting fake native tool below and the confirm menu
 * above, to show that finishing is decided by the native state and not by the button. The handler
 * builds the controller around the fake, the test raises native states by hand, and the editor's
 * recorded tool calls tell what got through.
 */
#include "AppLogic/ToolControllers/HistoryStepTopolPickerToolController.h"

#include <gtest/gtest.h>

#include "tests/AppLogic/ToolControllers/ToolControllersTestSupport.h"

namespace Korvane::ToolControllers::Testing {
namespace {

using F = ModelCore::ModalToolActionFlags;

class FakePicker : public ModelCore::IMTHistoryStepTopolPickerToolController {
public:
  void GetSelectableItemTypes(std::function<void(ModelCore::SelectableItemTypeFlags)>) override {}
  void FinishEditing() override {}
  void AdvanceTool() override { ++Advanced; }
  int Advanced = 0;
};

TEST_F(ToolHandlerTest, ThePickersDoneOnlyAdvancesAndItsFinishingStateFinishesTheTool) {
  auto native = std::make_shared<FakePicker>();
  handler->DidBeginHistoryStepTopolPickerTool(native);
  auto tool = handler->MainToolController();
  ASSERT_EQ(tool->ToolType(), ToolType::HistoryStepTopolPicker);
  auto menu = std::dynamic_pointer_cast<Overlay::SideMenus::ConfirmMenuViewModel>(tool->PrimarySideMenuViewModel());
  ASSERT_TRUE(menu);

  native->StateChanged.Raise({false}, F::Done | F::Cancel);
  EXPECT_EQ(menu->AvailableActions(), F::Done | F::Cancel);
  menu->ReturnPressed();
  EXPECT_EQ(native->Advanced, 1);
  EXPECT_TRUE(editor->Tools->Calls.empty());

  // The state's true brings Finish with no button pressed. Its None actions are not taken over, so
  // the menu keeps Done and Cancel.
  native->StateChanged.Raise({true}, F::None);
  EXPECT_EQ(menu->AvailableActions(), F::Done | F::Cancel);
  EXPECT_EQ(editor->Tools->Calls, (std::vector<std::string>{"Finish"}));
  menu->EscapePressed();
  EXPECT_EQ(editor->Tools->Calls, (std::vector<std::string>{"Finish", "Dismiss"}));
  EXPECT_EQ(tool->InstructionBubble(), nullptr);
}

}  // namespace
}  // namespace Korvane::ToolControllers::Testing
