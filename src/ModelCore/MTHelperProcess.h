#pragma once
// The component's helper programs: the companion converter, CadConverterProcess, which reads STEP
// and IGES for the modelling kernel, and the assembly reader (MTAssemblyReaderProcess.main.cc).
// OpenCASCADE's STEP readers crash on some malformed files; in a helper such a crash ends that
// process only. One process per run, started with an argument vector (no shell) and absolute
// paths, so that no file name reads as an option; its answer is its exit status. A helper ends
// with the thread that started it (it is told our process id and asks for a parent-death signal),
// and one that runs past kTimeLimit is killed.

#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <map>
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
  // Cancel or CancelRunning came first.
  Cancelled,
  // Killed at the time limit.
  TimedOut,
};

struct MTHelperResult {
  MTHelperEnd end = MTHelperEnd::NotStarted;
  // The exit status, for Exited.
  int status = -1;

  bool Succeeded() const { return end == MTHelperEnd::Exited && status == 0; }
  // The converter's exit status as the error it stands for; UnknownProblem for every end but Exited.
  MTKernelErrorCode ConverterError() const;
};

// A folder of one helper run's own (mkdtemp: the owner's only) in the temporary folder, removed
// with what it holds. Empty when it cannot be made.
class MTHelperFolder {
public:
  MTHelperFolder();
  ~MTHelperFolder();
  MTHelperFolder(const MTHelperFolder&) = delete;
  MTHelperFolder& operator=(const MTHelperFolder&) = delete;

  const std::filesystem::path& Path() const { return _path; }

private:
  std::filesystem::path _path;
};

class MTHelperProcess {
public:
  // With `startAhead`, the converter and the design reader are started ahead of their next run
  // (StartAhead): the converter as each run ends; the design reader once StartWantedAhead is called
  // after its run, so that its start-up (loading OpenCASCADE) does not compete with reading back
  // and meshing the design it has just checked.
  explicit MTHelperProcess(bool startAhead = false) : _startAhead(startAhead) {}
  // Ends the helpers started ahead.
  ~MTHelperProcess();
  MTHelperProcess(const MTHelperProcess&) = delete;
  MTHelperProcess& operator=(const MTHelperProcess&) = delete;

  static constexpr std::string_view kConverter = "CadConverterProcess";
  static constexpr std::string_view kAssemblyReader = "korvane-assembly-reader";
  static constexpr std::string_view kDesignReader = "korvane-design-reader";
  // Longer than the converter's own limit (which answers with its error first) and far beyond any
  // design read.
  static constexpr std::chrono::milliseconds kTimeLimit = std::chrono::minutes(15);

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

  // Reads the design or XCAF document `input` (a design file's header line is skipped) and writes
  // it, checked (MTDesignReaderProcess.main.cc), as an XCAF document in binary form into `output`.
  MTHelperResult ReadDesign(const std::filesystem::path& input, const std::filesystem::path& output);

  // Starts `program` (the converter or the design reader) ahead of its next run ("-standby": it
  // loads and sets up OpenCASCADE, then waits for that run's arguments on standard input), so
  // that the run skips the start-up. One process per run all the same: a helper that crashes takes no other run with it. Call it
  // on the thread that runs the helpers (a helper ends with the thread that started it).
  void StartAhead(std::string_view program);
  // Starts the design reader ahead when a run of it has ended since it was last started ahead.
  // On the thread that runs the helpers.
  void StartWantedAhead();

  // Any thread: kills the running helper and those started ahead; every later run ends Cancelled
  // at once.
  void Cancel();
  // Any thread: kills the helper running now, if any (it ends Cancelled); later runs go ahead.
  void CancelRunning();

  // The mkdtemp pattern of a folder in `temporaryFolder` that a run's request and answer go
  // through. It names this process, so that a later start can tell the folders of a process
  // that was killed meanwhile.
  static std::filesystem::path FolderPattern(const std::filesystem::path& temporaryFolder);
  // Removes the helper folders in `temporaryFolder` whose process no longer runs.
  static void RemoveFoldersOfEndedProcesses(const std::filesystem::path& temporaryFolder);

#if KORVANE_INTERNAL_BUILD
  // The path Locate answers for `program`; none: the usual search.
  static void SetPathForTesting(std::string_view program, std::optional<std::filesystem::path> path);
  // The time limit of every run from now on; none: kTimeLimit.
  static void SetTimeLimitForTesting(std::optional<std::chrono::milliseconds> limit);
#endif

private:
  // A helper started ahead: its process and our end of its standard input.
  struct Ahead {
    pid_t pid = 0;
    int request = -1;
    std::filesystem::path program;
    std::vector<std::string> environment;
  };

  MTHelperResult Run(std::string_view program, const std::vector<std::string>& arguments);
  // `answer`: where a helper started ahead may answer its exit status before it ends (-1: none).
  MTHelperResult Wait(const std::filesystem::path& program, pid_t child, int answer);
  // Under _mutex.
  void EndAhead();
  void ReapAnswered();

  const bool _startAhead;
  std::mutex _mutex;
  // The child not yet reaped; Cancel signals only that one.
  pid_t _running = 0;
  bool _cancelled = false;
  // CancelRunning for the run under way.
  bool _runCancelled = false;
  std::map<std::string, Ahead, std::less<>> _ahead;
  // A design reader's run ended and none is started ahead yet.
  bool _readerWanted = false;
  // Helpers that answered their run and are ending, not reaped yet.
  std::vector<pid_t> _answered;
};

}  // namespace ModelCore
