#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QFileDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>
#include <QTabBar>
#include <QTest>

#include <fstream>

#include "AppLogic/ImportExport/ExportDialogViewModel.h"
#include "AppLogic/Workspace/ImportedFileInfo.h"
#include "Korvane/Layout/Sidebar.h"
#include "ModelCore/IMTCommandStore.h"
#include "TestSupport/CadFixtures.h"
#include "UI.Controls/ImportExport/ExportDialog.h"
#include "UI.Controls/ImportExport/ExportDrawingControl.h"
#include "UI.Controls/ImportExport/ExportFormatSettings.h"
#include "UI.Controls/ImportExport/ThreeMFIsBetterThanSTLDialog.h"
#include "tests/Korvane/Editor/EditorPageTestFixture.h"
#include "tests/Korvane/Editor/EditorScreenPicture.h"

namespace Korvane::Testing {
namespace {

class EditorPageExportTest : public EditorPageAppTest {
protected:
  void TearDown() override {
    ImportExport::ExportDialogViewModel::Reset();
    EditorPageAppTest::TearDown();
  }
  Platform::UI::Frame& Frame() { return *app->RootFrame(); }
  Editor::EditorPage* Editor() { return qobject_cast<Editor::EditorPage*>(Frame().Content()); }
  bool Loaded() {
    auto* page = Editor();
    if (!page) return false;
    auto vm = page->GetEditorPageViewModel();
    return vm->ActiveEditor() == ModelCore::EditorType::Model && !vm->ProgressTracker()->IsLoadingWorkspace() &&
           !vm->IsActivatingEditor() && !page->IsNavigatingToForTesting();
  }
  template <typename T>
  static T* Visible(const char* name = nullptr) {
    for (auto* widget : QApplication::allWidgets())
      if (auto* found = qobject_cast<T*>(widget); found && found->isVisible() && (!name || found->objectName() == name))
        return found;
    return nullptr;
  }
  // The window shown, and a STEP file of the sample assembly imported into a new design; answers
  // the assembly's solid count once the editor takes input and offers the export: with the
  // overlay's app bar shown and the items sidebar in place (no key is taken while it slides in).
  int ShowWindowAndImportTheAssembly() {
    app->MainWindow()->resize(1500, 900);
    app->MainWindow()->show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(app->MainWindow()));
    const auto source = CadFixtures::MakeAssembly();
    const int solids = CadFixtures::CountSolids(source);
    CadFixtures::WriteStep(source, home / "Bracket.step");
    CadFixtures::Close(source);
    Frame().Navigate(App::kEditorPage, Workspace::ImportedFileInfo{home / "Bracket.step", false});
    EXPECT_TRUE(ProcessEventsUntil([&] {
      return Loaded() && Editor()->IsUIAvailable() && Editor()->GetEditorPageViewModel()->IsExportEnabled() &&
             !Editor()->ItemsMenuSidebar->IsInTransientState();
    }));
    return solids;
  }
  // The exporter's answers, in order.
  std::vector<Subscription> RecordOutcomes(std::vector<std::string>& outcomes) {
    auto exporter = Editor()->GetEditorPageViewModel()->Exporter();
    std::vector<Subscription> subscriptions;
    subscriptions.push_back(exporter->ExportSucceeded.Subscribe(
        [&outcomes](const std::string& type) { outcomes.push_back("succeeded " + type); }));
    subscriptions.push_back(exporter->ExportFailed.Subscribe(
        [&outcomes](const std::string& message, const std::string&) { outcomes.push_back("failed " + message); }));
    return subscriptions;
  }
  // The whole screen under Xvfb (the save dialog is a window of its own); offscreen the window.
  QImage Screen() {
    QPixmap shot = QGuiApplication::primaryScreen()->grabWindow(0);
    if (shot.isNull() || shot.width() < app->MainWindow()->width()) return EditorScreen::GrabWindow(*app->MainWindow());
    return shot.toImage();
  }
};

// As a user: More → Export on an imported design, the STEP page, Export, the save dialog with the
// design's name and the STEP filter, and the written file reads back with the design's solids.
TEST_F(EditorPageExportTest, ExportToSTEPThroughTheDialogAndTheSavePicker) {
  Start();
  const std::filesystem::path shots =
      std::getenv("KORVANE_SCREENSHOT_DIR") ? std::getenv("KORVANE_SCREENSHOT_DIR") : home.string();
  auto save = [&](const QImage& picture, const char* name) {
    EXPECT_TRUE(picture.save(QString::fromStdString((shots / name).string()), "PNG")) << name;
  };
  const int solids = ShowWindowAndImportTheAssembly();
  ASSERT_FALSE(HasFailure());
  auto* page = Editor();
  std::vector<std::string> outcomes;
  const auto recording = RecordOutcomes(outcomes);

  page->exportMenuItem->trigger();
  UI::Controls::ExportDialog* dialog = nullptr;
  ASSERT_TRUE(ProcessEventsUntil([&] { return (dialog = Visible<UI::Controls::ExportDialog>()) != nullptr; }));
  EXPECT_TRUE(page->GetEditorPageViewModel()->Exporter()->IsInExportFlow());
  dialog->TabStrip->setCurrentIndex(1);
  for (int row = 0; row < dialog->FormatList->count(); ++row)
    if (dialog->FormatList->item(row)->text() == "STEP") dialog->FormatList->setCurrentRow(row);
  auto* stepPage = dialog->SettingsFrame->findChild<UI::Controls::ExportStepFormatSettings*>();
  ASSERT_NE(stepPage, nullptr);
  stepPage->OutputFormat->setCurrentIndex(2);  // AP242
  FlushDeferredDeletes();
  QTest::qWait(100);
  save(Screen(), "export-dialog-step.png");

  dialog->PrimaryButton()->click();
  QFileDialog* picker = nullptr;
  ASSERT_TRUE(ProcessEventsUntil([&] { return (picker = Visible<QFileDialog>("FileSavePicker")) != nullptr; }, 10000));
  EXPECT_TRUE(picker->selectedNameFilter().startsWith("STEP (*.step *.stp)")) << picker->selectedNameFilter().toStdString();
  auto* name = picker->findChild<QLineEdit*>("fileNameEdit");
  ASSERT_NE(name, nullptr);
  EXPECT_EQ(name->text(), "Export");  // an import makes an untitled design
  QTest::qWait(100);
  save(Screen(), "export-save-picker.png");
  std::filesystem::create_directories(home / "out");
  name->setText(QString::fromStdString((home / "out" / "Bracket").string()));
  QMetaObject::invokeMethod(picker, "accept");
  ASSERT_TRUE(ProcessEventsUntil([&] { return !outcomes.empty(); }, 60000));
  EXPECT_EQ(outcomes, std::vector<std::string>{"succeeded STEP"});
  EXPECT_FALSE(page->GetEditorPageViewModel()->Exporter()->IsInExportFlow());
  const auto written = home / "out" / "Bracket.step";
  ASSERT_TRUE(std::filesystem::is_regular_file(written));
  EXPECT_NE(CadFixtures::FileSchemaLine(written).find("AP242"), std::string::npos);
  const auto back = CadFixtures::ReadStep(written);
  EXPECT_EQ(CadFixtures::CountSolids(back), solids);
  CadFixtures::Close(back);
  QTest::qWait(300);
  save(Screen(), "export-succeeded.png");

  // An empty design gets the alert instead of the dialog.
  Frame().Navigate(App::kEditorPage, Analytics::DesignCreated::Reason::Toolbar);
  ASSERT_TRUE(ProcessEventsUntil([&] { return Loaded() && Editor()->IsUIAvailable(); }));
  Editor()->exportMenuItem->trigger();
  UI::Controls::ConfirmDialog* alert = nullptr;
  ASSERT_TRUE(ProcessEventsUntil([&] { return (alert = Visible<UI::Controls::ConfirmDialog>()) != nullptr; }));
  EXPECT_EQ(Visible<UI::Controls::ExportDialog>(), nullptr);
  save(Screen(), "export-empty-alert.png");
  App::DialogManager::DismissDialogs();
}

// STL from the window: the print page in inches, Export, the save dialog, the 3MF question once
// (before it had no view, and the export waited for an answer that never came), "Stay with STL",
// and a binary STL whose size matches its triangles; a second export asks nothing.
TEST_F(EditorPageExportTest, ExportToSTLAsksAbout3MFOnceAndWritesTheSTL) {
  Start();
  ShowWindowAndImportTheAssembly();
  ASSERT_FALSE(HasFailure());
  auto* page = Editor();
  std::vector<std::string> outcomes;
  const auto recording = RecordOutcomes(outcomes);
  std::filesystem::create_directories(home / "out");
  auto exportStl = [&](const char* fileName) {
    page->exportMenuItem->trigger();
    UI::Controls::ExportDialog* dialog = nullptr;
    EXPECT_TRUE(ProcessEventsUntil([&] { return (dialog = Visible<UI::Controls::ExportDialog>()) != nullptr; }));
    if (!dialog) return;
    dialog->TabStrip->setCurrentIndex(2);  // 3D print
    for (int row = 0; row < dialog->FormatList->count(); ++row)
      if (dialog->FormatList->item(row)->text() == "STL") dialog->FormatList->setCurrentRow(row);
    auto* stl = dialog->SettingsFrame->findChild<UI::Controls::ExportStlFormatSettings*>();
    ASSERT_NE(stl, nullptr);
    stl->Units->setCurrentIndex(3);  // inches
    dialog->PrimaryButton()->click();
    QFileDialog* picker = nullptr;
    ASSERT_TRUE(ProcessEventsUntil([&] { return (picker = Visible<QFileDialog>("FileSavePicker")) != nullptr; }, 10000));
    picker->findChild<QLineEdit*>("fileNameEdit")->setText(QString::fromStdString((home / "out" / fileName).string()));
    QMetaObject::invokeMethod(picker, "accept");
  };

  exportStl("First");
  UI::Controls::ThreeMFIsBetterThanSTLDialog* question = nullptr;
  ASSERT_TRUE(ProcessEventsUntil([&] { return (question = Visible<UI::Controls::ThreeMFIsBetterThanSTLDialog>()) != nullptr; }, 60000));
  question->SecondaryButton()->click();  // Stay with STL
  ASSERT_TRUE(ProcessEventsUntil([&] { return !outcomes.empty(); }, 60000));
  EXPECT_EQ(outcomes, std::vector<std::string>{"succeeded STL"});
  const auto first = home / "out" / "First.stl";
  ASSERT_TRUE(std::filesystem::is_regular_file(first));
  std::ifstream in(first, std::ios::binary);
  in.seekg(80);
  std::uint32_t triangles = 0;
  in.read(reinterpret_cast<char*>(&triangles), 4);
  EXPECT_GT(triangles, 0u);
  EXPECT_EQ(std::filesystem::file_size(first), 84 + 50ull * triangles);

  exportStl("Second");
  ASSERT_TRUE(ProcessEventsUntil([&] { return outcomes.size() == 2; }, 60000));
  EXPECT_EQ(Visible<UI::Controls::ThreeMFIsBetterThanSTLDialog>(), nullptr) << "asked once only";
  EXPECT_TRUE(std::filesystem::is_regular_file(home / "out" / "Second.stl"));
}

// The export shortcut (Ctrl+E) on the editor, signed in, opens the export dialog as the menu does,
// and a second press while it is open opens no other.
TEST_F(EditorPageExportTest, TheExportShortcutOpensTheDialogOnce) {
  Start();
  ShowWindowAndImportTheAssembly();
  ASSERT_FALSE(HasFailure());
  const auto press = [&] {
    QKeyEvent pressed(QEvent::KeyPress, Qt::Key_E, Qt::ControlModifier);
    QApplication::sendEvent(app->MainWindow()->windowHandle(), &pressed);
    QKeyEvent released(QEvent::KeyRelease, Qt::Key_E, Qt::ControlModifier);
    QApplication::sendEvent(app->MainWindow()->windowHandle(), &released);
  };
  const auto dialogs = [] {
    int count = 0;
    for (auto* widget : QApplication::allWidgets()) count += qobject_cast<UI::Controls::ExportDialog*>(widget) && widget->isVisible();
    return count;
  };
  press();
  ASSERT_TRUE(ProcessEventsUntil([&] { return dialogs() == 1; }));
  EXPECT_TRUE(Editor()->GetEditorPageViewModel()->Exporter()->IsInExportFlow());
  press();
  QTest::qWait(300);
  EXPECT_EQ(dialogs(), 1);
  App::DialogManager::DismissDialogs();
}

// As a user: the PDF page and the DXF page's drawing choice on a design without drawings show the
// line saying so and Create drawing, with Export off; the capture command then asks for a PNG,
// named after the design and the time, and writes the view there.
TEST_F(EditorPageExportTest, DrawingPagesWithoutDrawingsAndAPictureOfTheView) {
  Start();
  const std::filesystem::path shots =
      std::getenv("KORVANE_SCREENSHOT_DIR") ? std::getenv("KORVANE_SCREENSHOT_DIR") : home.string();
  auto save = [&](const QImage& picture, const char* name) {
    EXPECT_TRUE(picture.save(QString::fromStdString((shots / name).string()), "PNG")) << name;
  };
  ShowWindowAndImportTheAssembly();
  ASSERT_FALSE(HasFailure());
  auto* page = Editor();
  std::vector<std::string> outcomes;
  const auto recording = RecordOutcomes(outcomes);
  auto select = [](UI::Controls::ExportDialog* dialog, const char* format) {
    for (int row = 0; row < dialog->FormatList->count(); ++row)
      if (dialog->FormatList->item(row)->text() == format) dialog->FormatList->setCurrentRow(row);
  };

  page->exportMenuItem->trigger();
  UI::Controls::ExportDialog* dialog = nullptr;
  ASSERT_TRUE(ProcessEventsUntil([&] { return (dialog = Visible<UI::Controls::ExportDialog>()) != nullptr; }));
  dialog->TabStrip->setCurrentIndex(4);  // Drawing
  select(dialog, "PDF");
  UI::Controls::ExportPdfFormatSettings* pdf = nullptr;
  ASSERT_TRUE(ProcessEventsUntil([&] {
    pdf = dialog->SettingsFrame->findChild<UI::Controls::ExportPdfFormatSettings*>();
    return pdf && pdf->exportDXFDrawingControl->NoDrawing->isVisible();
  }));
  EXPECT_TRUE(pdf->exportDXFDrawingControl->CreateDrawingButton->isVisible());
  EXPECT_FALSE(dialog->PrimaryButton()->isEnabled());
  FlushDeferredDeletes();
  QTest::qWait(100);
  save(Screen(), "export-pdf-no-drawing.png");
  select(dialog, "DXF");
  UI::Controls::ExportDxfFormatSettings* dxf = nullptr;
  ASSERT_TRUE(ProcessEventsUntil([&] {
    dxf = dialog->SettingsFrame->findChild<UI::Controls::ExportDxfFormatSettings*>();
    return dxf && dxf->DrawingControl->NoDrawing->isVisible();
  }));
  EXPECT_FALSE(dxf->SketchControl->isVisible());
  EXPECT_FALSE(dialog->PrimaryButton()->isEnabled());
  FlushDeferredDeletes();
  QTest::qWait(100);
  save(Screen(), "export-dxf-drawing-tab-no-drawing.png");
  dialog->SecondaryButton()->click();
  ASSERT_TRUE(ProcessEventsUntil([&] { return !page->GetEditorPageViewModel()->Exporter()->IsInExportFlow(); }));

  page->GetEditorPageViewModel()->CommandStore()->PerformActionOfCommand(ModelCore::CommandType::CommandType_CaptureScreenShot);
  QFileDialog* picker = nullptr;
  ASSERT_TRUE(ProcessEventsUntil([&] { return (picker = Visible<QFileDialog>("FileSavePicker")) != nullptr; }, 10000));
  EXPECT_TRUE(picker->selectedNameFilter().contains("*.png")) << picker->selectedNameFilter().toStdString();
  auto* name = picker->findChild<QLineEdit*>("fileNameEdit");
  ASSERT_NE(name, nullptr);
  EXPECT_TRUE(name->text().startsWith("Picture-")) << name->text().toStdString();  // an import makes an untitled design
  QTest::qWait(100);
  save(Screen(), "export-picture-picker.png");
  std::filesystem::create_directories(home / "out");
  name->setText(QString::fromStdString((home / "out" / "View.png").string()));
  QMetaObject::invokeMethod(picker, "accept");
  ASSERT_TRUE(ProcessEventsUntil([&] { return !outcomes.empty(); }, 60000));
  EXPECT_EQ(outcomes, std::vector<std::string>{"succeeded PNG"});
  const QImage written(QString::fromStdString((home / "out" / "View.png").string()));
  ASSERT_FALSE(written.isNull());
  EXPECT_GT(written.width(), 100);
  save(written, "export-picture.png");
}

}  // namespace
}  // namespace Korvane::Testing
