#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "AppLogic/Analytics/DesignEvents.h"
#include "AppLogic/Dashboard/DashboardItemFolderViewModel.h"
#include "AppLogic/Dashboard/DashboardItemProjectViewModel.h"
#include "AppLogic/Foundation/BindableBase.h"
#include "AppLogic/Foundation/Throttler.h"
#include "AppLogic/UI.Controls/ObservableVector.h"
#include "Core/Event.h"
#include "Core/Task.h"
#include "ModelCore/MTProjectID.h"

namespace Korvane::Dashboard {

using DashboardItems = UI::Controls::ObservableVector<std::shared_ptr<DashboardItemViewModel>>;

// The designs tab: the current folder's folders, then its designs, kept in step with the design
// storage (throttled, only while shown), the tab's title and its selection state. UI thread only.
class DesignsTabViewModel : public Foundation::BindableBase {
public:
  static constexpr int kRefreshPeriodMs = 1000;

  DesignsTabViewModel();
  ~DesignsTabViewModel() override;

  std::string Title() const;
  const std::shared_ptr<DashboardItems>& FoldersAndProjects() const { return _foldersAndProjects; }
  void SetFoldersAndProjects(std::shared_ptr<DashboardItems> value);

  std::int32_t MultiSelectCount() const { return _multiSelectCount; }
  void SetMultiSelectCount(std::int32_t value);
  bool IsMultiSelectEnabled() const { return _isMultiSelectEnabled; }
  void SetIsMultiSelectEnabled(bool value);
  bool IsDeleting() const { return _isDeleting; }
  void SetIsDeleting(bool value);
  bool IsDuplicating() const { return _isDuplicating; }
  void SetIsDuplicating(bool value);
  bool IsDeletingOrDuplicating() const { return _isDeleting || _isDuplicating; }
  bool CanDeleteOrDuplicate() const { return _multiSelectCount > 0; }
  bool CanCreateFolderWithSelection() const { return _multiSelectCount > 0; }
  bool CanRename() const { return _multiSelectCount == 1; }
  std::string NewFolderWithSelectionText() const;
  bool ShouldSuppressDesignUpdates() const { return _shouldSuppressDesignUpdates; }
  void SetShouldSuppressDesignUpdates(bool value);

  void Activate();
  void Deactivate();
  void Refresh();
  void OnCurrentFolderChanged();
  void HandleDesignTapped(const std::shared_ptr<DashboardItemViewModel>& item);
  void OnPlaceholderClicked();
  // The busy flag always clears; a failure is reported and announced through OperationFailed.
  Task<void> DuplicateWorkspaces(std::vector<ModelCore::MTProjectID> ids);
  Task<void> DeleteDashboardItems(std::vector<std::shared_ptr<DashboardItemViewModel>> items);
  void Dispose();

  Event<std::shared_ptr<DashboardItemProjectViewModel>> ProjectTapped;
  Event<Analytics::DesignCreated::Reason> CreateDesign;
  // A duplicate or delete failed; the view tells the user.
  Event<> OperationFailed;

private:
  void RefreshStep();

  std::int32_t _multiSelectCount = 0;
  bool _isMultiSelectEnabled = false;
  bool _isDeleting = false;
  bool _isDuplicating = false;
  bool _needsRefresh = true;
  bool _isActive = false;
  bool _shouldSuppressDesignUpdates = false;
  std::unique_ptr<Foundation::Throttler> _updateThrottler;
  std::shared_ptr<DashboardItems> _foldersAndProjects = std::make_shared<DashboardItems>();
  std::vector<Subscription> _subscriptions;
  // Guards the continuations of operations still running when the view model goes.
  std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
};

}  // namespace Korvane::Dashboard
