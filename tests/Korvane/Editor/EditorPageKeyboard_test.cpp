// The editor page's keys, command search, context menu, title row and availability, offscreen with
// the headless render panel; and its menus in a real window (Xvfb), light and dark.

#include <QAction>
#include <QCursor>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QToolButton>
#include <QWindow>

#include "AppLogic/Preferences/UserPreferences.h"
#include "AppLogic/Sync/SyncController.h"
#include "AppLogic/Workspace/WorkspaceKernelInterop.h"
#include "AppLogic/Workspace/WorkspaceStorage.h"
#include "AppLogic/Workspace/WorkspaceStorageService.h"
#include "Korvane/Dashboard/DashboardPage.h"
#include "Korvane/Dashboard/DesignsTab.h"
#include "Korvane/Dashboard/RecentsTab.h"
#include "Korvane/Editor/EditorPage.h"
#include "Korvane/Editor/KeyboardCaptureScope.h"
#include "Korvane/ProjectSidebar/ProjectNavigationView.h"
#include "Korvane/Settings/GeneralSettingsTab.h"
#include "Korvane/Settings/SettingsContentDialog.h"
#include "ModelCore.UI/RenderPanel.h"
#include "ModelCore/MTKorvaAppConfig.h"
#include "ModelCore/MTProjectStorage.h"
#include "Platform.UI/ApplicationStyle.h"
#include "Platform.UI/CommandBar.h"
#include "Platform.UI/Frame.h"
#include "Platform.UI/HitTest.h"
#include "UI.Controls/TitleBarControl.h"
#include "tests/Korvane/Editor/EditorPageTestFixture.h"
#include "tests/Korvane/Editor/EditorScreenPicture.h"

namespace Korvane::Testing {
namespace {

using Dashboard::DashboardPage;
using Editor::EditorPage;
using Editor::KeyboardCaptureScope;
using OpenedFrom = Analytics::Schema::CommandSearchUsed::OpenedFrom;
using Workspace::WorkspaceStorage;

class EditorPageKeyboardTest : public EditorPageAppTest {
protected:
  void SetUp() override {
    EditorPageAppTest::SetUp();
    Start();
    ASSERT_FALSE(HasFatalFailure());
    app->MainWindow()->show();
    OpenEditorPage();
    ASSERT_FALSE(HasFatalFailure());
    store = ModelCore::MTKorvaAppConfig::GetInstance()->GetCommandStore();
    ProcessEventsUntil([this] { return vm->CanShowCommandSearchOrProjectSidebar(); }, 5000);
    ASSERT_TRUE(vm->CanShowCommandSearchOrProjectSidebar());
  }
  QWindow* Window() const { return app->MainWindow()->windowHandle(); }
  // As the platform delivers a key: to the window.
  void Press(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier, const QString& text = {}) {
    QKeyEvent press(QEvent::KeyPress, key, modifiers, text);
    QApplication::sendEvent(Window(), &press);
    QKeyEvent release(QEvent::KeyRelease, key, modifiers, text);
    QApplication::sendEvent(Window(), &release);
  }
  // The command search that reached the page, after the component's round trip.
  std::optional<EditorPage::CommandSearchRequestForTesting> Search() {
    ProcessEventsUntil([this] { return page->LastCommandSearchForTesting().has_value(); }, 300);
    return page->LastCommandSearchForTesting();
  }
  void ForgetSearch() { const_cast<std::optional<EditorPage::CommandSearchRequestForTesting>&>(page->LastCommandSearchForTesting()).reset(); }
  void PointerOverRenderPanel(QPoint at) { QCursor::setPos(page->RenderPanel->mapToGlobal(at)); }

