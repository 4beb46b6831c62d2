#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <QPointer>

#include "AppLogic/App/IContentDialog.h"
#include "AppLogic/Dashboard/DashboardPageViewModel.h"
#include "AppLogic/Dashboard/DashboardTab.h"
#include "AppLogic/ImportExport/IFileImportHandler.h"
#include "Core/Task.h"
#include "Platform.UI/Bindings.h"
#include "Platform.UI/ViewLifetime.h"
#include "Platform.UI/Page.h"
#include "UI.Controls/ITutorialModePage.h"

class QAction;
class QLabel;
class QMenu;
class QToolButton;

namespace Korvane::Platform::UI {
class BreadcrumbBar;
class CommandBar;
class Frame;
class Popup;
class ProgressRing;
class SplitView;
}  // namespace Korvane::Platform::UI

namespace Korvane::Overlay::InfoBubble {
class InfoBubble;
}

namespace Korvane::UI::Controls {
class RotatingIcon;
class TitleBarControl;
}  // namespace Korvane::UI::Controls

namespace Korvane::Sync {
class JoinSyncFlyout;
class SyncMenu;
}  // namespace Korvane::Sync

namespace Korvane::Dashboard {

class DesignsTab;
class LearnTab;
class NavigationList;
class RecentsTab;

// The start page of a signed-in user: the navigation pane (Recents, the designs folder tree,
// Learn, Settings), the command bars, the breadcrumb, and a content frame showing one tab page.
// The view model decides; the page carries out and binds.
class DashboardPage : public Platform::UI::Page, public UI::Controls::ITutorialModePage, public ImportExport::IFileImportHandler {
  Q_OBJECT
public:
  static constexpr int kContentMinWidth = 500;
  static constexpr int kPaneMinWidth = 240;
  static constexpr int kInlineModeMinWidth = 740;
  static constexpr int kAppBarButtonWidth = 48;
  static constexpr int kAppBarSeparatorWidth = 4;
  static constexpr int kCommandBarMaxWidth = 248;
  static constexpr int kBreadcrumbBarCollapsedRootWidth = 40;
  static constexpr int kBreadcrumbItemMaxWidth = 240;
  static constexpr int kBreadcrumbBarTruncatedMinWidth = 280;

  explicit DashboardPage(QWidget* parent = nullptr);
  ~DashboardPage() override;

  // Registers the page and its two tab pages with the frames.
  static void RegisterPageTypes();
  // The settings dialog, once its area registers it; without one the Settings row does nothing.
  static void SetSettingsDialogFactory(std::function<std::shared_ptr<App::IContentDialog>()> factory);

  DashboardPageViewModel& ViewModel() { return *_viewModel; }
  QWidget* TutorialModeGrid() const override { return tutorialModeGrid; }
  Task<void> HandleImportFileAsync(std::filesystem::path file, bool shouldShowDialog) override;
  std::string GetActiveTabDebugName() const;
  void SetProgressiveProfilingSurveyBannerVisibleIfNeeded(bool visible);

  // Binding helpers.
  static bool BreadcrumbBarVisible(DashboardTab tab) { return tab == DashboardTab::Designs; }
  static QString MultiSelectLabel(int multiSelectCount);
  static bool IsDesignsTabActive(DashboardTab tab) { return tab == DashboardTab::Designs; }
  static bool IsDesignsOrRecentsTabActive(DashboardTab tab) { return tab == DashboardTab::Recents || tab == DashboardTab::Designs; }
  static QString BreadcrumbBarItemText(const Workspace::FolderPath& folder);

  // Tab switching and the one-shot actions of the pane's rows.
  Task<void> HandleNavMenuItemClick(DashboardTab tab);
  void OnNavMenuItemClick(const std::shared_ptr<NavigationRow>& row);
  void OnChevronButtonClick(const std::shared_ptr<DashboardNavigationItemViewModel>& row);
  QMenu* FolderContextMenuFor(const std::shared_ptr<DashboardNavigationItemViewModel>& row);
  Task<void> ImportFileAsync(std::optional<std::filesystem::path> file);
  bool IsImporting() const { return _isImporting; }

  // Pane sizing.
  void SetPaneWidth(std::optional<double> desiredWidth);
  void OpenPaneInline();
  void OpenPaneOverlay();
  bool CanInlinePane() const;
  void OnHamburgerClick();
  // Grip drag, in page coordinates.
  void OnResizeGripPressed(double x);
  void OnResizeGripMoved(double x);
  void OnResizeGripReleased(bool pointerOverGrip);
  bool IsResizingSidebar() const { return _isResizingSidebar; }
  // The command bar container's width changed.
  void OnCommandBarContainerSizeChanged(int width);

  std::shared_ptr<NavigationRow> SelectedNavItem() const { return _selectedNavItem; }
  std::shared_ptr<NavigationRow> ActiveNavItem() const { return _activeNavItem; }
  DesignsTab* ShownDesignsTab() const;
  RecentsTab* ShownRecentsTab() const;
  LearnTab* ShownLearnTab() const;
  // A what's-new card tapped on the recents tab acts as on the learn tabs, through the root frame.
  FireAndForget OnRecentsTabDashboardItemTapped(DashboardContentItemPtr item);

