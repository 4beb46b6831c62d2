#include "UI.Controls/ImportExport/ExportDialog.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QListWidget>
#include <QPushButton>
#include <QTabBar>

#include "AppLogic/Preferences/MockLocalApplicationSettings.h"
#include "AppLogic/Preferences/UserPreferences.h"
#include "Platform.UI/ToggleSwitch.h"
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
    Preferences::UserPreferences::SetLocalSettings(_settings);
    ExportDialogViewModel::Reset();
  }
  void TearDown() override {
    ExportDialogViewModel::Reset();
    Preferences::UserPreferences::SetLocalSettings(nullptr);
    DialogTest::TearDown();
  }
  std::shared_ptr<ExportDialogViewModel> Make() {
    return std::make_shared<ExportDialogViewModel>(nullptr, [this](bool go, std::shared_ptr<ExportDialogViewModel> vm) {
      answers.push_back(go);
      answeredWith = vm;
      return Task<void>::CompletedTask();
    });
  }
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
  EXPECT_EQ(list->currentRow(), 1);

  const int step = RowOf(list, "STEP");
  ASSERT_GT(step, 0);
  list->setCurrentRow(step);
  auto* page = dialog->SettingsFrame->findChild<ExportStepFormatSettings*>();
  ASSERT_TRUE(page);
  EXPECT_TRUE(dialog->PrimaryButton()->isEnabled());
  EXPECT_EQ(page->OutputFormat->count(), 3);
  EXPECT_EQ(page->OutputFormat->currentText(), "AP214");
  page->OutputFormat->setCurrentIndex(2);
  page->IncludeHiddenItems->click();
  const auto options = viewModel->ExportOptions();
  EXPECT_EQ(std::get<ModelCore::MTSTEPExportOptions>(options->FormatSpecific).OutputFormat, ModelCore::STEPFileFormat::AP242);
  EXPECT_TRUE(options->IncludeHiddenShapes);

  list->setCurrentRow(RowOf(list, "STL"));
  Testing::FlushDeferredDeletes();
  EXPECT_EQ(dialog->SettingsFrame->findChild<ExportStepFormatSettings*>(), nullptr);
  EXPECT_FALSE(dialog->PrimaryButton()->isEnabled()) << "a format without a page cannot be exported yet";

  dialog->TabStrip->setCurrentIndex(1);  // 3D model
  EXPECT_EQ(viewModel->SelectedTab(), ExportDialogTab::Model3DTab);
  EXPECT_NE(list->item(0)->flags(), Qt::NoItemFlags) << "one group, no header";
  list->setCurrentRow(RowOf(list, "IGES"));
  EXPECT_TRUE(dialog->SettingsFrame->findChild<ExportIgesFormatSettings*>());
  EXPECT_EQ(dialog->SettingsFrame->findChild<ExportIgesFormatSettings*>()->OutputFormat, nullptr);
}

TEST_F(ExportDialogTest, ReopensWhereItWasLeftAndAnswersOnceWhenClosed) {
  {
    auto viewModel = Make();
    auto dialog = Platform::UI::MakeDialog<ExportDialog>(viewModel);
    dialog->TabStrip->setCurrentIndex(1);
    dialog->FormatList->setCurrentRow(RowOf(dialog->FormatList, "STEP"));
    auto shown = dialog->ShowAsync(App::DialogMode::Replace);
    ASSERT_TRUE(Testing::ProcessEventsUntil([&] { return OpenDialog() == dialog.get(); }));
    Click(dialog->PrimaryButton());
    ASSERT_TRUE(Testing::ProcessEventsUntil([&] { return shown.IsCompleted(); }));
    EXPECT_EQ(answers, std::vector<bool>{true});
    EXPECT_EQ(answeredWith, viewModel);
  }
  Testing::FlushDeferredDeletes();
  EXPECT_EQ(answers, std::vector<bool>{true}) << "never twice";

  answers.clear();
  auto viewModel = Make();
  auto dialog = Platform::UI::MakeDialog<ExportDialog>(viewModel);
  EXPECT_EQ(dialog->TabStrip->currentIndex(), 1);
  EXPECT_EQ(dialog->FormatList->currentItem()->text(), "STEP");
  auto shown = dialog->ShowAsync(App::DialogMode::Replace);
  ASSERT_TRUE(Testing::ProcessEventsUntil([&] { return OpenDialog() == dialog.get(); }));
  Click(dialog->SecondaryButton());
  ASSERT_TRUE(Testing::ProcessEventsUntil([&] { return shown.IsCompleted(); }));
  EXPECT_EQ(answers, std::vector<bool>{false});
}

}  // namespace
}  // namespace Korvane::UI::Controls
