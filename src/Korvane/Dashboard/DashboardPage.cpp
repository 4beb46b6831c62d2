/*
 * Builds the dashboard page, a navigation pane beside a command bar and a frame of tab pages, and
 * keeps it in step with its view model. The view model's active tab is the hub: a pane click sets
 * it, a binding navigates the frame, and the frame's Navigated event hands the new tab page its
 * view model. Bindings and subscriptions come in two groups, one for the page's life and one
 * dropped on each departure. Coroutines that touch the page after waiting first check a lifetime
 * watch. The last tab and pane layout live in file-level variables, so they pass from one page
 * instance to the next.
 */
#include "Korvane/Dashboard/DashboardPage.h"

#include <cmath>

#include <QAction>
#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QResizeEvent>
#include <QToolButton>
#include <QVBoxLayout>

#include "AppLogic/Account/AuthState.h"
#include "AppLogic/Dashboard/DashboardCardFactory.h"
#include "AppLogic/App/BrowserHandler.h"
#include "AppLogic/App/DialogManager.h"
#include "AppLogic/App/NavigationHelper.h"
#include "AppLogic/App/StartupServices.h"
#include "AppLogic/Diagnostics/ErrorReporter.h"
#include "AppLogic/Dashboard/SyncResolveConflictFlow.h"
#include "AppLogic/Dialogs/HelpCenter.h"
#include "AppLogic/Foundation/TypeName.h"
#include "AppLogic/ImportExport/FilePickerExtensions.h"
#include "AppLogic/Preferences/UserPreferences.h"
#include "AppLogic/Sync/SyncController.h"
#include "AppLogic/Workspace/WorkspaceStorage.h"
#include "Core/Dispatcher.h"
#include "Korvane/Dashboard/DesignsTab.h"
#include "Korvane/Dashboard/LearnTab.h"
#include "Korvane/Dashboard/NavigationPane.h"
#include "Korvane/Dashboard/RecentsTab.h"
#include "Korvane/Overlay/InfoBubble/InfoBubble.h"
#include "Korvane/Sync/JoinSyncFlyout.h"
#include "Korvane/Sync/SyncMenu.h"
#include "ModelCore/Localization.h"
#include "Platform.UI/BreadcrumbBar.h"
#include "Platform.UI/CommandBar.h"
#include "Platform.UI/Frame.h"
#include "Platform.UI/InputAdaptor.h"
#include "Platform.UI/Popup.h"
#include "Platform.UI/ProgressRing.h"
#include "Platform.UI/SplitView.h"
#include "Platform.UI/Texts.h"
#include "Platform.UI/VisualStateManager.h"
#include "UI.Controls/Dialogs/ConfirmDialog.h"
#include "UI.Controls/Dialogs/DeleteAlertDialog.h"
#include "UI.Controls/Dialogs/SyncAlertDialogs.h"
#include "UI.Controls/Dialogs/WorkspaceAlertDialogs.h"
#include "UI.Controls/TitleBarControl.h"

namespace Korvane::Dashboard {

using App::NavigationHelper;
using ModelCore::Localization;
using Platform::AppModel::PointerAction;
using Platform::AppModel::PointerButtons;
using Platform::AppModel::PointerEvent;
using Platform::UI::SplitView;
using Platform::UI::Tr;
using Platform::UI::VisualStateManager;
using Workspace::WorkspaceStorage;
using Nav = DashboardPageViewModel::ProjectTapNavigation;

namespace {

// These outlive any one page. OnNavigatedFrom writes them; OnNavigatedTo reads the tab, and only
// when asked for the last one, while OnLoaded reads the pane values. The tab is empty until a
// dashboard has been left once.
std::optional<DashboardTab> g_lastTab;
bool g_lastPaneOpen = true;
double g_lastPaneWidth = DashboardPage::kPaneMinWidth;
// Until a factory is set, or when it returns null, a click on Settings opens nothing.
std::function<std::shared_ptr<App::IContentDialog>()> g_settingsDialogFactory;

const char* TabName(DashboardTab tab) {
  switch (tab) {
    case DashboardTab::Recents: return "Recents";
    case DashboardTab::Designs: return "Designs";
    case DashboardTab::Tutorials: return "Tutorials";
    case DashboardTab::Workflows: return "Workflows";
    case DashboardTab::Stories: return "Stories";
    case DashboardTab::Manual: return "Manual";
    case DashboardTab::Forums: return "Forums";
    case DashboardTab::Settings: return "Settings";
  }
  // Reached only by a value cast from outside the enum.
  return "Unknown";
}

// The border between pane and content, which drags the pane's width.
class ResizeGripWidget : public QWidget {
public:
  explicit ResizeGripWidget(DashboardPage* page, QWidget* parent) : QWidget(parent), _page(page) {
    setFixedWidth(6);
    setCursor(Qt::SizeHorCursor);  // the resize cursor over the grip, the arrow elsewhere
    setObjectName("ResizeGrip");
  }

protected:
  bool event(QEvent* e) override {
    // Pointer handling comes first, then the event continues through Qt's normal path, which
    // painting and the cursor need.
    for (const PointerEvent& pointer : Platform::UI::InputAdaptor::PointerEventsOf(*e)) OnPointer(pointer);
    return QWidget::event(e);
  }
  void OnPointer(const PointerEvent& pointer) {
    // Measured in the page, not in the grip: the grip moves with the pane's edge during a drag, so
    // its own coordinates would shift under a still pointer.
    const double pageX = _page->mapFromGlobal(QPointF(pointer.globalPosition.x, pointer.globalPosition.y)).x();
    switch (pointer.action) {
      case PointerAction::Pressed:
        // Only a left press starts a drag, and a second press during one is ignored, so the start
        // values are not overwritten.
        if (_page->IsResizingSidebar() || !HasButton(pointer.buttons, PointerButtons::Left)) return;
        // Moves and the release must arrive even when the pointer leaves the 6 pixel strip. The
        // grab has to be given back on release and on cancel alike, or the grip would keep the
        // mouse for itself.
        grabMouse();
        _page->OnResizeGripPressed(pageX);
        return;
      case PointerAction::Moved:
        if (_page->IsResizingSidebar()) _page->OnResizeGripMoved(pageX);
        return;
      case PointerAction::Released:
      case PointerAction::Cancelled:
        // A release without an accepted press, such as one of the right button, has no grab to
        // give back.
        if (!_page->IsResizingSidebar()) return;
        releaseMouse();
        _page->OnResizeGripReleased(rect().contains(QPointF(pointer.position.x, pointer.position.y).toPoint()));
        return;
      case PointerAction::Exited: return;
    }
  }
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    // The grip is 6 pixels wide for easy grabbing but shows only a 1 pixel line at its right edge.
    p.fillRect(QRect(width() - 1, 0, 1, height()), palette().color(QPalette::Mid));
  }

private:
  DashboardPage* _page;
};

// The action belongs to `parent`. The object name is set only for commands that pass one.
QAction* MakeCommand(QObject* parent, const char* key, const char* automationId = nullptr) {
  auto* action = new QAction(Tr(key), parent);
  action->setToolTip(Tr(key));
  if (automationId) action->setObjectName(automationId);
  return action;
}

}  // namespace

// Has to run before the first navigation: NavigateContent looks the tab pages up by these names
// and shows an empty frame for one that is not registered.
void DashboardPage::RegisterPageTypes() {
  Platform::UI::Frame::RegisterPageType(App::kDashboardPage, [] { return new DashboardPage(); });
  Platform::UI::Frame::RegisterPageType(RecentsTab::kPageType, [] { return new RecentsTab(); });
  Platform::UI::Frame::RegisterPageType(DesignsTab::kPageType, [] { return new DesignsTab(); });
  Platform::UI::Frame::RegisterPageType(LearnTab::kPageType, [] { return new LearnTab(); });
}

