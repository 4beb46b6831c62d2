/*
 * Holds the dashboard page's state and turns storage and sync events into property changes. The
 * constructor builds the tab view models, takes the starting values and then subscribes, and
 * Dispose undoes the subscriptions. Folder changes flow from the workspace storage into the shared
 * row list and the breadcrumb, and the breadcrumb in turn affects whether the command bar is
 * collapsed. Design taps from the recents and designs tabs meet in one decision, which opens the
 * design, starts a sync or asks the page for an alert.
 */
#include "AppLogic/Dashboard/DashboardPageViewModel.h"

#include "AppLogic/Analytics/AnalyticsHelper.h"
#include "AppLogic/Dashboard/DashboardCardFactory.h"
#include "AppLogic/Preferences/UserPreferences.h"
#include "AppLogic/Workspace/WorkspaceKernelInterop.h"
#include "AppLogic/Workspace/WorkspaceStorage.h"

namespace Korvane::Dashboard {

using ModelCore::ProjectCompatibility;
using ModelCore::SyncUIState;
using Workspace::WorkspaceStorage;

namespace {
// Tabs that are not learn pages give none, which SetActiveTab hands on to the learn tab as its
// active subtype.
std::optional<LearnSubtype> LearnSubtypeOf(DashboardTab tab) {
  switch (tab) {
    case DashboardTab::Tutorials: return LearnSubtype::Tutorials;
    case DashboardTab::Workflows: return LearnSubtype::Workflows;
    case DashboardTab::Stories: return LearnSubtype::Stories;
    default: return std::nullopt;
  }
}
}  // namespace

DashboardPageViewModel::DashboardPageViewModel(std::shared_ptr<Sync::ISyncController> syncController,
                                               std::shared_ptr<NavigationRows> displayedNavItems)
    : _syncController(std::move(syncController)), _displayedNavItems(std::move(displayedNavItems)) {
  // The learn menu starts open only when project folders are turned off.
  _isLearnNavMenuExpanded = !Preferences::UserPreferences::IsProjectFoldersEnabled();
  _designsTabVM = std::make_shared<DesignsTabViewModel>();
  _learnTabVM = std::make_shared<LearnTabViewModel>();
  _recentsTabVM = std::make_shared<RecentsTabViewModel>();
  _infoBubbleVM = std::make_shared<Overlay::InfoBubble::InfoBubbleViewModel>();
  _joinSyncVM = std::make_shared<Sync::JoinSyncViewModel>(Sync::JoinSyncViewModel::DisplayedFrom::Dashboard, false,
                                                         _syncController);
  _syncMenuVM = std::make_shared<Sync::SyncMenuViewModel>(_syncController, std::nullopt,
                                                          Sync::SyncMenuViewModel::Placement::Dashboard);
  SetIsSyncButtonVisible(_syncController && _syncController->IsVisible());
  if (_syncController) {
    _subscriptions.push_back(_syncController->IsVisibleChanged.Subscribe([this](bool visible) { SetIsSyncButtonVisible(visible); }));
    // Both button properties read IsEnabled from the controller instead of a stored copy, so its
    // event has to announce them here.
    _subscriptions.push_back(_syncController->IsEnabledChanged.Subscribe([this](bool) {
      OnPropertyChanged("ShouldShowJoinSyncButton");
      OnPropertyChanged("ShouldShowSyncButton");
    }));
  }
  _subscriptions.push_back(_recentsTabVM->ProjectTapped.Subscribe([this](auto card) { OnProjectTapped(card); }));
  _subscriptions.push_back(_designsTabVM->ProjectTapped.Subscribe([this](auto card) { OnProjectTapped(card); }));
  if (!_displayedNavItems) _displayedNavItems = std::make_shared<NavigationRows>();
  // Taken before the first folder row goes in, because the merge leaves the rows below this index
  // alone. With 4 fixed rows, the folder rows start at index 4.
  _displayedNavItemsOffset = _displayedNavItems->Count();
  UpdateDisplayedNavItems();
  UpdateBreadcrumbBar();
  _subscriptions.push_back(WorkspaceStorage::FolderSetChanged.Subscribe([this] { UpdateDisplayedNavItems(); }));
  _subscriptions.push_back(WorkspaceStorage::CurrentFolderChanged.Subscribe([this] { UpdateBreadcrumbBar(); }));
  // IsCommandBarCollapsed depends on the breadcrumb's count, so a change to that list has to
  // announce it as well.
  _subscriptions.push_back(
      _breadcrumbBarItems.VectorChanged.Subscribe([this](auto&, const auto&) { OnPropertyChanged("IsCommandBarCollapsed"); }));
}

DashboardPageViewModel::~DashboardPageViewModel() { Dispose(); }

// The flag lets the owner call this early and the destructor call it again. The subscriptions go
// first, as their handlers capture this object.
void DashboardPageViewModel::Dispose() {
  if (_disposed) return;
  _disposed = true;
  _subscriptions.clear();
  _syncMenuVM->Dispose();
  _recentsTabVM->Dispose();
  _designsTabVM->Dispose();
  _learnTabVM->Dispose();
}

// An unchanged tab stops here. Otherwise the collapse state is announced too, since it holds only
// on the designs tab.
void DashboardPageViewModel::SetActiveTab(DashboardTab tab) {
  if (!SetProperty(_activeTab, tab, "ActiveTab")) return;
  OnPropertyChanged("IsCommandBarCollapsed");
  _learnTabVM->SetActiveSubType(LearnSubtypeOf(tab));
}

void DashboardPageViewModel::SetIsSyncButtonVisible(bool value) {
  if (!SetProperty(_isSyncButtonVisible, value, "IsSyncButtonVisible")) return;
  OnPropertyChanged("ShouldShowJoinSyncButton");
  OnPropertyChanged("ShouldShowSyncButton");
}

// Never true together with ShouldShowJoinSyncButton: the controller's IsEnabled picks one of the
// two, and without a controller both are false.
bool DashboardPageViewModel::ShouldShowSyncButton() const {
  return _isSyncButtonVisible && _syncController && _syncController->IsEnabled();
}

bool DashboardPageViewModel::ShouldShowJoinSyncButton() const {
  return _isSyncButtonVisible && _syncController && !_syncController->IsEnabled();
}

void DashboardPageViewModel::SetIsCommandBarCollapsible(bool value) {
  if (_isCommandBarCollapsible == value) return;
  _isCommandBarCollapsible = value;
  OnPropertyChanged("IsCommandBarCollapsed");
}

// The breadcrumb is empty at the root folder, so the bar collapses only inside a sub-folder on the
// designs tab.
bool DashboardPageViewModel::IsCommandBarCollapsed() const {
  return _isCommandBarCollapsible && _activeTab == DashboardTab::Designs && _breadcrumbBarItems.Count() > 0;
}

std::shared_ptr<DashboardNavigationItemViewModel> DashboardPageViewModel::CurrentNavItem() const {
  return ViewModelOf(WorkspaceStorage::CurrentNavItemVM());
}

// Finds the row that stands for the current folder in the pane. Rows below a collapsed folder are
// not displayed, so the first collapsed row on the path is taken: for A, A/B, A/B/C with A
// expanded and A/B collapsed, the result is A/B. If all are expanded it is the last row, and an
// empty path gives null.
std::shared_ptr<DashboardNavigationItemViewModel> DashboardPageViewModel::ActiveNavItem() const {
  const auto& path = WorkspaceStorage::CurrentNavItemVMsInPath();
  for (const auto& row : path)
    if (auto item = ViewModelOf(row); !item->IsExpanded()) return item;
  return path.empty() ? nullptr : ViewModelOf(path.back());
}

void DashboardPageViewModel::ToggleNavItemExpanded(const std::shared_ptr<DashboardNavigationItemViewModel>& item) {
  if (!item) return;
  // The flag must change before the update, because the merge reads it to decide which rows to
  // leave out.
  item->SetIsExpanded(!item->IsExpanded());
  UpdateDisplayedNavItems();
}

void DashboardPageViewModel::UpdateDisplayedNavItems() {
  DashboardNavigationItemViewModel::UpdateCollection(ViewModelsOf(WorkspaceStorage::AllNavItemVMs()), *_displayedNavItems,
                                                     _displayedNavItemsOffset);
}

// Rebuilt from nothing each time; at the root it stays empty.
void DashboardPageViewModel::UpdateBreadcrumbBar() {
  _breadcrumbBarItems.Clear();
  if (WorkspaceStorage::CurrentFolder().IsRoot()) return;
  for (const auto& row : WorkspaceStorage::CurrentNavItemVMsInPath()) _breadcrumbBarItems.Append(row->Folder());
}

// The checks run in order of precedence and the first match ends the tap. A disabled card that
// matches none of them leads to no action.
void DashboardPageViewModel::OnProjectTapped(const std::shared_ptr<DashboardItemProjectViewModel>& card) {
  if (!card) return;
  const auto state = card->SyncState();
  const bool active = _syncController && _syncController->IsActive();
  const auto& id = card->ProjectID();
  if (card->IsEnabled()) {
    // Opening does not wait for the sync; the pending upload is only triggered before the editor
    // is requested.
    if (active && (state == SyncUIState::LocalChange || state == SyncUIState::UploadError))
      _syncController->TriggerSyncForProject(id);
    ProjectTapNavigationRequested.Raise(card, ProjectTapNavigation::OpenInEditor);
    return;
  }
  // With sync inactive its states are passed over, and the tap goes on to the busy and
  // compatibility checks.
  if (active) {
    if (state == SyncUIState::Conflict) {
      ProjectTapNavigationRequested.Raise(card, ProjectTapNavigation::ShowConflictResolution);
      return;
    }
    // The tap only starts the sync for this design; no navigation is requested.
    if (state == SyncUIState::RemoteChange || state == SyncUIState::DownloadError) {
      _syncController->TriggerSyncForProject(id);
      return;
    }
    if (card->IsCurrentlyAccessedBySync()) {
      using Reason = Analytics::DesignOpenBlockedBySync::Reason;
      // Any state other than Uploading is counted as Downloading here.
      Analytics::AnalyticsHelper::TrackDesignOpenBlockedBySync(state == SyncUIState::Uploading ? Reason::Uploading
                                                                                               : Reason::Downloading);
      return;
    }
  }
  if (card->IsProcessing()) {
    ProjectTapNavigationRequested.Raise(card, ProjectTapNavigation::ShowBusyAlert);
    return;
  }
  if (card->Compatibility() != ProjectCompatibility::Compatible) {
    Analytics::AnalyticsHelper::TrackDesignIncompatibleAlertShown(
        Workspace::WorkspaceKernelInterop::GetProjectVersionForWorkspace(id), card->Compatibility());
    ProjectTapNavigationRequested.Raise(card, ProjectTapNavigation::ShowIncompatibleAlert);
  }
}

}  // namespace Korvane::Dashboard