  // Remembered for the process when a dashboard page is left.
  static std::optional<DashboardTab> LastTab();
  static bool LastPaneOpen();
  static double LastPaneWidth();
#if KORVANE_INTERNAL_BUILD
  static void ResetRememberedStateForTesting();
#endif

  UI::Controls::TitleBarControl* titleBarControl;
  QWidget* tutorialModeGrid;
  Platform::UI::SplitView* NavView;
  QToolButton* SplitViewHamburger;
  QWidget* PaneRoot;
  NavigationList* NavMenu;
  QWidget* LearnHeader;
  QToolButton* LearnHeaderChevronButton;
  NavigationList* LearnNavMenu;
  QWidget* PaneFooter;
  NavigationList* SettingsNavMenu;
  QWidget* ResizeGrip;
  QWidget* ContentRoot;
  QWidget* CommandBarContainer;
  Platform::UI::CommandBar* CommandBar;
  Platform::UI::CommandBar* MultiSelectCommandBar;
  Platform::UI::BreadcrumbBar* BreadcrumbBar;  // none without project folders
  Platform::UI::Frame* ContentFrame;
  Overlay::InfoBubble::InfoBubble* infoBubble;  // over the content, at its top centre
  QWidget* DimOverlay;
  QAction *NewDesignCommand, *ImportCommand, *NewFolderCommand, *MultiSelectCommand;
  QAction* JoinSyncCommand;
  QToolButton* JoinSyncButton;
  QWidget* JoinSyncSeparator;
  QPointer<Sync::JoinSyncFlyout> JoinSyncFlyout;  // made on first use; a child of the window
  QAction* SyncCommand;
  QToolButton* SyncButton;
  UI::Controls::RotatingIcon* SyncBadge;
  QWidget* SyncSeparator;
  QPointer<Platform::UI::Popup> SyncMenuFlyout;  // made on first use; a child of the window
  Sync::SyncMenu* SyncMenu = nullptr;            // inside SyncMenuFlyout
  QAction *CreateFolderWithSelectionCommand, *RenameCommand, *DuplicateCommand, *DeleteCommand, *CancelSelectCommand;
  QToolButton* NewFolderButton;  // none without project folders
  QMenu* FolderContextMenu;

protected:
  void OnNavigatedTo(const Platform::UI::NavigationEventArgs& args) override;
  void OnNavigatedFrom(const Platform::UI::NavigationEventArgs& args) override;
  void showEvent(QShowEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  void BuildPane();
  void BuildContent();
  void BindViewModel();
  void NavigateContent();
  void SetViewModelForFrameContent();
  void UpdateLearnNavMenuExpanded();
  void UpdateSelectedNavItem();
  void UpdateActiveNavItem();
  void UpdateBreadcrumb();
  void UpdateCommandBars();
  void PlaceOverlays();
  void OnLoaded();
  void OnNavViewSizeChanged(QSize previous, QSize next);
  std::shared_ptr<NavigationRow> SelectedNavItemForTab(DashboardTab tab) const;
  std::shared_ptr<NavigationRow> ActiveNavItemForTab(DashboardTab tab) const;
  void OnProjectTapNavigationRequested(const std::shared_ptr<DashboardItemProjectViewModel>& card,
                                       DashboardPageViewModel::ProjectTapNavigation navigation);
  FireAndForget ShowProjectIncompatibleDialog(ModelCore::ProjectCompatibility compatibility);
  FireAndForget ShowDesignBusyDialog();
  FireAndForget OnLegacyWorkspaceMigrationFailed();
  FireAndForget OnSyncAppUpdateRequired();
  void OnJoinSyncButtonClick();
  void OnSyncButtonClick();
  FireAndForget ShowOptOutDialog(std::function<void()> onDisabled);
  FireAndForget DoNextOnboardingStep();
  Task<void> ConfirmFolderDelete(Workspace::FolderPath folder);
  FireAndForget RenameFolderInline(Workspace::FolderPath folder);
  Platform::UI::Frame* RootFrame() const;

  std::shared_ptr<NavigationRows> _navItems = std::make_shared<NavigationRows>();
  std::shared_ptr<NavigationRows> _learnNavItems = std::make_shared<NavigationRows>();
  std::shared_ptr<NavigationRows> _settingsNavItems = std::make_shared<NavigationRows>();
  std::shared_ptr<DashboardPageViewModel> _viewModel;
  std::shared_ptr<NavigationRow> _selectedNavItem, _activeNavItem;
  std::shared_ptr<DashboardNavigationItemViewModel> _menuRow;
  bool _isImporting = false;
  bool _isHandlingUnopenableProject = false;
  bool _isResizingSidebar = false;
  double _gripGrabX = 0;
  double _resizeOriginalPaneWidth = 0;
  bool _loaded = false;
  std::vector<Subscription> _subscriptions;        // for the page's life
  std::vector<Subscription> _arrivalSubscriptions;  // from arrival to departure
  Platform::UI::ViewLifetime _lifetime;             // ended first thing in the destructor
  Platform::UI::Bindings _visitBindings;            // from arrival to departure
  Platform::UI::Bindings _bindings;                 // last: ends first
};

}  // namespace Korvane::Dashboard
