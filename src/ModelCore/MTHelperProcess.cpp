#include "ModelCore/MTHelperProcess.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <charconv>
#include <map>
#include <string>
#include <system_error>
#include <utility>

#include "ModelCore/MTDebugLogger.h"
#include "Platform/AppModel/ApplicationData.h"

extern char** environ;

namespace ModelCore {

namespace fs = std::filesystem;

namespace {

#if KORVANE_INTERNAL_BUILD
std::mutex g_pathMutex;
std::map<std::string, fs::path, std::less<>> g_pathsForTesting;
std::atomic<std::int64_t> g_timeLimitMsForTesting{-1};
#endif

std::chrono::milliseconds TimeLimit() {
#if KORVANE_INTERNAL_BUILD
  if (const std::int64_t limit = g_timeLimitMsForTesting.load(); limit >= 0) return std::chrono::milliseconds(limit);
#endif
  return MTHelperProcess::kTimeLimit;
}

enum class Awaited { Ended, Answered, StillRunning };

// Waits up to `limit` for `child` to end, without reaping it, or to answer its exit status as a
// byte on `answer` (-1: none; a helper that closes it without one is waited for to end).
Awaited AwaitEnd(pid_t child, int answer, std::chrono::milliseconds limit, int& status) {
  const int process = static_cast<int>(::syscall(SYS_pidfd_open, child, 0));
  if (process < 0) return Awaited::Ended;  // no bounded wait here: the caller waits as long as it takes
  pollfd watched[2] = {{process, POLLIN, 0}, {answer, POLLIN, 0}};
  const auto deadline = std::chrono::steady_clock::now() + limit;
  Awaited awaited = Awaited::StillRunning;
  while (awaited == Awaited::StillRunning) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    const int ready = ::poll(watched, 2, static_cast<int>(std::clamp<std::int64_t>(left.count(), 0, INT32_MAX)));
    if (ready < 0 && errno == EINTR) continue;
    if (ready <= 0) break;
    if (watched[1].revents != 0) {
      unsigned char byte = 0;
      ssize_t n;
      do {
        n = ::read(answer, &byte, 1);
      } while (n < 0 && errno == EINTR);
      if (n == 1) {
        status = byte;
        awaited = Awaited::Answered;
        break;
      }
      watched[1].fd = -1;  // closed without an answer: its end tells
    }
    if (watched[0].revents != 0) awaited = Awaited::Ended;
  }
  ::close(process);
  return awaited;
}

bool IsExecutableFile(const fs::path& file) {
  std::error_code error;
  return fs::is_regular_file(file, error) && ::access(file.c_str(), X_OK) == 0;
}

// The helper's environment: ours, and who started it, to end with us (KORVANE_HELPER_PARENT). In
// a sanitizer build run without the tests' leak suppressions, the leak check is off: OpenCASCADE's
// translator tables outlive every run, and the check would fail each one.
std::vector<std::string> HelperEnvironment() {
  constexpr std::string_view kParent = "KORVANE_HELPER_PARENT=";
  std::vector<std::string> environment;
  for (char** entry = environ; *entry; ++entry)
    if (!std::string_view(*entry).starts_with(kParent)) environment.emplace_back(*entry);
  environment.push_back(std::string(kParent) + std::to_string(::getpid()));
#if defined(__SANITIZE_ADDRESS__)
  if (!std::getenv("LSAN_OPTIONS") && !std::getenv("ASAN_OPTIONS")) environment.emplace_back("ASAN_OPTIONS=detect_leaks=0");
#endif
  return environment;
}

// A path the converter cannot take for an option: made absolute, it begins with "/".
fs::path Absolute(const fs::path& path) {
  std::error_code error;
  fs::path absolute = fs::absolute(path, error);
  return error ? path : absolute;
}

}  // namespace

MTHelperFolder::MTHelperFolder() {
  std::string pattern = MTHelperProcess::FolderPattern(Korvane::Platform::AppModel::ApplicationData::Current()->TemporaryFolder()).string();
  if (::mkdtemp(pattern.data())) _path = pattern;
}

MTHelperFolder::~MTHelperFolder() {
  std::error_code error;
  if (!_path.empty()) fs::remove_all(_path, error);
}

