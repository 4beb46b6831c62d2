// The drawing export tool over the stand-in's real tool: the options dialog once the bodies are
// picked, its optimal scale, and how the tool ends; the scale cache over a counting tool.

#include <gtest/gtest.h>

#include "AppLogic/Dialogs/ConfirmationDialogViewModel.h"
#include "AppLogic/Dialogs/DrawingExportDialogViewModel.h"
#include "AppLogic/ToolControllers/DrawingExportToolController.h"
#include "ModelCore/MTDrawingSheets.h"
#include "tests/AppLogic/ToolControllers/ModellingToolsTestSupport.h"

namespace Korvane::ToolControllers::Testing {
namespace {

using ModelCore::DrawingOrientation;
using ModelCore::DrawingScale;
using ModelCore::DrawingSheetSize;
using ModelCore::MTToolKind;
using F = ModelCore::ModalToolActionFlags;

// Starts each test on the box with nothing selected, so the tool begins by asking for a body.
class DrawingExportTest : public ModellingToolsTest {
protected:
  void SetUp() override {
    ModellingToolsTest::SetUp();
    Open(Fixture::SinglePart);
    Selection()->Clear();
    Settle();
  }
  // Begins the tool, picks the box and finishes the pick: the options dialog opens.
  std::shared_ptr<Dialogs::DrawingExportDialogViewModel> PickTheBox() {
    Begin({MTToolKind::DrawingExport});
    tool = Main<DrawingExportToolController>();
    EXPECT_TRUE(tool);
    // ASSERT macros need a function returning void, so a missing tool is reported by EXPECT and
    // answered with null; the callers assert on the dialog.
    if (!tool) return nullptr;
    EXPECT_EQ(Hint(*tool), "Tools.DrawingExport.name: Tools.DrawingExport.selectBody");
    Select({Body(state.ids.at(0))});
    // Done ends the picking, not the tool: the dialog comes up after it, and the tool runs on
    // until the dialog is answered.
    New(*tool)->ButtonClicked.Raise(F::Done);
    Settle();
    return dialogs->Take<Dialogs::DrawingExportDialogViewModel>();
  }
  // Asks the dialog's requester for a scale and waits for it. The callback writes to locals by
  // reference, so Settle has to deliver the answer before this returns; the counter also shows
  // that it came exactly once.
  std::optional<DrawingScale> Optimal(Dialogs::DrawingExportDialogViewModel& dialog, DrawingSheetSize size,
                                      DrawingOrientation orientation) {
    std::optional<DrawingScale> answer;
    int answers = 0;
    dialog.OptimalSheetScaleRequester()->GetOptimalSheetScale(size, orientation, [&](std::optional<DrawingScale> scale) {
      answer = scale;
      ++answers;
    });
    Settle();
    EXPECT_EQ(answers, 1);
    return answer;
  }

