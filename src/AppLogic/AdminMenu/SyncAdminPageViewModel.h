#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "AppLogic/AdminMenu/AdminMenuHost.h"
#include "AppLogic/AdminMenu/NullableBoolState.h"
#include "AppLogic/Foundation/BindableBase.h"
#include "Core/Task.h"
#include "ModelCore/MTProjectSnapshotConfig.h"

namespace Korvane::AdminMenu {

// One offered value of a snapshot setting.
class SnapshotConfigItemViewModel : public Foundation::BindableBase {
public:
  using Apply = std::function<ModelCore::MTProjectSnapshotConfig(const ModelCore::MTProjectSnapshotConfig&)>;
  SnapshotConfigItemViewModel(std::string label, Apply applyChanges)
      : _label(std::move(label)), _applyChanges(std::move(applyChanges)) {}
  const std::string& Label() const { return _label; }
  // A copy of `config` in which this setting carries this item's value.
  ModelCore::MTProjectSnapshotConfig ApplyChanges(const ModelCore::MTProjectSnapshotConfig& config) const {
    return _applyChanges(config);
  }

private:
  std::string _label;
  Apply _applyChanges;
};

// One snapshot setting: its offered values and the chosen one. A choice that replaces another is
// handed to the model editor at once; the first only records the selection.
class SnapshotConfigAdminPageViewModel : public Foundation::BindableBase {
public:
  SnapshotConfigAdminPageViewModel(std::string title, std::vector<std::shared_ptr<SnapshotConfigItemViewModel>> allValues)
      : _title(std::move(title)), _allValues(std::move(allValues)) {}
  const std::string& Title() const { return _title; }
  const std::vector<std::shared_ptr<SnapshotConfigItemViewModel>>& AllValues() const { return _allValues; }
  const std::shared_ptr<SnapshotConfigItemViewModel>& SelectedValue() const { return _selected; }
  void SetSelectedValue(std::shared_ptr<SnapshotConfigItemViewModel> item);

private:
  std::string _title;
  std::vector<std::shared_ptr<SnapshotConfigItemViewModel>> _allValues;
  std::shared_ptr<SnapshotConfigItemViewModel> _selected;
};

// The sync page: sync overrides the sync controller reads, the storage reset at the next start,
// the simulated update demand, the project-folders switch and the snapshot tuning.
class SyncAdminPageViewModel : public Foundation::BindableBase, public std::enable_shared_from_this<SyncAdminPageViewModel> {
public:
  static constexpr std::int64_t kAppUpdateRequiredDelayMs = 10000;
  static constexpr const char* kSectionTitlePrefix = "Iterative snapshotting - ";

  explicit SyncAdminPageViewModel(AdminMenuHost host = {});

  const std::vector<std::shared_ptr<SnapshotConfigAdminPageViewModel>>& SnapshotConfigVMs() const { return _snapshotConfigVMs; }
  std::vector<NullableBoolState> NullableBoolStates() const {
    return {NullableBoolState::Null, NullableBoolState::No, NullableBoolState::Yes};
  }
  NullableBoolState IsSyncVisible() const;
  void SetIsSyncVisible(NullableBoolState value);
  bool ForceOptOutAlert() const { return _forceOptOutAlert; }
  void SetForceOptOutAlert(bool value);
  bool IsProjectFoldersEnabledOnNextAppLaunch() const { return _isProjectFoldersEnabledOnNextAppLaunch; }
  void SetIsProjectFoldersEnabledOnNextAppLaunch(bool value);

  // Asks first; confirmed, marks the local design storage for a reset at the next start.
  // Completes with whether it marked.
  Task<bool> ResetStorageButtonClicked();
  // After 10 s, as if the sync service demanded a newer application.
  FireAndForget TriggerAppUpdateRequiredButtonClicked();

private:
  void AddSections();

  bool _forceOptOutAlert;
  bool _isProjectFoldersEnabledOnNextAppLaunch;
  std::vector<std::shared_ptr<SnapshotConfigAdminPageViewModel>> _snapshotConfigVMs;
  AdminMenuHost _host;
};

}  // namespace Korvane::AdminMenu
