// The stand-in toolkit's guard in front of OpenCASCADE's STEP reader: the nesting scan, then the
// parse and the assembly-depth check. The deep-nesting cases (an assembly chain past the depth
// bound and one that contains itself, parentheses past the nesting bound) are seeds: written into
// the corpus folder when one is given, and each run once at start.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include <Message.hxx>
#include <Message_Messenger.hxx>
#include <Message_PrinterOStream.hxx>
#include <STEPControl_Controller.hxx>
#include <STEPControl_Reader.hxx>

#include "CadReading/InputLimits.h"
#include "CadConverterProcess/CommandLine.h"
#include "TestSupport/StepText.h"

namespace {

const std::filesystem::path& InputFile() {
  static const std::filesystem::path file = [] {
    std::string pattern = (std::filesystem::temp_directory_path() / "korvane-fuzz-step-XXXXXX").string();
    return std::filesystem::path(mkdtemp(pattern.data())) / "input.stp";
  }();
  return file;
}

// OpenCASCADE's own parser is not fuzzed here: it crashes on some malformed files by itself
// (a null dereference inside TKXSBase), which no bound of ours can prevent. Mutated inputs go
// through our nesting scan only; the seeds also take the parse and the assembly-depth check.
void Check(const std::string& text, bool parse) {
  {
    std::ofstream file(InputFile(), std::ios::binary | std::ios::trunc);
    file.write(text.data(), static_cast<std::streamsize>(text.size()));
  }
  if (!CadReading::StepNestingWithin(InputFile().string(), CadReading::kMaxStepNesting) || !parse) return;
  // As in the converter: OpenCASCADE's parser recurses per level, so it runs on the large stack.
  Korva::RunWithStack(Korva::kConversionStackBytes, [] {
    STEPControl_Reader reader;
    if (reader.ReadFile(InputFile().c_str()) != IFSelect_RetDone) return 0;
    (void)CadReading::StepAssemblyDepth(reader.StepModel());
    return 0;
  });
}

}  // namespace

// OpenCASCADE's STEP parser leaks some of what it built from a malformed file; those allocations
// are its own, made through its libraries, and not what this target looks for.
extern "C" const char* __lsan_default_suppressions() {
  return "leak:libTKernel.so\nleak:libTKXSBase.so\nleak:libTKSTEPBase.so\nleak:libTKSTEP.so\n";
}

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  Message::DefaultMessenger()->RemovePrinters(STANDARD_TYPE(Message_PrinterOStream));
  STEPControl_Controller::Init();
  const std::pair<const char*, std::string> seeds[] = {
      {"seed-chain-past-depth-bound", CadFixtures::DeepChainStep(CadReading::kMaxAssemblyDepth + 1)},
      {"seed-chain-closed", CadFixtures::DeepChainStep(3, true)},
      {"seed-chain", CadFixtures::DeepChainStep(3)},
      {"seed-parentheses-past-bound", CadFixtures::NestedParenthesesStep(CadReading::kMaxStepNesting + 1)},
      {"seed-parentheses-200000", CadFixtures::NestedParenthesesStep(200000)},
  };
  // The last argument that is not a flag is the corpus folder.
  std::filesystem::path corpus;
  for (int i = *argc - 1; i > 0; --i) {
    if ((*argv)[i][0] != '-') {
      corpus = (*argv)[i];
      break;
    }
  }
  std::error_code error;
  for (const auto& [name, text] : seeds) {
    Check(text, true);
    if (!corpus.empty() && std::filesystem::is_directory(corpus, error) && text.size() < 64 * 1024)
      std::ofstream(corpus / name, std::ios::binary) << text;
  }
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Check(std::string(reinterpret_cast<const char*>(data), size), false);
  return 0;
}
