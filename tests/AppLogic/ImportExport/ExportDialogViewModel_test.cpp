#include "AppLogic/ImportExport/ExportDialogViewModel.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "AppLogic/ImportExport/ExportAutodeskFormatSettingsViewModels.h"
#include "AppLogic/ImportExport/ExportCADFormatSettingsViewModels.h"
#include "AppLogic/ImportExport/ExportMeshFormatSettingsViewModels.h"
#include "AppLogic/ImportExport/ExportSketchAndImageFormatSettingsViewModels.h"
#include "AppLogic/Preferences/MockLocalApplicationSettings.h"
#include "AppLogic/Preferences/UserPreferences.h"
#include "ModelCore/Localization.h"
#include "TestSupport/MockModelEditor.h"
#include "TestSupport/PropertyLog.h"

namespace Korvane::ImportExport {
namespace {

using ModelCore::ExportFormat;

// GoogleTest builds a new fixture object for every test, so the mock settings start fresh each
// time. The static state behind the dialog, localisation and preferences does not, which is why it
// is cleared by hand here.
class ExportDialogViewModelTest : public ::testing::Test {
protected:
  // The assets variable is set before the strings are loaded, and the settings are installed
  // before the dialog is reset, so each step finds in place what was set up ahead of it.
  void SetUp() override {
    setenv("KORVANE_ASSETS", KORVANE_SOURCE_ASSETS_DIR, 1);
    ModelCore::Localization::Reset();
    ModelCore::Localization::LoadLocalizedStrings(ModelCore::LocalizationAdminOption::None);
    Preferences::UserPreferences::SetLocalSettings(_settings);
    ExportDialogViewModel::Reset();
  }
  // Undoes SetUp in roughly the reverse order. The settings pointer is cleared so that the static
  // preferences no longer hold this test's mock once the fixture is gone.
  void TearDown() override {
    ExportDialogViewModel::Reset();
    Preferences::UserPreferences::SetLocalSettings(nullptr);
    ModelCore::Localization::Reset();
    unsetenv("KORVANE_ASSETS");
  }
  // Builds a dialog with no editor and an export callback that finishes at once. With a null
  // editor there are no design formats to read, so tests that need a design's unit build their own
  // dialog around a mock editor or set the unit on the page.
  static std::shared_ptr<ExportDialogViewModel> Make() {
    return std::make_shared<ExportDialogViewModel>(nullptr, [](bool, std::shared_ptr<ExportDialogViewModel>) {
      return Task<void>::CompletedTask();
    });
  }
  // Searches the groups of one tab for a format and returns the shared info object the dialog
  // expects in SetSelectedFormat. The result is null when that tab does not list the format, so
  // the tab passed here must really offer it.
  static std::shared_ptr<ExportFormatInfo> FormatIn(ExportDialogTab tab, ExportFormat format) {
    for (const auto& group : ExportDialogViewModel::GetExportDialogTabGroups(tab))
      for (const auto& info : group.ExportFormats)
        if (info->Format() == format) return info;
    return nullptr;
  }

private:
  std::shared_ptr<Preferences::MockLocalApplicationSettings> _settings =
      std::make_shared<Preferences::MockLocalApplicationSettings>();
};

// The dialog is built after the two preferences are set in each pass, so its menu reflects them.
// Either preference alone takes the menu from 6 entries to 7; the table has no row with both on.
TEST_F(ExportDialogViewModelTest, TabsAndGroupsFollowTheARPreferences) {
  struct Case {
    const char* name;
    bool gltf, usdz;
    std::size_t tabs;
    bool gltfListed, usdzListed;
  };
  const Case cases[] = {
      {"both off", false, false, 6, false, false},
      {"glTF on", true, false, 7, true, false},
      {"USDZ on", false, true, 7, false, true},
  };
  for (const Case& c : cases) {
    Preferences::UserPreferences::SetGltfExportEnabled(c.gltf);
    Preferences::UserPreferences::SetUsdzExportEnabled(c.usdz);
    auto viewModel = Make();
    EXPECT_EQ(viewModel->ExportDialogMenuItems().size(), c.tabs) << c.name;
    bool gltf = false, usdz = false;
    // Walks the tabs by enum value from 0 up to and including ImageTab, so a tab placed after
    // ImageTab would not be searched. The flags gather over the whole walk: a format counts as
    // listed if it turns up in at least one tab.
    for (int tab = 0; tab <= static_cast<int>(ExportDialogTab::ImageTab); ++tab)
      for (const auto& group : ExportDialogViewModel::GetExportDialogTabGroups(static_cast<ExportDialogTab>(tab)))
        for (const auto& info : group.ExportFormats) {
          gltf |= info->Format() == ExportFormat::GLTF;
          usdz |= info->Format() == ExportFormat::USDZ;
        }
    EXPECT_EQ(gltf, c.gltfListed) << c.name;
    EXPECT_EQ(usdz, c.usdzListed) << c.name;
  }
  // The preferences of the last row, with USDZ on, are still in force for the checks from here on.
  const auto all = ExportDialogViewModel::GetExportDialogTabGroups(ExportDialogTab::AllFormatsTab);
  ASSERT_EQ(all.size(), 2u);
  EXPECT_EQ(all[0].ExportFormatGroup, ModelCore::MTExport::GetLocalizedExportFormatGroup(ModelCore::ExportFormatGroup::AllFormats_Recommended));
  EXPECT_FALSE(all[1].ExportFormatGroup.empty());
  // A tab with a single group gets an empty header, while the all-formats tab has two groups, both
  // with a heading.
  const auto model = ExportDialogViewModel::GetExportDialogTabGroups(ExportDialogTab::Model3DTab);
  ASSERT_EQ(model.size(), 1u);
  EXPECT_EQ(model[0].ExportFormatGroup, "") << "one group, no header";
  EXPECT_EQ(Make()->ExportDialogMenuItems()[1].Name(), ModelCore::Localization::LocalizedString("Export.3DModel.title"));
}

// Tab and format are remembered for the next dialog; Reset forgets them with every format's choices.
TEST_F(ExportDialogViewModelTest, ChoicesOutliveTheDialogUntilReset) {
  auto first = Make();
  // The log is attached to the dialog before anything changes, so the list compared further down
  // is the full sequence of announcements and not just its tail.
  Testing::PropertyLog log(*first);
  first->SetSelectedTab(ExportDialogTab::Model3DTab);
  first->SetSelectedFormat(FormatIn(ExportDialogTab::Model3DTab, ExportFormat::STEP));
  auto step = std::dynamic_pointer_cast<ExportSTEPFormatSettingsViewModel>(first->SelectedFormatViewModel());
  ASSERT_TRUE(step);
  // AP242 and the hidden items switch are both moved off their defaults, AP214 and false, so that
  // remembering them can be told apart from starting anew.
  step->SetSelectedOutputFormat({ModelCore::STEPFileFormat::AP242});
  step->GetExport3DModelViewModel()->SetIncludeHiddenItems(true);
  // Choosing a format announces two properties, the info and the page built for it. The STEP
  // page's own changes are missing from the list because they are made on other objects than the
  // one watched.
  EXPECT_EQ(log.names, (std::vector<std::string>{"SelectedTab", "SelectedFormatInfo", "SelectedFormatViewModel"}));

  // Made while the first dialog is still alive, which shows that the choices are shared state and
  // not something saved when a dialog closes.
  auto second = Make();
  EXPECT_EQ(second->SelectedTab(), ExportDialogTab::Model3DTab);
  ASSERT_TRUE(second->SelectedFormatInfo());
  EXPECT_EQ(second->SelectedFormatInfo()->Format(), ExportFormat::STEP);
  // The remembered info is passed back through SetSelectedFormat before the options are read, and
  // the STEP page obtained this way carries the choices made in the first dialog.
  second->SetSelectedFormat(second->SelectedFormatInfo());
  const auto options = second->ExportOptions();
  ASSERT_TRUE(options);
  EXPECT_EQ(options->FileType, ExportFormat::STEP);
  EXPECT_TRUE(options->IncludeHiddenShapes);
  EXPECT_EQ(std::get<ModelCore::MTSTEPExportOptions>(options->FormatSpecific).OutputFormat, ModelCore::STEPFileFormat::AP242);

  // Each format keeps its own switches.
  second->SetSelectedFormat(FormatIn(ExportDialogTab::Model3DTab, ExportFormat::IGES));
  EXPECT_FALSE(second->ExportOptions()->IncludeHiddenShapes);
  EXPECT_FALSE(second->IsDrawingExportSelected());

  // After Reset the dialog is back on the all-formats tab with no format chosen, and a STEP page
  // chosen anew gives AP214 where AP242 had been set.
  ExportDialogViewModel::Reset();
  auto third = Make();
  EXPECT_EQ(third->SelectedTab(), ExportDialogTab::AllFormatsTab);
  EXPECT_EQ(third->SelectedFormatInfo(), nullptr);
  third->SetSelectedFormat(FormatIn(ExportDialogTab::Model3DTab, ExportFormat::STEP));
  EXPECT_FALSE(third->ExportOptions()->IncludeHiddenShapes);
  EXPECT_EQ(std::get<ModelCore::MTSTEPExportOptions>(third->ExportOptions()->FormatSpecific).OutputFormat,
            ModelCore::STEPFileFormat::AP214);
}

// A format without a page yet leaves no settings: Export stays off.
// The design's formats are read once, as the dialog opens, and given to the drawing exports in
// their own forms; a value outside the known ones gives none.
TEST_F(ExportDialogViewModelTest, TheDesignsUnitAndNumberFormatsAreReadOnceAndConverted) {
  using ModelCore::DegreeFormatType;
  using ModelCore::DrawingDegreeFormat;
  using ModelCore::DrawingImperialLengthFormat;
  using ModelCore::ImperialFormatType;
  // A strict mock fails the test on any call that is not expected, and WillOnce allows a single
  // call of each getter. Together they prove that the dialog reads the three formats once and
  // afterwards answers from its own copy.
  auto editor = std::make_shared<::testing::StrictMock<Testing::MockModelEditor>>();
  EXPECT_CALL(*editor, GetDegreeFormat()).WillOnce(::testing::Return(DegreeFormatType::Fractional));
  EXPECT_CALL(*editor, GetImperialFormat()).WillOnce(::testing::Return(ImperialFormatType::Architectural));
  EXPECT_CALL(*editor, GetWorkspaceUnit()).WillOnce(::testing::Return(ModelCore::Unit::Inch));
  // The export callback may be null here because nothing in this test starts an export.
  ExportDialogViewModel viewModel(editor, nullptr);
  const FormatPreferences& read = viewModel.CurrentFormatPreferences();
  EXPECT_EQ(read.CurrentUnit, ModelCore::Unit::Inch);
  EXPECT_EQ(read.GetDrawingImperialLengthFormat(), DrawingImperialLengthFormat::Architectural);
  EXPECT_EQ(read.GetDrawingDegreeFormat(), DrawingDegreeFormat::Fractional);

  // Raw integers are cast to the enum so that values with no enumerator can be tried as well: 0, 1
  // and 2 map to a drawing format, while 3 and -1 fall outside and give an empty optional.
  const std::pair<int, std::optional<DrawingImperialLengthFormat>> imperial[] = {
      {0, DrawingImperialLengthFormat::Architectural}, {1, DrawingImperialLengthFormat::Fractional},
      {2, DrawingImperialLengthFormat::Decimal}, {3, std::nullopt}, {-1, std::nullopt}};
  for (auto [value, drawing] : imperial) {
    // A new object per row, with a single field set, keeps one row's value from leaking into the
    // next.
    FormatPreferences preferences;
    preferences.CurrentImperialFormat = static_cast<ImperialFormatType>(value);
    EXPECT_EQ(preferences.GetDrawingImperialLengthFormat(), drawing) << value;
  }
  // The degree formats number two, so 2 is already outside the range here, although the same
  // number is a valid imperial format.
  const std::pair<int, std::optional<DrawingDegreeFormat>> degrees[] = {
      {0, DrawingDegreeFormat::Fractional}, {1, DrawingDegreeFormat::Decimal}, {2, std::nullopt}};
  for (auto [value, drawing] : degrees) {
    FormatPreferences preferences;
    preferences.CurrentDegreeFormat = static_cast<DegreeFormatType>(value);
    EXPECT_EQ(preferences.GetDrawingDegreeFormat(), drawing) << value;
  }
}

// STEP is chosen first so that there is a page to lose: a null page afterwards shows that the old
// one was dropped rather than never made.
TEST_F(ExportDialogViewModelTest, FormatsWithoutAPageOfferNoExport) {
  auto viewModel = Make();
  viewModel->SetSelectedFormat(FormatIn(ExportDialogTab::Model3DTab, ExportFormat::STEP));
  ASSERT_TRUE(viewModel->SelectedFormatViewModel());
  // Every listed format has its page now: one is made to have none for the while.
  ExportDialogViewModel::RegisterFormatViewModel(ExportFormat::PDF, [](ExportDialogTab) { return nullptr; });
  // The page is made during this call, while the null factory is registered. The registration
  // below is put back straight away and does not bring a page to a selection already made.
  viewModel->SetSelectedFormat(FormatIn(ExportDialogTab::DrawingTab, ExportFormat::PDF));
  // Registrations are static and outlast the test, so the real PDF factory has to be restored or
  // later tests in the same process would get no PDF page.
  ExportDialogViewModel::RegisterFormatViewModel(
      ExportFormat::PDF, [](ExportDialogTab) { return std::make_shared<ExportPDFFormatSettingsViewModel>(); });
  EXPECT_EQ(viewModel->SelectedFormatViewModel(), nullptr);
  EXPECT_EQ(viewModel->ExportOptions(), nullptr);
  EXPECT_FALSE(viewModel->IsDrawingExportSelected());
}

TEST_F(ExportDialogViewModelTest, ComboTextsAndOptions) {
  // The pages below are built directly, without a dialog, so their stored choices are cleared
  // first to make the defaults checked here hold.
  ExportSTEPFormatSettingsViewModel::Reset();
  ExportParasolidFormatSettingsViewModel::Reset();
  ExportSTEPFormatSettingsViewModel step;
  std::vector<std::string> texts;
  for (const auto& item : step.OutputFormatComboboxItems()) texts.push_back(item.ToString());
  EXPECT_EQ(texts, (std::vector<std::string>{"AP203", "AP214", "AP242"}));
  EXPECT_EQ(step.SelectedOutputFormat().OutputFormat, ModelCore::STEPFileFormat::AP214);
  ExportParasolidFormatSettingsViewModel xt;
  ASSERT_EQ(xt.OutputFormatComboboxItems().size(), 2u);
  // The label is compared with the string table instead of a literal, so the check follows the
  // wording in the assets.
  EXPECT_EQ(xt.OutputFormatComboboxItems()[0].ToString(),
            ModelCore::Localization::LocalizedString("ImportExport.Export.ExportOptions.ExportOutputFormat.ascii"));
  EXPECT_EQ(std::get<ModelCore::MTXTExportOptions>(xt.ExportOptions()->FormatSpecific).OutputFormat,
            ModelCore::XTOutputFormat::Text);
  EXPECT_EQ(xt.ExportOptions()->FileName, "Export");
  ExportIGESFormatSettingsViewModel iges;
  // Set on a temporary view of shared IGES state, so the switch would carry over to other IGES
  // pages; the Reset at the end of the test takes it back.
  iges.GetExport3DModelViewModel()->SetSaveEachFirstLevelItemSeparately(true);
  EXPECT_TRUE(iges.ExportOptions()->EachGroupIntoSeparateFile);
  // IGES has no settings of its own, which the options express as the empty alternative of the
  // variant. Reading a format's struct with std::get would throw in that case.
  EXPECT_TRUE(std::holds_alternative<std::monostate>(iges.ExportOptions()->FormatSpecific));
  ExportIGESFormatSettingsViewModel::Reset();
}

// STL and 3MF: the mesh's fineness by preset, the tolerances only for Custom and kept while
// hidden, typed tolerances at five decimals (a cleared box the default); STL's unit opens on the
// design's; each format keeps its own switches.
TEST_F(ExportDialogViewModelTest, PrintFormatsTurnTheirChoicesIntoTheMeshesOptions) {
  using Preset = ModelCore::ExportTessellationResolutionPresetType;
  auto dialog = Make();
  dialog->SetSelectedFormat(FormatIn(ExportDialogTab::Print3DTab, ExportFormat::STL));
  auto stl = std::dynamic_pointer_cast<ExportSTLFormatSettingsViewModel>(dialog->SelectedFormatViewModel());
  ASSERT_TRUE(stl);
  // The dialog from Make has no editor to supply the design's unit, so the test hands Inch to the
  // page itself.
  stl->SetInitialSelectedUnit(ModelCore::Unit::Inch);
  auto options = dialog->ExportOptions();
  ASSERT_EQ(options->FileType, ExportFormat::STL);
  auto specific = std::get<ModelCore::MTSTLExportOptions>(options->FormatSpecific);
  EXPECT_EQ(specific.ExportUnitType, ModelCore::Unit::Inch);
  EXPECT_EQ(specific.OutputFormat, ModelCore::STLOutputFormat::Binary);
  // With a named preset both tolerances are sent as 0. The values held by the page come into the
  // options once the preset is Custom.
  EXPECT_EQ(specific.TessellationResolution.Preset, Preset::High);
  EXPECT_EQ(specific.TessellationResolution.DeviationTolerance, 0);
  EXPECT_EQ(specific.TessellationResolution.AngleTolerance, 0);
  EXPECT_TRUE(options->IncludeMeshBodies);
  EXPECT_FALSE(options->IncludeHiddenShapes || options->EachGroupIntoSeparateFile);

  const auto group = stl->GetExport3DPrintViewModel();
  Testing::PropertyLog log(*group);
  // The setter takes a plain 32-bit integer, hence the casts from the preset enum here and below.
  group->SetResolution(static_cast<std::int32_t>(Export3DPrintViewModel::ResolutionPreset::Custom));
  // Switching to Custom also announces IsCustomResolution, the property that says whether the
  // tolerances apply.
  EXPECT_EQ(log.names, (std::vector<std::string>{"Resolution", "IsCustomResolution"}));
  EXPECT_TRUE(group->IsCustomResolution());
  specific = std::get<ModelCore::MTSTLExportOptions>(stl->ExportOptions()->FormatSpecific);
  EXPECT_EQ(specific.TessellationResolution.Preset, Preset::Custom);
  EXPECT_DOUBLE_EQ(specific.TessellationResolution.DeviationTolerance, 0.0001);
  EXPECT_DOUBLE_EQ(specific.TessellationResolution.AngleTolerance, 0.05);
  struct Typed {
    double typed, stored;
  };
  // 0.123456 is rounded at the fifth decimal to 0.12346, NaN stands for a cleared box and falls
  // back to the default 0.05, and 2 passes through unchanged.
  for (const Typed& t : {Typed{0.123456, 0.12346}, Typed{std::nan(""), 0.05}, Typed{2, 2}}) {
    group->SetAngleTolerance(t.typed);
    EXPECT_DOUBLE_EQ(group->AngleTolerance(), t.stored) << t.typed;
  }
  group->SetDeviationTolerance(std::nan(""));
  EXPECT_DOUBLE_EQ(group->DeviationTolerance(), 0.0001);
  // Rounded to 0.00012 when stored. Going to Low next sends 0 in the options, yet the stored value
  // survives and is back when Custom is chosen again.
  group->SetDeviationTolerance(0.000123);
  group->SetResolution(static_cast<std::int32_t>(Export3DPrintViewModel::ResolutionPreset::Low));
  specific = std::get<ModelCore::MTSTLExportOptions>(stl->ExportOptions()->FormatSpecific);
  EXPECT_EQ(specific.TessellationResolution.Preset, Preset::Low);
  EXPECT_EQ(specific.TessellationResolution.DeviationTolerance, 0) << "tolerances go only with Custom";
  group->SetResolution(static_cast<std::int32_t>(Export3DPrintViewModel::ResolutionPreset::Custom));
  EXPECT_DOUBLE_EQ(group->DeviationTolerance(), 0.00012) << "kept while Low was chosen";
  // Switched off on STL alone, ahead of two checks: 3MF must still report true, and a new dialog's
  // STL page must report false.
  group->SetIncludeMeshBodies(false);

  dialog->SetSelectedFormat(FormatIn(ExportDialogTab::Print3DTab, ExportFormat::ThreeMF));
  auto threeMF = dialog->ExportOptions();
  ASSERT_EQ(threeMF->FileType, ExportFormat::ThreeMF);
  EXPECT_TRUE(threeMF->IncludeMeshBodies) << "3MF keeps its own switches";
  EXPECT_EQ(std::get<ModelCore::MTThreeMFExportOptions>(threeMF->FormatSpecific).TessellationResolution.Preset, Preset::High);

  // The choices hold for a new dialog until Reset.
  auto again = Make();
  again->SetSelectedFormat(FormatIn(ExportDialogTab::Print3DTab, ExportFormat::STL));
  EXPECT_FALSE(again->ExportOptions()->IncludeMeshBodies);
  // Reset clears the stored choices while this dialog is open. STL is then chosen once more, and
  // the options read from it are the defaults: mesh bodies included and Millimeter in place of the
  // Inch set earlier.
  ExportDialogViewModel::Reset();
  again->SetSelectedFormat(FormatIn(ExportDialogTab::Print3DTab, ExportFormat::STL));
  EXPECT_TRUE(again->ExportOptions()->IncludeMeshBodies);
  EXPECT_EQ(std::get<ModelCore::MTSTLExportOptions>(again->ExportOptions()->FormatSpecific).ExportUnitType,
            ModelCore::Unit::Millimeter);

  // The page taken from the first dialog is still usable here, although that dialog has since
  // moved on to 3MF, because the test holds its own shared pointer to it.
  std::vector<std::string> units, formats;
  for (const auto& item : stl->UnitComboboxItems()) units.push_back(item.ToString());
  for (const auto& item : stl->OutputFormatComboboxItems()) formats.push_back(item.ToString());
  EXPECT_EQ(units, (std::vector<std::string>{"Millimetres", "Centimetres", "Metres", "Inches", "Feet"}));
  EXPECT_EQ(formats, (std::vector<std::string>{"Binary", "Text"}));
}

// OBJ's colour switch gives per-vertex colours or none, never materials; glTF and USDZ carry their
// switches alone, with no options of their own, and neither sees the other's choices.
TEST_F(ExportDialogViewModelTest, ObjAndARFormatsKeepTheirSwitchesApart) {
  auto dialog = Make();
  dialog->SetSelectedFormat(FormatIn(ExportDialogTab::AllFormatsTab, ExportFormat::OBJ));
  auto obj = std::dynamic_pointer_cast<ExportOBJFormatSettingsViewModel>(dialog->SelectedFormatViewModel());
  ASSERT_TRUE(obj);
  // Compares the two pointers, not their contents: each read of the options has to produce a
  // separate object.
  auto first = obj->ExportOptions(), second = obj->ExportOptions();
  EXPECT_NE(first, second) << "a new object each read";
  EXPECT_EQ(std::get<ModelCore::MTOBJExportOptions>(first->FormatSpecific).ColorExportMode,
            ModelCore::OBJColorExportMode::AsPerVertexColors);
  EXPECT_TRUE(first->IncludeMeshBodies);
  EXPECT_FALSE(first->IncludeVisualizationMaterials);
  // With the switch off the mode is None; with it on, as by default, it is AsPerVertexColors.
  obj->SetIncludeVertexColors(false);
  EXPECT_EQ(std::get<ModelCore::MTOBJExportOptions>(obj->ExportOptions()->FormatSpecific).ColorExportMode,
            ModelCore::OBJColorExportMode::None);
  obj->SetIncludeVertexColors(true);
  EXPECT_TRUE(obj->IncludeVertexColors());

  ExportGLTFFormatSettingsViewModel gltf;
  ExportUSDZFormatSettingsViewModel usdz;
  // Both pages are viewed through their common base so that one loop can check the defaults they
  // share; the casts give the two list entries the same type.
  for (const auto* ar : {static_cast<const ExportARFormatSettingsViewModel*>(&gltf),
                         static_cast<const ExportARFormatSettingsViewModel*>(&usdz)}) {
    const auto options = ar->ExportOptions();
    EXPECT_TRUE(options->IncludeMeshBodies && options->IncludeVisualizationMaterials);
    EXPECT_FALSE(options->IncludeHiddenShapes || options->EachGroupIntoSeparateFile);
    EXPECT_TRUE(std::holds_alternative<std::monostate>(options->FormatSpecific));
    EXPECT_TRUE(ar->IsExportEnabled());
  }
  EXPECT_EQ(gltf.ExportOptions()->FileType, ExportFormat::GLTF);
  EXPECT_EQ(usdz.ExportOptions()->FileType, ExportFormat::USDZ);
  // Hidden items are switched on for glTF alone. USDZ and OBJ must still report false, which would
  // fail if the formats shared one set of switches.
  gltf.GetExportARViewModel()->SetIncludeHiddenItems(true);
  EXPECT_FALSE(usdz.ExportOptions()->IncludeHiddenShapes);
  EXPECT_FALSE(obj->ExportOptions()->IncludeHiddenShapes);
  // A page built on the spot sees the choice made through the older one, so the switches belong to
  // the format and not to the page object. After Reset another new page is back to false.
  EXPECT_TRUE(ExportGLTFFormatSettingsViewModel().ExportOptions()->IncludeHiddenShapes) << "kept for the process";
  ExportDialogViewModel::Reset();
  EXPECT_FALSE(ExportGLTFFormatSettingsViewModel().ExportOptions()->IncludeHiddenShapes);
}

// SVG: whole DPI and resolution (halves to even, a cleared box the default), the design's unit
// and number formats from the dialog, choices kept until Reset. The design file carries only its
// format; pictures are not exported from the dialog.
TEST_F(ExportDialogViewModelTest, SvgDesignFileAndPictureOptions) {
  // A nice mock stays quiet about calls that were not set up, which suits a test that cares about
  // two of the design's formats and not about which getters are called or how often.
  auto editor = std::make_shared<::testing::NiceMock<Testing::MockModelEditor>>();
  ON_CALL(*editor, GetWorkspaceUnit()).WillByDefault(::testing::Return(ModelCore::Unit::Inch));
  ON_CALL(*editor, GetImperialFormat()).WillByDefault(::testing::Return(ModelCore::ImperialFormatType::Architectural));
  auto dialog = std::make_shared<ExportDialogViewModel>(
      editor, [](bool, std::shared_ptr<ExportDialogViewModel>) { return Task<void>::CompletedTask(); });
  dialog->SetSelectedFormat(FormatIn(ExportDialogTab::SketchTab, ExportFormat::SVG));
  auto svg = std::dynamic_pointer_cast<ExportSVGFormatSettingsViewModel>(dialog->SelectedFormatViewModel());
  ASSERT_TRUE(svg);
  auto options = dialog->ExportOptions();
  EXPECT_EQ(options->FileType, ExportFormat::SVG);
  EXPECT_EQ(options->FileName, "Export");
  EXPECT_FALSE(options->IncludeHiddenShapes);
  auto specific = std::get<ModelCore::MTSVGExportOptions>(options->FormatSpecific);
  EXPECT_TRUE(specific.JoinSegments);
  EXPECT_EQ(specific.DPI, 96);
  EXPECT_EQ(specific.Resolution, 100);
  EXPECT_EQ(specific.ExportUnitType, ModelCore::Unit::Inch);
  EXPECT_EQ(specific.ImperialLengthFormat, ModelCore::DrawingImperialLengthFormat::Architectural);
  struct Typed {
    double typed, stored;
  };
  // Halves go to the even neighbour, so 150.5 becomes 150 but 151.5 becomes 152. NaN gives the
  // default 96, and out-of-range values are held at the limits: 0 becomes 1 and 1e9 becomes 10000.
  for (const Typed& t : {Typed{150.5, 150}, Typed{151.5, 152}, Typed{std::nan(""), 96}, Typed{0, 1}, Typed{1e9, 10000}}) {
    svg->SetDPI(t.typed);
    EXPECT_EQ(svg->DPI(), t.stored) << t.typed;
  }
  svg->SetResolution(std::nan(""));
  EXPECT_EQ(svg->Resolution(), 100);
  svg->SetJoinSegments(false);
  // 72 differs from the default, so the 96 found after Reset shows that the stored value was
  // really cleared.
  svg->SetDPI(72);
  EXPECT_FALSE(std::get<ModelCore::MTSVGExportOptions>(ExportSVGFormatSettingsViewModel().ExportOptions()->FormatSpecific)
                   .JoinSegments)
      << "kept for the next dialog";
  ExportDialogViewModel::Reset();
  EXPECT_TRUE(ExportSVGFormatSettingsViewModel().JoinSegments());
  EXPECT_EQ(ExportSVGFormatSettingsViewModel().DPI(), 96);

  dialog->SetSelectedFormat(FormatIn(ExportDialogTab::AllFormatsTab, ExportFormat::Korva));
  options = dialog->ExportOptions();
  EXPECT_EQ(options->FileType, ExportFormat::Korva);
  EXPECT_TRUE(std::holds_alternative<std::monostate>(options->FormatSpecific));
  EXPECT_TRUE(dialog->SelectedFormatViewModel()->IsExportEnabled());
  // Unlike a format with no page, a picture format does have one; it reports that export is
  // disabled, and the dialog then returns no options.
  for (ExportFormat picture : {ExportFormat::PNG, ExportFormat::JPEG}) {
    dialog->SetSelectedFormat(FormatIn(ExportDialogTab::ImageTab, picture));
    auto image = std::dynamic_pointer_cast<ExportImageSettingsViewModel>(dialog->SelectedFormatViewModel());
    ASSERT_TRUE(image);
    EXPECT_FALSE(image->IsExportEnabled());
    EXPECT_EQ(dialog->ExportOptions(), nullptr);
  }
  EXPECT_EQ(ExportImageSettingsViewModel::GetTitleText(ExportImageSettingsViewModel::ImageType::JPEG), "JPEG");
  // 7 is cast in as a value with no enumerator, and the title for it is empty.
  EXPECT_EQ(ExportImageSettingsViewModel::GetTitleText(static_cast<ExportImageSettingsViewModel::ImageType>(7)), "");
}

// DWG and DXF: the all-formats tab offers sketches or a drawing, the sketch and drawing tabs one
// each, other tabs neither; a drawing cannot be exported yet, so choosing one disables export
// (announced); the options carry the sketch choices and the design's formats; each format keeps
// its own choices until Reset.
TEST_F(ExportDialogViewModelTest, DwgAndDxfCarryTheSketchChoicesAndWaitForDrawings) {
  using Type = ExportAutodeskFormatSettingsViewModel::ObjectType;
  // One row per tab: whether the sketch or drawing list is shown, which of the two is selected,
  // whether export is enabled and the string key of the description. A null key means that the
  // description is empty.
  struct TabCase {
    ExportDialogTab tab;
    bool list, sketches, drawings, enabled;
    const char* description;
  };
  // On the all-formats tab both kinds are offered and sketches are preselected. The drawing tab
  // fixes the kind to drawings and so starts with export disabled; the image tab selects neither
  // kind, leaves export enabled and has no description.
  const TabCase tabs[] = {
      {ExportDialogTab::AllFormatsTab, true, true, false, true, "Export.Dwg.Description.AllFormatsTab.Win"},
      {ExportDialogTab::SketchTab, false, true, false, true, "Export.Dwg.Description.SketchTab.Win"},
      {ExportDialogTab::DrawingTab, false, false, true, false, "Export.Dwg.Description.DrawingTab.Win"},
      {ExportDialogTab::ImageTab, false, false, false, true, nullptr},
  };
  for (const TabCase& c : tabs) {
    ExportDWGFormatSettingsViewModel dwg(c.tab);
    const auto shared = dwg.AutodeskViewModel();
    EXPECT_EQ(shared->IsTypeListBoxVisible(), c.list) << static_cast<int>(c.tab);
    EXPECT_EQ(shared->IsSketchExportSelected(), c.sketches) << static_cast<int>(c.tab);
    EXPECT_EQ(shared->IsDrawingExportSelected(), c.drawings) << static_cast<int>(c.tab);
    EXPECT_EQ(dwg.IsExportEnabled(), c.enabled) << static_cast<int>(c.tab);
    EXPECT_EQ(dwg.DescriptionText(), c.description ? ModelCore::Localization::LocalizedString(c.description) : "");
  }

  auto editor = std::make_shared<::testing::NiceMock<Testing::MockModelEditor>>();
  ON_CALL(*editor, GetWorkspaceUnit()).WillByDefault(::testing::Return(ModelCore::Unit::Inch));
  ON_CALL(*editor, GetImperialFormat()).WillByDefault(::testing::Return(ModelCore::ImperialFormatType::Architectural));
  ON_CALL(*editor, GetDegreeFormat()).WillByDefault(::testing::Return(ModelCore::DegreeFormatType::Fractional));
  auto dialog = std::make_shared<ExportDialogViewModel>(
      editor, [](bool, std::shared_ptr<ExportDialogViewModel>) { return Task<void>::CompletedTask(); });
  dialog->SetSelectedFormat(FormatIn(ExportDialogTab::AllFormatsTab, ExportFormat::DXF));
  auto dxf = std::dynamic_pointer_cast<ExportDXFFormatSettingsViewModel>(dialog->SelectedFormatViewModel());
  ASSERT_TRUE(dxf);
  const auto shared = dxf->AutodeskViewModel();
  // Three switches are moved away from their starting values and show up in the options under
  // other names: dimensions as IncludeAnnotations, hidden sketches as IncludeHiddenShapes, and
  // separate planes as EachGroupIntoSeparateFile.
  shared->SetIncludeDimensions(false);
  shared->SetIncludeHiddenSketches(true);
  shared->SetSaveEachSketchPlaneSeparately(true);
  auto options = dxf->ExportOptions();
  EXPECT_NE(options, dxf->ExportOptions()) << "a new object each read";
  EXPECT_EQ(options->FileType, ExportFormat::DXF);
  EXPECT_TRUE(options->IncludeHiddenShapes && options->EachGroupIntoSeparateFile);
  auto specific = std::get<ModelCore::MTDXFExportOptions>(options->FormatSpecific);
  EXPECT_FALSE(specific.IncludeAnnotations);
  EXPECT_EQ(specific.OutputFormat, ModelCore::DXFOutputFormat::Text);
  EXPECT_EQ(specific.ExportUnitType, ModelCore::Unit::Inch);
  EXPECT_EQ(specific.ImperialLengthFormat, ModelCore::DrawingImperialLengthFormat::Architectural);
  EXPECT_EQ(specific.DegreeFormat, ModelCore::DrawingDegreeFormat::Fractional);

  Testing::PropertyLog log(*dxf);
  // One log watches both the page and the view model it shares with its list, with a prefix to
  // tell them apart. That makes the order across the two objects visible: the shared properties
  // change first, then the page announces IsExportEnabled in response.
  log.Watch(*shared, "shared.");
  shared->SetSelectedObjectType({Type::Drawings});
  EXPECT_EQ(log.names, (std::vector<std::string>{"shared.SelectedObjectType", "shared.IsSketchExportSelected",
                                                 "shared.IsDrawingExportSelected", "IsExportEnabled"}));
  EXPECT_FALSE(dxf->IsExportEnabled()) << "no drawing to choose";
  // Chosen on the DXF page before the dialog moves on, so that a page built later can show that
  // the choice was kept.
  dxf->SetSelectedOutputFormat({ModelCore::DXFOutputFormat::Binary});

  // Choosing DWG replaces the DXF page. The test still holds pointers to that page and to its
  // shared view model, so it can check what the replaced page does afterwards.
  dialog->SetSelectedFormat(FormatIn(ExportDialogTab::AllFormatsTab, ExportFormat::DWG));
  auto dwg = std::dynamic_pointer_cast<ExportDWGFormatSettingsViewModel>(dialog->SelectedFormatViewModel());
  ASSERT_TRUE(dwg);
  // DXF was left on drawings, which disables its export. DWG being enabled shows that the object
  // type is stored per format.
  EXPECT_TRUE(dwg->IsExportEnabled()) << "DWG keeps its own object type";
  EXPECT_TRUE(std::get<ModelCore::MTDWGExportOptions>(dwg->ExportOptions()->FormatSpecific).IncludeAnnotations);
  // Emptied so that the count below covers just the change made after the page was replaced. The
  // shared view model may still announce its own properties; the page must not add
  // IsExportEnabled.
  log.names.clear();
  shared->SetSelectedObjectType({Type::Sketches});
  EXPECT_EQ(std::count(log.names.begin(), log.names.end(), "IsExportEnabled"), 0) << "a disposed page listens no more";

  // Built for a different tab than the one where Binary was chosen, so the output format is
  // remembered for DXF as a whole and not per tab.
  EXPECT_EQ(ExportDXFFormatSettingsViewModel(ExportDialogTab::SketchTab).SelectedOutputFormat().OutputFormat,
            ModelCore::DXFOutputFormat::Binary);
  ExportDialogViewModel::Reset();
  ExportDXFFormatSettingsViewModel fresh(ExportDialogTab::AllFormatsTab);
  EXPECT_EQ(fresh.SelectedOutputFormat().OutputFormat, ModelCore::DXFOutputFormat::Text);
  EXPECT_TRUE(fresh.AutodeskViewModel()->IncludeDimensions());
  EXPECT_FALSE(fresh.AutodeskViewModel()->IncludeHiddenSketches());
}

}  // namespace
}  // namespace Korvane::ImportExport

