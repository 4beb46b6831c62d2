// Saved designs, mutated, through the design reader's process boundary: each input is a design
// file handed to korvane-design-reader as the editor controller hands it. Whatever the reader does
// with it (dies, refuses, loads), the run ends within its time limit, and a run that succeeds
// hands back a document that reads in this process and stays within the design's bounds. Seeds: a
// design the application saved, and one of two placed copies per level (2^20 instances).
#include <unistd.h>

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include <Message.hxx>
#include <Message_Messenger.hxx>
#include <Message_PrinterOStream.hxx>

#include "CadReading/XcafReaders.h"
#include "ModelCore/MTDesignBodies.h"
#include "ModelCore/MTDesignDocument.h"
#include "ModelCore/MTHelperProcess.h"
#include "ModelCore/MTProjectVersion.h"
#include "TestSupport/CadFixtures.h"

namespace {

namespace fs = std::filesystem;

const fs::path& Folder() {
  static const fs::path folder = [] {
    std::string pattern = (fs::temp_directory_path() / "korvane-fuzz-design-XXXXXX").string();
    return fs::path(mkdtemp(pattern.data()));
  }();
  return folder;
}

std::string ReadAll(const fs::path& file) {
  std::ifstream stream(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(stream), std::istreambuf_iterator<char>()};
}

std::string SavedDesign(const Handle(TDocStd_Document)& document) {
  const fs::path file = Folder() / "seed";
  ModelCore::MTDesignDocument::Write(file, document, ModelCore::MTProjectVersionTable::kStableCurrentSchema);
  CadFixtures::Close(document);
  return ReadAll(file);
}

void Check(const std::string& bytes) {
  const fs::path input = Folder() / "workspace";
  const fs::path output = Folder() / "checked.xbf";
  {
    std::ofstream file(input, std::ios::binary | std::ios::trunc);
    file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  }
  std::error_code error;
  fs::remove(output, error);
  ModelCore::MTHelperProcess helpers;
  const ModelCore::MTHelperResult result = helpers.ReadDesign(input, output);
  if (result.end == ModelCore::MTHelperEnd::TimedOut || result.end == ModelCore::MTHelperEnd::NotStarted)
    __builtin_trap();
  if (!result.Succeeded()) return;
  const Handle(TDocStd_Document) checked = ModelCore::MTDesignDocument::ReadXcafFile(output);
  if (checked.IsNull() || !ModelCore::DesignWithinBounds(checked)) __builtin_trap();
  CadReading::CloseDocument(checked);
}

}  // namespace

// OpenCASCADE's translator tables and document drivers live until exit; they are its own.
extern "C" const char* __lsan_default_suppressions() { return "leak:libTK\n"; }

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  Message::DefaultMessenger()->RemovePrinters(STANDARD_TYPE(Message_PrinterOStream));
  // A reader that hangs is a finding; one that takes a while on a loaded machine is not.
  ModelCore::MTHelperProcess::SetTimeLimitForTesting(std::chrono::seconds(60));
  const std::pair<const char*, std::string> seeds[] = {
      {"seed-assembly", SavedDesign(CadFixtures::MakeAssembly())},
      {"seed-shared-levels", SavedDesign(CadFixtures::MakeSharedTree(20, 2))},
  };
  // The last argument that is not a flag is the corpus folder.
  fs::path corpus;
  for (int i = *argc - 1; i > 0; --i) {
    if ((*argv)[i][0] != '-') {
      corpus = (*argv)[i];
      break;
    }
  }
  std::error_code error;
  for (const auto& [name, bytes] : seeds) {
    Check(bytes);
    if (!corpus.empty() && fs::is_directory(corpus, error)) std::ofstream(corpus / name, std::ios::binary) << bytes;
  }
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Check(std::string(reinterpret_cast<const char*>(data), size));
  return 0;
}
