/*
 * Numbers the outcomes of a web export in runs that follow the name endings: 1 and 2 UserError, 3
 * to 12 ExportError, 13 to 17 UploadError.
 */
#pragma once

#include <cstdint>

namespace ModelCore {

// Why a web export, or its upload, did not happen.
enum class WebExportPayloadError : std::int32_t {
  // Being zero, this is also what a value-initialized error holds.
  None = 0,
  ProjectEmptyUserError = 1,
  NoBodiesUserError = 2,
  CreateExportError = 3,
  CreateFolderExportError = 4,
  DrawingExportError = 5,
  FailedToWriteFileExportError = 6,
  MissingStorageMetadataExportError = 7,
  OutOfMemoryExportError = 8,
  SomeBodiesExportError = 9,
  UnknownExportError = 10,
  UnsupportedFormatExportError = 11,
  WorkspaceNotOpenExportError = 12,
  CreateUploadError = 13,
  FinalizeUploadError = 14,
  PartUploadError = 15,
  PreconditionUploadError = 16,
  PrefetchUploadError = 17,
};

}  // namespace ModelCore
