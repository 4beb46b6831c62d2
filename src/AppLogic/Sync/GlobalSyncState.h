#pragma once

#include <cstdint>
#include <optional>

#include "Core/DateTimeOffset.h"

namespace Korvane::Sync {

// The application-wide sync state menus, the dashboard and the editor show. Two states are equal
// when their kind and the kind's own data are; the last successful sync date takes no part.
struct GlobalSyncState {
  enum class Kind : std::int32_t {
    Disabled = 0,  // the engine is not running, or the service forbids sync for this account
    Idle = 1,
    Fetching = 2,
    Syncing = 3,
    ServiceUnreachable = 4,  // also: no valid token
    ServiceRequiringAppUpdate = 5,
    ServiceGone = 6,
  };

  Kind StateKind = Kind::Disabled;
  // Syncing only.
  std::optional<std::int32_t> SyncedProjectCount;
  std::optional<std::int32_t> TotalSyncingProjectCount;
  // ServiceUnreachable only.
  std::optional<DateTimeOffset> NextRetryDate;
  std::optional<DateTimeOffset> LastSuccessfulSyncDate;

  bool CanTriggerSync() const { return StateKind == Kind::Idle; }

  static GlobalSyncState Of(Kind kind) {
    GlobalSyncState state;
    state.StateKind = kind;
    return state;
  }
  static GlobalSyncState Syncing(std::optional<std::int32_t> synced, std::optional<std::int32_t> total) {
    GlobalSyncState state = Of(Kind::Syncing);
    state.SyncedProjectCount = synced;
    state.TotalSyncingProjectCount = total;
    return state;
  }
  static GlobalSyncState ServiceUnreachable(std::optional<DateTimeOffset> nextRetryDate) {
    GlobalSyncState state = Of(Kind::ServiceUnreachable);
    state.NextRetryDate = nextRetryDate;
    return state;
  }

  friend bool operator==(const GlobalSyncState& a, const GlobalSyncState& b) {
    if (a.StateKind != b.StateKind) return false;
    if (a.StateKind == Kind::Syncing)
      return a.SyncedProjectCount == b.SyncedProjectCount && a.TotalSyncingProjectCount == b.TotalSyncingProjectCount;
    if (a.StateKind == Kind::ServiceUnreachable) return a.NextRetryDate == b.NextRetryDate;
    return true;
  }
};

}  // namespace Korvane::Sync
