#pragma once
// A design's document on disk: the JSON header line of MTProjectVersion, then the XCAF document in
// OpenCASCADE's binary form. The same form serves the "project"/"workspace" file, the single
// "workspace" file of older designs and ".korva" files. Worker thread of the editor controller
// only (OpenCASCADE's document application is not thread safe).

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include <Message_ProgressRange.hxx>
#include <TDocStd_Document.hxx>

namespace ModelCore {

enum class DesignReadStatus {
  Done,
  // No file, or one that cannot be read.
  CannotRead,
  // No header line, or the document after it does not load.
  Damaged,
};

struct DesignReadResult {
  DesignReadStatus status = DesignReadStatus::CannotRead;
  // The header's raw version, once the header was read.
  std::optional<std::int64_t> rawVersion;
  Handle(TDocStd_Document) document;
};

class MTDesignDocument {
public:
  // Whether `head` (a file's first bytes) opens with a design header line.
  static bool HasDesignHeader(std::string_view head);

  // Reads the header, then, when `accept` answers true for its version, the document.
  static DesignReadResult Read(const std::filesystem::path& file, const std::function<bool(std::int64_t)>& accept,
                               const Message_ProgressRange& progress = Message_ProgressRange());

  // Writes `document` under `rawVersion`: into a new file beside `file`, flushed to disk, then
  // renamed over it, so a failed write (a full disk) leaves the earlier document in place.
  static bool Write(const std::filesystem::path& file, const Handle(TDocStd_Document)& document,
                    std::int64_t rawVersion, const Message_ProgressRange& progress = Message_ProgressRange());

  // An XCAF document in OpenCASCADE's own binary or XML form, as the converter writes it for
  // transmit files; no header line.
  static Handle(TDocStd_Document) ReadXcafFile(const std::filesystem::path& file,
                                               const Message_ProgressRange& progress = Message_ProgressRange());

#if KORVANE_INTERNAL_BUILD
  // Every write fails after `bytes` bytes as on a full disk; none: no limit.
  static void SetWriteLimitForTesting(std::optional<std::size_t> bytes);
#endif
};

}  // namespace ModelCore
