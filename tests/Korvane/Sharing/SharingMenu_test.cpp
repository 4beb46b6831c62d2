#include "Korvane/Sharing/SharingMenu.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTimer>
#include <QToolButton>

#include "AppLogic/Sync/MTSyncStub.h"
#include "Platform.UI/ToggleSwitch.h"
#include "TestSupport/FakeSyncController.h"
#include "TestSupport/RecordingAnalyticsTool.h"
#include "tests/UI.Controls/Dialogs/DialogTestFixture.h"

namespace Korvane::Sharing {
namespace {

// Writes down what the tab asks of the engine.
class RecordingSync : public Sync::MTSyncStub {
public:
  std::vector<std::string> calls;
  void SetViewLinkSharedStateToAnyoneWithLink(const ModelCore::MTProjectID&) override { calls.push_back("link"); }
  void SetViewLinkSharedStateToWithPassword(const ModelCore::MTProjectID&, const std::string& password) override {
    calls.push_back("password " + password);
  }
  void SetViewLinkDrawingsDisplay(const ModelCore::MTProjectID&, bool shown) override {
    calls.push_back(shown ? "drawings on" : "drawings off");
  }
  void RequestSharingStatus(const ModelCore::MTProjectID&) override { calls.push_back("status"); }
};

class SharingMenuTest : public Testing::DialogTest {
protected:
  void SetUp() override {
    DialogTest::SetUp();
    Analytics::AnalyticsHelper::ResetForTesting();
    Analytics::AnalyticsHelper::SetAnalyticsDelegate(analytics);
    controller->globalState = Sync::GlobalSyncState::Of(Sync::GlobalSyncState::Kind::Idle);
    vm = std::make_shared<SharingViewModel>(nullptr, sync, controller, nullptr, ModelCore::MTProjectID{"d1"}, "r1");
    ModelCore::MTWebExportData data{ModelCore::WebExportUISharedState::WithLink, "l1", "http://127.0.0.1:1/v/l1",
                                    std::nullopt, false, "<iframe src=\"x\"></iframe>"};
    sync->WebExportDataChanged.Raise(vm->ProjectID().value(), data);
    sync->calls.clear();
  }
  void TearDown() override {
    vm->Dispose();
    Analytics::AnalyticsHelper::ResetForTesting();
    DialogTest::TearDown();
  }
  ShareTab* OpenShareTab(SharingMenu& menu) {
    menu.setParent(window.get());
    menu.show();
    QApplication::processEvents();
    return qobject_cast<ShareTab*>(menu.CurrentTab());
  }

