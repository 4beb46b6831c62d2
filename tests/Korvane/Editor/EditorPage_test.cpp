// The editor page in the application, offscreen (the render panel headless): what a navigation
// to it opens, going back, the one page per process, and files handed to it.

#include <fstream>

#include <QComboBox>
#include <QRadioButton>
#include <QAction>
#include <QPixmap>
#include <QScreen>
#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QToolButton>

#include "AppLogic/App/NavigationHelper.h"
#include "AppLogic/Onboarding/OnboardingData.h"
#include "AppLogic/Onboarding/OnboardingDialogViewModel.h"
#include "Korvane/Onboarding/OnboardingDialog.h"
#include "Korvane/Onboarding/OnboardingPages.h"
#include "Korvane/Onboarding/PostOnboardingSelectionDialog.h"
#include "Platform.UI/UIHelper.h"
#include "AppLogic/Sync/SyncController.h"
#include "AppLogic/Workspace/ImportedFileInfo.h"
#include "AppLogic/Workspace/LegacyWorkspaceHandling.h"
#include "AppLogic/Workspace/WorkspaceKernelInterop.h"
#include "AppLogic/Workspace/WorkspaceStorage.h"
#include "AppLogic/Workspace/WorkspaceStorageService.h"
#include "Korvane/Dashboard/DashboardPage.h"
#include "Korvane/Dashboard/DesignsTab.h"
#include "Korvane/Dashboard/RecentsTab.h"
#include "Korvane/Editor/EditorPage.h"
#include "Korvane/Editor/EditorPageTestContent.h"
#include "Korvane/Editor/KeyboardCaptureScope.h"
#include "Korvane/ProjectSidebar/ProjectNavigationView.h"
#include "Korvane/Settings/GeneralSettingsTab.h"
#include "Korvane/Settings/SettingsContentDialog.h"
#include "ModelCore.UI/RenderPanel.h"
#include "ModelCore/MTModelEditor.h"
#include "Korvane/NonModals/BottomInfoBar.h"
#include "Korvane/Overlay/BooleanOptionSelector.h"
#include "Korvane/Overlay/OrientationCubeMenu.h"
#include "Korvane/Overlay/Numpad/CalculatorNumpad.h"
#include "Korvane/Layout/Sidebar.h"
#include "UI.Controls/KorvaButton.h"
#include "AppLogic/Overlay/InfoBubble/InfoBubbleViewModel.h"
#include "AppLogic/Overlay/OverlayViewModel.h"
#include "ModelCore/Assets.h"
#include "ModelCore/MTProjectStorage.h"
#include "ModelCore/MTProjectVersion.h"
#include "Platform.UI/ApplicationStyle.h"
#include "Platform.UI/ContentDialog.h"
#include "Platform.UI/Frame.h"
#include "Platform.UI/HitTest.h"
#include "Platform.UI/Popup.h"
#include "Platform.UI/Texts.h"
#include "Platform.UI/Window.h"
#include "Korvane/Overlay/InfoBubble/InfoBubbleContentControl/MessageControls.h"
#include "TestSupport/CadFixtures.h"
#include "TestSupport/FakeSyncController.h"
#include "UI.Controls/Dialogs/ConfirmDialog.h"
#include "UI.Controls/LoadingOverlayControl.h"
#include "UI.Controls/TitleBarControl.h"
#include "tests/Korvane/Editor/EditorPageTestFixture.h"
#include "tests/Korvane/Editor/EditorScreenPicture.h"
#include "Korvane/Overlay/SideMenus/SideMenu.h"
#include "tests/Korvane/Layout/LayoutTestSupport.h"

#include <BRepAdaptor_Curve.hxx>
#include <BRepGProp.hxx>
#include <GProp_GProps.hxx>
#include <TopExp.hxx>
#include <TopTools_IndexedMapOfShape.hxx>
#include <TopoDS.hxx>
#include <gp_Pnt.hxx>

#include <QFileDialog>
#include <QMenu>
#include <QScreen>
#include <QLineEdit>
#include <QPushButton>
#include <QTabletEvent>
#include <QTest>
#include <QWindow>

namespace Korvane::Testing {
namespace {

using Dashboard::DashboardPage;
using Editor::EditorPage;
using Workspace::WorkspaceStorage;

class EditorPageTest : public EditorPageAppTest {
protected:
  Platform::UI::Frame& Frame() { return *app->RootFrame(); }
  EditorPage* Editor() { return qobject_cast<EditorPage*>(Frame().Content()); }
  EditorPage* Kept() { return qobject_cast<EditorPage*>(Frame().CachedPage(App::kEditorPage)); }