void DashboardPage::SetSettingsDialogFactory(std::function<std::shared_ptr<App::IContentDialog>()> factory) {
  g_settingsDialogFactory = std::move(factory);
}

std::optional<DashboardTab> DashboardPage::LastTab() { return g_lastTab; }
bool DashboardPage::LastPaneOpen() { return g_lastPaneOpen; }
double DashboardPage::LastPaneWidth() { return g_lastPaneWidth; }
#if KORVANE_INTERNAL_BUILD
// These values must stay the same as the initial ones of the variables at the top.
void DashboardPage::ResetRememberedStateForTesting() {
  g_lastTab.reset();
  g_lastPaneOpen = true;
  g_lastPaneWidth = kPaneMinWidth;
}
#endif

DashboardPage::DashboardPage(QWidget* parent) : Page(parent) {
  setObjectName("DashboardPage");
  // 1. The pane's lists.
  _navItems->Append(NavigationItem::Recents());
  for (const auto& row : NavigationItem::LearnItems()) _learnNavItems->Append(row);
  _settingsNavItems->Append(NavigationItem::Settings());

  // 2. The element tree.
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  outer->setSpacing(0);
  titleBarControl = new UI::Controls::TitleBarControl(this);
  titleBarControl->setObjectName("titleBarControl");
  outer->addWidget(titleBarControl);
  NavView = new SplitView(this);
  NavView->setObjectName("NavView");
  outer->addWidget(NavView, 1);
  // Later GoToState calls name these states by string, so a renamed state must change in both
  // places.
  VisualStateManager::DefineGroup(this, "PanelStates", {"PaneOverlay", "PaneInline"});
  VisualStateManager::DefineGroup(this, "ContentStates", {"ContentFullWidth", "ContentRightSide"});
  VisualStateManager::DefineGroup(this, "LearnExpansionStates", {"LearnCollapsed", "LearnExpanded"});
  // Both hand their root widget to NavView, which therefore exists first. They in turn must come
  // before BindViewModel, whose handlers touch the widgets built here.
  BuildPane();
  BuildContent();
  tutorialModeGrid = new QWidget(this);
  tutorialModeGrid->setObjectName("tutorialModeGrid");
  // It covers the whole page, so without this it would swallow every click.
  tutorialModeGrid->setAttribute(Qt::WA_TransparentForMouseEvents);
  DimOverlay = new QWidget(this);
  DimOverlay->setObjectName("DimOverlay");
  DimOverlay->setStyleSheet("QWidget#DimOverlay { background: rgba(0, 0, 0, 90); }");
  auto* dimLayout = new QVBoxLayout(DimOverlay);
  auto* ring = new Platform::UI::ProgressRing(DimOverlay);
  ring->SetIsIndeterminate(true);
  ring->SetIsActive(true);
  ring->setFixedSize(48, 48);
  dimLayout->addWidget(ring, 0, Qt::AlignCenter);
  DimOverlay->hide();

  // 3. The view model, which appends the folder rows behind Recents.
  _viewModel = std::make_shared<DashboardPageViewModel>(Sync::SyncController::Instance(), _navItems);
  NavMenu->Model()->SetSource(_navItems);
  LearnNavMenu->Model()->SetSource(_learnNavItems);
  SettingsNavMenu->Model()->SetSource(_settingsNavItems);

  // 5. Taps decided by the view model.
  _subscriptions.push_back(_viewModel->ProjectTapNavigationRequested.Subscribe(
      [this](auto card, Nav navigation) { OnProjectTapNavigationRequested(card, navigation); }));
  _subscriptions.push_back(_viewModel->RecentsTabVM().DashboardItemTapped.Subscribe(
      [this](DashboardContentItemPtr item) { OnRecentsTabDashboardItemTapped(std::move(item)); }));
  BindViewModel();
  // Provisional layout, as the page has no real size yet; OnLoaded applies the remembered width at
  // the first show.
  NavView->SetOpenPaneLength(kPaneMinWidth);
  NavView->SetDisplayMode(SplitView::DisplayMode::Inline);
  NavView->SetIsPaneOpen(true);
  _subscriptions.push_back(NavView->SizeChanged.Subscribe([this](QSize a, QSize b) { OnNavViewSizeChanged(a, b); }));
  _subscriptions.push_back(NavView->PaneOpening.Subscribe([this] {
    // Only an inline pane takes room from the content. An overlay pane lies on top, so the
    // content's state stays as it is.
    if (NavView->GetDisplayMode() == SplitView::DisplayMode::Inline) VisualStateManager::GoToState(this, "ContentRightSide", false);
  }));
  _subscriptions.push_back(NavView->PaneClosing.Subscribe([this] {
    if (NavView->GetDisplayMode() == SplitView::DisplayMode::Inline) VisualStateManager::GoToState(this, "ContentFullWidth", false);
  }));
}

DashboardPage::~DashboardPage() {
  // Ended first, so that a coroutine still waiting finds the page gone. The bindings and
  // subscriptions go next, before the widgets and the view model their handlers use.
  _lifetime.End();
  _visitBindings.Reset();
  _bindings.Reset();
  _arrivalSubscriptions.clear();
  _subscriptions.clear();
  // Created at the first click on its button, so either pointer may still be null, which delete
  // accepts.
  delete JoinSyncFlyout.data();  // it lives in the window, not in the page
  delete SyncMenuFlyout.data();
  // Unloaded: the tab pages go first (they hold the tab view models), then the view model.
  delete ContentFrame;
  // The ShownDesignsTab family tests this pointer, so it must not be left dangling.
  ContentFrame = nullptr;
  _viewModel->Dispose();
}

