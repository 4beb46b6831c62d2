/*
 * Runs the real application as a child process and checks that it ends in order when its local
 * folder cannot be created. Start forks, points the child's environment at the folder, collects
 * its stderr through a pipe and returns the exit status. Each case must exit with 1 and name the
 * folder in its message.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "TestSupport/TemporaryHome.h"

namespace Korvane::Testing {
namespace {

constexpr uid_t kNobody = 65534;

struct Outcome {
  int status = -1;
  std::string errors;
};

// Starts the application with its local folder at `local`; as root it runs as an ordinary user
// (root passes every permission check).
Outcome Start(const std::filesystem::path& local) {
  int errors[2];
  if (pipe(errors) != 0) return {};
  pid_t child = fork();
  if (child == 0) {
    dup2(errors[1], STDERR_FILENO);
    close(errors[0]);
    // The group goes first: once the user is changed, the process may no longer change its group.
    if (geteuid() == 0 && (setgid(kNobody) != 0 || setuid(kNobody) != 0)) _exit(120);
    setenv("KORVANE_HOME", local.c_str(), 1);
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    execl(KORVANE_BINARY, KORVANE_BINARY, static_cast<char*>(nullptr));
    _exit(121);
  }
  // With this end still open in the parent, the read loop would never see the end of the stream.
  close(errors[1]);
  Outcome outcome;
  char buffer[512];
  // Read before the wait, or a child that fills the pipe would block and never exit.
  for (ssize_t n; (n = read(errors[0], buffer, sizeof buffer)) > 0;) outcome.errors.append(buffer, static_cast<std::size_t>(n));
  close(errors[0]);
  int status = 0;
  waitpid(child, &status, 0);
  // A signal gives 128 plus its number, for example 134 for signal 6, so a crash does not pass for
  // exit status 1.
  outcome.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  return outcome;
}

TEST(LocalFolderTest, AFolderThatCannotBeCreatedEndsTheStartWithAMessage) {
  Korvane::Testing::TemporaryHome home("korvane-local-folder");
  // Reachable for the ordinary user that root plays.
  chmod(home.Path().c_str(), 0755);
  { std::ofstream(home.Path() / "a file") << "x"; }
  std::filesystem::create_directories(home.Path() / "read-only");
  chmod((home.Path() / "read-only").c_str(), 0555);
  struct Case {
    const char* name;
    std::filesystem::path local;
  };
  const Case cases[] = {
      {"a file in its place", home.Path() / "a file"},
      {"below a folder that cannot be written", home.Path() / "read-only" / "korvane"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto outcome = Start(c.local);
    EXPECT_EQ(outcome.status, 1) << outcome.errors;
    EXPECT_NE(outcome.errors.find("korvane: The folder " + c.local.string() + " cannot be created"), std::string::npos)
        << outcome.errors;
    EXPECT_EQ(outcome.errors.find("terminate"), std::string::npos) << outcome.errors;
  }
}

}  // namespace
}  // namespace Korvane::Testing