  // The design on screen is loaded in the model editor, which has answered ready: later answers
  // of the component would change the page's state under the test.
  bool Loaded() {
    auto* page = Editor();
    if (!page) return false;
    auto vm = page->GetEditorPageViewModel();
    return vm->ActiveEditor() == ModelCore::EditorType::Model && !vm->ProgressTracker()->IsLoadingWorkspace() &&
           !vm->IsActivatingEditor() && !page->IsNavigatingToForTesting();
  }
  bool OnDashboard() { return Frame().CurrentSourcePageType() == App::kDashboardPage; }
  // Back through the page, as its back button does.
  void GoBack() {
    auto* page = Editor();
    ASSERT_NE(page, nullptr);
    auto back = page->GoBackToDashboardPage();
    ASSERT_TRUE(ProcessEventsUntil([&] { return back.IsCompleted() && OnDashboard(); }));
  }
  // The stand-in keeps the last design open past the test, and a meshed one's document with it:
  // an empty design takes its place before the test ends.
  void LeaveWithAnEmptyDesign() {
    Frame().Navigate(App::kEditorPage, Analytics::DesignCreated::Reason::Toolbar);
    ASSERT_TRUE(ProcessEventsUntil([&] { return Loaded(); }));
    GoBack();
  }
  std::filesystem::path StepFile(const std::string& name) {
    auto path = home / name;
    CadFixtures::WriteStep(CadFixtures::MakeSinglePart(), path);
    return path;
  }
  // A round body, for pictures: a box seen from its corner shows three faces of one tone.
  std::filesystem::path RoundStepFile(const std::string& name) {
    auto path = home / name;
    CadFixtures::WriteStep(CadFixtures::MakeRoundPart(), path);
    return path;
  }
  Onboarding::OnboardingDialog* OnboardingDialogShown() {
    for (auto* widget : QApplication::allWidgets())
      if (auto* dialog = qobject_cast<Onboarding::OnboardingDialog*>(widget); dialog && dialog->IsOpen()) return dialog;
    return nullptr;
  }
  UI::Controls::ConfirmDialog* OpenDialog() {
    for (auto* widget : QApplication::allWidgets())
      if (auto* dialog = qobject_cast<UI::Controls::ConfirmDialog*>(widget); dialog && dialog->isVisible()) return dialog;
    return nullptr;
  }
  // Presses the open confirm dialog's button with that text.
  void Choose(const std::string& key) {
    auto* dialog = OpenDialog();
    ASSERT_NE(dialog, nullptr);
    for (auto* button : dialog->ButtonsPanel->findChildren<QPushButton*>())
      if (button->text() == Platform::UI::Tr(key)) return button->click();
    FAIL() << "no button " << key;
  }
};

// A dashboard that takes files, writing down how it was asked.
class ImportingPage : public StandInPage, public ImportExport::IFileImportHandler {
public:
  static inline std::vector<std::pair<std::string, bool>> received;
  Task<void> HandleImportFileAsync(std::filesystem::path file, bool shouldShowDialog) override {
    received.emplace_back(file.filename().string(), shouldShowDialog);
    return Task<void>::CompletedTask();
  }
};

TEST_F(EditorPageTest, OnePageForTheProcessWithItsNamedElements) {
  Start();
  Frame().Navigate(App::kEditorPage);
  EditorPage* page = Editor();
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(page->GetNavigationCacheMode(), Platform::UI::NavigationCacheMode::Required);
  EXPECT_EQ(EditorPage::AppInterfaceInstanceForTesting(), page->GetKorvaAppInterface());
  EXPECT_TRUE(page->GetRenderPanel()->IsHeadless());
  for (const char* name : {"rootGrid", "projectSidebar", "titleBarControl", "tutorialModeGrid", "sharingOverlay",
                           "kernelBusyOverlay", "menuGrid", "MainGrid", "RenderPanel", "shadowGrid", "Overlay",
                           "DrawingsOverlay", "SideMenuContainer", "ItemsMenuSidebar", "PropertiesSidebar", "nonModalPanel",
                           "FakePointerCanvas", "FakePointer", "leftMenuCommandBar", "designTitleTextBlock",
                           "middleMenuCommandBar", "rightMenuCommandBar", "sharingButton", "searchButton",
                           "EditorPage_MoreButton", "toggleSectionViewButton", "snapButton", "viewsButton", "unitsButton",
                           "drawingsExportButton", "ItemsButton", "SyncButton"}) {
    SCOPED_TRACE(name);
    EXPECT_NE(page->findChild<QWidget*>(name), nullptr);
  }
  for (const char* name : {"toggleSectionViewMenuItem", "ImportButton", "ExportButton", "EditorPage_SettingsButton"}) {
    SCOPED_TRACE(name);
    EXPECT_NE(page->toolbarMenuFlyout->findChild<QAction*>(name), nullptr);
  }

  // A second visit is the same page, wired once again.
  auto vm = page->GetEditorPageViewModel();
  auto handlers = [&] {
    return std::vector<std::size_t>{vm->ActiveEditorChanged.HandlerCount(), vm->PopoverDataChanged.HandlerCount(),
                                    vm->DialogRequested.HandlerCount(), vm->Importer()->ImportFailed.HandlerCount(),
                                    vm->ProgressTracker()->IsUIAvailableChanged.HandlerCount(),
                                    vm->NonModalData().VectorChanged.HandlerCount(), vm->PropertyChanged.HandlerCount()};
  };
  const auto firstVisit = handlers();
  App::NavigationHelper::NavigateToDashboardsLastOpenedTab(Frame());
  EXPECT_EQ(Frame().CurrentSourcePageType(), App::kDashboardPage);
  EXPECT_FALSE(page->isVisible());
  EXPECT_FALSE(page->GetRenderPanel()->IsRendering());
  auto left = handlers();
  for (std::size_t i = 0; i < left.size(); ++i) EXPECT_LT(left[i], firstVisit[i]) << "source " << i;
  Frame().Navigate(App::kEditorPage);
  EXPECT_EQ(Editor(), page);
  EXPECT_EQ(handlers(), firstVisit);
  EXPECT_TRUE(page->GetRenderPanel()->IsRendering());
}

// The classic side menu's host is there only while the classic menu is in use; made again, it
// shows the menus of that moment; a menu without a view shows nothing.
TEST_F(EditorPageTest, TheClassicSideMenusHostFollowsTheMenuSystemAndShowsTheCurrentMenus) {
  Start();
  Frame().Navigate(App::kEditorPage, Analytics::DesignCreated::Reason::Toolbar);
  ASSERT_TRUE(ProcessEventsUntil([&] { return Loaded(); }));
  EditorPage* page = Editor();
  auto overlay = page->GetEditorPageViewModel()->OverlayVM();
  ASSERT_TRUE(overlay->PrimarySideMenuVM());
  const std::type_index primary(typeid(*overlay->PrimarySideMenuVM()));
  overlay->SetIsNewSideMenuVisible(false);
  ASSERT_NE(page->Overlay->sideMenu, nullptr);
  EXPECT_EQ(page->Overlay->sideMenu->PrimarySideMenuContent(), nullptr) << "no view for it yet";

  Korvane::Overlay::Overlay::SetSideMenuView(primary, [](const std::shared_ptr<Korvane::Overlay::SideMenus::SideMenuViewModel>&) {
    auto* view = new QLabel("classic menu");
    view->setObjectName("testClassicMenu");
    return view;
  });
  overlay->SetIsNewSideMenuVisible(true);
  EXPECT_EQ(page->Overlay->sideMenu, nullptr);
  overlay->SetIsNewSideMenuVisible(false);
  ASSERT_NE(page->Overlay->sideMenu, nullptr);
  ASSERT_NE(page->Overlay->sideMenu->PrimarySideMenuContent(), nullptr);
  EXPECT_EQ(page->Overlay->sideMenu->PrimarySideMenuContent()->objectName(), "testClassicMenu");
  // The pointer is taken over the menu and nowhere else of the overlay.
  const QPoint onMenu = page->Overlay->sideMenu->PrimarySideMenuContent()->geometry().center();
  EXPECT_TRUE(page->Overlay->mask().contains(onMenu));
  EXPECT_FALSE(page->Overlay->mask().contains(page->Overlay->rect().center()));
  Korvane::Overlay::Overlay::SetSideMenuView(primary, nullptr);
  overlay->SetIsNewSideMenuVisible(true);
  LeaveWithAnEmptyDesign();
}

TEST_F(EditorPageTest, WhatANavigationOpens) {
  Start();
  std::optional<ModelCore::MTProjectID> first;
  struct Row {
    const char* name;
    std::function<std::any()> parameter;
    bool opensAnotherDesign;  // than the one open before
  };
  const std::vector<Row> rows{
      {"a new design", [] { return std::any(Analytics::DesignCreated::Reason::Toolbar); }, true},
      {"a file imported into a new design",
       [this] { return std::any(Workspace::ImportedFileInfo{StepFile("part.step"), false}); }, true},
      {"an existing design", [&] { return std::any(*first); }, true},
      {"anything else keeps the open design", [] { return std::any(std::string("x")); }, false},
      {"no parameter keeps it too", [] { return std::any(); }, false},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    auto before = Workspace::WorkspaceKernelInterop::CurrentProjectID();
    Frame().Navigate(App::kEditorPage, row.parameter());
    ASSERT_TRUE(ProcessEventsUntil([&] { return Loaded() || (!row.opensAnotherDesign && !Editor()->IsNavigatingToForTesting()); }));
    auto open = Workspace::WorkspaceKernelInterop::CurrentProjectID();
    ASSERT_TRUE(open);
    EXPECT_EQ(open != before, row.opensAnotherDesign);
    if (!first) first = open;
    if (row.opensAnotherDesign) {
      EXPECT_TRUE(Editor()->titleBarControl->IsBackButtonVisible());
    }
    EXPECT_EQ(Editor(), Kept());
    GoBack();
    EXPECT_FALSE(Kept()->titleBarControl->IsBackButtonVisible());
  }
  // The imported file became a design of its own, listed on the dashboard.
  EXPECT_EQ(WorkspaceStorage::AllProjects().size(), 2u);
}

TEST_F(EditorPageTest, ANavigationAwayWhileArrivingIsCarriedOutOnceWhenItEnds) {
  Start();
  // An open dialog holds the import's arrival.
  auto dialog = Platform::UI::MakeDialog<UI::Controls::ConfirmDialog>("hold", "");
  auto shown = App::DialogManager::ShowAsync(dialog, App::DialogMode::Replace);
  ASSERT_TRUE(ProcessEventsUntil([&] { return App::DialogManager::IsDialogOpen(); }));
  Frame().Navigate(App::kEditorPage, Workspace::ImportedFileInfo{StepFile("held.step"), false});
  EditorPage* page = Editor();
  ASSERT_NE(page, nullptr);
  EXPECT_TRUE(page->IsNavigatingToForTesting());
  std::vector<std::string> arrived;
  auto watch = Frame().Navigated.Subscribe([&](const Platform::UI::NavigationEventArgs& args) { arrived.push_back(args.SourcePageType); });
  EXPECT_FALSE(Frame().Navigate(App::kDashboardPage, Dashboard::DashboardTab::Recents));
  EXPECT_FALSE(Frame().Navigate(App::kDashboardPage, Dashboard::DashboardTab::Designs));  // the last one wins
  EXPECT_EQ(Editor(), page);
  EXPECT_TRUE(page->HasDeferredNavigationForTesting());

  App::DialogManager::DismissDialogs();
  ASSERT_TRUE(ProcessEventsUntil([&] { return !page->IsNavigatingToForTesting() && OnDashboard(); }));
  ProcessEventsUntil([] { return false; }, 300);
  EXPECT_EQ(arrived, (std::vector<std::string>{App::kDashboardPage}));
  EXPECT_FALSE(page->HasDeferredNavigationForTesting());
  auto* dashboard = qobject_cast<DashboardPage*>(Frame().Content());
  ASSERT_NE(dashboard, nullptr);
  EXPECT_EQ(dashboard->ViewModel().ActiveTab(), Dashboard::DashboardTab::Designs);
  // The import went on meanwhile.
  ASSERT_TRUE(ProcessEventsUntil([&] { return !page->GetEditorPageViewModel()->ProgressTracker()->IsLoadingWorkspace(); }));
  LeaveWithAnEmptyDesign();
}

TEST_F(EditorPageTest, BackWithTheProjectSidebarOpenWaitsForItToClose) {
  Start();
  for (bool newSideMenu : {true, false}) {
    SCOPED_TRACE(newSideMenu ? "new side menu" : "classic menu");
    Preferences::UserPreferences::SetNewSideMenuEnabled(newSideMenu);
    Frame().Navigate(App::kEditorPage, Analytics::DesignCreated::Reason::Toolbar);
    ASSERT_TRUE(ProcessEventsUntil([&] { return Loaded(); }));
    EditorPage* page = Editor();
    page->SetCanGoBack(false);
    page->OnBackButtonExecuteRequested();
    ProcessEventsUntil([] { return false; }, 100);
    EXPECT_EQ(Editor(), page);  // nothing while it cannot go back

    page->SetCanGoBack(true);
    page->projectSidebar->SetIsPaneOpen(true);
    std::vector<std::string> pageWhenClosed;
    auto closed = page->projectSidebar->PaneClosed.Subscribe([&] { pageWhenClosed.push_back(Frame().CurrentSourcePageType()); });
    page->OnBackButtonExecuteRequested();
    ASSERT_TRUE(ProcessEventsUntil([&] { return OnDashboard(); }));
    EXPECT_EQ(page->projectSidebar->IsPaneOpen(), !newSideMenu);
    EXPECT_EQ(pageWhenClosed, newSideMenu ? std::vector<std::string>{App::kEditorPage} : std::vector<std::string>{});
    page->projectSidebar->SetIsPaneOpen(false);
  }
}

TEST_F(EditorPageTest, AFailedImportDeletesOnlyADesignMadeForIt) {
  Start();
  Frame().Navigate(App::kEditorPage, Analytics::DesignCreated::Reason::Toolbar);
  ASSERT_TRUE(ProcessEventsUntil([&] { return Loaded(); }));
  auto kept = Workspace::WorkspaceKernelInterop::CurrentProjectID();
  ASSERT_TRUE(kept);
  GoBack();
  // A file no reader takes fails before any design is made for it: the one open before stays.
  auto bad = home / "part.sldprt";
  std::ofstream(bad) << "not a part";
  Frame().Navigate(App::kEditorPage, Workspace::ImportedFileInfo{bad, false});
  ASSERT_TRUE(ProcessEventsUntil([&] { return OnDashboard() && !Kept()->IsNavigatingToForTesting(); }));
  ProcessEventsUntil([] { return false; }, 500);
  EXPECT_TRUE(OnDashboard());
  EXPECT_TRUE(WorkspaceStorage::AllProjects().contains(*kept));
  EXPECT_EQ(WorkspaceStorage::AllProjects().size(), 1u);
}

TEST_F(EditorPageTest, FilesHandedToThePage) {
  Start();
  Frame().Navigate(App::kEditorPage, Analytics::DesignCreated::Reason::Toolbar);
  EditorPage* page = Editor();
  auto vm = page->GetEditorPageViewModel();
  // A file while the design still loads: the question comes once the editor has it, import enabled.
  ASSERT_TRUE(vm->ProgressTracker()->IsLoadingWorkspace());
  auto handled = page->HandleImportFileAsync(StepFile("late.step"), true);
  EXPECT_FALSE(App::DialogManager::IsDialogOpen());
  ASSERT_TRUE(ProcessEventsUntil([&] { return App::DialogManager::IsDialogOpen(); }));
  EXPECT_TRUE(Loaded());
  EXPECT_TRUE(vm->IsImportEnabled());
  // Cancelled: nothing imported, and the call still ends once the dialog has gone.
  auto open = Workspace::WorkspaceKernelInterop::CurrentProjectID();
  Choose("General.cancel");
  ASSERT_TRUE(ProcessEventsUntil([&] { return handled.IsCompleted(); }));
  ProcessEventsUntil([] { return false; }, 300);
  EXPECT_FALSE(vm->ProgressTracker()->IsLoadingWorkspace());
  EXPECT_EQ(Workspace::WorkspaceKernelInterop::CurrentProjectID(), open);
  EXPECT_EQ(WorkspaceStorage::AllProjects().size(), 1u);

  // Once the dashboard has replaced the editor, the file goes there, asked the same way.
  GoBack();
  Platform::UI::Frame::RegisterPageType(App::kDashboardPage, [] { return new ImportingPage(); });
  ImportingPage::received.clear();
  App::NavigationHelper::NavigateToDashboardsLastOpenedTab(Frame());
  for (bool ask : {true, false}) {
    auto redirected = Kept()->HandleImportFileAsync(home / "other.step", ask);
    ASSERT_TRUE(ProcessEventsUntil([&] { return redirected.IsCompleted(); }));
  }
  EXPECT_EQ(ImportingPage::received, (std::vector<std::pair<std::string, bool>>{{"other.step", true}, {"other.step", false}}));
}


// The component reports a load complete before its editor has the design, and only then the
// controls available: a file handed over meanwhile waits for both and is imported once.
TEST_F(EditorPageTest, AFileHandedWhileADesignLoadsIsImportedOnceTheEditorHasIt) {
  Start();
  Frame().Navigate(App::kEditorPage, Analytics::DesignCreated::Reason::Toolbar);
  EditorPage* page = Editor();
  auto vm = page->GetEditorPageViewModel();
  auto tracker = vm->ProgressTracker();
  int imports = 0;
  auto counted = tracker->PropertyChanged.Subscribe([&](const std::string& name) {
    if (name == "LoadingWorkspaceInfo" && tracker->LoadingWorkspaceInfo() &&
        tracker->LoadingWorkspaceInfo()->Description == std::optional<std::string>("late.step"))
      ++imports;
  });
  ASSERT_TRUE(tracker->IsLoadingWorkspace());
  EXPECT_FALSE(vm->IsImportEnabled());
  EXPECT_FALSE(page->importMenuItem->isEnabled());
  // Between the load's end and the editor's answer the description has gone, the editor is not
  // set up yet and import is still disabled: the file keeps waiting.
  bool wasDisabledAfterTheLoad = false;
  auto gap = tracker->IsUIAvailableChanged.Subscribe([&](bool available) {
    if (available) wasDisabledAfterTheLoad = vm->IsActivatingEditor() && !vm->IsImportEnabled();
  });
  auto handled = page->HandleImportFileAsync(StepFile("late.step"), true);
  ASSERT_TRUE(ProcessEventsUntil([&] { return App::DialogManager::IsDialogOpen(); }));
  EXPECT_TRUE(wasDisabledAfterTheLoad);
  EXPECT_TRUE(page->importMenuItem->isEnabled());
  EXPECT_TRUE(page->exportMenuItem->isEnabled());
  Choose("Import.Location.current");
  ASSERT_TRUE(ProcessEventsUntil([&] { return handled.IsCompleted() && imports > 0; }));
  ASSERT_TRUE(ProcessEventsUntil([&] { return Loaded() && vm->IsImportEnabled(); }));
  ProcessEventsUntil([] { return false; }, 300);
  EXPECT_EQ(imports, 1);
  EXPECT_FALSE(App::DialogManager::IsDialogOpen());
  EXPECT_EQ(WorkspaceStorage::AllProjects().size(), 1u);  // into the open design
  LeaveWithAnEmptyDesign();
}

TEST_F(EditorPageTest, ImportAndExportFollowTheEnabling) {
  Start();
  Frame().Navigate(App::kEditorPage, Analytics::DesignCreated::Reason::Toolbar);
  ASSERT_TRUE(ProcessEventsUntil([&] { return Loaded(); }));
  EditorPage* page = Editor();
  auto vm = page->GetEditorPageViewModel();
  auto overlay = vm->OverlayVM();
  struct Row {
    const char* name;
    std::function<void()> set, undo;
    bool canGoBack, importAndExport;
  };
  const Row rows[] = {
      {"the model editor", [] {}, [] {}, true, true},
      {"the tutorial's fake pointer",
       [&] { page->GetRenderPanel()->FakePointerPositionChanged.Raise(QPointF(40, 40)); },
       [&] { page->GetRenderPanel()->FakePointerPositionChanged.Raise(std::nullopt); }, false, false},
      {"a configuration without the menu bar, as in the onboarding",
       [&] { overlay->SetUIConfiguration(Overlay::OverlayUIConfiguration::None); },
       [&] { overlay->SetUIConfiguration(Overlay::OverlayUIConfiguration::AllVisible); }, true, false},
      {"the kernel busy", [&] { vm->UIInteractionsAvailabilityChanged.Raise(false); },
       [&] { vm->UIInteractionsAvailabilityChanged.Raise(true); }, false, false},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    row.set();
    EXPECT_EQ(page->CanGoBack(), row.canGoBack);
    EXPECT_EQ(vm->IsImportEnabled(), row.importAndExport);
    EXPECT_EQ(vm->IsExportEnabled(), row.importAndExport);
    EXPECT_EQ(page->importMenuItem->isEnabled(), row.importAndExport);
    EXPECT_EQ(page->exportMenuItem->isEnabled(), row.importAndExport);
    row.undo();
    EXPECT_TRUE(page->CanGoBack());
    EXPECT_TRUE(vm->IsImportEnabled());
  }
  // Left for the dashboard, the editor has no design: nothing to import into.
  GoBack();
  EXPECT_FALSE(Kept()->GetEditorPageViewModel()->IsImportEnabled());
  EXPECT_FALSE(Kept()->GetEditorPageViewModel()->IsExportEnabled());
}

// While a sidebar slides the controls take no input and the back button is disabled; a file handed
// over meanwhile waits for the slide to end.
TEST_F(EditorPageTest, ASlidingSidebarMakesTheControlsUnavailableUntilItStops) {
  Start();
  Frame().Navigate(App::kEditorPage, Analytics::DesignCreated::Reason::Toolbar);
  ASSERT_TRUE(ProcessEventsUntil([&] { return Loaded(); }));
  EditorPage* page = Editor();
  auto vm = page->GetEditorPageViewModel();
  FrozenAnimationClock clock;
  // The layers' availability; the empty side menu container lets the pointer through all the while.
  auto takesInput = [&] {
    EXPECT_FALSE(Platform::UI::HitTest::TakesPointer(page->SideMenuContainer));
    return Platform::UI::HitTest::IsHitTestVisible(page->SideMenuContainer);
  };
  auto available = [&] { return page->CanGoBack() && page->IsNavigationBarEnabled() && vm->IsImportEnabled() && takesInput(); };
  ASSERT_TRUE(available());
  for (auto* sidebar : {page->ItemsMenuSidebar, page->PropertiesSidebar}) {
    SCOPED_TRACE(sidebar->objectName().toStdString());
    sidebar->SetContent(Editor::TestSidebarGenerator().CreateView(std::make_shared<Editor::TestSidebarViewModel>()));
    for (bool open : {true, false}) {
      SCOPED_TRACE(open ? "sliding in" : "sliding out");
      sidebar->SetIsOpen(open);
      const auto sliding = open ? Layout::Sidebar::State::Opening : Layout::Sidebar::State::Closing;
      ASSERT_TRUE(ProcessEventsUntil([&] { return sidebar->CurrentState() == sliding; }));
      EXPECT_FALSE(page->CanGoBack());
      EXPECT_FALSE(page->IsNavigationBarEnabled());
      EXPECT_FALSE(vm->IsImportEnabled());
      EXPECT_FALSE(takesInput());
      EXPECT_TRUE(Platform::UI::HitTest::TakesPointer(page->GetRenderPanel()));
      std::optional<Task<void>> handled;
      if (open) handled = page->HandleImportFileAsync(home / "slid.step", true);
      ProcessEventsUntil([] { return false; }, 100);
      EXPECT_FALSE(App::DialogManager::IsDialogOpen());
      FinishAnimations(sidebar);
      ASSERT_TRUE(ProcessEventsUntil([&] { return !sidebar->IsInTransientState(); }));
      EXPECT_TRUE(available());
      if (handled) {
        ASSERT_TRUE(ProcessEventsUntil([&] { return App::DialogManager::IsDialogOpen(); }));
        Choose("General.cancel");
        ASSERT_TRUE(ProcessEventsUntil([&] { return handled->IsCompleted(); }));
      }
    }
  }
  // A slide that ends while the component still reports the editor unavailable leaves it so.
  page->ItemsMenuSidebar->SetIsOpen(true);
  ASSERT_TRUE(ProcessEventsUntil([&] { return page->ItemsMenuSidebar->CurrentState() == Layout::Sidebar::State::Opening; }));
  vm->UIInteractionsAvailabilityChanged.Raise(false);
  FinishAnimations(page->ItemsMenuSidebar);
  ASSERT_TRUE(ProcessEventsUntil([&] { return !page->ItemsMenuSidebar->IsInTransientState(); }));
  EXPECT_FALSE(page->CanGoBack());
  vm->UIInteractionsAvailabilityChanged.Raise(true);
  EXPECT_TRUE(available());
}

// The tutorial design cannot be copied: an alert says so, then the dashboard shows, and the
// onboarding's hold on the keyboard has ended (the open dialog holds its own meanwhile).
TEST_F(EditorPageTest, AnOnboardingThatCannotStartAlertsThenGoesToTheDashboard) {
  Start();
  std::filesystem::remove_all(home / "assets" / "OnboardingWorkspaces");
  Onboarding::OnboardingData onboarding;
  onboarding.OnboardingType = ModelCore::OnboardingTypeEnum::Manual;
  Frame().Navigate(App::kEditorPage, onboarding);
  EditorPage* page = Editor();
  ASSERT_NE(page, nullptr);
  EXPECT_TRUE(Editor::KeyboardCaptureScope::IsKeyboardCaptured());
  ASSERT_TRUE(ProcessEventsUntil([&] { return OpenDialog() != nullptr; }));
  EXPECT_EQ(OpenDialog()->TitleBlock->text(), Platform::UI::Tr("Onboarding.Failure.title"));
  EXPECT_EQ(Editor(), page);
  EXPECT_FALSE(page->GetEditorPageViewModel()->ProgressTracker()->IsLoadingWorkspace());
  Choose("General.ok");
  ASSERT_TRUE(ProcessEventsUntil([&] { return OnDashboard() && !Kept()->IsNavigatingToForTesting(); }));
  EXPECT_FALSE(Editor::KeyboardCaptureScope::IsKeyboardCaptured());
  EXPECT_FALSE(App::DialogManager::IsDialogOpen());
}

// The run's device is chosen in the first-run dialog, then the tutorial runs in the editor with
// that set-up, its menus in the overlay. A quit counts as done (no congratulations) and the run
// ends on the dashboard; a due get-started prompt shows its dialog, seen once it closes.
TEST_F(EditorPageTest, TheDeviceChosenInTheDialogStartsTheTutorialWhichAQuitCountsAsDone) {
  Start();
  auto onboarding = std::make_shared<FakeOnboarding>();
  App::StartupServices::Current().OnboardingFlow = onboarding;
  Onboarding::OnboardingData data;
  data.OnboardingType = ModelCore::OnboardingTypeEnum::Manual;
  data.ModelingSetup = ModelCore::ModelingSetupEnum::Wacom;
  Frame().Navigate(App::kEditorPage, data);
  ASSERT_TRUE(ProcessEventsUntil([&] { return OnboardingDialogShown(); }));
  // A manual run starts on the device choice and closes on it.
  auto* devices = Platform::UI::UIHelper::FindChild<Onboarding::InputDeviceSelectorUserControl>(OnboardingDialogShown());
  ASSERT_NE(devices, nullptr);
  EXPECT_TRUE(onboarding->completed.empty());
  devices->MouseButton->click();
  auto tutorial = Kept()->GetEditorPageViewModel()->OnboardingVM();
  ASSERT_TRUE(ProcessEventsUntil([&] { return tutorial->IsOnboardingActive(); }));
  EXPECT_TRUE(Kept()->GetEditorPageViewModel()->OverlayVM()->IsOnboardingActive());
  EXPECT_EQ(tutorial->StartedWith()->ModelingSetup, ModelCore::ModelingSetupEnum::KeyboardAndMouse);
  // The first step turns the view: it offers to skip that.
  EXPECT_EQ(tutorial->ConfirmMenuButtons(), std::vector<Onboarding::OnboardingConfirmMenuButtons>{
                                                Onboarding::OnboardingConfirmMenuButtons::Skip});
  EXPECT_NE(tutorial->SideMenuVM(), nullptr);
  EXPECT_TRUE(onboarding->completed.empty());

  tutorial->Finish(ModelCore::OnboardingFinishType::Quit);
  ASSERT_TRUE(ProcessEventsUntil([&] { return OnDashboard() && !Kept()->IsNavigatingToForTesting(); }));
  EXPECT_EQ(onboarding->completed, std::vector<std::string>{"tutorial keyboard and mouse"});
  EXPECT_FALSE(tutorial->IsOnboardingActive());
  EXPECT_FALSE(Kept()->GetEditorPageViewModel()->OverlayVM()->IsOnboardingActive());

  onboarding->overlay = Onboarding::OnboardingFlowStep::GetStartedPrompt;
  Frame().Navigate(App::kEditorPage, Analytics::DesignCreated::Reason::Toolbar);
  Onboarding::PostOnboardingSelectionDialog* getStarted = nullptr;
  ASSERT_TRUE(ProcessEventsUntil([&] {
    getStarted = dynamic_cast<Onboarding::PostOnboardingSelectionDialog*>(
        Platform::UI::ContentDialog::OpenDialogIn(app->MainWindow()));
    return getStarted != nullptr;
  }));
  EXPECT_EQ(onboarding->completed.size(), 1u);
  getStarted->NotNowButton->click();
  ASSERT_TRUE(ProcessEventsUntil([&] { return onboarding->completed.size() == 2; }));
  EXPECT_EQ(onboarding->completed.back(), "get started");
  App::StartupServices::Current().OnboardingFlow = nullptr;
}

// Played through, the tutorial ends with the congratulations, in the editor opened again for them.
TEST_F(EditorPageTest, ATutorialPlayedThroughEndsWithTheCongratulations) {
  Start();
  auto onboarding = std::make_shared<FakeOnboarding>();
  App::StartupServices::Current().OnboardingFlow = onboarding;
  Onboarding::OnboardingData data;
  data.OnboardingType = ModelCore::OnboardingTypeEnum::Manual;
  Frame().Navigate(App::kEditorPage, data);
  ASSERT_TRUE(ProcessEventsUntil([&] { return OnboardingDialogShown(); }));
  Platform::UI::UIHelper::FindChild<Onboarding::InputDeviceSelectorUserControl>(OnboardingDialogShown())->MouseButton->click();
  auto tutorial = Kept()->GetEditorPageViewModel()->OnboardingVM();
  ASSERT_TRUE(ProcessEventsUntil([&] { return tutorial->IsOnboardingActive(); }));
  tutorial->ShowNextStep();  // past the orbit
  EXPECT_EQ(tutorial->MainMenuType(), ModelCore::OnboardingMenuType::Sketch);
  tutorial->OnMainMenuButtonSelected();  // Sketch
  EXPECT_FALSE(tutorial->SketchMenuButtons().empty());
  tutorial->ShowNextStep();  // past the drawing
  tutorial->ShowNextStep();  // past the extrusion
  EXPECT_EQ(tutorial->MainMenuType(), ModelCore::OnboardingMenuType::Visualization);
  tutorial->OnMainMenuButtonSelected();  // Visualization: the run ends once its tool has begun
  Onboarding::OnboardingCongratsUserControl* congrats = nullptr;
  ASSERT_TRUE(ProcessEventsUntil([&] {
    auto* dialog = OnboardingDialogShown();
    congrats = dialog ? Platform::UI::UIHelper::FindChild<Onboarding::OnboardingCongratsUserControl>(dialog) : nullptr;
    return congrats && !Kept()->IsNavigatingToForTesting();
  }));
  EXPECT_EQ(onboarding->completed, std::vector<std::string>{"tutorial keyboard and mouse"});
  EXPECT_FALSE(tutorial->IsOnboardingActive());
  App::StartupServices::Current().OnboardingFlow = nullptr;
}

// The editor opened for the survey shows it; its answers go to the flow, then the flow is asked
// again and the page stays.
TEST_F(EditorPageTest, TheSurveyDialogInTheEditorRecordsTheAnswersAndThePageStays) {
  Start();
  auto onboarding = std::make_shared<FakeOnboarding>();
  onboarding->overlay = Onboarding::OnboardingFlowStep::WorkSurvey;
  App::StartupServices::Current().OnboardingFlow = onboarding;
  Frame().Navigate(App::kEditorPage, std::make_shared<Onboarding::OnboardingDialogViewModel>(
                                         Onboarding::OnboardingPageType::Survey, ModelCore::OnboardingTypeEnum::Initial,
                                         onboarding));
  ASSERT_TRUE(ProcessEventsUntil([&] { return OnboardingDialogShown() && !Kept()->IsNavigatingToForTesting(); }));
  auto* survey = Platform::UI::UIHelper::FindChild<Onboarding::OnboardingSurveyUserControl>(OnboardingDialogShown());
  ASSERT_NE(survey, nullptr);
  survey->AppUsageAnswers[1]->click();  // personal: with nobody using 3D at work, three answers
  survey->Work3DUsageQuestion->setCurrentIndex(2);
  survey->HeardAboutUsQuestion->setCurrentIndex(0);
  onboarding->overlay.reset();  // what answering the survey does to the real flow
  ASSERT_TRUE(survey->FinishButton->isEnabled());
  survey->FinishButton->click();
  ASSERT_TRUE(ProcessEventsUntil([&] { return !OnboardingDialogShown(); }));
  EXPECT_EQ(onboarding->completed, std::vector<std::string>{"work survey"});
  EXPECT_EQ(Frame().CurrentSourcePageType(), App::kEditorPage);
  EXPECT_TRUE(Editor()->titleBarControl->IsBackButtonVisible());
  App::StartupServices::Current().OnboardingFlow = nullptr;
}

// A step that comes due while the editor is shown (a sign-up there) is the editor's to take: the
// survey then opens over it.
TEST_F(EditorPageTest, TheNextPageAfterASignUpInTheEditorIsTheEditorsNextOnboardingStep) {
  Start();
  auto onboarding = std::make_shared<FakeOnboarding>();
  App::StartupServices::Current().OnboardingFlow = onboarding;
  Frame().Navigate(App::kEditorPage, Analytics::DesignCreated::Reason::Toolbar);
  ASSERT_TRUE(ProcessEventsUntil([&] { return Loaded() && !Kept()->IsNavigatingToForTesting(); }));
  EXPECT_EQ(OnboardingDialogShown(), nullptr);
  onboarding->overlay = Onboarding::OnboardingFlowStep::WorkSurvey;
  app->NavigateToNextPage(Frame(), {});
  ASSERT_TRUE(ProcessEventsUntil([&] { return OnboardingDialogShown() != nullptr; }));
  EXPECT_NE(Platform::UI::UIHelper::FindChild<Onboarding::OnboardingSurveyUserControl>(OnboardingDialogShown()), nullptr);
  EXPECT_EQ(Frame().CurrentSourcePageType(), App::kEditorPage);
  onboarding->overlay.reset();
  OnboardingDialogShown()->ViewModel()->Continue();  // no page after the survey: it closes
  ASSERT_TRUE(ProcessEventsUntil([&] { return OnboardingDialogShown() == nullptr; }));
  App::StartupServices::Current().OnboardingFlow = nullptr;
}

// With the new side menu (the default) the menu bar leaves to it what it offers; undo and redo are
// enabled only as the active overlay offers them, following the design's history; More → Import
// opens the page's file picker, and the picked file goes into the open design as a step to undo.
TEST_F(EditorPageTest, TheMenuBarBesideTheNewSideMenuAndItsImport) {
  Start();
  app->MainWindow()->show();
  Frame().Navigate(App::kEditorPage, Analytics::DesignCreated::Reason::Toolbar);
  ASSERT_TRUE(ProcessEventsUntil([&] { return Loaded() && Editor()->IsUIAvailable(); }));
  EditorPage* page = Editor();
  // The model tree slides in once the page is up; the menu bar takes no command while it slides.
  ASSERT_TRUE(ProcessEventsUntil([&] {
    const auto* items = page->ItemsMenuSidebar;
    return items->CurrentState() == (items->IsOpen() ? Layout::Sidebar::State::Opened : Layout::Sidebar::State::Closed) &&
           page->IsUIAvailable();
  }));
  auto vm = page->GetEditorPageViewModel();
  const std::vector<QWidget*> removed{page->toggleSectionViewButton, page->snapButton,   page->snapViewsSeparator,
                                      page->viewsButton,             page->viewsSeparator, page->unitsButton,
                                      page->unitsAndDrawingsSeparator, page->searchButton};
  for (QWidget* element : removed) {
    SCOPED_TRACE(element->objectName().toStdString());
    EXPECT_FALSE(page->menuGrid->isAncestorOf(element));
    EXPECT_FALSE(element->isVisible());
  }
  const QList<QAction*> more = page->toolbarMenuFlyout->actions();
  for (QAction* item : {page->toggleSectionViewMenuItem, page->sectionViewMenuItemSeparatorTop, page->snapButtonMenuItem,
                        page->viewsButtonMenuItem, page->unitsButtonMenuItem})
    EXPECT_FALSE(more.contains(item)) << item->objectName().toStdString();
  EXPECT_TRUE(more.contains(page->importMenuItem));
  EXPECT_TRUE(page->helpButton->isVisible());
  EXPECT_TRUE(page->sharingButton->isVisible());

  // Where asked for, the window as presented, once it has painted what the checks saw.
  auto Shoot = [&](const char* name) {
    const char* shots = std::getenv("KORVANE_SCREENSHOT_DIR");
    if (!shots) return;
    QTest::qWait(500);
    EditorScreen::GrabWindow(*app->MainWindow()).save(QString::fromStdString((std::filesystem::path(shots) / name).string()), "PNG");
  };
  ASSERT_NE(vm->ActiveOverlayVM(), nullptr);
  EXPECT_FALSE(vm->ActiveOverlayVM()->CanUndo());
  EXPECT_FALSE(page->undoButton->isEnabled());
  EXPECT_FALSE(page->redoButton->isEnabled());

  auto tracker = vm->ProgressTracker();
  int imports = 0;
  auto counted = tracker->PropertyChanged.Subscribe([&](const std::string& name) {
    if (name == "LoadingWorkspaceInfo" && tracker->LoadingWorkspaceInfo() &&
        tracker->LoadingWorkspaceInfo()->Description == std::optional<std::string>("picked.step"))
      ++imports;
  });
  const auto file = StepFile("picked.step");
  ASSERT_TRUE(page->importMenuItem->isEnabled());
  page->importMenuItem->trigger();
  QFileDialog* picker = nullptr;
  ASSERT_TRUE(ProcessEventsUntil([&] {
    for (auto* widget : QApplication::topLevelWidgets())
      if (auto* dialog = qobject_cast<QFileDialog*>(widget); dialog && dialog->isVisible()) picker = dialog;
    return picker != nullptr;
  }));
  // Typed into its name field and opened, as a user does.
  auto* name = picker->findChild<QLineEdit*>("fileNameEdit");
  ASSERT_NE(name, nullptr);
  name->setText(QString::fromStdString(file.string()));
  QMetaObject::invokeMethod(picker, "accept");
  ASSERT_TRUE(ProcessEventsUntil([&] { return imports > 0; }));
  ASSERT_TRUE(ProcessEventsUntil([&] { return Loaded() && !tracker->IsLoadingWorkspace(); }));
  EXPECT_EQ(WorkspaceStorage::AllProjects().size(), 1u) << "into the open design";
  ASSERT_TRUE(ProcessEventsUntil([&] { return page->undoButton->isEnabled(); }));
  EXPECT_FALSE(page->redoButton->isEnabled());
  Shoot("editor-undo-on.png");
  page->undoButton->click();
  ASSERT_TRUE(ProcessEventsUntil([&] { return page->redoButton->isEnabled(); }));
  EXPECT_FALSE(page->undoButton->isEnabled());
  Shoot("editor-redo-on.png");
  LeaveWithAnEmptyDesign();
}

// The loading overlay's cancel, clicked while the converter reads a STEP file (made slow here):
// the import ends without an alert, nothing of it is kept, and the user is where they were: on
// the dashboard for a new design, in the open design, unchanged, for an import into it.
TEST_F(EditorPageTest, TheLoadingOverlaysCancelEndsAnImportAndKeepsNothing) {
  Start();
  app->MainWindow()->show();
  Frame().Navigate(App::kEditorPage, Analytics::DesignCreated::Reason::Toolbar);
  ASSERT_TRUE(ProcessEventsUntil([&] { return Loaded() && Editor()->IsUIAvailable(); }));
  const auto open = Workspace::WorkspaceKernelInterop::CurrentProjectID();
  ASSERT_TRUE(open);
  const auto document = Workspace::LegacyWorkspaceHandling::GetProjectFolderPath(*open) / ModelCore::MTProjectVersion::kDocumentFileName;
  auto bytes = [](const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  };
  const std::string saved = bytes(document);
  ASSERT_FALSE(saved.empty());
  struct SlowConverter {
    SlowConverter() { ::setenv("KORVANE_A3D_LOAD_DELAY_MS", "600000", 1); }
    ~SlowConverter() { ::unsetenv("KORVANE_A3D_LOAD_DELAY_MS"); }
  } slow;

  struct Row {
    const char* name;
    const char* destination;  // the import dialog's choice
    std::function<bool()> backWhereTheyWere;
  };
  const Row rows[] = {
      {"into a new design", "Import.Location.new", [&] { return OnDashboard() && !Kept()->IsNavigatingToForTesting(); }},
      {"into the open design", "Import.Location.current", [&] { return Loaded() && Editor()->IsUIAvailable(); }},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    if (!Editor()) {
      App::NavigationHelper::OpenExistingDesign(Frame(), *open);
      ASSERT_TRUE(ProcessEventsUntil([&] { return Loaded() && Editor()->IsUIAvailable(); }));
    }
    EditorPage* page = Editor();
    auto handled = page->HandleImportFileAsync(StepFile("slow.step"), true);
    ASSERT_TRUE(ProcessEventsUntil([&] { return OpenDialog() != nullptr; }));
    Choose(row.destination);
    ASSERT_TRUE(ProcessEventsUntil([&] {
      return page->loadingOverlay && page->loadingOverlay->CancelButton()->isVisible() &&
             page->GetEditorPageViewModel()->ProgressTracker()->WorkspaceLoadingProgress().status ==
                 ModelCore::ProgressIndicatorStatus::Working;
    }));
    // The window shows the overlay over the panel: its description and its cancel, readable.
    auto* overlay = page->loadingOverlay;
    EXPECT_EQ(overlay->CancelButton()->text(), Platform::UI::Tr("General.cancel"));
    std::vector<std::string> faults;
    ProcessEventsUntil([&] {
      const QImage window = EditorScreen::GrabWindow(*app->MainWindow());
      faults = EditorScreen::TextFaults(window.copy(EditorScreen::AreaIn(*app->MainWindow(), *overlay->DescriptionText())));
      for (const auto& fault : EditorScreen::TextFaults(window.copy(EditorScreen::AreaIn(*app->MainWindow(), *overlay->CancelButton()))))
        faults.push_back("the cancel: " + fault);
      return faults.empty();
    });
    EXPECT_EQ(faults, std::vector<std::string>{});
    QTest::mouseClick(overlay->CancelButton(), Qt::LeftButton);
    ASSERT_TRUE(ProcessEventsUntil([&] {
      return handled.IsCompleted() && !Kept()->GetEditorPageViewModel()->ProgressTracker()->IsLoadingWorkspace() &&
             row.backWhereTheyWere();
    })) << "the import went on";
    ProcessEventsUntil([] { return false; }, 300);
    EXPECT_TRUE(row.backWhereTheyWere());
    EXPECT_FALSE(App::DialogManager::IsDialogOpen()) << "a cancel is no failure to alert";
    EXPECT_EQ(WorkspaceStorage::AllProjects().size(), 1u) << "no design kept for it";
    EXPECT_EQ(bytes(document), saved);
  }
  EXPECT_EQ(Workspace::WorkspaceKernelInterop::CurrentProjectID(), open);
}

// Pointer input as a user gives it, through the window to whatever lies under the pointer.
const QPointingDevice& WindowPen() {
  static auto* device =
      new QPointingDevice("pen", 31, QInputDevice::DeviceType::Stylus, QPointingDevice::PointerType::Pen,
                          QInputDevice::Capability::Position | QInputDevice::Capability::Pressure, 1, 2);
  return *device;
}

void PenThroughWindow(QWindow* window, QEvent::Type type, QPointF at, Qt::MouseButtons held) {
  QTabletEvent event(type, &WindowPen(), at, window->mapToGlobal(at), held ? 0.6 : 0.0, 0.f, 0.f, 0.f, 0.0, 0.f,
                     Qt::NoModifier, Qt::LeftButton, held);
  QCoreApplication::sendEvent(window, &event);
}

// Once a design has loaded, the layers over the viewport let the pointer through to the render
// panel: mouse, pen and touch at the viewport's centre reach it and move the camera, and a right
// click opens the context menu. Offscreen the panel is headless and keeps no camera; there the
// pointer's arrival is what shows.
TEST_F(EditorPageTest, PointerInputAtTheViewportsCentreReachesTheRenderPanel) {
  using Platform::AppModel::PointerDeviceType;
  Start();
  app->MainWindow()->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(app->MainWindow()));
  Frame().Navigate(App::kEditorPage, Workspace::ImportedFileInfo{RoundStepFile("part.step"), false});
  ASSERT_TRUE(ProcessEventsUntil([&] { return Loaded() && Editor()->IsUIAvailable(); }));
  EditorPage* page = Editor();
  ModelCore::RenderPanel* panel = page->GetRenderPanel();
  QWindow* window = app->MainWindow()->windowHandle();
  const QPoint centre = panel->mapTo(app->MainWindow(), panel->rect().center());
  QWidget* underPointer = app->MainWindow()->childAt(centre);
  EXPECT_TRUE(underPointer == panel || panel->isAncestorOf(underPointer))
      << "under the pointer: " << (underPointer ? underPointer->objectName().toStdString() : "nothing");

