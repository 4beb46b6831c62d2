#pragma once
// A design's document on disk: the JSON header line of MTProjectVersion, then the XCAF document in
// OpenCASCADE's binary form. The same form serves the "project"/"workspace" file, the single
// "workspace" file of older designs and ".korva" files. Worker thread of the editor controller
// only (OpenCASCADE's document application is not thread safe).

#include <cstdint>
#include <filesystem>
#include <functional>
#include <istream>
#include <optional>
#include <string>

#include <Message_ProgressRange.hxx>
#include <TDocStd_Document.hxx>

namespace ModelCore {

class MTHelperProcess;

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

  // Reads the header, then, when `accept` answers true for its version, the document, in this
  // process: for documents this build wrote and checks (the tests). A design file from disk is
  // outside input: read it with ReadChecked.
  static DesignReadResult Read(const std::filesystem::path& file, const std::function<bool(std::int64_t)>& accept,
                               const Message_ProgressRange& progress = Message_ProgressRange());

  // As Read, but OpenCASCADE's document readers, which are not hardened against damaged input,
  // read the file in the design reader's process (MTHelperProcess::ReadDesign): a reader that
  // crashes, a document past the bounds of DesignWithinBounds or a helper that cannot start leaves
  // it Damaged, and the file as it was. This process reads back only the reader's checked output.
  static DesignReadResult ReadChecked(MTHelperProcess& helpers, const std::filesystem::path& file,
                                      const std::function<bool(std::int64_t)>& accept,
                                      const Message_ProgressRange& progress = Message_ProgressRange());
  // An XCAF document handed in (no header line), read as ReadChecked reads a design; null when it
  // does not read.
  static Handle(TDocStd_Document) ReadXcafFileChecked(MTHelperProcess& helpers, const std::filesystem::path& file,
                                                      const Message_ProgressRange& progress = Message_ProgressRange());

  // The design reader's work, in its own process: `file` (a design file, or an XCAF document in
  // binary or XML form) into an XCAF document, checked against DesignWithinBounds.
  enum class CheckOutcome { Done, Damaged, PastBounds };
  static CheckOutcome ReadForChecking(const std::filesystem::path& file, Handle(TDocStd_Document)& document);

  // Writes `document` under `rawVersion`: into a new file beside `file`, flushed to disk, then
  // renamed over it, so a failed write (a full disk) leaves the earlier document in place.
  static bool Write(const std::filesystem::path& file, const Handle(TDocStd_Document)& document,
                    std::int64_t rawVersion, const Message_ProgressRange& progress = Message_ProgressRange());

  // An XCAF document in OpenCASCADE's own binary or XML form, as our helpers write it (the
  // converter's transmit files, the design reader's output); no header line.
  static Handle(TDocStd_Document) ReadXcafFile(const std::filesystem::path& file,
                                               const Message_ProgressRange& progress = Message_ProgressRange());

#if KORVANE_INTERNAL_BUILD
  // Every write fails after `bytes` bytes as on a full disk; none: no limit.
  static void SetWriteLimitForTesting(std::optional<std::size_t> bytes);
#endif
};

}  // namespace ModelCore
