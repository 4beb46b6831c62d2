#pragma once

#include <cstdint>

namespace Korvane::Foundation {

// How opening, creating or importing a design ended.
enum class ImportResult : std::int32_t {
  Cancel = 0,
  Fail = 1,
  Success = 2,
};

// Why opening or importing failed; the editor page picks its message by it.
enum class FileImportFailureReason : std::int32_t {
  CreateFailure = 0,
  CorruptDesign = 1,
  ImageImportFailure = 2,
  DrawingImportFailure = 3,
  ModelImportFailure = 4,
  DesignNewerThanSupported = 5,
  DesignOlderThanSupported = 6,
  UnsupportedBetaDesign = 7,
};

}  // namespace Korvane::Foundation