  std::vector<PointerDeviceType> pressed;
  auto presses = panel->RenderPanelPointerPressed.Subscribe(
      [&](const Platform::AppModel::PointerEvent& pointer) { pressed.push_back(pointer.device); });
  auto camera = [&] {
    const auto state = panel->CameraStateForTesting();
    return std::vector<double>{state.eye[0], state.eye[1], state.eye[2], state.up[0], state.up[1], state.up[2]};
  };
  const auto along = [&](QPoint offset, int step) { return centre + offset * step / 6; };
  static QPointingDevice* const touchScreen = QTest::createTouchDevice();
  struct Gesture {
    const char* name;
    PointerDeviceType device;
    std::function<void()> drag;
  };
  const Gesture gestures[] = {
      {"a mouse drag", PointerDeviceType::Mouse,
       [&] {
         QTest::mousePress(window, Qt::LeftButton, {}, centre);
         for (int step = 1; step <= 6; ++step) QTest::mouseMove(window, along({90, 30}, step));
         QTest::mouseRelease(window, Qt::LeftButton, {}, along({90, 30}, 6));
       }},
      {"a pen stroke", PointerDeviceType::Pen,
       [&] {
         PenThroughWindow(window, QEvent::TabletPress, centre, Qt::LeftButton);
         for (int step = 1; step <= 6; ++step) PenThroughWindow(window, QEvent::TabletMove, along({0, -80}, step), Qt::LeftButton);
         PenThroughWindow(window, QEvent::TabletRelease, along({0, -80}, 6), Qt::NoButton);
       }},
      {"a touch drag", PointerDeviceType::Touch,
       [&] {
         QTest::touchEvent(window, touchScreen).press(0, centre, window);
         for (int step = 1; step <= 6; ++step) QTest::touchEvent(window, touchScreen).move(0, along({-80, 40}, step), window);
         QTest::touchEvent(window, touchScreen).release(0, along({-80, 40}, 6), window);
       }},
  };
  for (const Gesture& gesture : gestures) {
    SCOPED_TRACE(gesture.name);
    const auto before = camera();
    const std::size_t pressesBefore = pressed.size();
    gesture.drag();
    ASSERT_TRUE(ProcessEventsUntil([&] { return pressed.size() > pressesBefore; })) << "the panel got no press";
    EXPECT_EQ(pressed.back(), gesture.device);
    if (!panel->IsHeadless()) {
      EXPECT_TRUE(ProcessEventsUntil([&] { return camera() != before; })) << "the camera stayed";
    }
  }