  // Holds the controller beyond PickTheBox; a second pick replaces it with the new run's tool.
  std::shared_ptr<DrawingExportToolController> tool;
};

TEST_F(DrawingExportTest, ThePickedBodiesOpenTheOptionsOnceWithTheScaleTheirViewsFitAt) {
  auto dialog = PickTheBox();
  ASSERT_TRUE(dialog);
  // A design without a title: the drawing takes the default name.
  EXPECT_EQ(dialog->Title(), "ImportExport.Export.ExportOptions.Drawing.defaultFileName");
  EXPECT_EQ(dialog->SheetSize(), DrawingSheetSize::ISO_A4);
  // The 10 mm box's three views fit an A4 sheet at 8:1, an A0 at 20:1.
  EXPECT_EQ(Optimal(*dialog, DrawingSheetSize::ISO_A4, DrawingOrientation::Landscape), static_cast<DrawingScale>(28));
  EXPECT_EQ(Optimal(*dialog, DrawingSheetSize::ISO_A0, DrawingOrientation::Landscape), static_cast<DrawingScale>(33));

  // The stand-in makes no drawings: the export is refused, told, and the tool ends.
  dialog->Done(dialog->ExportOptions());
  Settle();
  auto alert = dialogs->Take<Dialogs::ConfirmationDialogViewModel>();
  ASSERT_TRUE(alert);
  EXPECT_EQ(alert->Title(), "ErrorMessages.drawingCreationFromInvalidBodies");
  EXPECT_FALSE(Main<DrawingExportToolController>());
}

TEST_F(DrawingExportTest, ACancelledDialogFinishesTheToolAndInvalidBodiesAreToldWithoutAnExport) {
  auto dialog = PickTheBox();
  ASSERT_TRUE(dialog);
  // No options means the dialog was cancelled: the tool ends and no alert follows.
  dialog->Done(std::nullopt);
  Settle();
  EXPECT_TRUE(dialogs->Opened.empty());
  EXPECT_FALSE(Main<DrawingExportToolController>());

  dialog = PickTheBox();
  ASSERT_TRUE(dialog);
  // The flag alone decides the outcome here: the options handed to Done are the dialog's own, yet
  // an alert comes up and the tool ends.
  dialog->SetHasInvalidBodies(true);
  dialog->Done(dialog->ExportOptions());
  Settle();
  EXPECT_TRUE(dialogs->Take<Dialogs::ConfirmationDialogViewModel>());
  EXPECT_FALSE(Main<DrawingExportToolController>());
}

// Answers each scale request with 1:2 (none for ANSI E), counting them.
class CountingDrawingTool : public ModelCore::IMTDrawingExportToolController {
public:
  void AdvanceTool(bool) override {}
  void CancelChangeBodies() override { ++cancels; }
  void GetDefaultOptions(std::function<void(ModelCore::MTDrawingExportOptions)>) override {}
  // Calls back before it returns, so the test below needs no Settle between its requests.
  void GetOptimalSheetScale(DrawingSheetSize size, DrawingOrientation,
                            std::function<void(std::optional<DrawingScale>)> callback) override {
    ++asked;
    callback(size == DrawingSheetSize::ANSI_E ? std::nullopt : std::optional(static_cast<DrawingScale>(1)));
  }
  void StartExportingAdvancedDrawing(ModelCore::MTDrawingExportOptions, std::function<void(bool)>) override {}
  void ReopenDrawing() override {}
  void GetSelectableItemTypes(std::function<void(ModelCore::SelectableItemTypeFlags)>) override {}
  void FinishEditing() override {}
  int asked = 0;
  int cancels = 0;
};

TEST_F(DrawingExportTest, EachSheetsScaleIsAskedOnceAndCancelWhileChangingBodiesStaysWithTheTool) {
  auto native = std::make_shared<CountingDrawingTool>();
  ModelCore::MTDrawingExportOptions changing;
  // Set before the controller is built, because the options are handed over in its constructor.
  changing.IsToolForChangeBodies = true;
  auto controller = std::make_shared<DrawingExportToolController>(native, nullptr, dialogs, commandStore, handler,
                                                                  ModelCore::ToolModality::Modal, changing);
  // Works on the controller before BeginTool, so scales can be asked for without a running tool.
  DrawingExportToolController::OptimalSheetScaleRequester requester(controller);
  std::vector<std::optional<DrawingScale>> answers;
  auto record = [&](std::optional<DrawingScale> scale) { answers.push_back(scale); };
  requester.GetOptimalSheetScale(DrawingSheetSize::ISO_A3, DrawingOrientation::Portrait, record);
  requester.GetOptimalSheetScale(DrawingSheetSize::ISO_A3, DrawingOrientation::Portrait, record);
  requester.GetOptimalSheetScale(DrawingSheetSize::ANSI_E, DrawingOrientation::Portrait, record);
  requester.GetOptimalSheetScale(DrawingSheetSize::ANSI_E, DrawingOrientation::Portrait, record);
  requester.GetOptimalSheetScale(DrawingSheetSize::ISO_A3, DrawingOrientation::Landscape, record);
  // Five requests reach the tool three times: A3 portrait, ANSI E portrait and A3 landscape. Size
  // and orientation together make the key, and the missing scale of ANSI E is remembered like any
  // other answer, so its repeat is not asked again.
  EXPECT_EQ(native->asked, 3);
  ASSERT_EQ(answers.size(), 5u);
  EXPECT_EQ(answers[1], static_cast<DrawingScale>(1));
  EXPECT_EQ(answers[3], std::nullopt);

  // The handler did not start this controller, so the test begins it here and has to end it itself
  // below.
  controller->BeginTool();
  EXPECT_TRUE(controller->IsToolForChangeBodies());
  New(*controller)->ButtonClicked.Raise(F::Cancel);
  // While bodies are being changed, Cancel is passed to the native tool as CancelChangeBodies.
  EXPECT_EQ(native->cancels, 1);
  controller->EndTool();
}

TEST(DrawingSheetsTest, TheOptimalScaleIsTheLargestAtWhichTheBaseViewsFit) {
  using S = ModelCore::MTDrawingSheets;
  // At 8:1 each 10 mm side is drawn 80 mm long, on a sheet of 297 by 210 mm.
  EXPECT_EQ(S::OptimalScale(DrawingSheetSize::ISO_A4, DrawingOrientation::Landscape, {10, 10, 10}),
            static_cast<DrawingScale>(28));  // 8:1
  // At 1:2 the sides 200, 100 and 50 are drawn 100, 50 and 25 mm long; at full size the longest
  // alone would take 200 of the sheet's 297 mm.
  EXPECT_EQ(S::OptimalScale(DrawingSheetSize::ISO_A4, DrawingOrientation::Landscape, {200, 100, 50}),
            static_cast<DrawingScale>(1));  // 1:2
  // Without any extent there is nothing to fit, so the answer is no scale and not the largest one.
  EXPECT_EQ(S::OptimalScale(DrawingSheetSize::ISO_A4, DrawingOrientation::Portrait, {0, 0, 0}), std::nullopt);
  // One side too long for even the smallest scale also gives no scale.
  EXPECT_EQ(S::OptimalScale(DrawingSheetSize::ISO_A4, DrawingOrientation::Portrait, {1e6, 1, 1}), std::nullopt);
  // Landscape puts the longer side first, so A3 is 420 wide and 297 high.
  EXPECT_EQ(S::SheetSize(DrawingSheetSize::ISO_A3, DrawingOrientation::Landscape), (std::array<double, 2>{420, 297}));
}

}  // namespace
}  // namespace Korvane::ToolControllers::Testing