void DashboardPage::BuildPane() {
  PaneRoot = new QWidget();
  PaneRoot->setObjectName("PaneRoot");
  PaneRoot->setAutoFillBackground(true);
  auto* row = new QHBoxLayout(PaneRoot);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(0);
  auto* column = new QWidget(PaneRoot);
  auto* lists = new QVBoxLayout(column);
  lists->setContentsMargins(0, 8, 0, 8);
  lists->setSpacing(4);
  // Functions rather than values: all three lists share them and ask for the current rows at each
  // paint, so moving a mark needs only a repaint.
  NavigationMarks marks{[this] { return _selectedNavItem; }, [this] { return _activeNavItem; }};
  NavMenu = new NavigationList(marks, column);
  NavMenu->setObjectName("NavMenu");
  lists->addWidget(NavMenu);

  LearnHeader = new QWidget(column);
  LearnHeader->setObjectName("LearnHeader");
  auto* header = new QHBoxLayout(LearnHeader);
  header->setContentsMargins(16, 8, 8, 0);
  auto* learnTitle = new QLabel(Tr("Dashboard.Learn.Sidebar.Sections.Learn"), LearnHeader);
  learnTitle->setProperty("textRole", "sectionTitle");
  LearnHeaderChevronButton = new QToolButton(LearnHeader);
  LearnHeaderChevronButton->setObjectName("LearnHeaderChevronButton");
  LearnHeaderChevronButton->setAutoRaise(true);
  LearnHeaderChevronButton->setAccessibleName(Tr("Dashboard.Learn.Sidebar.Sections.Learn"));
  LearnHeaderChevronButton->setAccessibleDescription(Tr("Dashboard.Learn.Sidebar.chevronDescription"));
  header->addWidget(learnTitle, 1);
  header->addWidget(LearnHeaderChevronButton);
  // Only the header depends on the folder preference; the list below it follows the view model's
  // expansion state.
  LearnHeader->setVisible(Preferences::UserPreferences::IsProjectFoldersEnabled());
  lists->addWidget(LearnHeader);
  LearnNavMenu = new NavigationList(marks, column);
  LearnNavMenu->setObjectName("LearnNavMenu");
  lists->addWidget(LearnNavMenu);
  lists->addStretch(1);
  PaneFooter = new QWidget(column);
  PaneFooter->setObjectName("PaneFooter");
  auto* footer = new QVBoxLayout(PaneFooter);
  footer->setContentsMargins(0, 0, 0, 0);
  SettingsNavMenu = new NavigationList(marks, PaneFooter);
  SettingsNavMenu->setObjectName("SettingsNavMenu");
  footer->addWidget(SettingsNavMenu);
  lists->addWidget(PaneFooter);
  row->addWidget(column, 1);
  ResizeGrip = new ResizeGripWidget(this, PaneRoot);
  row->addWidget(ResizeGrip);
  NavView->SetPane(PaneRoot);

  for (auto* list : {NavMenu, LearnNavMenu, SettingsNavMenu}) {
    list->RowClicked = [this](const std::shared_ptr<NavigationRow>& r) { OnNavMenuItemClick(r); };
    list->ChevronClicked = [this](const std::shared_ptr<DashboardNavigationItemViewModel>& r) { OnChevronButtonClick(r); };
  }
  connect(LearnHeaderChevronButton, &QToolButton::clicked, this,
          [this] { _viewModel->SetIsLearnNavMenuExpanded(!_viewModel->IsLearnNavMenuExpanded()); });

  // One menu serves all the folder rows. FolderContextMenuFor stores the row in _menuRow before
  // the menu pops up, and the three actions read it from there.
  FolderContextMenu = new QMenu(this);
  auto* open = FolderContextMenu->addAction(Tr("Dashboard.Designs.Buttons.openButton"));
  auto* rename = FolderContextMenu->addAction(Tr("Dashboard.Designs.Buttons.renameButton"));
  auto* remove = FolderContextMenu->addAction(Tr("Dashboard.Designs.Buttons.deleteButton"));
  connect(open, &QAction::triggered, this, [this] {
    if (!_menuRow) return;
    // The folder is set before the tab, so the marks computed during the tab switch already see
    // the new folder.
    WorkspaceStorage::NavigateTo(_menuRow->Folder());
    HandleNavMenuItemClick(DashboardTab::Designs);
  });
  connect(rename, &QAction::triggered, this, [this] { if (_menuRow) RenameFolderInline(_menuRow->Folder()); });
  connect(remove, &QAction::triggered, this, [this] { if (_menuRow) ConfirmFolderDelete(_menuRow->Folder()); });
  NavMenu->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(NavMenu, &QWidget::customContextMenuRequested, this, [this](QPoint at) {
    // The cast yields null for the fixed rows such as Recents, and no menu opens for them.
    auto row = std::dynamic_pointer_cast<DashboardNavigationItemViewModel>(NavMenu->RowAt(NavMenu->indexAt(at)));
    if (auto* menu = FolderContextMenuFor(row)) menu->popup(NavMenu->viewport()->mapToGlobal(at));
  });
}

