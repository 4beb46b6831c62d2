#include "ModelCore/MTHelperProcess.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <map>
#include <system_error>

#include "ModelCore/MTDebugLogger.h"

extern char** environ;

namespace ModelCore {

namespace fs = std::filesystem;

namespace {

#if KORVANE_INTERNAL_BUILD
std::mutex g_pathMutex;
std::map<std::string, fs::path, std::less<>> g_pathsForTesting;
#endif

bool IsExecutableFile(const fs::path& file) {
  std::error_code error;
  return fs::is_regular_file(file, error) && ::access(file.c_str(), X_OK) == 0;
}

// The helper's environment: ours. In a sanitizer build run without the tests' leak suppressions,
// the leak check is off: OpenCASCADE's translator tables outlive every run, and the check would
// fail each one.
std::vector<std::string> HelperEnvironment() {
  std::vector<std::string> environment;
  for (char** entry = environ; *entry; ++entry) environment.emplace_back(*entry);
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

MTHelperResult MTHelperProcess::Convert(const fs::path& input, const fs::path& output) {
  return Run(Locate(kConverter), {"-input", Absolute(input).string(), "-output", Absolute(output).string(), "-import",
                                  "-format", "Binary"});
}

MTHelperResult MTHelperProcess::ReadAssembly(std::string_view mode, const fs::path& request, const fs::path& output) {
  return Run(Locate(kAssemblyReader),
             {std::string(mode), "-input", Absolute(request).string(), "-output", Absolute(output).string()});
}

void MTHelperProcess::Cancel() {
  const std::lock_guard lock(_mutex);
  _cancelled = true;
  if (_running > 0) ::kill(_running, SIGKILL);
}

MTHelperResult MTHelperProcess::Run(const fs::path& program, const std::vector<std::string>& arguments) {
  std::vector<std::string> texts{program.string()};
  texts.insert(texts.end(), arguments.begin(), arguments.end());
  std::vector<char*> argv;
  for (std::string& text : texts) argv.push_back(text.data());
  argv.push_back(nullptr);
  std::vector<std::string> environment = HelperEnvironment();
  std::vector<char*> envp;
  for (std::string& entry : environment) envp.push_back(entry.data());
  envp.push_back(nullptr);

  // Nothing of ours reaches the converter but its arguments and the environment: no standard
  // streams, no other descriptor, no blocked or ignored signal it did not choose.
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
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

  pid_t child = 0;
  int failed = 0;
  {
    const std::lock_guard lock(_mutex);
    if (_cancelled) {
      failed = ECANCELED;
    } else {
      failed = ::posix_spawn(&child, program.c_str(), &actions, &attributes, argv.data(), envp.data());
      if (failed == 0) _running = child;
    }
  }
  posix_spawnattr_destroy(&attributes);
  posix_spawn_file_actions_destroy(&actions);
  if (failed == ECANCELED) return {MTHelperEnd::Cancelled};
  if (failed != 0) {
    MTDebugLogger::Logger()->warn("the helper {} cannot be started: {}", program.string(), std::strerror(failed));
    return {MTHelperEnd::NotStarted};
  }

  // Waited for without reaping first, so that a Cancel meanwhile signals our child and never a
  // process that took its number.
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
    cancelled = _cancelled;
    if (waited == 0) {
      while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
      }
    }
  }
  if (waited != 0) return {MTHelperEnd::Crashed};
  if (WIFEXITED(status)) return {MTHelperEnd::Exited, WEXITSTATUS(status)};
  if (cancelled) return {MTHelperEnd::Cancelled};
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
#endif

}  // namespace ModelCore
