#pragma once

#include <cstdint>

namespace ModelCore {

// The component's failure numbers; the converter's exit codes are these numbers.
enum class MTKernelErrorCode : std::int32_t {
  NoError = 0,
  UnknownProblem = 32,
  ExportFailedToWriteFile = 205,
  Import_IOError = 322,
  Import_UnsupportedFormat = 323,
  Import_ContainsNoValidData = 324,
  Import_UnknownProblem = 325,
  Import_FormatTooOld = 326,
  Import_FormatTooRecent = 327,
};

}  // namespace ModelCore