void DashboardPage::BuildContent() {
  ContentRoot = new QWidget();
  ContentRoot->setObjectName("ContentRoot");
  ContentRoot->setMinimumWidth(kContentMinWidth);
  auto* layout = new QVBoxLayout(ContentRoot);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);

  auto* bar = new QWidget(ContentRoot);
  auto* barLayout = new QHBoxLayout(bar);
  barLayout->setContentsMargins(8, 4, 16, 4);
  SplitViewHamburger = new QToolButton(bar);
  SplitViewHamburger->setObjectName("SplitViewHamburger");
  SplitViewHamburger->setText(QStringLiteral("\u2630"));
  SplitViewHamburger->setAutoRaise(true);
  // The label is a glyph: the reader says what it is.
  SplitViewHamburger->setAccessibleName(Tr("Dashboard.NavigationPane.name"));
  SplitViewHamburger->setAccessibleDescription(Tr("Dashboard.NavigationPane.hamburgerDescription"));
  SplitViewHamburger->setFixedSize(40, 36);
  barLayout->addWidget(SplitViewHamburger);
  connect(SplitViewHamburger, &QToolButton::clicked, this, [this] { OnHamburgerClick(); });

  const bool folders = Preferences::UserPreferences::IsProjectFoldersEnabled();
  // Stays null while folders are turned off; code that uses the breadcrumb has to test for that.
  BreadcrumbBar = nullptr;
  if (folders) {
    BreadcrumbBar = new Platform::UI::BreadcrumbBar(bar);
    BreadcrumbBar->setObjectName("BreadcrumbBar");
    BreadcrumbBar->SetMaxItemWidth(kBreadcrumbItemMaxWidth);
    barLayout->addWidget(BreadcrumbBar, 1);
    _subscriptions.push_back(BreadcrumbBar->ItemClicked.Subscribe([this](int index) {
      auto& items = _viewModel->BreadcrumbBarItems();
      // The index counts in the same order as the texts UpdateBreadcrumb sets. One outside the
      // current items is ignored.
      if (index >= 0 && static_cast<std::uint32_t>(index) < items.Count()) WorkspaceStorage::NavigateTo(items.GetAt(index));
    }));
  } else {
    barLayout->addStretch(1);
  }

  CommandBarContainer = new QWidget(bar);
  CommandBarContainer->setObjectName("CommandBarContainer");
  auto* container = new QHBoxLayout(CommandBarContainer);
  container->setContentsMargins(0, 0, 0, 0);
  CommandBar = new Platform::UI::CommandBar(CommandBarContainer);
  CommandBar->setObjectName("CommandBar");
  CommandBar->SetMoreToolTip(Tr("TitleBar.Actions.Common.MoreButton.ToolTip.Win"));
  NewDesignCommand = MakeCommand(this, "Dashboard.Designs.Buttons.newButton.Win", "DashboardPage_NewDesign");
  ImportCommand = MakeCommand(this, "Dashboard.Designs.Buttons.importButton.Win", "DashboardPage_Import");
  NewFolderCommand = MakeCommand(this, "Dashboard.Designs.Buttons.newFolder");
  MultiSelectCommand = MakeCommand(this, "Dashboard.Designs.Buttons.selectButton");
  CommandBar->AddCommand(NewDesignCommand)->setObjectName("DashboardPage_NewDesign");
  CommandBar->AddCommand(ImportCommand)->setObjectName("DashboardPage_Import");
  CommandBar->AddSeparator(true);
  // With folders off only the button is left out. The command itself always exists, so
  // UpdateCommandBars can set it without a test.
  NewFolderButton = nullptr;
  if (folders) {
    NewFolderButton = CommandBar->AddCommand(NewFolderCommand, true);
    NewFolderButton->setObjectName("NewFolderButton");
  }
  CommandBar->AddCommand(MultiSelectCommand, true);
  JoinSyncCommand = MakeCommand(this, "Dashboard.Settings.Sync.title");
  JoinSyncSeparator = CommandBar->AddSeparator();
  JoinSyncButton = CommandBar->AddCommand(JoinSyncCommand);
  JoinSyncButton->setObjectName("JoinSyncButton");
  SyncCommand = new QAction(this);
  SyncCommand->setToolTip(Tr("Dashboard.Settings.Sync.title"));
  SyncSeparator = CommandBar->AddSeparator();
  SyncButton = CommandBar->AddCommand(SyncCommand);
  SyncButton->setObjectName("SyncButton");
  // An icon only: the reader says what it is for.
  SyncButton->setAccessibleName(Tr("TitleBar.Actions.Common.SyncButton.name"));
  SyncButton->setAccessibleDescription(Tr("TitleBar.Actions.Common.SyncButton.description"));
  SyncBadge = Sync::AddSyncBadge(SyncButton);
  container->addWidget(CommandBar);
  // At its own width on the right, also while the breadcrumb (which takes the rest) is hidden.
  barLayout->addWidget(CommandBarContainer, 0, Qt::AlignRight);

  // Takes the place of the normal command bar during multi-selection; UpdateCommandBars shows
  // exactly one of the two.
  MultiSelectCommandBar = new Platform::UI::CommandBar(bar);
  MultiSelectCommandBar->setObjectName("MultiSelectCommandBar");
  CreateFolderWithSelectionCommand = MakeCommand(this, "Dashboard.Designs.Buttons.newFolderWithSelection.Win");
  RenameCommand = MakeCommand(this, "Dashboard.Designs.Buttons.renameButton");
  DuplicateCommand = MakeCommand(this, "Dashboard.Designs.Buttons.duplicateButton");
  DeleteCommand = MakeCommand(this, "Dashboard.Designs.Buttons.deleteButton");
  // Has no text here because it depends on the selection; UpdateCommandBars fills it in from
  // MultiSelectLabel.
  CancelSelectCommand = new QAction(this);
  CreateFolderWithSelectionCommand->setVisible(folders);
  for (auto* action : {CreateFolderWithSelectionCommand, RenameCommand, DuplicateCommand, DeleteCommand, CancelSelectCommand})
    MultiSelectCommandBar->AddCommand(action);
  barLayout->addWidget(MultiSelectCommandBar, 0, Qt::AlignRight);
  layout->addWidget(bar);

  ContentFrame = new Platform::UI::Frame(ContentRoot);
  ContentFrame->setObjectName("ContentFrame");
  // Switching tabs is no step to go back through, so the frame keeps no stack of them.
  ContentFrame->SetIsNavigationStackEnabled(false);
  // An unregistered tab page shows nothing; it is no error of the dashboard.
  _subscriptions.push_back(ContentFrame->NavigationFailed.Subscribe([](Platform::UI::NavigationFailedEventArgs& e) { e.Handled = true; }));
  layout->addWidget(ContentFrame, 1);
  NavView->SetContent(ContentRoot);
  // The page watches three widgets for resizing: this bar decides whether the commands collapse,
  // and the content root and the info bubble decide where the bubble sits.
  bar->installEventFilter(this);
  infoBubble = new Overlay::InfoBubble::InfoBubble(ContentRoot);
  ContentRoot->installEventFilter(this);
  infoBubble->installEventFilter(this);

  // Wraps an action meant for the designs page. The page is looked up when the command fires, not
  // now, since the frame replaces its content; with another tab shown the command does nothing.
  auto designsPage = [this](auto act) {
    return [this, act] {
      if (auto* tab = ShownDesignsTab()) act(*tab);
    };
  };
  connect(NewDesignCommand, &QAction::triggered, this, [this] {
    if (auto* frame = RootFrame()) NavigationHelper::OpenNewDesign(*frame, Analytics::DesignCreated::Reason::Toolbar);
  });
  connect(ImportCommand, &QAction::triggered, this, [this] { ImportFileAsync(std::nullopt); });
  // Needs no page: the new folder is made by the storage, whose changes reach the lists through
  // their view models.
  connect(NewFolderCommand, &QAction::triggered, this, [] { WorkspaceStorage::CreateFolder(); });
  connect(MultiSelectCommand, &QAction::triggered, this, [this] { _viewModel->DesignsTabVM().SetIsMultiSelectEnabled(true); });
  connect(JoinSyncCommand, &QAction::triggered, this, [this] { OnJoinSyncButtonClick(); });
  connect(SyncCommand, &QAction::triggered, this, [this] { OnSyncButtonClick(); });
  connect(CancelSelectCommand, &QAction::triggered, this, [this] { _viewModel->DesignsTabVM().SetIsMultiSelectEnabled(false); });
  connect(CreateFolderWithSelectionCommand, &QAction::triggered, this, designsPage([](DesignsTab& t) { t.OnCreateFolderWithSelectionClick(); }));
  connect(RenameCommand, &QAction::triggered, this, designsPage([](DesignsTab& t) { t.OnRenameClick(); }));
  connect(DuplicateCommand, &QAction::triggered, this, designsPage([](DesignsTab& t) { t.OnDuplicateClick(); }));
  connect(DeleteCommand, &QAction::triggered, this, designsPage([](DesignsTab& t) { t.OnDeleteClick(); }));
}

// Each binding runs its handler once when it is made and again on every change, so the handlers
// also set the initial look and need no separate first call.
void DashboardPage::BindViewModel() {
  infoBubble->SetViewModel(_viewModel->InfoBubbleVM());
  auto designs = _viewModel->DesignsTab();
  _bindings.Bind(_viewModel, "ActiveTab", [this] { UpdateCommandBars(); });
  _bindings.Bind(_viewModel, "ShouldShowJoinSyncButton", [this] {
    const bool shown = _viewModel->ShouldShowJoinSyncButton();
    JoinSyncCommand->setVisible(shown);
    JoinSyncSeparator->setVisible(shown);
  });
  _bindings.Bind(_viewModel, "ShouldShowSyncButton", [this] {
    const bool shown = _viewModel->ShouldShowSyncButton();
    SyncCommand->setVisible(shown);
    SyncSeparator->setVisible(shown);
    // The flyout hangs from the sync button and must not stay open once that button disappears.
    if (!shown && SyncMenuFlyout) SyncMenuFlyout->Close();
  });
  // There may be no sync menu model, in which case the badge and the menu's events are left
  // unbound.
  if (auto menu = _viewModel->SyncMenuVM()) {
    _bindings.Bind(menu, {"BadgeIconKey", "ShouldAnimateIcon"}, [this, vm = menu.get()] { Sync::ShowSyncBadge(SyncBadge, vm); });
    auto close = [this] {
      if (SyncMenuFlyout) SyncMenuFlyout->Close();
    };
    _subscriptions.push_back(menu->SyncTriggered.Subscribe([close](const std::optional<ModelCore::MTProjectID>&) { close(); }));
    _subscriptions.push_back(menu->AppUpdateRequested.Subscribe(close));
    _subscriptions.push_back(menu->OptOutDialogRequested.Subscribe([this, close](const std::function<void()>& onDisabled) {
      // The menu closes first so that it does not stay over the dialog.
      close();
      ShowOptOutDialog(onDisabled);
    }));
  }
  _bindings.Bind(_viewModel, "IsCommandBarCollapsed", [this] { CommandBar->SetCollapsed(_viewModel->IsCommandBarCollapsed()); });
  _bindings.Bind(designs, "IsMultiSelectEnabled", [this] { UpdateCommandBars(); });
  _bindings.Bind(designs, "MultiSelectCount", [this] { UpdateCommandBars(); });
  _bindings.Bind(designs, "IsDeletingOrDuplicating", [this] {
    DimOverlay->setVisible(_viewModel->DesignsTabVM().IsDeletingOrDuplicating());
    // After setVisible, because PlaceOverlays raises the overlay only while it is visible.
    PlaceOverlays();
  });
  _subscriptions.push_back(_viewModel->BreadcrumbBarItems().VectorChanged.Subscribe([this](auto&, const auto&) { UpdateBreadcrumb(); }));
  // VectorChanged reports only later changes, so the folders already present are shown by hand.
  UpdateBreadcrumb();
}

