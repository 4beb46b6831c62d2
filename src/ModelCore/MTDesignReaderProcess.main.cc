// The design reader as a program of its own: the editor controller runs it for every design
// document it opens and every document handed in as an import. OpenCASCADE's document readers
// are not hardened against damaged input (deep XML overflows the stack, a damaged binary table
// writes past a buffer), so a document is read here, where a reader that dies ends this process,
// and handed back only when it loaded and stays within the design's bounds (DesignWithinBounds),
// written again by OpenCASCADE's own writer.
//
// Usage: korvane-design-reader -input <document> -output <checked document>
//   The input is a design file (its header line is skipped) or an XCAF document in binary or XML
//   form; the output is the document in binary form.
//        korvane-design-reader -standby
//   Started ahead of its request: sets OpenCASCADE's document application up, then takes those
//   arguments from standard input, each ending with a NUL byte, until the input ends. Its exit
//   status is written back there as a byte before it ends (standard input is a socket).
// Exit status: 0 written, 1 the document does not load or cannot be written, 2 bad command line,
// 3 past the bounds.

#include <signal.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include <PCDM_StoreStatus.hxx>

#include "CadReading/Guarded.h"
#include "CadReading/StandbyRequest.h"
#include "CadReading/XcafReaders.h"
#include "ModelCore/MTDesignDocument.h"

namespace {

constexpr int kDone = 0;
constexpr int kFailed = 1;
constexpr int kBadRequest = 2;
constexpr int kPastBounds = 3;
// The most a reader started ahead reads as its request.
constexpr std::size_t kMaxRequestBytes = 64 * 1024;
// Nothing real comes near it; the application refuses larger designs too.
constexpr std::uintmax_t kMaxDocumentBytes = std::uintmax_t{4} << 30;

// Started by the application (which names itself), this process ends with it.
bool EndWithTheParent() {
  const char* named = std::getenv("KORVANE_HELPER_PARENT");
  if (!named) return true;
  ::prctl(PR_SET_PDEATHSIG, SIGKILL);
  return std::to_string(::getppid()) == named;
}

// OpenCASCADE's binary reader can loop without end on a damaged count in a document's header, and
// would hold the open until the caller's time limit. A check gets processor time by the size of its
// document, far more than reading a sound one takes; past it the process is ended (SIGXCPU), which
// the caller takes as a document that does not load.
void LimitProcessorTimeFor(std::uintmax_t documentBytes) {
  rusage used{};
  if (::getrusage(RUSAGE_SELF, &used) != 0) return;
  const rlim_t spent = static_cast<rlim_t>(used.ru_utime.tv_sec + used.ru_stime.tv_sec);
  const rlim_t allowed = 20 + 2 * static_cast<rlim_t>(documentBytes >> 20);  // seconds
  rlimit limit{};
  if (::getrlimit(RLIMIT_CPU, &limit) != 0) return;
  const rlim_t wanted = spent + allowed;
  if (limit.rlim_max != RLIM_INFINITY && wanted > limit.rlim_max) return;
  limit.rlim_cur = wanted;
  ::setrlimit(RLIMIT_CPU, &limit);
}

int Check(const std::string& input, const std::string& output) {
  std::error_code error;
  if (!std::filesystem::is_regular_file(input, error) || error) return kFailed;
  const std::uintmax_t bytes = std::filesystem::file_size(input, error);
  if (error || bytes > kMaxDocumentBytes) return kFailed;
  LimitProcessorTimeFor(bytes);
  Handle(TDocStd_Document) document;
  const auto outcome = ModelCore::MTDesignDocument::ReadForChecking(input, document);
  if (outcome != ModelCore::MTDesignDocument::CheckOutcome::Done) {
    CadReading::CloseDocument(document);
    return outcome == ModelCore::MTDesignDocument::CheckOutcome::PastBounds ? kPastBounds : kFailed;
  }
  document->ChangeStorageFormat("BinXCAF");
  const int status = CadReading::SaveDocument(document, output) ? kDone : kFailed;
  // The process ends next: the document goes with it (see main).
  if (status == kDone) return status;
  CadReading::CloseDocument(document);
  return status;
}

}  // namespace

int main(int argc, char** argv) {
  if (!EndWithTheParent()) return kFailed;
  std::vector<std::string> arguments(argv + 1, argv + argc);
  const bool standby = arguments == std::vector<std::string>{"-standby"};
  if (standby) {
    CadReading::Guarded(0, [] {
      CadReading::XcafApplication();
      return 0;
    });
    std::optional<std::vector<std::string>> request = CadReading::ReadStandbyRequest(STDIN_FILENO, kMaxRequestBytes);
    if (!request) return kBadRequest;
    arguments = std::move(*request);
  }
  std::optional<std::string> input, output;
  // An option's value is always the argument after it.
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const std::string& argument = arguments[i];
    if ((argument == "-input" || argument == "-output") && i + 1 < arguments.size()) {
      (argument == "-input" ? input : output) = arguments[++i];
    } else {
      return kBadRequest;
    }
  }
  if (!input || !output) return kBadRequest;
  const int status = CadReading::Guarded(kFailed, [&] { return Check(*input, *output); });
  // Started ahead, the caller hears the status on the socket it sent the request on: the checked
  // document is written and closed, and freeing this process's memory need not hold the open up.
  if (standby) {
    const unsigned char answer = static_cast<unsigned char>(status);
    while (::write(STDIN_FILENO, &answer, 1) < 0 && errno == EINTR) {
    }
  }
  // The caller waits for the exit: freeing the document and OpenCASCADE's globals piece by piece
  // would only hold it up. The checked document is written and closed by now.
  std::_Exit(status);
}
