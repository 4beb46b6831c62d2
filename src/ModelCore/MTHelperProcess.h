#pragma once
// The component's helper programs: the companion converter, CadConverterProcess, which reads STEP
// and IGES for the modelling kernel, and the assembly reader (MTAssemblyReaderProcess.main.cc).
// OpenCASCADE's STEP readers crash on some malformed files; in a helper such a crash ends that
// process only. One process per run, started with an argument vector (no shell) and absolute
// paths, so that no file name reads as an option; its answer is its exit status.

#include <sys/types.h>

#include <filesystem>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ModelCore/MTKernelErrorCode.h"

namespace ModelCore {

// How a run ended.
enum class MTHelperEnd {
  Exited,
  // No program at the path, or one that cannot be run.
  NotStarted,
  // Ended by a signal.
  Crashed,
  // Cancel came first.
  Cancelled,
};

struct MTHelperResult {
  MTHelperEnd end = MTHelperEnd::NotStarted;
  // The exit status, for Exited.
  int status = -1;

  bool Succeeded() const { return end == MTHelperEnd::Exited && status == 0; }
  // The converter's exit status as the error it stands for; UnknownProblem for every end but Exited.
  MTKernelErrorCode ConverterError() const;
};

class MTHelperProcess {
public:
  static constexpr std::string_view kConverter = "CadConverterProcess";
  static constexpr std::string_view kAssemblyReader = "korvane-assembly-reader";

  // The program beside the running executable; internal builds whose executable has none beside
  // it (the tests) take the build tree's.
  static std::filesystem::path Locate(std::string_view program);

  // The error a converter's exit status stands for. A status keeps the low byte of the code: 66 is 322.
  static MTKernelErrorCode FromExitStatus(int status);

  // Converts `input` (STEP or IGES) into the XCAF document `output` ("-import -format Binary").
  // Blocks until the converter ends: the editor's worker calls it.
  MTHelperResult Convert(const std::filesystem::path& input, const std::filesystem::path& output);
  // Runs the assembly reader on `request` ("-prepare" or "-import"), its answer into `output`.
  MTHelperResult ReadAssembly(std::string_view mode, const std::filesystem::path& request,
                              const std::filesystem::path& output);

  // Any thread: kills the running helper; every later run ends Cancelled at once.
  void Cancel();

#if KORVANE_INTERNAL_BUILD
  // The path Locate answers for `program`; none: the usual search.
  static void SetPathForTesting(std::string_view program, std::optional<std::filesystem::path> path);
#endif

private:
  MTHelperResult Run(const std::filesystem::path& program, const std::vector<std::string>& arguments);

  std::mutex _mutex;
  // The child not yet reaped; Cancel signals only that one.
  pid_t _running = 0;
  bool _cancelled = false;
};

}  // namespace ModelCore