// Recomputes all the command states from the view model, whatever changed. Callers are the
// bindings on the tab, the mode and the count of selected cards, and the import at its start and
// end.
void DashboardPage::UpdateCommandBars() {
  const auto tab = _viewModel->ActiveTab();
  auto& designs = _viewModel->DesignsTabVM();
  NewDesignCommand->setEnabled(IsDesignsOrRecentsTabActive(tab));
  // Also off while an import runs; ImportFileAsync calls this method again whenever it changes the
  // flag.
  ImportCommand->setEnabled(IsDesignsOrRecentsTabActive(tab) && !_isImporting);
  NewFolderCommand->setEnabled(IsDesignsTabActive(tab));
  MultiSelectCommand->setEnabled(IsDesignsTabActive(tab));
  CommandBarContainer->setVisible(!designs.IsMultiSelectEnabled());
  MultiSelectCommandBar->setVisible(designs.IsMultiSelectEnabled());
  CreateFolderWithSelectionCommand->setText(QString::fromStdString(designs.NewFolderWithSelectionText()));
  CreateFolderWithSelectionCommand->setEnabled(designs.CanCreateFolderWithSelection());
  RenameCommand->setEnabled(designs.CanRename());
  DuplicateCommand->setEnabled(designs.CanDeleteOrDuplicate());
  DeleteCommand->setEnabled(designs.CanDeleteOrDuplicate());
  CancelSelectCommand->setText(MultiSelectLabel(designs.MultiSelectCount()));
  if (BreadcrumbBar) BreadcrumbBar->setVisible(BreadcrumbBarVisible(tab));
}

void DashboardPage::UpdateBreadcrumb() {
  if (!BreadcrumbBar) return;
  QStringList texts;
  // Rebuilds the whole list, one text per folder in order, which is what lets ItemClicked use its
  // index on the folders directly.
  for (const auto& folder : _viewModel->BreadcrumbBarItems()) texts << BreadcrumbBarItemText(folder);
  BreadcrumbBar->SetItems(texts);
}

QString DashboardPage::MultiSelectLabel(int count) {
  // With nothing selected the button reads as a plain cancel; with 3 selected the {0} of the
  // localized text becomes 3.
  if (count <= 0) return Tr("General.cancel");
  QString text = Tr("Dashboard.Designs.designsSelected.any.Win");
  return text.replace("{0}", QString::number(count));
}

QString DashboardPage::BreadcrumbBarItemText(const Workspace::FolderPath& folder) {
  // The root folder is shown under the name of the designs tab instead of a title of its own.
  return folder.IsRoot() ? Tr("Dashboard.Tabs.designsTab") : QString::fromStdString(folder.Title());
}

std::string DashboardPage::GetActiveTabDebugName() const { return TabName(_viewModel->ActiveTab()); }

void DashboardPage::SetProgressiveProfilingSurveyBannerVisibleIfNeeded(bool visible) {
  _viewModel->RecentsTabVM().SetShouldShowProgressiveProfilingSurveyBanner(visible);
}

// The frame that hosts this page, not the inner ContentFrame. Callers test it for null before they
// navigate.
Platform::UI::Frame* DashboardPage::RootFrame() const { return GetFrame(); }

DesignsTab* DashboardPage::ShownDesignsTab() const {
  // Null when another tab is shown, and also during destruction once the frame is gone.
  return ContentFrame ? qobject_cast<DesignsTab*>(ContentFrame->Content()) : nullptr;
}
RecentsTab* DashboardPage::ShownRecentsTab() const {
  return ContentFrame ? qobject_cast<RecentsTab*>(ContentFrame->Content()) : nullptr;
}
LearnTab* DashboardPage::ShownLearnTab() const {
  return ContentFrame ? qobject_cast<LearnTab*>(ContentFrame->Content()) : nullptr;
}

FireAndForget DashboardPage::OnRecentsTabDashboardItemTapped(DashboardContentItemPtr item) {
  // The item is a by-value parameter, so the coroutine holds its own pointer across the wait
  // below, where the caller's may already be gone.
  if (!item) co_return;
  co_await LearnTab::PerformDashboardItemAction(*item, RootFrame());
}

// ---- Arrival and departure ----

void DashboardPage::OnNavigatedTo(const Platform::UI::NavigationEventArgs& args) {
  // Must come before the ActiveTab binding below: that one navigates at once, and the first tab
  // page would otherwise never receive its view model.
  _arrivalSubscriptions.push_back(ContentFrame->Navigated.Subscribe([this](const auto&) { SetViewModelForFrameContent(); }));
  if (auto* tab = std::any_cast<DashboardTab>(&args.Parameter)) {
    // Tabs after Stories have no page in the frame and would make NavigateContent throw, so such a
    // parameter is ignored and the current tab stays.
    if (static_cast<int>(*tab) <= static_cast<int>(DashboardTab::Stories)) _viewModel->SetActiveTab(*tab);
  } else if (std::any_cast<NavigationHelper::LastDashboardTab>(&args.Parameter)) {
    // Without a remembered tab the view model keeps the one it started with.
    if (g_lastTab) _viewModel->SetActiveTab(*g_lastTab);
  } else if (auto* unopenable = std::any_cast<NavigationHelper::UnopenableProject>(&args.Parameter)) {
    const auto& all = WorkspaceStorage::AllProjects();
    if (auto card = all.find(unopenable->ProjectID); card != all.end()) {
      // Only its alert: opening it again would fail again and come back here.
      _isHandlingUnopenableProject = true;
      // The flag covers only what is raised before this call returns.
      // OnProjectTapNavigationRequested reads it to skip opening the editor, while the alerts
      // still go through.
      _viewModel->OnProjectTapped(ViewModelOf(card->second));
      _isHandlingUnopenableProject = false;
    }
  }
  // At once for the tab the parameter picked, then on each change until the page is left.
  _visitBindings.Bind(_viewModel, "ActiveTab", [this] {
    // The content changes first, then both marks in the pane follow the same tab.
    NavigateContent();
    UpdateSelectedNavItem();
    UpdateActiveNavItem();
  });
  _visitBindings.Bind(_viewModel, "IsLearnNavMenuExpanded", [this] { UpdateLearnNavMenuExpanded(); });
  auto create = [this](Analytics::DesignCreated::Reason reason) {
    if (auto* frame = RootFrame()) NavigationHelper::OpenNewDesign(*frame, reason);
  };
  _arrivalSubscriptions.push_back(_viewModel->DesignsTabVM().CreateDesign.Subscribe(create));
  _arrivalSubscriptions.push_back(_viewModel->RecentsTabVM().CreateDesign.Subscribe(create));
  if (auto sync = Sync::SyncController::Instance())
    _arrivalSubscriptions.push_back(sync->AppUpdateRequired.Subscribe([this] { OnSyncAppUpdateRequired(); }));
  _arrivalSubscriptions.push_back(WorkspaceStorage::LegacyWorkspaceMigrationFailed.Subscribe([this] { OnLegacyWorkspaceMigrationFailed(); }));
  _arrivalSubscriptions.push_back(WorkspaceStorage::CurrentFolderChanged.Subscribe([this] {
    // On the other tabs the marks do not depend on the current folder.
    if (_viewModel->ActiveTab() != DashboardTab::Designs) return;
    UpdateSelectedNavItem();
    UpdateActiveNavItem();
  }));
  // Adding or removing folders can change which row carries the active mark even though the
  // current folder is the same.
  _arrivalSubscriptions.push_back(WorkspaceStorage::FolderSetChanged.Subscribe([this] { UpdateActiveNavItem(); }));
  WorkspaceStorage::TrackDesignSizes();
  if (auto onboarding = App::StartupServices::Current().OnboardingFlow;
      onboarding && onboarding->NextStep(Onboarding::OnboardingFlowStepSource::Dashboard)) {
    // Posted instead of called, so that arrival is complete before a login dialog can open.
    _lifetime.Post([this] { DoNextOnboardingStep(); });
  }
}

