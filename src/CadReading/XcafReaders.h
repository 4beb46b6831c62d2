#pragma once
// STEP and IGES files into XCAF documents, behind the input bounds of InputLimits.h. Not thread
// safe: OpenCASCADE's reader settings are process-wide, so one thread reads at a time.

#include <string>

#include <Message_ProgressRange.hxx>
#include <TDocStd_Application.hxx>
#include <TDocStd_Document.hxx>

namespace CadReading {

enum class ReadOutcome {
  Done,
  // Readable, but nothing to transfer, or no free shape came of it.
  NoData,
  // Unreadable, past a bound, or the transfer failed.
  Failed,
  // A STEP file whose parts live in other files, read with refuseExternalReferences.
  ExternalReferences,
};

struct ReadOptions {
  bool names = true;
  bool properties = true;
  // A STEP reader looks for referenced part files beside the file and skips those it misses; a
  // caller that cannot give it the parts refuses such a file instead of losing them silently.
  bool refuseExternalReferences = false;
};

// The XCAF application, with the binary and XML document formats defined.
Handle(TDocStd_Application) XcafApplication();
Handle(TDocStd_Document) NewXcafDocument();
void CloseDocument(const Handle(TDocStd_Document)& doc);
// Writes `doc` in its storage format to `path` (replaced); false when any of it failed to write.
bool SaveDocument(const Handle(TDocStd_Document)& doc, const std::string& path);

// Read into `doc`, a fresh XCAF document. The progress counts the transfer, OpenCASCADE's longest
// step. May throw Standard_Failure; callers run it through Guarded.
ReadOutcome ReadStep(const std::string& path, const ReadOptions& options, const Handle(TDocStd_Document)& doc,
                     const Message_ProgressRange& progress = Message_ProgressRange());
ReadOutcome ReadIges(const std::string& path, const ReadOptions& options, const Handle(TDocStd_Document)& doc,
                     const Message_ProgressRange& progress = Message_ProgressRange());

}  // namespace CadReading
