/*
 * Fills the recents tab with what's-new items and the first designs of the storage's order. A
 * storage change goes through Refresh: while the tab is hidden it only sets a flag, and while
 * shown it triggers the throttler, which runs Update. Activate makes up for changes missed while
 * hidden. Content store changes skip this path and rebuild the what's-new list at once.
 */
#include "AppLogic/Dashboard/RecentsTabViewModel.h"

#include "AppLogic/Dashboard/DashboardCardFactory.h"
#include "AppLogic/Analytics/AnalyticsHelper.h"
#include "AppLogic/Analytics/AppEvents.h"
#include "AppLogic/Workspace/WorkspaceStorage.h"

namespace Korvane::Dashboard {

using Workspace::WorkspaceStorage;

RecentsTabViewModel::RecentsTabViewModel() {
  PopulateWhatsNewItems();
  _subscriptions.push_back(WorkspaceStorage::WorkspaceSetChanged.Subscribe([this] { Refresh(); }));
  // HasRecentProjects follows the list itself, so it stays right whichever code changes the list.
  _subscriptions.push_back(_recentProjects->VectorChanged.Subscribe(
      [this](auto&, const auto&) { SetHasRecentProjects(_recentProjects->Count() > 0); }));
  _subscriptions.push_back(DashboardContentStore::ContentStoreChanged().Subscribe([this] { PopulateWhatsNewItems(); }));
  // Can be created after the subscriptions, because Refresh does not touch the throttler until
  // Activate has run.
  _updateThrottler = std::make_unique<Foundation::Throttler>(kRefreshPeriodMs, [this] { Update(); });
}

RecentsTabViewModel::~RecentsTabViewModel() { Dispose(); }

// The destructor calls this again after an explicit Dispose, so each step must bear repeating.
void RecentsTabViewModel::Dispose() {
  _subscriptions.clear();
  if (_updateThrottler) _updateThrottler->Dispose();
}

void RecentsTabViewModel::Update() {
  // Leaves _needsRefresh as it is; lifting the suppression triggers a new update.
  if (_shouldSuppressDesignUpdates) return;
  auto ordered = WorkspaceStorage::OrderedProjects();
  // Keeps the front of the order: of 20 designs the first 15 are shown, and with 4 nothing is cut.
  if (ordered.size() > kMaxRecentProjects) ordered.resize(kMaxRecentProjects);
  DashboardItemViewModel::UpdateCollection(*_recentProjects, ViewModelsOf(ordered));
  _needsRefresh = false;
}

void RecentsTabViewModel::Refresh() {
  if (!_isActive) {
    _needsRefresh = true;
    return;
  }
  _updateThrottler->Trigger();
}

void RecentsTabViewModel::Activate() {
  if (_isActive) return;
  _isActive = true;
  if (_needsRefresh) _updateThrottler->Trigger();
}

void RecentsTabViewModel::Deactivate() { _isActive = false; }

void RecentsTabViewModel::SetShouldSuppressDesignUpdates(bool value) {
  // One trigger on the change from true to false replaces the updates skipped meanwhile.
  if (SetProperty(_shouldSuppressDesignUpdates, value, "ShouldSuppressDesignUpdates") && !value)
    _updateThrottler->Trigger();
}

void RecentsTabViewModel::SetShouldShowProgressiveProfilingSurveyBanner(bool value) {
  if (!SetProperty(_shouldShowProgressiveProfilingSurveyBanner, value, "ShouldShowProgressiveProfilingSurveyBanner") ||
      !value)
    return;
  using Analytics::OnlineSurveyPromptDisplayed;
  Analytics::AnalyticsHelper::TrackEvent(OnlineSurveyPromptDisplayed(
      OnlineSurveyPromptDisplayed::Placement::Dashboard, OnlineSurveyPromptDisplayed::SurveyType::ProgressiveProfiling));
}

void RecentsTabViewModel::HandleDashboardItemTapped(const std::shared_ptr<DashboardItemViewModel>& item) {
  // A null item or another kind of card gives null here and is ignored.
  auto design = std::dynamic_pointer_cast<DashboardItemProjectViewModel>(item);
  if (!design) return;
  Analytics::AnalyticsHelper::TrackDesignOpenTapped(Analytics::DesignOpenTapped::OpenFrom::DiscoverRecentActivity,
                                                   design->ProjectID());
  ProjectTapped.Raise(design);
}

void RecentsTabViewModel::HandleDashboardContentItemTapped(const DashboardContentItemPtr& item) {
  if (item) DashboardItemTapped.Raise(item);
}

void RecentsTabViewModel::PopulateWhatsNewItems() {
  _whatsNewItems->Clear();
  for (auto& item : DashboardContentStore::RecentsItems()) _whatsNewItems->Append(std::move(item));
}

void RecentsTabViewModel::OnPlaceholderClicked() { CreateDesign.Raise(Analytics::DesignCreated::Reason::Placeholder); }

Task<void> RecentsTabViewModel::DeleteWorkspaces(std::vector<ModelCore::MTProjectID> ids) {
  co_await WorkspaceStorage::DeleteWorkspaces(std::move(ids));
}

}  // namespace Korvane::Dashboard
