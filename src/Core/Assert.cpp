#include "Core/Assert.h"

#include <cstdio>
#include <cstring>
#include <mutex>

namespace Korvane {

namespace {

std::mutex g_mutex;
std::function<void(const AssertionFailure&)> g_reporter;
thread_local bool t_reporting = false;

// Breadcrumbs carry the path inside the tree, not the build machine's folders.
const char* TreePath(const char* file) {
  const char* best = nullptr;
  for (const char* at = std::strstr(file, "src/"); at; at = std::strstr(at + 1, "src/"))
    if (at == file || at[-1] == '/') best = at;
  return best ? best + 4 : file;
}

}  // namespace

void SetAssertionReporter(std::function<void(const AssertionFailure&)> reporter) {
  std::lock_guard lock(g_mutex);
  g_reporter = std::move(reporter);
}

void ReportAssertionFailure(const char* file, int line, const char* condition) {
  const AssertionFailure failure{TreePath(file), line, condition};
  std::function<void(const AssertionFailure&)> reporter;
  {
    std::lock_guard lock(g_mutex);
    reporter = g_reporter;
  }
  // A reporter whose own code fails an assertion is not asked again for that one.
  if (reporter && !t_reporting) {
    t_reporting = true;
    try {
      reporter(failure);
    } catch (...) {
      // Reporting must never turn a recovered invariant into a crash.
    }
    t_reporting = false;
    return;
  }
  std::fprintf(stderr, "Soft assertion failed: \"%s\" in %s:%d\n", condition, failure.file, line);
}

}  // namespace Korvane
