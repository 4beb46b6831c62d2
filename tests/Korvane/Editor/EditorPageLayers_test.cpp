// The editor page's popovers, floating panels and dialogs, offscreen with the headless render
// panel: requests of the view model shown, placed, closed and removed.

#include <filesystem>

#include <QApplication>
#include <QPixmap>
#include <QScreen>
#include <QKeyEvent>
#include <QLabel>
#include <QTimer>
#include <QToolButton>

#include "AppLogic/Dialogs/ConfirmationDialogViewModel.h"
#include "AppLogic/Sync/SyncController.h"
#include "AppLogic/Workspace/WorkspaceKernelInterop.h"
#include "AppLogic/Workspace/WorkspaceStorage.h"
#include "AppLogic/Workspace/WorkspaceStorageService.h"
#include "Korvane/Dashboard/DashboardPage.h"
#include "Korvane/Dashboard/DesignsTab.h"
#include "Korvane/Dashboard/RecentsTab.h"
#include "Korvane/Editor/EditorPage.h"
#include "Korvane/Editor/EditorPageTestContent.h"
#include "Korvane/Editor/EditorPopoverPresenter.h"
#include "Korvane/Layout/NonModalPanel.h"
#include "ModelCore.UI/RenderPanel.h"
#include "ModelCore/MTProjectStorage.h"
#include "Platform.UI/ApplicationStyle.h"
#include "Platform.UI/ContentDialog.h"
#include "Platform.UI/Frame.h"
#include "Platform.UI/Popup.h"
#include "Platform.UI/Window.h"
#include "tests/Korvane/Editor/EditorPageTestFixture.h"
#include "tests/Korvane/Layout/LayoutTestSupport.h"

namespace Korvane::Testing {
namespace {

using Editor::EditorPage;
using Editor::TestPopoverViewModel;
using Placement = TestPopoverViewModel::Placement;
using Workspace::WorkspaceStorage;

// These three derive from the popover, panel and dialog interfaces and add nothing, so the tests
// can send the page requests for which it has no view to build.
struct UnknownPopoverViewModel : Overlay::IPopoverViewModelWithPopoverDone {};
struct UnknownPanelViewModel : Layout::INonModalViewModel {};
struct UnknownDialogViewModel : Dialogs::IDialogViewModel {};

// Each test starts on a fresh editor page, makes its requests mostly through the view model, and
// then reads the result from the page's widgets and from the view model's own data. Both sides
// matter: a popover that has left the screen must also have left PopoverData, or its request would
// still count as current.
class EditorPageLayersTest : public EditorPageAppTest {
protected:
  void SetUp() override {
    // The dialog manager is reached through static calls, so it is reset before the application
    // starts and a dialog of an earlier test cannot count in this one.
    App::DialogManager::ResetForTesting();
    EditorPageAppTest::SetUp();
    crumbs = std::make_shared<PopupBreadCrumbs>();
    StartOnTheEditorPage();
    ASSERT_FALSE(HasFatalFailure());
    FlushDeferredDeletes();
    // Installed after the page is up, so the crumbs a test reads come from its own popovers and
    // not from the start.
    Diagnostics::BreadCrumbCollector::SetInstance(crumbs);
  }
  void TearDown() override {
    // Taken out before the base class closes the page, so the teardown does not report into this
    // test's crumbs. It also runs when SetUp stopped at a fatal failure.
    Diagnostics::BreadCrumbCollector::SetInstance(nullptr);
    EditorPageAppTest::TearDown();
  }

  // Goes through the view model, as a real request does, and counts each run of the done action.
  // The popover is returned so that a test can raise its PopoverDone and close it from the view
  // model's side.
  std::shared_ptr<TestPopoverViewModel> ShowTestPopover(Placement placement, QSize size = {240, 0}, QPointF at = {400, 300}) {
    auto popover = std::make_shared<TestPopoverViewModel>(placement, size);
    vm->ShowPopOver(popover, [this] { ++doneActions; }, {static_cast<float>(at.x()), static_cast<float>(at.y())});
    FlushDeferredDeletes();
    return popover;
  }
  // The popover's place in the viewport.
  QPoint PopoverPlace() const { return page->MainGrid->mapFrom(page, page->PopoverPresenter->pos()); }
  // Dialogs open in the current window.
  static Platform::UI::ContentDialog* OpenDialog() {
    return Platform::UI::ContentDialog::OpenDialogIn(Platform::UI::Window::Current());
  }
  // Searches the labels at any depth below the dialog and accepts a part of a label's text, so a
  // file name is found inside a longer message. The text must not be empty, since an empty string
  // is contained in any label.
  static bool Shows(QWidget* dialog, const std::string& text) {
    for (auto* label : dialog->findChildren<QLabel*>())
      if (label->text().contains(QString::fromStdString(text))) return true;
    return false;
  }
  // Takes the first timer found below the popover controller, so it relies on the removal timer
  // being the one found there; a second timer would need a name to tell them apart.
  QTimer* RemovalTimer() const { return page->Popovers().findChild<QTimer*>(); }
  void PressEscape(QWidget* target) {
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(target, &press);
  }

