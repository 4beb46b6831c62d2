#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "AppLogic/Foundation/BindableBase.h"
#include "AppLogic/Sync/ISyncAccount.h"
#include "Core/Event.h"
#include "Core/Task.h"
#include "ModelCore/MTProjectStorage.h"
#include "ModelCore/MTProjectVersion.h"
#include "ModelCore/MTSync.h"
#include "ModelCore/ProgressIndicatorState.h"

namespace Korvane::Sync {

// Downloads one design from the cloud now and reports how it ended. Talks to the engine itself,
// not through the sync controller. UI thread only.
class SyncDownloadPageViewModel : public Foundation::BindableBase,
                                  public std::enable_shared_from_this<SyncDownloadPageViewModel> {
public:
  enum class Result : std::int32_t { Cancel = 0, Success = 1, Incompatible = 2, Conflict = 3 };

  // `openDesign` closes the design open in the editor first; `projectMode` decides which
  // downloaded designs this application can open.
  SyncDownloadPageViewModel(std::shared_ptr<ModelCore::IMTProjectStorage> storage,
                            std::shared_ptr<ModelCore::IMTSync> sync, std::shared_ptr<ISyncOpenDesign> openDesign,
                            ModelCore::ProjectMode projectMode);
  ~SyncDownloadPageViewModel() override;

  // Prepares and starts the download; false when the design cannot be downloaded here. Made with
  // make_shared: it may outlive its awaiter.
  Task<bool> Init(ModelCore::MTProjectID projectID);
  // (Re)starts the download from a clean display.
  void Restart();
  // Stops listening to the engine.
  void Deinit();

  const std::string& Title() const { return _title; }
  const std::string& Description() const { return _description; }
  const ModelCore::ProgressIndicatorState& ProgressState() const { return _progressState; }
  bool IsTryAgainButtonVisible() const { return _isTryAgainButtonVisible; }

  Event<ModelCore::MTProjectID, Result> DownloadFinished;

private:
  void OnProjectStatusChanged(const ModelCore::MTProjectID& id, ModelCore::SyncUIState state,
                              std::optional<float> progress);

  std::shared_ptr<ModelCore::IMTProjectStorage> _storage;
  std::shared_ptr<ModelCore::IMTSync> _sync;
  std::shared_ptr<ISyncOpenDesign> _openDesign;
  ModelCore::ProjectMode _projectMode;
  std::optional<ModelCore::MTProjectID> _projectID;
  std::string _projectTitle;
  std::string _title;
  std::string _description;
  ModelCore::ProgressIndicatorState _progressState;
  bool _isTryAgainButtonVisible = false;
  Subscription _statusChanged;
};

}  // namespace Korvane::Sync
