#pragma once
// The open design written as a file of another program's format, or as a design file of our own.
// Worker thread of the editor controller only: OpenCASCADE's writer settings are process-wide.

#include <cstdint>
#include <filesystem>
#include <string>

#include <TDocStd_Document.hxx>

#include "ModelCore/MTExportOptions.h"

namespace ModelCore {

struct MTExportResult {
  // The written file; empty when nothing was written.
  std::filesystem::path file;
  // Triangles written, for the mesh formats.
  std::uint64_t meshFacetCount = 0;
  // Already localized; empty when the file was written.
  std::string errorMessage;
};

class MTExportWriter {
public:
  // `name` as one path component: separators and characters other systems refuse become "_",
  // and a name that is empty or only dots becomes "Export".
  static std::string SafeFileName(const std::string& name);

  // Writes `document` into a fresh folder made inside `directory`, named after the options'
  // FileName. The file appears under its name only once complete; on failure the fresh folder is
  // gone again and the result holds the message. The document itself is left as it was.
  static MTExportResult Write(const Handle(TDocStd_Document)& document, std::int64_t rawVersion,
                              const std::filesystem::path& directory, const MTExportOptions& options);
};

}  // namespace ModelCore