  // From where the drags took the camera, the window shows the body, the grid and the title.
  EXPECT_EQ(EditorScreen::GrabWhenShown(*app->MainWindow(), *panel, *page->designTitleTextBlock, {page->ItemsMenuSidebar}).faults,
            std::vector<std::string>{});

  QTest::mouseClick(window, Qt::RightButton, {}, centre);
  ASSERT_TRUE(ProcessEventsUntil([&] { return page->ContextMenuForTesting() && page->ContextMenuForTesting()->isVisible(); }));
  page->ContextMenuForTesting()->close();
  LeaveWithAnEmptyDesign();
}

// The real window under Xvfb (also offscreen): a design imported from a STEP file opens from the
// dashboard, back writes its thumbnails, which its card shows, and reopening shows the same page:
// its picture shows the body shaded where the panel renders it, the grid around it and the
// design's title, light and dark.
TEST_F(EditorPageTest, EditorScreenOpensADesignFromTheDashboardAndBackSavesItsThumbnails) {
  Start();
  app->MainWindow()->resize(1500, 900);
  app->MainWindow()->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(app->MainWindow()));
  const std::filesystem::path shots = std::getenv("KORVANE_SCREENSHOT_DIR") ? std::getenv("KORVANE_SCREENSHOT_DIR") : home.string();
  auto save = [&](const QImage& picture, const char* name) {
    EXPECT_TRUE(picture.save(QString::fromStdString((shots / name).string()), "PNG")) << name;
  };
  // The design: a STEP file imported into a new one, then back to the dashboard.
  Frame().Navigate(App::kEditorPage, Workspace::ImportedFileInfo{RoundStepFile("bracket.step"), false});
  ASSERT_TRUE(ProcessEventsUntil([&] { return Loaded(); }));
  auto id = Workspace::WorkspaceKernelInterop::CurrentProjectID();
  ASSERT_TRUE(id);
  EditorPage* page = Editor();
  GoBack();
  ASSERT_TRUE(ProcessEventsUntil([&] {
    const auto& all = WorkspaceStorage::AllProjects();
    return all.contains(*id) && all.at(*id)->Thumbnails().Light && all.at(*id)->Thumbnails().Dark;
  }));
  for (const auto& file : {*WorkspaceStorage::AllProjects().at(*id)->Thumbnails().Light, *WorkspaceStorage::AllProjects().at(*id)->Thumbnails().Dark}) {
    auto path = ModelCore::ResolveApplicationUri(file);
    EXPECT_TRUE(std::filesystem::is_regular_file(path)) << file;
    EXPECT_GT(std::filesystem::file_size(path), 1000u) << file;
  }
  FlushDeferredDeletes();
  save(EditorScreen::GrabWindow(*app->MainWindow()), "editor-back-on-dashboard.png");

