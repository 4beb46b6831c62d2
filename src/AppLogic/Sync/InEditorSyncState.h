#pragma once

#include <optional>

#include "Core/DateTimeOffset.h"
#include "ModelCore/MTSync.h"

namespace Korvane::Sync {

// The sync state of the design open in the editor.
struct InEditorSyncState {
  ModelCore::SyncUIState UIState = ModelCore::SyncUIState::Synced;
  bool HasLocalChange = false;
  std::optional<DateTimeOffset> LastSuccessfulSyncDate;
  std::optional<float> Progress;
};

}  // namespace Korvane::Sync