void DashboardPage::OnNavigatedFrom(const Platform::UI::NavigationEventArgs&) {
  // Saved while the view model and the pane still hold this visit's values. Only the per-visit
  // handlers are dropped; those in _bindings and _subscriptions stay until the page is destroyed.
  g_lastTab = _viewModel->ActiveTab();
  g_lastPaneOpen = NavView->IsPaneOpen();
  g_lastPaneWidth = NavView->OpenPaneLength();
  _arrivalSubscriptions.clear();
  _visitBindings.Reset();
}

void DashboardPage::NavigateContent() {
  const auto tab = _viewModel->ActiveTab();
  // Tutorials, Workflows and Stories share one page type; LearnTab tells them apart through its
  // view model.
  const char* page = tab == DashboardTab::Recents ? RecentsTab::kPageType : tab == DashboardTab::Designs ? DesignsTab::kPageType : LearnTab::kPageType;
  // Relies on the order of the enum: everything up to Stories has a page, and what follows opens
  // elsewhere. A new tab with content has to be placed before that limit.
  if (static_cast<int>(tab) > static_cast<int>(DashboardTab::Stories))
    throw std::logic_error(std::string("Cannot navigate content of tab ") + TabName(tab));
  // A tab page not built yet shows nothing.
  if (!Platform::UI::Frame::IsPageTypeRegistered(page)) ContentFrame->ClearContent();
  // The cast fixes the type stored in the std::any: the receiver's any_cast must name exactly
  // INavigationFrame*, and a Frame* would not match. For an unregistered page this call fails, and
  // the NavigationFailed handler marks that as handled.
  ContentFrame->Navigate(page, std::any(static_cast<App::INavigationFrame*>(RootFrame())), App::NavigationTransition::Suppress);
  if (BreadcrumbBar) BreadcrumbBar->setVisible(BreadcrumbBarVisible(tab));
}

void DashboardPage::SetViewModelForFrameContent() {
  // Runs after each navigation of the frame. At most one of the casts succeeds, and with an empty
  // frame none does.
  if (auto* recents = ShownRecentsTab()) recents->SetViewModel(_viewModel->RecentsTab());
  else if (auto* designs = ShownDesignsTab()) designs->SetViewModel(_viewModel->DesignsTab());
  else if (auto* learn = ShownLearnTab()) learn->SetViewModel(_viewModel->LearnTab());
}

void DashboardPage::UpdateLearnNavMenuExpanded() {
  const bool expanded = _viewModel->IsLearnNavMenuExpanded();
  VisualStateManager::GoToState(this, expanded ? "LearnExpanded" : "LearnCollapsed", false);
  LearnNavMenu->setVisible(expanded);
  // The arrow shows what a click will do: up to fold the open list, down to unfold it.
  LearnHeaderChevronButton->setText(expanded ? QStringLiteral("\u2303") : QStringLiteral("\u2304"));
}

// ---- Pane rows ----

std::shared_ptr<NavigationRow> DashboardPage::SelectedNavItemForTab(DashboardTab tab) const {
  // Only tabs with content have a row to select. Manual, Forums and Settings never become the
  // active tab, so reaching the default means a caller broke that rule. The indexes below depend
  // on the order of LearnItems.
  switch (tab) {
    case DashboardTab::Recents: return NavigationItem::Recents();
    case DashboardTab::Designs: return ViewModelOf(WorkspaceStorage::CurrentNavItemVM());
    case DashboardTab::Tutorials: return NavigationItem::LearnItems()[0];
    case DashboardTab::Workflows: return NavigationItem::LearnItems()[1];
    case DashboardTab::Stories: return NavigationItem::LearnItems()[2];
    default: throw std::logic_error(std::string("no nav item defined for tab ") + TabName(tab));
  }
}

std::shared_ptr<NavigationRow> DashboardPage::ActiveNavItemForTab(DashboardTab tab) const {
  // Only on the designs tab can the two marks differ: the selected row comes from the storage's
  // current folder, the active one from the view model. On the other tabs they are the same row.
  if (tab == DashboardTab::Designs) return _viewModel->ActiveNavItem();
  return SelectedNavItemForTab(tab);
}

// The lists draw the marks from these fields when they paint; repainting is all that is needed.
void DashboardPage::UpdateSelectedNavItem() {
  _selectedNavItem = SelectedNavItemForTab(_viewModel->ActiveTab());
  for (auto* list : {NavMenu, LearnNavMenu, SettingsNavMenu}) list->viewport()->update();
}

void DashboardPage::UpdateActiveNavItem() {
  _activeNavItem = ActiveNavItemForTab(_viewModel->ActiveTab());
  for (auto* list : {NavMenu, LearnNavMenu, SettingsNavMenu}) list->viewport()->update();
}

void DashboardPage::OnNavMenuItemClick(const std::shared_ptr<NavigationRow>& row) {
  // A click on the selected row has nothing to change. Manual, Forums and Settings are never the
  // selected row, so they respond to every click.
  if (!row || row == _selectedNavItem) return;
  if (auto fixed = std::dynamic_pointer_cast<NavigationItem>(row)) {
    HandleNavMenuItemClick(fixed->Tab);
  } else if (auto folder = std::dynamic_pointer_cast<DashboardNavigationItemViewModel>(row)) {
    // The folder moves first; HandleNavMenuItemClick then works out the marks from the storage's
    // new current folder.
    WorkspaceStorage::NavigateTo(folder->Folder());
    HandleNavMenuItemClick(DashboardTab::Designs);
  }
}

void DashboardPage::OnChevronButtonClick(const std::shared_ptr<DashboardNavigationItemViewModel>& row) {
  if (!row) return;
  _viewModel->ToggleNavItemExpanded(row);
  // Folding or unfolding changes which rows are visible, so the active row is asked for again.
  UpdateActiveNavItem();
}

Task<void> DashboardPage::HandleNavMenuItemClick(DashboardTab tab) {
  switch (tab) {
    case DashboardTab::Recents:
    case DashboardTab::Designs:
    case DashboardTab::Tutorials:
    case DashboardTab::Workflows:
    case DashboardTab::Stories:
      // When the tab really changes, the ActiveTab binding navigates the frame; setting the tab
      // already shown leaves the page in place.
      _viewModel->SetActiveTab(tab);
      // A folder row clicked while on the designs tab moves the marks without a tab change.
      UpdateSelectedNavItem();
      UpdateActiveNavItem();
      co_return;
    case DashboardTab::Manual:
      // The help page and the forum open in the browser. The active tab and the marks stay where
      // they were.
      co_await App::BrowserHandler::OpenURL(Dialogs::HelpCenter::ArticleUri("/hc/en-us"));
      co_return;
    case DashboardTab::Forums:
      co_await App::BrowserHandler::OpenURL(Dialogs::HelpCenter::ForumHost());
      co_return;
    case DashboardTab::Settings:
      if (g_settingsDialogFactory)
        if (auto dialog = g_settingsDialogFactory()) co_await App::DialogManager::ShowAsync(dialog, App::DialogMode::Skip);
      co_return;
  }
  // All the enum's values return above, so only a number cast from outside it gets here.
  throw std::out_of_range(std::string("Unknown dashboard tab ") + std::to_string(static_cast<int>(tab)));
}

