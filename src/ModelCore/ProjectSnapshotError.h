#pragma once

#include <cstdint>

namespace ModelCore {

// Why a design snapshot for sync could not be made.
enum class ProjectSnapshotError : std::int32_t {
  None = 0,
  NotOpenInStorage = 1,
  MissingMetaDataInStorage = 2,
  NotOpenInKernel = 3,
  IllegalState = 4,
  IOError = 5,
  Cancelled = 6,
  Deallocated = 7,
  OverlappingRequests = 8,
  TooManyResets = 9,
};

}  // namespace ModelCore