fs::path MTHelperProcess::Locate(std::string_view program) {
#if KORVANE_INTERNAL_BUILD
  {
    const std::lock_guard lock(g_pathMutex);
    if (const auto found = g_pathsForTesting.find(program); found != g_pathsForTesting.end()) return found->second;
  }
#endif
  std::error_code error;
  const fs::path self = fs::read_symlink("/proc/self/exe", error);
  const fs::path beside = error ? fs::path(program) : self.parent_path() / program;
#if KORVANE_INTERNAL_BUILD && defined(KORVANE_BUILD_TREE_BIN)
  if (!IsExecutableFile(beside)) return fs::path(KORVANE_BUILD_TREE_BIN) / program;
#endif
  return beside;
}

MTKernelErrorCode MTHelperProcess::FromExitStatus(int status) {
  switch (status) {
    case 0: return MTKernelErrorCode::NoError;
    case 205: return MTKernelErrorCode::ExportFailedToWriteFile;
    case 322 & 0xff: return MTKernelErrorCode::Import_IOError;
    case 323 & 0xff: return MTKernelErrorCode::Import_UnsupportedFormat;
    case 324 & 0xff: return MTKernelErrorCode::Import_ContainsNoValidData;
    case 325 & 0xff: return MTKernelErrorCode::Import_UnknownProblem;
    case 326 & 0xff: return MTKernelErrorCode::Import_FormatTooOld;
    case 327 & 0xff: return MTKernelErrorCode::Import_FormatTooRecent;
    default: return MTKernelErrorCode::UnknownProblem;
  }
}

MTKernelErrorCode MTHelperResult::ConverterError() const {
  return end == MTHelperEnd::Exited ? MTHelperProcess::FromExitStatus(status) : MTKernelErrorCode::UnknownProblem;
}

namespace {
constexpr std::string_view kFolderPrefix = "helper-";
}  // namespace

fs::path MTHelperProcess::FolderPattern(const fs::path& temporaryFolder) {
  return temporaryFolder / (std::string(kFolderPrefix) + std::to_string(::getpid()) + "-XXXXXX");
}

void MTHelperProcess::RemoveFoldersOfEndedProcesses(const fs::path& temporaryFolder) {
  std::error_code error;
  for (const auto& entry : fs::directory_iterator(temporaryFolder, error)) {
    const std::string name = entry.path().filename().string();
    if (!name.starts_with(kFolderPrefix)) continue;
    // "helper-<pid>-XXXXXX"
    const char* first = name.data() + kFolderPrefix.size();
    const char* last = name.data() + name.size();
    pid_t pid = 0;
    const auto [end, parsed] = std::from_chars(first, last, pid);
    if (parsed != std::errc() || end == first || end == last || *end != '-' || pid <= 0) continue;
    if (pid == ::getpid() || ::kill(pid, 0) == 0 || errno != ESRCH) continue;  // still running, or not ours to tell
    std::error_code ignored;
    if (fs::is_directory(fs::symlink_status(entry.path(), ignored))) fs::remove_all(entry.path(), ignored);
  }
}

MTHelperResult MTHelperProcess::Convert(const fs::path& input, const fs::path& output) {
  return Run(kConverter, {"-input", Absolute(input).string(), "-output", Absolute(output).string(), "-import",
                                  "-format", "Binary"});
}

MTHelperResult MTHelperProcess::ReadAssembly(std::string_view mode, const fs::path& request, const fs::path& output) {
  return Run(kAssemblyReader,
             {std::string(mode), "-input", Absolute(request).string(), "-output", Absolute(output).string()});
}

MTHelperResult MTHelperProcess::ReadDesign(const fs::path& input, const fs::path& output) {
  return Run(kDesignReader, {"-input", Absolute(input).string(), "-output", Absolute(output).string()});
}

void MTHelperProcess::Cancel() {
  const std::lock_guard lock(_mutex);
  _cancelled = true;
  if (_running > 0) ::kill(_running, SIGKILL);
  EndAhead();
}

void MTHelperProcess::CancelRunning() {
  const std::lock_guard lock(_mutex);
  if (_running <= 0) return;
  _runCancelled = true;
  ::kill(_running, SIGKILL);
}

