#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "AppLogic/Dashboard/DashboardNavigationItemViewModel.h"
#include "AppLogic/Dashboard/DashboardTab.h"
#include "AppLogic/Dashboard/DesignsTabViewModel.h"
#include "AppLogic/Workspace/FolderPath.h"
#include "AppLogic/Dashboard/LearnTabViewModel.h"
#include "AppLogic/Dashboard/RecentsTabViewModel.h"
#include "AppLogic/Foundation/BindableBase.h"
#include "AppLogic/Overlay/InfoBubble/InfoBubbleViewModel.h"
#include "AppLogic/Sync/ISyncController.h"
#include "AppLogic/Sync/JoinSyncViewModel.h"
#include "AppLogic/Sync/SyncMenuViewModel.h"
#include "AppLogic/UI.Controls/ObservableVector.h"
#include "Core/Event.h"

namespace Korvane::Dashboard {

using BreadcrumbItems = UI::Controls::ObservableVector<Workspace::FolderPath>;

// The dashboard page's state: the active tab, the pane's folder rows, the breadcrumb, the
// command bar's collapse, the sync buttons, and what a tap on a design leads to. UI thread only.
class DashboardPageViewModel : public Foundation::BindableBase {
public:
  enum class ProjectTapNavigation : std::int32_t {
    ShowIncompatibleAlert = 0,
    ShowConflictResolution = 1,
    OpenInEditor = 2,
    ShowBusyAlert = 3,
  };

  // `syncController` may be none (sync not built or not started); `displayedNavItems` holds the
  // page's fixed rows, behind which the folder rows are kept.
  DashboardPageViewModel(std::shared_ptr<Sync::ISyncController> syncController,
                         std::shared_ptr<NavigationRows> displayedNavItems);
  ~DashboardPageViewModel() override;

  DashboardTab ActiveTab() const { return _activeTab; }
  void SetActiveTab(DashboardTab tab);
  bool IsSyncButtonVisible() const { return _isSyncButtonVisible; }
  void SetIsSyncButtonVisible(bool value);
  bool ShouldShowSyncButton() const;
  bool ShouldShowJoinSyncButton() const;
  bool IsLearnNavMenuExpanded() const { return _isLearnNavMenuExpanded; }
  void SetIsLearnNavMenuExpanded(bool value) { SetProperty(_isLearnNavMenuExpanded, value, "IsLearnNavMenuExpanded"); }
  void SetIsCommandBarCollapsible(bool value);
  bool IsCommandBarCollapsed() const;
  std::shared_ptr<DashboardNavigationItemViewModel> CurrentNavItem() const;
  std::shared_ptr<DashboardNavigationItemViewModel> ActiveNavItem() const;
  BreadcrumbItems& BreadcrumbBarItems() { return _breadcrumbBarItems; }

  DesignsTabViewModel& DesignsTabVM() { return *_designsTabVM; }
  LearnTabViewModel& LearnTabVM() { return *_learnTabVM; }
  RecentsTabViewModel& RecentsTabVM() { return *_recentsTabVM; }
  const std::shared_ptr<DesignsTabViewModel>& DesignsTab() const { return _designsTabVM; }
  const std::shared_ptr<LearnTabViewModel>& LearnTab() const { return _learnTabVM; }
  const std::shared_ptr<RecentsTabViewModel>& RecentsTab() const { return _recentsTabVM; }
  // The invitation of the join-sync button's flyout.
  const std::shared_ptr<Sync::JoinSyncViewModel>& JoinSyncVM() const { return _joinSyncVM; }
  // The menu of the sync button's flyout, and the button's badge.
  const std::shared_ptr<Sync::SyncMenuViewModel>& SyncMenuVM() const { return _syncMenuVM; }
  // The bubbles shown over the dashboard.
  const std::shared_ptr<Overlay::InfoBubble::InfoBubbleViewModel>& InfoBubbleVM() const { return _infoBubbleVM; }

  void ToggleNavItemExpanded(const std::shared_ptr<DashboardNavigationItemViewModel>& item);
  void UpdateDisplayedNavItems();
  void UpdateBreadcrumbBar();
  // The tap decision; the tabs' ProjectTapped events call it.
  void OnProjectTapped(const std::shared_ptr<DashboardItemProjectViewModel>& card);

  // The tapped card and what the page is to do with it.
  Event<std::shared_ptr<DashboardItemProjectViewModel>, ProjectTapNavigation> ProjectTapNavigationRequested;

  void Dispose();

private:
  std::shared_ptr<Sync::ISyncController> _syncController;
  bool _isSyncButtonVisible = false;
  bool _isLearnNavMenuExpanded = false;
  bool _isCommandBarCollapsible = false;
  DashboardTab _activeTab = DashboardTab::Recents;
  std::shared_ptr<NavigationRows> _displayedNavItems;
  std::uint32_t _displayedNavItemsOffset = 0;
  std::shared_ptr<DesignsTabViewModel> _designsTabVM;
  std::shared_ptr<LearnTabViewModel> _learnTabVM;
  std::shared_ptr<RecentsTabViewModel> _recentsTabVM;
  std::shared_ptr<Overlay::InfoBubble::InfoBubbleViewModel> _infoBubbleVM;
  std::shared_ptr<Sync::JoinSyncViewModel> _joinSyncVM;
  std::shared_ptr<Sync::SyncMenuViewModel> _syncMenuVM;
  BreadcrumbItems _breadcrumbBarItems;
  std::vector<Subscription> _subscriptions;
  bool _disposed = false;
};

}  // namespace Korvane::Dashboard