  // Shared with the collector while the test runs; the popover entries are read back from here.
  std::shared_ptr<PopupBreadCrumbs> crumbs;
  int doneActions = 0;
};

// The expected corner is the point less half the view and the margin: a view 240 wide would start
// at 400 - 120 - 12 = 268. Closing has two stages: Escape ends the request and runs the done
// action at once, while the view stays in place until the removal timer ticks.
TEST_F(EditorPageLayersTest, AFixedPopoverIsCentredOnItsPointAndEscapeClosesIt) {
  auto popover = ShowTestPopover(Placement::Fixed);
  ASSERT_TRUE(page->PopoverPresenter->IsOpen());
  QWidget* view = page->Popovers().PopoverContent();
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(view->objectName(), "TestPopoverView");
  // Centred on (400, 300) with the presenter's 12-unit margin around the view.
  EXPECT_EQ(PopoverPlace(), QPoint(400 - view->width() / 2 - 12, 300 - view->height() / 2 - 12));
  EXPECT_NE(page->PopoverContentPresenter->graphicsEffect(), nullptr);
  ASSERT_FALSE(crumbs->popovers.empty());
  // With a start position of 0, rfind can match only at the very beginning, so this checks that
  // the newest crumb starts with "Open ".
  EXPECT_EQ(crumbs->popovers.back().rfind("Open ", 0), 0u);

  PressEscape(view);
  FlushDeferredDeletes();
  EXPECT_FALSE(page->PopoverPresenter->IsOpen());
  EXPECT_EQ(vm->PopoverData().ViewModel, nullptr);
  EXPECT_EQ(doneActions, 1);
  EXPECT_TRUE(RemovalTimer()->isActive()) << "the closed view waits for its removal";
  EXPECT_EQ(page->Popovers().PopoverContent(), view);
  // The timer is stopped and its handler called directly, so the test does not wait for the
  // interval and the timer cannot tick a second time.
  RemovalTimer()->stop();
  page->Popovers().OnPopoverContentRemovalTimerTicked();
  FlushDeferredDeletes();
  EXPECT_EQ(page->Popovers().PopoverContent(), nullptr);
}

// Guards the gap between closing a popover and removing its view: if the first one's timer kept
// running, its tick would take away the second one's content. The done count stays at 1 because
// the second popover is still open.
TEST_F(EditorPageLayersTest, AnOldRemovalTimerSparesANewerPopover) {
  auto first = ShowTestPopover(Placement::Fixed);
  // A QPointer turns null when its widget is destroyed, so the later check proves the old view was
  // deleted and not merely hidden.
  QPointer<QWidget> firstView = page->Popovers().PopoverContent();
  first->PopoverDone.Raise();
  FlushDeferredDeletes();
  ASSERT_TRUE(RemovalTimer()->isActive());
  ShowTestPopover(Placement::Fixed);
  EXPECT_FALSE(RemovalTimer()->isActive()) << "the pending removal is cancelled";
  EXPECT_TRUE(firstView.isNull()) << "the new content replaces the old at once";
  QWidget* second = page->Popovers().PopoverContent();
  ASSERT_NE(second, nullptr);
  EXPECT_TRUE(page->PopoverPresenter->IsOpen());
  EXPECT_EQ(doneActions, 1);
}

// A request that finds no view must still finish, with its done action run once and PopoverData
// emptied. The second popover shows that nothing is left blocking the way.
TEST_F(EditorPageLayersTest, APopoverWithoutAViewEndsItsRequestSoLaterOnesShow) {
  int unknownDone = 0;
  vm->ShowPopOver(std::make_shared<UnknownPopoverViewModel>(), [&] { ++unknownDone; }, {100, 100});
  FlushDeferredDeletes();
  EXPECT_EQ(unknownDone, 1) << "its done action runs";
  EXPECT_EQ(vm->PopoverData().ViewModel, nullptr);
  EXPECT_FALSE(page->PopoverPresenter->IsOpen());
  ShowTestPopover(Placement::Fixed);
  EXPECT_TRUE(page->PopoverPresenter->IsOpen());
}

// The dialog stands in for the popover, so the presenter stays closed throughout. Dismissing the
// dialog must end the popover's request as well, with its done action run once and no content left
// behind.
TEST_F(EditorPageLayersTest, APopoverLargerThanTheWindowShowsTheTooSmallDialogInstead) {
  ShowTestPopover(Placement::MustFit, {3000, 2000});
  ASSERT_TRUE(ProcessEventsUntil([&] { return OpenDialog() != nullptr; }, 5000));
  auto* dialog = OpenDialog();
  ASSERT_NE(dialog, nullptr);
  EXPECT_TRUE(Shows(dialog, ModelCore::Localization::LocalizedString("ErrorMessages.windowTooSmallForDialog.Win")));
  EXPECT_FALSE(page->PopoverPresenter->IsOpen());
  App::DialogManager::DismissDialogs();
  ASSERT_TRUE(ProcessEventsUntil([&] { return !vm->PopoverData().ViewModel; }, 5000));
  EXPECT_EQ(doneActions, 1);
  EXPECT_FALSE(page->PopoverPresenter->IsOpen());
  EXPECT_EQ(page->Popovers().PopoverContent(), nullptr);
}

// Vertically, an anchor at -40 with a button 32 high gives -8, which is held at 0. Horizontally
// the smaller value wins: with the anchor at 900, an empty sidebar width, a panel 1000 wide and a
// view of 240, it is min(888, 1000 - 264) = 736. The 24 is the 12-unit margin on both sides.
TEST_F(EditorPageLayersTest, AnAnchoredPopoverSitsBelowItsAnchorInsideTheViewport) {
  ShowTestPopover(Placement::Anchored);
  ASSERT_TRUE(page->PopoverPresenter->IsOpen());
  const QPoint place = PopoverPlace();
  // Mapped through screen coordinates, so the button and the grid need not be parent and child.
  const QPoint anchor = page->MainGrid->mapFromGlobal(page->sharingButton->mapToGlobal(QPoint(0, 0)));
  EXPECT_EQ(place.y(), std::max(0, anchor.y() + page->sharingButton->height())) << "below the share button, not above the viewport";
  const int anchorLeft = anchor.x();
  const int view = page->Popovers().PopoverContent()->width();
  EXPECT_EQ(place.x(), std::min(anchorLeft - 12 + page->ItemsMenuSidebar->width(), page->RenderPanel->width() - (view + 24)));
}

TEST_F(EditorPageLayersTest, FloatingPanelsFollowTheViewModelsRequests) {
  auto unknown = std::make_shared<UnknownPanelViewModel>();
  auto panel = std::make_shared<Editor::TestNonModalViewModel>();
  auto other = std::make_shared<Editor::TestNonModalViewModel>();
  // The type without a panel is requested first, so positions in the request list and among the
  // shown panels differ. Hiding it must therefore not remove the panel shown at index 0.
  vm->Show(unknown);
  vm->Show(panel, Platform::AppModel::Point{30, 40});
  vm->Show(other);
  FlushDeferredDeletes();
  // A reference to the live collection, so the counts below follow each Hide and the final Clear.
  auto& shown = page->nonModalPanel->NonModals();
  ASSERT_EQ(shown.Count(), 2u) << "a type without a factory shows nothing";
  EXPECT_EQ(shown[0]->Tag(), panel);
  EXPECT_TRUE(shown[0]->IsDraggable());
  EXPECT_TRUE(shown[0]->IsResizable());
  EXPECT_EQ(Layout::NonModalPanel::GetInitialOffset(shown[0]), QPointF(30, 40));
  vm->Hide(unknown);  // removed by index: the other panels stay
  ASSERT_EQ(shown.Count(), 2u);
  vm->Hide(panel);
  ASSERT_EQ(shown.Count(), 1u);
  EXPECT_EQ(shown[0]->Tag(), other);
  vm->NonModalData().Clear();
  EXPECT_EQ(shown.Count(), 0u);
}

TEST_F(EditorPageLayersTest, DialogsAndImportFailuresAreShown) {
  vm->OpenDialog(std::make_shared<UnknownDialogViewModel>());
  FlushDeferredDeletes();
  EXPECT_EQ(OpenDialog(), nullptr) << "no view: nothing shown";

  ImportExport::Importer::ImportFailureInfo info{Foundation::FileImportFailureReason::ImageImportFailure, "photo.png"};
  page->OnImportFailed(info);
  ASSERT_TRUE(ProcessEventsUntil([&] { return OpenDialog() != nullptr; }, 5000));
  auto* dialog = OpenDialog();
  ASSERT_NE(dialog, nullptr);
  EXPECT_TRUE(Shows(dialog, ModelCore::Localization::LocalizedString("Import.Failure.title")));
  EXPECT_TRUE(Shows(dialog, "photo.png"));
  // The first dialog has to be gone before the next request, or the last check would find it
  // instead of a new one.
  App::DialogManager::DismissDialogs();
  FlushDeferredDeletes();

  page->OnImportFailed(ImportExport::Importer::ImportFailureInfo{});
  FlushDeferredDeletes();
  EXPECT_EQ(OpenDialog(), nullptr) << "no reason: nothing shown";
}

}  // namespace
}  // namespace Korvane::Testing