  // Reopened from the dashboard: the same page.
  App::NavigationHelper::OpenExistingDesign(Frame(), *id);
  ASSERT_TRUE(ProcessEventsUntil([&] { return Loaded() && Editor()->IsUIAvailable(); }));
  EXPECT_EQ(Editor(), page);
  EXPECT_FALSE(page->designTitleTextBlock->text().isEmpty());
  struct LightAgain {
    ~LightAgain() { Platform::UI::ApplicationStyle::SetRequestedTheme(App::ApplicationTheme::Light); }
  } lightAgain;
  EditorScreen::PagePicture light;
  for (auto theme : {App::ApplicationTheme::Light, App::ApplicationTheme::Dark}) {
    const bool dark = theme == App::ApplicationTheme::Dark;
    SCOPED_TRACE(dark ? "dark" : "light");
    Platform::UI::ApplicationStyle::SetRequestedTheme(theme);
    // The model tree floats over the panel's left side.
    const auto picture = EditorScreen::GrabWhenShown(*app->MainWindow(), *page->GetRenderPanel(), *page->designTitleTextBlock,
                                                     {page->ItemsMenuSidebar});
    EXPECT_EQ(picture.faults, std::vector<std::string>{});
    save(picture.window, dark ? "editor-dark.png" : "editor-light.png");
    if (!dark) light = picture;
  }

