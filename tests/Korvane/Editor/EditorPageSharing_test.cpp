/*
 * Drives the sharing flow from the page's share command to the exporter, with a fake sync
 * controller reporting an idle state. The view model's sharing object serves as the popover's view
 * model, and the menu built for it swaps tabs inside the same popover. Starting an export from
 * there closes the popover and hands over to the exporter's own flow.
 */
#include <QPushButton>
#include <QStackedWidget>
#include <QToolButton>

#include "AppLogic/App/DialogManager.h"
#include "AppLogic/ImportExport/Exporter.h"
#include "Korvane/Editor/EditorPopoverPresenter.h"
#include "Korvane/Sharing/SharingMenu.h"
#include "TestSupport/FakeSyncController.h"
#include "tests/Korvane/Editor/EditorPageTestFixture.h"

namespace Korvane::Testing {
namespace {

using EditorPageSharingTest = EditorPageAppTest;

// The share button opens the sharing menu as the page's popover; its export tab closes it and
// goes on to the export dialog.
TEST_F(EditorPageSharingTest, TheShareButtonOpensTheSharingMenuWhoseExportTabClosesIt) {
  auto sync = std::make_shared<FakeSyncController>(true);
  sync->globalState = Sync::GlobalSyncState::Of(Sync::GlobalSyncState::Kind::Idle);
  // Set before Start, so the application comes up with the fake already in place.
  Sync::SyncController::SetInstance(sync);
  Start();
  ASSERT_FALSE(HasFatalFailure());
  app->RootFrame()->Navigate(App::kEditorPage, Analytics::DesignCreated::Reason::Toolbar);
  page = qobject_cast<Editor::EditorPage*>(app->RootFrame()->Content());
  ASSERT_NE(page, nullptr);
  vm = page->GetEditorPageViewModel();
  // The sharing view model and the button's visibility may arrive after navigation, so both are
  // awaited before the command is triggered.
  ASSERT_TRUE(ProcessEventsUntil([&] { return vm->SharingVM() && vm->ShouldShowShareButton(); }));

  page->OpenSharingMenuCommand->trigger();
  ASSERT_TRUE(ProcessEventsUntil([&] { return qobject_cast<Sharing::SharingMenu*>(page->Popovers().PopoverContent()); }));
  auto* menu = qobject_cast<Sharing::SharingMenu*>(page->Popovers().PopoverContent());
  EXPECT_EQ(vm->PopoverData().ViewModel, std::static_pointer_cast<Overlay::IPopoverViewModel>(vm->SharingVM()));
  // The share tab is awaited before switching, so its arrival cannot come after the change to the
  // export tab.
  ASSERT_TRUE(ProcessEventsUntil([&] { return qobject_cast<Sharing::ShareTab*>(menu->CurrentTab()); }));

  menu->ExportMenuItem->click();
  auto* exportTab = qobject_cast<Sharing::ExportTab*>(menu->CurrentTab());
  ASSERT_NE(exportTab, nullptr);
  exportTab->ExportButton->click();
  EXPECT_EQ(vm->PopoverData().ViewModel, nullptr) << "the sharing popover closed";
  // The export dialog follows (an empty design's flow asks first); it is dismissed here.
  ASSERT_TRUE(ProcessEventsUntil([&] { return vm->Exporter()->IsInExportFlow(); }));
  // Dismissing the dialog must also end the export flow, which is awaited before the test
  // finishes.
  App::DialogManager::DismissDialogs();
  ASSERT_TRUE(ProcessEventsUntil([&] { return !vm->Exporter()->IsInExportFlow(); }));
}

}  // namespace
}  // namespace Korvane::Testing