namespace Korvane::Testing {
namespace {

// The test popover, panel and sidebar on the page, as a person sees them (under Xvfb a real
// window; offscreen the widgets' own rendering).
TEST_F(EditorPageLayersTest, LayersOnThePageScreen) {
  // The folder must already exist, because saving a pixmap does not create it and the check on
  // save would fail.
  const std::filesystem::path shots = std::getenv("KORVANE_SCREENSHOT_DIR") ? std::getenv("KORVANE_SCREENSHOT_DIR") : home.string();
  // The test sidebar as the model editor's properties sidebar, its view from the page's table.
  vm->OnActiveEditorStateChanged(ModelCore::EditorType::Model, ModelCore::LoadingState::ProgressLoading);
  auto sidebar = std::make_shared<Editor::TestSidebarViewModel>();
  vm->OverlayVM()->SetPropertiesSidebarVM(sidebar);
  sidebar->SetIsOpen(true);
  // Opening is awaited first, so that there is a running animation to finish; Opened follows from
  // its end.
  ASSERT_TRUE(ProcessEventsUntil([&] { return page->PropertiesSidebar->CurrentState() == Layout::Sidebar::State::Opening; }, 5000));
  FinishAnimations(page->PropertiesSidebar);
  ASSERT_TRUE(ProcessEventsUntil([&] { return page->PropertiesSidebar->CurrentState() == Layout::Sidebar::State::Opened; }, 5000));
  ASSERT_NE(page->PropertiesSidebar->findChild<QWidget*>("TestSidebarContent"), nullptr);
  vm->Show(std::make_shared<Editor::TestNonModalViewModel>(), Platform::AppModel::Point{320, -120});
  ShowTestPopover(Placement::Fixed, {240, 0}, {700, 420});
  ASSERT_TRUE(page->PopoverPresenter->IsOpen());
  ASSERT_EQ(page->nonModalPanel->NonModals().Count(), 1u);
  for (auto theme : {App::ApplicationTheme::Light, App::ApplicationTheme::Dark}) {
    Platform::UI::ApplicationStyle::SetRequestedTheme(theme);
    FlushDeferredDeletes();
    QWidget* window = app->MainWindow();
    QPixmap pixmap = window->screen()->grabWindow(window->winId());
    // Falls back to the widgets' own rendering when the screen gives no picture or one narrower
    // than the window.
    if (pixmap.isNull() || pixmap.width() < window->width()) pixmap = window->grab();
    const char* name = theme == App::ApplicationTheme::Dark ? "editor-page-layers-dark.png" : "editor-page-layers-light.png";
    EXPECT_TRUE(pixmap.save(QString::fromStdString((shots / name).string()), "PNG"));
  }
  // The theme is set through a static call and the loop ends on dark, so light is put back for the
  // tests that follow.
  Platform::UI::ApplicationStyle::SetRequestedTheme(App::ApplicationTheme::Light);
}

}  // namespace
}  // namespace Korvane::Testing
