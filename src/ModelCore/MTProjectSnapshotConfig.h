#pragma once

#include <cstdint>
#include <optional>

namespace ModelCore {

// How the component snapshots a project while it syncs; the application only caches and passes it on.
struct MTProjectSnapshotConfig {
  std::optional<bool> iterativeSnapshotEnabledOverride;
  std::int32_t sqlBackupStepPageCount = 0;
  std::int64_t binaryCopyChunkSizeBytes = 0;
  std::int64_t iterationDurationLimitMs = 0;
  std::int64_t maxResetCount = 0;
  bool collectMetrics = false;
  std::optional<std::int64_t> testSQLBlockingDurationMs;
  std::optional<std::int64_t> testBFSBlockingDurationMs;

  friend bool operator==(const MTProjectSnapshotConfig&, const MTProjectSnapshotConfig&) = default;
};

}  // namespace ModelCore
