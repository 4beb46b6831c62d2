#pragma once

#include <memory>

#include "ModelCore/IMTProjectSnapshot.h"
#include "ModelCore/ProjectSnapshotError.h"

namespace Korvane::Sync {

// What the editor answers the sync engine's snapshot request: a Success or a Failure.
class ProjectSnapshotResult {
public:
  class Success;
  class Failure;
  virtual ~ProjectSnapshotResult() = default;
};

class ProjectSnapshotResult::Success : public ProjectSnapshotResult {
public:
  explicit Success(std::shared_ptr<ModelCore::IMTProjectSnapshot> snapshot) : Snapshot(std::move(snapshot)) {}
  std::shared_ptr<ModelCore::IMTProjectSnapshot> Snapshot;
};

class ProjectSnapshotResult::Failure : public ProjectSnapshotResult {
public:
  explicit Failure(ModelCore::ProjectSnapshotError error) : Error(error) {}
  ModelCore::ProjectSnapshotError Error;
};

}  // namespace Korvane::Sync