namespace {

// Starts `program` with `arguments`, its standard input `input` (-1: /dev/null); errno's number
// when it cannot be started. Nothing of ours reaches the helper but its arguments, the environment
// and that input: no other descriptor, no blocked or ignored signal it did not choose.
int Spawn(const fs::path& program, const std::vector<std::string>& arguments, int input, pid_t& child) {
  std::vector<std::string> texts{program.string()};
  texts.insert(texts.end(), arguments.begin(), arguments.end());
  std::vector<char*> argv;
  for (std::string& text : texts) argv.push_back(text.data());
  argv.push_back(nullptr);
  std::vector<std::string> environment = HelperEnvironment();
  std::vector<char*> envp;
  for (std::string& entry : environment) envp.push_back(entry.data());
  envp.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  if (input >= 0) {
    posix_spawn_file_actions_adddup2(&actions, input, STDIN_FILENO);
  } else {
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  }
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addclosefrom_np(&actions, STDERR_FILENO + 1);
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  sigset_t none, defaults;
  sigemptyset(&none);
  sigfillset(&defaults);
  posix_spawnattr_setsigmask(&attributes, &none);
  posix_spawnattr_setsigdefault(&attributes, &defaults);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
  const int failed = ::posix_spawn(&child, program.c_str(), &actions, &attributes, argv.data(), envp.data());
  posix_spawnattr_destroy(&attributes);
  posix_spawn_file_actions_destroy(&actions);
  return failed;
}

void KillAndReap(pid_t child) {
  ::kill(child, SIGKILL);
  while (::waitpid(child, nullptr, 0) < 0 && errno == EINTR) {
  }
}

// The arguments as a helper started ahead reads them: each ends with a NUL byte.
std::string RequestOf(const std::vector<std::string>& arguments) {
  std::string request;
  for (const std::string& argument : arguments) request.append(argument).push_back('\0');
  return request;
}

bool SendAll(int socket, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = ::send(socket, bytes.data(), bytes.size(), MSG_NOSIGNAL);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

}  // namespace

MTHelperProcess::~MTHelperProcess() {
  const std::lock_guard lock(_mutex);
  EndAhead();
  ReapAnswered();
}

void MTHelperProcess::ReapAnswered() {
  // Each has answered and is ending; until reaped its number names no other process.
  for (const pid_t child : _answered) KillAndReap(child);
  _answered.clear();
}

void MTHelperProcess::EndAhead() {
  for (auto& [name, ahead] : _ahead) {
    ::close(ahead.request);
    KillAndReap(ahead.pid);
  }
  _ahead.clear();
}

void MTHelperProcess::StartAhead(std::string_view program) {
  const fs::path path = Locate(program);
  const std::lock_guard lock(_mutex);
  if (_cancelled || _ahead.contains(program)) return;
  int sockets[2];
  if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, sockets) != 0) return;
  pid_t child = 0;
  const int failed = Spawn(path, {"-standby"}, sockets[1], child);
  ::close(sockets[1]);
  if (failed != 0) {
    ::close(sockets[0]);
    return;
  }
  _ahead.emplace(std::string(program), Ahead{child, sockets[0], path, HelperEnvironment()});
}