  // The checks see what a user would miss: each fault painted into the good picture is found.
  const QRect panelArea = EditorScreen::AreaIn(*app->MainWindow(), *page->GetRenderPanel());
  const QRect titleArea = EditorScreen::AreaIn(*app->MainWindow(), *page->designTitleTextBlock);
  struct Fault {
    const char* name;
    bool panel;  // a fault of the panel's part (offscreen the panel renders nothing to check)
    std::function<void(QPainter&)> paint;
  };
  const QColor titleBackground = light.window.pixelColor(titleArea.topLeft());
  const Fault faults[] = {
      {"a blank grey panel", true, [&](QPainter& p) { p.fillRect(panelArea, QColor(128, 128, 128)); }},
      {"a panel covered by a translucent layer", true, [&](QPainter& p) { p.fillRect(panelArea, QColor(255, 255, 255, 110)); }},
      {"a layer painting the panel's background over it", true,
       [&](QPainter& p) { p.drawImage(panelArea.topLeft(), light.rendering.clean); }},
      {"a missing title", false, [&](QPainter& p) { p.fillRect(titleArea, titleBackground); }},
  };
  for (const Fault& fault : faults) {
    SCOPED_TRACE(fault.name);
    if (fault.panel && light.rendering.bodies.isNull()) continue;
    QImage faulty = light.window.copy();
    {
      QPainter painter(&faulty);
      fault.paint(painter);
    }
    const auto found = fault.panel ? EditorScreen::PanelFaults(faulty.copy(panelArea), light.rendering)
                                   : EditorScreen::TextFaults(faulty.copy(titleArea));
    EXPECT_FALSE(found.empty());
  }
  LeaveWithAnEmptyDesign();
}

