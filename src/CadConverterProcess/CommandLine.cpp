/*
 * Runs one CAD conversion from arguments to exit status and contains crashes, stack exhaustion and
 * overlong runs. RunConversion parses, loads, prepares and exports; RunWithStack runs such work on
 * a thread with a large stack; RunSupervised forks a child for it and turns a signal or a time-out
 * into an error code. The child publishes its phase in shared memory, which decides that code.
 * RunStandby starts the toolkit, reads a request and then nests all three. The guard bounds and
 * saved handlers are globals, so RunWithStack must not run twice at the same time.
 */
#include "CadConverterProcess/CommandLine.h"

#include <pthread.h>
#include <signal.h>
#include <sys/mman.h>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <new>

#include <filesystem>
#include <iostream>
#include <string>
#include <string_view>
#include <vector>

#include "BaseLib/Assertions.h"
#include "CadReading/StandbyRequest.h"
#include "Kernel/FileFormats/HOOPSExchangeConverter/HOOPSExchangeConverter.h"

namespace Korva {

namespace {

// Answers nullopt_t so that the parser can write its message and leave in one return statement.
std::nullopt_t Fail(std::ostream& errors, std::string_view message) {
  errors << message << '\n';
  return std::nullopt;
}

// Whether writing `output` would replace `input`: the same file (a hard link or a symbolic link to
// it), or the same path once links and "." and ".." are resolved, whether or not it exists yet.
bool NamesTheSameFile(const FS::FilePath& input, const FS::FilePath& output) {
  namespace fs = std::filesystem;
  struct stat in {}, out {};
  // Device and inode together identify a file. If either path cannot be examined, often because
  // the output does not exist yet, the names are compared instead.
  if (::stat(input.Native().c_str(), &in) == 0 && ::stat(output.Native().c_str(), &out) == 0)
    return in.st_dev == out.st_dev && in.st_ino == out.st_ino;
  // A path that cannot be resolved (a folder we may not search) is compared as written, made absolute.
  const auto resolved = [](const fs::path& path) {
    std::error_code error;
    // weakly_canonical can leave a relative path relative when its first part does not exist, so
    // both sides are made absolute first to compare alike.
    const fs::path absolute = fs::absolute(path, error);
    fs::path result = fs::weakly_canonical(absolute, error);
    return error ? absolute.lexically_normal() : result;
  };
  return resolved(input.Native()) == resolved(output.Native());
}

}  // namespace

void WriteUsage(std::ostream& errors) {
  errors << "Usage: CadConverter -input <input_path> -output <output_path>\n"
         << "                      (-import|-export <export_type>) [-format <format>]\n"
         << "Export types: {IGES|STEP}\n"
         << "STEP file formats: {AP203|AP214|AP242}\n"
         << "Import (XT) file formats: {Binary|Text}\n";
}

// Collects the options first and judges them afterwards, so their order does not matter and a
// repeated option keeps its last value. "-input -output x" takes "-output" as the input path and
// then fails on "x" as unrecognized.
std::optional<ConversionRequest> ParseCommandLine(int argc, const char* const* argv, std::ostream& errors) {
  std::optional<std::string> input;
  std::optional<std::string> output;
  std::optional<std::string> exportType;
  std::optional<std::string> format;
  bool import = false;

  // The value of an option is always the next argument, whatever it looks like.
  for (int i = 1; i < argc; ++i) {
    const std::string_view argument = argv[i];
    const bool last = i + 1 >= argc;
    if (argument == "-input") {
      if (last) return Fail(errors, "Missing input path");
      input = argv[++i];
    } else if (argument == "-output") {
      if (last) return Fail(errors, "Missing output path");
      output = argv[++i];
    } else if (argument == "-export") {
      if (last) return Fail(errors, "Missing export type");
      exportType = argv[++i];
    } else if (argument == "-import") {
      import = true;
    } else if (argument == "-format") {
      if (last) return Fail(errors, "Missing file format");
      format = argv[++i];
    } else {
      return Fail(errors, "Unrecognized argument");
    }
  }

  // Equal values mean that both options were given (true, true) or neither (false, false).
  if (exportType.has_value() == import)
    return Fail(errors, "Exactly one of '-export' or '-import' has to be specified");

  ConversionRequest request;
  ExportOptions& options = request.options;
  if (import) {
    options.FileType = FileType::ParasolidXT;
  } else if (*exportType == "STEP") {
    options.FileType = FileType::STEP;
  } else if (*exportType == "IGES") {
    options.FileType = FileType::IGES;
  } else {
    return Fail(errors, "Unknown export type");
  }

  if (!input) return Fail(errors, "Missing input argument");
  if (!output) return Fail(errors, "Missing output argument");
  try {
    request.input = FS::PathFromArgument(input->c_str());
    request.output = FS::PathFromArgument(output->c_str());
  } catch (const FS::InvalidUTF8Error&) {
    return Fail(errors, "Path argument is not valid UTF-8");
  }

  // The format is checked only now because its meaning depends on the file type: "AP214" is valid
  // for STEP and refused for XT.
  switch (options.FileType) {
    case FileType::STEP:
      if (!format) return Fail(errors, "STEP export needs '-format' argument");
      if (*format == "AP203") {
        options.FormatSpecific = STEPExportOptions{STEPFileFormat::AP203};
      } else if (*format == "AP214") {
        options.FormatSpecific = STEPExportOptions{STEPFileFormat::AP214};
      } else if (*format == "AP242") {
        options.FormatSpecific = STEPExportOptions{STEPFileFormat::AP242};
      } else {
        return Fail(errors, "Unknown STEP format");
      }
      break;
    case FileType::ParasolidXT:
      if (!format) return Fail(errors, "Import needs '-format' argument");
      if (*format == "Binary") {
        options.FormatSpecific = XTExportOptions{XTOutputFormat::Binary};
      } else if (*format == "Text") {
        options.FormatSpecific = XTExportOptions{XTOutputFormat::Text};
      } else {
        return Fail(errors, "Unknown XT format");
      }
      break;
    case FileType::IGES:
      // IGES has no variants here, so FormatSpecific is left as it was constructed.
      if (format) return Fail(errors, "Only import and STEP export accept a '-format' argument");
      break;
  }
  // Writing over the input would destroy it.
  if (NamesTheSameFile(request.input, request.output)) return Fail(errors, "Output path resolves to the input file");
  return request;
}

// For example, 325 is 256 + 69 and leaves as 69. A new code that is a multiple of 256 would leave
// as 0, which callers read as success.
int ExitStatusFor(KernelErrorCode code) {
  const int value = static_cast<int>(code);
  return value <= 255 ? value : (value & 0xFF);
}

namespace {

// The conversion thread's guard area: a fault there is the stack running out.
std::uintptr_t g_guardLow = 0;
// Also serves as a flag: nonzero means the fault handlers are installed and RunWithStack has to
// put the previous ones back.
std::uintptr_t g_guardHigh = 0;
struct sigaction g_previousSegv {};
struct sigaction g_previousBus {};
// Holds a meaningful value only while g_signalStackSet is true.
stack_t g_previousSignalStack{};
bool g_signalStackSet = false;
// 1 MiB, used both for the thread's real guard area and for the range OnFault tests; the two must
// agree.
constexpr std::size_t kGuardBytes = std::size_t{1} << 20;
constexpr std::size_t kSignalStackBytes = 64 * 1024;

// Runs inside a signal handler, possibly with the thread's stack used up, so it keeps to calls
// POSIX permits there (write, _exit, signal) and to a static message, with no allocation or stdio.
void OnFault(int, siginfo_t* info, void*) {
  const auto address = reinterpret_cast<std::uintptr_t>(info->si_addr);
  // The range ends just below the lowest usable stack address. With that address at
  // 0x7f0000100000, faults from 0x7f0000000000 up to but not including it count as stack
  // exhaustion.
  if (address >= g_guardLow && address < g_guardHigh) {
    static const char message[] = "ERROR: out of stack: the input nests too deeply\n";
    (void)!::write(STDERR_FILENO, message, sizeof message - 1);
    ::_exit(ExitStatusFor(kStackExhaustedCode));
  }
  // Any other fault ends the process by its signal as the fault repeats, for the supervisor to
  // report; a sanitizer's handler would make an exit status of it instead.
  ::signal(SIGSEGV, SIG_DFL);
  ::signal(SIGBUS, SIG_DFL);
}

// Runs on the conversion thread before its work: the fault handler needs a stack of its own, since
// the thread's is exhausted when it runs.
void WatchForStackExhaustion(std::vector<char>& signalStack) {
  pthread_attr_t attributes;
  // On this and the later early returns no handler is installed, and running out of stack stays an
  // ordinary crash for the supervisor to report.
  if (pthread_getattr_np(pthread_self(), &attributes) != 0) return;
  void* low = nullptr;
  std::size_t size = 0;
  const bool known = pthread_attr_getstack(&attributes, &low, &size) == 0;
  pthread_attr_destroy(&attributes);
  if (!known) return;
  stack_t alternate{};
  alternate.ss_sp = signalStack.data();
  alternate.ss_size = signalStack.size();
  if (::sigaltstack(&alternate, &g_previousSignalStack) != 0) return;
  g_signalStackSet = true;
  // The reported stack excludes the guard area, so its low end is the guard's high end. Both
  // bounds are set before sigaction, since the handler may read them as soon as it is installed.
  g_guardHigh = reinterpret_cast<std::uintptr_t>(low);
  g_guardLow = g_guardHigh - kGuardBytes;
  struct sigaction action {};
  action.sa_sigaction = OnFault;
  // SA_SIGINFO supplies the fault address; SA_ONSTACK moves the handler to the alternate stack
  // registered above.
  action.sa_flags = SA_SIGINFO | SA_ONSTACK;
  sigemptyset(&action.sa_mask);
  ::sigaction(SIGSEGV, &action, &g_previousSegv);
  ::sigaction(SIGBUS, &action, &g_previousBus);
}

}  // namespace

// An exception leaving `work` on the new thread cannot reach the caller and ends the process
// through std::terminate, so `work` has to catch its own.
int RunWithStack(std::size_t stackBytes, const std::function<int()>& work) {
  // Lives in this frame; the thread's pointer to it stays valid because the join comes before the
  // return.
  struct Job {
    const std::function<int()>* work;
    int result;
  } job{&work, 0};
  pthread_attr_t attributes;
  if (pthread_attr_init(&attributes) != 0) return work();
  pthread_t thread;
  // A guard area larger than any one frame, so that running out always lands in it.
  const bool started = pthread_attr_setstacksize(&attributes, stackBytes) == 0 &&
                       pthread_attr_setguardsize(&attributes, kGuardBytes) == 0 &&
                       pthread_create(&thread, &attributes, [](void* argument) -> void* {
                         auto* running = static_cast<Job*>(argument);
                         std::vector<char> signalStack(kSignalStackBytes);
                         WatchForStackExhaustion(signalStack);
                         running->result = (*running->work)();
                         // The thread's own signal stack back before it ends: its owner frees it.
                         if (g_signalStackSet) ::sigaltstack(&g_previousSignalStack, nullptr);
                         g_signalStackSet = false;
                         return nullptr;
                       }, &job) == 0;
  pthread_attr_destroy(&attributes);
  if (!started) return work();
  pthread_join(thread, nullptr);
  // The join has made the thread's writes visible, so the bounds and saved handlers can be read
  // here without a lock.
  if (g_guardHigh != 0) {
    ::sigaction(SIGSEGV, &g_previousSegv, nullptr);
    ::sigaction(SIGBUS, &g_previousBus, nullptr);
    g_guardLow = g_guardHigh = 0;
  }
  return job.result;
}

namespace {

// Shared with the supervising process: the phase the conversion has reached.
std::atomic<int>* g_phase = nullptr;

// Each text brings its own leading space, so a phase without one leaves no gap: "the conversion
// crashed (signal 11".
const char* DuringPhase(ConversionPhase phase) {
  switch (phase) {
    case ConversionPhase::Reading: return " while reading the input";
    case ConversionPhase::Writing: return " while writing the output";
    default: return "";
  }
}

}  // namespace

void EnterPhase(ConversionPhase phase) {
  // Relaxed order is enough: the value stands alone, and the supervisor reads it only after the
  // child has ended.
  if (g_phase) g_phase->store(static_cast<int>(phase), std::memory_order_relaxed);
}

KernelErrorCode CrashCodeFor(ConversionPhase phase) {
  switch (phase) {
    case ConversionPhase::Reading: return KernelErrorCode::Import_UnknownProblem;
    case ConversionPhase::Writing: return KernelErrorCode::ExportFailedToWriteFile;
    default: return KernelErrorCode::UnknownProblem;
  }
}

// Differs from CrashCodeFor outside reading and writing: a time-out while Preparing gives
// Import_UnknownProblem, a crash there UnknownProblem.
KernelErrorCode TimeLimitCodeFor(ConversionPhase phase) {
  return phase == ConversionPhase::Writing ? KernelErrorCode::ExportFailedToWriteFile
                                           : KernelErrorCode::Import_UnknownProblem;
}

// Compares the parent's process number as decimal text, so "4711" matches only while getppid()
// answers 4711. Without the variable nothing is requested and the answer is true.
bool EndWithTheParent() {
  const char* named = std::getenv("KORVANE_HELPER_PARENT");
  if (!named) return true;
  ::prctl(PR_SET_PDEATHSIG, SIGKILL);
  // A parent that ended before the signal was asked for left us to another process.
  return std::to_string(::getppid()) == named;
}

namespace {

// Waits up to `timeLimitMs` for `child` to end (without reaping it); false when it still runs.
bool EndsWithin(pid_t child, int timeLimitMs) {
  const int process = static_cast<int>(::syscall(SYS_pidfd_open, child, 0));
  if (process < 0) return true;  // no way to wait with a bound: the caller waits as long as it takes
  // A process descriptor becomes readable when the process ends, and polling it leaves the exit
  // status for waitpid to collect.
  pollfd ended{process, POLLIN, 0};
  // A fixed deadline on the steady clock keeps interruptions from extending the limit: of 600,000
  // ms, a signal after 200,000 leaves 400,000 for the next poll.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeLimitMs);
  int ready;
  do {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    // Clamped because poll takes a negative time as no limit at all.
    ready = ::poll(&ended, 1, static_cast<int>(std::max<std::int64_t>(left.count(), 0)));
  } while (ready < 0 && errno == EINTR);
  ::close(process);
  // Only 0 means the time ran out; a poll error counts as ended and leaves the waiting to waitpid.
  return ready != 0;
}

}  // namespace

int RunSupervised(const std::function<int()>& work, int timeLimitMs) {
  // A shared mapping stays the same memory on both sides of the fork; an ordinary variable would
  // be copied, and the child's phases would never arrive.
  void* shared = ::mmap(nullptr, sizeof(std::atomic<int>), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
  if (shared == MAP_FAILED) return work();
  auto* phase = new (shared) std::atomic<int>(static_cast<int>(ConversionPhase::Starting));
  // Taken before the fork so that the child can compare it with getppid().
  const pid_t supervisor = ::getpid();
  // The child gets a copy of unflushed stdio buffers and writes it out in EndProcess, so callers
  // should have no output pending here.
  const pid_t child = ::fork();
  if (child < 0) {
    ::munmap(shared, sizeof(std::atomic<int>));
    return work();
  }
  if (child == 0) {
    // A caller that ends the program ends the conversion with it.
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    // Covers a supervisor that ended between the fork and the prctl call, for which no signal
    // would come any more.
    if (::getppid() != supervisor) ::_exit(ExitStatusFor(KernelErrorCode::UnknownProblem));
    g_phase = phase;
    // Never returns, which keeps the child out of the supervisor's code below.
    EndProcess(work());
  }
  const bool timedOut = !EndsWithin(child, timeLimitMs);
  // The child has not been reaped yet, so its number cannot belong to another process, and the
  // waitpid below is sure to finish.
  if (timedOut) ::kill(child, SIGKILL);
  int status = 0;
  pid_t waited;
  do {
    waited = ::waitpid(child, &status, 0);
  } while (waited < 0 && errno == EINTR);
  const auto reached = static_cast<ConversionPhase>(phase->load(std::memory_order_relaxed));
  ::munmap(shared, sizeof(std::atomic<int>));
  if (waited < 0) return ExitStatusFor(KernelErrorCode::UnknownProblem);
  // Tested before the status, because the SIGKILL sent above would otherwise be reported as a
  // crash.
  if (timedOut) {
    // Rounds up to whole seconds: 600,000 ms prints 600, and 1,500 ms prints 2.
    std::fprintf(stderr, "ERROR: the conversion took longer than %d s%s and was stopped\n", (timeLimitMs + 999) / 1000,
                 DuringPhase(reached));
    return ExitStatusFor(TimeLimitCodeFor(reached));
  }
  // Also carries the status OnFault chose when the child ran out of stack, as that is an exit and
  // not a signal.
  if (WIFEXITED(status)) return WEXITSTATUS(status);
  const int number = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
  std::fprintf(stderr, "ERROR: the conversion crashed%s (signal %d: %s)\n", DuringPhase(reached), number,
               ::strsignal(number));
  return ExitStatusFor(CrashCodeFor(reached));
}

void EndProcess(int status) {
  // _exit skips the stdio flush of a normal exit, so buffered output would be lost without this.
  std::fflush(nullptr);
#if defined(__SANITIZE_ADDRESS__)
  std::exit(status);
#else
  ::_exit(status);
#endif
}

bool IsStandby(int argc, const char* const* argv) { return argc == 2 && std::string_view(argv[1]) == "-standby"; }

int RunStandby(int timeLimitMs) {
  // The toolkit is started before the request, in this process: the conversion's child inherits it.
  if (!HOOPS::Converter::Initialize()) return ExitStatusFor(KernelErrorCode::UnknownProblem);
  const std::optional<std::vector<std::string>> request = CadReading::ReadStandbyRequest(STDIN_FILENO, kMaxRequestBytes);
  if (!request) return ExitStatusFor(KernelErrorCode::UnknownProblem);
  // Rebuilds an ordinary argument array: slot 0 stands for the program name, which the parser
  // skips. The pointers borrow from `request`, which outlives the run below.
  std::vector<const char*> argv{"CadConverterProcess"};
  for (const std::string& argument : *request) argv.push_back(argument.c_str());
  argv.push_back(nullptr);
  // Leaves out the closing null: six request arguments make eight entries and argc 7.
  const int argc = static_cast<int>(argv.size()) - 1;
  // The fork has to be outermost: it copies only the calling thread, and an _exit on stack
  // exhaustion then ends the child while the supervisor lives on to pass on the status.
  return RunSupervised([&] {
    return RunWithStack(kConversionStackBytes, [&] {
      // Caught inside the thread's work, because an exception cannot cross to the thread that
      // waits for it.
      try {
        return ExitStatusFor(RunConversion(argc, argv.data()));
      } catch (const std::exception&) {
        KORVA_ASSERT_FAILED();
        return ExitStatusFor(KernelErrorCode::UnknownProblem);
      }
    });
  }, timeLimitMs);
}

KernelErrorCode RunConversion(int argc, const char* const* argv) {
  namespace Converter = HOOPS::Converter;

  const std::optional<ConversionRequest> request = ParseCommandLine(argc, argv, std::cerr);
  if (!request) {
    WriteUsage(std::cerr);
    return KernelErrorCode::UnknownProblem;
  }
  // In a standby run RunStandby has already made this call before the fork, so a repeated call has
  // to succeed too.
  if (!Converter::Initialize()) return KernelErrorCode::UnknownProblem;

  Converter::ModelFilePtr model;
  EnterPhase(ConversionPhase::Reading);
  if (const KernelErrorCode loaded = Converter::LoadModelFile(model, *request); loaded != KernelErrorCode::NoError)
    return loaded;

  EnterPhase(ConversionPhase::Preparing);
  {
    // Confined to this block, so the wrapper is gone before the model is exported and freed.
    const Converter::ModelFileWrapper modelData(model.get());
    if (request->options.FileType == FileType::ParasolidXT) {
      // Marks the whole model once, before the roots are named one by one.
      Converter::MarkCollapsedOccurrences(modelData);
      for (uint32_t i = 0; i < modelData.data.RootOccurrenceCount; ++i)
        Converter::SetPartNameAttributes(Converter::ProductOccurrenceWrapper(modelData.data.RootOccurrences[i]), false);
    } else {
      for (uint32_t i = 0; i < modelData.data.RootOccurrenceCount; ++i)
        Converter::PropagatePrototypeNames(Converter::ProductOccurrenceWrapper(modelData.data.RootOccurrences[i]));
    }
  }

  EnterPhase(ConversionPhase::Writing);
  const KernelErrorCode written = Converter::ExportModelFile(model.get(), request->output, request->options);
  EnterPhase(ConversionPhase::Finishing);
  // Freed explicitly in the Finishing phase, so a crash during the release is reported as
  // UnknownProblem and not as a failed write.
  model.reset();
  return written;
}

}  // namespace Korva
