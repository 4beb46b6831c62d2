/*
 * Declares the state and the events of the recents tab. Views read the two lists and the flags,
 * and pass taps to the handlers, which raise the events for whoever opens or creates designs.
 * Activate and Deactivate must follow the tab's visibility, since they decide whether a storage
 * change updates the list or is only remembered.
 */
#pragma once

#include <memory>
#include <vector>

#include "AppLogic/Analytics/DesignEvents.h"
#include "AppLogic/Dashboard/DashboardContentStore.h"
#include "AppLogic/Dashboard/DashboardItemProjectViewModel.h"
#include "AppLogic/Foundation/BindableBase.h"
#include "AppLogic/Foundation/Throttler.h"
#include "AppLogic/UI.Controls/ObservableVector.h"
#include "Core/Event.h"
#include "Core/Task.h"
#include "ModelCore/MTProjectID.h"

namespace Korvane::Dashboard {

using RecentDesigns = UI::Controls::ObservableVector<std::shared_ptr<DashboardItemProjectViewModel>>;
using WhatsNewList = UI::Controls::ObservableVector<DashboardContentItemPtr>;

// The recents tab: the what's-new learn items, the newest designs, kept in step with the design
// storage (throttled, only while shown), and the survey banner. UI thread only.
class RecentsTabViewModel : public Foundation::BindableBase {
public:
  // Upper limit of RecentProjects; Update drops the designs beyond it.
  static constexpr std::size_t kMaxRecentProjects = 15;
  // Throttling period in milliseconds for Update.
  static constexpr int kRefreshPeriodMs = 1000;

  RecentsTabViewModel();
  ~RecentsTabViewModel() override;

  WhatsNewList& WhatsNewItems() { return *_whatsNewItems; }
  // The same object as WhatsNewItems; the list is cleared and refilled, so a held pointer stays
  // current.
  const std::shared_ptr<WhatsNewList>& WhatsNewItemsList() const { return _whatsNewItems; }
  RecentDesigns& RecentProjects() { return *_recentProjects; }
  const std::shared_ptr<RecentDesigns>& RecentProjectsList() const { return _recentProjects; }
  bool HasRecentProjects() const { return _hasRecentProjects; }
  bool ShouldSuppressDesignUpdates() const { return _shouldSuppressDesignUpdates; }
  // While true, Update leaves the list alone; going back to false triggers an update.
  void SetShouldSuppressDesignUpdates(bool value);
  bool ShouldShowProgressiveProfilingSurveyBanner() const { return _shouldShowProgressiveProfilingSurveyBanner; }
  // A rise records that the invitation was shown.
  void SetShouldShowProgressiveProfilingSurveyBanner(bool value);

  void Activate();
  // Only clears the flag: an update already triggered may still run afterwards.
  void Deactivate();
  void Refresh();
  void HandleDashboardItemTapped(const std::shared_ptr<DashboardItemViewModel>& item);
  void HandleDashboardContentItemTapped(const DashboardContentItemPtr& item);
  // The what's-new items, rebuilt from the content store in catalogue order.
  void PopulateWhatsNewItems();
  void OnPlaceholderClicked();
  // Does not touch RecentProjects itself; this class changes that list only in Update.
  Task<void> DeleteWorkspaces(std::vector<ModelCore::MTProjectID> ids);
  void Dispose();

  Event<std::shared_ptr<DashboardItemProjectViewModel>> ProjectTapped;
  Event<DashboardContentItemPtr> DashboardItemTapped;
  Event<Analytics::DesignCreated::Reason> CreateDesign;

private:
  void Update();
  void SetHasRecentProjects(bool value) { SetProperty(_hasRecentProjects, value, "HasRecentProjects"); }

  // Starts true, so the first Activate loads the list even if the storage has not changed.
  bool _needsRefresh = true;
  bool _isActive = false;
  bool _hasRecentProjects = false;
  bool _shouldSuppressDesignUpdates = false;
  bool _shouldShowProgressiveProfilingSurveyBanner = false;
  std::shared_ptr<WhatsNewList> _whatsNewItems = std::make_shared<WhatsNewList>();
  std::shared_ptr<RecentDesigns> _recentProjects = std::make_shared<RecentDesigns>();
  // Calls back into this object, so Dispose stops it before the members go.
  std::unique_ptr<Foundation::Throttler> _updateThrottler;
  std::vector<Subscription> _subscriptions;
};

}  // namespace Korvane::Dashboard