// The modelling overlay walked through as a user does, in both themes, on the bracket: it lets the
// pointer through to the view where it shows nothing; the grid's lock brings the cube's quarter
// turns; a picked face shows in the selection's bar; a right click opens the part's menu; the
// extrusion's value label takes a click and its badge opens the chooser whose pick the tool takes;
// the fillet's label opens the numpad there; the side menus slide with the items sidebar. With
// KORVANE_SCREENSHOT_DIR set, a picture of each step.
TEST_F(EditorPageTest, EditorScreenTheModellingOverlayWalkedInBothThemes) {
  if (QGuiApplication::platformName() != QLatin1String("xcb")) GTEST_SKIP() << "picking needs the drawn view";
  Start();
  QWidget* window = app->MainWindow();
  window->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
  struct LightAgain {
    ~LightAgain() { Platform::UI::ApplicationStyle::SetRequestedTheme(App::ApplicationTheme::Light); }
  } lightAgain;
  Frame().Navigate(App::kEditorPage,
                   Workspace::ImportedFileInfo{KORVANE_TESTS_SOURCE_DIR "/ModelCore.UI/fixtures/bracket.step", false});
  ASSERT_TRUE(ProcessEventsUntil([&] { return Loaded() && Editor()->IsUIAvailable(); }));
  EditorPage* page = Editor();
  ModelCore::RenderPanel* panel = page->GetRenderPanel();
  ASSERT_TRUE(ProcessEventsUntil([&] { return panel->DisplayedBodyCountForTesting() == 2; }));
  auto overlayVM = std::dynamic_pointer_cast<Overlay::OverlayViewModel>(page->GetEditorPageViewModel()->ActiveOverlayVM());
  ASSERT_NE(overlayVM, nullptr);
  auto editor = std::dynamic_pointer_cast<ModelCore::MTModelEditor>(overlayVM->ModelEditor());
  ASSERT_NE(editor, nullptr);
  Overlay::Overlay* overlay = page->Overlay;
  QWindow* handle = window->windowHandle();
  const auto inWindow = [&](QPoint inPanel) { return panel->mapTo(window, inPanel); };
  const auto reachesTheView = [&](QPoint inPanel) {
    QWidget* under = window->childAt(inWindow(inPanel));
    return under == panel || panel->isAncestorOf(under);
  };
  // Clicks go to the window where a widget shows, as a user's do: whatever lies over it takes them.
  const auto clickOn = [&](QWidget* widget) {
    const QPoint at = widget->mapTo(window, widget->rect().center());
    QTest::mouseMove(handle, at);
    QTest::mouseClick(handle, Qt::LeftButton, {}, at);
  };
  std::string theme;
  const auto Shoot = [&](const std::string& step) {
    const char* shots = std::getenv("KORVANE_SCREENSHOT_DIR");
    if (!shots) return;
    ProcessEventsUntil([] { return false; }, 300);
    const auto file = std::filesystem::path(shots) / ("overlay-" + theme + "-" + step + ".png");
    // The screen, so that popups show too.
    window->screen()->grabWindow(0).save(QString::fromStdString(file.string()), "PNG");
  };

  // The upright's top: the highest face looking up, clicked at its middle.
  std::vector<TopoDS_Shape> shapes;
  for (const ModelCore::RenderBody& body : panel->BodySource()->Bodies()) shapes.push_back(body.Shape);
  const TopoDS_Face topFace = CadFixtures::HighestFaceLookingUp(shapes);
  ASSERT_FALSE(topFace.IsNull());
  GProp_GProps topProps;
  BRepGProp::SurfaceProperties(topFace, topProps);
  const gp_Pnt top = topProps.CentreOfMass();
  ASSERT_GT(top.Z(), 0.0);
  // The edge to round: the one lowest in the view above the bar, so that its label stands clear of
  // the tool's bubble at the top.
  std::optional<ModelCore::MTSelectedPart> edge;
  double lowest = 0;
  for (const ModelCore::RenderBody& body : panel->BodySource()->Bodies()) {
    TopTools_IndexedMapOfShape edges;
    TopExp::MapShapes(body.Shape, TopAbs_EDGE, edges);
    for (int i = 1; i <= edges.Extent(); ++i) {
      const BRepAdaptor_Curve curve(TopoDS::Edge(edges(i)));
      const gp_Pnt middle = curve.Value((curve.FirstParameter() + curve.LastParameter()) / 2);
      const auto seen = panel->PanelPointForTesting(middle.X(), middle.Y(), middle.Z());
      if (!seen || seen->y() > panel->height() - 160 || seen->x() < 200 || seen->x() > panel->width() - 200) continue;
      if (seen->y() > lowest) lowest = seen->y(), edge = ModelCore::MTSelectedPart{body.Id, ModelCore::MTBodyPartKind::Edge, i};
    }
  }
  ASSERT_TRUE(edge.has_value());

  for (const bool dark : {false, true}) {
    theme = dark ? "dark" : "light";
    SCOPED_TRACE(theme);
    Platform::UI::ApplicationStyle::SetRequestedTheme(dark ? App::ApplicationTheme::Dark : App::ApplicationTheme::Light);
    ProcessEventsUntil([] { return false; }, 300);
    const std::optional<QPointF> at = panel->PanelPointForTesting(top.X(), top.Y(), top.Z());
    ASSERT_TRUE(at && panel->rect().contains(at->toPoint()));
    const QPoint face = at->toPoint();

    // The new side menus stand in the overlay, and the pointer passes it over the model.
    ASSERT_NE(overlay->newSideMenu, nullptr);
    EXPECT_TRUE(overlay->newSideMenu->isVisible());
    EXPECT_TRUE(overlay->newRightSideMenu->isVisible());
    EXPECT_TRUE(reachesTheView(face));
    Shoot("1-page");

    // A locked grid fades in the quarter turns; one turns the view and the other turns it back.
    editor->SetGridLocked(true);
    auto* cube = overlay->orientationCubeMenu;
    ASSERT_TRUE(ProcessEventsUntil(
        [&] { return cube->AreButtonsShown() && !cube->RotateCWButton->testAttribute(Qt::WA_TransparentForMouseEvents); }));
    const auto eye = [&] {
      const auto state = panel->CameraStateForTesting();
      return std::vector<double>{state.up[0], state.up[1], state.up[2]};
    };
    const std::vector<double> before = eye();
    clickOn(cube->RotateCWButton);
    ASSERT_TRUE(ProcessEventsUntil([&] { return eye() != before; }));
    Shoot("2-cube-turned");
    clickOn(cube->RotateCCWButton);
    ASSERT_TRUE(ProcessEventsUntil([&] {
      const auto now = eye();
      return std::abs(now[0] - before[0]) + std::abs(now[1] - before[1]) + std::abs(now[2] - before[2]) < 1e-6;
    }));
    editor->SetGridLocked(false);
    ASSERT_TRUE(ProcessEventsUntil([&] { return !cube->AreButtonsShown(); }));

    // A click picks the upright's top; the bar counts it.
    QTest::mouseMove(handle, inWindow(face));
    QTest::mouseClick(handle, Qt::LeftButton, {}, inWindow(face));
    ASSERT_TRUE(ProcessEventsUntil([&] { return editor->GetSelection()->Parts().size() == 1; }));
    auto* bar = page->findChild<NonModals::BottomInfoBar*>();
    ASSERT_NE(bar, nullptr);
    ASSERT_TRUE(ProcessEventsUntil([&] { return bar->isVisible() && bar->topOverviewLabel->text().contains("1 face"); }));
    Shoot("3-face-picked");

    // A right click on it opens its menu.
    QTest::mouseClick(handle, Qt::RightButton, {}, inWindow(face));
    QMenu* menu = nullptr;
    ASSERT_TRUE(ProcessEventsUntil([&] { return (menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) != nullptr; }));
    EXPECT_FALSE(menu->actions().isEmpty());
    Shoot("4-context-menu");
    menu->close();
    ASSERT_TRUE(ProcessEventsUntil([] { return QApplication::activePopupWidget() == nullptr; }));

    // The extrusion's label takes a click where it stands, and its badge opens the chooser.
    QTest::keyClick(panel, Qt::Key_E);  // the shortcut, with the pointer over the view
    ASSERT_TRUE(ProcessEventsUntil([&] { return panel->ToolLabelForTesting() && panel->ToolBadgesForTesting().size() == 1; }));
    QPushButton* label = panel->ToolLabelForTesting();
    EXPECT_EQ(window->childAt(label->mapTo(window, label->rect().center())), label) << "nothing lies over the label";
    QPushButton* badge = panel->ToolBadgesForTesting().front();
    EXPECT_EQ(badge->text(), QStringLiteral("Union"));
    clickOn(badge);
    Overlay::BooleanOptionSelector* chooser = nullptr;
    ASSERT_TRUE(ProcessEventsUntil([&] {
      // The selector has no meta-object of its own: qobject_cast would not tell it.
      for (QWidget* widget : page->findChildren<QWidget*>())
        if (auto* selector = dynamic_cast<Overlay::BooleanOptionSelector*>(widget); selector && selector->isVisible())
          chooser = selector;
      return chooser != nullptr;
    }));
    Shoot("5-combine-chooser");
    clickOn(chooser->SubtractButton);
    ASSERT_TRUE(ProcessEventsUntil([&] {
      return !panel->ToolBadgesForTesting().empty() && panel->ToolBadgesForTesting().front()->text() == QStringLiteral("Subtract");
    }));
    editor->GetToolsController()->DismissToolBasedOnModality(ModelCore::ToolModality::Modal);
    ASSERT_TRUE(ProcessEventsUntil([&] { return panel->ToolLabelForTesting() == nullptr; }));

    // An edge rounded: its label opens the numpad beside it.
    editor->GetSelection()->Select({*edge});
    QTest::keyClick(panel, Qt::Key_F);
    ASSERT_TRUE(ProcessEventsUntil([&] { return panel->ToolLabelForTesting() != nullptr; }));
    label = panel->ToolLabelForTesting();
    clickOn(label);
    QWidget* numpad = nullptr;
    ASSERT_TRUE(ProcessEventsUntil([&] {
      for (QWidget* widget : page->findChildren<QWidget*>())
        if (dynamic_cast<Overlay::Numpad::CalculatorNumpad*>(widget) && widget->isVisible()) numpad = widget;
      return numpad != nullptr;
    })) << "the label reads " << label->text().toStdString();
    const QRect labelArea(label->mapToGlobal(QPoint()), label->size());
    const QRect numpadArea(numpad->mapToGlobal(QPoint()), numpad->size());
    EXPECT_LT(std::abs(numpadArea.center().y() - labelArea.center().y()), numpadArea.height()) << "beside the label";
    EXPECT_TRUE(QRect(window->mapToGlobal(QPoint()), window->size()).contains(numpadArea)) << "all of it in the window";
    Shoot("6-numpad");
    page->PopoverPresenter->Close();
    editor->GetToolsController()->DismissToolBasedOnModality(ModelCore::ToolModality::NonModal);
    editor->GetToolsController()->DismissToolBasedOnModality(ModelCore::ToolModality::Modal);
    ASSERT_TRUE(ProcessEventsUntil([&] { return panel->ToolLabelForTesting() == nullptr; }));
    editor->GetSelection()->Clear();
    ASSERT_TRUE(ProcessEventsUntil([&] { return !bar->isVisible(); }));

    // The items sidebar closing slides the left side menu to the edge, and back as it opens.
    const auto menuLeft = [&] { return overlay->newSideMenu->sideMenuPanel->mapTo(window, QPoint()).x(); };
    const int open = menuLeft();
    const int sidebarEdge = page->ItemsMenuSidebar->mapTo(window, QPoint(page->ItemsMenuSidebar->width(), 0)).x();
    page->GetEditorPageViewModel()->ToggleItemsMenu();
    ASSERT_TRUE(ProcessEventsUntil(
        [&] { return page->ItemsMenuSidebar->CurrentState() == Layout::Sidebar::State::Closed && menuLeft() < open; }))
        << "state " << int(page->ItemsMenuSidebar->CurrentState()) << ", open " << page->ItemsMenuSidebar->IsOpen()
        << ", the menu at " << menuLeft() << " from " << open;
    EXPECT_EQ(open - sidebarEdge, menuLeft() - page->ItemsMenuSidebar->mapTo(window, QPoint()).x())
        << "beside the open sidebar as far as from the window's edge with it closed";
    Shoot("7-sidebar-closed");
    for (const auto& bubble : page->GetEditorPageViewModel()->InfoBubbleVM()->InfoBubbleData())
      EXPECT_NE(bubble->Type(), Overlay::InfoBubble::InfoBubbleType::ZoomToSelection) << "no tool, nothing to zoom to";
    page->GetEditorPageViewModel()->ToggleItemsMenu();
    ASSERT_TRUE(ProcessEventsUntil(
        [&] { return page->ItemsMenuSidebar->CurrentState() == Layout::Sidebar::State::Opened && menuLeft() == open; }))
        << "state " << int(page->ItemsMenuSidebar->CurrentState()) << ", the menu at " << menuLeft() << " from " << open
        << ", the sidebar " << page->ItemsMenuSidebar->width() << " wide";
  }
  LeaveWithAnEmptyDesign();
}

}  // namespace
}  // namespace Korvane::Testing