  std::shared_ptr<Analytics::Testing::RecordingAnalyticsTool> analytics =
      std::make_shared<Analytics::Testing::RecordingAnalyticsTool>();
  std::shared_ptr<RecordingSync> sync = std::make_shared<RecordingSync>();
  std::shared_ptr<Testing::FakeSyncController> controller = std::make_shared<Testing::FakeSyncController>(true);
  std::shared_ptr<SharingViewModel> vm;
};

// Loaded, the menu opens the share tab, which asks for the status; the dialog counts as opened
// twice (the menu and the tab). The export tab runs the host's action.
TEST_F(SharingMenuTest, TheMenuOpensTheShareTabAndTheExportTabRunsTheHostsAction) {
  int exports = 0;
  SharingMenu menu(vm, [&] { ++exports; });
  auto* share = OpenShareTab(menu);
  ASSERT_TRUE(share);
  EXPECT_TRUE(menu.ShareMenuItem->isChecked());
  EXPECT_EQ(analytics->Count("share_dialog_opened"), 2);
  EXPECT_EQ(sync->calls, std::vector<std::string>{"status"});
  EXPECT_EQ(share->URLTextBlock->text(), "http://127.0.0.1:1/v/l1");
  EXPECT_EQ(share->EmbedCodeTextBlock->text(), "<iframe src=\"x\"></iframe>") << "shown as delivered, as text";
  // Both show from their start, where an address says where it leads.
  EXPECT_EQ(share->URLTextBlock->cursorPosition(), 0);
  EXPECT_EQ(share->EmbedCodeTextBlock->cursorPosition(), 0);
  EXPECT_TRUE(share->SharingPanel->isVisible());
  EXPECT_FALSE(share->InfoPanel->isVisible());
  // A picture of the popover in KORVANE_SCREENSHOT_DIR when it is set, to look at.
  if (const char* dir = std::getenv("KORVANE_SCREENSHOT_DIR")) {
    menu.adjustSize();
    QApplication::processEvents();
    menu.grab().save(QString::fromUtf8(dir) + "/sharing-menu.png");
  }

  menu.ExportMenuItem->click();
  QApplication::processEvents();
  auto* exportTab = qobject_cast<ExportTab*>(menu.CurrentTab());
  ASSERT_TRUE(exportTab);
  exportTab->ExportButton->click();
  EXPECT_EQ(exports, 1);
  // Without an action the button does nothing.
  exportTab->OnNavigatedTo(nullptr);
  exportTab->ExportButton->click();
  EXPECT_EQ(exports, 1);
}

// The menu lies on its own opaque card: the host beneath it draws nothing, so without one its
// text would lie on the 3D view.
TEST_F(SharingMenuTest, TheMenuLiesOnAnOpaqueCard) {
  SharingMenu menu(vm, nullptr);
  ASSERT_TRUE(OpenShareTab(menu));
  menu.adjustSize();
  QApplication::processEvents();
  QImage drawn(menu.size(), QImage::Format_ARGB32_Premultiplied);
  drawn.fill(Qt::transparent);
  menu.render(&drawn, QPoint(), QRegion(), QWidget::DrawChildren);
  for (const QPoint at : {QPoint(menu.width() / 2, menu.height() - 4), QPoint(menu.width() - 4, menu.height() / 2)}) {
    SCOPED_TRACE(at.x());
    EXPECT_EQ(qAlpha(drawn.pixel(at)), 255);
  }
}

// Copying shows the note in the link's place for three seconds; the clipboard holds plain text.
TEST_F(SharingMenuTest, CopyingTheLinkShowsTheNoteForThreeSeconds) {
  SharingMenu menu(vm, nullptr);
  auto* share = OpenShareTab(menu);
  ASSERT_TRUE(share);
  share->CopyURLButton->click();
  EXPECT_EQ(QGuiApplication::clipboard()->text(), "http://127.0.0.1:1/v/l1");
  EXPECT_TRUE(share->IsCopiedShowingInsteadOfURL());
  EXPECT_TRUE(share->LinkCopiedNote->isVisible());
  EXPECT_FALSE(share->URLTextBlock->isVisible());
  // The reset is a timer of the tab, due in three seconds; fired, the link shows again.
  auto timers = share->findChildren<QTimer*>();
  QTimer* reset = nullptr;
  for (auto* timer : timers)
    if (timer != share->UpdateTimer && timer->isActive()) reset = timer;
  ASSERT_TRUE(reset);
  EXPECT_EQ(reset->interval(), ShareTab::kCopiedNoteMs);
  ASSERT_TRUE(QMetaObject::invokeMethod(reset, "timeout"));
  EXPECT_FALSE(share->IsCopiedShowingInsteadOfURL());
  EXPECT_TRUE(share->URLTextBlock->isVisible());

  share->CopyEmbedButton->click();
  EXPECT_EQ(QGuiApplication::clipboard()->text(), "<iframe src=\"x\"></iframe>");
  EXPECT_TRUE(share->IsCopiedShowingInsteadOfEmbedCode());
  EXPECT_EQ(analytics->Count("view_link_embed_code_interacted"), 1);
}

// The password: the set button only with a password typed; choosing the password item tells
// the engine nothing, setting it does; the link item tells it at once.
TEST_F(SharingMenuTest, PasswordAndAccessItems) {
  SharingMenu menu(vm, nullptr);
  auto* share = OpenShareTab(menu);
  ASSERT_TRUE(share);
  sync->calls.clear();
  EXPECT_FALSE(share->PasswordSetGrid->isVisible());
  share->AccessSelector->setCurrentIndex(1);
  EXPECT_TRUE(share->PasswordSetGrid->isVisible());
  EXPECT_FALSE(share->PasswordSetButton->isEnabled());
  share->PasswordSetBox->setText("x");
  EXPECT_TRUE(share->PasswordSetButton->isEnabled());
  share->PasswordSetBox->clear();
  EXPECT_FALSE(share->PasswordSetButton->isEnabled());
  EXPECT_TRUE(sync->calls.empty()) << "choosing the item sends nothing";
  share->PasswordSetBox->setText("s3cret");
  share->PasswordSetButton->click();
  EXPECT_EQ(sync->calls, std::vector<std::string>{"password s3cret"});
  EXPECT_TRUE(share->PasswordChangeButton->isVisible());
  EXPECT_FALSE(share->PasswordSetGrid->isVisible());
  EXPECT_EQ(share->PasswordSetBox->text(), "") << "not kept";

  // Protected already: the password item shows only the change button.
  ModelCore::MTWebExportData data{ModelCore::WebExportUISharedState::WithPassword, "l1", "u", std::nullopt, false, "e"};
  sync->WebExportDataChanged.Raise(vm->ProjectID().value(), data);
  share->AccessSelector->setCurrentIndex(0);
  EXPECT_EQ(sync->calls.back(), "link");
  EXPECT_FALSE(share->PasswordChangeButton->isVisible());
  EXPECT_FALSE(share->PasswordSetGrid->isVisible());
  sync->calls.clear();
  share->AccessSelector->setCurrentIndex(1);
  EXPECT_TRUE(share->PasswordChangeButton->isVisible());
  EXPECT_FALSE(share->PasswordSetGrid->isVisible());
  EXPECT_TRUE(sync->calls.empty());
  // The engine reporting link access moves the selector and sends nothing back.
  ModelCore::MTWebExportData open{ModelCore::WebExportUISharedState::WithLink, "l1", "u", std::nullopt, false, "e"};
  sync->WebExportDataChanged.Raise(vm->ProjectID().value(), open);
  EXPECT_EQ(share->AccessSelector->currentIndex(), 0);
  EXPECT_TRUE(sync->calls.empty());
}

// While busy the controls that send to the engine are locked, the set-password button is not;
// the engine's drawings report moves the switch without sending anything back.
TEST_F(SharingMenuTest, BusyLocksAndASilentToggleBinding) {
  SharingMenu menu(vm, nullptr);
  auto* share = OpenShareTab(menu);
  ASSERT_TRUE(share);
  sync->calls.clear();
  sync->WebExportStatusChanged.Raise(vm->ProjectID().value(), std::nullopt,
                                     ModelCore::MTProjectViewLinkUIViewLinkUpdateStatus{
                                         ModelCore::ViewLinkUIUpdateState::InProgress, ModelCore::ViewLinkUIUpdateKind::WithLink});
  for (QWidget* w : {static_cast<QWidget*>(share->PublishButton), static_cast<QWidget*>(share->UnpublishButton),
                     static_cast<QWidget*>(share->DisplayDrawingsToggle), static_cast<QWidget*>(share->AccessSelector),
                     static_cast<QWidget*>(share->PasswordChangeButton), static_cast<QWidget*>(share->InfoButton)})
    EXPECT_FALSE(w->isEnabled()) << w->objectName().toStdString();
  sync->WebExportStatusChanged.Raise(vm->ProjectID().value(), std::nullopt, std::nullopt);
  EXPECT_TRUE(share->PublishButton->isEnabled());

  ModelCore::MTWebExportData data{ModelCore::WebExportUISharedState::WithLink, "l1", "u", std::nullopt, true, "e"};
  sync->WebExportDataChanged.Raise(vm->ProjectID().value(), data);
  EXPECT_TRUE(share->DisplayDrawingsToggle->IsOn());
  EXPECT_EQ(share->CurrentOption->text(), Q("Overlay.Share.Options.modelWithDrawings"));
  EXPECT_TRUE(sync->calls.empty()) << "the report is not sent back";
  share->DisplayDrawingsToggle->click();
  EXPECT_EQ(sync->calls, std::vector<std::string>{"drawings off"});
}

}  // namespace
}  // namespace Korvane::Sharing
