/*
 * Backs the sync page of the admin menu with the stored preferences and the snapshot
 * configuration. The constructor loads two switches and then builds one section per snapshot
 * setting, each item holding a function that writes its value into a copy of a configuration.
 * Choosing another item applies that function to the configuration current at that moment and
 * hands the result to KernelPreferences. The storage reset and the update demand are coroutines
 * that treat the page's lifetime differently: the first keeps it alive, the second does not need
 * it.
 */
#include "AppLogic/AdminMenu/SyncAdminPageViewModel.h"

#include <optional>

#include "AppLogic/Preferences/KernelPreferences.h"
#include "AppLogic/Preferences/UserPreferences.h"
#include "AppLogic/Sync/SyncController.h"
#include "AppLogic/Workspace/WorkspaceStorage.h"
#include "Core/Async.h"

namespace Korvane::AdminMenu {

using ModelCore::MTProjectSnapshotConfig;
using Preferences::KernelPreferences;
using Preferences::UserPreferences;

namespace {

// Without this overload a bool would go to the template below, and std::to_string would give "1"
// or "0".
std::string TextOf(bool value) { return value ? "True" : "False"; }
template <typename T>
std::string TextOf(T value) {
  return std::to_string(value);
}
// Preferred over the plain template for an optional because it is more specialised. The two forms
// above must stay declared before it, as argument-dependent lookup finds nothing for bool or
// std::int64_t.
template <typename T>
std::string TextOf(const std::optional<T>& value) {
  return value ? TextOf(*value) : std::string();
}

// One section: an item per offered value, labelled by its text form, " (default)" on the value
// of the component's default, selected where it is the current value.
template <typename T>
std::shared_ptr<SnapshotConfigAdminPageViewModel> MakeSection(const std::string& name, const T& defaultValue,
                                                              const T& currentValue, const std::vector<T>& values,
                                                              std::function<void(MTProjectSnapshotConfig&, T)> setter) {
  std::vector<std::shared_ptr<SnapshotConfigItemViewModel>> items;
  std::shared_ptr<SnapshotConfigItemViewModel> selected;
  for (const T& value : values) {
    std::string label = TextOf(value);
    if (value == defaultValue) label += " (default)";
    // The item outlives this call, so the lambda holds its own copies of the setter and the value.
    // It changes a copy of the configuration it is given; the item for page count 16 changes only
    // that field.
    auto item = std::make_shared<SnapshotConfigItemViewModel>(label, [setter, value](const MTProjectSnapshotConfig& config) {
      auto changed = config;
      setter(changed, value);
      return changed;
    });
    // Taken before the move below empties item. With current value 1024 among 1, 16, 1024, 5120
    // and 10240, the third item is selected.
    if (value == currentValue) selected = item;
    items.push_back(std::move(item));
  }
  auto section = std::make_shared<SnapshotConfigAdminPageViewModel>(SyncAdminPageViewModel::kSectionTitlePrefix + name,
                                                                    std::move(items));
  // The section has no selection yet, so this first call records the item and writes no
  // configuration.
  section->SetSelectedValue(selected);
  return section;
}

}  // namespace

void SnapshotConfigAdminPageViewModel::SetSelectedValue(std::shared_ptr<SnapshotConfigItemViewModel> item) {
  if (!item) return;
  // Only a change from one item to another is written. The configuration is read again here, so
  // the new value is applied to the settings in force now and not to those from when the page was
  // built.
  if (_selected && _selected != item)
    if (auto current = KernelPreferences::GetSnapshotConfig())
      KernelPreferences::SetProjectSnapshotConfig(item->ApplyChanges(*current));
  _selected = std::move(item);
}

SyncAdminPageViewModel::SyncAdminPageViewModel(AdminMenuHost host)
    : _forceOptOutAlert(UserPreferences::ForceSyncOptOutAlert()),
      _isProjectFoldersEnabledOnNextAppLaunch(UserPreferences::IsProjectFoldersEnabledOnNextAppLaunch()),
      _host(std::move(host)) {
  AddSections();
}

void SyncAdminPageViewModel::AddSections() {
  const auto current = KernelPreferences::GetSnapshotConfig();
  const auto defaults = KernelPreferences::GetDefaultSnapshotConfig();
  // Each section needs the current value to select and the default to mark, so without either
  // configuration the page has no snapshot sections.
  if (!current || !defaults) return;
  using C = MTProjectSnapshotConfig;
  using OptionalBool = std::optional<bool>;
  using OptionalMs = std::optional<std::int64_t>;
  // In milliseconds, with std::nullopt as the choice of no duration. Both blocking settings below
  // offer this list, up to 200000, which is 200 s.
  const std::vector<OptionalMs> blocking{std::nullopt, 100, 500, 1000, 10000, 200000};
  auto& sections = _snapshotConfigVMs;
  sections.push_back(MakeSection<OptionalBool>(
      "iterativeSnapshotEnabled", defaults->iterativeSnapshotEnabledOverride, current->iterativeSnapshotEnabledOverride,
      {std::nullopt, false, true}, [](C& c, OptionalBool v) { c.iterativeSnapshotEnabledOverride = v; }));
  sections.push_back(MakeSection<std::int32_t>("sqlBackupStepPageCount", defaults->sqlBackupStepPageCount,
                                               current->sqlBackupStepPageCount, {1, 16, 1024, 5120, 10240},
                                               [](C& c, std::int32_t v) { c.sqlBackupStepPageCount = v; }));
  // The larger chunk sizes are whole mebibytes: 1048576 is 1 MiB, 5242880 is 5 MiB and 10485760 is
  // 10 MiB.
  sections.push_back(MakeSection<std::int64_t>("binaryCopyChunkSizeBytes", defaults->binaryCopyChunkSizeBytes,
                                               current->binaryCopyChunkSizeBytes, {1024, 4096, 1048576, 5242880, 10485760},
                                               [](C& c, std::int64_t v) { c.binaryCopyChunkSizeBytes = v; }));
  sections.push_back(MakeSection<std::int64_t>("iterationDurationLimitMs", defaults->iterationDurationLimitMs,
                                               current->iterationDurationLimitMs, {1, 100, 200, 300, 400, 500, 1000},
                                               [](C& c, std::int64_t v) { c.iterationDurationLimitMs = v; }));
  sections.push_back(MakeSection<bool>("collectMetrics", defaults->collectMetrics, current->collectMetrics, {false, true},
                                       [](C& c, bool v) { c.collectMetrics = v; }));
  sections.push_back(MakeSection<OptionalMs>("testSQLBlockingDurationMs", defaults->testSQLBlockingDurationMs,
                                             current->testSQLBlockingDurationMs, blocking,
                                             [](C& c, OptionalMs v) { c.testSQLBlockingDurationMs = v; }));
  sections.push_back(MakeSection<OptionalMs>("testBFSBlockingDurationMs", defaults->testBFSBlockingDurationMs,
                                             current->testBFSBlockingDurationMs, blocking,
                                             [](C& c, OptionalMs v) { c.testBFSBlockingDurationMs = v; }));
}

NullableBoolState SyncAdminPageViewModel::IsSyncVisible() const { return ToNullableBoolState(UserPreferences::IsSyncVisible()); }

void SyncAdminPageViewModel::SetIsSyncVisible(NullableBoolState value) {
  const auto next = ToOptionalBool(value);
  // The page keeps no copy of this preference, so the comparison is with the stored value and the
  // notification is raised by hand. It comes after the write, so that a listener reading
  // IsSyncVisible gets the new value.
  if (next == UserPreferences::IsSyncVisible()) return;
  UserPreferences::SetIsSyncVisible(next);
  OnPropertyChanged("IsSyncVisible");
}

void SyncAdminPageViewModel::SetForceOptOutAlert(bool value) {
  // The page's copy was read at construction; the preference is written only when SetProperty
  // reports a change of that copy.
  if (SetProperty(_forceOptOutAlert, value, "ForceOptOutAlert")) UserPreferences::SetForceSyncOptOutAlert(value);
}

void SyncAdminPageViewModel::SetIsProjectFoldersEnabledOnNextAppLaunch(bool value) {
  if (SetProperty(_isProjectFoldersEnabledOnNextAppLaunch, value, "IsProjectFoldersEnabledOnNextAppLaunch"))
    UserPreferences::SetIsProjectFoldersEnabledOnNextAppLaunch(value);
}

Task<bool> SyncAdminPageViewModel::ResetStorageButtonClicked() {
  // Keeps the page and its _host alive while the coroutine is suspended. The page must be owned by
  // a std::shared_ptr, otherwise shared_from_this throws std::bad_weak_ptr.
  auto self = shared_from_this();
  const bool confirmed = co_await _host.Ask("AdminMenu.Sync.resetStorage.confirm.title",
                                            "AdminMenu.Sync.resetStorage.confirm.message",
                                            "AdminMenu.Sync.resetStorage.confirm.action");
  if (!confirmed) co_return false;
  // Awaited before true is returned, so the caller gets its answer only after the request has
  // completed.
  co_await Workspace::WorkspaceStorage::RequestStorageResetOnNextAppLaunch();
  co_return true;
}

FireAndForget SyncAdminPageViewModel::TriggerAppUpdateRequiredButtonClicked() {
  // Holds nothing of the page: the event comes also when the menu has closed meanwhile.
  co_await Delay(kAppUpdateRequiredDelayMs);
  // Looked up after the delay, so the controller that exists then is used; without one nothing is
  // raised.
  if (auto controller = Sync::SyncController::Instance()) controller->AppUpdateRequired.Raise();
}

}  // namespace Korvane::AdminMenu
