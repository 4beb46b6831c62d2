#pragma once

namespace Korva {

// Shares its numbers with the modelling component's error codes; the converter uses these.
enum class KernelErrorCode : int {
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

}  // namespace Korva
