/*
 * Starts a child program with its standard output on a pipe, reads until the expected address
 * lines have come, and keeps one URL from them. The destructor sends SIGTERM and waits for the
 * child to exit.
 */
#pragma once

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

extern char** environ;

namespace Korvane::Testing {

// korvane-local-services on a free port over its own data folder, ended when destroyed.
class LocalServicesProcess {
public:
  LocalServicesProcess(const std::string& program, const std::string& dataDir) {
    int out[2];
    if (pipe(out) != 0) return;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    std::vector<std::string> arguments{program, "--port", "0", "--data-dir", dataDir, "--print-addresses"};
    std::vector<char*> argv;
    for (auto& argument : arguments) argv.push_back(argument.data());
    argv.push_back(nullptr);
    if (posix_spawn(&_pid, program.c_str(), &actions, nullptr, argv.data(), environ) != 0) _pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    // The parent must drop its own write end, or the reads below would never see end of file when
    // the child exits early or failed to start.
    close(out[1]);
    std::string text;
    char buffer[512];
    for (ssize_t n; text.find("CRASH_REPORT_DSN=") == std::string::npos && (n = read(out[0], buffer, sizeof buffer)) > 0;)
      text.append(buffer, static_cast<std::size_t>(n));
    close(out[0]);
    // 12 is the length of the key with its equals sign: with the key at 0 and the newline at 33,
    // the URL is the 21 characters between. Without the key it stays empty.
    if (auto at = text.find("UMS_API_URL="); at != std::string::npos)
      _baseUrl = text.substr(at + 12, text.find('\n', at) - at - 12);
  }
  ~LocalServicesProcess() {
    if (_pid <= 0) return;
    kill(_pid, SIGTERM);
    int status = 0;
    waitpid(_pid, &status, 0);
  }
  const std::string& BaseUrl() const { return _baseUrl; }

private:
  pid_t _pid = -1;
  std::string _baseUrl;
};

}  // namespace Korvane::Testing