  std::shared_ptr<ModelCore::IMTCommandStore> store;
};

TEST_F(EditorPageKeyboardTest, KeysOpenTheCommandSearchOnlyWhileNoScopeHoldsTheKeyboard) {
  store->SetShouldSingleKeysTriggerHotkeys(false);
  struct Row {
    std::string name;
    int key;
    Qt::KeyboardModifiers modifiers;
    QString text;
    bool scope;
    std::optional<OpenedFrom> opened;  // none: no search
  };
  const std::vector<Row> rows = {
      {"CtrlF", Qt::Key_F, Qt::ControlModifier, {}, false, OpenedFrom::Shortcut},
      {"CtrlFUnderScope", Qt::Key_F, Qt::ControlModifier, {}, true, std::nullopt},
      {"Down", Qt::Key_Down, Qt::NoModifier, {}, false, OpenedFrom::SingleKeyPress},
      {"UpUnderScope", Qt::Key_Up, Qt::NoModifier, {}, true, std::nullopt},
      {"Letter", Qt::Key_E, Qt::NoModifier, "e", false, OpenedFrom::SingleKeyPress},
      {"LetterUnderScope", Qt::Key_E, Qt::NoModifier, "e", true, std::nullopt},
      {"Punctuation", Qt::Key_Comma, Qt::NoModifier, ",", false, std::nullopt},
      {"Escape", Qt::Key_Escape, Qt::NoModifier, "\x1b", false, std::nullopt},
  };
  for (const Row& r : rows) {
    ForgetSearch();
    {
      std::optional<App::KeyboardCaptureScope> scope;
      if (r.scope) scope = page->CreateCaptureScope();
      EXPECT_EQ(page->RenderPanel->IsIgnoringKeyboardEvents(), r.scope) << r.name;
      Press(r.key, r.modifiers, r.text);
      const auto search = Search();
      ASSERT_EQ(search.has_value(), r.opened.has_value()) << r.name;
      if (search) {
        EXPECT_EQ(search->OpenedFrom, r.opened) << r.name;
      }
    }
    EXPECT_FALSE(KeyboardCaptureScope::IsKeyboardCaptured()) << r.name;
  }
  // As the settings' "single key presses" choose, from the editor's own settings: a typed letter
  // starts the search with it, or is the component's hotkey.
  for (bool hotkeys : {true, false}) {
    SCOPED_TRACE(hotkeys ? "hotkeys" : "command search");
    page->OnSettingsClicked();
    ASSERT_TRUE(ProcessEventsUntil([&] { return Platform::UI::ContentDialog::OpenDialogIn(app->MainWindow()); }));
    auto* dialog = qobject_cast<Settings::SettingsContentDialog*>(Platform::UI::ContentDialog::OpenDialogIn(app->MainWindow()));
    ASSERT_NE(dialog, nullptr);
    auto* general = qobject_cast<Settings::GeneralSettingsTab*>(dialog->ContentFrame->Content());
    ASSERT_NE(general, nullptr);
    auto* choice = general->SingleKeysInvokeListView->item(hotkeys ? 1 : 0);
    emit general->SingleKeysInvokeListView->itemClicked(choice);
    dialog->PrimaryButton()->click();
    ASSERT_TRUE(ProcessEventsUntil([&] { return !Platform::UI::ContentDialog::OpenDialogIn(app->MainWindow()); }));
    ProcessEventsUntil([this] { return vm->CanShowCommandSearchOrProjectSidebar(); }, 5000);
    EXPECT_EQ(store->GetShouldSingleKeysTriggerHotkeys(), hotkeys);
    ForgetSearch();
    Press(Qt::Key_B, Qt::NoModifier, "b");
    ASSERT_EQ(Search().has_value(), !hotkeys);
    if (!hotkeys) {
      EXPECT_EQ(Search()->Text, "b");
    }
  }
  store->SetShouldSingleKeysTriggerHotkeys(true);
  ForgetSearch();
  Press(Qt::Key_X);
  ASSERT_TRUE(Search());
  EXPECT_EQ(Search()->OpenedFrom, OpenedFrom::Shortcut);
}

// While no scope holds the keyboard, a key on the page goes to the render panel whichever element
// has the focus, and no control handles it: Tab leaves the focus where it is. Under a scope the
// controls have their keys again and the panel none.
TEST_F(EditorPageKeyboardTest, KeysOnThePageAreThePanelsUnlessAScopeHoldsTheKeyboard) {
  store->SetShouldSingleKeysTriggerHotkeys(true);  // no command search in the way
  page->SetUIInteractionsAvailability(true);        // the title bar's buttons take the focus
  std::vector<Platform::AppModel::KeyEvent> panelKeys;
  auto keys = page->RenderPanel->KeyReceived.Subscribe([&](const auto& key) { panelKeys.push_back(key); });
  struct Row {
    std::string name;
    QWidget* focus;
    bool scope;
  };
  const std::vector<Row> rows = {
      {"Panel", page->RenderPanel, false},
      {"Overlay", page->Overlay, false},  // where a click on the panel leaves the focus
      {"Button", page->helpButton, false},
      {"ButtonUnderScope", page->helpButton, true},
  };
  for (const Row& r : rows) {
    panelKeys.clear();
    r.focus->setFocusPolicy(Qt::StrongFocus);
    r.focus->setFocus(Qt::OtherFocusReason);
    ASSERT_EQ(app->MainWindow()->focusWidget(), r.focus) << r.name;
    std::optional<App::KeyboardCaptureScope> scope;
    if (r.scope) scope = page->CreateCaptureScope();
    Press(Qt::Key_Tab);
    Press(Qt::Key_A, Qt::NoModifier, "a");
    if (r.scope) {
      EXPECT_NE(app->MainWindow()->focusWidget(), r.focus) << r.name << ": Tab moves the focus";
      EXPECT_TRUE(panelKeys.empty()) << r.name;
    } else {
      EXPECT_EQ(app->MainWindow()->focusWidget(), r.focus) << r.name;
      ASSERT_EQ(panelKeys.size(), 4u) << r.name << ": each press and release once";
      EXPECT_EQ(panelKeys[0].key, Platform::AppModel::VirtualKey::Tab);
      EXPECT_TRUE(panelKeys[0].isPressed);
      EXPECT_FALSE(panelKeys[1].isPressed);
      EXPECT_EQ(panelKeys[2].key, Platform::AppModel::VirtualKey::A);
    }
  }
}

TEST_F(EditorPageKeyboardTest, KeyboardSearchOpensBelowThePointerOverThePanelElseAtTheWindowCentre) {
  const auto centre = page->GetMidPointOfAppWindowInRenderPanelCoordinates();
  PointerOverRenderPanel(QPoint(200, 150));
  const auto below = page->GetCommandSearchDisplayPositionForCursorPosition();
  EXPECT_NEAR(below.X, 200, 1);
  EXPECT_NEAR(below.Y, 230, 1);
  QCursor::setPos(page->titleBarControl->mapToGlobal(QPoint(5, 5)));  // outside the render panel
  EXPECT_EQ(page->GetCommandSearchDisplayPositionForCursorPosition(), centre);

  // A search the side menu asked for opens at the window centre, whatever its point.
  vm->ShowCommandSearchRequested.Raise("", ModelCore::CommandOpenFrom::SideMenu, Platform::AppModel::Point{3, 4});
  ASSERT_TRUE(page->LastCommandSearchForTesting());
  EXPECT_EQ(page->LastCommandSearchForTesting()->Position, centre);
  EXPECT_EQ(page->LastCommandSearchForTesting()->OpenedFrom, OpenedFrom::SideMenu);
}

TEST_F(EditorPageKeyboardTest, TheProjectSidebarHoldsItsOwnScopeDisposedOnce) {
  auto popover = page->CreateCaptureScope();  // a popover's, beside the sidebar's
  page->projectSidebar->SetIsPaneOpen(true);
  EXPECT_TRUE(page->HoldsProjectSidebarScopeForTesting());
  page->projectSidebar->SetIsPaneOpen(false);
  EXPECT_FALSE(page->HoldsProjectSidebarScopeForTesting());
  page->OnProjectSidebarClosed();  // a second close disposes nothing
  EXPECT_TRUE(KeyboardCaptureScope::IsKeyboardCaptured()) << "the popover's scope is untouched";
  popover.reset();
  EXPECT_FALSE(KeyboardCaptureScope::IsKeyboardCaptured());
  EXPECT_FALSE(page->RenderPanel->IsIgnoringKeyboardEvents());

  // Toggling it needs the new side menu.
  Preferences::UserPreferences::SetNewSideMenuEnabled(false);
  page->OnToggleProjectSidebarRequested();
  EXPECT_FALSE(page->projectSidebar->IsPaneOpen());
  Preferences::UserPreferences::SetNewSideMenuEnabled(true);
  page->OnToggleProjectSidebarRequested();
  EXPECT_TRUE(page->projectSidebar->IsPaneOpen());
  page->OnToggleProjectSidebarRequested();
  EXPECT_FALSE(KeyboardCaptureScope::IsKeyboardCaptured());
}

TEST_F(EditorPageKeyboardTest, ContextMenuTakesAScopeUntilEscapeClosesIt) {
  ModelCore::MTContextMenuRequestedArgs args;
  args.Blocks = {{{{ModelCore::CommandType::CommandType_Undo, false, "Undo"}}}};
  page->OnContextMenuRequested(args);  // the context-menu key: no click position
  QMenu* menu = page->ContextMenuForTesting();
  ASSERT_NE(menu, nullptr);
  EXPECT_TRUE(menu->isVisible());
  EXPECT_TRUE(KeyboardCaptureScope::IsKeyboardCaptured());
  EXPECT_TRUE(page->RenderPanel->IsIgnoringKeyboardEvents());
  const auto centre = page->GetMidPointOfAppWindowInRenderPanelCoordinates();
  // At the centre, unless that would put its right edge off the screen.
  const QRect screen = menu->screen()->availableGeometry();
  const int centreX = page->RenderPanel->mapToGlobal(QPoint(int(centre.X), int(centre.Y))).x();
  EXPECT_NEAR(menu->pos().x(), std::min(centreX, screen.right() + 1 - menu->width()), 1);

  // A second request replaces the first; one scope remains.
  page->OnContextMenuRequested(args);
  QMenu* second = page->ContextMenuForTesting();
  ASSERT_NE(second, menu);
  EXPECT_TRUE(KeyboardCaptureScope::IsKeyboardCaptured());
  QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
  QApplication::sendEvent(second, &escape);
  EXPECT_FALSE(second->isVisible());
  EXPECT_FALSE(KeyboardCaptureScope::IsKeyboardCaptured());
  EXPECT_FALSE(page->RenderPanel->IsIgnoringKeyboardEvents());
}

TEST_F(EditorPageKeyboardTest, NavigationStaysDisabledWhileTheComponentReportsTheInterfaceBusy) {
  page->SetUIInteractionsAvailability(true);
  EXPECT_TRUE(page->CanGoBack());
  // The tutorial's fake pointer comes and goes while the component reports the interface busy.
  page->OnFakePointerPositionChanged(QPointF(100, 100));
  EXPECT_FALSE(page->CanGoBack());
  EXPECT_TRUE(page->FakePointerCanvas->isVisible());
  page->SetUIInteractionsAvailability(false);
  page->OnFakePointerPositionChanged(std::nullopt);
  EXPECT_FALSE(page->CanGoBack()) << "hiding the pointer does not override the report";
  EXPECT_FALSE(page->IsNavigationBarEnabled());
  EXPECT_FALSE(page->FakePointerCanvas->isVisible());
  page->SetUIInteractionsAvailability(true);
  EXPECT_TRUE(page->CanGoBack());
  EXPECT_TRUE(page->IsNavigationBarEnabled());
  // An area selection keeps the content hit-testable whatever the rest says; the overlay shows
  // nothing yet, so the pointer goes through it either way.
  page->SetUIInteractionsAvailability(false);
  page->SetUIInteractionsAvailabilityTemporarily(true);
  EXPECT_TRUE(Platform::UI::HitTest::IsHitTestVisible(page->Overlay));
  EXPECT_FALSE(Platform::UI::HitTest::TakesPointer(page->Overlay));
  page->SetUIInteractionsAvailabilityTemporarily(false);
  EXPECT_FALSE(Platform::UI::HitTest::IsHitTestVisible(page->Overlay));
  EXPECT_FALSE(Platform::UI::HitTest::TakesPointer(page->Overlay));
  EXPECT_TRUE(Platform::UI::HitTest::TakesPointer(page->RenderPanel));
}

TEST_F(EditorPageKeyboardTest, TitleRowHidesTheMiddleBarAtEqualWidthAndHelpSearchFollowsTheScopes) {
  const int left = page->leftMenuCommandBar->sizeHint().width();
  const int right = page->rightMenuCommandBar->sizeHint().width();
  const QMargins m = page->designTitleTextBlock->contentsMargins();
  page->middleMenuCommandBar->setVisible(true);
  const int middle = page->middleMenuCommandBar->sizeHint().width();
  const int row = left + std::max(0, 500 - (left + right + m.left() + m.right())) + middle + right;
  page->UpdateMenuLayout(row + 1);
  EXPECT_FALSE(page->IsMiddleMenuAreaHidden());
  page->UpdateMenuLayout(row);
  EXPECT_TRUE(page->IsMiddleMenuAreaHidden());
  EXPECT_FALSE(page->middleMenuCommandBar->isVisibleTo(page));

  page->OnHelpMenuFlyoutOpening();
  EXPECT_TRUE(page->searchCommandsMenuItem->isEnabled());
  auto scope = page->CreateCaptureScope();
  page->OnHelpMenuFlyoutOpening();
  EXPECT_FALSE(page->searchCommandsMenuItem->isEnabled());
}

// The page in a real window under Xvfb (offscreen too): the menu bar, the more menu (wide and
// narrow) and the help menu, light and dark.
TEST_F(EditorPageKeyboardTest, EditorMenusScreen) {
  page->SetUIInteractionsAvailability(true);
  page->designTitleTextBlock->setText(QStringLiteral("Gearbox housing"));
  auto* window = app->MainWindow();
  const std::filesystem::path shots = std::getenv("KORVANE_SCREENSHOT_DIR") ? std::getenv("KORVANE_SCREENSHOT_DIR") : home.string();
  auto open = [](QMenu* menu, QToolButton* button) { menu->popup(button->mapToGlobal(QPoint(0, button->height()))); };
  // Opens the menu and saves the window's picture with it once the title and the menu's items
  // show readable there. The window system may map the menu late, and a loaded machine may see
  // the pop-up closed again by the window's late resize: it is opened again until it shows.
  auto grab = [&](const std::string& name, QMenu* menu, QToolButton* button) {
    QImage picture;
    std::vector<std::string> faults;
    if (menu) open(menu, button);
    ProcessEventsUntil([&] {
      FlushDeferredDeletes();
      if (menu && !menu->isVisible()) open(menu, button);
      QPixmap pixmap;
      QPoint origin = window->mapToGlobal(QPoint());  // the picture's top left, on the screen
      if (QGuiApplication::platformName() == QStringLiteral("xcb")) {
        // The window and the open menu, which may reach past the window's edge.
        QRect area = window->geometry();
        if (menu) area = area.united(menu->geometry());
        pixmap = window->screen()->grabWindow(0, area.x(), area.y(), area.width(), area.height());
        origin = area.topLeft();
      }
      if (pixmap.isNull()) {
        pixmap = window->grab();
        if (menu) {
          QPainter painter(&pixmap);
          painter.drawPixmap(window->mapFromGlobal(menu->mapToGlobal(QPoint())), menu->grab());
        }
      }
      picture = pixmap.toImage();
      const QRect title(page->designTitleTextBlock->mapToGlobal(QPoint()) - origin, page->designTitleTextBlock->size());
      faults.clear();
      for (const auto& fault : EditorScreen::TextFaults(picture.copy(title))) faults.push_back("the title: " + fault);
      if (menu) {
        const QRect items(menu->mapToGlobal(QPoint()) - origin, menu->size());
        for (const auto& fault : EditorScreen::TextFaults(picture.copy(items))) faults.push_back("the menu: " + fault);
      }
      return faults.empty();
    });
    EXPECT_EQ(faults, std::vector<std::string>{}) << name;
    EXPECT_TRUE(picture.save(QString::fromStdString((shots / name).string()), "PNG"));
  };
  // The window system answers a resize later; each menu opens at its layout's button.
  auto resize = [&](int width) {
    window->resize(width, 860);
    const int expected = std::max(width, window->minimumWidth());
    ProcessEventsUntil([&] { return window->width() == expected; }, 10000);
  };
  for (auto theme : {App::ApplicationTheme::Light, App::ApplicationTheme::Dark}) {
    Platform::UI::ApplicationStyle::SetRequestedTheme(theme);
    const std::string suffix = theme == App::ApplicationTheme::Dark ? "-dark.png" : "-light.png";
    resize(1300);
    page->UpdateMenuLayout(window->width());
    grab("editor-more-menu" + suffix, page->toolbarMenuFlyout, page->moreButton);
    page->toolbarMenuFlyout->hide();
    grab("editor-help-menu" + suffix, page->helpMenuFlyout, page->helpButton);
    page->helpMenuFlyout->hide();
    resize(760);
    page->UpdateMenuLayout(window->width());
    grab("editor-more-menu-narrow" + suffix, page->toolbarMenuFlyout, page->moreButton);
    page->toolbarMenuFlyout->hide();
  }
  Platform::UI::ApplicationStyle::SetRequestedTheme(App::ApplicationTheme::Light);
}

}  // namespace
}  // namespace Korvane::Testing
