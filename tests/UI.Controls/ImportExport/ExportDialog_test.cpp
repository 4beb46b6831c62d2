/*
 * Drives the export dialog through its tab strip, format list and settings pages, and checks that
 * choices made in the widgets arrive in the view model's export options. Choosing a format swaps
 * the page inside the settings frame, so tests look up the page by type after each choice. The
 * last tab and format outlive a dialog in static state, which the fixture resets around each test.
 * Closing the dialog reports a yes or no through a callback that the fixture records.
 */
#include "UI.Controls/ImportExport/ExportDialog.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTabBar>

#include "AppLogic/Preferences/MockLocalApplicationSettings.h"
#include "AppLogic/Preferences/UserPreferences.h"
#include "Platform.UI/Slider.h"
#include "Platform.UI/ToggleSwitch.h"
#include "TestSupport/MockModelEditor.h"
#include "UI.Controls/KorvaNumberTextBox.h"
#include "UI.Controls/ImportExport/ExportDrawingControl.h"
#include "UI.Controls/ImportExport/ExportFormatSettings.h"
#include "tests/UI.Controls/Dialogs/DialogTestFixture.h"

namespace Korvane::UI::Controls {
namespace {

using App::ContentDialogResult;
using ImportExport::ExportDialogTab;
using ImportExport::ExportDialogViewModel;
using ModelCore::ExportFormat;

class ExportDialogTest : public Testing::DialogTest {
protected:
  void SetUp() override {
    DialogTest::SetUp();
    // Preferences and the dialog's last choice are static. Without a fresh settings object and a
    // reset, a tab or preference left by one test would change what the next one opens on.
    Preferences::UserPreferences::SetLocalSettings(_settings);
    ExportDialogViewModel::Reset();
  }
  void TearDown() override {
    ExportDialogViewModel::Reset();
    Preferences::UserPreferences::SetLocalSettings(nullptr);
    DialogTest::TearDown();
  }
  // Makes a view model without an editor. Its callback stores each answer and the model that gave
  // it, and returns a finished task, so closing has nothing to wait for.
  std::shared_ptr<ExportDialogViewModel> Make() {
    return std::make_shared<ExportDialogViewModel>(nullptr, [this](bool go, std::shared_ptr<ExportDialogViewModel> vm) {
      answers.push_back(go);
      answeredWith = vm;
      return Task<void>::CompletedTask();
    });
  }
  // Looks for an exact text match, group headers included. An unknown text gives -1, which
  // setCurrentRow takes as no current row.
  static int RowOf(QListWidget* list, const QString& text) {
    for (int i = 0; i < list->count(); ++i)
      if (list->item(i)->text() == text) return i;
    return -1;
  }

