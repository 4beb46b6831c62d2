#pragma once

#include <cstdint>
#include <memory>
#include <optional>

#include "AppLogic/Foundation/BindableBase.h"
#include "AppLogic/Sync/ISyncController.h"
#include "Core/Event.h"
#include "ModelCore/MTProjectID.h"

namespace Korvane::Sync {

// The sync menu. This starting form keeps the design it shows and its events; the menu's
// entries, states and the observation of the design's sync state come with the sync menu itself.
class SyncMenuViewModel : public Foundation::BindableBase {
public:
  enum class Placement : std::int32_t { Dashboard = 0, DashboardSettings = 1, Editor = 2, EditorSettings = 3 };

  SyncMenuViewModel(std::shared_ptr<ISyncController> syncController, std::optional<ModelCore::MTProjectID> projectID,
                    Placement placement)
      : _syncController(std::move(syncController)), _projectID(std::move(projectID)), _placement(placement) {}

  const std::optional<ModelCore::MTProjectID>& ProjectID() const { return _projectID; }
  void SetProjectID(std::optional<ModelCore::MTProjectID> value) { SetProperty(_projectID, std::move(value), "ProjectID"); }
  Placement GetPlacement() const { return _placement; }

  Event<> SyncTriggered;
  Event<> AppUpdateRequested;
  Event<> ConflictResolutionRequested;
  Event<> DownloadRequested;

private:
  std::shared_ptr<ISyncController> _syncController;
  std::optional<ModelCore::MTProjectID> _projectID;
  Placement _placement;
};

}  // namespace Korvane::Sync