namespace Korvane::ImportExport {
namespace {

using Drawings = std::vector<std::shared_ptr<ModelCore::MTDrawingItem>>;

// Makes a new item per id, named after it: "a" becomes "Sheet a". Since every call creates new
// objects, a drawing recognised in a later list was matched by what it holds and not by its
// pointer.
Drawings MakeDrawings(std::initializer_list<const char*> ids) {
  Drawings drawings;
  for (const char* id : ids) drawings.push_back(std::make_shared<ModelCore::MTDrawingItem>(ModelCore::MTDrawingID{1, id}, std::string("Sheet ") + id));
  return drawings;
}

// Turns the selection into text, with "none" for no selection, so that the tables can compare
// plain strings and failures are readable.
std::string Selected(const ExportDrawingViewModel& vm) {
  const auto selected = vm.SelectedDrawing();
  return selected ? selected->ToString() : "none";
}

// The chooser starts on the first drawing, then on the one chosen last while the design has it,
// until Reset; an empty design offers the way to make one.
TEST_F(ExportDialogViewModelTest, DrawingChooserRemembersTheChosenDrawing) {
  ExportDrawingViewModel first(MakeDrawings({"a", "b", "c"}));
  EXPECT_TRUE(first.HasDrawingCreated());
  EXPECT_EQ(Selected(first), "Sheet a");
  Testing::PropertyLog log(first);
  // Of the three calls only the first changes anything. Choosing the same drawing again is silent,
  // and an empty choice is ignored, so one announcement is logged and Sheet b stays selected.
  first.SetSelectedDrawing(first.DrawingComboBoxItems()[1]);
  first.SetSelectedDrawing(first.DrawingComboBoxItems()[1]);
  first.SetSelectedDrawing(std::nullopt);
  EXPECT_EQ(log.names, std::vector<std::string>{"SelectedDrawing"});
  EXPECT_EQ(Selected(first), "Sheet b");

  struct Case {
    const char* name;
    Drawings drawings;
    bool reset;
    std::string selected;
  };
  // The order of the rows matters. The first three depend on "b" having been chosen above, so the
  // row that resets has to come after them.
  const Case cases[] = {
      {"the next opening, same drawings", MakeDrawings({"a", "b", "c"}), false, "Sheet b"},
      {"in another order", MakeDrawings({"c", "b"}), false, "Sheet b"},
      {"the chosen one deleted", MakeDrawings({"a", "c"}), false, "Sheet a"},
      {"after Reset", MakeDrawings({"a", "b", "c"}), true, "Sheet a"},
      {"no drawings", {}, false, "none"},
  };
  for (const Case& c : cases) {
    // Reset comes before the chooser is built, because the chooser picks its starting drawing from
    // the remembered choice during construction.
    if (c.reset) ExportDialogViewModel::Reset();
    ExportDrawingViewModel next(c.drawings);
    EXPECT_EQ(Selected(next), c.selected) << c.name;
    EXPECT_EQ(next.HasDrawingCreated(), !c.drawings.empty()) << c.name;
  }

  // A list with one null entry counts as having no drawings, the same as an empty list.
  ExportDrawingViewModel none(Drawings{nullptr});
  EXPECT_FALSE(none.HasDrawingCreated());
  int clicked = 0;
  // The returned subscription is held in a local so that it lives through the click below.
  auto subscription = none.CreateDrawingClicked.Subscribe([&] { ++clicked; });
  none.OnCreateDrawingClicked();
  EXPECT_EQ(clicked, 1);
}

// PDF always exports a drawing, DWG and DXF when set to drawings; each waits for a drawing to
// choose and says so when the chooser arrives.
TEST_F(ExportDialogViewModelTest, DrawingFormatsExportTheChosenDrawingOnceThereIsOne) {
  using Type = ExportAutodeskFormatSettingsViewModel::ObjectType;
  // An empty objectType leaves the page on the kind its tab starts with. The drawing flag says
  // whether that row should end up exporting a drawing.
  struct Case {
    ExportDialogTab tab;
    ExportFormat format;
    std::optional<Type> objectType;
    bool drawing;
  };
  const Case cases[] = {
      {ExportDialogTab::DrawingTab, ExportFormat::PDF, std::nullopt, true},
      {ExportDialogTab::DrawingTab, ExportFormat::DWG, std::nullopt, true},
      {ExportDialogTab::DrawingTab, ExportFormat::DXF, std::nullopt, true},
      {ExportDialogTab::AllFormatsTab, ExportFormat::DXF, Type::Drawings, true},
      {ExportDialogTab::AllFormatsTab, ExportFormat::DWG, Type::Sketches, false},
      {ExportDialogTab::SketchTab, ExportFormat::DXF, std::nullopt, false},
      {ExportDialogTab::SketchTab, ExportFormat::SVG, std::nullopt, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(static_cast<int>(c.tab)) + " " + std::to_string(static_cast<int>(c.format)));
    // Without this the object type set for a format in one row could be remembered in a later row
    // that uses the same format.
    ExportDialogViewModel::Reset();
    auto dialog = Make();
    dialog->SetSelectedTab(c.tab);
    dialog->SetSelectedFormat(FormatIn(c.tab, c.format));
    auto format = dialog->SelectedFormatViewModel();
    ASSERT_TRUE(format);
    // At most one of these two casts succeeds, and for SVG neither does. A row that sets
    // objectType must name DWG or DXF, because the pointer is used below without a check.
    auto autodesk = std::dynamic_pointer_cast<ExportAutodeskFormatViewModelBase>(format);
    auto pdf = std::dynamic_pointer_cast<ExportPDFFormatSettingsViewModel>(format);
    if (c.objectType) autodesk->AutodeskViewModel()->SetSelectedObjectType({*c.objectType});
    EXPECT_EQ(dialog->IsDrawingExportSelected(), c.drawing);
    EXPECT_EQ(dialog->GetDrawingItem(), nullptr) << "no drawings known yet";
    // SVG has no place for a drawing chooser, so its row ends here.
    if (!autodesk && !pdf) continue;
    // Nothing has supplied a chooser yet: rows that export a drawing are disabled, while sketch
    // rows are ready straight away.
    EXPECT_EQ(format->IsExportEnabled(), !c.drawing);
    // Hands a chooser to whichever page type this row has; both have the same setter but no common
    // base that declares it is used here.
    auto give = [&](Drawings drawings) {
      auto chooser = std::make_shared<ExportDrawingViewModel>(drawings);
      if (autodesk) autodesk->SetDrawingViewModel(chooser);
      else pdf->SetDrawingViewModel(chooser);
    };
    Testing::PropertyLog log(*format);
    // A chooser without drawings is still announced, along with IsExportEnabled, but a page set to
    // drawings stays disabled until a chooser with at least one drawing arrives.
    give({});
    EXPECT_EQ(log.names, (std::vector<std::string>{"DrawingViewModel", "IsExportEnabled"}));
    EXPECT_EQ(format->IsExportEnabled(), !c.drawing);
    const auto drawings = MakeDrawings({"a", "b"});
    give(drawings);
    EXPECT_TRUE(format->IsExportEnabled());
    // The chooser starts on its first drawing, so the dialog returns that very object. This holds
    // for the sketch rows too, since the drawing is reported whatever kind is being exported.
    EXPECT_EQ(dialog->GetDrawingItem(), drawings[0]) << "the exporter asks only when a drawing is exported";
  }
  auto pdf = ExportPDFFormatSettingsViewModel().ExportOptions();
  EXPECT_EQ(pdf->FileType, ExportFormat::PDF);
  EXPECT_EQ(pdf->FileName, "Export");

  int navigated = 0;
  auto dialog = Make();
  dialog->CreateDrawing();  // nowhere to go: nothing happens
  dialog->SetDrawingsNavigation([&] { ++navigated; });
  dialog->CreateDrawing();
  // A count of 1 after two calls shows that the request made before the navigation was set is
  // dropped and not run later.
  EXPECT_EQ(navigated, 1);
}

}  // namespace
}  // namespace Korvane::ImportExport
