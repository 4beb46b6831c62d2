/*
 * Runs the drawing and image import tools to their end and checks the result each hands to its
 * callback. The drawing test raises the phases by hand and answers the units dialog; the image
 * test works on an opened design and reads the pictures back afterwards. Both go through a table
 * of rows on one fixture, so a row has to end its tool before the next begins. Results are
 * gathered in a list and not in a single value, so a second report would show.
 */
#include "AppLogic/ToolControllers/ImportToolControllers.h"

#include <gtest/gtest.h>

#include "AppLogic/Dialogs/UnitSelectionDialogViewModel.h"
#include "CadReading/XcafReaders.h"
#include "ModelCore/MTImportTools.h"
#include "Platform/AppModel/CryptographicBuffer.h"
#include "tests/AppLogic/ToolControllers/ModellingToolsTestSupport.h"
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
  // Imported followed by Done gives Success, a dialog answered with no unit gives Cancel, and both
  // ImportFailed and a close while still Importing give Fail. The first row raises UnitSelection
  // twice to show that the repeated phase opens no second dialog.
  for (const auto& row : {
           Row{"done", {Phase::Started, Phase::UnitSelection, Phase::UnitSelection, Phase::Importing, Phase::Imported},
               ModelCore::Unit::Inch, F::Done, ImportResult::Success},
           Row{"units cancelled", {Phase::UnitSelection}, std::nullopt, F::None, ImportResult::Cancel},
           Row{"failure", {Phase::UnitSelection, Phase::ImportFailed}, ModelCore::Unit::Meter, F::None, ImportResult::Fail},
           Row{"no decision", {Phase::UnitSelection, Phase::Importing}, ModelCore::Unit::Meter, F::None, ImportResult::Fail},
       }) {
    std::vector<ImportResult> results;
    editor->Tools->Calls.clear();
    // The callback holds results by reference, so the tool must have ended before the row's list
    // goes out of scope.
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
    // The second close finds the tool already ended and must not report again.
    handler->CloseTools();
    EXPECT_EQ(results, std::vector<ImportResult>{row.expected}) << row.name;
  }
}

// The PNG signature and header of a 2 × 3 picture: all the stand-in reads of it.
std::string PngOfTwoByThree() {
  std::vector<std::uint8_t> png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n', 0, 0, 0, 13, 'I', 'H', 'D', 'R',
                                   0, 0, 0, 2, 0, 0, 0, 3, 8, 6, 0, 0, 0, 0, 0, 0, 0};
  return Platform::AppModel::CryptographicBuffer::EncodeToBase64String(png);
}

// A picture placed over the stand-in's real image tool: the hint, the opacity in the new menu's
// options or, with the classic menu, as a floating panel gone at the end, and the outcome the
// confirm menu decides; Done keeps the picture at the opacity let go at.
TEST_F(ModellingToolsTest, AnImagesOpacityIsSetInTheMenuOrItsPanelAndDoneKeepsIt) {
  Open(Fixture::SinglePart);
  struct Row {
    const char* name;
    bool newSideMenu;
    F button;
    ImportResult expected;
    std::vector<double> alphas;  // the design's pictures after this row
  };
  // The rows share one design, so its pictures add up: one after the first Done, still one after
  // the cancel, two after the last Done.
  for (const auto& row : {
           Row{"new menu, done", true, F::Done, ImportResult::Success, {0.3}},
           Row{"classic menu, cancelled", false, F::Cancel, ImportResult::Cancel, {0.3}},
           Row{"classic menu, done", false, F::Done, ImportResult::Success, {0.3, 0.3}},
       }) {
    Preferences::UserPreferences::SetNewSideMenuEnabled(row.newSideMenu);
    std::vector<ImportResult> results;
    handler->ChangeToImageTool([&](ImportResult result, auto) { results.push_back(result); }, PngOfTwoByThree(), 2, 3);
    Settle();
    auto tool = Main<ImageToolController>();
    ASSERT_TRUE(tool) << row.name;
    // Kept for the whole row, because the panel is looked up by this same object once the tool has
    // gone.
    auto slider = tool->OpacitySliderVM();
    EXPECT_EQ(Hint(*tool), "Tools.Image.editImage: Tools.Image.resizeImage") << row.name;
    EXPECT_EQ(New(*tool)->OptionsLabel(), "Overlay.Items.Images.opacity") << row.name;
    EXPECT_EQ(New(*tool)->CreateOptionsFlyout()(), slider) << row.name;
    EXPECT_EQ(New(*tool)->AvailableActions(), F::Done | F::SelectMode | F::Cancel) << row.name;
    EXPECT_EQ(Classic(*tool)->AvailableActions(), F::Done | F::SelectMode | F::Cancel) << row.name;
    EXPECT_EQ(panels->IsShown(slider), !row.newSideMenu) << row.name;

    // The slider counts in percent and its fraction is dropped: 30.7 becomes 30 and is stored as
    // 0.3, where rounding would have given 0.31.
    slider->SetSliderValue(30.7);
    slider->OnManipulationComplete();
    if (row.newSideMenu)
      New(*tool)->ButtonClicked.Raise(row.button);
    else
      Classic(*tool)->PerformAction(row.button);
    Settle();
    EXPECT_EQ(results, std::vector<ImportResult>{row.expected}) << row.name;
    EXPECT_FALSE(panels->IsShown(slider)) << row.name;
    EXPECT_FALSE(Main<ImageToolController>()) << row.name;
    // The document is read afresh after Settle, so the check covers what was stored and not what
    // the tool last displayed.
    const auto read = ModelCore::MTDesignDocument::Read(File(), nullptr);
    ASSERT_EQ(read.status, ModelCore::DesignReadStatus::Done) << row.name;
    EXPECT_EQ(ModelCore::MTDesignPictures::Alphas(read.document), row.alphas) << row.name;
    CadReading::CloseDocument(read.document);
  }
}

}  // namespace
}  // namespace Korvane::ToolControllers::Testing
