#pragma once

#include <cstdint>
#include <memory>
#include <optional>

#include "Core/Event.h"
#include "ModelCore/MTProjectID.h"

namespace ModelCore {

// The sync engine's view of one design.
enum class SyncUIState : std::int32_t {
  Conflict = 0,
  BeingDeleted = 1,
  LocalChange = 2,
  Uploading = 3,
  RemoteChange = 4,
  Downloading = 5,
  Synced = 6,
  UploadError = 7,
  DownloadError = 8,
};

// The component's sync engine as the application drives it; later work adds the rest of it.
class IMTSync {
public:
  virtual ~IMTSync() = default;
  virtual void SetReachable(bool isReachable) = 0;
  // Drops a view-link share of the design that failed to publish.
  virtual void TryRemoveFailedShareForProject(const MTProjectID& id) = 0;

  // A design's sync status: its state, the transfer progress (a fraction of 1) and whether the
  // engine holds the design.
  Korvane::Event<MTProjectID, SyncUIState, std::optional<float>, bool> ProjectStatusChanged;
};

class MTSync {
public:
  // This component has no sync engine: always empty, so the application uses its own inert one.
  static std::shared_ptr<IMTSync> Instance();
};

}  // namespace ModelCore
