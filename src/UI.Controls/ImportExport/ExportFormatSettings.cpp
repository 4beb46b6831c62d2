#include "UI.Controls/ImportExport/ExportFormatSettings.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QVBoxLayout>
#include <algorithm>

#include "Platform.UI/Texts.h"
#include "Platform.UI/ToggleSwitch.h"

namespace Korvane::UI::Controls {

using Platform::UI::Tr;

namespace {

QLabel* Text(const char* key, QWidget* parent, const char* role = nullptr) {
  auto* label = new QLabel(Tr(key), parent);
  label->setWordWrap(true);
  label->setTextFormat(Qt::PlainText);
  if (role) label->setProperty("textRole", role);
  return label;
}

}  // namespace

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
  for (const auto& item : viewModel->OutputFormatComboboxItems()) combo->addItem(QString::fromStdString(item.ToString()));
  bindings.BindTwoWay(
      viewModel, "SelectedOutputFormat", combo,
      [](const ViewModel& vm) {
        const auto& items = vm.OutputFormatComboboxItems();
        return static_cast<int>(std::find(items.begin(), items.end(), vm.SelectedOutputFormat()) - items.begin());
      },
      [](ViewModel& vm, int index) {
        const auto& items = vm.OutputFormatComboboxItems();
        if (index >= 0 && index < static_cast<int>(items.size())) vm.SetSelectedOutputFormat(items[index]);
      });
}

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

ExportIgesFormatSettings::ExportIgesFormatSettings(std::shared_ptr<ImportExport::ExportIGESFormatSettingsViewModel> viewModel)
    : ExportModelFormatSettingsPage("Export.Iges.title", "Export.Iges.description.Win", false),
      _viewModel(std::move(viewModel)) {
  setObjectName("ExportIgesFormatSettings");
  BindGroup(_viewModel->GetExport3DModelViewModel());
}

}  // namespace Korvane::UI::Controls