QMenu* DashboardPage::FolderContextMenuFor(const std::shared_ptr<DashboardNavigationItemViewModel>& row) {
  // The root cannot be renamed or deleted, so it has no menu. _menuRow is replaced only when a
  // menu is really given out.
  if (!row || row->Folder().IsRoot()) return nullptr;
  _menuRow = row;
  return FolderContextMenu;
}

Task<void> DashboardPage::ConfirmFolderDelete(Workspace::FolderPath folder) {
  // The folder is a by-value copy, so another menu opening during this question cannot change what
  // gets deleted.
  if (!co_await UI::Controls::ConfirmDeleteAsync(1)) co_return;
  std::vector<Workspace::FolderPath> folders{folder};  // not a braced list inside co_await (GCC)
  co_await WorkspaceStorage::DeleteFolders(std::move(folders));
}

FireAndForget DashboardPage::RenameFolderInline(Workspace::FolderPath folder) {
  // The parent folder opens on the designs tab, and the folder's card starts its inline rename.
  const Workspace::FolderPath parent = folder.ParentPath()->empty() ? Workspace::FolderPath::Root() : Workspace::FolderPath(*folder.ParentPath());
  WorkspaceStorage::NavigateTo(parent);
  auto alive = _lifetime.Watch();
  co_await HandleNavMenuItemClick(DashboardTab::Designs);
  // The page may have been closed during the wait, and everything below uses its members.
  if (!alive) co_return;
  for (const auto& card : *_viewModel->DesignsTabVM().FoldersAndProjects())
    if (auto folderCard = std::dynamic_pointer_cast<DashboardItemFolderViewModel>(card); folderCard && folderCard->Folder == folder)
      folderCard->StartRenaming([](const Workspace::FolderPath& path, const std::string& name) { WorkspaceStorage::RenameFolder(path, name); });
}

// ---- Taps, dialogs, import ----

void DashboardPage::OnProjectTapNavigationRequested(const std::shared_ptr<DashboardItemProjectViewModel>& card, Nav navigation) {
  switch (navigation) {
    case Nav::ShowIncompatibleAlert: ShowProjectIncompatibleDialog(card->Compatibility()); break;
    case Nav::ShowConflictResolution: SyncResolveConflictFlow::Instance()->ShowForWorkspace(card->ProjectID()); break;
    case Nav::OpenInEditor: {
      auto* frame = RootFrame();
      // Set when the editor has just failed to open this design: opening it again would only lead
      // back here.
      if (_isHandlingUnopenableProject) break;
      if (!frame) break;
      // Both lists stop following the storage before the editor starts, so they are not refreshed
      // behind it while the design is being opened.
      _viewModel->RecentsTabVM().SetShouldSuppressDesignUpdates(true);
      _viewModel->DesignsTabVM().SetShouldSuppressDesignUpdates(true);
      auto alive = _lifetime.Watch();
      NavigationHelper::OpenExistingDesign(*frame, card->ProjectID());
      // Still here (no editor page, or it refused): the lists follow the storage again.
      if (alive && frame->Content() == this) {
        _viewModel->RecentsTabVM().SetShouldSuppressDesignUpdates(false);
        _viewModel->DesignsTabVM().SetShouldSuppressDesignUpdates(false);
      }
      break;
    }
    case Nav::ShowBusyAlert: ShowDesignBusyDialog(); break;
  }
}

FireAndForget DashboardPage::ShowProjectIncompatibleDialog(ModelCore::ProjectCompatibility compatibility) {
  using ModelCore::ProjectCompatibility;
  using UI::Controls::WorkspaceAlertDialogs;
  std::shared_ptr<UI::Controls::ConfirmDialog> dialog;
  switch (compatibility) {
    case ProjectCompatibility::OlderThanSupported: dialog = WorkspaceAlertDialogs::CreateOlderThanSupportedWorkspaceDialogForExistingWorkspace(); break;
    case ProjectCompatibility::NewerThanSupported: dialog = WorkspaceAlertDialogs::CreateNewerThanSupportedWorkspaceDialogForExistingWorkspace(); break;
    case ProjectCompatibility::UnsupportedBeta: dialog = WorkspaceAlertDialogs::CreateUnsupportedWorkspaceDialogForExistingWorkspace(); break;
    // Leaves the dialog null, and nothing is shown.
    case ProjectCompatibility::Compatible: break;
  }
  if (dialog) co_await App::DialogManager::ShowAsync(dialog, App::DialogMode::Replace);
}

FireAndForget DashboardPage::ShowDesignBusyDialog() {
  co_await App::DialogManager::ShowAsync(UI::Controls::SyncAlertDialogs::CreateDesignBusyDialog(), App::DialogMode::Replace);
}

void DashboardPage::OnJoinSyncButtonClick() {
  // Built at the first click and then reused. It is a child of the window so that it can extend
  // beyond the page, which is why the destructor deletes it explicitly.
  if (!JoinSyncFlyout) {
    JoinSyncFlyout = new Sync::JoinSyncFlyout(window());
    JoinSyncFlyout->SetViewModel(_viewModel->JoinSyncVM());
  }
  if (JoinSyncFlyout->IsOpen()) return;
  // Below the button, its right edge at the button's.
  const QPoint corner = JoinSyncButton->mapTo(window(), QPoint(JoinSyncButton->width(), JoinSyncButton->height() + 4));
  JoinSyncFlyout->adjustSize();
  JoinSyncFlyout->Open(QPoint(std::max(0, corner.x() - JoinSyncFlyout->sizeHint().width()), corner.y()));
}

void DashboardPage::OnSyncButtonClick() {
  // Menu and popup are created once, together with their view model; later clicks only open them
  // again.
  if (!SyncMenuFlyout) {
    // The popup keeps its own name, which gives it the flyout's panel look.
    SyncMenuFlyout = new Platform::UI::Popup(window());
    SyncMenu = new Sync::SyncMenu();
    SyncMenuFlyout->SetChild(SyncMenu);
    SyncMenu->SetViewModel(_viewModel->SyncMenuVM());
  }
  Sync::OpenSyncMenuFlyout(SyncMenuFlyout, SyncButton);
}

FireAndForget DashboardPage::ShowOptOutDialog(std::function<void()> onDisabled) {
  // The callback is moved into the dialog, which has to keep it until the user decides.
  auto dialog = UI::Controls::SyncAlertDialogs::CreateOptOutDialog(std::move(onDisabled));
  co_await App::DialogManager::TryShowAsync(dialog, App::DialogMode::Replace);
}

FireAndForget DashboardPage::OnSyncAppUpdateRequired() {
  co_await App::DialogManager::ShowAsync(UI::Controls::SyncAlertDialogs::CreateAppUpdateRequiredDialog(), App::DialogMode::Skip);
}

FireAndForget DashboardPage::OnLegacyWorkspaceMigrationFailed() {
  auto dialog = Platform::UI::MakeDialog<UI::Controls::ConfirmDialog>(Tr("WorkspaceStorage.MigrationFailureAlert.title"),
                                                                      Tr("WorkspaceStorage.MigrationFailureAlert.message"));
  dialog->AddAction(Tr("General.ok"), nullptr, false);
  co_await App::DialogManager::TryShowAsync(dialog, App::DialogMode::Skip);
}

FireAndForget DashboardPage::DoNextOnboardingStep() {
  auto alive = _lifetime.Watch();
  for (;;) {
    // The services are read again on each round, as they may change while the dialog is open. The
    // loop ends as soon as the next step is anything but the sign-up prompt, so the flow must move
    // past that step once the dialog has been shown, or it would appear again.
    auto onboarding = App::StartupServices::Current().OnboardingFlow;
    auto login = App::StartupServices::Current().LoginDialog;
    if (!onboarding || !login || onboarding->NextStep(Onboarding::OnboardingFlowStepSource::Dashboard) != Onboarding::OnboardingFlowStep::SignUpPrompt)
      co_return;
    co_await login->ShowLoginDialogIfNeeded(Account::AuthSource::SignUp, Account::AuthState::NormalLogout, false);
    // The login dialog can outlast the page; the loop must not go on for a page that is gone.
    if (!alive) co_return;
  }
}