namespace Korvane::Testing {
namespace {

// A sync conflict on the open design, as a person sees it over the model: the notice and its button
// in a wide window, gone from a narrow one, where it would cover the model; its button asks for the
// conflict flow.
TEST_F(EditorPageTest, EditorScreenASyncConflictOverTheModelInAWideAndANarrowWindow) {
  auto sync = std::make_shared<FakeSyncController>(true);
  Sync::SyncController::SetInstance(sync);
  Start();
  app->MainWindow()->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(app->MainWindow()));
  const std::filesystem::path shots = std::getenv("KORVANE_SCREENSHOT_DIR") ? std::getenv("KORVANE_SCREENSHOT_DIR") : home.string();
  Frame().Navigate(App::kEditorPage, Workspace::ImportedFileInfo{RoundStepFile("bracket.step"), false});
  ASSERT_TRUE(ProcessEventsUntil([&] { return Loaded(); }));
  auto id = Workspace::WorkspaceKernelInterop::CurrentProjectID();
  ASSERT_TRUE(id);
  EditorPage* page = Editor();
  int resolutions = 0;
  auto subscription = page->GetEditorPageViewModel()->SyncConflictResolutionRequested.Subscribe([&] { ++resolutions; });
  Sync::InEditorSyncState conflict;
  conflict.UIState = ModelCore::SyncUIState::Conflict;
  sync->InEditorSyncStateChanged.Raise(*id, conflict);

  auto notice = [&]() -> Overlay::InfoBubble::InfoBubbleContentControl::AlertWithButtonControl* {
    auto all = page->findChildren<Overlay::InfoBubble::InfoBubbleContentControl::AlertWithButtonControl*>();
    return all.isEmpty() ? nullptr : all.front();
  };
  ASSERT_TRUE(ProcessEventsUntil([&] { return notice() != nullptr; }));
  struct Row {
    int width;
    bool shown;
    const char* picture;
  };
  // The narrow window first: the notice's button leaves the editor for the dashboard.
  for (const Row& row : {Row{640, false, "editor-sync-conflict-640.png"}, Row{1300, true, "editor-sync-conflict-1300.png"}}) {
    SCOPED_TRACE(row.width);
    app->MainWindow()->resize(row.width, 860);
    ASSERT_TRUE(ProcessEventsUntil([&] { return notice() && notice()->isVisible() == row.shown; }))
        << "the active overlay is " << (page->ActiveOverlay() ? page->ActiveOverlay()->width() : 0) << " wide";
    EXPECT_EQ(page->ActiveOverlay()->width() > 660, row.shown);
    FlushDeferredDeletes();
    const QImage window = EditorScreen::GrabWindow(*app->MainWindow());
    EXPECT_TRUE(window.save(QString::fromStdString((shots / row.picture).string()), "PNG")) << row.picture;
    if (row.shown) {
      EXPECT_EQ(notice()->TextBlock->text(), "This design was also changed on another device.");
      EXPECT_EQ(EditorScreen::TextFaults(window.copy(EditorScreen::AreaIn(*app->MainWindow(), *notice()->TextBlock))),
                std::vector<std::string>{});
      QTest::mouseClick(notice()->Button, Qt::LeftButton);
      EXPECT_EQ(resolutions, 1);
      EXPECT_TRUE(ProcessEventsUntil([&] { return OnDashboard(); }));  // conflicts are resolved there
    }
  }
  app->MainWindow()->resize(1300, 860);
  LeaveWithAnEmptyDesign();
}

// Dark chosen in the settings opened over the editor: the window, its title row and the model view
// turn at once, before the dialog closes; Light turns them back.
TEST_F(EditorPageTest, EditorScreenDarkFromTheSettingsTurnsTheWindowTitleAndModelView) {
  Start();
  app->MainWindow()->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(app->MainWindow()));
  struct LightAgain {
    ~LightAgain() { Platform::UI::ApplicationStyle::SetRequestedTheme(App::ApplicationTheme::Light); }
  } lightAgain;
  Frame().Navigate(App::kEditorPage, Workspace::ImportedFileInfo{RoundStepFile("bracket.step"), false});
  ASSERT_TRUE(ProcessEventsUntil([&] { return Loaded() && Editor()->IsUIAvailable(); }));
  EditorPage* page = Editor();
  // Lightness of the title row and of the model view's corner (its background, away from the
  // model and the cube), as the screen shows them.
  auto lightness = [&] {
    FlushDeferredDeletes();
    ProcessEventsUntil([] { return false; }, 300);  // a frame of the panel in the new colours
    const QImage window = EditorScreen::GrabWindow(*app->MainWindow());
    const QRect panel = EditorScreen::AreaIn(*app->MainWindow(), *page->GetRenderPanel());
    const QRect title = EditorScreen::AreaIn(*app->MainWindow(), *page->titleBarControl);
    return std::pair{window.pixelColor(title.topLeft() + QPoint(title.width() / 2, 2)).lightness(),
                     window.pixelColor(panel.bottomLeft() + QPoint(8, -8)).lightness()};
  };
  page->OnSettingsClicked();
  ASSERT_TRUE(ProcessEventsUntil([] { return qobject_cast<Settings::SettingsContentDialog*>(
                                           Platform::UI::ContentDialog::OpenDialogIn(Platform::UI::Window::Current())); }));
  auto* dialog = qobject_cast<Settings::SettingsContentDialog*>(Platform::UI::ContentDialog::OpenDialogIn(Platform::UI::Window::Current()));
  auto* general = qobject_cast<Settings::GeneralSettingsTab*>(dialog->ContentFrame->Content());
  ASSERT_NE(general, nullptr);
  const auto light = lightness();  // under the dialog's veil, as all three
  general->ThemeCombo->setCurrentIndex(1);  // Dark
  const auto dark = lightness();
  EXPECT_LT(dark.first + 60, light.first) << "the title row";
  EXPECT_LT(dark.second + 60, light.second) << "the model view";
  EXPECT_LT(app->MainWindow()->palette().color(QPalette::Window).lightness(), 100);
  general->ThemeCombo->setCurrentIndex(0);  // Light
  const auto back = lightness();
  EXPECT_NEAR(back.first, light.first, 10);
  EXPECT_NEAR(back.second, light.second, 10);
  dialog->PrimaryButton()->click();
  ASSERT_TRUE(ProcessEventsUntil([] { return !App::DialogManager::IsDialogOpen(); }));
  LeaveWithAnEmptyDesign();
}

}  // namespace
}  // namespace Korvane::Testing
