#pragma once

#include <memory>
#include <string>

#include <TDocStd_Document.hxx>

#include "ModelCore/MTAssemblyImport.h"

namespace ModelCore {

// Reads STEP assemblies whose parts are separate files named by external document references.
// It opens only the record's LocalPath and the LocalPath of each link, never a path the assembly
// names, so a reference cannot make it read a file the user did not hand over. Any thread; no
// state of its own. OpenCASCADE crashes on some malformed files, in the reading of references
// as in the transfer: the editor controller runs this reader only in a process of its own
// (korvane-assembly-reader, MTAssemblyReaderProcess.main.cc).
class MTAssemblyReader {
public:
  struct PrepareResult {
    std::shared_ptr<MTAssemblyImport> Prepared;  // empty when ErrorText is set
    std::string ErrorText;
  };

  // The record with the assembly's references: each one Missing without a link; with a link
  // whose copy reads, Verified when the copy's product is the one the reference names,
  // Unreliable when the reference names none, else Mismatched; an unreadable copy sets the
  // link's Error and text. A reference keeps the choice and link `record` gave it (matched by
  // Identity and OriginalPath). A file that is no STEP model gives an error text.
  static PrepareResult Prepare(const MTAssemblyImport& record);

  // Adds the assembly to the document with the chosen parts (WantImported, a usable link) in
  // their places; parts the assembly holds itself come along. An assembly without references is
  // added as the model it is. Answers the error text, empty on success.
  static std::string ImportChosenParts(const MTAssemblyImport& record, const Handle(TDocStd_Document)& document);

  // The text shown for a link's error code; empty for none.
  static std::string LinkErrorMessage(std::int32_t error);
};

}  // namespace ModelCore
