/*
 * Builds the settings pages of the export formats in code and ties their controls to view models.
 * Small helpers make the captioned rows, a few base pages lay out what related formats share, and
 * the format classes add their own parts. Controls come first and bindings after, because a
 * binding takes the control it serves. Switches and combo boxes are bound both ways in one call;
 * the slider and the number boxes get a binding towards the control and a ValueChanged
 * subscription back, kept in _edits.
 */
#include "UI.Controls/ImportExport/ExportFormatSettings.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QGridLayout>
#include <QLabel>
#include <QListWidget>
#include <QPixmap>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

#include "Platform.UI/PackagedAssets.h"
#include "Platform.UI/Slider.h"
#include "Platform.UI/Texts.h"
#include "Platform.UI/ToggleSwitch.h"
#include "UI.Controls/ImportExport/ExportDrawingControl.h"
#include "UI.Controls/KorvaNumberTextBox.h"

namespace Korvane::UI::Controls {

using Platform::UI::Tr;

namespace {

// Makes a wrapping label from a text key. PlainText keeps a translation with markup characters
// from being read as rich text, which QLabel would otherwise detect by itself. The role becomes
// the dynamic property textRole and stays unset when null.
QLabel* Text(const char* key, QWidget* parent, const char* role = nullptr) {
  auto* label = new QLabel(Tr(key), parent);
  label->setWordWrap(true);
  label->setTextFormat(Qt::PlainText);
  if (role) label->setProperty("textRole", role);
  return label;
}

// A switch named for automation, on the right of its caption (and the caption's second line).
Platform::UI::ToggleSwitch* SwitchRow(QGridLayout* grid, QWidget* parent, const char* captionKey,
                                      const char* automationId, const char* subtitleKey = nullptr) {
  // The row is taken before anything is added. A new QGridLayout already counts one row, so the
  // first switch goes to row 1, the next to row 2 and so on, and row 0 stays empty. Nesting the
  // two texts in one cell keeps the switch beside both.
  const int row = grid->rowCount();
  if (subtitleKey) {
    auto* texts = new QVBoxLayout();
    texts->addWidget(Text(captionKey, parent));
    texts->addWidget(Text(subtitleKey, parent, "caption"));
    grid->addLayout(texts, row, 0);
  } else {
    grid->addWidget(Text(captionKey, parent), row, 0);
  }
  auto* toggle = new Platform::UI::ToggleSwitch(parent);
  toggle->setObjectName(automationId);
  toggle->setAccessibleName(automationId);
  grid->addWidget(toggle, row, 1);
  return toggle;
}

// Appends a row the way SwitchRow does. The box is returned empty: BindOutputFormat or BindList
// fills it.
QComboBox* ComboRow(QGridLayout* grid, QWidget* parent, const char* captionKey, const char* automationId) {
  const int row = grid->rowCount();
  grid->addWidget(Text(captionKey, parent), row, 0);
  auto* combo = new QComboBox(parent);
  combo->setObjectName(automationId);
  combo->setAccessibleName(automationId);
  grid->addWidget(combo, row, 1);
  return combo;
}

// Gives the page a vertical layout with title, description and a grid, and returns the grid for
// the rows. Callers reach the outer layout by casting layout() back to QVBoxLayout, which holds
// because it is created here. They also add the closing stretch, after whatever else goes below
// the grid.
QGridLayout* TitledPage(QWidget* page, const char* titleKey, const char* descriptionKey, QLabel** title = nullptr,
                        QLabel** description = nullptr) {
  auto* layout = new QVBoxLayout(page);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(8);
  auto* t = Text(titleKey, page, "subtitle");
  t->setObjectName("Title");
  auto* d = Text(descriptionKey, page);
  d->setObjectName("Description");
  layout->addWidget(t);
  layout->addWidget(d);
  if (title) *title = t;
  if (description) *description = d;
  auto* grid = new QGridLayout();
  // Column 0 takes the spare width, which pushes the controls to the right.
  grid->setColumnStretch(0, 1);
  layout->addLayout(grid);
  return grid;
}

// A tolerance box: five decimals, never below the finest the mesher takes.
KorvaNumberTextBox* ToleranceBox(QWidget* parent, const char* automationId) {
  auto* box = new KorvaNumberTextBox(parent);
  box->setObjectName(automationId);
  box->setAccessibleName(automationId);
  // Digits and limits agree: 0.00001 is the smallest step five decimals can show, and 9.99999 the
  // largest number with one integer digit. Zero is outside the range.
  box->SetMaximumDecimalDigits(5);
  box->SetMaximumIntegerDigits(1);
  box->SetMinimum(0.00001);
  box->SetMaximum(9.99999);
  return box;
}

}  // namespace

// Lays out the rows shared by the STEP, Parasolid and IGES pages, with fixed row numbers 0 to 2.
// Nothing is bound here; a derived constructor calls BindGroup once this one has made the
// switches. The combo box is created when hasOutputFormat is true, so a page that passes false
// must not call BindOutputFormat.
ExportModelFormatSettingsPage::ExportModelFormatSettingsPage(const char* titleKey, const char* descriptionKey,
                                                             bool hasOutputFormat) {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(8);
  Title = Text(titleKey, this, "subtitle");
  Title->setObjectName("Title");
  Description = Text(descriptionKey, this);
  Description->setObjectName("Description");
  layout->addWidget(Title);
  layout->addWidget(Description);
  auto* grid = new QGridLayout();
  grid->setColumnStretch(0, 1);
  grid->addWidget(Text("ImportExport.Export.ExportOptions.includeHiddenGroups", this), 0, 0);
  IncludeHiddenItems = new Platform::UI::ToggleSwitch(this);
  IncludeHiddenItems->setObjectName("ExportSetting_IncludeHiddenItems");
  IncludeHiddenItems->setAccessibleName("ExportSetting_IncludeHiddenItems");
  grid->addWidget(IncludeHiddenItems, 0, 1);
  auto* separately = new QVBoxLayout();
  separately->addWidget(Text("ImportExport.Export.ExportOptions.saveEachGroupSeparatelyTitle", this));
  separately->addWidget(Text("ImportExport.Export.ExportOptions.saveEachGroupSeparatelyDescription", this, "caption"));
  grid->addLayout(separately, 1, 0);
  EachGroupIntoSeparateFile = new Platform::UI::ToggleSwitch(this);
  EachGroupIntoSeparateFile->setObjectName("ExportSetting_EachGroupIntoSeparateFile");
  EachGroupIntoSeparateFile->setAccessibleName("ExportSetting_EachGroupIntoSeparateFile");
  grid->addWidget(EachGroupIntoSeparateFile, 1, 1);
  if (hasOutputFormat) {
    grid->addWidget(Text("ImportExport.Export.ExportOptions.outputFormat", this), 2, 0);
    OutputFormat = new QComboBox(this);
    OutputFormat->setObjectName("ExportSetting_OutputFormat");
    OutputFormat->setAccessibleName("ExportSetting_OutputFormat");
    grid->addWidget(OutputFormat, 2, 1);
  }
  layout->addLayout(grid);
  layout->addStretch(1);
}

// Ties both switches to the option group that the format's view model hands out. The property
// names are plain strings the compiler cannot check, so a name that differs from the one the view
// model announces would leave the switch out of step.
void ExportModelFormatSettingsPage::BindGroup(const std::shared_ptr<ImportExport::Export3DModelViewModel>& group) {
  using G = ImportExport::Export3DModelViewModel;
  _bindings.BindTwoWay(group, "IncludeHiddenItems", static_cast<QAbstractButton*>(IncludeHiddenItems),
                       &G::IncludeHiddenItems, &G::SetIncludeHiddenItems);
  _bindings.BindTwoWay(group, "SaveEachFirstLevelItemSeparately", static_cast<QAbstractButton*>(EachGroupIntoSeparateFile),
                       &G::SaveEachFirstLevelItemSeparately, &G::SetSaveEachFirstLevelItemSeparately);
}

// The output-format list of a view model, shown by each item's text, two-way by position.
template <typename ViewModel>
void BindOutputFormat(Platform::UI::Bindings& bindings, const std::shared_ptr<ViewModel>& viewModel, QComboBox* combo) {
  // Filled before the binding exists: the first item added to an empty combo box becomes current,
  // and with the binding in place that would store item 0 over the view model's selection.
  for (const auto& item : viewModel->OutputFormatComboboxItems()) combo->addItem(QString::fromStdString(item.ToString()));
  bindings.BindTwoWay(
      viewModel, "SelectedOutputFormat", combo,
      [](const ViewModel& vm) {
        // The position is the distance from begin, so the third item gives 2. A selection that is
        // not in the list gives the item count, which is no row of the box.
        const auto& items = vm.OutputFormatComboboxItems();
        return static_cast<int>(std::find(items.begin(), items.end(), vm.SelectedOutputFormat()) - items.begin());
      },
      [](ViewModel& vm, int index) {
        const auto& items = vm.OutputFormatComboboxItems();
        // A combo box reports -1 when nothing is current; that must not index the list.
        if (index >= 0 && index < static_cast<int>(items.size())) vm.SetSelectedOutputFormat(items[index]);
      });
}

// The base constructor runs first, so the switches and OutputFormat exist when they are bound. The
// body reads _viewModel because the parameter has been moved from by then.
ExportStepFormatSettings::ExportStepFormatSettings(std::shared_ptr<ImportExport::ExportSTEPFormatSettingsViewModel> viewModel)
    : ExportModelFormatSettingsPage("Export.Step.title", "Export.Step.description.Win", true),
      _viewModel(std::move(viewModel)) {
  setObjectName("ExportStepFormatSettings");
  BindGroup(_viewModel->GetExport3DModelViewModel());
  BindOutputFormat(_bindings, _viewModel, OutputFormat);
}

ExportParasolidFormatSettings::ExportParasolidFormatSettings(
    std::shared_ptr<ImportExport::ExportParasolidFormatSettingsViewModel> viewModel)
    : ExportModelFormatSettingsPage("Export.Parasolid.title", "Export.Parasolid.description.Win", true),
      _viewModel(std::move(viewModel)) {
  setObjectName("ExportParasolidFormatSettings");
  BindGroup(_viewModel->GetExport3DModelViewModel());
  BindOutputFormat(_bindings, _viewModel, OutputFormat);
}

// Passing false leaves out the output-format row, so BindGroup is the one binding step here.
ExportIgesFormatSettings::ExportIgesFormatSettings(std::shared_ptr<ImportExport::ExportIGESFormatSettingsViewModel> viewModel)
    : ExportModelFormatSettingsPage("Export.Iges.title", "Export.Iges.description.Win", false),
      _viewModel(std::move(viewModel)) {
  setObjectName("ExportIgesFormatSettings");
  BindGroup(_viewModel->GetExport3DModelViewModel());
}

// Lays out the page shared by STL and 3MF. isStl adds the explanation line, the OutputFormat and
// Units boxes and the hint with its link; otherwise these are not created, and BindGroup touches
// none of them. The order of the calls is the order on the page, as rows go to the end of the grid
// and later parts to the end of the outer layout.
ExportPrintFormatSettingsPage::ExportPrintFormatSettingsPage(const char* titleKey, const char* descriptionKey, bool isStl) {
  auto* grid = TitledPage(this, titleKey, descriptionKey, &Title, &Description);
  auto* layout = static_cast<QVBoxLayout*>(this->layout());
  IncludeHiddenItems = SwitchRow(grid, this, "ImportExport.Export.ExportOptions.includeHiddenGroups", "ExportSetting_IncludeHiddenItems");
  IncludeMeshBodies = SwitchRow(grid, this, "ImportExport.Export.ExportOptions.includeMeshBodies", "ExportSetting_IncludeMeshBodies");
  EachGroupIntoSeparateFile =
      SwitchRow(grid, this, "ImportExport.Export.ExportOptions.saveEachGroupSeparatelyTitle",
                "ExportSetting_EachGroupIntoSeparateFile", "ImportExport.Export.ExportOptions.saveEachGroupSeparatelyDescription");
  if (isStl) {
    grid->addWidget(Text("ImportExport.Export.ExportOptions.stlExportExplanation", this, "caption"), grid->rowCount(), 0, 1, 2);
    OutputFormat = ComboRow(grid, this, "ImportExport.Export.ExportOptions.outputFormat", "ExportSetting_OutputFormat");
    Units = ComboRow(grid, this, "Overlay.OrientationCubeMenu.Tabs.units", "ExportSetting_Units");
  }

  // The resolution: three positions, one per preset, each labelled below.
  layout->addWidget(Text("ImportExport.Export.ExportOptions.resolution", this));
  resolutionSlider = new Platform::UI::Slider(this);
  resolutionSlider->setObjectName("ExportSetting_Resolution");
  resolutionSlider->setAccessibleName("ExportSetting_Resolution");
  resolutionSlider->SetMinimum(0);
  resolutionSlider->SetMaximum(2);
  resolutionSlider->SetStepFrequency(1);
  resolutionSlider->SetTickFrequency(1);
  resolutionSlider->SetTickPlacement(Platform::UI::TickPlacement::BottomRight);
  layout->addWidget(resolutionSlider);
  auto* labels = new QHBoxLayout();
  auto* low = Text("ImportExport.Export.ExportOptions.Resolution.low", this, "caption");
  auto* high = Text("ImportExport.Export.ExportOptions.Resolution.high", this, "caption");
  auto* custom = Text("ImportExport.Export.ExportOptions.Resolution.custom", this, "caption");
  // With equal stretch each label has a third of the width; left, centred and right alignment then
  // put them under slider positions 0, 1 and 2.
  high->setAlignment(Qt::AlignHCenter);
  custom->setAlignment(Qt::AlignRight);
  labels->addWidget(low, 1);
  labels->addWidget(high, 1);
  labels->addWidget(custom, 1);
  layout->addLayout(labels);

  // The tolerances sit in a widget of their own so that BindGroup can show or hide both rows with
  // one call.
  CustomResolutionPanel = new QWidget(this);
  CustomResolutionPanel->setObjectName("CustomResolutionPanel");
  auto* tolerances = new QGridLayout(CustomResolutionPanel);
  tolerances->setContentsMargins(0, 0, 0, 0);
  tolerances->setColumnStretch(0, 1);
  tolerances->addWidget(Text("ImportExport.Export.ExportOptions.angleTolerance", CustomResolutionPanel), 0, 0);
  tolerances->addWidget(Text("ImportExport.Export.ExportOptions.deviationTolerance", CustomResolutionPanel), 1, 0);
  angleToleranceNumberBox = ToleranceBox(CustomResolutionPanel, "ExportSetting_AngleTolerance");
  deviationToleranceNumberBox = ToleranceBox(CustomResolutionPanel, "ExportSetting_DeviationTolerance");
  tolerances->addWidget(angleToleranceNumberBox, 0, 1);
  tolerances->addWidget(deviationToleranceNumberBox, 1, 1);
  layout->addWidget(CustomResolutionPanel);

  if (isStl) {
    Hint = new QLabel(this);
    Hint->setObjectName("StlExportHint");
    Hint->setWordWrap(true);
    Hint->setTextFormat(Qt::RichText);
    Hint->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
    Hint->setProperty("textRole", "caption");
    // Each translated piece is escaped, since the label reads rich text and an angle bracket or
    // ampersand in a translation would count as markup. The anchor alone is real markup. Its
    // target is no address to open: QLabel reports it through linkActivated, which the STL page
    // passes to ThreeMFLinkClicked.
    auto run = [](const char* key) { return Tr(key).toHtmlEscaped(); };
    Hint->setText(run("ImportExport.Export.ExportOptions.stlExportHintText") + QStringLiteral("<a href=\"3mf\">") +
                  run("Export.Threemf.title") + QStringLiteral("</a>") +
                  run("ImportExport.Export.ExportOptions.stlExportHintOr") +
                  run("ImportExport.Export.ExportOptions.stlExportHintLearnMore") +
                  run("ImportExport.Export.ExportOptions.stlExportHint3MF"));
    layout->addWidget(Hint);
  }
  layout->addStretch(1);
}

// Connects the print options to the group, which the lambdas hold by shared pointer so that it
// lives as long as they do. The slider works in doubles while the group stores a whole preset
// number: a slider value of 1.7 goes out as preset 1.
void ExportPrintFormatSettingsPage::BindGroup(const std::shared_ptr<ImportExport::Export3DPrintViewModel>& group) {
  using G = ImportExport::Export3DPrintViewModel;
  _bindings.BindTwoWay(group, "IncludeHiddenItems", static_cast<QAbstractButton*>(IncludeHiddenItems),
                       &G::IncludeHiddenItems, &G::SetIncludeHiddenItems);
  _bindings.BindTwoWay(group, "IncludeMeshBodies", static_cast<QAbstractButton*>(IncludeMeshBodies),
                       &G::IncludeMeshBodies, &G::SetIncludeMeshBodies);
  _bindings.BindTwoWay(group, "SaveEachFirstLevelItemSeparately", static_cast<QAbstractButton*>(EachGroupIntoSeparateFile),
                       &G::SaveEachFirstLevelItemSeparately, &G::SetSaveEachFirstLevelItemSeparately);
  _bindings.Bind(group, "Resolution", [this, group] { resolutionSlider->SetValue(group->Resolution()); });
  // The panel follows the view model and not the slider: moving the slider sets Resolution, and
  // the view model says whether that means custom tolerances.
  _bindings.Bind(group, "IsCustomResolution", [this, group] { Platform::UI::ShowIf(CustomResolutionPanel, group->IsCustomResolution()); });
  _bindings.Bind(group, "AngleTolerance", [this, group] { angleToleranceNumberBox->SetValue(group->AngleTolerance()); });
  _bindings.Bind(group, "DeviationTolerance", [this, group] { deviationToleranceNumberBox->SetValue(group->DeviationTolerance()); });
  // A slider position goes back as its preset, the fraction cut off.
  _edits.push_back(resolutionSlider->ValueChanged.Subscribe(
      [group](double, double value) { group->SetResolution(static_cast<std::int32_t>(std::trunc(value))); }));
  _edits.push_back(angleToleranceNumberBox->ValueChanged.Subscribe([group](QWidget*, double value) {
    group->SetAngleTolerance(value);
  }));
  _edits.push_back(deviationToleranceNumberBox->ValueChanged.Subscribe([group](QWidget*, double value) {
    group->SetDeviationTolerance(value);
  }));
}

// A list of items shown by their text, two-way by position with the view model's selection.
template <typename ViewModel, typename Items, typename Selected, typename Select>
void BindList(Platform::UI::Bindings& bindings, const std::shared_ptr<ViewModel>& viewModel, const char* name,
              QComboBox* combo, Items items, Selected selected, Select select) {
  // Getters and setter come as member pointers, so one template serves lists of different item
  // types. As in BindOutputFormat, the items go in before the binding.
  for (const auto& item : (viewModel.get()->*items)()) combo->addItem(QString::fromStdString(item.ToString()));
  bindings.BindTwoWay(
      viewModel, name, combo,
      [items, selected](const ViewModel& vm) {
        // Maps the selection to its position, so the second of four items gives 1. The list is
        // held once because a getter returning by value would otherwise supply begin and end of
        // two different lists.
        const auto& list = (vm.*items)();
        return static_cast<int>(std::find(list.begin(), list.end(), (vm.*selected)()) - list.begin());
      },
      [items, select](ViewModel& vm, int index) {
        const auto& list = (vm.*items)();
        if (index >= 0 && index < static_cast<int>(list.size())) (vm.*select)(list[index]);
      });
}

// Both combo boxes exist because true is passed for isStl. The dialog sets the initial unit after
// the page is built, and the SelectedUnit binding carries it to the box.
ExportStlFormatSettings::ExportStlFormatSettings(std::shared_ptr<ImportExport::ExportSTLFormatSettingsViewModel> viewModel)
    : ExportPrintFormatSettingsPage("Export.Stl.title", "Export.Stl.description.Win", true), _viewModel(std::move(viewModel)) {
  using VM = ImportExport::ExportSTLFormatSettingsViewModel;
  setObjectName("ExportStlFormatSettings");
  BindGroup(_viewModel->GetExport3DPrintViewModel());
  BindList(_bindings, _viewModel, "SelectedOutputFormat", OutputFormat, &VM::OutputFormatComboboxItems,
           &VM::SelectedOutputFormat, &VM::SetSelectedOutputFormat);
  BindList(_bindings, _viewModel, "SelectedUnit", Units, &VM::UnitComboboxItems, &VM::SelectedUnit, &VM::SetSelectedUnit);
  // ThreeMFLinkClicked is tested at each click, since the dialog assigns it after this constructor
  // has run. Left empty, the link does nothing.
  connect(Hint, &QLabel::linkActivated, this, [this] {
    if (ThreeMFLinkClicked) ThreeMFLinkClicked();
  });
}

// With false for isStl there are no lists and no hint, so the shared BindGroup is all there is to
// connect.
ExportThreeMFFormatSettings::ExportThreeMFFormatSettings(
    std::shared_ptr<ImportExport::ExportThreeMFFormatSettingsViewModel> viewModel)
    : ExportPrintFormatSettingsPage("Export.Threemf.title", "Export.Threemf.description.Win", false),
      _viewModel(std::move(viewModel)) {
  setObjectName("ExportThreeMFFormatSettings");
  BindGroup(_viewModel->GetExport3DPrintViewModel());
}

// Builds its rows directly on TitledPage, as its options match none of the base pages: it has mesh
// bodies and vertex colours but no resolution, unit or output format.
ExportObjFormatSettings::ExportObjFormatSettings(std::shared_ptr<ImportExport::ExportOBJFormatSettingsViewModel> viewModel)
    : _viewModel(std::move(viewModel)) {
  setObjectName("ExportObjFormatSettings");
  auto* grid = TitledPage(this, "Export.Obj.title", "Export.Obj.description.Win");
  IncludeHiddenItems = SwitchRow(grid, this, "ImportExport.Export.ExportOptions.includeHiddenGroups", "ExportSetting_IncludeHiddenItems");
  IncludeMeshBodies = SwitchRow(grid, this, "ImportExport.Export.ExportOptions.includeMeshBodies", "ExportSetting_IncludeMeshBodies");
  EachGroupIntoSeparateFile =
      SwitchRow(grid, this, "ImportExport.Export.ExportOptions.saveEachGroupSeparatelyTitle",
                "ExportSetting_EachGroupIntoSeparateFile", "ImportExport.Export.ExportOptions.saveEachGroupSeparatelyDescription");
  IncludeVertexColors =
      SwitchRow(grid, this, "ImportExport.Export.ExportOptions.includeVertexColors", "ExportSetting_IncludeVertexColors",
                "ImportExport.Export.ExportOptions.includeVertexColorsSubtitle");
  static_cast<QVBoxLayout*>(layout())->addStretch(1);
  using G = ImportExport::Export3DModelViewModel;
  using VM = ImportExport::ExportOBJFormatSettingsViewModel;
  // Two sources feed this page: hidden items and separate files belong to the model group, mesh
  // bodies and vertex colours to the format's own view model. A new switch must be bound to the
  // one that holds its property.
  const auto group = _viewModel->GetExport3DModelViewModel();
  _bindings.BindTwoWay(group, "IncludeHiddenItems", static_cast<QAbstractButton*>(IncludeHiddenItems),
                       &G::IncludeHiddenItems, &G::SetIncludeHiddenItems);
  _bindings.BindTwoWay(group, "SaveEachFirstLevelItemSeparately", static_cast<QAbstractButton*>(EachGroupIntoSeparateFile),
                       &G::SaveEachFirstLevelItemSeparately, &G::SetSaveEachFirstLevelItemSeparately);
  _bindings.BindTwoWay(_viewModel, "IncludeMeshBodies", static_cast<QAbstractButton*>(IncludeMeshBodies),
                       &VM::IncludeMeshBodies, &VM::SetIncludeMeshBodies);
  _bindings.BindTwoWay(_viewModel, "IncludeVertexColors", static_cast<QAbstractButton*>(IncludeVertexColors),
                       &VM::IncludeVertexColors, &VM::SetIncludeVertexColors);
}

// The group comes in as a parameter and is bound right here, so the glTF and USDZ pages need no
// binding call of their own. All four switches belong to that one group.
ExportARFormatSettingsPage::ExportARFormatSettingsPage(const char* titleKey, const char* descriptionKey,
                                                       const std::shared_ptr<ImportExport::ExportARViewModel>& group) {
  auto* grid = TitledPage(this, titleKey, descriptionKey);
  IncludeHiddenItems = SwitchRow(grid, this, "ImportExport.Export.ExportOptions.includeHiddenGroups", "ExportSetting_IncludeHiddenItems");
  IncludeMeshBodies = SwitchRow(grid, this, "ImportExport.Export.ExportOptions.includeMeshBodies", "ExportSetting_IncludeMeshBodies");
  IncludeVisualizationMaterials = SwitchRow(grid, this, "ImportExport.Export.ExportOptions.includeVisualizationMaterials",
                                            "ExportSetting_IncludeVisualizationMaterials");
  EachGroupIntoSeparateFile =
      SwitchRow(grid, this, "ImportExport.Export.ExportOptions.saveEachGroupSeparatelyTitle",
                "ExportSetting_EachGroupIntoSeparateFile", "ImportExport.Export.ExportOptions.saveEachGroupSeparatelyDescription");
  static_cast<QVBoxLayout*>(layout())->addStretch(1);
  using G = ImportExport::ExportARViewModel;
  _bindings.BindTwoWay(group, "IncludeHiddenItems", static_cast<QAbstractButton*>(IncludeHiddenItems),
                       &G::IncludeHiddenItems, &G::SetIncludeHiddenItems);
  _bindings.BindTwoWay(group, "IncludeMeshBodies", static_cast<QAbstractButton*>(IncludeMeshBodies), &G::IncludeMeshBodies,
                       &G::SetIncludeMeshBodies);
  _bindings.BindTwoWay(group, "IncludeVisualizationMaterials", static_cast<QAbstractButton*>(IncludeVisualizationMaterials),
                       &G::IncludeVisualizationMaterials, &G::SetIncludeVisualizationMaterials);
  _bindings.BindTwoWay(group, "SaveEachFirstLevelItemSeparately", static_cast<QAbstractButton*>(EachGroupIntoSeparateFile),
                       &G::SaveEachFirstLevelItemSeparately, &G::SetSaveEachFirstLevelItemSeparately);
}

// The base is initialised before _viewModel, so the parameter is still set when
// GetExportARViewModel is called on it; the move comes after. Reading _viewModel there instead
// would use a member not yet constructed.
ExportGltfFormatSettings::ExportGltfFormatSettings(std::shared_ptr<ImportExport::ExportGLTFFormatSettingsViewModel> viewModel)
    : ExportARFormatSettingsPage("Export.Gltf.title.Win", "Export.Gltf.description.Win", viewModel->GetExportARViewModel()),
      _viewModel(std::move(viewModel)) {
  setObjectName("ExportGltfFormatSettings");
}

// Relies on the same order as the glTF page: group read first, pointer moved second.
ExportUsdzFormatSettings::ExportUsdzFormatSettings(std::shared_ptr<ImportExport::ExportUSDZFormatSettingsViewModel> viewModel)
    : ExportARFormatSettingsPage("Export.Usdz.title", "Export.Usdz.description.Win", viewModel->GetExportARViewModel()),
      _viewModel(std::move(viewModel)) {
  setObjectName("ExportUsdzFormatSettings");
}

// This page offers nothing to set, so the grid TitledPage returns goes unused and what shows is a
// picture, a title and an explanation.
ExportKorvaFormatSettings::ExportKorvaFormatSettings(std::shared_ptr<ImportExport::ExportKorvaFormatSettingsViewModel> viewModel)
    : _viewModel(std::move(viewModel)) {
  setObjectName("ExportKorvaFormatSettings");
  TitledPage(this, "Export.Korva.title", "ImportExport.Export.ExportOptions.korvaExportExplanation");
  Picture = new QLabel(this);
  Picture->setObjectName("Picture");
  // The asset URI is resolved to a file path first. QPixmap stays null when the file cannot be
  // loaded, and the label then shows nothing.
  Picture->setPixmap(QPixmap(QString::fromStdString(
      Platform::UI::PackagedAssets::Resolve(_viewModel->KorvaImageUri()).string())));
  // Index 0 puts the picture above the title, though TitledPage has already added the texts.
  static_cast<QVBoxLayout*>(layout())->insertWidget(0, Picture, 0, Qt::AlignLeft);
  static_cast<QVBoxLayout*>(layout())->addStretch(1);
}

ExportImageFormatSettings::ExportImageFormatSettings(std::shared_ptr<ImportExport::ExportImageSettingsViewModel> viewModel)
    : _viewModel(std::move(viewModel)) {
  using VM = ImportExport::ExportImageSettingsViewModel;
  setObjectName("ExportImageFormatSettings");
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(8);
  // The image view model class supplies finished texts chosen by Type, so this takes the place of
  // Text, which looks up a key. Wrapping, plain format and role are set the same way.
  auto plain = [this](const std::string& text, const char* role = nullptr) {
    auto* label = new QLabel(QString::fromStdString(text), this);
    label->setWordWrap(true);
    label->setTextFormat(Qt::PlainText);
    if (role) label->setProperty("textRole", role);
    return label;
  };
  Title = plain(VM::GetTitleText(_viewModel->Type()), "subtitle");
  Title->setObjectName("Title");
  layout->addWidget(Title);
  layout->addWidget(plain(VM::GetDescriptionText(_viewModel->Type())));
  layout->addWidget(Text("Export.Image.Capture.title.Win", this));
  CreateVisualization = new QPushButton(Tr("Export.Image.Capture.Visualization.Win"), this);
  CreateVisualization->setObjectName("CreateVisualization");
  // The visualization space is not there yet: the way to it shows, closed.
  CreateVisualization->setEnabled(false);
  // A disabled button emits no clicked signal, so this connection stays idle until the button is
  // enabled.
  connect(CreateVisualization, &QPushButton::clicked, this, [vm = _viewModel] { vm->OnCreateVisualizationClicked(); });
  layout->addWidget(CreateVisualization, 0, Qt::AlignLeft);
  layout->addStretch(1);
}

ExportPdfFormatSettings::ExportPdfFormatSettings(std::shared_ptr<ImportExport::ExportPDFFormatSettingsViewModel> viewModel)
    : _viewModel(std::move(viewModel)) {
  setObjectName("ExportPdfFormatSettings");
  TitledPage(this, "Export.Pdf.title", "Export.Pdf.description.Win");
  exportDXFDrawingControl = new ExportDrawingControl(this);
  exportDXFDrawingControl->setObjectName("exportDXFDrawingControl");
  auto* layout = static_cast<QVBoxLayout*>(this->layout());
  layout->addWidget(exportDXFDrawingControl);
  layout->addStretch(1);
  // The drawings can arrive after the page is built, as the dialog may have to fetch them. Until
  // then the chooser accepts a null view model and shows its header alone; the binding hands over
  // the real one when it is set.
  _bindings.Bind(_viewModel, "DrawingViewModel",
                 [this] { exportDXFDrawingControl->SetDrawingViewModel(_viewModel->DrawingViewModel()); });
}

ExportSvgFormatSettings::ExportSvgFormatSettings(std::shared_ptr<ImportExport::ExportSVGFormatSettingsViewModel> viewModel)
    : _viewModel(std::move(viewModel)) {
  using VM = ImportExport::ExportSVGFormatSettingsViewModel;
  setObjectName("ExportSvgFormatSettings");
  auto* grid = TitledPage(this, "Export.Svg.title", "Export.Svg.description.Win");
  ExportToPolyline = SwitchRow(grid, this, "ImportExport.Export.ExportOptions.toPolylineTitle", "ExportSetting_ExportToPolyline",
                               "ImportExport.Export.ExportOptions.toPolylineDescription");
  IncludeHiddenSketches =
      SwitchRow(grid, this, "ImportExport.Export.ExportOptions.includeHiddenSketches", "ExportSetting_IncludeHiddenItems");
  // Builds a two-line caption and a number box and returns the box, so DPI and resolution share
  // one set of limits. The range is 1 to 10000 without decimals; five integer digits are what
  // 10000 needs.
  auto wholeNumberRow = [&](const char* titleKey, const char* descriptionKey, const char* automationId) {
    const int row = grid->rowCount();
    auto* texts = new QVBoxLayout();
    texts->addWidget(Text(titleKey, this));
    texts->addWidget(Text(descriptionKey, this, "caption"));
    grid->addLayout(texts, row, 0);
    auto* box = new KorvaNumberTextBox(this);
    box->setObjectName(automationId);
    box->setAccessibleName(automationId);
    box->SetMaximumDecimalDigits(0);
    box->SetMaximumIntegerDigits(5);
    box->SetMinimum(1);
    box->SetMaximum(10000);
    grid->addWidget(box, row, 1);
    return box;
  };
  dpiNumberBox = wholeNumberRow("ImportExport.Export.ExportOptions.Dpi.title", "ImportExport.Export.ExportOptions.Dpi.description",
                                "ExportSetting_DPI");
  resolutionNumberBox = wholeNumberRow("ImportExport.Export.ExportOptions.resolution",
                                       "ImportExport.Export.ExportOptions.SvgResolution.desctription", "ExportSetting_Resolution");
  static_cast<QVBoxLayout*>(layout())->addStretch(1);
  // The member speaks of a polyline while the view model calls the property JoinSegments; the
  // string must stay the view model's name.
  _bindings.BindTwoWay(_viewModel, "JoinSegments", static_cast<QAbstractButton*>(ExportToPolyline), &VM::JoinSegments,
                       &VM::SetJoinSegments);
  _bindings.BindTwoWay(_viewModel, "IncludeHiddenSketches", static_cast<QAbstractButton*>(IncludeHiddenSketches),
                       &VM::IncludeHiddenSketches, &VM::SetIncludeHiddenSketches);
  _bindings.Bind(_viewModel, "DPI", [this] { dpiNumberBox->SetValue(_viewModel->DPI()); });
  _bindings.Bind(_viewModel, "Resolution", [this] { resolutionNumberBox->SetValue(_viewModel->Resolution()); });
  _edits.push_back(dpiNumberBox->ValueChanged.Subscribe([this](QWidget*, double value) {
    _viewModel->SetDPI(value);
    dpiNumberBox->SetValue(_viewModel->DPI());  // a cleared box shows the default again
  }));
  // Reads the stored value back, as for DPI, so the box shows what the view model kept and not
  // what was typed.
  _edits.push_back(resolutionNumberBox->ValueChanged.Subscribe([this](QWidget*, double value) {
    _viewModel->SetResolution(value);
    resolutionNumberBox->SetValue(_viewModel->Resolution());
  }));
}

// Holds the sketch options of the DWG and DXF pages in one widget, so that the page can show or
// hide them together. It keeps no member for the view model; the pointer goes straight into the
// bindings.
ExportAutodeskSketchControl::ExportAutodeskSketchControl(
    std::shared_ptr<ImportExport::ExportAutodeskFormatSettingsViewModel> viewModel, QWidget* parent)
    : QWidget(parent) {
  setObjectName("ExportAutodeskSketchControl");
  auto* grid = new QGridLayout(this);
  grid->setContentsMargins(0, 0, 0, 0);
  grid->setColumnStretch(0, 1);
  IncludeAnnotations = SwitchRow(grid, this, "ImportExport.Export.ExportOptions.includeAnnotations", "ExportSetting_IncludeAnnotations",
                                 "ImportExport.Export.ExportOptions.includeAnnotationsSubtitle");
  IncludeHiddenSketches =
      SwitchRow(grid, this, "ImportExport.Export.ExportOptions.includeHiddenSketches", "ExportSetting_IncludeHiddenItems");
  EachGroupIntoSeparateFile =
      SwitchRow(grid, this, "ImportExport.Export.ExportOptions.oneSketchPerFileTitle", "ExportSetting_EachGroupIntoSeparateFile",
                "ImportExport.Export.ExportOptions.oneSketchPerFileDescription");
  using VM = ImportExport::ExportAutodeskFormatSettingsViewModel;
  // Switch and property names differ here: annotations are stored as IncludeDimensions, and the
  // separate-file switch sets SaveEachSketchPlaneSeparately, where the model, print and AR pages
  // bind theirs to SaveEachFirstLevelItemSeparately.
  _bindings.BindTwoWay(viewModel, "IncludeDimensions", static_cast<QAbstractButton*>(IncludeAnnotations), &VM::IncludeDimensions,
                       &VM::SetIncludeDimensions);
  _bindings.BindTwoWay(viewModel, "IncludeHiddenSketches", static_cast<QAbstractButton*>(IncludeHiddenSketches),
                       &VM::IncludeHiddenSketches, &VM::SetIncludeHiddenSketches);
  _bindings.BindTwoWay(viewModel, "SaveEachSketchPlaneSeparately", static_cast<QAbstractButton*>(EachGroupIntoSeparateFile),
                       &VM::SaveEachSketchPlaneSeparately, &VM::SetSaveEachSketchPlaneSeparately);
}

// Lays out the page shared by DWG and DXF. Two view models take part: `viewModel` belongs to the
// format and supplies the description, the drawings and the export state, while `shared`, obtained
// from it, holds the object type and the sketch options. The sketch options and the drawing
// chooser are both built at once, and `shared` says which of them shows.
ExportAutodeskFormatSettingsPage::ExportAutodeskFormatSettingsPage(
    const char* titleKey, const char* drawingControlName,
    const std::shared_ptr<ImportExport::ExportAutodeskFormatViewModelBase>& viewModel, bool hasOutputFormat) {
  const auto shared = viewModel->AutodeskViewModel();
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(8);
  auto* title = Text(titleKey, this, "subtitle");
  title->setObjectName("Title");
  layout->addWidget(title);
  Description = new QLabel(QString::fromStdString(viewModel->DescriptionText()), this);
  Description->setObjectName("Description");
  Description->setWordWrap(true);
  layout->addWidget(Description);
  // Asked once, while the page is built: without the list neither objectTypeStackPanel nor
  // ObjectTypes is created, and a later change of the answer has no effect on this page.
  if (shared->IsTypeListBoxVisible()) {
    objectTypeStackPanel = new QWidget(this);
    objectTypeStackPanel->setObjectName("objectTypeStackPanel");
    auto* panel = new QHBoxLayout(objectTypeStackPanel);
    panel->setContentsMargins(0, 0, 0, 0);
    panel->addWidget(Text("Export.AllFormats.AutodeskFormats.TypeCombobox.Title.Win", objectTypeStackPanel));
    ObjectTypes = new QListWidget(objectTypeStackPanel);
    ObjectTypes->setObjectName("ObjectTypes");
    ObjectTypes->setFlow(QListView::LeftToRight);
    // Room for one line, as the items flow from left to right: a font height of 16 makes the list
    // 28 pixels high.
    ObjectTypes->setFixedHeight(ObjectTypes->fontMetrics().height() + 12);
    for (const auto& item : shared->TypeListBoxItems()) ObjectTypes->addItem(QString::fromStdString(item.ToString()));
    panel->addWidget(ObjectTypes, 1);
    layout->addWidget(objectTypeStackPanel);
    _bindings.Bind(shared, "SelectedObjectType", [this, shared] {
      const auto& items = shared->TypeListBoxItems();
      const int row = static_cast<int>(std::find(items.begin(), items.end(), shared->SelectedObjectType()) - items.begin());
      // Ends the round trip of a click: the click stores the type, the change comes back here, and
      // the row already matches.
      if (ObjectTypes->currentRow() != row) ObjectTypes->setCurrentRow(row);
    });
    connect(ObjectTypes, &QListWidget::currentRowChanged, this, [shared](int row) {
      const auto& items = shared->TypeListBoxItems();
      if (row >= 0 && row < static_cast<int>(items.size())) shared->SetSelectedObjectType(items[row]);
    });
  }
  SketchControl = new ExportAutodeskSketchControl(shared, this);
  layout->addWidget(SketchControl);
  DrawingControl = new ExportDrawingControl(this);
  DrawingControl->setObjectName(drawingControlName);
  layout->addWidget(DrawingControl);
  // The lambda holds the shared pointer, so the view model that Bind is given as a plain object
  // lives as long as the lambda.
  _bindings.Bind(*viewModel, "DrawingViewModel", [this, viewModel] { DrawingControl->SetDrawingViewModel(viewModel->DrawingViewModel()); });
  // A change of either property sets both widgets, so the order in which the two are announced
  // does not matter.
  _bindings.Bind(shared, {"IsSketchExportSelected", "IsDrawingExportSelected"}, [this, shared] {
    Platform::UI::ShowIf(SketchControl, shared->IsSketchExportSelected());
    Platform::UI::ShowIf(DrawingControl, shared->IsDrawingExportSelected());
  });
  if (hasOutputFormat) {
    // Caption and combo box share a panel, so the row vanishes as a whole while the format cannot
    // be exported. The combo box is left empty here: the derived constructor fills and binds it,
    // as it knows the item type.
    OutputFormatPanel = new QWidget(this);
    auto* grid = new QGridLayout(OutputFormatPanel);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setColumnStretch(0, 1);
    OutputFormat = ComboRow(grid, OutputFormatPanel, "ImportExport.Export.ExportOptions.outputFormat", "ExportSetting_OutputFormat");
    layout->addWidget(OutputFormatPanel);
    _bindings.Bind(*viewModel, "IsExportEnabled", [this, viewModel] { Platform::UI::ShowIf(OutputFormatPanel, viewModel->IsExportEnabled()); });
  }
  layout->addStretch(1);
}

// Passing false leaves OutputFormat out. The base gets its own shared pointer, converted to the
// base type, before the parameter is moved into _viewModel.
ExportDwgFormatSettings::ExportDwgFormatSettings(std::shared_ptr<ImportExport::ExportDWGFormatSettingsViewModel> viewModel)
    : ExportAutodeskFormatSettingsPage("Export.Dwg.title", "exportDWGDrawingControl", viewModel, false), _viewModel(std::move(viewModel)) {
  setObjectName("ExportDwgFormatSettings");
}

// Passing true makes the base create OutputFormat, which BindList needs; the base constructor has
// finished by the time this body runs.
ExportDxfFormatSettings::ExportDxfFormatSettings(std::shared_ptr<ImportExport::ExportDXFFormatSettingsViewModel> viewModel)
    : ExportAutodeskFormatSettingsPage("Export.Dxf.title", "exportDXFDrawingControl", viewModel, true), _viewModel(std::move(viewModel)) {
  using VM = ImportExport::ExportDXFFormatSettingsViewModel;
  setObjectName("ExportDxfFormatSettings");
  BindList(_bindings, _viewModel, "SelectedOutputFormat", OutputFormat, &VM::OutputFormatComboboxItems, &VM::SelectedOutputFormat,
           &VM::SetSelectedOutputFormat);
}

}  // namespace Korvane::UI::Controls