MTHelperResult MTHelperProcess::Run(std::string_view name, const std::vector<std::string>& arguments) {
  const fs::path program = Locate(name);
  std::optional<Ahead> ahead;
  bool keepAhead = false, wantReader = false;
  {
    const std::lock_guard lock(_mutex);
    ReapAnswered();
    if (_cancelled) return {MTHelperEnd::Cancelled};
    keepAhead = _startAhead && name == kConverter;
    wantReader = _startAhead && name == kDesignReader;
    if (const auto found = _ahead.find(name); found != _ahead.end()) {
      ahead = found->second;
      _ahead.erase(found);
    }
  }
  pid_t child = 0;
  // One started ahead as a run started now would be (the program found at its name, our
  // environment) takes the request; one that has died meanwhile, or differs, goes, and a new
  // process runs.
  int answer = -1;
  if (ahead && ahead->program == program && ahead->environment == HelperEnvironment() &&
      SendAll(ahead->request, RequestOf(arguments)) && ::shutdown(ahead->request, SHUT_WR) == 0) {
    // The request ends there; the helper may answer on the same socket before it ends.
    answer = ahead->request;
    child = ahead->pid;
    const std::lock_guard lock(_mutex);
    _running = child;
    _runCancelled = false;
    if (_cancelled) ::kill(child, SIGKILL);
  } else {
    if (ahead) {
      ::close(ahead->request);
      KillAndReap(ahead->pid);
    }
    int failed = 0;
    {
      const std::lock_guard lock(_mutex);
      if (_cancelled) {
        failed = ECANCELED;
      } else {
        failed = Spawn(program, arguments, -1, child);
        if (failed == 0) _running = child;
        _runCancelled = false;
      }
    }
    if (failed == ECANCELED) return {MTHelperEnd::Cancelled};
    if (failed != 0) {
      MTDebugLogger::Logger()->warn("the helper {} cannot be started: {}", program.string(), std::strerror(failed));
      return {MTHelperEnd::NotStarted};
    }
  }
  const MTHelperResult result = Wait(program, child, answer);
  if (answer >= 0) ::close(answer);
  // The next run finds one ready.
  if (keepAhead) StartAhead(name);
  if (wantReader) {
    const std::lock_guard lock(_mutex);
    _readerWanted = true;
  }
  return result;
}

void MTHelperProcess::StartWantedAhead() {
  {
    const std::lock_guard lock(_mutex);
    ReapAnswered();
    if (!std::exchange(_readerWanted, false)) return;
  }
  StartAhead(kDesignReader);
}

MTHelperResult MTHelperProcess::Wait(const fs::path& program, pid_t child, int answer) {
  // Waited for without reaping first, so that a Cancel meanwhile signals our child and never a
  // process that took its number.
  bool timedOut = false;
  int answered = 0;
  switch (AwaitEnd(child, answer, TimeLimit(), answered)) {
    case Awaited::Answered: {
      // Its work is written: the run ends here, not once the process has freed its memory.
      const std::lock_guard lock(_mutex);
      _running = 0;
      _answered.push_back(child);
      return {MTHelperEnd::Exited, answered};
    }
    case Awaited::StillRunning: {
      const std::lock_guard lock(_mutex);
      timedOut = true;
      ::kill(child, SIGKILL);
      break;
    }
    case Awaited::Ended: break;
  }
  siginfo_t info{};
  int waited;
  do {
    waited = ::waitid(P_PID, static_cast<id_t>(child), &info, WEXITED | WNOWAIT);
  } while (waited < 0 && errno == EINTR);
  int status = 0;
  bool cancelled = false;
  {
    const std::lock_guard lock(_mutex);
    _running = 0;
    cancelled = _cancelled || _runCancelled;
    if (waited == 0) {
      while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
      }
    }
  }
  if (waited != 0) return {MTHelperEnd::Crashed};
  if (WIFEXITED(status)) return {MTHelperEnd::Exited, WEXITSTATUS(status)};
  if (cancelled) return {MTHelperEnd::Cancelled};
  if (timedOut) {
    MTDebugLogger::Logger()->warn("the helper {} ran past its time limit and was stopped", program.filename().string());
    return {MTHelperEnd::TimedOut};
  }
  MTDebugLogger::Logger()->warn("the helper {} ended by signal {}", program.filename().string(),
                                WIFSIGNALED(status) ? WTERMSIG(status) : 0);
  return {MTHelperEnd::Crashed};
}

#if KORVANE_INTERNAL_BUILD
void MTHelperProcess::SetPathForTesting(std::string_view program, std::optional<fs::path> path) {
  const std::lock_guard lock(g_pathMutex);
  if (path) {
    g_pathsForTesting.insert_or_assign(std::string(program), std::move(*path));
  } else if (const auto found = g_pathsForTesting.find(program); found != g_pathsForTesting.end()) {
    g_pathsForTesting.erase(found);
  }
}

void MTHelperProcess::SetTimeLimitForTesting(std::optional<std::chrono::milliseconds> limit) {
  g_timeLimitMsForTesting = limit ? limit->count() : -1;
}
#endif

}  // namespace ModelCore
