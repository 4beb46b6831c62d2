#include "AppLogic/ToolControllers/ImportToolControllers.h"

#include <gtest/gtest.h>

#include "AppLogic/Dialogs/UnitSelectionDialogViewModel.h"
#include "tests/AppLogic/ToolControllers/ToolControllersTestSupport.h"

namespace Korvane::ToolControllers::Testing {
namespace {

using Foundation::ImportResult;
using F = ModelCore::ModalToolActionFlags;
using Phase = ModelCore::DrawingImportToolPhase;

// One drawing import, driven by its native states, its units dialog and its confirm menu.
TEST_F(ToolHandlerTest, ADrawingImportReportsItsOutcomeOnceWhenItEnds) {
  struct Row {
    const char* name;
    std::vector<Phase> phases;
    std::optional<ModelCore::Unit> unit;  // the units dialog's answer, when it opens
    F button;                             // pressed last (None: none)
    ImportResult expected;
  };
  for (const auto& row : {
           Row{"done", {Phase::Started, Phase::UnitSelection, Phase::UnitSelection, Phase::Importing, Phase::Imported},
               ModelCore::Unit::Inch, F::Done, ImportResult::Success},
           Row{"units cancelled", {Phase::UnitSelection}, std::nullopt, F::None, ImportResult::Cancel},
           Row{"failure", {Phase::UnitSelection, Phase::ImportFailed}, ModelCore::Unit::Meter, F::None, ImportResult::Fail},
           Row{"no decision", {Phase::UnitSelection, Phase::Importing}, ModelCore::Unit::Meter, F::None, ImportResult::Fail},
       }) {
    std::vector<ImportResult> results;
    editor->Tools->Calls.clear();
    handler->ChangeToDrawingImportTool("copy.dxf", "plan.dxf", [&](ImportResult result, auto) { results.push_back(result); });
    auto tool = editor->Tools->Drawing;
    auto menu = std::dynamic_pointer_cast<Overlay::SideMenus::ConfirmMenuViewModel>(
        handler->MainToolController()->PrimarySideMenuViewModel());
    ASSERT_TRUE(menu) << row.name;
    int unitDialogs = 0;
    for (auto phase : row.phases) {
      tool->StateChanged.Raise({phase}, F::Done | F::Cancel);
      if (auto units = dialogs->Take<Dialogs::UnitSelectionDialogViewModel>()) {
        ++unitDialogs;
        units->Callback()(row.unit);
      }
    }
    EXPECT_EQ(unitDialogs, 1) << row.name;
    EXPECT_EQ(menu->AvailableActions(), F::Done | F::Cancel) << row.name;
    if (row.button != F::None) menu->PerformAction(row.button);
    handler->CloseTools();
    handler->CloseTools();
    EXPECT_EQ(results, std::vector<ImportResult>{row.expected}) << row.name;
  }
}

}  // namespace
}  // namespace Korvane::ToolControllers::Testing