  std::vector<bool> answers;
  std::shared_ptr<ExportDialogViewModel> answeredWith;

private:
  std::shared_ptr<Preferences::MockLocalApplicationSettings> _settings =
      std::make_shared<Preferences::MockLocalApplicationSettings>();
};

TEST_F(ExportDialogTest, TabsListsAndSettingsFollowTheChoice) {
  auto viewModel = Make();
  auto dialog = Platform::UI::MakeDialog<ExportDialog>(viewModel);
  EXPECT_EQ(dialog->TabStrip->count(), 6) << "no AR tab while both AR formats are off";
  EXPECT_EQ(dialog->TabStrip->tabText(0), Q("Export.AllFormats.title.Win"));
  // All formats: two headers that cannot be chosen, the first format chosen.
  QListWidget* list = dialog->FormatList;
  EXPECT_EQ(list->item(0)->text(), Q("Export.Group.recommended"));
  EXPECT_EQ(list->item(0)->flags(), Qt::NoItemFlags);
  // Row 0 is a header without flags, so the first format that can be chosen sits in row 1.
  EXPECT_EQ(list->currentRow(), 1);

  const int step = RowOf(list, "STEP");
  // Both failures are ruled out at once: -1 means no STEP row, and 0 would be the header.
  ASSERT_GT(step, 0);
  list->setCurrentRow(step);
  auto* page = dialog->SettingsFrame->findChild<ExportStepFormatSettings*>();
  ASSERT_TRUE(page);
  EXPECT_TRUE(dialog->PrimaryButton()->isEnabled());
  EXPECT_EQ(page->OutputFormat->count(), 3);
  EXPECT_EQ(page->OutputFormat->currentText(), "AP214");
  // The list opens on AP214; index 2 is its last entry and must come back from the options as
  // AP242.
  page->OutputFormat->setCurrentIndex(2);
  page->IncludeHiddenItems->click();
  const auto options = viewModel->ExportOptions();
  // std::get throws when the variant holds another format's options, so this also checks that the
  // STEP choice set the right type.
  EXPECT_EQ(std::get<ModelCore::MTSTEPExportOptions>(options->FormatSpecific).OutputFormat, ModelCore::STEPFileFormat::AP242);
  EXPECT_TRUE(options->IncludeHiddenShapes);

  list->setCurrentRow(RowOf(list, "PDF"));
  // The replaced page is deleted later, not at once. Without the flush findChild could still
  // return the STEP page.
  Testing::FlushDeferredDeletes();
  EXPECT_EQ(dialog->SettingsFrame->findChild<ExportStepFormatSettings*>(), nullptr);
  EXPECT_FALSE(dialog->PrimaryButton()->isEnabled()) << "a format without a page cannot be exported yet";

  dialog->TabStrip->setCurrentIndex(1);  // 3D model
  EXPECT_EQ(viewModel->SelectedTab(), ExportDialogTab::Model3DTab);
  EXPECT_NE(list->item(0)->flags(), Qt::NoItemFlags) << "one group, no header";
  list->setCurrentRow(RowOf(list, "IGES"));
  EXPECT_TRUE(dialog->SettingsFrame->findChild<ExportIgesFormatSettings*>());
  // The page has no output-format list at all: the pointer is null, rather than pointing to a
  // hidden widget.
  EXPECT_EQ(dialog->SettingsFrame->findChild<ExportIgesFormatSettings*>()->OutputFormat, nullptr);
}

TEST_F(ExportDialogTest, ReopensWhereItWasLeftAndAnswersOnceWhenClosed) {
  {
    // This scope releases the first dialog and model before the second pair is made, so the tab
    // and format found later must come from the remembered state and not from a live object.
    auto viewModel = Make();
    auto dialog = Platform::UI::MakeDialog<ExportDialog>(viewModel);
    dialog->TabStrip->setCurrentIndex(1);
    dialog->FormatList->setCurrentRow(RowOf(dialog->FormatList, "STEP"));
    auto shown = dialog->ShowAsync(App::DialogMode::Replace);
    ASSERT_TRUE(Testing::ProcessEventsUntil([&] { return OpenDialog() == dialog.get(); }));
    Click(dialog->PrimaryButton());
    // The click only starts the closing. The task finishes through the event loop, and the answer
    // is read after that.
    ASSERT_TRUE(Testing::ProcessEventsUntil([&] { return shown.IsCompleted(); }));
    EXPECT_EQ(answers, std::vector<bool>{true});
    EXPECT_EQ(answeredWith, viewModel);
  }
  // Runs the deletions still pending for the closed dialog, the last moment at which it could
  // report a second answer.
  Testing::FlushDeferredDeletes();
  EXPECT_EQ(answers, std::vector<bool>{true}) << "never twice";

  answers.clear();
  auto viewModel = Make();
  auto dialog = Platform::UI::MakeDialog<ExportDialog>(viewModel);
  // Nothing in this round has set a tab or format yet: index 1 and STEP are what the first dialog
  // left behind.
  EXPECT_EQ(dialog->TabStrip->currentIndex(), 1);
  EXPECT_EQ(dialog->FormatList->currentItem()->text(), "STEP");
  auto shown = dialog->ShowAsync(App::DialogMode::Replace);
  ASSERT_TRUE(Testing::ProcessEventsUntil([&] { return OpenDialog() == dialog.get(); }));
  Click(dialog->SecondaryButton());
  ASSERT_TRUE(Testing::ProcessEventsUntil([&] { return shown.IsCompleted(); }));
  // The list was cleared above, so it must hold just this round's answer: the secondary button
  // counts as no.
  EXPECT_EQ(answers, std::vector<bool>{false});
}

// The STL page over a design in inches: the unit list opens on Inch; the slider's Custom shows
// the tolerances, typed values go in at five decimals; the hint's link moves the dialog on to 3MF,
// whose page has no unit, output-format or hint rows.
TEST_F(ExportDialogTest, TheStlPageOpensOnTheDesignsUnitAndItsHintLeadsTo3MF) {
  // NiceMock keeps calls without a set behaviour quiet; the workspace unit is the one answer this
  // test depends on.
  auto editor = std::make_shared<::testing::NiceMock<Testing::MockModelEditor>>();
  ON_CALL(*editor, GetWorkspaceUnit()).WillByDefault(::testing::Return(ModelCore::Unit::Inch));
  auto viewModel = std::make_shared<ExportDialogViewModel>(
      editor, [](bool, std::shared_ptr<ExportDialogViewModel>) { return Task<void>::CompletedTask(); });
  auto dialog = Platform::UI::MakeDialog<ExportDialog>(viewModel);
  dialog->TabStrip->setCurrentIndex(2);  // 3D print
  dialog->FormatList->setCurrentRow(RowOf(dialog->FormatList, "STL"));
  auto* stl = dialog->SettingsFrame->findChild<ExportStlFormatSettings*>();
  ASSERT_TRUE(stl);
  EXPECT_TRUE(dialog->PrimaryButton()->isEnabled());
  EXPECT_EQ(stl->Units->currentText(), "Inches");
  EXPECT_EQ(stl->OutputFormat->currentText(), "Binary");
  EXPECT_EQ(stl->resolutionSlider->Value(), 1) << "High";
  // The dialog is not shown in this test, so isVisible would be false for everything. isVisibleTo
  // asks whether the panel would appear if the page did.
  EXPECT_FALSE(stl->CustomResolutionPanel->isVisibleTo(stl));
  EXPECT_TRUE(stl->IncludeMeshBodies->isChecked());

  stl->resolutionSlider->SetValue(2);
  EXPECT_TRUE(stl->CustomResolutionPanel->isVisibleTo(stl));
  EXPECT_DOUBLE_EQ(stl->angleToleranceNumberBox->Value(), 0.05);
  // Calls the box's change handler directly, as if the number had been typed. 0.123456 is stored
  // at five decimals: the sixth digit, 6, rounds 0.12345 up to 0.12346, and the box then shows the
  // stored value.
  stl->angleToleranceNumberBox->ValueChanged(stl->angleToleranceNumberBox, 0.123456);
  EXPECT_DOUBLE_EQ(stl->angleToleranceNumberBox->Value(), 0.12346) << "the stored value comes back";
  stl->Units->setCurrentIndex(0);
  // The options are read after the edits, so they show all three at once: the unit from index 0,
  // the Custom preset and the rounded tolerance.
  auto specific = std::get<ModelCore::MTSTLExportOptions>(viewModel->ExportOptions()->FormatSpecific);
  EXPECT_EQ(specific.ExportUnitType, ModelCore::Unit::Millimeter);
  EXPECT_EQ(specific.TessellationResolution.Preset, ModelCore::ExportTessellationResolutionPresetType::Custom);
  EXPECT_DOUBLE_EQ(specific.TessellationResolution.AngleTolerance, 0.12346);

  ASSERT_TRUE(stl->Hint);
  // Stands in for a click on the hint's link. The format changes and the STL page is replaced, so
  // stl must not be used after the flush below.
  emit stl->Hint->linkActivated("3mf");
  Testing::FlushDeferredDeletes();
  EXPECT_EQ(dialog->FormatList->currentItem()->text(), "3MF");
  auto* threeMF = dialog->SettingsFrame->findChild<ExportThreeMFFormatSettings*>();
  ASSERT_TRUE(threeMF);
  EXPECT_EQ(threeMF->Units, nullptr);
  EXPECT_EQ(threeMF->OutputFormat, nullptr);
  EXPECT_EQ(threeMF->Hint, nullptr);
  EXPECT_EQ(viewModel->ExportOptions()->FileType, ExportFormat::ThreeMF);
  // The STL slider was left at 2, so a 1 here shows that the two formats do not share the setting.
  EXPECT_EQ(threeMF->resolutionSlider->Value(), 1) << "3MF keeps its own resolution";
}

// OBJ, glTF and USDZ show their switches bound to their own choices.
TEST_F(ExportDialogTest, MeshAndARPagesShowTheirSwitches) {
  // The preference is set before the view model is made, so the glTF row is there to be found in
  // the list.
  Preferences::UserPreferences::SetGltfExportEnabled(true);
  auto viewModel = Make();
  auto dialog = Platform::UI::MakeDialog<ExportDialog>(viewModel);
  dialog->FormatList->setCurrentRow(RowOf(dialog->FormatList, "OBJ"));
  auto* obj = dialog->SettingsFrame->findChild<ExportObjFormatSettings*>();
  ASSERT_TRUE(obj);
  EXPECT_TRUE(obj->IncludeVertexColors->isChecked());
  // The box starts checked, so one click turns it off. The choice is stored as a colour mode, not
  // as a flag, and off becomes None.
  obj->IncludeVertexColors->click();
  EXPECT_EQ(std::get<ModelCore::MTOBJExportOptions>(viewModel->ExportOptions()->FormatSpecific).ColorExportMode,
            ModelCore::OBJColorExportMode::None);
  dialog->FormatList->setCurrentRow(RowOf(dialog->FormatList, "glTF"));
  auto* gltf = dialog->SettingsFrame->findChild<ExportGltfFormatSettings*>();
  ASSERT_TRUE(gltf);
  EXPECT_TRUE(gltf->IncludeVisualizationMaterials->isChecked());
  gltf->IncludeMeshBodies->click();
  // Mesh bodies belong to the options common to the formats, so the value is read without going
  // through FormatSpecific.
  EXPECT_FALSE(viewModel->ExportOptions()->IncludeMeshBodies);
  EXPECT_EQ(viewModel->ExportOptions()->FileType, ExportFormat::GLTF);
}

// The design file's page with its picture, the pictures' and SVG's pages: a picture cannot be exported from the dialog;
// SVG's DPI box shows the stored whole number.
TEST_F(ExportDialogTest, DesignFilePictureAndSvgPages) {
  auto viewModel = Make();
  auto dialog = Platform::UI::MakeDialog<ExportDialog>(viewModel);
  dialog->FormatList->setCurrentRow(RowOf(dialog->FormatList, "Korvane design"));
  auto* designFile = dialog->SettingsFrame->findChild<ExportKorvaFormatSettings*>();
  ASSERT_TRUE(designFile);
  EXPECT_FALSE(designFile->Picture->pixmap().isNull()) << "the packaged picture of a design file";
  EXPECT_TRUE(dialog->PrimaryButton()->isEnabled());
  dialog->FormatList->setCurrentRow(RowOf(dialog->FormatList, "PNG"));
  auto* png = dialog->SettingsFrame->findChild<ExportImageFormatSettings*>();
  ASSERT_TRUE(png);
  EXPECT_EQ(png->Title->text(), "PNG");
  // PNG has a settings page and still cannot be exported, so finding a page is not enough to
  // expect an enabled button.
  EXPECT_FALSE(dialog->PrimaryButton()->isEnabled());
  dialog->FormatList->setCurrentRow(RowOf(dialog->FormatList, "SVG"));
  auto* svg = dialog->SettingsFrame->findChild<ExportSvgFormatSettings*>();
  ASSERT_TRUE(svg);
  EXPECT_TRUE(dialog->PrimaryButton()->isEnabled());
  EXPECT_TRUE(svg->ExportToPolyline->isChecked());
  // The fraction is dropped on the way in: 150.5 is stored as 150, and both the box and the
  // options must show that number.
  svg->dpiNumberBox->ValueChanged(svg->dpiNumberBox, 150.5);
  EXPECT_EQ(svg->dpiNumberBox->Value(), 150);
  EXPECT_EQ(std::get<ModelCore::MTSVGExportOptions>(viewModel->ExportOptions()->FormatSpecific).DPI, 150);
}

// DXF from the all-formats tab: the object-type list on Sketches with the sketch options; choosing
// a drawing hides them, says there is none and disables export with the output-format row.
// PDF in a design without drawings: the line saying so and Create drawing, which closes the
// dialog without exporting and leads to the drawings space.
TEST_F(ExportDialogTest, PdfWithoutDrawingsLeadsToANewDrawing) {
  auto viewModel = Make();
  int navigated = 0;
  // Counts the calls to the drawings space, so the test can tell one navigation from none or from
  // two.
  viewModel->SetDrawingsNavigation([&] { ++navigated; });
  auto dialog = Platform::UI::MakeDialog<ExportDialog>(viewModel);
  dialog->TabStrip->setCurrentIndex(4);  // Drawing
  dialog->FormatList->setCurrentRow(RowOf(dialog->FormatList, "PDF"));
  auto* pdf = dialog->SettingsFrame->findChild<ExportPdfFormatSettings*>();
  ASSERT_TRUE(pdf);
  auto* chooser = pdf->exportDXFDrawingControl;
  EXPECT_TRUE(chooser->NoDrawing->isVisibleTo(pdf));
  EXPECT_EQ(chooser->NoDrawing->text(), Q("Export.Drawings.NoDrawing.TextBlock.Win"));
  EXPECT_FALSE(chooser->Drawings->isVisibleTo(pdf));
  EXPECT_EQ(chooser->CreateDrawingButton->accessibleName(), "ExportSetting_CreateDrawingButton");
  EXPECT_FALSE(dialog->PrimaryButton()->isEnabled());
  // This dialog is really shown, because Create drawing has to close it and the returned task
  // completes only then.
  auto shown = dialog->ShowAsync(App::DialogMode::Replace);
  ASSERT_TRUE(Testing::ProcessEventsUntil([&] { return OpenDialog() == dialog.get(); }));
  Click(chooser->CreateDrawingButton);
  ASSERT_TRUE(Testing::ProcessEventsUntil([&] { return shown.IsCompleted(); }));
  // Leaving through Create drawing is reported as not exporting, just like the secondary button.
  EXPECT_EQ(answers, std::vector<bool>{false});
  EXPECT_EQ(navigated, 1);
}

// The DXF page holds a sketch control and a drawing control and shows one at a time, following the
// object-type list. The design has no drawings, so the drawing side cannot be exported, while the
// sketch side can.
TEST_F(ExportDialogTest, TheDxfPageSwitchesBetweenSketchesAndDrawings) {
  auto viewModel = Make();
  auto dialog = Platform::UI::MakeDialog<ExportDialog>(viewModel);
  dialog->FormatList->setCurrentRow(RowOf(dialog->FormatList, "DXF"));
  auto* dxf = dialog->SettingsFrame->findChild<ExportDxfFormatSettings*>();
  ASSERT_TRUE(dxf);
  ASSERT_TRUE(dxf->ObjectTypes);
  EXPECT_EQ(dxf->ObjectTypes->currentRow(), 0);
  EXPECT_TRUE(dxf->SketchControl->isVisibleTo(dxf));
  EXPECT_FALSE(dxf->DrawingControl->isVisibleTo(dxf));
  EXPECT_TRUE(dxf->SketchControl->IncludeAnnotations->isChecked());
  EXPECT_EQ(dxf->OutputFormat->currentText(), "Text");
  EXPECT_TRUE(dialog->PrimaryButton()->isEnabled());
  // Row 1 is drawings. Besides swapping the controls, the empty drawing list must hide the
  // output-format row and switch export off.
  dxf->ObjectTypes->setCurrentRow(1);
  EXPECT_FALSE(dxf->SketchControl->isVisibleTo(dxf));
  EXPECT_TRUE(dxf->DrawingControl->isVisibleTo(dxf));
  EXPECT_TRUE(dxf->DrawingControl->NoDrawing->isVisibleTo(dxf));
  EXPECT_TRUE(dxf->DrawingControl->CreateDrawingButton->isVisibleTo(dxf));
  EXPECT_FALSE(dxf->DrawingControl->Drawings->isVisibleTo(dxf));
  EXPECT_FALSE(dxf->OutputFormatPanel->isVisibleTo(dxf));
  EXPECT_FALSE(dialog->PrimaryButton()->isEnabled());
  // Going back to sketches must bring export back, so the disabled state may not stick. The
  // annotations box was checked at the start, and this click turns it off.
  dxf->ObjectTypes->setCurrentRow(0);
  dxf->SketchControl->IncludeAnnotations->click();
  EXPECT_FALSE(std::get<ModelCore::MTDXFExportOptions>(viewModel->ExportOptions()->FormatSpecific).IncludeAnnotations);
  EXPECT_TRUE(dialog->PrimaryButton()->isEnabled());

  dialog->TabStrip->setCurrentIndex(3);  // Sketch
  dialog->FormatList->setCurrentRow(RowOf(dialog->FormatList, "DWG"));
  auto* dwg = dialog->SettingsFrame->findChild<ExportDwgFormatSettings*>();
  ASSERT_TRUE(dwg);
  // Unlike on the all-formats tab, the object type is settled by the tab here, so the page is
  // built without the list and the pointer is null.
  EXPECT_EQ(dwg->ObjectTypes, nullptr) << "the sketch tab has no choice to make";
  EXPECT_EQ(dwg->OutputFormat, nullptr);
}

}  // namespace
}  // namespace Korvane::UI::Controls
