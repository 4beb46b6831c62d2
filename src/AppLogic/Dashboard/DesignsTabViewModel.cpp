/*
 * Keeps the designs tab's card list in line with the current folder and runs the tab's duplicate
 * and delete operations. Storage changes go through Refresh to a throttler, whose step merges the
 * new cards into the list already shown. A change of folder bypasses the throttler and puts a new
 * list in place. Refreshes are held back while the tab is inactive or updates are suppressed, and
 * are caught up afterwards. Long operations hold a shared alive flag, so they can finish after the
 * view model is gone.
 */
#include "AppLogic/Dashboard/DesignsTabViewModel.h"

#include "AppLogic/Analytics/AnalyticsHelper.h"
#include "AppLogic/Dashboard/DashboardCardFactory.h"
#include "AppLogic/Diagnostics/ErrorReporter.h"
#include "AppLogic/Workspace/WorkspaceStorage.h"
#include "ModelCore/Localization.h"

namespace Korvane::Dashboard {

using Workspace::WorkspaceStorage;

DesignsTabViewModel::DesignsTabViewModel()
    : _updateThrottler(std::make_unique<Foundation::Throttler>(kRefreshPeriodMs, [this] { RefreshStep(); })) {
  _subscriptions.push_back(WorkspaceStorage::WorkspaceSetChanged.Subscribe([this] { Refresh(); }));
  _subscriptions.push_back(WorkspaceStorage::CurrentFolderChanged.Subscribe([this] { OnCurrentFolderChanged(); }));
}

// The flag is cleared first, so that an operation resuming later finds it false and leaves this
// object alone.
DesignsTabViewModel::~DesignsTabViewModel() {
  *_alive = false;
  Dispose();
}

// The page's Dispose calls this and the destructor calls it again, so it has to stand repeated
// calls.
void DesignsTabViewModel::Dispose() {
  _subscriptions.clear();
  if (_updateThrottler) _updateThrottler->Dispose();
}

std::string DesignsTabViewModel::Title() const {
  const auto& folder = WorkspaceStorage::CurrentFolder();
  return folder.IsRoot() ? ModelCore::Localization::LocalizedString("Dashboard.Designs.title") : folder.Title();
}

void DesignsTabViewModel::SetFoldersAndProjects(std::shared_ptr<DashboardItems> value) {
  if (value == _foldersAndProjects) return;
  _foldersAndProjects = std::move(value);
  OnPropertyChanged("FoldersAndProjects");
}

// The properties announced here are computed from the count and have no setter of their own.
void DesignsTabViewModel::SetMultiSelectCount(std::int32_t value) {
  if (!SetProperty(_multiSelectCount, value, "MultiSelectCount")) return;
  OnPropertyChanged("CanRename");
  OnPropertyChanged("CanDeleteOrDuplicate");
  OnPropertyChanged("NewFolderWithSelectionText");
  OnPropertyChanged("CanCreateFolderWithSelection");
}

void DesignsTabViewModel::SetIsMultiSelectEnabled(bool value) {
  // Switching the mode either way drops the selection count to zero.
  if (SetProperty(_isMultiSelectEnabled, value, "IsMultiSelectEnabled")) SetMultiSelectCount(0);
}

void DesignsTabViewModel::SetIsDeleting(bool value) {
  if (SetProperty(_isDeleting, value, "IsDeleting")) OnPropertyChanged("IsDeletingOrDuplicating");
}

void DesignsTabViewModel::SetIsDuplicating(bool value) {
  if (SetProperty(_isDuplicating, value, "IsDuplicating")) OnPropertyChanged("IsDeletingOrDuplicating");
}

std::string DesignsTabViewModel::NewFolderWithSelectionText() const {
  return ModelCore::Localization::LocalizedPluralString("Dashboard.Designs.Buttons.newFolderWithItems.Win",
                                                         _multiSelectCount);
}

// Lifting the suppression triggers a refresh, because steps that came due in the meantime returned
// without doing anything.
void DesignsTabViewModel::SetShouldSuppressDesignUpdates(bool value) {
  if (SetProperty(_shouldSuppressDesignUpdates, value, "ShouldSuppressDesignUpdates") && !value)
    _updateThrottler->Trigger();
}

void DesignsTabViewModel::RefreshStep() {
  // Returns before _needsRefresh is cleared, so a refresh still owed is not lost.
  if (_shouldSuppressDesignUpdates) return;
  DashboardItemViewModel::UpdateCollection(*_foldersAndProjects, ViewModelsOf(WorkspaceStorage::CurrentFoldersAndProjects()));
  _needsRefresh = false;
}

// While inactive, any number of changes leave just one mark, which Activate turns into a single
// trigger. The mark starts out true, so the first activation also refreshes.
void DesignsTabViewModel::Refresh() {
  if (!_isActive) {
    _needsRefresh = true;
    return;
  }
  _updateThrottler->Trigger();
}

void DesignsTabViewModel::Activate() {
  if (_isActive) return;
  _isActive = true;
  if (_needsRefresh) _updateThrottler->Trigger();
}

void DesignsTabViewModel::Deactivate() { _isActive = false; }

void DesignsTabViewModel::OnCurrentFolderChanged() {
  OnPropertyChanged("Title");
  // A new list replaces the old one instead of being merged into it, so the view sees one property
  // change rather than many removals and insertions. This runs at once, even when the tab is
  // inactive or updates are suppressed.
  auto cards = std::make_shared<DashboardItems>();
  DashboardItemViewModel::UpdateCollection(*cards, ViewModelsOf(WorkspaceStorage::CurrentFoldersAndProjects()));
  SetFoldersAndProjects(std::move(cards));
}

// A design is handed to the page through ProjectTapped, which decides whether it can open; a
// folder is entered directly through the storage.
void DesignsTabViewModel::HandleDesignTapped(const std::shared_ptr<DashboardItemViewModel>& item) {
  if (auto design = std::dynamic_pointer_cast<DashboardItemProjectViewModel>(item)) {
    Analytics::AnalyticsHelper::TrackDesignOpenTapped(Analytics::DesignOpenTapped::OpenFrom::Designs,
                                                     design->ProjectID());
    ProjectTapped.Raise(design);
  } else if (auto folder = std::dynamic_pointer_cast<DashboardItemFolderViewModel>(item)) {
    WorkspaceStorage::NavigateTo(folder->Folder);
  }
}

void DesignsTabViewModel::OnPlaceholderClicked() { CreateDesign.Raise(Analytics::DesignCreated::Reason::Placeholder); }

Task<void> DesignsTabViewModel::DuplicateWorkspaces(std::vector<ModelCore::MTProjectID> ids) {
  // This copy lives in the coroutine, so it can still be read after the view model is destroyed.
  auto alive = _alive;
  SetIsDuplicating(true);
  std::exception_ptr failure;
  try {
    co_await WorkspaceStorage::DuplicateWorkspaces(std::move(ids));
  } catch (...) {
    // The exception is kept so that success and failure share the steps below, with the busy flag
    // cleared before the failure is announced.
    failure = std::current_exception();
  }
  // Must come before any member is used, since the view model may have been destroyed during the
  // wait.
  if (!*alive) co_return;
  SetIsDuplicating(false);
  if (failure) {
    Diagnostics::ErrorReporter::CaptureException(failure);
    OperationFailed.Raise();
  }
}

Task<void> DesignsTabViewModel::DeleteDashboardItems(std::vector<std::shared_ptr<DashboardItemViewModel>> items) {
  auto alive = _alive;
  std::vector<ModelCore::MTProjectID> designs;
  std::vector<Workspace::FolderPath> folders;
  // The storage deletes designs and folders by separate calls, so the mixed selection is split by
  // card type first.
  for (const auto& item : items) {
    if (auto design = std::dynamic_pointer_cast<DashboardItemProjectViewModel>(item))
      designs.push_back(design->ProjectID());
    else if (auto folder = std::dynamic_pointer_cast<DashboardItemFolderViewModel>(item))
      folders.push_back(folder->Folder);
  }
  SetIsDeleting(true);
  std::exception_ptr failure;
  try {
    // Designs go first; if that throws, the folders are not attempted.
    co_await WorkspaceStorage::DeleteWorkspaces(std::move(designs));
    co_await WorkspaceStorage::DeleteFolders(std::move(folders));
  } catch (...) {
    failure = std::current_exception();
  }
  // As in DuplicateWorkspaces, no member may be touched after the waits until this check has
  // passed.
  if (!*alive) co_return;
  SetIsDeleting(false);
  if (failure) {
    Diagnostics::ErrorReporter::CaptureException(failure);
    OperationFailed.Raise();
  }
}

}  // namespace Korvane::Dashboard