// The second argument has no effect here.
Task<void> DashboardPage::HandleImportFileAsync(std::filesystem::path file, bool) { return ImportFileAsync(std::move(file)); }

Task<void> DashboardPage::ImportFileAsync(std::optional<std::filesystem::path> file) {
  // One import at a time: the flag turns away a second call and, through UpdateCommandBars, greys
  // out the command. It stays set until the file pickers have closed.
  if (_isImporting) co_return;
  auto* frame = RootFrame();
  if (!frame) co_return;
  _isImporting = true;
  UpdateCommandBars();
  // Taken before the design opens, since a successful import may replace and destroy this page.
  auto alive = _lifetime.Watch();
  try {
    NavigationHelper::OpenImportedDesign(*frame, std::move(file));
    co_await ImportExport::FilePickerExtensions::WaitForPickersCloseAsync();
  } catch (...) {
    // Reported and not passed on, so control still reaches the reset below and the import command
    // does not stay disabled after a failure.
    Diagnostics::ErrorReporter::CaptureException(std::current_exception());
  }
  // Leaving for the editor ends this page; the editor's loading wait comes with the editor.
  if (alive) {
    _isImporting = false;
    UpdateCommandBars();
  }
}

// ---- Pane sizing ----

bool DashboardPage::CanInlinePane() const { return NavView->width() >= kInlineModeMinWidth; }

void DashboardPage::SetPaneWidth(std::optional<double> desiredWidth) {
  // Without a wish the present width is kept and only checked against the current size of the
  // view.
  const double w = desiredWidth.value_or(NavView->OpenPaneLength());
  double length = kPaneMinWidth;
  // The pane yields to the content's minimum width, but never goes below its own. If the pane's
  // minimum were 200 and the content's 400, a view of 800 would cut a wish of 500 to 400 and raise
  // one of 100 to 200. Below the inline limit the pane gets its minimum.
  if (NavView->width() >= kInlineModeMinWidth) length = std::max<double>(kPaneMinWidth, std::min<double>(NavView->width() - kContentMinWidth, w));
  NavView->SetOpenPaneLength(length);
}

void DashboardPage::OpenPaneInline() {
  VisualStateManager::GoToState(this, "PaneInline", false);
  // The mode is set before the pane opens because the PaneOpening handler reads it to decide
  // whether the content moves aside.
  NavView->SetDisplayMode(SplitView::DisplayMode::Inline);
  NavView->SetIsPaneOpen(true);
}

void DashboardPage::OpenPaneOverlay() {
  VisualStateManager::GoToState(this, "PaneOverlay", false);
  // Set before opening, so that the PaneOpening handler sees an overlay and leaves the content at
  // full width.
  NavView->SetDisplayMode(SplitView::DisplayMode::Overlay);
  NavView->SetIsPaneOpen(true);
}

void DashboardPage::OnHamburgerClick() {
  if (NavView->IsPaneOpen()) {
    NavView->SetIsPaneOpen(false);
    return;
  }
  // The view may have been resized while the pane was closed, so the width is checked again before
  // it opens.
  SetPaneWidth(std::nullopt);
  if (CanInlinePane())
    OpenPaneInline();
  else
    OpenPaneOverlay();
}

void DashboardPage::OnNavViewSizeChanged(QSize previous, QSize next) {
  // Acts only when the view crosses the limit from wide to narrow: the pane closes, since it no
  // longer fits beside the content. Growing back does not open it again; that is left to the
  // hamburger button.
  if (next.width() < kInlineModeMinWidth && previous.width() >= kInlineModeMinWidth) {
    SetPaneWidth(std::nullopt);
    NavView->SetIsPaneOpen(false);
  } else if (next.width() >= kInlineModeMinWidth && next.width() < previous.width()) {
    // Shrinking while still wide enough may leave the content too little room, so the pane gives
    // way. Growing needs no change.
    SetPaneWidth(std::nullopt);
  }
}

void DashboardPage::OnResizeGripPressed(double x) {
  _isResizingSidebar = true;
  // Both start values stay fixed for the whole drag, and each move is measured against them.
  _resizeOriginalPaneWidth = NavView->OpenPaneLength();
  _gripGrabX = x;
}

void DashboardPage::OnResizeGripMoved(double x) {
  if (!_isResizingSidebar) return;
  // Uses the total distance from the press, not the step since the last move, so after the pane
  // has hit a limit it follows the pointer again at the right place. From 280, a drag from 277.0
  // to 300.6 gives 280 + 23 = 303.
  SetPaneWidth(_resizeOriginalPaneWidth + std::floor(x - _gripGrabX));
}

// The grip keeps its resize cursor; Qt shows the arrow again once the pointer is elsewhere.
void DashboardPage::OnResizeGripReleased(bool) { _isResizingSidebar = false; }

void DashboardPage::OnCommandBarContainerSizeChanged(int width) {
  // What remains beside a full command bar is the breadcrumb's room; when that is too small the
  // bar may collapse. The view model makes the final choice, which comes back through the
  // IsCommandBarCollapsed binding.
  _viewModel->SetIsCommandBarCollapsible(width - kCommandBarMaxWidth < kBreadcrumbBarTruncatedMinWidth);
}

void DashboardPage::showEvent(QShowEvent* event) {
  Page::showEvent(event);
  // A page can be shown several times, for instance after its window was hidden; the remembered
  // layout must be applied only once, or it would undo the user's later changes.
  if (!_loaded) {
    _loaded = true;
    OnLoaded();
  }
}

void DashboardPage::OnLoaded() {
  // The remembered width may come from a larger window, so it passes through the same limits as a
  // dragged one.
  SetPaneWidth(g_lastPaneWidth);
  if (g_lastPaneOpen && CanInlinePane())
    OpenPaneInline();
  else if (!CanInlinePane())
    NavView->SetIsPaneOpen(false);
}

void DashboardPage::resizeEvent(QResizeEvent* event) {
  Page::resizeEvent(event);
  PlaceOverlays();
}

void DashboardPage::PlaceOverlays() {
  // The overlays are in no layout, so they have to be fitted to the page by hand on every resize.
  DimOverlay->setGeometry(rect());
  tutorialModeGrid->setGeometry(rect());
  if (DimOverlay->isVisible()) DimOverlay->raise();
}

bool DashboardPage::eventFilter(QObject* watched, QEvent* event) {
  if ((watched == ContentRoot || watched == infoBubble) && event->type() == QEvent::Resize) {
    // Centred along the top: a bubble 300 wide in a content area of 900 starts at 300. Its own
    // resizing counts too, as a new text changes its width. Moving it causes no further resize
    // event, so this does not repeat itself.
    infoBubble->move((ContentRoot->width() - infoBubble->width()) / 2, 0);
    infoBubble->raise();
  }
  // The command bar container spans the bar beside the breadcrumb: its room decides the collapse.
  if (watched == CommandBarContainer->parentWidget() && event->type() == QEvent::Resize)
    OnCommandBarContainerSizeChanged(CommandBarContainer->parentWidget()->width() - SplitViewHamburger->width());
  // The filter only observes; the watched widgets still receive their events.
  return Page::eventFilter(watched, event);
}

}  // namespace Korvane::Dashboard
