// The assembly reader as a program of its own: the editor controller runs it for every assembly
// it prepares or imports, so that an OpenCASCADE reader that crashes on a malformed assembly or
// part file ends this process, not the application.
//
// Usage: korvane-assembly-reader (-prepare | -import) -input <request> -output <answer>
//   The request is an MTAssemblyImport (MTAssemblyRequest.h).
//   -prepare  writes the prepared record (MTAssemblyReader::Prepare) as the answer.
//   -import   writes the assembly with its chosen parts as an XCAF document in binary form.
// Exit status: 0 done, 1 the assembly did not prepare or import, 2 bad command line or request.

#include <sys/prctl.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <string>
#include <string_view>

#include "CadReading/Guarded.h"
#include "CadReading/XcafReaders.h"
#include "ModelCore/MTAssemblyReader.h"
#include "ModelCore/MTAssemblyRequest.h"

namespace {

constexpr int kDone = 0;
constexpr int kFailed = 1;
constexpr int kBadRequest = 2;

int Prepare(const ModelCore::MTAssemblyImport& record, const std::string& output) {
  const auto result = ModelCore::MTAssemblyReader::Prepare(record);
  if (!result.Prepared) return kFailed;
  return ModelCore::MTAssemblyRequest::WriteFile(output, *result.Prepared) ? kDone : kFailed;
}

int Import(const ModelCore::MTAssemblyImport& record, const std::string& output) {
  const Handle(TDocStd_Document) document = CadReading::NewXcafDocument();
  const bool imported = ModelCore::MTAssemblyReader::ImportChosenParts(record, document).empty();
  const int status = imported && CadReading::SaveDocument(document, output) ? kDone : kFailed;
  CadReading::CloseDocument(document);
  return status;
}

}  // namespace

int main(int argc, char** argv) {
  // Its answer is of no use once the thread that started it is gone: it ends with it, even when
  // the application ends without stopping it; a parent gone before the signal was asked for left
  // it to another process (the application names itself in KORVANE_HELPER_PARENT).
  ::prctl(PR_SET_PDEATHSIG, SIGKILL);
  if (const char* parent = std::getenv("KORVANE_HELPER_PARENT"); parent && std::to_string(::getppid()) != parent)
    return kFailed;
  std::optional<std::string_view> mode;
  std::optional<std::string> input, output;
  // An option's value is always the argument after it.
  for (int i = 1; i < argc; ++i) {
    const std::string_view argument = argv[i];
    if (argument == "-prepare" || argument == "-import") {
      mode = argument;
    } else if ((argument == "-input" || argument == "-output") && i + 1 < argc) {
      (argument == "-input" ? input : output) = argv[++i];
    } else {
      return kBadRequest;
    }
  }
  if (!mode || !input || !output) return kBadRequest;
  const std::optional<ModelCore::MTAssemblyImport> record = ModelCore::MTAssemblyRequest::ReadFile(*input);
  if (!record) return kBadRequest;
  return CadReading::Guarded(kFailed, [&] { return *mode == "-prepare" ? Prepare(*record, *output) : Import(*record, *output); });
}
